// The recording fakes, the message boxes and what the X services do without an X display.
#include "platform/VirtualKeys.h"
#include "platform/fake/FakeServices.h"
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vistrel::platform;

// Exercises the service interfaces without a real desktop behind them. Calls go in through the
// interfaces, and the fakes write what they received into one text log, so a single string
// comparison covers the order, the arguments and the absence of extra calls. The message box tests
// open real Qt dialogs, which block, so a timer set beforehand reads and closes them from inside.
// The last test uses the real X factories and expects neutral answers instead of failures when
// there is no display.
class ServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void fakesRecordCallsInOrder();
    void fakeKeyInjectorReportsHeldModifiers();
    void fakeHotKeysFollowRegistrations();
    void messageBoxHasCaptionTextIconAndRussianOk_data();
    void messageBoxHasCaptionTextIconAndRussianOk();
    void messageBoxIsOwnedByTheFocusedWindow();
    void xServicesDoNothingWithoutAnXDisplay();
};

void ServicesTest::fakesRecordCallsInOrder()
{
    fake::FakeServices f = fake::createFakeServices();
    // Calls go through `s`, the interface view, and logs are read through `f`, which owns the same
    // objects and so must outlive this reference.
    Services& s = f.services;

    s.keys->pressKey(VkF11);
    s.keys->pressKey(VkF12);
    // This code has no key name, so the log falls back to hexadecimal, while F11 and F12 are
    // logged by name.
    s.keys->pressKey(0x07);
    QCOMPARE(f.keys->log(), "press F11;release F11;press F12;release F12;press 0x07;release 0x07;");

    s.foreground->activate(0x2a);
    s.foreground->activate(0);
    QCOMPARE(f.foreground->log(), "activate 0x2a;activate 0x0;");
    // Activating window 0 is logged but does not change the active window, so the earlier 0x2a is
    // still reported.
    QCOMPARE(s.foreground->activeWindow(), WId(0x2a));

    f.instance->setAnswer(InstanceLock::AlreadyRunning);
    QCOMPARE(s.instance->acquire(QStringLiteral("VistrelMutex")), InstanceLock::AlreadyRunning);
    QCOMPARE(f.instance->log(), "acquire VistrelMutex;");

    s.dialogs->information(QStringLiteral("Vistrel information"), QStringLiteral("found"));
    s.dialogs->error(QStringLiteral("Vistrel warning"), QStringLiteral("not found"));
    s.dialogs->beep();
    QCOMPARE(f.dialogs->log(),
             "info|Vistrel information|found;error|Vistrel warning|not found;beep;");

    JoyCaps caps;
    s.joystick->readCaps(3, caps);
    QCOMPARE(f.joystick->log(), "caps 3;");

    s.links->open(QStringLiteral("mailto:pilot@example.org"));
    QCOMPARE(f.links->log(), "open mailto:pilot@example.org;");
    f.links->clearLog();
    QCOMPARE(f.links->log(), "");
}

void ServicesTest::fakeKeyInjectorReportsHeldModifiers()
{
    fake::FakeKeyInjector keys;
    QVERIFY(!keys.modifiersHeld(ModAlt | ModControl | ModShift));
    keys.setHeldModifiers(ModControl);
    // One held modifier out of the mask is enough: Control matches Alt|Control but not Alt|Shift,
    // and an empty mask matches nothing.
    QVERIFY(keys.modifiersHeld(ModAlt | ModControl));
    QVERIFY(!keys.modifiersHeld(ModAlt | ModShift));
    QVERIFY(!keys.modifiersHeld(0));
}

void ServicesTest::fakeHotKeysFollowRegistrations()
{
    fake::FakeHotKeys hotkeys;
    QSignalSpy spy(&hotkeys, &HotKeys::activated);
    const quint32 id = hotkeys.atom(QStringLiteral("VistrelHotkey"));
    QVERIFY(id != 0);
    // Asking again for the same name must give the same identifier, since registrations are keyed
    // by it.
    QCOMPARE(hotkeys.atom(QStringLiteral("VistrelHotkey")), id);
    QVERIFY(hotkeys.atom(QStringLiteral("Other")) != id);

    QVERIFY(hotkeys.registerHotKey(id, 0, VkF7));
    hotkeys.press(0, VkF7);
    hotkeys.press(ModShift, VkF7); // other modifiers: another combination
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<quint32>(), id);

    // A new key under the same identifier: the old one no longer fires.
    QVERIFY(hotkeys.unregisterHotKey(id));
    QVERIFY(hotkeys.registerHotKey(id, ModControl | ModAlt, 0x77));
    hotkeys.press(0, VkF7);
    hotkeys.press(ModControl | ModAlt, 0x77);
    QCOMPARE(spy.count(), 2);

    hotkeys.setTaken(0, 0x78);
    // The refusal leaves the earlier registration in place: `id` still holds 0x77 below, which is
    // why `id + 1` is refused and the first unregister succeeds.
    QCOMPARE(hotkeys.registerHotKey(id, 0, 0x78).refusal, HotKeyRefusal::HeldElsewhere);
    QCOMPARE(hotkeys.registerHotKey(id, 0, 0).refusal, HotKeyRefusal::NoSuchKey); // empty field
    QCOMPARE(hotkeys.registerHotKey(id + 1, ModControl | ModAlt, 0x77).refusal,
             HotKeyRefusal::HeldElsewhere); // held under id
    QVERIFY(hotkeys.unregisterHotKey(id));
    QVERIFY(!hotkeys.unregisterHotKey(id));
    // Refused registrations and the failed second unregister are logged too, while `atom`, `press`
    // and `setTaken` leave no entry. Modifiers appear as a number, so Control|Alt is 3.
    QCOMPARE(hotkeys.log(), QStringLiteral("register %1 0 F7;unregister %1;register %1 3 F8;"
                                           "register %1 0 F9;register %1 0 0x00;"
                                           "register %2 3 F8;unregister %1;unregister %1;")
                                .arg(id)
                                .arg(id + 1));
}

namespace {

// What the message box showed, read once it is open; then its button closes it.
struct OpenBox
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QStringList buttons;
    QWidget* parent = nullptr;
};

void readAndCloseNextBox(OpenBox& seen)
{
    // The dialog call blocks in its own event loop, so this must be queued before it; the zero
    // timer then fires inside that loop. `seen` is captured by reference and has to live until the
    // dialog call returns.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.parent = box->parentWidget();
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
        }
        // Clicking ends the modal loop, so everything of interest is copied out first.
        box->buttons().constFirst()->click();
    });
}

} // namespace

void ServicesTest::messageBoxHasCaptionTextIconAndRussianOk_data()
{
    QTest::addColumn<bool>("isError");
    // The icon travels as an int, and the test casts the icon it saw the same way before
    // comparing.
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << false << int(QMessageBox::Information);
    QTest::newRow("error") << true << int(QMessageBox::Critical);
}

void ServicesTest::messageBoxHasCaptionTextIconAndRussianOk()
{
    QFETCH(bool, isError);
    QFETCH(int, icon);
    qt::QtDialogs dialogs;
    OpenBox seen;
    readAndCloseNextBox(seen);
    const QString caption = QStringLiteral("Vistrel information");
    const QString text = QStringLiteral("Vistrel is found with ID = 3");
    if (isError) {
        dialogs.error(caption, text);
    } else {
        dialogs.information(caption, text);
    }
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.title, caption);
    QCOMPARE(seen.text, text);
    // Comparing the whole list also requires exactly one button, and a Latin look-alike of the
    // caption would not match.
    QCOMPARE(seen.buttons, QStringList{QString::fromUtf8("\xD0\x9E\xD0\x9A")}); // Cyrillic
}

void ServicesTest::messageBoxIsOwnedByTheFocusedWindow()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    // Focus may arrive only after events are processed, and the dialog looks for its owner when it
    // is called, so the test waits here first.
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    OpenBox seen;
    readAndCloseNextBox(seen);
    qt::QtDialogs().information(QStringLiteral("c"), QStringLiteral("t"));
    // The focus is on the line edit, yet the owner must be the window that contains it.
    QCOMPARE(seen.parent, &window);
}

void ServicesTest::xServicesDoNothingWithoutAnXDisplay()
{
    Services s;
    s.keys = createKeyInjector();
    s.hotkey = createHotKeys();
    s.foreground = createForeground();

    s.keys->pressKey(VkF11);
    QVERIFY(!s.keys->modifiersHeld(ModAlt | ModControl | ModShift));
    // Identifiers are handed out even without a display; only the registration that follows is
    // refused, with a reason of its own.
    QVERIFY(s.hotkey->atom(QStringLiteral("VistrelHotkey")) != 0);
    QCOMPARE(s.hotkey->registerHotKey(1, 0, VkF7).refusal, HotKeyRefusal::NoDisplay);
    QVERIFY(!s.hotkey->unregisterHotKey(1));
    QCOMPARE(s.foreground->activeWindow(), WId(0));
    s.foreground->activate(0x2a);
    QCOMPARE(createFrameExtents()->of(0x2a), QMargins());
}

QTEST_MAIN(ServicesTest)
#include "services_test.moc"
