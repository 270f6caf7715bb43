// A head tracker unplugged and plugged back a thousand times while the poller runs, through
// the real joystick service and the real windows: the readouts keep the last values while
// the device is away, follow it again as soon as it is back under its ID, the Tweak window's
// device box says each plug and unplug by itself, and the process does not grow. Built twice: with
// an SDL virtual device, and (VISTREL_CHURN_EVDEV) with an emulated kernel input device that SDL's
// Linux backend finds through udev, or by scanning /dev/input when SDL_JOYSTICK_DISABLE_UDEV is
// set; VISTREL_CHURN_BUTTONLESS=1 takes a head tracker without any button, which SDL's own scan
// leaves to the joystick service.
#include "app/Program.h"
#include "core/DeviceNaming.h"
#include "platform/fake/FakeServices.h"
#include "platform/sdl/VirtualJoystick.h"
#include "tests/support/WindowControls.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <memory>

#ifdef VISTREL_CHURN_EVDEV
#include "EvdevBed.h"

#include <cstdlib>
#endif

using namespace vistrel;

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

int openDescriptors()
{
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<int>(std::distance(begin(fds), end(fds)));
}

#ifdef VISTREL_CHURN_EVDEV
bool buttonless()
{
    const char* on = std::getenv("VISTREL_CHURN_BUTTONLESS");
    return on && *on == '1';
}

// A plugged node, unplugged with its handle.
class PluggedNode
{
public:
    PluggedNode(testing::EvdevBed& bed, int x, int y) : bed_(bed)
    {
        testing::EvdevDeviceSetup setup;
        setup.product = 0x0504;
        setup.name = "Vistrel";
        setup.button = !buttonless();
        node_ = bed.plug(setup);
        bed.move(node_, x, y, 25535);
    }
    ~PluggedNode() { bed_.unplug(node_); }
    PluggedNode(const PluggedNode&) = delete;
    PluggedNode& operator=(const PluggedNode&) = delete;

private:
    testing::EvdevBed& bed_;
    int node_;
};

bool udevRuns()
{
    const char* off = std::getenv("SDL_JOYSTICK_DISABLE_UDEV");
    return !(off && *off == '1');
}
#else
std::unique_ptr<platform::sdl::VirtualJoystick> plugHeadTracker(int x, int y)
{
    platform::sdl::VirtualJoystickSetup setup;
    setup.vendor = core::kVistrelMid;
    setup.product = 0x0504;
    setup.name = "Vistrel";
    auto device = std::make_unique<platform::sdl::VirtualJoystick>(setup);
    // SDL's axes run from -32768; the program reads them from 0.
    device->setAxis(0, static_cast<std::int16_t>(x - 32768));
    device->setAxis(1, static_cast<std::int16_t>(y - 32768));
    device->setAxis(2, static_cast<std::int16_t>(25535 - 32768));
    return device;
}
#endif

} // namespace

class DeviceChurnTest : public QObject
{
    Q_OBJECT

private slots:
    void unpluggedAndPluggedBackAThousandTimes()
    {
        QTemporaryDir dir;
        platform::fake::FakeServices fakes = platform::fake::createFakeServices();
#ifdef VISTREL_CHURN_EVDEV
        testing::EvdevBed bed(udevRuns());
        const auto plug = [&bed](int x, int y) { return std::make_unique<PluggedNode>(bed, x, y); };
        fakes.services.joystick = platform::createJoystick();
        platform::Joystick* joystick = fakes.services.joystick.get();
#else
        const auto plug = plugHeadTracker;
        fakes.services.joystick = platform::sdl::createVirtualOnlyJoystick();
#endif
        fakes.joystick = nullptr;
        app::Program program(fakes.services, dir.filePath(QStringLiteral("Vistrel.ini")));
        ui::TfmMain& main = program.fmMain();
        // The poller's ticks are run here, a few per state of the device; the window is shown
        // from the tray once the start-up timer has put the program there.
        main.tmAskVL()->stop();
        main.tmZ()->stop();
        program.fmTurning().tm1stTimer();
        main.IndicatorsClick();
        QVERIFY(QTest::qWaitForWindowExposed(&main, 30000));

#ifndef VISTREL_CHURN_EVDEV
        const auto poll = [&main] {
            for (int tick = 0; tick < 3; ++tick) {
                main.tmAskVLTimer();
            }
            QCoreApplication::processEvents();
        };
#endif
        const auto shows = [&main](int x, int y) {
            return lbX(main)->text() == QString::number(x) &&
                   lbY(main)->text() == QString::number(y);
        };
        // The readouts take a new reading at the next frame of the screen; a loaded machine
        // may run that timer late.
        constexpr int kPatienceMs = 1000;
        constexpr int kTwoFramesMs = 40;
        // The Tweak window's device box follows each plug and unplug by itself.
        const auto boxSays = [&program](const char* text) {
            return QTest::qWaitFor(
                [&] { return lbConnected(program.fmTurning())->text() == QLatin1String(text); },
                kPatienceMs);
        };

#ifdef VISTREL_CHURN_EVDEV
        // A real device is noticed at the next look for plugged devices (a few times a
        // second), its unplug when the poller next reads it: the poller ticks until then.
        // Through udev a cycle costs about one look (and SDL waits 10 ms at each plug), as
        // does a buttonless device's plug without it, so fewer cycles fit the suite's time
        // there.
        const auto pollUntil = [&main](const auto& done) {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 5LL * kPatienceMs) {
                main.tmAskVLTimer();
                QCoreApplication::processEvents();
                if (done()) {
                    return true;
                }
                QThread::usleep(500);
            }
            return false;
        };
        const auto present = [joystick] {
            platform::JoyInfo info;
            return joystick->readPosition(0, info);
        };
        const bool slow = udevRuns() || buttonless();
        const int kCycles = slow ? 300 : 1000;
        const int kWarmUp = slow ? 50 : 100;
        // The bed's testbed lives in this process and grows by itself through udev (about
        // 0.3 KiB a cycle, measured without the program); a leak of one kilobyte per cycle
        // still shows as 250 KiB more.
        const long kLimitKiB = slow ? 250 : 512;
#else
        constexpr int kCycles = 1000;
        constexpr int kWarmUp = 100;
        constexpr long kLimitKiB = 512;
#endif
        long residentAfterWarmUp = 0;
        int descriptorsAfterWarmUp = 0;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            const int x = 1000 + cycle * 37;
            const int y = 60000 - cycle * 41;
            auto device = plug(x, y);
#ifdef VISTREL_CHURN_EVDEV
            QVERIFY2(pollUntil([&] { return shows(x, y); }),
                     qPrintable(QStringLiteral("not followed after plug %1").arg(cycle)));
            QVERIFY2(boxSays("connected"), qPrintable(QStringLiteral("plug %1").arg(cycle)));
            device.reset();
            QVERIFY2(pollUntil([&] { return !present(); }),
                     qPrintable(QStringLiteral("still there after unplug %1").arg(cycle)));
#else
            poll();
            QVERIFY2(QTest::qWaitFor([&] { return shows(x, y); }, kPatienceMs),
                     qPrintable(QStringLiteral("not followed after plug %1").arg(cycle)));
            QVERIFY2(boxSays("connected"), qPrintable(QStringLiteral("plug %1").arg(cycle)));
            device.reset();
            poll();
#endif
            QVERIFY2(boxSays("not connected"), qPrintable(QStringLiteral("unplug %1").arg(cycle)));
            if (cycle % 50 == 0) {
                // Now and then long enough for anything the polls left to show to be shown.
                QTest::qWait(kTwoFramesMs);
            }
            QVERIFY2(shows(x, y),
                     qPrintable(QStringLiteral("last values lost after unplug %1").arg(cycle)));
            if (cycle == kWarmUp) {
                residentAfterWarmUp = residentKiB();
                descriptorsAfterWarmUp = openDescriptors();
            }
        }
        // A device's node and its watch are closed with it: a leak shows by the hundred.
        const int descriptors = openDescriptors() - descriptorsAfterWarmUp;
        QVERIFY2(descriptors < 10,
                 qPrintable(QStringLiteral("%1 more descriptors open").arg(descriptors)));
        const long growth = residentKiB() - residentAfterWarmUp;
        qInfo("resident memory after %d cycles: %+ld KiB since cycle %d", kCycles, growth, kWarmUp);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer holds freed memory back on purpose, so resident memory grows anyway;
        // its leak check at exit stands in for this one.
        Q_UNUSED(growth)
#else
        // A leak of one kilobyte per cycle would show as 900 KiB.
        QVERIFY2(growth < kLimitKiB, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
#endif
    }
};

#ifdef VISTREL_CHURN_EVDEV
int main(int argc, char** argv)
{
    if (const std::string why = testing::EvdevBed::unavailable(); !why.empty()) {
        std::printf("SKIP: emulated input devices unavailable: %s\n", why.c_str());
        return 77;
    }
    QApplication app(argc, argv);
    DeviceChurnTest test;
    return QTest::qExec(&test, argc, argv);
}
#else
QTEST_MAIN(DeviceChurnTest)
#endif
#include "DeviceChurnTest.moc"
