// A window that waits for one key, for checking that keys sent to the X test
// session arrive. Exits 0 when F9 arrives, 2 when it does not come in time,
// 3 when no system tray is there.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int waitMs = 10000;

class KeyProbe : public QLabel
{
public:
    KeyProbe() : QLabel(QStringLiteral("Waiting for F9"))
    {
        setWindowTitle(QStringLiteral("vistrel-keyprobe"));
        resize(300, 100);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F9)
            QCoreApplication::exit(0);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fprintf(stderr, "keyprobe: no system tray\n");
        return 3;
    }
    KeyProbe probe;
    probe.show();
    QTimer::singleShot(waitMs, [] {
        std::fprintf(stderr, "keyprobe: no F9 within %d ms\n", waitMs);
        QCoreApplication::exit(2);
    });
    return app.exec();
}
