// The program's own timers at work, through the real joystick service and the real windows:
// the poller and the step timer rest while nothing changes, and wake for the device, a
// setting and the switch, taking up where a poll every millisecond would be.
#include "app/Program.h"
#include "core/DeviceNaming.h"
#include "platform/fake/FakeKeyInjector.h"
#include "platform/fake/FakeServices.h"
#include "platform/sdl/VirtualJoystick.h"
#include "tests/support/WindowControls.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"
#include "ui/components/RadioGroup.h"
#include "ui/components/SpeedButton.h"
#include "ui/components/SpinEdit.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace vistrel;

namespace {

// A loaded machine may run the timers late.
constexpr int kPatienceMs = 10000;

// SDL's axes run from -32768; the program reads them from 0. Z is given as the input Z.
void place(platform::sdl::VirtualJoystick& device, int x, int y, int zIn)
{
    device.setAxis(0, static_cast<std::int16_t>(x - 32768));
    device.setAxis(1, static_cast<std::int16_t>(y - 32768));
    device.setAxis(2, static_cast<std::int16_t>(65535 - zIn - 32768));
}

QString keys(const char* key, int count)
{
    QString log;
    for (int i = 0; i < count; ++i) {
        log += QStringLiteral("press %1;release %1;").arg(QLatin1String(key));
    }
    return log;
}

} // namespace

class RestingChainTest : public QObject
{
    Q_OBJECT

private slots:
    void restsAndWakesForDeviceSettingAndSwitch()
    {
        QTemporaryDir dir;
        platform::fake::FakeServices fakes = platform::fake::createFakeServices();
        fakes.services.joystick = platform::sdl::createVirtualOnlyJoystick();
        fakes.joystick = nullptr;
        platform::sdl::VirtualJoystickSetup setup;
        setup.vendor = core::kVistrelMid;
        setup.product = 0x0504;
        setup.name = "Vistrel";
        platform::sdl::VirtualJoystick device(setup);
        // Centred, no compensation: ZOut is the input Z, inside the output range
        // 30000..35500, so no step is due.
        place(device, 32767, 32767, 34000);
        app::Program program(fakes.services, dir.filePath(QStringLiteral("Vistrel.ini")));
        ui::TfmMain& main = program.fmMain();
        ui::TfmTurning& turning = program.fmTurning();
        seXZk(turning)->setValue(0);
        seYZk(turning)->setValue(0);
        sbZmax(turning)->setValue(35500);
        sbZmin(turning)->setValue(30000);

        // Once the ring is full, both rest: Z control is off.
        QTRY_VERIFY_WITH_TIMEOUT(main.pollerResting() && main.stepResting(), kPatienceMs);
        QCOMPARE(main.tmAskVL()->interval(), 100);
        QVERIFY(!main.tmZ()->isActive());
        QCOMPARE(program.state().engine.zOut(), 34000);

        // The device speaks: read at once, then rest again once settled.
        place(device, 33000, 32767, 34000);
        QTRY_COMPARE_WITH_TIMEOUT(program.state().RawX, 33000, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(main.pollerResting(), kPatienceMs);

        // The switch wakes the step timer; with nothing to send it rests again.
        rgZtype(turning)->setItemIndex(0);
        sbMOVE(main)->setDown(true);
        sbMOVE(main)->raiseClicked();
        QTRY_VERIFY_WITH_TIMEOUT(main.stepResting(), kPatienceMs);
        QCOMPARE(fakes.keys->log(), QString());

        // A lean past the range: ZOut climbs as the ring fills, the timer wakes and walks up.
        place(device, 33000, 32767, 40000);
        QTRY_COMPARE_WITH_TIMEOUT(program.state().engine.zStep(), 6, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(main.stepResting() && main.pollerResting(), kPatienceMs);
        QCOMPARE(program.state().engine.zOut(), 40000);
        QCOMPARE(fakes.keys->log(), keys("F11", 6));

        // A setting: with Zmax raised, 40000 lies inside the band and the walk goes back.
        fakes.keys->clearLog();
        sbZmax(turning)->setValue(60000);
        QTRY_COMPARE_WITH_TIMEOUT(program.state().engine.zStep(), 0, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(main.stepResting(), kPatienceMs);
        QCOMPARE(fakes.keys->log(), keys("F12", 6));
    }
};

QTEST_MAIN(RestingChainTest)
#include "RestingChainTest.moc"
