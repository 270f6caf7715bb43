/*
 * Checks the start-up and shutdown helpers without building a Program: whether a second copy may
 * start, where the settings file lies, whether its folder is closed to others, and how termination
 * signals reach the event loop. The instance check runs on fakes that record calls as text; the
 * other tests use path strings, temporary folders, environment variables and real signals. A slot
 * is paired with the one of the same name ending in _data and runs once per row. The tests share
 * no members, but what they change in the process itself has to be put back for the next one.
 */
#include "app/SettingsPath.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/fake/FakeInstanceGuard.h"
#include "platform/fake/FakeSystemTray.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace vistrel;

// Qt Test finds the tests through the meta-object: a test must be declared under private slots to
// run, and they run in this order.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void secondInstance_data();
    void secondInstance();
    void settingsPathBeside_data();
    void settingsPathBeside();
    void settingsPathIgnoresTheCurrentDirectory();
    void settingsPathPerUser_data();
    void settingsPathPerUser();
    void installedCopyHasTheMarker();
    void settingsFolderMadePrivate();
    void shutdownSignalsArriveOnTheLoop_data();
    void shutdownSignalsArriveOnTheLoop();
    void shutdownSignalsIgnoredThenRestored();
};

void StartupTest::secondInstance_data()
{
    QTest::addColumn<platform::InstanceLock>("lock");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("boxes");
    QTest::newRow("only copy") << platform::InstanceLock::Acquired << true << true << QString();
    QTest::newRow("only copy, no tray")
        << platform::InstanceLock::Acquired << false << true << QString();
    // A lock that cannot be had at all must not keep the user out: the start goes on as for a lone
    // copy, with no box.
    QTest::newRow("lock impossible")
        << platform::InstanceLock::Unavailable << true << true << QString();
    // Only this state refuses the start. The tray then picks the text, since advice to click an
    // icon is useless where there is no tray.
    QTest::newRow("another copy runs")
        << platform::InstanceLock::AlreadyRunning << true << false
        << QStringLiteral(
               "info|Vistrel information|Vistrel already works! Click tray icon to open;");
    QTest::newRow("another copy runs, no tray")
        << platform::InstanceLock::AlreadyRunning << false << false
        << QStringLiteral("info|Vistrel information|Vistrel already works! There is no system "
                          "tray: its Indicators window, on the screen or in the taskbar, opens "
                          "the menu on a right click;");
}

void StartupTest::secondInstance()
{
    QFETCH(platform::InstanceLock, lock);
    QFETCH(bool, tray);
    QFETCH(bool, starts);
    QFETCH(QString, boxes);
    platform::fake::FakeInstanceGuard guard(lock);
    platform::fake::FakeDialogs dialogs;
    platform::fake::FakeSystemTray systemTray;
    systemTray.setAvailable(tray);
    QCOMPARE(app::claimOnlyInstance(guard, dialogs, systemTray), starts);
    // The whole log is compared, so the lock is asked for once and under this name. Copies can
    // find each other only if they use the same one.
    QCOMPARE(guard.log(), QStringLiteral("acquire VistrelMutex;"));
    QCOMPARE(dialogs.log(), boxes);
}

void StartupTest::settingsPathBeside_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("settings");
    QTest::newRow("installed") << "/usr/local/bin/vistrel"
                               << "/usr/local/bin/Vistrel.ini";
    QTest::newRow("root directory") << "/vistrel"
                                    << "/Vistrel.ini";
    // Linux adds " (deleted)" to the target of /proc/self/exe once the running binary is unlinked,
    // as an upgrade may do. The suffix has to go with the file name and leave /opt/v.
    QTest::newRow("replaced while running") << "/opt/v/vistrel (deleted)"
                                            << "/opt/v/Vistrel.ini";
    QTest::newRow("non-ASCII directory") << "/home/пилот/v/vistrel"
                                         << "/home/пилот/v/Vistrel.ini";
    QTest::newRow("relative: never the current directory") << "bin/vistrel"
                                                           << "";
    QTest::newRow("unknown") << ""
                             << "";
}

void StartupTest::settingsPathBeside()
{
    QFETCH(QString, executable);
    QFETCH(QString, settings);
    QCOMPARE(app::settingsPathBeside(executable), settings);
}

void StartupTest::settingsPathIgnoresTheCurrentDirectory()
{
    const QString expected =
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + "/Vistrel.ini";
    const QString saved = QDir::currentPath();
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const app::SettingsLocation location = app::settingsLocation();
    // Put back before the checks: a failing QCOMPARE or QVERIFY returns from the slot at once and
    // would leave later tests in a folder that is being removed.
    QDir::setCurrent(saved);
    QCOMPARE(location.file, expected);
    QVERIFY(!location.perUser);
}

// An absolute XDG_CONFIG_HOME wins, then .config under an absolute home, and with neither the
// result is empty.
void StartupTest::settingsPathPerUser_data()
{
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("settings");
    QTest::newRow("default") << ""
                             << "/home/p"
                             << "/home/p/.config/Vistrel/Vistrel.ini";
    QTest::newRow("XDG_CONFIG_HOME") << "/cfg"
                                     << "/home/p"
                                     << "/cfg/Vistrel/Vistrel.ini";
    QTest::newRow("trailing slashes") << "/cfg//"
                                      << "/home/p"
                                      << "/cfg/Vistrel/Vistrel.ini";
    // Stripping the trailing slashes of "/" leaves nothing, yet the result must still begin with a
    // slash or it would become a relative path.
    QTest::newRow("root folder") << "/"
                                 << "/home/p"
                                 << "/Vistrel/Vistrel.ini";
    QTest::newRow("relative XDG_CONFIG_HOME ignored") << "cfg"
                                                      << "/root"
                                                      << "/root/.config/Vistrel/Vistrel.ini";
    QTest::newRow("XDG_CONFIG_HOME without a home") << "/cfg"
                                                    << ""
                                                    << "/cfg/Vistrel/Vistrel.ini";
    QTest::newRow("nothing absolute") << ""
                                      << "home"
                                      << "";
}

void StartupTest::settingsPathPerUser()
{
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(QString, settings);
    QCOMPARE(app::settingsPathPerUser(xdgConfigHome, home), settings);
}

// The install layout: <prefix>/bin/vistrel and <prefix>/share/vistrel/installed.
void StartupTest::installedCopyHasTheMarker()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin") && QDir(prefix.path()).mkpath("share/vistrel"));
    const QString exe = prefix.path() + "/bin/vistrel";
    // The same path is asked about before and after the marker is made, so only its existence can
    // change the answer; the marker stays empty.
    QVERIFY(!app::installedCopy(exe));
    QFile marker(prefix.path() + "/share/vistrel/installed");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(app::installedCopy(exe));
    QVERIFY(!app::installedCopy("bin/vistrel"));

    // No home to keep the settings under: no file, and where it would have been, to say so.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // A relative HOME counts as no home, and XDG_CONFIG_HOME is removed so that it cannot stand in
    // for it.
    qputenv("HOME", "pilot");
    qunsetenv("XDG_CONFIG_HOME");
    const app::SettingsLocation location = app::settingsLocation(exe);
    qputenv("HOME", savedHome);
    // qgetenv gives a null array for an unset variable but an empty one for a variable set to
    // nothing, so only a variable that existed is written back.
    if (!savedConfig.isNull()) {
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    QVERIFY(location.file.isEmpty());
    QVERIFY(location.perUser);
    QCOMPARE(location.unusable, "pilot/.config/Vistrel/Vistrel.ini");
}

void StartupTest::settingsFolderMadePrivate()
{
    QTemporaryDir home;
    const QString file = home.path() + "/.config/Vistrel/Vistrel.ini";
    QVERIFY(app::makeSettingsFolder(file));
    QVERIFY(app::makeSettingsFolder(file)); // already there
    QVERIFY(QFileInfo(home.path() + "/.config/Vistrel").isDir());
    QVERIFY(!QFileInfo::exists(file));
    for (const char* made : {"/.config", "/.config/Vistrel"}) {
        // Qt keeps a hex digit for each class: 0x0070 is the group and 0x0007 the others. A folder
        // of mode 755 would leave 0x0055 here, one of mode 700 leaves 0.
        QCOMPARE(QFileInfo(home.path() + made).permissions().toInt() & 0x0077, 0); // group, others
    }
    // Opened to others (by hand, or by an old copy): closed again, being ours.
    QVERIFY(
        QFile::setPermissions(home.path() + "/.config/Vistrel", QFileDevice::Permissions(0x7777)));
    QVERIFY(app::makeSettingsFolder(file));
    QCOMPARE(QFileInfo(home.path() + "/.config/Vistrel").permissions().toInt() & 0x0077, 0);
    // A plain file where a folder is needed makes the creation fail even for root, whom missing
    // write permission would not stop.
    QVERIFY(QFile(home.path() + "/plain").open(QIODevice::WriteOnly));
    QVERIFY(!app::makeSettingsFolder(home.path() + "/plain/Vistrel/Vistrel.ini"));
}

void StartupTest::shutdownSignalsArriveOnTheLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void StartupTest::shutdownSignalsArriveOnTheLoop()
{
    QFETCH(int, signal);
    app::ShutdownSignals shutdown;
    // Must hold before the raise: with the default action still in place the signal would end the
    // test process.
    QVERIFY(shutdown.active());
    QSignalSpy requested(&shutdown, &app::ShutdownSignals::requested);
    std::raise(signal);
    std::raise(signal);
    QVERIFY(requested.wait(2000));
    // Two signals were raised but one request is expected. The extra turn of the loop gives a
    // second emission time to show itself.
    QTest::qWait(20);
    QCOMPARE(requested.count(), 1);
}

void StartupTest::shutdownSignalsIgnoredThenRestored()
{
    // The struct keyword is required, because the function sigaction hides the type of the same
    // name.
    struct sigaction before
    {
    };
    sigaction(SIGTERM, nullptr, &before);
    {
        // The inner scope destroys the object before the handler is read again, so the comparison
        // below sees what its destructor left.
        app::ShutdownSignals shutdown;
        QSignalSpy requested(&shutdown, &app::ShutdownSignals::requested);
        shutdown.setIgnoring(true);
        std::raise(SIGTERM);
        QTest::qWait(50);
        QCOMPARE(requested.count(), 0);
    }
    struct sigaction after
    {
    };
    sigaction(SIGTERM, nullptr, &after);
    QVERIFY(after.sa_handler == before.sa_handler);
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
