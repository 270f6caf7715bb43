#include "app/CommandLine.h"

#include "Version.h"
#include "app/Translations.h"

#include <cstring>

namespace vistrel::app {

namespace {

// Printed in the user's language, as the windows speak it.
constexpr const char* kHelp = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: vistrel [--help | --version]\n"
    "\n"
    "A tray utility for the Vistrel head-mounted view-control device: it checks the device\n"
    "and turns leaning toward the screen into F11 and F12 key presses in the focused window,\n"
    "switched on and off with a hotkey (F7). Started without options it lives in the tray;\n"
    "only Exit in the tray menu ends it.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Settings: Vistrel.ini beside the executable; an installed copy keeps it in\n"
    "$XDG_CONFIG_HOME/Vistrel/Vistrel.ini (by default ~/.config/Vistrel/Vistrel.ini).\n");

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err)
{
    if (argc <= 1) {
        return std::nullopt;
    }
    // One option alone: anything beside it would be silently ignored otherwise.
    const char* arg = argv[1];
    if (argc == 2 && std::strcmp(arg, "--version") == 0) {
        std::fputs("vistrel " VISTREL_VERSION "\n", out);
        return 0;
    }
    if (argc == 2 && std::strcmp(arg, "--help") == 0) {
        std::fputs(translateEarly("CommandLine", kHelp).toLocal8Bit().constData(), out);
        return 0;
    }
    const bool known = std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "--help") == 0;
    const char* culprit = known ? argv[2] : arg;
    std::fprintf(err, "vistrel: unexpected argument '%s' (try 'vistrel --help')\n", culprit);
    return 2;
}

} // namespace vistrel::app
