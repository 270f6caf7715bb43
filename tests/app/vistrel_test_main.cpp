// The program as it ships, with one difference for the end-to-end tests: the joystick is a
// virtual head tracker driven by lines on standard input (see DeviceScript.h), and devices
// on the machine stay invisible. With VISTREL_E2E_STATES set, it also says on standard error
// when it becomes active or inactive, so a test can wait until a switch away has been seen
// (Qt takes a focus loss for a switch only when no focus comes back soon after).
#include "app/Run.h"
#include "platform/Services.h"
#include "platform/sdl/VirtualJoystick.h"
#include "tests/app/DeviceScript.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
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
    if (std::getenv("VISTREL_E2E_STATES") != nullptr) {
        QObject::connect(&application, &QGuiApplication::applicationStateChanged,
                         [](Qt::ApplicationState state) {
                             std::fprintf(stderr, "e2e: %s\n",
                                          state == Qt::ApplicationActive ? "active" : "inactive");
                         });
    }
    vistrel::platform::Services services = vistrel::platform::createServices();
    services.joystick = vistrel::platform::sdl::createVirtualOnlyJoystick();
    vistrel::testapp::DeviceScript script(STDIN_FILENO);
    return vistrel::app::run(std::move(services));
}
