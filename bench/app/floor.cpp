// The cost floor the program is measured against: a bare Qt program with the program's two
// timers (1 ms and 20 ms, precise) whose ticks do nothing. With --tray it also puts a still
// icon into the notification area, the least any tray program does, for comparing start-up
// and memory.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    const bool tray = argc > 1 && std::strcmp(argv[1], "--tray") == 0;
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [] {});
    poll.start(1);
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step, &QTimer::timeout, [] {});
    step.start(20);

    std::unique_ptr<QSystemTrayIcon> icon;
    if (tray) {
        QPixmap still(32, 32);
        still.fill(Qt::black);
        icon = std::make_unique<QSystemTrayIcon>(QIcon(still));
        icon->show();
    }
    return QApplication::exec();
}
