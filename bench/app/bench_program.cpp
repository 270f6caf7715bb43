// The program as it ships, for measuring what it costs: its head tracker is a virtual one
// that rests in the middle until the process gets SIGUSR1 and from then on keeps moving by
// itself (circles, leaning in and out), a new position every 4 ms as a head tracker reports,
// taken when the program reads the device. Moving it from inside costs the program no
// wakeups that a real device would not cost; devices on the machine stay invisible.
// With --no-device there is no head tracker at all.
#include "app/Run.h"
#include "core/DeviceNaming.h"
#include "platform/Services.h"
#include "platform/sdl/VirtualJoystick.h"

#include <QApplication>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

volatile std::sig_atomic_t moving = 0;

extern "C" void startMoving(int)
{
    moving = 1;
}

std::int16_t axisValue(double position)
{
    return static_cast<std::int16_t>(std::lround(position) - 32768);
}

void placeHead(vistrel::platform::sdl::VirtualJoystick& device)
{
    // At rest the output Z sits mid-range of the start-up output range: no step is due.
    double x = 32767;
    double y = 32767;
    double z = 34735;
    if (moving != 0) {
        static const auto start = std::chrono::steady_clock::now();
        constexpr auto kReport = std::chrono::milliseconds(4);
        const auto reports = (std::chrono::steady_clock::now() - start) / kReport;
        const double t = std::chrono::duration<double>(reports * kReport).count();
        x += 20000 * std::cos(2.1 * t);
        y += 14000 * std::sin(3.3 * t);
        z = 32767 + 25000 * std::sin(0.7 * t);
    }
    device.setAxis(0, axisValue(x));
    device.setAxis(1, axisValue(y));
    device.setAxis(2, axisValue(z));
}

} // namespace

int main(int argc, char* argv[])
{
    std::signal(SIGUSR1, startMoving);
    const bool noDevice = argc > 1 && std::strcmp(argv[1], "--no-device") == 0;
    vistrel::platform::prepareProcess();
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    vistrel::platform::Services services = vistrel::platform::createServices();
    services.joystick = vistrel::platform::sdl::createVirtualOnlyJoystick();
    vistrel::platform::sdl::VirtualJoystickSetup setup;
    setup.vendor = vistrel::core::kVistrelMid;
    setup.product = 0x0504;
    setup.name = "Vistrel bench device";
    setup.onUpdate = placeHead;
    std::unique_ptr<vistrel::platform::sdl::VirtualJoystick> device;
    if (!noDevice) {
        device = std::make_unique<vistrel::platform::sdl::VirtualJoystick>(setup);
    }
    return vistrel::app::run(std::move(services));
}
