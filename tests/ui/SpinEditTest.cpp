/*
 * Tests an integer field made of a line edit and two step buttons, mainly when typed text becomes
 * a value. Typing leaves the value as it was; finishing the edit by Enter, loss of focus, hiding
 * or a step takes the text, limits it to the range and raises the change signal if the value
 * differs. Helpers imitate typing and the wheel, one fixture supplies a window with a second
 * focusable control, and another couples two fields whose handlers correct them. That last fixture
 * takes its ranges and correction rule from the core settings, so its expected numbers depend on
 * them.
 */
#include "ui/components/SpinEdit.h"

#include "core/TweakSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using vistrel::core::TweakField;
using vistrel::ui::SpinEdit;

namespace {

// Replaces the field's text the way a user does: select all and type over it, or erase it.
void retype(SpinEdit& edit, const QString& keys)
{
    edit.lineEdit()->selectAll();
    if (keys.isEmpty()) {
        // Typing an empty string sends no key at all and would leave the old text selected, so
        // erasing needs a key of its own.
        QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
    } else {
        QTest::keyClicks(edit.lineEdit(), keys);
    }
}

// Notches of the wheel over the widget's middle, away from the user for a positive count.
void turnWheel(QWidget& target, int notches)
{
    const QPoint at = target.rect().center();
    // Wheel angles come in eighths of a degree, 120 for one notch of a standard wheel. A count of
    // -1 therefore sends -120, which steps the field down.
    QWheelEvent wheel(at, target.mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
}

// Relies on there being exactly two step buttons: if the first does not carry the arrow, the
// second is returned without a look at its own.
QToolButton* stepButton(const SpinEdit& edit, Qt::ArrowType arrow)
{
    const auto buttons = edit.findChildren<QToolButton*>();
    return buttons.at(0)->arrowType() == arrow ? buttons[0] : buttons[1];
}

// A window with the field and something else to take the focus.
struct FocusWindow
{
    // Declared first because the initialisers below use its address. It is the parent of both
    // controls and deletes them, so they need no cleanup of their own.
    QWidget window;
    SpinEdit* edit = new SpinEdit(&window);
    QPushButton* other = new QPushButton(QStringLiteral("other"), &window);

    FocusWindow()
    {
        edit->setFixedSize(57, 21); // room for its step buttons
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        // Only asks for activation, which arrives later; tests must wait for the active window
        // before they rely on focus.
        window.activateWindow();
    }
};

// Two fields corrected by each other's change handlers, with the Tweak window's rule and ranges.
struct Interlock
{
    SpinEdit zmax;
    SpinEdit zmin;
    // The gauges are written by the change handlers alone, so a gauge that is still 0 at the end
    // shows that its field's handler did not run.
    int gaugeMax = 0;
    int gaugeMin = 0;
    QStringList log;
    // Counts the handlers currently running. It goes into each log entry, so "max2" means that a
    // correction raised the signal again before the first handler had returned.
    int depth = 0;

    Interlock(int min, int max)
    {
        const auto limit = [](SpinEdit& edit, TweakField field) {
            const vistrel::core::SpinField& f = vistrel::core::spinField(field);
            edit.setRange(f.min, f.max);
            edit.setStep(f.step);
        };
        limit(zmax, TweakField::sbZmax);
        limit(zmin, TweakField::sbZmin);
        // The starting values are set before the handlers are connected, so they leave no trace in
        // the log or the gauges.
        zmin.setValue(min);
        zmax.setValue(max);
        QObject::connect(&zmax, &SpinEdit::changed, [this] { onZmax(); });
        QObject::connect(&zmin, &SpinEdit::changed, [this] { onZmin(); });
    }

    // Corrects Zmax against Zmin by setting the field again, which re-enters this handler before
    // setValue() returns. With Zmin at 30000 and Zmax at 200, the outer call logs max1:200 and
    // sets 30100; the inner one logs max2:30100, finds nothing to correct and ends the recursion.
    void onZmax()
    {
        ++depth;
        log << QStringLiteral("max%1:%2").arg(depth).arg(zmax.value());
        if (const auto corrected = vistrel::core::zmaxCorrection(zmax.value(), zmin.value())) {
            zmax.setValue(static_cast<int>(*corrected));
        }
        // The field is read afresh because a correction may have changed it since the handler
        // began. After a nested call, the outer one just stores the same number again.
        gaugeMax = zmax.value();
        --depth;
    }

    // The mirror image of onZmax(), correcting Zmin downwards. With Zmax at 30000, a Zmin of 40000
    // is set to 29900 in a nested call. The other field is left untouched, so the two handlers
    // cannot chase each other.
    void onZmin()
    {
        ++depth;
        log << QStringLiteral("min%1:%2").arg(depth).arg(zmin.value());
        if (const auto corrected = vistrel::core::zminCorrection(zmin.value(), zmax.value())) {
            zmin.setValue(static_cast<int>(*corrected));
        }
        gaugeMin = zmin.value();
        --depth;
    }
};

} // namespace

class SpinEditTest : public QObject
{
    Q_OBJECT

private slots:
    void typedTextReadsAsInteger_data();
    void typedTextReadsAsInteger();
    void typedValueTakenWhenTheEditIsFinished_data();
    void typedValueTakenWhenTheEditIsFinished();
    void typedLengthLimitsTypingOnly_data();
    void typedLengthLimitsTypingOnly();
    void programValuesAreLimited_data();
    void programValuesAreLimited();
    void pasteFollowsTypingRules_data();
    void pasteFollowsTypingRules();
    void stepping_data();
    void stepping();
    void leavingTheFieldLimitsTypedValue_data();
    void leavingTheFieldLimitsTypedValue();
    void correctionsRunNested_data();
    void correctionsRunNested();
    void keyPressComesBeforeTheKeyTakesEffect();
    void clickIntoTheText();
};

void SpinEditTest::typedTextReadsAsInteger_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // Range 3..15 throughout; read after Enter.
    QTest::newRow("in range") << "12"
                              << "12" << 12;
    // A readable number outside the range has its text rewritten to the limit. One inside the
    // range keeps the text as typed, so "+7" and "007" stay although both read as 7.
    QTest::newRow("above range is limited") << "99"
                                            << "15" << 15;
    QTest::newRow("below range is limited") << "-5"
                                            << "3" << 3;
    QTest::newRow("explicit plus") << "+7"
                                   << "+7" << 7;
    QTest::newRow("leading zeros") << "007"
                                   << "007" << 7;
    // Text that is no number reads as the minimum but is itself left alone, so text and value may
    // disagree after Enter.
    QTest::newRow("empty reads minimum") << ""
                                         << "" << 3;
    QTest::newRow("lone minus reads minimum") << "-"
                                              << "-" << 3;
    QTest::newRow("lone plus reads minimum") << "+"
                                             << "+" << 3;
    QTest::newRow("sign inside reads minimum") << "1-2"
                                               << "1-2" << 3;
    // Refused characters are dropped one by one as they are typed, and the rest carries on: "1a
    // 2.x" leaves "12". A sign in the wrong place is accepted as a character and only fails to
    // read as a number.
    QTest::newRow("letters and blanks are refused") << "1a 2.x"
                                                    << "12" << 12;
    QTest::newRow("huge does not wrap") << "99999999999999"
                                        << "15" << 15;
}

void SpinEditTest::typedTextReadsAsInteger()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, value);

    SpinEdit edit;
    edit.setRange(3, 15);
    // The starting value 5 differs from both limits, so a row that expects 3 or 15 cannot pass
    // with the value simply left unchanged.
    edit.setValue(5);
    retype(edit, keys);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.value(), value);
}

void SpinEditTest::typedValueTakenWhenTheEditIsFinished_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("value");

    // Range 200..65500, step 100; 500 before, "40000" typed over it.
    QTest::newRow("Enter") << "enter" << 40000;
    QTest::newRow("focus moves on") << "focus" << 40000;
    QTest::newRow("another window") << "window" << 40000;
    QTest::newRow("window hidden") << "hide" << 40000;
    // A step first takes the typed text and then moves from it: 40000 + 100, not 500 + 100. The
    // button and wheel rows check the same for the other ways of stepping.
    QTest::newRow("Up key, from the typed value") << "up key" << 40100;
    QTest::newRow("down button") << "down button" << 39900;
    QTest::newRow("wheel up") << "wheel" << 40100;
}

// Readers never see the values the text passes through on its way: 4, 40, 400, 4000.
void SpinEditTest::typedValueTakenWhenTheEditIsFinished()
{
    QFETCH(QString, how);

    FocusWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edit->setRange(200, 65500);
    w.edit->setStep(100);
    w.edit->setValue(500);
    w.edit->setFocus();
    // The focus goes on to the inner line edit. Without it there, the rows that rely on the field
    // losing focus would have nothing to lose.
    QTRY_VERIFY(w.edit->lineEdit()->hasFocus());
    QList<int> seen;
    // Records the value that a reader gets at the moment of each signal, so an intermediate value
    // would show up in the list.
    connect(w.edit, &SpinEdit::changed, [&] { seen << w.edit->value(); });

    retype(*w.edit, QStringLiteral("40000"));
    // While the edit is open the field reports that it is being edited and still returns the old
    // 500.
    QVERIFY(w.edit->editing());
    QCOMPARE(w.edit->value(), 500);

    // Declared outside the branch so that the second window stays alive, and active, until the
    // checks at the end have run.
    QWidget other;
    if (how == "enter") {
        QTest::keyClick(w.edit->lineEdit(), Qt::Key_Return);
    } else if (how == "focus") {
        w.other->setFocus();
    } else if (how == "window") {
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else if (how == "hide") {
        w.window.hide();
    } else if (how == "up key") {
        QTest::keyClick(w.edit->lineEdit(), Qt::Key_Up);
    } else if (how == "down button") {
        QTest::mouseClick(stepButton(*w.edit, Qt::DownArrow), Qt::LeftButton);
    } else {
        // The wheel is turned over the inner line edit, where the pointer would be, while the
        // stepping test sends it to the whole field.
        turnWheel(*w.edit->lineEdit(), 1);
    }
    QFETCH(int, value);
    // Focus and activation changes may arrive late, hence the retries. Comparing the whole list
    // demands a single signal: a step must not report 40000 first and 40100 after it.
    QTRY_COMPARE(seen, QList<int>{value});
    QCOMPARE(w.edit->text(), QString::number(value));
    QVERIFY(!w.edit->editing());
}

void SpinEditTest::typedLengthLimitsTypingOnly_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys"); // typed at the end of the text
    QTest::addColumn<QString>("text");

    // A "\b" in the keys is sent as Backspace. It removes the initial 0 here, after which "123"
    // stops at two characters.
    QTest::newRow("typing stops at the length") << 2 << 0 << "\b123"
                                                << "12";
    QTest::newRow("longer text set by the program stays") << 2 << -25 << ""
                                                          << "-25";
    // "-25" already exceeds the length of two, yet deleting must work. In the next row two
    // deletions leave "-", and the 7 then fits exactly.
    QTest::newRow("it can be shortened") << 2 << -25 << "\b"
                                         << "-2";
    QTest::newRow("but not grown past the length") << 2 << -25 << "\b\b7"
                                                   << "-7";
    // A length of 0 means no limit. The number far exceeds the range of -100 to 100 but stays as
    // typed, because the text is read before the edit is finished.
    QTest::newRow("no limit") << 0 << 0 << "\b1234567"
                              << "1234567";
}

void SpinEditTest::typedLengthLimitsTypingOnly()
{
    QFETCH(int, maxLength);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    SpinEdit edit;
    edit.setRange(-100, 100);
    edit.setMaxLength(maxLength);
    edit.setValue(start);
    // Puts the cursor at the end without selecting, so that the keys extend the text instead of
    // replacing it.
    edit.lineEdit()->end(false);
    QTest::keyClicks(edit.lineEdit(), keys);
    QCOMPARE(edit.text(), text);
}

void SpinEditTest::pasteFollowsTypingRules_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");

    // The field holds "5" with a typed length of 3; the paste replaces it.
    QTest::newRow("digits") << "-12"
                            << "-12";
    // A paste is taken whole or not at all. Typing the same "1x2" would drop the x and keep "12",
    // but pasting it leaves the old 5; likewise "1234" is refused rather than cut to three
    // characters.
    QTest::newRow("other characters") << "1x2"
                                      << "5";
    QTest::newRow("too long") << "1234"
                              << "5";
}

void SpinEditTest::pasteFollowsTypingRules()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, text);

    SpinEdit edit;
    edit.setRange(-100, 100);
    edit.setMaxLength(3);
    edit.setValue(5);
    // This overwrites the clipboard of the session in which the test runs.
    QApplication::clipboard()->setText(clipboard);
    edit.lineEdit()->selectAll();
    edit.lineEdit()->paste();
    QCOMPARE(edit.text(), text);
}

void SpinEditTest::programValuesAreLimited_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    // Range 200..65500, starting at 1000.
    QTest::newRow("inside") << 5000 << "5000" << 1;
    // The limit is applied before the change is signalled, so one call gives one signal, with no
    // separate signal for 70000.
    QTest::newRow("above") << 70000 << "65500" << 1;
    QTest::newRow("below") << -3 << "200" << 1;
    QTest::newRow("unchanged text raises nothing") << 1000 << "1000" << 0;
}

void SpinEditTest::programValuesAreLimited()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, changes);

    SpinEdit edit;
    edit.setRange(200, 65500);
    edit.setValue(1000);
    // Attached after the starting value is set, so that only the call under test is counted.
    QSignalSpy changed(&edit, &SpinEdit::changed);
    edit.setValue(value);
    QCOMPARE(edit.text(), text);
    QCOMPARE(changed.count(), changes);
}

void SpinEditTest::stepping_data()
{
    // The start is typed and not finished, so every row also checks that a step picks up pending
    // text.
    QTest::addColumn<QString>("start"); // typed
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");

    // Range 100..65000, step 100.
    QTest::newRow("up key") << "500"
                            << "up key"
                            << "600";
    QTest::newRow("down key") << "500"
                              << "down key"
                              << "400";
    QTest::newRow("up button") << "500"
                               << "up button"
                               << "600";
    QTest::newRow("down button") << "500"
                                 << "down button"
                                 << "400";
    // A step that would overshoot lands on the limit: 64950 + 100 becomes 65000, and in the next
    // row 150 - 100 becomes 100.
    QTest::newRow("limited at the top") << "64950"
                                        << "up key"
                                        << "65000";
    QTest::newRow("limited at the bottom") << "150"
                                           << "down button"
                                           << "100";
    QTest::newRow("from a typed value above the range") << "70000"
                                                        << "up button"
                                                        << "65000";
    // The lone minus reads as the minimum of 100, and one step up from there gives 200.
    QTest::newRow("from text that reads as the minimum") << "-"
                                                         << "up key"
                                                         << "200";
    QTest::newRow("wheel down") << "500"
                                << "wheel down"
                                << "400";
}

void SpinEditTest::stepping()
{
    QFETCH(QString, start);
    QFETCH(QString, how);
    QFETCH(QString, text);

    SpinEdit edit;
    // Gives the step buttons room to be hit. The field is not shown in this test, so no layout on
    // showing would do it.
    edit.resize(57, 21);
    edit.setRange(100, 65000);
    edit.setStep(100);
    retype(edit, start);
    if (how == "up key") {
        QTest::keyClick(edit.lineEdit(), Qt::Key_Up);
    } else if (how == "down key") {
        QTest::keyClick(edit.lineEdit(), Qt::Key_Down);
    } else if (how == "wheel down") {
        turnWheel(edit, -1);
    } else {
        // stepButton() looks at the first button only and takes the other for granted, so the
        // count is checked before it is used.
        QCOMPARE(edit.findChildren<QToolButton*>().size(), 2);
        QTest::mouseClick(stepButton(edit, how == "up button" ? Qt::UpArrow : Qt::DownArrow),
                          Qt::LeftButton);
    }
    QCOMPARE(edit.text(), text);
}

void SpinEditTest::leavingTheFieldLimitsTypedValue_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("textAfterLeaving");
    QTest::addColumn<int>("valueAfterLeaving");
    QTest::addColumn<int>("changesOnLeaving");

    // Range 0..15, 5 before.
    QTest::newRow("above the range") << "99"
                                     << "15" << 15 << 1;
    QTest::newRow("below the range") << "-4"
                                     << "0" << 0 << 1;
    QTest::newRow("inside the range") << "7"
                                      << "7" << 7 << 1;
    // Text was typed, but the value taken is the old one, so leaving the field raises nothing. The
    // signal depends on the value and not on the typing.
    QTest::newRow("the same value again") << "5"
                                          << "5" << 5 << 0;
    // The text stays as it is while the value drops from 5 to the minimum of 0. That change is
    // signalled although the text was not rewritten.
    QTest::newRow("lone sign stays, reads the minimum") << "-"
                                                        << "-" << 0 << 1;
    QTest::newRow("empty stays, reads the minimum") << ""
                                                    << "" << 0 << 1;
}

void SpinEditTest::leavingTheFieldLimitsTypedValue()
{
    QFETCH(QString, keys);
    QFETCH(QString, textAfterLeaving);
    QFETCH(int, valueAfterLeaving);
    QFETCH(int, changesOnLeaving);

    FocusWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edit->setRange(0, 15);
    w.edit->setValue(5);
    w.edit->setFocus();
    QTRY_VERIFY(w.edit->lineEdit()->hasFocus());
    QSignalSpy changed(w.edit, &SpinEdit::changed);
    retype(*w.edit, keys);
    // Separates the two phases: no signal may come from the typing, so what is counted at the end
    // was raised on leaving.
    QCOMPARE(changed.count(), 0);

    w.other->setFocus();
    // The other control must really have the focus before the results are read, otherwise the
    // field might not have taken its text yet.
    QTRY_VERIFY(w.other->hasFocus());
    QCOMPARE(w.edit->text(), textAfterLeaving);
    QCOMPARE(w.edit->value(), valueAfterLeaving);
    QCOMPARE(changed.count(), changesOnLeaving);
}

void SpinEditTest::correctionsRunNested_data()
{
    QTest::addColumn<int>("zmin");
    QTest::addColumn<int>("zmax");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("append"); // type at the end instead of over the whole text
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("gaugeMin");
    QTest::addColumn<int>("gaugeMax");

    // The field is left with Enter; the handlers see only the finished value.
    QTest::newRow("Zmax typed above Zmin is kept")
        << 100 << 65500 << "max" << false << "40000" << QStringList{"max1:40000"} << 0 << 40000;
    // The typed 3 is first limited to Zmax's own minimum of 200, which is the value that the first
    // handler sees. Only then does the rule lift it to 100 above Zmin, 30000 + 100.
    QTest::newRow("one digit into Zmax below Zmin")
        << 30000 << 65500 << "max" << false << "3" << QStringList{"max1:200", "max2:30100"} << 0
        << 30100;
    QTest::newRow("Zmin typed above Zmax") << 100 << 30000 << "min" << false << "40000"
                                           << QStringList{"min1:40000", "min2:29900"} << 29900 << 0;
    // The field's own range cuts 65500 to 65000 before the handler runs. That is far enough below
    // Zmax at 65500, so there is no nested entry.
    QTest::newRow("Zmin typed past its own maximum")
        << 100 << 65500 << "min" << false << "65500" << QStringList{"min1:65000"} << 65000 << 0;
    // Appending a 0 makes 655000, which is limited to 65500, the value before. No handler runs, so
    // the log is empty and both gauges keep their initial 0.
    QTest::newRow("Zmax typed out of range comes back to the same value")
        << 100 << 65500 << "max" << true << "0" << QStringList{} << 0 << 0;
}

void SpinEditTest::correctionsRunNested()
{
    QFETCH(int, zmin);
    QFETCH(int, zmax);
    QFETCH(QString, field);
    QFETCH(bool, append);
    QFETCH(QString, keys);
    QFETCH(QStringList, log);
    QFETCH(int, gaugeMin);
    QFETCH(int, gaugeMax);

    Interlock lock(zmin, zmax);
    SpinEdit& edit = field == "max" ? lock.zmax : lock.zmin;
    if (append) {
        edit.lineEdit()->end(false);
        QTest::keyClicks(edit.lineEdit(), keys);
    } else {
        retype(edit, keys);
    }
    // Neither the preparation of the fields nor the unfinished typing may have reached the
    // handlers by now.
    QCOMPARE(lock.log, QStringList{});
    QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    // The log fixes the order and depth of the calls, the gauges their final effect. A correction
    // that was queued instead of nested would log a depth of 1 twice.
    QCOMPARE(lock.log, log);
    QCOMPARE(lock.gaugeMin, gaugeMin);
    QCOMPARE(lock.gaugeMax, gaugeMax);
}

void SpinEditTest::keyPressComesBeforeTheKeyTakesEffect()
{
    SpinEdit edit;
    edit.setRange(0, 15);
    QStringList log;
    // Both handlers read the value at the moment of their signal, so the log shows what a listener
    // would see and not just the order.
    connect(&edit, &SpinEdit::keyPressed,
            [&] { log << QStringLiteral("key %1").arg(edit.value()); });
    connect(&edit, &SpinEdit::changed,
            [&] { log << QStringLiteral("change %1").arg(edit.value()); });
    edit.lineEdit()->end(false);
    // The first key only adds text, so the second "key" entry still reads 0. The Up key then takes
    // the 3 and adds the step of 1 in a single change to 4.
    QTest::keyClick(edit.lineEdit(), Qt::Key_3);
    QTest::keyClick(edit.lineEdit(), Qt::Key_Up);
    // The typed 3 is taken by the step, which starts from it.
    QCOMPARE(log, (QStringList{"key 0", "key 0", "change 4"}));
}

void SpinEditTest::clickIntoTheText()
{
    SpinEdit edit;
    edit.resize(57, 21);
    edit.show();
    QSignalSpy clicked(&edit, &SpinEdit::clicked);
    QTest::mouseClick(edit.lineEdit(), Qt::LeftButton);
    QTest::mouseClick(edit.lineEdit(), Qt::RightButton);
    // Of the two clicks, the one with the left button counts and the one with the right button
    // does not.
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(SpinEditTest)
#include "SpinEditTest.moc"
