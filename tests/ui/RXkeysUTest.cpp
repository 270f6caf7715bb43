/*
 * Drives the slider window with F11 and F12 and checks its close behaviour, its layout and the
 * section it keeps in an ini file. Key strokes are sent to the native window handle, so a test has
 * to show the window and wait until it is active before pressing keys. The layout tests read
 * geometry without showing anything. Tests that need no stored settings pass an empty path, while
 * the storage test works on a file in a temporary directory.
 */
#include "ui/RXkeysU.h"

#include "LabelFit.h"
#include "ui/StepSlider.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using vistrel::ui::StepSlider;
using vistrel::ui::TfmRX_F11F12;

namespace {

struct Stroke
{
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
};

// Delivered through the window, as the platform delivers a key: to the focused control, or
// to the window itself when none has the focus.
void press(QWidget& window, const Stroke& stroke)
{
    // The handle exists only once the native window has been created, so the window must be shown
    // before this call. sendEvent() delivers synchronously: the event may live on the stack, and
    // the slider's new position can be read as soon as it returns.
    QKeyEvent event(QEvent::KeyPress, stroke.key, stroke.modifiers, QString(), stroke.autoRepeat);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

QList<Stroke> repeated(int key, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QList<Stroke>(count, Stroke{key, modifiers, false});
}

} // namespace

// Lets the list travel as a test data column. It stands outside the anonymous namespace because
// the macro specialises a Qt template, which cannot be done from within another namespace.
Q_DECLARE_METATYPE(QList<Stroke>)

class RXkeysUTest : public QObject
{
    Q_OBJECT

private slots:
    void keysMoveTheSlider_data();
    void keysMoveTheSlider();
    void closeOnlyHides();
    void stopsLineUpWithTheAngleScale();
    void storedSectionKeepsPositionAndSlider();
    void everyLabelShowsItsWholeText();
};

void RXkeysUTest::keysMoveTheSlider_data()
{
    QTest::addColumn<QList<Stroke>>("strokes");
    QTest::addColumn<int>("expected");

    QTest::newRow("F11 x7 stops at +6") << repeated(Qt::Key_F11, 7) << 6;
    QTest::newRow("F12 x8 stops at -6") << repeated(Qt::Key_F12, 8) << -6;
    // Six presses reach -6 and the other three have no effect. One F11 then gives -5, which shows
    // that surplus presses are not saved up.
    QTest::newRow("F12 at -6 then F11")
        << repeated(Qt::Key_F12, 9) + repeated(Qt::Key_F11, 1) << -5;
    QTest::newRow("Shift+F11") << repeated(Qt::Key_F11, 1, Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl+Alt+F12") << repeated(Qt::Key_F12, 1, Qt::ControlModifier | Qt::AltModifier)
                                  << -1;
    QTest::newRow("auto-repeat counts") << QList<Stroke>{{Qt::Key_F11, Qt::NoModifier, false},
                                                         {Qt::Key_F11, Qt::NoModifier, true},
                                                         {Qt::Key_F11, Qt::NoModifier, true}}
                                        << 3;
    // Up and Page Up are keys that sliders commonly answer to. Here the focused slider must leave
    // them alone, so the position stays at its initial 0.
    QTest::newRow("other keys do nothing") << QList<Stroke>{{Qt::Key_F10, Qt::NoModifier, false},
                                                            {Qt::Key_Up, Qt::NoModifier, false},
                                                            {Qt::Key_PageUp, Qt::NoModifier, false},
                                                            {Qt::Key_Plus, Qt::NoModifier, false}}
                                           << 0;
}

void RXkeysUTest::keysMoveTheSlider()
{
    QFETCH(QList<Stroke>, strokes);
    QFETCH(int, expected);

    TfmRX_F11F12 window(0, QString());
    window.show();
    window.activateWindow();
    // Activation is asynchronous, and without an active window the focus that decides where a key
    // goes is not settled.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (const Stroke& stroke : strokes) {
        press(window, stroke);
    }
    QCOMPARE(window.position(), expected);
}

void RXkeysUTest::closeOnlyHides()
{
    TfmRX_F11F12 window(0, QString());
    window.show();
    window.WindowHidden = false; // as the tray toggle leaves it after showing
    // Moves the position to 1, a value that the last check can tell from that of a fresh window.
    window.FormKeyDown(Qt::Key_F11);

    // close() returns whether the close event was accepted. The first request is refused and
    // turned into hiding, which also sets WindowHidden; with that flag set the second request goes
    // through.
    QVERIFY(!window.close());
    QVERIFY(window.isHidden());
    QVERIFY(window.WindowHidden);

    // Counted as hidden: the next close request is allowed.
    QVERIFY(window.close());

    // The window object outlives both close requests, and showing it again must not reset the
    // slider.
    window.show();
    QCOMPARE(window.position(), 1);
}

// The thirteen stops are evenly spaced, +6 by "30" at the top and -6 by "90" at the bottom,
// every second stop level with its angle label.
void RXkeysUTest::stopsLineUpWithTheAngleScale()
{
    TfmRX_F11F12 window(0, QString());
    auto* slider = window.findChild<StepSlider*>(QStringLiteral("tbZ"));
    QVERIFY(slider);
    auto* group = slider->parentWidget();

    const char* labels[] = {"Label1", "Label3", "Label5", "Label7", "Label9", "Label10", "Label12"};
    for (int i = 0; i < 7; ++i) {
        const auto* label = group->findChild<QLabel*>(QLatin1String(labels[i]));
        QVERIFY(label);
        // For i from 0 to 6 this visits the stops 6, 4, 2, 0, -2, -4 and -6. The thumb centre is
        // in the slider's own coordinates and has to be mapped to the group before it can be
        // compared with a label's.
        const int stop = slider->mapTo(group, slider->thumbCentre(6 - 2 * i)).y();
        QVERIFY2(qAbs(stop - label->geometry().center().y()) <= 3,
                 qPrintable(label->text() + " is off its stop"));
    }
    int previous = slider->thumbCentre(6).y();
    // The topmost gap is the yardstick for all twelve. One pixel of tolerance absorbs the rounding
    // when the slider's height does not divide evenly; the gap is positive because y grows
    // downwards while the values fall.
    const int spacing = slider->thumbCentre(5).y() - previous;
    QVERIFY(spacing > 0);
    for (int v = 5; v >= -6; --v) {
        const int y = slider->thumbCentre(v).y();
        QVERIFY(qAbs(y - previous - spacing) <= 1);
        previous = y;
    }
}

// The slider holds the focus, so the keys reach the window through it and the stored
// section names it as the active control; a stored position is applied on showing.
void RXkeysUTest::storedSectionKeepsPositionAndSlider()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vistrel.ini"));
    {
        // The block's end closes and flushes the file before the window gets to read it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[TfmRX_F11F12]\nNormPos=300,200,453,594\nActiveControl=tbZ\n");
    }
    {
        // The window is confined to this block so that it is destroyed before the file is read
        // back. Its constructor argument 702 sets the left edge until the stored 300,200 replaces
        // it on showing.
        TfmRX_F11F12 window(702, path);
        QCOMPARE(window.pos(), QPoint(702, 0));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(300, 200));
        QCOMPARE(QApplication::focusWidget(), window.findChild<StepSlider*>(QStringLiteral("tbZ")));
        press(window, {Qt::Key_F11, Qt::NoModifier, false});
        QCOMPARE(window.position(), 1);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Only the left and top numbers are compared, leaving the right and bottom ones free. The line
    // breaks around ActiveControl make sure that the whole line matches.
    QVERIFY2(text.contains("NormPos=300,200,") && text.contains("\nActiveControl=tbZ\n"),
             text.constData());
}

void RXkeysUTest::everyLabelShowsItsWholeText()
{
    TfmRX_F11F12 window(0, QString());
    // A failed QVERIFY2 in the helper returns from the helper alone, though the failure is still
    // recorded. Anything added after this call would run even then.
    verifyLabelsFit(window);
}

QTEST_MAIN(RXkeysUTest)
#include "RXkeysUTest.moc"
