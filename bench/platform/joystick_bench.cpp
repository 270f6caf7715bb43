// Cost of one poll through the joystick service: SDL's update, the slot check and the
// three axes (plus the buttons), with 0, 1 and 16 virtual devices attached.
#include "platform/Joystick.h"
#include "platform/sdl/VirtualJoystick.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using vistrel::platform::JoyInfo;
using vistrel::platform::sdl::VirtualJoystick;
using vistrel::platform::sdl::VirtualJoystickSetup;

void BM_Poll(benchmark::State& state)
{
    auto joystick = vistrel::platform::createJoystick();
    std::vector<std::unique_ptr<VirtualJoystick>> devices;
    for (int i = 0; i < state.range(0); ++i) {
        VirtualJoystickSetup setup;
        setup.vendor = 0x0965;
        setup.product = static_cast<std::uint16_t>(i + 1);
        setup.buttons = 8;
        devices.push_back(std::make_unique<VirtualJoystick>(setup));
    }
    JoyInfo info;
    joystick->readPosition(0, info); // devices take their IDs
    for (auto _ : state) {
        benchmark::DoNotOptimize(joystick->readPosition(0, info));
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_Poll)->ArgName("devices")->Arg(0)->Arg(1)->Arg(16);

// A capability query, as the search makes sixteen of them at once.
void BM_Caps(benchmark::State& state)
{
    auto joystick = vistrel::platform::createJoystick();
    VirtualJoystick device(VirtualJoystickSetup{});
    vistrel::platform::JoyCaps caps;
    for (auto _ : state) {
        joystick->readCaps(0, caps);
        benchmark::DoNotOptimize(caps);
    }
}
BENCHMARK(BM_Caps);

} // namespace

int main(int argc, char** argv)
{
    vistrel::platform::prepareJoystickProcess(); // as the program does
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
