// A bare Qt Widgets window and nothing else: the floor that bench/startup.sh holds
// Motivo's start-up against (what any Qt Widgets program pays before its own work).

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare window");
    window.resize(400, 300);
    window.show();
    return application.exec();
}
