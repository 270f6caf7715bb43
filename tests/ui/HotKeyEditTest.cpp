/*
 * Checks the field that turns a key press into a 16-bit hot key value and shows that value as
 * text. The low byte holds the key code, and the top three bits hold the modifiers: 0x2000 Shift,
 * 0x4000 Ctrl, 0x8000 Alt. Most tests store F7 (0x76) first, so that a refused press can be told
 * from an accepted one by value, text and change signal. The last test checks the key table
 * itself, in both directions.
 */
#include "ui/components/HotKeyEdit.h"

#include "ui/components/KeyCodes.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace vistrel::ui;

class HotKeyEditTest : public QObject
{
    Q_OBJECT

private slots:
    void keyPressSetsValue_data();
    void keyPressSetsValue();
    void valueShowsAsText_data();
    void valueShowsAsText();
    void typingKeysAloneAreRefused_data();
    void typingKeysAloneAreRefused();
    void modifiersAloneArePreviewed();
    void tableMapsBothWays();
};

void HotKeyEditTest::keyPressSetsValue_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    const Qt::KeyboardModifiers none;
    // The field holds F7 before each press.
    QTest::newRow("F7") << int(Qt::Key_F7) << none << 0x76 << "F7";
    // 0x4000 for Ctrl, 0x8000 for Alt and 0x76 for F7 add up to 0xC076.
    QTest::newRow("Ctrl+Alt+F7") << int(Qt::Key_F7) << (Qt::ControlModifier | Qt::AltModifier)
                                 << 0xC076 << "Ctrl+Alt+F7";
    QTest::newRow("F11") << int(Qt::Key_F11) << none << 0x7A << "F11";
    QTest::newRow("F24") << int(Qt::Key_F24) << none << 0x87 << "F24";
    QTest::newRow("Shift+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0x2041
                             << "Shift+A";
    // Qt reports the shifted character, not the key, so '!' has to be traced back to the digit key
    // 0x31.
    QTest::newRow("Shift+1 arrives as '!'")
        << int(Qt::Key_Exclam) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0x2031 << "Shift+1";
    QTest::newRow("Alt+digit") << int(Qt::Key_9) << Qt::KeyboardModifiers(Qt::AltModifier) << 0x8039
                               << "Alt+9";
    // Qt uses the same Key_5 for both places; only the keypad modifier selects 0x65 over the digit
    // row's 0x35.
    QTest::newRow("keypad digit") << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 0x65 << "Num 5";
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                 << 0x6B << "Num +";
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << 0xBD << "-";
    QTest::newRow("Ctrl+Shift+Alt+Home")
        << int(Qt::Key_Home) << (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
        << 0xE024 << "Ctrl+Shift+Alt+Home";
    // Meta has no bit in the value, so the press counts as plain F8, which is accepted alone.
    QTest::newRow("Meta is not carried")
        << int(Qt::Key_F8) << Qt::KeyboardModifiers(Qt::MetaModifier) << 0x77 << "F8";
    // Backspace without modifiers clears the field to 0; with Ctrl held, as in the next row, it is
    // stored as code 0x08.
    QTest::newRow("Backspace empties") << int(Qt::Key_Backspace) << none << 0 << "None";
    QTest::newRow("Ctrl+Backspace is a key")
        << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0x4008
        << "Ctrl+Backspace";
    // An unmapped key must not clear the field: F7 stays.
    QTest::newRow("key without a code changes nothing")
        << int(Qt::Key_VolumeUp) << none << 0x76 << "F7";
}

void HotKeyEditTest::keyPressSetsValue()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, value);
    QFETCH(QString, text);

    HotKeyEdit edit;
    edit.setHotKey(0x76);
    QSignalSpy changed(&edit, &HotKeyEdit::hotKeyChanged);
    QTest::keyClick(&edit, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(edit.hotKey(), value);
    QCOMPARE(edit.text(), text);
    // The signal reports a change, not a press: F7 pressed over F7 gives none.
    QCOMPARE(changed.count(), value == 0x76 ? 0 : 1);
}

void HotKeyEditTest::valueShowsAsText_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // 49270 is 0xC076, the value that Ctrl+Alt+F7 gives when pressed.
    QTest::newRow("stored Ctrl+Alt+F7") << 49270 << 49270 << "Ctrl+Alt+F7";
    QTest::newRow("empty") << 0 << 0 << "None";
    // Only the top three bits and the low byte survive, so 0x1F00 is removed and 0x76 is left.
    QTest::newRow("unknown bits dropped") << 0x1F76 << 0x0076 << "F7";
    // A code without a name is kept and shown by its decimal number, 0xFF as 255.
    QTest::newRow("code without a name") << 0x40FF << 0x40FF << "Ctrl+Key 255";
    // The low byte is zero but the value is not, so the text is the modifiers with an open '+',
    // not "None".
    QTest::newRow("modifiers only") << 0x6000 << 0x6000 << "Ctrl+Shift+";
}

void HotKeyEditTest::valueShowsAsText()
{
    QFETCH(int, set);
    QFETCH(int, value);
    QFETCH(QString, text);

    HotKeyEdit edit;
    edit.setHotKey(static_cast<std::uint16_t>(set));
    QCOMPARE(edit.hotKey(), value);
    QCOMPARE(edit.text(), text);
}

void HotKeyEditTest::typingKeysAloneAreRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("name");

    const Qt::KeyboardModifiers none;
    QTest::newRow("letter") << int(Qt::Key_A) << none << "A";
    QTest::newRow("digit") << int(Qt::Key_9) << none << "9";
    QTest::newRow("Space") << int(Qt::Key_Space) << none << "Space";
    // The main and the keypad Enter are different Qt keys that share one name in the message.
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "Enter";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << "Enter";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "Esc";
    // Meta is not carried, so the key would be taken alone.
    QTest::newRow("Meta+letter") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::MetaModifier)
                                 << "Q";
}

// The field keeps its value and says why under itself.
void HotKeyEditTest::typingKeysAloneAreRefused()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, name);

    HotKeyEdit edit;
    edit.setHotKey(0x76);
    edit.show();
    QSignalSpy changed(&edit, &HotKeyEdit::hotKeyChanged);
    QTest::keyClick(&edit, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(edit.hotKey(), 0x76);
    QCOMPARE(edit.text(), QString("F7"));
    QCOMPARE(changed.count(), 0);
    // The tooltip may appear after the key event has returned, so this waits for it.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), name + " alone would swallow ordinary typing:\nhold Ctrl, Alt or "
                                      "Shift with it, or take a function key.");
    // Tooltips are shared by the whole application, so one left up could satisfy the next row's
    // wait.
    QToolTip::hideText();
}

void HotKeyEditTest::modifiersAloneArePreviewed()
{
    HotKeyEdit edit;
    edit.setHotKey(0x76);
    QTest::keyPress(&edit, Qt::Key_Control);
    QCOMPARE(edit.text(), QString("Ctrl+"));
    // The modifiers passed are those held before the press, so the field has to add Alt itself
    // from the key.
    QTest::keyPress(&edit, Qt::Key_Alt, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString("Ctrl+Alt+"));
    QTest::keyRelease(&edit, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyRelease(&edit, Qt::Key_Control, Qt::ControlModifier);
    // The preview never touched the value, so the stored key shows again once the last modifier is
    // up.
    QCOMPARE(edit.text(), QString("F7"));
    QCOMPARE(edit.hotKey(), 0x76);
}

void HotKeyEditTest::tableMapsBothWays()
{
    // Every code the table knows comes back from its own Qt key and has a name.
    int known = 0;
    // Starts at 1 because 0 stands for an empty field.
    for (int vk = 1; vk < 256; ++vk) {
        const QtKey key = qtKeyFromVirtualKey(static_cast<std::uint8_t>(vk));
        if (key.key == Qt::Key_unknown) {
            continue;
        }
        ++known;
        // Keypad keys share Qt keys with the main block, so without this flag 0x65 would come back
        // as 0x35.
        const Qt::KeyboardModifiers modifiers(key.keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(virtualKeyFromQt(key.key, modifiers), vk);
        QVERIFY(!virtualKeyName(static_cast<std::uint8_t>(vk)).isEmpty());
    }
    // Skipped codes check nothing, so this keeps a nearly empty table from passing.
    QVERIFY(known > 100);
}

QTEST_MAIN(HotKeyEditTest)
#include "HotKeyEditTest.moc"
