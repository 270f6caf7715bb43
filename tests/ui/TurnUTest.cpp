/*
 * Drives the Tweak window together with the main window, the tray icon and the settings file, with
 * joystick, hotkeys, dialogs and foreground window replaced by objects that log their calls. A
 * test sets a field, clicks or types, then reads the result where the user or the system would
 * meet it: a gauge, a label, or a log string such as "caps 0;". Because the logs give calls in
 * order, tests clear them after the preparation so that only the step under test remains. The last
 * tests write or read the settings file and compare the window with the other readers of the same
 * text.
 */
#include "WindowsFixture.h"
#include "platform/VirtualKeys.h"
#include "settings/FormStorage.h"
#include "settings/IniText.h"
#include "settings/TweakSection.h"
#include "tests/support/WindowControls.h"
#include "tools/ReplayOptions.h"
#include "ui/TrackImage.h"
#include "ui/TrayIcon.h"
#include "ui/components/FrameStrip.h"
#include "ui/components/Gauge.h"
#include "ui/components/HotKeyEdit.h"
#include "ui/components/RadioGroup.h"
#include "ui/components/Shape.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/SpinEdit.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vistrel;
using platform::JoyInfo;
using platform::fake::makeCaps;
using ui::SpinEdit;

namespace {

constexpr quint32 kAtom = 0xC000; // the fake's first atom

// Sends real key clicks, so the field's own handling of each digit runs, which setValue would
// bypass. With replace the first key overwrites the selected old text; without it the keys are
// appended, so "0" typed after 65500 gives 655000. The window must be active first, or the focus
// set here does not take effect.
void type(SpinEdit* field, const QString& keys, bool replace)
{
    QLineEdit* line = field->lineEdit();
    line->setFocus();
    if (replace) {
        line->selectAll();
    } else {
        line->end(false);
    }
    QTest::keyClicks(line, keys);
}

// The device the program recognises: these two numbers make the window show "Vistrel ver 5.4" in
// place of the name given here. The last two arguments are axes, then buttons.
platform::JoyCaps headTracker()
{
    return makeCaps(0x0965, 0x0054, "VL head tracker", 3, 2);
}

// Every Tweak value, named, so that a mismatch shows which.
QString describe(const core::TweakSettings& s)
{
    QStringList parts;
    // The index doubles as the enum value, so the table's order must match the order of
    // TweakField.
    for (std::size_t i = 0; i < core::kTweakFields.size(); ++i) {
        const std::string_view name = core::kTweakFields[i].name;
        // The size is passed along because a string_view need not end in a NUL.
        parts << QStringLiteral("%1=%2")
                     .arg(QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
                     .arg(s.spin(static_cast<core::TweakField>(i)));
    }
    parts << QStringLiteral("cbShow=%1 rgZtype=%2 HotKey=%3")
                 .arg(s.cbShow)
                 .arg(s.rgZtype)
                 .arg(s.HotKey);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// QtTest keeps column values in QVariant, so addColumn and QFETCH need this type registered; the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(platform::JoyCaps)

class TurnUTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each test function and around each data row, so no row
    // sees fields, logs or registrations left by the one before.
    void init() { w = std::make_unique<WindowsFixture>(); }
    void cleanup() { w.reset(); }

    void typedZLimitsInterlock_data();
    void typedZLimitsInterlock();
    void typedValueReachesReadersWhenLeft_data();
    void typedValueReachesReadersWhenLeft();
    void bandFollowsZmax_data();
    void bandFollowsZmax();
    void radiusSetsCircle_data();
    void radiusSetsCircle();
    void modeShowsStepScale();
    void dZtimeChangesNothing();

    void deviceBoxShowsLastQuery_data();
    void deviceBoxShowsLastQuery();
    void plugAndUnplugAreSaidWithoutASearch();
    void typingIntoIdQueriesBeforeAndAfter();
    void searchProbesIdsInOrder_data();
    void searchProbesIdsInOrder();

    void okRegistersUnderOneIdentifier();
    void hotKeyFlipsSwitchWithBeep();
    void startUpTimerRegistersAndHides();
    void refusedHotKeyIsSaidOnce_data();
    void refusedHotKeyIsSaidOnce();
    void heldHotKeyIsTakenWhenTheTrayMenuOpens();
    void destroyRemovesHotKeyThenReleases();
    void closeOnlyHides();

    void storedValuesActAsUserChanges();
    void storedKeysInListOrder();
    void windowAndTraceToolReadASectionAlike_data();
    void windowAndTraceToolReadASectionAlike();

private:
    // Focus changes and typed keys reach a field only in the active window, and activation is
    // asynchronous on many platforms, hence the wait.
    void activateTweak()
    {
        w->turning->show();
        w->turning->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->turning.get()));
    }

    // Moves the focus to a field that the typing tests do not check. The field just typed into
    // loses the focus, and that is what makes it limit its text and pass the value on.
    void leaveField() { seXZk(*w->turning)->lineEdit()->setFocus(); }

    std::unique_ptr<WindowsFixture> w;
};

// The expected bands fit this rule: top is 18 plus (65535 - Zmax) / 256 rounded, height is (Zmax -
// Zmin) / 256 cut down. For 40000 and 100 that is 25535 / 256 = 99.7, so 100 and top 118, and
// 39900 / 256 = 155.9, so height 155. For 30100 and 30000 the height is 0.
void TurnUTest::typedZLimitsInterlock_data()
{
    QTest::addColumn<int>("presetZmin");
    QTest::addColumn<bool>("intoZmax");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("zMax");
    QTest::addColumn<int>("zMin");
    QTest::addColumn<int>("bandTop");
    QTest::addColumn<int>("bandHeight");

    // A single digit is not above Zmin: replaced at once by Zmin + 100.
    QTest::newRow("digit into Zmax") << 30000 << true << "5" << 30100 << 30000 << 156 << 0;
    // Limited to the field's range, 65000, which is below Zmax.
    QTest::newRow("Zmin typed up to Zmax") << 100 << false << "65500" << 65500 << 65000 << 18 << 1;
    // Not 4, then 200 by the interlock, then 2000000 and 65500: the value typed is kept.
    QTest::newRow("Zmax 40000") << 100 << true << "40000" << 40000 << 100 << 118 << 155;
}

// Typing into one limit may move the other limit or the value itself, so both fields are read
// after leaving, and then the gauge and the band in the main window, which must have followed to
// the same pair.
void TurnUTest::typedZLimitsInterlock()
{
    QFETCH(int, presetZmin);
    QFETCH(bool, intoZmax);
    QFETCH(QString, keys);
    QFETCH(int, zMax);
    QFETCH(int, zMin);
    w->main->FormActivate();
    // Set by code before any typing, so that the interlock has a known partner value to compare
    // the typed one with.
    sbZmin(*w->turning)->setValue(presetZmin);
    activateTweak();

    type(intoZmax ? sbZmax(*w->turning) : sbZmin(*w->turning), keys, true);
    leaveField();

    QCOMPARE(sbZmax(*w->turning)->value(), zMax);
    QCOMPARE(sbZmin(*w->turning)->value(), zMin);
    QCOMPARE(gZ(*w->main)->maxValue(), zMax);
    QCOMPARE(gZ(*w->main)->minValue(), zMin);
    QTEST(shArea(*w->main)->y(), "bandTop");
    QTEST(shArea(*w->main)->height(), "bandHeight");
}

void TurnUTest::typedValueReachesReadersWhenLeft_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("readWhileTyping");
    QTest::addColumn<int>("leftValue");
    QTest::addColumn<int>("readAfterLeaving");

    // Readers keep the value before until the field is left.
    QTest::newRow("Zmax 40000") << "sbZmax"
                                << "40000" << true << 65500 << 40000 << 40000;
    // Appending a digit makes 655000, which is above the range; leaving the field brings it back
    // to 65500, so the reader sees no change at either point.
    QTest::newRow("Zmax above range") << "sbZmax"
                                      << "0" << false << 65500 << 65500 << 65500;
    QTest::newRow("smoothing 7") << "seSmooth"
                                 << "7" << true << 1 << 7 << 7;
    // 99 is above the range of the smoothing field and is cut to its top, 64, when the field is
    // left.
    QTest::newRow("smoothing 99") << "seSmooth"
                                  << "99" << true << 1 << 64 << 64;
}

// Reads twice, once with the text typed but the focus still inside and once after leaving. The
// first reading must be the old value, otherwise half-typed numbers would reach the gauge or the
// smoothing.
void TurnUTest::typedValueReachesReadersWhenLeft()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(bool, replace);
    auto* edit = w->turning->findChild<SpinEdit*>(field);
    QVERIFY(edit);
    const bool zMax = field == QLatin1String("sbZmax");
    // Evaluated anew at each call, since the same reader is asked before and after the field is
    // left.
    const auto reader = [&] { return zMax ? gZ(*w->main)->maxValue() : w->main->SmoothLevel(); };
    activateTweak();

    type(edit, keys, replace);
    QTEST(reader(), "readWhileTyping");
    leaveField();
    QTEST(edit->value(), "leftValue");
    QTEST(reader(), "readAfterLeaving");
}

// The two named rows sit on exact halves: (65535 - 65407) / 256 is 0.5 and (65535 - 65151) / 256
// is 1.5. Halves go to the even neighbour, giving tops 18 + 0 and 18 + 2, where ordinary rounding
// up would give 19 for the first.
void TurnUTest::bandFollowsZmax_data()
{
    QTest::addColumn<int>("zMax");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::newRow("65407: 0.5 rounds to 0") << 65407 << 18 << 255;
    QTest::newRow("65151: 1.5 rounds to 2") << 65151 << 20 << 254;
    QTest::newRow("65500") << 65500 << 18 << 255;
}

void TurnUTest::bandFollowsZmax()
{
    QFETCH(int, zMax);
    // A value equal to the present one would be no change, and 65500 is what the field starts
    // with. Going through zMax - 1 makes the second call a real change in each row.
    sbZmax(*w->turning)->setValue(zMax - 1);
    sbZmax(*w->turning)->setValue(zMax);
    QTEST(shArea(*w->main)->y(), "top");
    QTEST(shArea(*w->main)->height(), "height");
    QCOMPARE(shArea(*w->main)->x(), 4);
    QCOMPARE(shArea(*w->main)->width(), 19);
}

// The circle stays centred on 132, 132 and its side is radius * 2.56 without the fraction. 141
// gives 360.96, so 360, and its corner lies at 132 - 180 = -48, outside the parent's origin; 50
// gives 128 and 132 - 64 = 68.
void TurnUTest::radiusSetsCircle_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<QRect>("circle");
    QTest::newRow("141") << 141 << QRect(-48, -48, 360, 360);
    QTest::newRow("100") << 100 << QRect(4, 4, 256, 256);
    QTest::newRow("50") << 50 << QRect(68, 68, 128, 128);
    QTest::newRow("0") << 0 << QRect(132, 132, 0, 0);
}

void TurnUTest::radiusSetsCircle()
{
    QFETCH(int, radius);
    // The detour over another value ensures a change even when the wanted radius is already set,
    // as 141 is at the start.
    sbRadius(*w->turning)->setValue(radius == 0 ? 1 : 0);
    sbRadius(*w->turning)->setValue(radius);
    QTEST(shCirc(*w->main)->geometry(), "circle");
}

// The step scale belongs to mode 0 and is hidden in mode 2. The clicks go through the buttons as a
// user's would, while the last step sets the index by code to reach the state without a chosen
// item.
void TurnUTest::modeShowsStepScale()
{
    ui::RadioGroup* mode = rgZtype(*w->turning);
    mode->button(2)->click();
    QCOMPARE(mode->itemIndex(), 2);
    QVERIFY(aimScale(*w->main)->isHidden());

    mode->button(0)->click();
    QVERIFY(!aimScale(*w->main)->isHidden());
    QCOMPARE(aimScale(*w->main)->frame(), 0);

    mode->setItemIndex(-1); // no item: the scale stays as it was
    QVERIFY(!aimScale(*w->main)->isHidden());
    QCOMPARE(aimScale(*w->main)->frame(), 0);
}

// The timer keeps its 20 however the field is set; 150 differs from the field's initial 10, so the
// change really happens.
void TurnUTest::dZtimeChangesNothing()
{
    sbDZtime(*w->turning)->setValue(150);
    QCOMPARE(w->main->tmZ()->interval(), 20);
}

void TurnUTest::deviceBoxShowsLastQuery_data()
{
    QTest::addColumn<platform::JoyCaps>("caps");
    QTest::addColumn<QStringList>("labels"); // Mid, Pid, connected, name, buttons, axes

    QTest::newRow("head tracker") << headTracker()
                                  << QStringList{"0965", "0054", "connected", "Vistrel ver 5.4",
                                                 "2",    "3"};
    QTest::newRow("nothing there")
        << platform::JoyCaps{} << QStringList{"0000", "0000", "not connected", "", "0", "0"};
    // Exactly 32 characters, 26 letters and 6 digits, fill the name to its end and leave no room
    // for a terminator. Reading must stop at the length and neither lose the last character nor
    // run on.
    const QString name32 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    QTest::newRow("32-character name, no NUL")
        << makeCaps(0x045E, 0x0028, name32.toStdString(), 6, 12)
        << QStringList{"045E", "0028", "connected", name32, "12", "6"};
}

void TurnUTest::deviceBoxShowsLastQuery()
{
    QFETCH(platform::JoyCaps, caps);
    QFETCH(QStringList, labels);
    // A maker number of 0 marks the row without a device: nothing is plugged in, and the query has
    // to fail by itself.
    if (caps.wMid != 0) {
        w->joystick.plug(0, caps);
    }
    w->turning->ReadDeviceInfo();
    const QStringList shown{lbMid(*w->turning)->text(),       lbPid(*w->turning)->text(),
                            lbConnected(*w->turning)->text(), lbName(*w->turning)->text(),
                            lbButtons(*w->turning)->text(),   lbAxes(*w->turning)->text()};
    QCOMPARE(shown, labels);
    // DeviceName and the shared state must agree with the labels, since they are filled by the
    // same query.
    QCOMPARE(w->turning->DeviceName, labels.at(3));
    QCOMPARE(w->state.DeviceConnected, caps.wMid != 0);
}

// The device box, the note over the XY indicator and the tray hint's second line follow the
// selected joystick as it comes and goes, and the hint follows the switch.
void TurnUTest::plugAndUnplugAreSaidWithoutASearch()
{
    // Collects in one list what is visible at this moment: connection, name, note and tray hint. A
    // hidden note counts as an empty string, so its text need not be cleared when a tracker is
    // there.
    const auto said = [this] {
        const auto* note = w->main->findChild<QLabel*>(QStringLiteral("lbNoTracker"));
        return QStringList{lbConnected(*w->turning)->text(), lbName(*w->turning)->text(),
                           note != nullptr && !note->isHidden() ? note->text() : QString(),
                           w->main->RxTrayIcon()->toolTip()};
    };
    const QString none = QStringLiteral("no head tracker");
    QCOMPARE(said(), (QStringList{"not connected", "", none,
                                  "Vistrel v5.4\nno head tracker, Z control off"}));

    w->joystick.plug(0, headTracker());
    QCOMPARE(said(), (QStringList{"connected", "Vistrel ver 5.4", "",
                                  "Vistrel v5.4\nhead tracker ID 0, Z control off"}));
    w->main->flipSwitch();
    QCOMPARE(said().at(3), QStringLiteral("Vistrel v5.4\nhead tracker ID 0, Z control on"));

    w->joystick.unplug(0);
    QCOMPARE(said(), (QStringList{"not connected", "", none,
                                  "Vistrel v5.4\nno head tracker, Z control on"}));
    // Puts the switch back to off, which is why the last hint below ends in "off" while the one
    // above ends in "on".
    w->main->flipSwitch();

    // Only the selected ID counts: a tracker at 3 is said once 3 is chosen.
    w->joystick.plug(3, headTracker());
    QCOMPARE(said().at(0), QStringLiteral("not connected"));
    seID(*w->turning)->setValue(3);
    QCOMPARE(said(), (QStringList{"connected", "Vistrel ver 5.4", "",
                                  "Vistrel v5.4\nhead tracker ID 3, Z control off"}));
}

// Each key press or click in the ID field queries the device, which the log shows call by call. A
// release appears only where a device was connected: ID 0 is empty, so moving from 0 to 3 logs
// none.
void TurnUTest::typingIntoIdQueriesBeforeAndAfter()
{
    w->joystick.plug(3, headTracker());
    activateTweak();
    // Plugging in and activating may have logged queries of their own; from here on only the keys
    // below count.
    w->joystick.clearLog();
    seID(*w->turning)->lineEdit()->setFocus();
    seID(*w->turning)->lineEdit()->selectAll();

    // The digit's key press queries the ID before; Enter's press again, then the new ID.
    QTest::keyClick(seID(*w->turning)->lineEdit(), Qt::Key_3);
    QCOMPARE(w->joystick.log(), QStringLiteral("caps 0;"));
    QTest::keyClick(seID(*w->turning)->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->joystick.log(), QStringLiteral("caps 0;caps 0;caps 3;"));
    QCOMPARE(w->turning->JoyId, 3);

    // Connected: released before the next query.
    w->joystick.clearLog();
    // A click alone changes no text, yet it queries again, and the connected device 3 is let go
    // before that.
    QTest::mouseClick(seID(*w->turning)->lineEdit(), Qt::LeftButton);
    QCOMPARE(w->joystick.log(), QStringLiteral("release 3;caps 3;"));
}

// A search asks the IDs from 0 upwards and stops at the first match, then queries the ID it
// settles on. If that changes the field's text, as from 0 to 3, two queries follow the match; if
// it does not, as with 0 or 5, one does. Every query made while connected starts with a release.
void TurnUTest::searchProbesIdsInOrder_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("probes");
    QTest::addColumn<int>("joyId");
    QTest::addColumn<QString>("message");

    QTest::newRow("found at 3") << 0
                                << "caps 0;caps 1;caps 2;caps 3;release 3;caps 3;release 3;caps 3;"
                                << 3 << "info|Vistrel information|Vistrel is found with ID = 3;";
    QString all;
    for (int id = 0; id <= 15; ++id) {
        all += QStringLiteral("caps %1;").arg(id);
    }
    // Back to the previous ID 5: the field's text does not change, one more query.
    QTest::newRow("not found") << 1 << all + "caps 5;" << 5
                               << "error|Vistrel warning|Vistrel is not found!;";
    // Product number 1 is accepted from a maker other than the tracker's, so the pad at 0 ends the
    // search and the tracker at 2 is never asked.
    QTest::newRow("product 1 of another maker first")
        << 2 << "caps 0;release 0;caps 0;" << 0
        << "info|Vistrel information|Vistrel is found with ID = 0;";
}

// Prepares one of three plug arrangements, searches once, and checks that the calls, the ID, the
// field and the message all tell the same result.
void TurnUTest::searchProbesIdsInOrder()
{
    QFETCH(int, setup);
    switch (setup) {
    case 0:
        w->joystick.plug(3, headTracker());
        break;
    case 1:
        seID(*w->turning)->setValue(5);
        break;
    default:
        w->joystick.plug(0, makeCaps(0x1234, 0x0001, "Pad"));
        w->joystick.plug(2, headTracker());
        break;
    }
    // Choosing an ID or plugging in logs queries too, so the log is emptied right before the
    // search.
    w->joystick.clearLog();

    w->turning->btSearchVLClick();

    QTEST(w->joystick.log(), "probes");
    QTEST(w->turning->JoyId, "joyId");
    QTEST(seID(*w->turning)->value(), "joyId");
    QTEST(w->dialogs.log(), "message");
    // A pad that was found keeps its own name in the label; the program's name is shown for the
    // tracker's numbers only.
    if (setup == 2) {
        QCOMPARE(lbName(*w->turning)->text(), QStringLiteral("Pad"));
        QCOMPARE(lbConnected(*w->turning)->text(), QStringLiteral("connected"));
    }
}

// The field's value holds the key in its low byte and the modifiers above it: 0xC076 is key 0x76
// with Ctrl and Alt, 0x2077 is key 0x77 with Shift. The log shows the system's modifier bits
// instead, 3 for Ctrl+Alt and 4 for Shift, and the identifier 0xC000 as 49152.
void TurnUTest::okRegistersUnderOneIdentifier()
{
    HotKey(*w->turning)->setHotKey(0xC076); // Ctrl+Alt+F7
    bHotKey(*w->turning)->click();
    QCOMPARE(w->hotKeys.log(), QStringLiteral("register 49152 3 F7;"));
    QCOMPARE(w->state.HotKeyVk, 0x76u);
    QCOMPARE(w->state.HotKeyMods, platform::ModControl | platform::ModAlt);

    w->hotKeys.clearLog();
    HotKey(*w->turning)->setHotKey(0x2077); // Shift+F8
    bHotKey(*w->turning)->click();
    // The old combination is given up before the new one is taken, because both use the same
    // identifier.
    QCOMPARE(w->hotKeys.log(), QStringLiteral("unregister 49152;register 49152 4 F8;"));
    QVERIFY(!w->hotKeys.isRegistered(kAtom, 3, platform::VkF7));
    QCOMPARE(w->turning->HotKeyAtom, kAtom);
}

// A press passes from the hotkey object to the switch, the tray animation and the sign over other
// windows, and a second press must undo all three.
void TurnUTest::hotKeyFlipsSwitchWithBeep()
{
    bHotKey(*w->turning)->click();
    w->foreground.setActiveWindow(0x77);

    w->hotKeys.press(0, platform::VkF7);
    QCOMPARE(w->dialogs.log(), QStringLiteral("beep;"));
    QVERIFY(sbMOVE(*w->main)->down());
    QVERIFY(w->main->RxTrayIcon()->Animated());
    QVERIFY(w->signZ->isVisible());
    // Window 0x77 was active before the press and is activated again, so showing the sign does not
    // take the keyboard from it.
    QCOMPARE(w->foreground.log(), QStringLiteral("activate 0x77;"));

    w->hotKeys.press(0, platform::VkF7);
    QCOMPARE(w->dialogs.log(), QStringLiteral("beep;beep;"));
    QVERIFY(!sbMOVE(*w->main)->down());
    QVERIFY(!w->main->RxTrayIcon()->Animated());
    QVERIFY(!w->signZ->isVisible());

    // Another identifier is not ours.
    emit w->hotKeys.activated(kAtom + 1);
    QCOMPARE(w->dialogs.log(), QStringLiteral("beep;beep;"));
    QVERIFY(!sbMOVE(*w->main)->down());
}

// Calls the timer's handler directly instead of waiting for it. The handler has to stop the timer
// itself, or it would hide the windows again at each later tick.
void TurnUTest::startUpTimerRegistersAndHides()
{
    w->main->show();
    w->turning->show();
    w->receiver->show();
    w->hotKeys.clearLog();
    w->turning->tm1st()->start();

    w->turning->tm1stTimer();

    // The show's registration goes first: one combination at a time is ours.
    QCOMPARE(w->hotKeys.log(), QStringLiteral("unregister 49152;register 49152 0 F7;"));
    QVERIFY(!w->turning->tm1st()->isActive());
    QVERIFY(!w->main->isVisible());
    QVERIFY(!w->turning->isVisible());
    QVERIFY(!w->receiver->isVisible());
    QVERIFY(w->turning->WindowHidden);
}

// The last column holds the calls expected when the tray menu opens. Only a key held elsewhere is
// tried again; an empty field or a bare letter stays refused whatever other programs do, so
// nothing is called.
void TurnUTest::refusedHotKeyIsSaidOnce_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("retry");

    QTest::newRow("held by another program")
        << 0x76 << true << "Vistrel cannot take the hotkey F7: another program holds it."
        << "unregister 49152;register 49152 0 F7;";
    QTest::newRow("empty field") << 0 << false
                                 << "Vistrel has no hotkey: the hotkey field of the Tweak window "
                                    "is empty."
                                 << "";
    // Only a settings file can give the field such a value.
    QTest::newRow("bare letter") << 0x41 << false
                                 << "Vistrel does not take the hotkey A: alone it would swallow "
                                    "ordinary typing."
                                 << "";
}

// Said in a box after the registering handler, once however often the registration is tried
// again; the tray menu's retry is for a key another program may let go of.
void TurnUTest::refusedHotKeyIsSaidOnce()
{
    QFETCH(int, value);
    QFETCH(bool, heldElsewhere);
    QFETCH(QString, said);
    if (heldElsewhere) {
        w->hotKeys.setTaken(0, static_cast<std::uint8_t>(value));
    }
    HotKey(*w->turning)->setHotKey(static_cast<std::uint16_t>(value));

    bHotKey(*w->turning)->click();
    // Nothing is said during the click itself; the box comes from the event loop, which the next
    // line lets run.
    QCOMPARE(w->dialogs.log(), QString());
    // The space after the sentence shows that the message goes on beyond it, so only its beginning
    // is compared.
    QTRY_VERIFY(w->dialogs.log().startsWith("error|Vistrel warning|" + said + " "));
    // Each dialog entry ends in one semicolon, so this counts the boxes.
    QCOMPARE(w->dialogs.log().count(';'), 1);
    QVERIFY(!w->hotKeys.isRegistered(kAtom, 0, static_cast<std::uint8_t>(value)));

    w->hotKeys.clearLog();
    emit w->main->pmTray()->aboutToShow();
    QTEST(w->hotKeys.log(), "retry");
    bHotKey(*w->turning)->click();
    // Gives a second box, had one been queued by the repeated click, the chance to appear before
    // counting.
    QCoreApplication::processEvents();
    QCOMPARE(w->dialogs.log().count(';'), 1);
}

// The retry uses the combination last applied, not the text now in the field: 0x78 is typed in but
// never confirmed, and F7 is what gets registered once it is free.
void TurnUTest::heldHotKeyIsTakenWhenTheTrayMenuOpens()
{
    w->hotKeys.setTaken(0, platform::VkF7);
    w->turning->tm1stTimer();
    HotKey(*w->turning)->setHotKey(0x78); // edited, not applied
    // Waits for the refusal to be said, which proves that the first attempt failed before the key
    // is freed.
    QTRY_VERIFY(!w->dialogs.log().isEmpty());

    w->hotKeys.freeTaken();
    emit w->main->pmTray()->aboutToShow();
    QVERIFY(w->hotKeys.isRegistered(kAtom, 0, platform::VkF7));
    w->hotKeys.press(0, platform::VkF7);
    QVERIFY(sbMOVE(*w->main)->down());

    // Taken now: the menu leaves it alone.
    w->hotKeys.clearLog();
    emit w->main->pmTray()->aboutToShow();
    QCOMPARE(w->hotKeys.log(), QString());
}

// Both logs are emptied after setting up, so what they hold afterwards comes from destroying the
// window: one unregister for the identifier and one release for the connected ID 4.
void TurnUTest::destroyRemovesHotKeyThenReleases()
{
    w->joystick.plug(4, headTracker());
    seID(*w->turning)->setValue(4);
    bHotKey(*w->turning)->click();
    w->hotKeys.clearLog();
    w->joystick.clearLog();

    w->turning.reset();

    QCOMPARE(w->hotKeys.log(), QStringLiteral("unregister 49152;"));
    QCOMPARE(w->joystick.log(), QStringLiteral("release 4;"));
}

// close() returns false when the window refuses the close event. The window hides instead and
// keeps living, so the same click that opened it can show it again.
void TurnUTest::closeOnlyHides()
{
    w->main->TurningClick();
    QVERIFY(!w->turning->close());
    QVERIFY(!w->turning->isVisible());
    QVERIFY(w->turning->WindowHidden);
    w->main->TurningClick();
    QVERIFY(w->turning->isVisible());
}

// Stored values go through the same limits and handlers as typed ones, so odd input is bent, not
// rejected: Zmin 20000 against Zmax 5000 becomes 5000 - 100 = 4900, smoothing 2.5 becomes 2, and
// "TRUE" is read whatever its case.
void TurnUTest::storedValuesActAsUserChanges()
{
    QFile file(w->iniPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[TfmTurning]\nsbZmax_Value=5000\nsbZmin_Value=20000\nseSmooth_Value=2.5\n"
               "rgZtype_ItemIndex=7\nHotKey_HotKey=49270\ncbShow_Checked=false\n"
               "[TfmMain]\nRxTrayIcon_Animated=false\naimTG_InactiveGlyph=13\n"
               "cbShowTrack_Checked=TRUE\n");
    // Closing flushes the text to disk, which has to happen before the storages open the same
    // path.
    file.close();

    w->turning->FormStorage1.readSection();
    w->main->FormStorage1.readSection();

    // Zmax first, then Zmin corrected against it as if typed in that order.
    QCOMPARE(sbZmax(*w->turning)->value(), 5000);
    QCOMPARE(sbZmin(*w->turning)->value(), 4900);
    QCOMPARE(gZ(*w->main)->minValue(), 4900);
    QCOMPARE(gZ(*w->main)->maxValue(), 5000);
    QCOMPARE(w->main->SmoothLevel(), 2);
    // Mode 7 is beyond the shown choices and does not bring up the scale of mode 0.
    QVERIFY(aimScale(*w->main)->isHidden());
    QCOMPARE(HotKey(*w->turning)->hotKey(), 49270);
    QVERIFY(!cbShow(*w->turning)->isChecked());

    QVERIFY(!w->main->RxTrayIcon()->Animated());
    QCOMPARE(aimTG(*w->main)->frame(), 7); // 13 is no frame of the glyph
    QVERIFY(cbShowTrack(*w->main)->isChecked());
    QCOMPARE(imFon(*w->main)->penPosition(), QPoint(0, 256)); // moved to the head
}

// Saves both windows and checks keys, values and their order, as later readers apply Zmax before
// Zmin. The values are the initial ones; 118 is 0x76, plain F7.
void TurnUTest::storedKeysInListOrder()
{
    w->main->FormStorage1.readSection();
    w->turning->FormStorage1.readSection();
    w->main->FormStorage1.closeAccepted();
    w->turning->FormStorage1.closeAccepted();

    QFile file(w->iniPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Section names and the control values, which follow the placement's last key.
    QStringList values;
    // Placement keys vary with the screen, so lines are collected only after Visible=, and a new
    // section header switches collecting off again.
    bool inValues = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw.trimmed());
        if (line.startsWith(QLatin1Char('['))) {
            values << line;
            inValues = false;
        } else if (inValues && !line.isEmpty()) {
            values << line;
        } else if (line.startsWith(QLatin1String("Visible="))) {
            inValues = true;
        }
    }
    const QStringList expected{
        "[TfmMain]",
        "RxTrayIcon_Animated=True",
        "aimTG_InactiveGlyph=7",
        "cbInvertX_Checked=False",
        "cbInvertY_Checked=False",
        "cbSwapAxes_Checked=False",
        "cbShowTrack_Checked=False",
        "[TfmTurning]",
        "seID_Value=0",
        "sbZmax_Value=65500",
        "sbZmin_Value=100",
        "seXZk_Value=100",
        "seYZk_Value=100",
        "sbZoffset_Value=-25",
        "sbRadius_Value=141",
        "sbHisteresis_Value=15",
        "seSmooth_Value=1",
        "sbDZtime_Value=10",
        "cbShow_Checked=True",
        "rgZtype_ItemIndex=1",
        "HotKey_HotKey=118",
    };
    QCOMPARE(values, expected);
}

// No row names an expected number: what counts is that all readers agree. The rows therefore
// gather awkward texts, such as limits in the wrong order, other letter case, spaces round the
// equals sign, fractions, words, numbers past the range of int, a negative version, and a
// byte-order mark with CRLF line ends.
void TurnUTest::windowAndTraceToolReadASectionAlike_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("as written") << QByteArray(
        "[TfmTurning]\nFormVersion=0\nseID_Value=2\nsbZmax_Value=50000\nsbZmin_Value=20000\n"
        "seXZk_Value=0\nseYZk_Value=500\nsbZoffset_Value=-100\nsbRadius_Value=0\n"
        "sbHisteresis_Value=100\nseSmooth_Value=64\nsbDZtime_Value=200\n"
        "cbShow_Checked=False\nrgZtype_ItemIndex=-1\nHotKey_HotKey=49270\n");
    QTest::newRow("Zmax below Zmin")
        << QByteArray("[TfmTurning]\nsbZmin_Value=40000\nsbZmax_Value=30000\n");
    QTest::newRow("Zmin above the top")
        << QByteArray("[TfmTurning]\nsbZmax_Value=65500\nsbZmin_Value=65500\n");
    QTest::newRow("odd texts") << QByteArray(
        "[tfmturning]\nSBZMAX_VALUE = 70000\nseSmooth_Value=2.5\nsbRadius_Value=wide\n"
        "seXZk_Value=12.5\nrgZtype_ItemIndex=7\nHotKey_HotKey=70000\ncbShow_Checked=false\n");
    QTest::newRow("mode beyond int") << QByteArray("[TfmTurning]\nrgZtype_ItemIndex=99999999999\n");
    QTest::newRow("mode below int") << QByteArray("[TfmTurning]\nrgZtype_ItemIndex=-99999999999\n");
    QTest::newRow("version below the program's")
        << QByteArray("[TfmTurning]\nFormVersion=-1\nsbZmax_Value=40000\nrgZtype_ItemIndex=2\n");
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[TfmTurning]\r\nsbZmax_Value=40000\r\nrgZtype_ItemIndex=0\r\n");
}

// One text, three readers: the window's fields after its stored values are applied, the
// section's reader, and what `vistrel-trace replay --ini` runs with.
void TurnUTest::windowAndTraceToolReadASectionAlike()
{
    QFETCH(QByteArray, file);
    // Opened without the text flag, so the bytes of the row, CRLF and mark included, reach the
    // disk unchanged.
    QFile out(w->iniPath);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    w->turning->FormStorage1.readSection();
    const core::TweakSettings loaded =
        settings::readTweakSection(settings::IniText(file.toStdString()));
    std::string error;
    const auto replay = trace::parseReplayOptions(
        {"--ini", QFile::encodeName(w->iniPath).toStdString(), "trace.csv"}, error);
    // Has to come before replay is dereferenced below; on failure it prints the parser's own
    // message.
    QVERIFY2(replay, error.c_str());

    // Comparing named text instead of the structures makes a failure show which value differs.
    QCOMPARE(describe(w->turning->settings()), describe(loaded));
    QCOMPARE(describe(replay->settings), describe(loaded));
    // The fields themselves, not only the window's account of them.
    QCOMPARE(sbZmax(*w->turning)->value(), loaded.sbZmax);
    QCOMPARE(sbZmin(*w->turning)->value(), loaded.sbZmin);
    QCOMPARE(rgZtype(*w->turning)->itemIndex(), loaded.rgZtype);
    QCOMPARE(int(HotKey(*w->turning)->hotKey()), loaded.HotKey);
}

// Builds the application object the widgets need, then runs the slots. The moc include below
// supplies the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TurnUTest)
#include "TurnUTest.moc"
