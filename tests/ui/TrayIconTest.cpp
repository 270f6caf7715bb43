/*
 * Checks the tray menu's contents and the tray icon's animation and click filter. The menu comes
 * from a free function and its items are looked up by enum, while the icon is driven through its
 * own calls: switching the animation starts or stops a frame counter, and activation reasons go
 * straight to its handler, so no real mouse is needed.
 */
#include "ui/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using vistrel::ui::TrayIcon;
using vistrel::ui::TrayItem;

class TrayIconTest : public QObject
{
    Q_OBJECT

private slots:
    void menuHasItemsInOrder();
    void animationRunsOnlyWhileAnimated();
    void onlyLeftClickCounts();
};

void TrayIconTest::menuHasItemsInOrder()
{
    QWidget owner;
    QMenu* menu = vistrel::ui::createTrayMenu(&owner);
    QCOMPARE(menu->objectName(), QStringLiteral("pmTray"));
    QStringList captions;
    QStringList names;
    for (QAction* action : menu->actions()) {
        captions << action->text();
        names << action->objectName();
        // The one checked item shows its check, the others their pictures.
        const bool checkable = action->objectName() == QStringLiteral("KeysOnlyToGame");
        QCOMPARE(action->icon().isNull(), checkable);
        QCOMPARE(action->isCheckable(), checkable);
        QVERIFY(!action->isChecked());
        QVERIFY(action->isEnabled());
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(captions, QStringList({"Indicators", "Tweak", "F11 F12 receiver",
                                    "Keys only to the game", "About", "Exit"}));
    QCOMPARE(names, QStringList({"Indicators", "Turning", "RXkeysF11F12", "KeysOnlyToGame",
                                 "About1", "Exit1"}));
    // The lookup by enum must land on the action of the same name; the last and the fourth item
    // are tried.
    QCOMPARE(vistrel::ui::trayMenuItem(*menu, TrayItem::Exit1)->objectName(),
             QStringLiteral("Exit1"));
    QCOMPARE(vistrel::ui::trayMenuItem(*menu, TrayItem::KeysOnlyToGame)->objectName(),
             QStringLiteral("KeysOnlyToGame"));
    // The door is the one small picture.
    QCOMPARE(menu->actions().at(5)->icon().availableSizes().value(0), QSize(16, 16));
    QCOMPARE(menu->actions().at(0)->icon().availableSizes().value(0), QSize(32, 32));
}

void TrayIconTest::animationRunsOnlyWhileAnimated()
{
    TrayIcon tray;
    QCOMPARE(tray.toolTip(), QStringLiteral("Vistrel v5.4"));
    // -1 stands for no animation picture; while running, the frame goes from 0 to 3 and round
    // again.
    QCOMPARE(tray.frame(), -1);

    tray.setAnimated(true);
    QCOMPARE(tray.frame(), 0);
    QTRY_COMPARE(tray.frame(), 1);
    QTRY_COMPARE(tray.frame(), 3);
    QTRY_COMPARE(tray.frame(), 0); // the first again after the fourth

    tray.setAnimated(false);
    QCOMPARE(tray.frame(), -1);
    // Two whole intervals give a timer that still ran the time to move the frame off -1.
    QTest::qWait(2 * TrayIcon::kFrameInterval);
    QCOMPARE(tray.frame(), -1);
}

void TrayIconTest::onlyLeftClickCounts()
{
    TrayIcon tray;
    QSignalSpy clicked(&tray, &TrayIcon::clicked);
    for (auto reason :
         {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
          QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        // Five reasons go in and one signal comes out: a double click must not count beside the
        // plain Trigger.
        tray.onActivated(reason);
    }
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
