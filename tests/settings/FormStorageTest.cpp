/*
 * Checks how FormStorage keeps a window's placement, show state, focused control and registered
 * values in an INI file and brings them back. The tests drive it from outside: showing the window
 * triggers the read, closeAccepted() and windowDestroying() trigger the write, and the assertions
 * look at the controls, the window's log and the raw bytes of the file. Each Fixture has its own
 * temporary folder, pretend screen, window and storage, so tests and data rows share no state. Two
 * rules run through the cases: nothing is written before a read, and windowDestroying() adds
 * nothing once a write has succeeded since the last read.
 */
#include "settings/FormStorage.h"

#include "settings/IniText.h"

#include <QCheckBox>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using vistrel::settings::FormStorage;
using vistrel::settings::IniFile;
using vistrel::settings::IniText;

namespace {

// A window with a few controls whose handlers log what they see, like the real windows'.
class StandIn : public QWidget
{
public:
    StandIn()
    {
        zmax = spin("sbZmax", 100, 65500, 65500);
        zmin = spin("sbZmin", 0, 65000, 100);
        smooth = spin("seSmooth", 1, 64, 1);
        showSign = new QCheckBox(this);
        showSign->setObjectName("cbShow");
        showSign->setChecked(true);
        // Connected after setChecked(true), so the starting state is not logged and the log begins
        // empty.
        connect(showSign, &QCheckBox::toggled, this,
                [this](bool on) { log << QString("cbShow=%1").arg(on); });
        // A fixed size and a known position make the stored rectangles predictable; the tests
        // compare them as literal text.
        setFixedSize(300, 200);
        move(10, 20);
    }

    QSpinBox* zmax;
    QSpinBox* zmin;
    QSpinBox* smooth;
    QCheckBox* showSign;
    // Plain data with no control behind it. Its setter in Fixture logs on every call, while the
    // controls log only when their value really changes.
    int mode = 1;
    QStringList log;

protected:
    // Logged next to the value changes, so a test can prove that the stored values were in place
    // before the window's own show handler ran.
    void showEvent(QShowEvent*) override { log << "showEvent"; }

private:
    // The order of steps matters. A new QSpinBox accepts only 0 to 99, so setting 65500 before the
    // range would leave 99. The handler is connected last to keep the starting value out of the
    // log. The window owns the box as its parent.
    QSpinBox* spin(const char* name, int min, int max, int value)
    {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(min, max);
        box->setValue(value);
        connect(box, &QSpinBox::valueChanged, this,
                [this, name](int v) { log << QString("%1=%2").arg(name).arg(v); });
        return box;
    }
};

// Wires a storage to a window with the three spin boxes, the check box and the mode registered.
// The order of the add calls is the order in which values are applied on a read and in which new
// keys are written, so moving one changes the expected texts below.
struct Fixture
{
    explicit Fixture(FormStorage::Options options = FormStorage::Option::Position |
                                                    FormStorage::Option::State)
        : storage(window, "TfmTest", options)
    {
        path = dir.filePath("Vistrel.ini");
        // Returns the member at the time of the call, so a test can assign f.screen later and the
        // next read or write sees the new resolution.
        storage.setScreenSource([this] { return screen; });
        storage.setIniFileName(path);
        // Collects one path per failed write, so the tests can count the reports as well as check
        // their text.
        storage.setWriteFailedHandler([this](const QString& p) { failures << p; });
        storage.addNumber(
            "sbZmax_Value", 100, 65500, [this] { return window.zmax->value(); },
            [this](int v) { window.zmax->setValue(v); });
        storage.addNumber(
            "sbZmin_Value", 0, 65000, [this] { return window.zmin->value(); },
            [this](int v) { window.zmin->setValue(v); });
        storage.addNumber(
            "seSmooth_Value", 1, 64, [this] { return window.smooth->value(); },
            [this](int v) { window.smooth->setValue(v); });
        storage.addBoolean(
            "cbShow_Checked", [this] { return window.showSign->isChecked(); },
            [this](bool on) { window.showSign->setChecked(on); });
        storage.addInteger(
            "rgZtype_ItemIndex", [this] { return window.mode; },
            [this](int v) {
                window.mode = v;
                window.log << QString("mode=%1").arg(v);
            });
    }

    // WriteOnly truncates, so the bytes become the whole file. The data reaches the disk when f is
    // closed by its destructor. A failed QVERIFY leaves only this helper; the calling test goes
    // on, marked as failed.
    void writeFile(const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A missing file and an empty one both give an empty array; tests that care about the
    // difference ask QFile::exists. Each call opens the file, which FileEvents would count.
    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declaration order counts from here on: the storage's initializer takes the window, so the
    // window must be declared first. It also outlives the storage, since members are destroyed in
    // reverse order.
    QTemporaryDir dir;
    QString path;
    FormStorage::Screen screen{96, QSize(1024, 768)};
    StandIn window;
    FormStorage storage;
    QStringList failures;
};

// Opens and renames onto one file of a folder, seen through inotify.
class FileEvents
{
public:
    struct Counts
    {
        int opens = 0;
        int replacements = 0;
        bool operator==(const Counts&) const = default;
        // Found by QCOMPARE through argument-dependent lookup to print both sides on a mismatch.
        // QtTest frees the returned string.
        friend char* toString(const Counts& c)
        {
            return QTest::toString(
                QString("%1 opens, %2 replacements").arg(c.opens).arg(c.replacements));
        }
    };

    FileEvents(const QString& folder, const char* name) : name_(name)
    {
        // Non-blocking, so that take() ends when the queue is empty instead of waiting for an
        // event that may not come.
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Closes are watched only to keep two opens in a row from merging into one event.
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                            IN_OPEN | IN_CLOSE_NOWRITE | IN_MOVED_TO);
    }
    // The destructor closes the descriptor; a copy would close the same one a second time.
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;
    ~FileEvents() { ::close(fd_); }

    // What happened since the last call.
    Counts take()
    {
        Counts counts;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        // One read may deliver several events, and the queue may need several reads. Once it is
        // drained, read returns -1 and the loop ends.
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // Events on the folder itself carry no name and have len 0. Comparing the name
                // drops events of other files in the folder.
                if (event->len > 0 && name_ == event->name) {
                    counts.opens += (event->mask & IN_OPEN) ? 1 : 0;
                    counts.replacements += (event->mask & IN_MOVED_TO) ? 1 : 0;
                }
                // Events vary in length: len counts the name with its zero padding, so the next
                // header starts right behind it.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return counts;
    }

private:
    int fd_ = -1;
    std::string name_;
};

// The placement lines for the untouched window on the 96 pixels per inch, 1024x768 screen. NormPos
// is left, top, right, bottom of the outer frame: the window is 300 by 200 and the expected frame
// adds 4 each way, so right is 10 + 304 = 314 and bottom is 20 + 204 = 224. A platform with
// another frame size would give other numbers.
const QByteArray kPlacement = "FormVersion=0\n"
                              "Flags=0\n"
                              "ShowCmd=1\n"
                              "PixelsPerInch=96\n"
                              "MinMaxPos(1024x768)=-1,-1,-1,-1\n"
                              "MinMaxPos=-1,-1,-1,-1\n"
                              "NormPos(1024x768)=10,20,314,224\n"
                              "NormPos=10,20,314,224\n";

} // namespace

class FormStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void writesKeysInOrderWithTheirTextForms()
    {
        Fixture f(FormStorage::Option::Position | FormStorage::Option::State |
                  FormStorage::Option::ActiveControl);
        f.window.show();
        QVERIFY(f.storage.restored());
        QVERIFY(!QFile::exists(f.path)); // reading creates nothing
        // Gives the ActiveControl line something to name; that line appears here because this
        // Fixture asks for the option.
        f.window.zmin->setFocus();
        f.storage.closeAccepted();
        QCOMPARE(f.fileBytes(), "[TfmTest]\n" + kPlacement +
                                    "Visible=0\n"
                                    "ActiveControl=sbZmin\n"
                                    "sbZmax_Value=65500\n"
                                    "sbZmin_Value=100\n"
                                    "seSmooth_Value=1\n"
                                    "cbShow_Checked=True\n"
                                    "rgZtype_ItemIndex=1\n");
        QVERIFY(f.storage.written());

        // Written since the last read: destruction adds nothing.
        const QByteArray afterClose = f.fileBytes();
        f.storage.windowDestroying();
        QVERIFY(!f.window.isVisible());
        QCOMPARE(f.fileBytes(), afterClose);
        QVERIFY(f.failures.isEmpty());
    }

    void writesOnlyAfterARead()
    {
        // This window is never shown, so nothing has been read and neither call may create the
        // file. Otherwise a window that was never used would store its starting values.
        Fixture f;
        f.storage.closeAccepted();
        f.storage.windowDestroying();
        QVERIFY(!QFile::exists(f.path));

        // Read but never written: destruction writes, with Visible=1.
        Fixture g;
        g.window.show();
        // Changed after the read: the write must use the screen of the moment, both for
        // PixelsPerInch and for the resolution in the key names.
        g.screen = {120, QSize(1280, 1024)};
        g.storage.windowDestroying();
        const QByteArray bytes = g.fileBytes();
        QVERIFY(bytes.contains("PixelsPerInch=120\nMinMaxPos(1280x1024)=-1,-1,-1,-1\n"));
        QVERIFY(bytes.contains("NormPos(1280x1024)=10,20,314,224\nNormPos=10,20,314,224\n"
                               "Visible=1\nsbZmax_Value="));

        // No path, nothing at all.
        StandIn window;
        FormStorage storage(window, "TfmTest", FormStorage::Option::Position);
        window.show();
        QVERIFY(!storage.restored());
    }

    void readAppliesValuesInListOrderBeforeTheShowHandler()
    {
        Fixture f;
        // Section and keys are in a different case from the registered names, and the mode comes
        // first in the file. The expected log still follows the order of registration, with the
        // mode last. A minimum of 30000 above a maximum of 20000 is applied as it stands, since
        // each value is checked only against its own range.
        f.writeFile("[tfmtest]\n"
                    "RGZTYPE_ITEMINDEX=7\n"
                    "sbZmin_Value=30000\n"
                    "sbZmax_Value=20000\n"
                    "seSmooth_Value=1\n" // as it is: no handler runs
                    "cbShow_Checked=false\n");
        f.window.show();
        QCOMPARE(f.window.log,
                 QStringList({"sbZmax=20000", "sbZmin=30000", "cbShow=0", "mode=7", "showEvent"}));
    }

    // A group of values read by rules of their own: written in its place in the list, given
    // the section to read (even where the section holds none of its keys), a failure in it
    // skipping it alone.
    void groupReadsTheSectionAndWritesInItsPlace()
    {
        Fixture f;
        f.storage.addGroup(
            [] {
                return IniFile::Values{{"first_Value", "1"}, {"second_Value", "2"}};
            },
            [&f](const IniText& section) {
                // Shows a key the section lacks as "-". Here first_Value must come out as 7 from
                // [tfmtest], not as 9 from [Other], and sbZmax_Value shows that the group sees
                // keys other than its own.
                const auto text = [&](const char* key) {
                    return QString::fromStdString(section.value("TfmTest", key).value_or("-"));
                };
                f.window.log << "group " + text("first_Value") + " " + text("second_Value") + " " +
                                    text("sbZmax_Value");
                // Thrown after logging, so the log proves that the group ran; the "4" behind it
                // proves that the next entry was still applied.
                throw std::runtime_error("not applied");
            });
        f.storage.addInteger(
            "last_Value", [] { return 3; }, [&f](int v) { f.window.log << QString::number(v); });
        f.writeFile("[Other]\nfirst_Value=9\n[tfmtest]\nsbZmax_Value=40000\nFIRST_VALUE=7\n"
                    "last_Value=4\n");
        f.window.show();
        QCOMPARE(f.window.log, QStringList({"sbZmax=40000", "group 7 - 40000", "4", "showEvent"}));
        QVERIFY(QFile::remove(f.path)); // keys written anew land in list order
        f.storage.closeAccepted();
        QVERIFY(f.fileBytes().endsWith(
            "rgZtype_ItemIndex=1\nfirst_Value=1\nsecond_Value=2\nlast_Value=3\n"));
    }

    void convertsReadTextsByKind_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected"); // the controls after the read

        // The starting values in the order zmax, zmin, smooth, check box, mode. A row that expects
        // this text says the line changed nothing.
        const QString initial = "65500 100 1 1 1";
        QTest::newRow("number above range") << QByteArray("sbZmax_Value=70000") << initial;
        // 50 lies below the registered minimum, so it is raised to 100 rather than dropped.
        QTest::newRow("number limited") << QByteArray("sbZmax_Value=50") << "100 100 1 1 1";
        // Fractions are rounded, and a tie goes to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        QTest::newRow("half to even") << QByteArray("seSmooth_Value=2.5") << "65500 100 2 1 1";
        QTest::newRow("half to even up") << QByteArray("seSmooth_Value=3.5") << "65500 100 4 1 1";
        QTest::newRow("not a number") << QByteArray("seSmooth_Value=abc") << initial;
        QTest::newRow("empty number") << QByteArray("seSmooth_Value=") << initial;
        QTest::newRow("locale comma") << QByteArray("seSmooth_Value=2,5") << initial;
        QTest::newRow("boolean case") << QByteArray("cbShow_Checked=fALSE") << "65500 100 1 0 1";
        // Only the words count for a boolean. If 0 were taken as false, the fourth figure would be
        // 0.
        QTest::newRow("boolean digit") << QByteArray("cbShow_Checked=0") << initial;
        QTest::newRow("integer hex") << QByteArray("rgZtype_ItemIndex=$2") << "65500 100 1 1 2";
        QTest::newRow("integer 0x") << QByteArray("rgZtype_ItemIndex=0x0") << "65500 100 1 1 0";
        // Integers differ from numbers here: a text that can't be read, is empty or doesn't fit
        // gives 0, while an unreadable number leaves the control as it was. The mode starts at 1,
        // so a 0 shows that the setter was called.
        QTest::newRow("integer bad") << QByteArray("rgZtype_ItemIndex=one") << "65500 100 1 1 0";
        QTest::newRow("integer empty") << QByteArray("rgZtype_ItemIndex=") << "65500 100 1 1 0";
        QTest::newRow("integer huge")
            << QByteArray("rgZtype_ItemIndex=99999999999") << "65500 100 1 1 0";
        QTest::newRow("key missing") << QByteArray("other=1") << initial;
    }

    void convertsReadTextsByKind()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        Fixture f;
        f.writeFile("[TfmTest]\n" + line + "\n");
        f.window.show();
        const QString got = QString("%1 %2 %3 %4 %5")
                                .arg(f.window.zmax->value())
                                .arg(f.window.zmin->value())
                                .arg(f.window.smooth->value())
                                .arg(f.window.showSign->isChecked())
                                .arg(f.window.mode);
        QCOMPARE(got, expected);
    }

    void everyShowRereadsAndHidingWritesNothing()
    {
        Fixture f;
        f.writeFile("[TfmTest]\nsbZmax_Value=40000\n");
        f.window.show();
        QCOMPARE(f.window.zmax->value(), 40000);
        // An edit that is hidden away without a close is lost: the next show reads 40000 again.
        f.window.zmax->setValue(50000);
        f.window.hide();
        QCOMPARE(f.fileBytes(), QByteArray("[TfmTest]\nsbZmax_Value=40000\n"));
        f.window.show();
        QCOMPARE(f.window.zmax->value(), 40000);

        // Without a stored value the edited one stays.
        f.window.zmin->setValue(555);
        f.window.hide();
        f.window.show();
        QCOMPARE(f.window.zmin->value(), 555);

        // A read clears the written mark, so destruction writes again.
        f.storage.closeAccepted();
        QVERIFY(f.storage.written());
        f.window.hide();
        f.window.show();
        QVERIFY(!f.storage.written());
        f.window.zmin->setValue(777);
        f.storage.windowDestroying();
        // These two lines are neighbours because sbZmax_Value already has its line at the top of
        // the section and is updated there; keys the file lacked were added behind it.
        QVERIFY(f.fileBytes().contains("Visible=1\nsbZmin_Value=777\n"));
        QVERIFY(f.fileBytes().startsWith("[TfmTest]\nsbZmax_Value=40000\n"));
    }

    void versionGate_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("applied");
        // Only a version that reads as below zero, decimal or hex, blocks the section. A missing
        // or unreadable one does not.
        QTest::newRow("negative") << QByteArray("FormVersion=-1\n") << false;
        QTest::newRow("negative hex") << QByteArray("FormVersion=-$1\n") << false;
        QTest::newRow("zero") << QByteArray("FormVersion=0\n") << true;
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("not a number") << QByteArray("FormVersion=new\n") << true;
        QTest::newRow("higher") << QByteArray("FormVersion=3\n") << true;
    }

    void versionGate()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, applied);
        Fixture f;
        f.writeFile("[TfmTest]\n" + version + "NormPos=40,50\nShowCmd=3\nsbZmax_Value=40000\n");
        f.window.show();
        // True even when the version blocks the values: the read counts as done, so the close
        // below may write.
        QVERIFY(f.storage.restored());
        QCOMPARE(f.window.zmax->value(), applied ? 40000 : 65500);
        QCOMPARE(f.window.frameGeometry().topLeft(), applied ? QPoint(40, 50) : QPoint(10, 20));
        QCOMPARE(f.window.isMaximized(), applied);
        f.storage.closeAccepted();
        // The stored version is replaced in place, whatever it was, so exactly one such line
        // remains.
        QVERIFY(f.fileBytes().contains("\nFormVersion=0\n"));
        QCOMPARE(f.fileBytes().count("FormVersion="), 1);
    }

    void positionOnlyWhenTheScreenMatches_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QPoint>("expected");
        const QPoint unchanged(10, 20);
        // The key for the current resolution wins over the plain NormPos; an empty one counts as
        // absent, as the next row shows.
        QTest::newRow("resolution key first")
            << QByteArray("NormPos(1024x768)=50,60,0,0\nNormPos=1,2,3,4\n") << QPoint(50, 60);
        QTest::newRow("empty resolution key")
            << QByteArray("NormPos(1024x768)=\nNormPos=1,2,3,4\n") << QPoint(1, 2);
        QTest::newRow("other resolution only")
            << QByteArray("NormPos(1280x1024)=50,60,0,0\nNormPos=7,8,0,0\n") << QPoint(7, 8);
        // A different pixel density rejects the position altogether, but an unreadable density
        // does not, as the next row shows.
        QTest::newRow("pixels per inch differ")
            << QByteArray("PixelsPerInch=120\nNormPos=7,8,0,0\n") << unchanged;
        QTest::newRow("pixels per inch unreadable")
            << QByteArray("PixelsPerInch=?\nNormPos=7,8,0,0\n") << QPoint(7, 8);
        // Each coordinate stands alone: x can't be read, so left stays 10 while top becomes 40.
        QTest::newRow("bad word keeps its coordinate")
            << QByteArray("NormPos=x,40,0,0\n") << QPoint(10, 40);
        // Runs of commas and blanks separate words together, so the empty place between the commas
        // is not taken as a coordinate.
        QTest::newRow("commas and blanks") << QByteArray("NormPos= 5 ,, 6\n") << QPoint(5, 6);
        QTest::newRow("negative") << QByteArray("NormPos=-30,-4\n") << QPoint(-30, -4);
        QTest::newRow("only MinMaxPos") << QByteArray("MinMaxPos=1,1,1,1\n") << unchanged;
        QTest::newRow("neither") << QByteArray("PixelsPerInch=96\n") << unchanged;
    }

    void positionOnlyWhenTheScreenMatches()
    {
        QFETCH(QByteArray, body);
        QFETCH(QPoint, expected);
        Fixture f;
        f.writeFile("[TfmTest]\n" + body + "sbZmax_Value=40000\n");
        f.window.show();
        QCOMPARE(f.window.frameGeometry().topLeft(), expected);
        QCOMPARE(f.window.size(), QSize(300, 200)); // never the stored size
        QCOMPARE(f.window.zmax->value(), 40000);    // values apply whatever the position
    }

    void resolutionPairsAccumulate()
    {
        Fixture f;
        f.writeFile("[TfmTest]\nNormPos(1024x768)=1,1,301,201\nNormPos=1,1,301,201\n");
        // The file has no key for this resolution, so the read falls back to the plain NormPos and
        // moves the window to 1,1.
        f.screen = {96, QSize(1280, 1024)};
        f.window.show();
        QCOMPARE(f.window.frameGeometry().topLeft(), QPoint(1, 1));
        f.window.move(70, 80);
        f.storage.closeAccepted();
        const QByteArray bytes = f.fileBytes();
        // The pair for the other resolution survives and the plain key is updated where it stood.
        // With the 4 pixels of frame, right is 70 + 304 = 374 and bottom is 80 + 204 = 284.
        QVERIFY(bytes.startsWith("[TfmTest]\nNormPos(1024x768)=1,1,301,201\n"
                                 "NormPos=70,80,374,284\nFormVersion=0\n"));
        QVERIFY(bytes.contains("NormPos(1280x1024)=70,80,374,284\n"));
    }

    void showStates_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("expected"); // Qt::WindowStates
        const int normal = Qt::WindowNoState;
        QTest::newRow("1") << QByteArray("ShowCmd=1") << normal;
        QTest::newRow("5") << QByteArray("ShowCmd=5") << normal;
        QTest::newRow("9") << QByteArray("ShowCmd=9") << normal;
        QTest::newRow("2") << QByteArray("ShowCmd=2") << int(Qt::WindowMinimized);
        QTest::newRow("6") << QByteArray("ShowCmd=6") << int(Qt::WindowMinimized);
        QTest::newRow("7") << QByteArray("ShowCmd=7") << int(Qt::WindowMinimized);
        QTest::newRow("3") << QByteArray("ShowCmd=3") << int(Qt::WindowMaximized);
        QTest::newRow("0") << QByteArray("ShowCmd=0") << normal;
        QTest::newRow("junk") << QByteArray("ShowCmd=max") << normal;
        QTest::newRow("missing") << QByteArray() << normal;
    }

    void showStates()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, expected);
        {
            Fixture f;
            f.writeFile("[TfmTest]\n" + line + "\n");
            // Starts maximized, so the rows that expect the normal state prove that the read
            // resets it, even when ShowCmd is missing or unreadable.
            f.window.setWindowState(Qt::WindowMaximized);
            f.window.show();
            QCOMPARE(int(f.window.windowState()), expected);
        }
        { // the application's main window: minimized means the application, not the window
            Fixture f;
            int appMinimized = 0;
            // With these callbacks set, a stored minimized state calls the second one once and
            // leaves the window itself normal. The other states still go to the window.
            f.storage.setApplicationMinimize([] { return false; }, [&] { ++appMinimized; });
            f.writeFile("[TfmTest]\n" + line + "\n");
            f.window.show();
            const bool minimized = expected == Qt::WindowMinimized;
            QCOMPARE(appMinimized, minimized ? 1 : 0);
            QCOMPARE(int(f.window.windowState()), minimized ? int(Qt::WindowNoState) : expected);
        }
        { // position only: the state is left alone
            Fixture f(FormStorage::Option::Position);
            f.writeFile("[TfmTest]\n" + line + "\n");
            f.window.show();
            QCOMPARE(f.window.windowState(), Qt::WindowNoState);
        }
    }

    void writtenShowState()
    {
        Fixture f;
        bool appMinimized = false;
        f.storage.setApplicationMinimize([&] { return appMinimized; }, [] {});
        f.window.show();
        // Each call writes again although the last write succeeded: closeAccepted() does not skip
        // as windowDestroying() does. The 8 is the length of "ShowCmd=".
        const auto showCmd = [&] {
            f.storage.closeAccepted();
            const QByteArray bytes = f.fileBytes();
            const int at = bytes.indexOf("ShowCmd=") + 8;
            return bytes.mid(at, bytes.indexOf('\n', at) - at);
        };
        QCOMPARE(showCmd(), "1");
        // The window is still normal here; the callback's answer alone turns the stored state into
        // 2.
        appMinimized = true;
        QCOMPARE(showCmd(), "2");
        appMinimized = false;
        f.window.setWindowState(Qt::WindowMinimized);
        QCOMPARE(showCmd(), "2");
        f.window.setWindowState(Qt::WindowMaximized);
        QCOMPARE(showCmd(), "3");
    }

    void activeControl_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("focused");
        QTest::newRow("named") << QByteArray("ActiveControl=sbZmin") << "sbZmin";
        QTest::newRow("any case") << QByteArray("ActiveControl=SBZMIN") << "sbZmin";
        QTest::newRow("unknown") << QByteArray("ActiveControl=tbZ") << "sbZmax";
        QTest::newRow("disabled") << QByteArray("ActiveControl=seSmooth") << "sbZmax";
        QTest::newRow("empty") << QByteArray("ActiveControl=") << "sbZmax";
    }

    void activeControl()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, focused);
        Fixture f(FormStorage::Option::ActiveControl);
        // Disabled and focused before the read, so a name that can't take the focus must leave it
        // on sbZmax.
        f.window.smooth->setEnabled(false);
        f.window.zmax->setFocus();
        f.writeFile("[TfmTest]\n" + line + "\n");
        f.window.show();
        QVERIFY(f.window.focusWidget() != nullptr);
        QCOMPARE(f.window.focusWidget()->objectName(), focused);
    }

    // Root may write a read-only file; the permission bits still decide.
    void failedWriteStopsReportsAndRetriesAtDestruction()
    {
        Fixture f;
        // The file must exist before its mode is changed. The folder stays writable, so replacing
        // the file by a rename would still be possible; the test demands that the file's own bits
        // prevent it.
        f.writeFile("[TfmTest]\nsbZmax_Value=40000\n");
        ::chmod(QFile::encodeName(f.path).constData(), 0444);
        f.window.show();
        f.storage.closeAccepted();
        QCOMPARE(f.failures, QStringList{f.path});
        // A failed write does not count as written, which is why windowDestroying() tries again
        // and reports the same path a second time.
        QVERIFY(!f.storage.written());
        f.storage.windowDestroying();
        QCOMPARE(f.failures, QStringList({f.path, f.path}));
        QCOMPARE(f.fileBytes(), QByteArray("[TfmTest]\nsbZmax_Value=40000\n"));
        QCOMPARE(FormStorage::writeFailedMessage("/opt/x/Vistrel.ini"),
                 "Unable to write to /opt/x/Vistrel.ini.");
    }

    // However big the file, a pass reads it once and a write replaces it once: a file of
    // a few MB rewritten once per key made Exit take many seconds.
    void onePassOneReadOrOneReplacement()
    {
        Fixture f;
        f.writeFile("[Other]\nkeep=1\n[TfmTest]\nsbZmax_Value=40000\n");
        // Created after writeFile, whose own open would otherwise be counted. For the same reason
        // fileBytes() is called only after the last take().
        FileEvents events(f.dir.path(), "Vistrel.ini");
        f.window.show();
        QCOMPARE(events.take(), (FileEvents::Counts{1, 0}));
        f.window.zmin->setValue(200);
        f.storage.closeAccepted(); // the file is read to merge the section into it
        QCOMPARE(events.take(), (FileEvents::Counts{1, 1}));
        f.window.hide();
        f.window.show();
        f.storage.windowDestroying();
        // The show reads once, and the write at destruction reads once more to merge before it
        // replaces the file: two opens, one replacement. The extra parentheses keep the comma in
        // the braces from splitting the macro's arguments.
        QCOMPARE(events.take(), (FileEvents::Counts{2, 1}));
        QVERIFY(f.fileBytes().startsWith("[Other]\nkeep=1\n[TfmTest]\nsbZmax_Value=40000\n"));
        QVERIFY(f.fileBytes().contains("sbZmin_Value=200\n"));
        QVERIFY(f.failures.isEmpty());
    }
};

// Supplies main() with the application object that widgets need and runs the private slots,
// calling each test once per row of its _data slot. The .moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(FormStorageTest)
#include "FormStorageTest.moc"
