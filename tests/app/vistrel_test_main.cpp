// The program as it ships, with one difference for the end-to-end tests: the joystick is a
// virtual head tracker driven by lines on standard input (see DeviceScript.h), and devices
// on the machine stay invisible.
#include "app/Run.h"
#include "platform/Services.h"
#include "platform/sdl/VirtualJoystick.h"
#include "tests/app/DeviceScript.h"

#include <QApplication>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const vistrel::platform::DisplayCheck display = vistrel::platform::prepareProcess();
    if (display != vistrel::platform::DisplayCheck::Run) {
        return vistrel::app::reportNoX11(argv[0],
                                         display == vistrel::platform::DisplayCheck::NoX11);
    }
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    vistrel::platform::Services services = vistrel::platform::createServices();
    services.joystick = vistrel::platform::sdl::createVirtualOnlyJoystick();
    vistrel::testapp::DeviceScript script(STDIN_FILENO);
    return vistrel::app::run(std::move(services));
}
