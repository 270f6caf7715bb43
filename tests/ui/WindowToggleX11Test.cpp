#include "ui/WindowToggle.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

using vistrel::ui::toggleWindow;

// On the real display with a window manager: the tray's toggle brings a window up in front,
// where it was, every time.
class WindowToggleX11Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void showsInFrontAtTheSamePlaceEveryTime();
};

void WindowToggleX11Test::showsInFrontAtTheSamePlaceEveryTime()
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.setGeometry(100, 100, 300, 300);
    // Described as staying on top, as the receiver and About windows are.
    QWidget window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(QStringLiteral("toggled"));
    window.setFixedSize(200, 150);
    window.move(300, 200);
    bool hidden = true;

    QPoint first;
    for (int round = 0; round < 3; ++round) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, 30000));

        toggleWindow(window, hidden);
        QVERIFY(!hidden);
        QVERIFY(QTest::qWaitForWindowActive(&window, 30000));
        QTest::qWait(200); // the window manager's last configure
        if (round == 0) {
            first = window.pos();
        }
        QCOMPARE(window.pos(), first);
        QVERIFY(!window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

        toggleWindow(window, hidden);
        QVERIFY(hidden);
        QTRY_VERIFY(!window.windowHandle()->isExposed());
    }
}

QTEST_MAIN(WindowToggleX11Test)
#include "WindowToggleX11Test.moc"
