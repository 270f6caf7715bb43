// The texts under the locale named on the command line (CTest runs it under C, ru_RU.UTF-8
// and de_DE.UTF-8): the program's own start-up translation, read back through the widgets,
// the message box and --help. A Russian locale shows the Russian texts as written, any other
// shows them in English.
#include "app/CommandLine.h"
#include "app/Translations.h"
#include "platform/qt/QtDialogs.h"
#include "tests/ui/WindowsFixture.h"
#include "ui/components/SpinEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <cstdlib>

using namespace vistrel;

namespace {

// Set once in main() before the tests run; each test picks its expected text by it.
bool russian = false;

// The hints are compared character by character, so the "\r\n" breaks belong to the expected text
// in both languages.
const QString zmaxHintRu =
    QString::fromUtf8("Zmax (Zmin...65535) - задает максимальную координату\r\n"
                      "по оси Z. Координаты, равные и большие Zmax, будут\r\n"
                      "соответствовать углу обзора 30 градусов\r\n"
                      "- \"Прильнуть к прицелу\".");
const QString zmaxHintEn = QStringLiteral("Zmax (Zmin...65535) - sets the highest Z coordinate.\r\n"
                                          "Z at or above Zmax gives\r\n"
                                          "the 30 degree view angle\r\n"
                                          "- \"Gunsight view\".");
const QString aboutRu = QString::fromUtf8(
    "Программа предназначена для проверки Vistrel - устройства управления обзором\n"
    "в авиасимуляторах. Программа также позволяет осуществить ступенчатое управление по оси Z "
    "в игре \"ИЛ2 - штурмовик\".");

// Every text a user can read in the window: hints, status tips, captions, labels.
QStringList textsOf(QWidget& window)
{
    // The window's own texts are added first because findChildren() returns only its descendants.
    QStringList texts{window.windowTitle(), window.toolTip(), window.statusTip()};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // The object name in front lets a failing check tell which widget holds the text.
        const QString where = w->objectName() + QLatin1String(": ");
        texts << where + w->toolTip() << where + w->statusTip();
        // Tool tips and status tips exist on every widget, but the visible text has a different
        // getter in each class, hence the casts. Other widget types contribute their tips only.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            texts << where + label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            texts << where + button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            texts << where + group->title();
        }
    }
    return texts;
}

// Sends the help to a temporary file and reads its first line back. An exit status other than 0 or
// a failed read gives an empty string, which matches neither expected usage line.
QString firstLineOfHelp()
{
    std::FILE* out = std::tmpfile();
    const char* argv[] = {"vistrel", "--help", nullptr};
    const std::optional<int> status = app::answerCommandLine(2, argv, out, stderr);
    // A stream that was just written must be repositioned before it is read, and the text starts
    // at the beginning.
    std::rewind(out);
    // fgets() takes at most 255 bytes, counted in UTF-8, where a Cyrillic letter needs two; a
    // longer first line would be cut.
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    std::fclose(out);
    return status == 0 && read ? QString::fromUtf8(line).trimmed() : QString();
}

} // namespace

// Qt Test runs the private slots, with initTestCase() before the others. The translation is
// therefore installed before a fixture creates its windows, and the widgets get their texts in the
// chosen language.
class LocaleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldHintFollowsTheLocale();
    void englishLeavesNoRussianText();
    void messageBoxButtonFollowsTheLocale();
    void helpFollowsTheLocale();
};

void LocaleTest::initTestCase()
{
    app::installTranslations();
}

void LocaleTest::fieldHintFollowsTheLocale()
{
    WindowsFixture windows;
    auto* zmax = windows.turning->findChild<ui::SpinEdit*>(QStringLiteral("sbZmax"));
    QVERIFY(zmax);
    QCOMPARE(zmax->toolTip(), russian ? zmaxHintRu : zmaxHintEn);
    auto* description = windows.about->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(description);
    // The Russian text is compared in full, the English one only by its opening words.
    if (russian) {
        QCOMPARE(description->text(), aboutRu);
    } else {
        QVERIFY(description->text().startsWith(QLatin1String("This program checks Vistrel")));
    }
}

// A text left out of the translation, or one whose Russian source changed since, would show
// in Russian here.
void LocaleTest::englishLeavesNoRussianText()
{
    // Cyrillic letters are expected under a Russian locale, so the search below would mean nothing
    // there.
    if (russian) {
        QSKIP("the texts are Russian as written");
    }
    WindowsFixture windows;
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    // A window added to the fixture is covered only once it is listed here.
    QWidget* all[] = {windows.main.get(), windows.turning.get(), windows.receiver.get(),
                      windows.about.get(), windows.signZ.get()};
    for (QWidget* window : all) {
        for (const QString& text : textsOf(*window)) {
            // One Cyrillic letter anywhere is enough to fail, and the message names the window,
            // the widget and the text.
            QVERIFY2(!text.contains(cyrillic), qPrintable(window->objectName() + " " + text));
        }
    }
}

void LocaleTest::messageBoxButtonFollowsTheLocale()
{
    QStringList buttons;
    // information() blocks until the box is closed, so the timer is set beforehand and fires
    // inside the box's own event loop. There it notes the button texts and clicks the first
    // button, which lets the call return.
    QTimer::singleShot(0, [&buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
        }
        box->buttons().constFirst()->click();
    });
    platform::qt::QtDialogs().information(QStringLiteral("Vistrel warning"),
                                          QStringLiteral("Vistrel is not found!"));
    // The Russian caption is spelled with two Cyrillic letters that look like the Latin "OK" but
    // do not compare equal to it. The list must also hold exactly one button.
    QCOMPARE(buttons, QStringList{russian ? QString::fromUtf8("ОК") : QStringLiteral("OK")});

    // A button whose text Qt gives, as a box with Cancel would have.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vistrel"), QString(),
                    QMessageBox::Cancel);
    // This box is never shown: its standard button exists, with its text, as soon as the
    // constructor has run.
    QCOMPARE(box.button(QMessageBox::Cancel)->text(),
             russian ? QString::fromUtf8("Отмена") : QStringLiteral("Cancel"));
}

void LocaleTest::helpFollowsTheLocale()
{
    QCOMPARE(firstLineOfHelp(),
             russian
                 ? QString::fromUtf8("Использование: vistrel [--help | --version | --toggle | --on "
                                     "| --off | --status]")
                 : QStringLiteral(
                       "Usage: vistrel [--help | --version | --toggle | --on | --off | --status]"));
}

// LocaleTest LOCALE [Qt Test options]: runs as a user whose LANG is LOCALE.
int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: LocaleTest LOCALE [Qt Test options]\n", stderr);
        return 2;
    }
    const QByteArray locale = argv[1];
    // The environment must be ready before QApplication is constructed, since Qt takes the system
    // locale from it.
    qputenv("LANG", locale);
    // These variables take precedence over LANG, so one inherited from the caller's shell would
    // defeat the locale argument.
    for (const char* overriding : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
        qunsetenv(overriding);
    }
    // Only the language prefix counts: "ru_RU.UTF-8" selects the Russian texts, "C" and
    // "de_DE.UTF-8" the English ones.
    russian = locale.startsWith("ru");
    // Drops the locale from the arguments by moving the program name over it: "LocaleTest
    // de_DE.UTF-8 -v2" reaches Qt as "LocaleTest -v2" with a count of 2. The locale was copied
    // into its own QByteArray above, so replacing the pointer does not affect it.
    argv[1] = argv[0];
    int qtArgc = argc - 1;
    char** qtArgv = argv + 1;
    // QApplication keeps a reference to qtArgc and may remove options it recognises, so the
    // variable must outlive it, and qExec() gets the count as it stands afterwards.
    QApplication application(qtArgc, qtArgv);
    LocaleTest test;
    return QTest::qExec(&test, qtArgc, qtArgv);
}

#include "LocaleTest.moc"
