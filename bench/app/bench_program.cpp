// The program as it ships, for measuring what it costs: its head tracker is a virtual one
// that rests in the middle until the process gets SIGUSR1 and from then on moves by itself
// (circles, leaning in and out), a new position every 4 ms as a head tracker reports. Each
// report is a tick of a timer in the program's own loop, the one wake-up a real device's
// report costs; it reaches the program through the device's watched descriptor, as a real
// one does. Devices on the machine stay invisible. With --no-device there is no head tracker.
#include "app/Run.h"
#include "core/DeviceNaming.h"
#include "platform/Services.h"
#include "platform/sdl/VirtualJoystick.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

constexpr auto kReport = std::chrono::milliseconds(4);

std::int16_t axisValue(double position)
{
    return static_cast<std::int16_t>(std::lround(position) - 32768);
}

// At rest the output Z sits mid-range of the start-up output range: no step is due.
void placeHead(vistrel::platform::sdl::VirtualJoystick& device, bool moving)
{
    double x = 32767;
    double y = 32767;
    double z = 34735;
    if (moving) {
        static const auto start = std::chrono::steady_clock::now();
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    // SIGUSR1 arrives through a descriptor the loop watches: the head starts moving.
    sigset_t start;
    sigemptyset(&start);
    sigaddset(&start, SIGUSR1);
    sigprocmask(SIG_BLOCK, &start, nullptr);
    const int startFd = signalfd(-1, &start, SFD_NONBLOCK | SFD_CLOEXEC);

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
    std::unique_ptr<vistrel::platform::sdl::VirtualJoystick> device;
    QTimer reports;
    reports.setTimerType(Qt::PreciseTimer);
    reports.setInterval(kReport);
    QSocketNotifier startMoving(startFd, QSocketNotifier::Read);
    if (!noDevice) {
        device = std::make_unique<vistrel::platform::sdl::VirtualJoystick>(setup);
        placeHead(*device, false);
        QObject::connect(&reports, &QTimer::timeout, [&device] { placeHead(*device, true); });
    }
    QObject::connect(&startMoving, &QSocketNotifier::activated, [&] {
        signalfd_siginfo info;
        while (read(startFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        if (device) {
            reports.start();
        }
    });
    return vistrel::app::run(std::move(services));
}
