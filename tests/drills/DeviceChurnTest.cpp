// A head tracker unplugged and plugged back a thousand times while the poller runs, through
// the real joystick service and the real windows: the readouts keep the last values while
// the device is away, follow it again as soon as it is back under its ID, and the process
// does not grow.
#include "app/Program.h"
#include "core/DeviceNaming.h"
#include "platform/fake/FakeServices.h"
#include "platform/sdl/VirtualJoystick.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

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

} // namespace

class DeviceChurnTest : public QObject
{
    Q_OBJECT

private slots:
    void unpluggedAndPluggedBackAThousandTimes()
    {
        QTemporaryDir dir;
        platform::fake::FakeServices fakes = platform::fake::createFakeServices();
        fakes.services.joystick = platform::createJoystick(platform::JoystickSources::VirtualOnly);
        fakes.joystick = nullptr;
        app::Program program(fakes.services, dir.filePath(QStringLiteral("Vistrel.ini")));
        ui::TfmMain& main = program.fmMain();
        // The poller's ticks are run here, a few per state of the device; the window is shown
        // from the tray once the start-up timer has put the program there.
        main.tmAskVL()->stop();
        main.tmZ()->stop();
        program.fmTurning().tm1stTimer();
        main.IndicatorsClick();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        const auto poll = [&main] {
            for (int tick = 0; tick < 3; ++tick) {
                main.tmAskVLTimer();
            }
            QCoreApplication::processEvents();
        };
        const auto shows = [&main](int x, int y) {
            return main.lbX()->text() == QString::number(x) &&
                   main.lbY()->text() == QString::number(y);
        };
        // The readouts take a new reading at the next frame of the screen; a loaded machine
        // may run that timer late.
        constexpr int kPatienceMs = 1000;
        constexpr int kTwoFramesMs = 40;

        constexpr int kCycles = 1000;
        constexpr int kWarmUp = 100;
        long residentAfterWarmUp = 0;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            const int x = 1000 + cycle * 37;
            const int y = 60000 - cycle * 41;
            auto device = plugHeadTracker(x, y);
            poll();
            QVERIFY2(QTest::qWaitFor([&] { return shows(x, y); }, kPatienceMs),
                     qPrintable(QStringLiteral("not followed after plug %1").arg(cycle)));
            device.reset();
            poll();
            if (cycle % 50 == 0) {
                // Now and then long enough for anything the polls left to show to be shown.
                QTest::qWait(kTwoFramesMs);
            }
            QVERIFY2(shows(x, y),
                     qPrintable(QStringLiteral("last values lost after unplug %1").arg(cycle)));
            if (cycle == kWarmUp) {
                residentAfterWarmUp = residentKiB();
            }
        }
        const long growth = residentKiB() - residentAfterWarmUp;
        qInfo("resident memory after %d cycles: %+ld KiB since cycle %d", kCycles, growth, kWarmUp);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer holds freed memory back on purpose, so resident memory grows anyway;
        // its leak check at exit stands in for this one.
        Q_UNUSED(growth)
#else
        // A leak of one kilobyte per cycle would show as 900 KiB.
        QVERIFY2(growth < 512, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
#endif
    }
};

QTEST_MAIN(DeviceChurnTest)
#include "DeviceChurnTest.moc"
