// A bare Qt Widgets window and nothing else: the floor that bench/startup.sh holds
// Motivo's start-up against (what any Qt Widgets program pays before its own work).
// It takes the size of the window it stands for (`motivo_bare_window WIDTHxHEIGHT`,
// 400x300 without): the X server's share of a first paint grows with the window's
// area, which is no work of the program's.
//
// With `menus-and-text` after the size, the window is a main window with a menu
// bar of five menus and a line of text: the least a window with a menu and words
// pays over a bare one (the font set read, a face loaded, the menu bar's first
// uses), shown beside the goal as a reference.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int width = 400;
    int height = 300;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT [menus-and-text]]\n", argv[0]);
        return 2;
    }
    std::unique_ptr<QWidget> window;
    const bool dressed = argc > 2 && std::strcmp(argv[2], "menus-and-text") == 0;
    if (dressed) {
        auto main = std::make_unique<QMainWindow>();
        for (const char* title : {"&File", "&Edit", "&Play", "&Options", "&Help"})
            main->menuBar()->addMenu(title)->addAction("Item");
        main->setCentralWidget(new QLabel("Cursor delay:"));
        window = std::move(main);
    } else {
        window = std::make_unique<QWidget>();
    }
    window->setWindowTitle(dressed ? "Window with menus and text" : "Bare window");
    window->resize(width, height);
    window->show();
    return application.exec();
}
