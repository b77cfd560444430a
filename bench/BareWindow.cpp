// A bare Qt Widgets window and nothing else: the floor that bench/startup.sh holds
// Motivo's start-up against (what any Qt Widgets program pays before its own work).
// It takes the size of the window it stands for (`motivo_bare_window WIDTHxHEIGHT`,
// 400x300 without): the X server's share of a first paint grows with the window's
// area, which is no work of the program's.

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int width = 400;
    int height = 300;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    QWidget window;
    window.setWindowTitle("Bare window");
    window.resize(width, height);
    window.show();
    return application.exec();
}
