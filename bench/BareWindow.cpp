// The reference of the start-up figure: a bare Qt main window, shown the way the program shows
// its own. Prints "exposed" when the window is first exposed, then ends.

#include <cstdio>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

namespace {
class ExposeWatch : public QObject
{
public:
    QMainWindow* window = nullptr;
    bool seen = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Expose && window && watched == window->windowHandle()
            && window->windowHandle()->isExposed()) {
            seen = true;
            std::printf("exposed\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ExposeWatch watch;
    app.installEventFilter(&watch);
    QMainWindow window;
    watch.window = &window;
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
