/*
 * Starts up in a fixed order: the command line, then the display check, then QApplication, so that
 * both early returns happen before one is made.
 */
#include "app/CommandLine.h"
#include "app/Run.h"
#include "platform/Services.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const auto status = vistrel::app::answerCommandLine(argc, argv, stdout, stderr)) {
        return *status;
    }
    // Qt's own options are not taken either: only argv[0] is handed on.
    const vistrel::platform::DisplayCheck display = vistrel::platform::prepareProcess();
    if (display != vistrel::platform::DisplayCheck::Run) {
        return vistrel::app::reportNoX11(argv[0],
                                         display == vistrel::platform::DisplayCheck::NoX11);
    }
    // QApplication keeps a reference to this count, so it has to outlive the object.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    return vistrel::app::run(vistrel::platform::createServices());
}
