#include "app/Program.h"

#include "platform/fake/FakeServices.h"
#include "tests/support/WindowControls.h"
#include "ui/AboutU.h"
#include "ui/RXkeysU.h"
#include "ui/SignZu.h"
#include "ui/TrayIcon.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"
#include "ui/components/Gauge.h"
#include "ui/components/HotKeyEdit.h"
#include "ui/components/RadioGroup.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <sys/inotify.h>
#include <unistd.h>

using namespace vistrel;

namespace {

// A message box as the user meets it: a loop of its own runs while it is up, and it cannot
// open in a loop that has been told to end. Records "error|caption|text;" for a box that was
// shown and "error unseen|...;" for one that closed at once.
class ModalDialogs final : public platform::Dialogs
{
public:
    QString log;
    std::function<void()> whileShown;

    void information(const QString& caption, const QString& text) override
    {
        show(QStringLiteral("info"), caption, text);
    }
    void error(const QString& caption, const QString& text) override
    {
        show(QStringLiteral("error"), caption, text);
    }
    void beep() override {}

private:
    void show(const QString& kind, const QString& caption, const QString& text)
    {
        QEventLoop box;
        QTimer::singleShot(30, &box, [&] {
            if (whileShown) {
                whileShown();
            }
            box.exit(0);
        });
        const bool seen = box.exec() == 0;
        log += kind + (seen ? "" : " unseen") + "|" + caption + "|" + text + ";";
    }
};

QStringList sectionsIn(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList sections;
    static const QRegularExpression header(QStringLiteral("^\\[(.*)\\]$"));
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto match = header.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch()) {
            sections << match.captured(1);
        }
    }
    return sections;
}

QString keyIn(const QString& file, const QString& section, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString current;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw.trimmed());
        if (line.startsWith('[')) {
            current = line.mid(1, line.size() - 2);
        } else if (current == section && line.startsWith(key + "=")) {
            return line.mid(key.size() + 1);
        }
    }
    return QStringLiteral("<none>");
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What comes before the program's own section, which is added last.
QByteArray windowSections(const QByteArray& file)
{
    const qsizetype at = file.indexOf("[Vistrel]");
    return at < 0 ? file : file.left(at);
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Counts the times a file is replaced (a new file renamed over it) from construction on.
class Replacements
{
public:
    explicit Replacements(const QString& file)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          name_(QFile::encodeName(file.section('/', -1)))
    {
        inotify_add_watch(fd_, QFile::encodeName(file.section('/', 0, -2)).constData(),
                          IN_MOVED_TO);
    }
    Replacements(const Replacements&) = delete;
    Replacements& operator=(const Replacements&) = delete;
    ~Replacements() { ::close(fd_); }

    int count()
    {
        alignas(inotify_event) std::array<char, 4096> buffer{};
        for (ssize_t n; (n = ::read(fd_, buffer.data(), buffer.size())) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (event->len > 0 && name_ == event->name) {
                    ++count_;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count_;
    }

private:
    int fd_;
    QByteArray name_;
    int count_ = 0;
};

// Exit from the tray menu inside a running loop, as the user does it.
void exitThroughTheLoop(app::Program& program)
{
    QTimer::singleShot(0, [&program] { program.exit(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
}

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startWithoutFile();
    void startReadsTheTweakSectionOnly();
    void storedHotKeyIsTheOnlyOneFromTheStart();
    void startUpShowsTheTweakWindowToTheProgramOnly();
    void storedTuningRulesTheControllerFromTheStart_data();
    void storedTuningRulesTheControllerFromTheStart();
    void exitWritesShownWindowsInReverseOrder_data();
    void exitWritesShownWindowsInReverseOrder();
    void exitReadsTheIndicatorsBackWhenHidden_data();
    void exitReadsTheIndicatorsBackWhenHidden();
    void readOnlyFileReportsEveryWindowAndStillEnds();
    void withoutTrayTheIndicatorsWindowStandsIn();
    void noTrayBoxSaidOncePerUser();
    void keysOnlyToGameSurvivesARestart();
    void keysOnlyToGameInAReadOnlyFileIsReported();
    void storedMinimizedStateMinimizesTheApplication();
    void requestsSwitchAsTheHotKeyDoes_data();
    void requestsSwitchAsTheHotKeyDoes();
    void requestsAreServedOnlyWhileTheWindowsLive();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
    platform::fake::FakeServices fakes_;
};

void ProgramTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    file_ = dir_->filePath("Vistrel.ini");
    fakes_ = platform::fake::createFakeServices();
}

void ProgramTest::startWithoutFile()
{
    app::Program program(fakes_.services, file_);
    QVERIFY(program.fmTurning().isVisible());
    QVERIFY(!program.fmMain().isVisible());
    QVERIFY(!program.fmRX_F11F12().isVisible());
    QVERIFY(!program.fmAbout().isVisible());
    QVERIFY(!program.fmSignZ().isVisible());
    QCOMPARE(program.fmMain().pos(), QPoint(0, 0));
    QCOMPARE(program.fmTurning().pos(), QPoint(program.fmMain().frameGeometry().width(), 0));
    QCOMPARE(program.fmSignZ().pos(), QPoint(0, 0));
    // The start-up timer hides everything; still no file until Exit.
    QTRY_VERIFY(program.fmTurning().isHidden());
    QVERIFY(!QFile::exists(file_));
    // The receiver touches the right edge of the Tweak window as the screen shows it.
    program.fmMain().TurningClick();
    QCOMPARE(program.fmRX_F11F12().pos(), QPoint(program.fmMain().frameGeometry().width() +
                                                     program.fmTurning().frameGeometry().width(),
                                                 0));
}

void ProgramTest::startReadsTheTweakSectionOnly()
{
    writeFile(file_, "[TfmMain]\ncbInvertX_Checked=True\n"
                     "[TfmTurning]\nsbZmax_Value=60000\nsbZmin_Value=200\nHotKey_HotKey=49270\n");
    app::Program program(fakes_.services, file_);
    QCOMPARE(sbZmax(program.fmTurning())->value(), 60000);
    QCOMPARE(sbZmin(program.fmTurning())->value(), 200);
    QCOMPARE(HotKey(program.fmTurning())->hotKey(), 49270);
    // The Indicators window's values wait for its first show.
    QVERIFY(!cbInvertX(program.fmMain())->isChecked());
    program.fmMain().IndicatorsClick();
    QVERIFY(cbInvertX(program.fmMain())->isChecked());
}

// F7, the field's default, is never taken when the file names another key: the game keeps it.
void ProgramTest::storedHotKeyIsTheOnlyOneFromTheStart()
{
    writeFile(file_, "[TfmTurning]\nHotKey_HotKey=24695\n"); // Ctrl+Shift+F8
    app::Program program(fakes_.services, file_);
    QTRY_VERIFY(program.fmTurning().isHidden());
    const quint32 id = program.fmTurning().HotKeyAtom;
    QVERIFY(!fakes_.hotkey->log().contains(" F7;"));
    QVERIFY(fakes_.hotkey->isRegistered(id, platform::ModControl | platform::ModShift, 0x77));

    fakes_.hotkey->press(0, platform::VkF7);
    QVERIFY(!sbMOVE(program.fmMain())->down());
    fakes_.hotkey->press(platform::ModControl | platform::ModShift, 0x77);
    QVERIFY(sbMOVE(program.fmMain())->down());
}

// At start the Tweak window is shown to the program alone (its stored values are in force)
// and never on the screen, where it would flash unpainted and could take the keyboard from
// the game. Once the start-up timer has hidden it, the tray shows it on the screen.
void ProgramTest::startUpShowsTheTweakWindowToTheProgramOnly()
{
    app::Program program(fakes_.services, file_);
    ui::TfmTurning& tweak = program.fmTurning();
    QVERIFY(tweak.isVisible());
    QVERIFY(tweak.testAttribute(Qt::WA_DontShowOnScreen));
    QTRY_VERIFY(tweak.isHidden());
    program.fmMain().TurningClick();
    QVERIFY(tweak.isVisible());
    QVERIFY(!tweak.testAttribute(Qt::WA_DontShowOnScreen));
    QVERIFY(fakes_.foreground->log().isEmpty());
}

// The output range is the step controller's range. With the Indicators window never shown,
// it must still follow the stored Zmin and Zmax, also where only one of them differs from the
// window description's or none is stored at all.
void ProgramTest::storedTuningRulesTheControllerFromTheStart_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("zMin");
    QTest::addColumn<int>("zMax");
    QTest::addColumn<int>("zOut");
    QTest::addColumn<int>("f11");
    QTest::addColumn<int>("f12");
    QTest::newRow("no file, head at rest") << QByteArray() << 100 << 65500 << 0 << 0 << 6;
    QTest::newRow("no file, inside the design range")
        << QByteArray() << 100 << 65500 << 40000 << 0 << 0;
    QTest::newRow("Zmax below the design range, head at rest")
        << QByteArray("sbZmax_Value=20000\n") << 100 << 20000 << 0 << 0 << 6;
    QTest::newRow("Zmax below the design range, leaning in")
        << QByteArray("sbZmax_Value=20000\n") << 100 << 20000 << 20001 << 6 << 0;
    QTest::newRow("Zmin above the design range")
        << QByteArray("sbZmin_Value=40000\n") << 40000 << 65500 << 39999 << 0 << 6;
    QTest::newRow("Zmax under the stored Zmin: the interlock")
        << QByteArray("sbZmax_Value=300\nsbZmin_Value=500\n") << 200 << 300 << 301 << 6 << 0;
}

void ProgramTest::storedTuningRulesTheControllerFromTheStart()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, zMin);
    QFETCH(int, zMax);
    QFETCH(int, zOut);
    QFETCH(int, f11);
    QFETCH(int, f12);
    if (!stored.isEmpty()) {
        writeFile(file_, "[TfmTurning]\nrgZtype_ItemIndex=0\n" + stored);
    }
    app::Program program(fakes_.services, file_);
    ui::TfmMain& main = program.fmMain();
    ui::TfmTurning& tweak = program.fmTurning();
    QTRY_VERIFY(tweak.isHidden());
    // Never shown, so never activated: nothing but the start-up applied the Tweak values.
    QVERIFY(main.isHidden());
    QCOMPARE(gZ(main)->minValue(), zMin);
    QCOMPARE(gZ(main)->maxValue(), zMax);

    main.tmAskVL()->stop();
    main.tmZ()->stop();
    if (stored.isEmpty()) {
        rgZtype(tweak)->setItemIndex(0);
    }
    // The head in the middle, no compensation: ZOut is the input Z.
    seXZk(tweak)->setValue(0);
    seYZk(tweak)->setValue(0);
    platform::JoyInfo head{32767, 32767, static_cast<std::uint32_t>(65535 - zOut), 0};
    fakes_.joystick->plug(0, platform::fake::makeCaps(0, 0, "pad"), head);
    main.tmAskVLTimer();
    sbMOVE(main)->setDown(true);
    for (int tick = 0; tick < 8; ++tick) {
        main.tmZTimer();
    }
    QCOMPARE(fakes_.keys->log().count("press F11"), f11);
    QCOMPARE(fakes_.keys->log().count("press F12"), f12);
}

void ProgramTest::exitWritesShownWindowsInReverseOrder_data()
{
    QTest::addColumn<bool>("showAux");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("only the Tweak window shown") << false << QStringList{"TfmMain", "TfmTurning"};
    QTest::newRow("receiver and sign shown too")
        << true << QStringList{"TfmMain", "TfmSignZ", "TfmRX_F11F12", "TfmTurning"};
}

void ProgramTest::exitWritesShownWindowsInReverseOrder()
{
    QFETCH(bool, showAux);
    QFETCH(QStringList, sections);
    Replacements replacements(file_);
    {
        app::Program program(fakes_.services, file_);
        if (showAux) {
            program.fmMain().RXkeysF11F12Click();
            program.fmSignZ().show();
        }
        exitThroughTheLoop(program);
        // The Indicators window has written its section, on its close, but the file waits for
        // the others: a big one is rewritten once for the whole Exit.
        QVERIFY(!QFile::exists(file_));
    }
    QCOMPARE(replacements.count(), 1);
    QCOMPARE(sectionsIn(file_), sections);
    QCOMPARE(keyIn(file_, "TfmMain", "Visible"), "0");
    QCOMPARE(keyIn(file_, "TfmTurning", "Visible"), "1");
    QCOMPARE(keyIn(file_, "TfmTurning", "HotKey_HotKey"), "118");
}

// Exit shows a hidden Indicators window, which reads its section again before writing it: a
// change made before it was hidden is not kept. Exit while it is shown writes what it shows.
void ProgramTest::exitReadsTheIndicatorsBackWhenHidden_data()
{
    QTest::addColumn<bool>("hiddenAtExit");
    QTest::addColumn<QString>("stored");
    QTest::newRow("hidden at Exit") << true << "True";
    QTest::newRow("shown at Exit") << false << "False";
}

void ProgramTest::exitReadsTheIndicatorsBackWhenHidden()
{
    QFETCH(bool, hiddenAtExit);
    QFETCH(QString, stored);
    writeFile(file_, "[TfmMain]\ncbInvertX_Checked=True\n");
    {
        app::Program program(fakes_.services, file_);
        program.fmMain().IndicatorsClick();
        QVERIFY(cbInvertX(program.fmMain())->isChecked());
        cbInvertX(program.fmMain())->setChecked(false);
        if (hiddenAtExit) {
            program.fmMain().IndicatorsClick();
            QVERIFY(program.fmMain().isHidden());
        }
        exitThroughTheLoop(program);
    }
    QCOMPARE(keyIn(file_, "TfmMain", "cbInvertX_Checked"), stored);
}

// Every shown window is reported, the Indicators window twice (at Exit and again at
// destruction), and the file stays as it was. The boxes come up while the hotkey is still
// registered: each window writes before its own destroy handling runs.
void ProgramTest::readOnlyFileReportsEveryWindowAndStillEnds()
{
    const QByteArray original = "[TfmMain]\nFormVersion=0\n";
    writeFile(file_, original);
    QVERIFY(QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    auto owned = std::make_unique<ModalDialogs>();
    ModalDialogs& dialogs = *owned;
    fakes_.services.dialogs = std::move(owned);
    QString hotkeyDuringBoxes;
    {
        app::Program program(fakes_.services, file_);
        QTRY_VERIFY(fakes_.hotkey->log().contains("register"));
        program.fmMain().RXkeysF11F12Click();
        const quint32 id = program.fmTurning().HotKeyAtom;
        dialogs.whileShown = [&] {
            hotkeyDuringBoxes += fakes_.hotkey->isRegistered(id, 0, 0x76) ? "R" : "-";
            // While a box is up during the destruction, the hotkey and the timers must reach
            // no window that is gone.
            if (hotkeyDuringBoxes.size() > 1) {
                fakes_.hotkey->press(0, 0x76);
            }
        };
        exitThroughTheLoop(program);
    }
    const QString box = "error|Vistrel|Unable to write to " + file_ + ".;";
    QCOMPARE(dialogs.log, box + box + box + box);
    QCOMPARE(hotkeyDuringBoxes, "RRR-");
    QFile f(file_);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);
}

// Without a tray after the start-up the Indicators window is shown with a box, once in a run;
// its close box keeps it; a tray that comes hides it (the icon brings it back restored) and
// gives the close box back its hiding.
void ProgramTest::withoutTrayTheIndicatorsWindowStandsIn()
{
    fakes_.tray->setAvailable(false);
    app::Program program(fakes_.services, file_);
    ui::TfmMain& main = program.fmMain();
    QVERIFY(!main.isVisible());
    QTRY_VERIFY(program.fmTurning().isHidden());
    QVERIFY(main.isVisible());
    QVERIFY(main.trayMissing());
    QCOMPARE(main.contextMenuPolicy(), Qt::CustomContextMenu);
    const QString box = "info|Vistrel|No system tray was found, so the Indicators window stands "
                        "in for the tray icon: right-click it for the menu. Its close box "
                        "minimizes it.;";
    QCOMPARE(fakes_.dialogs->log(), box);

    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QVERIFY(main.windowState() & Qt::WindowMinimized);

    fakes_.tray->setAvailable(true);
    QVERIFY(main.isHidden());
    QCOMPARE(main.contextMenuPolicy(), Qt::DefaultContextMenu);
    main.IndicatorsClick();
    QVERIFY(main.isVisible());
    QVERIFY(!(main.windowState() & Qt::WindowMinimized));
    QVERIFY(!main.close());
    QVERIFY(main.isHidden());

    fakes_.tray->setAvailable(false);
    QVERIFY(main.isVisible());
    QCOMPARE(fakes_.dialogs->log(), box);
}

// The box about the missing tray is said once for the user, not at every start: the settings
// file remembers it in the program's own section, whatever else the file holds.
void ProgramTest::noTrayBoxSaidOncePerUser()
{
    writeFile(file_, "[TfmTurning]\nsbZmax_Value=60000\n");
    fakes_.tray->setAvailable(false);
    for (int start = 0; start < 2; ++start) {
        app::Program program(fakes_.services, file_);
        QTRY_VERIFY(program.fmMain().trayMissing());
        QVERIFY(program.fmMain().isVisible());
    }
    QCOMPARE(fakes_.dialogs->log().count("info|Vistrel|No system tray was found"), 1);
    QCOMPARE(keyIn(file_, "Vistrel", "NoTrayTold"), "True");
    QCOMPARE(keyIn(file_, "TfmTurning", "sbZmax_Value"), "60000");
}

// The pilot's choice of "Keys only to the game" is written at once to the program's own
// section and is in force again at the next start.
void ProgramTest::keysOnlyToGameSurvivesARestart()
{
    writeFile(file_, "[TfmTurning]\r\nsbZmax_Value=60000\r\n");
    for (const bool on : {true, false}) {
        {
            app::Program program(fakes_.services, file_);
            QCOMPARE(program.fmMain().keysOnlyToGame(), !on);
            QAction* item =
                ui::trayMenuItem(*program.fmMain().pmTray(), ui::TrayItem::KeysOnlyToGame);
            QCOMPARE(item->isChecked(), !on);
            const QByteArray before = contentsOf(file_);
            item->trigger();
            QCOMPARE(keyIn(file_, "Vistrel", "KeysOnlyToGame"), on ? "True" : "False");
            // The windows' sections are left as they were.
            const QByteArray after = contentsOf(file_);
            QCOMPARE(windowSections(after), windowSections(before));
        }
        app::Program again(fakes_.services, file_);
        QCOMPARE(again.fmMain().keysOnlyToGame(), on);
        QCOMPARE(
            ui::trayMenuItem(*again.fmMain().pmTray(), ui::TrayItem::KeysOnlyToGame)->isChecked(),
            on);
    }
    QVERIFY(fakes_.dialogs->log().isEmpty());
}

// A file that cannot be written says so, like every other write; the choice still holds for
// this run.
void ProgramTest::keysOnlyToGameInAReadOnlyFileIsReported()
{
    writeFile(file_, "[Vistrel]\nKeysOnlyToGame=False\n");
    QFile::setPermissions(file_, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    app::Program program(fakes_.services, file_);
    ui::trayMenuItem(*program.fmMain().pmTray(), ui::TrayItem::KeysOnlyToGame)->trigger();
    QCOMPARE(fakes_.dialogs->log(), "error|Vistrel|Unable to write to " + file_ + ".;");
    QVERIFY(program.fmMain().keysOnlyToGame());
    QCOMPARE(keyIn(file_, "Vistrel", "KeysOnlyToGame"), "False");
}

// A stored minimized state of the Indicators window ("ShowCmd=2": the application was minimized
// at Exit) minimizes the application as a whole when the window is shown: the window itself and
// the other shown windows.
void ProgramTest::storedMinimizedStateMinimizesTheApplication()
{
    writeFile(file_, "[TfmMain]\nShowCmd=2\n");
    app::Program program(fakes_.services, file_);
    QTRY_VERIFY(program.fmTurning().isHidden());
    program.fmMain().TurningClick();
    program.fmMain().IndicatorsClick();
    QVERIFY(program.fmMain().isVisible());
    QTRY_VERIFY(program.fmMain().isMinimized());
    QVERIFY(program.fmTurning().isMinimized());
    QVERIFY(!program.fmRX_F11F12().isVisible());
}

// "vistrel --toggle" and its siblings take the hotkey's road: the beep, the switch, the sign and
// the focus handed back; "--on" while on and "--off" while off change nothing and stay silent.
void ProgramTest::requestsSwitchAsTheHotKeyDoes_data()
{
    QTest::addColumn<bool>("onBefore");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("switched");
    const QString on = QStringLiteral("Z control on");
    const QString off = QStringLiteral("Z control off");
    QTest::newRow("toggle from off") << false << "toggle" << on << true;
    QTest::newRow("toggle from on") << true << "toggle" << off << true;
    QTest::newRow("on from off") << false << "on" << on << true;
    QTest::newRow("on while on") << true << "on" << on << false;
    QTest::newRow("off from on") << true << "off" << off << true;
    QTest::newRow("off while off") << false << "off" << off << false;
    QTest::newRow("status") << true << "status"
                            << on + "\tHead tracker: not connected (joystick ID 0)" << false;
    QTest::newRow("unknown") << false << "Toggle"
                             << "error: unknown request" << false;
}

void ProgramTest::requestsSwitchAsTheHotKeyDoes()
{
    QFETCH(bool, onBefore);
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QFETCH(bool, switched);
    app::Program program(fakes_.services, file_);
    QTRY_VERIFY(program.fmTurning().isHidden());
    if (onBefore) {
        fakes_.hotkey->press(0, platform::VkF7);
    }
    QCOMPARE(sbMOVE(program.fmMain())->down(), onBefore);
    fakes_.dialogs->clearLog();
    fakes_.foreground->clearLog();
    fakes_.foreground->setActiveWindow(0x2a);

    QCOMPARE(fakes_.commands->ask(request), std::optional<QString>(answer));
    const bool onAfter = onBefore != switched;
    QCOMPARE(sbMOVE(program.fmMain())->down(), onAfter);
    QCOMPARE(program.fmSignZ().isVisible(), onAfter);
    QCOMPARE(fakes_.dialogs->log(), switched ? QStringLiteral("beep;") : QString());
    QCOMPARE(fakes_.foreground->log().endsWith("activate 0x2a;"), switched);
}

// The channel listens before the windows exist and after they are gone: a request then waits
// rather than reaching a window that is not there.
void ProgramTest::requestsAreServedOnlyWhileTheWindowsLive()
{
    QCOMPARE(fakes_.commands->ask("toggle"), std::nullopt);
    {
        app::Program program(fakes_.services, file_);
        QCOMPARE(fakes_.commands->ask("on"), std::optional<QString>("Z control on"));
        exitThroughTheLoop(program);
    }
    QCOMPARE(fakes_.commands->ask("toggle"), std::nullopt);
}

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
