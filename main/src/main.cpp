#include <QMainWindow>
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestrum"));
    window.show();
    return app.exec();
}
