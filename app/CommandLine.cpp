/*
 * Turns the arguments into an exit status, or into std::nullopt when the program is to run. Help
 * and version text go straight to the given stream. A switching or status option is mapped to a
 * request word by requestOfOption() and handed to the ask callback, whose reply is one line with
 * tab-separated fields. askProgram() sorts that reply into output or error and picks the status.
 */
#include "app/CommandLine.h"

#include "Version.h"
#include "app/RemoteCommands.h"
#include "app/Translations.h"

#include <cstring>

namespace vistrel::app {

namespace {

// Printed in the user's language, as the windows speak it.
constexpr const char* kHelp = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: vistrel [--help | --version | --toggle | --on | --off | --status]\n"
    "\n"
    "A tray utility for the Vistrel head-mounted view-control device: it checks the device\n"
    "and turns leaning toward the screen into F11 and F12 key presses in the focused window,\n"
    "switched on and off with a hotkey (F7). Started without options it lives in the tray;\n"
    "only Exit in the tray menu ends it.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "  --toggle   switch Z control of the running Vistrel on or off, as its hotkey does\n"
    "  --on       switch Z control on (nothing changes when it is on already)\n"
    "  --off      switch Z control off (nothing changes when it is off already)\n"
    "  --status   print whether Z control is on, and the head tracker\n"
    "The last four print the state (\"Z control on\" or \"Z control off\") and exit with\n"
    "status 0, or with status 1 when no Vistrel of this user runs. Bind \"vistrel --toggle\"\n"
    "to a shortcut of the desktop where the hotkey cannot reach the program.\n"
    "\n"
    "Settings: Vistrel.ini beside the executable; an installed copy keeps it in\n"
    "$XDG_CONFIG_HOME/Vistrel/Vistrel.ini (by default ~/.config/Vistrel/Vistrel.ini).\n");

// Asks the running program; prints its answer, one field a line, or why there is none.
int askProgram(const std::string& request, std::FILE* out, std::FILE* err, const AskProgram& ask)
{
    // ask must hold a callable: calling an empty std::function throws std::bad_function_call.
    const platform::Asked asked = ask(request);
    switch (asked.outcome) {
    case platform::Asked::Outcome::NotRunning:
        std::fputs("vistrel: Vistrel is not running\n", err);
        return 1;
    case platform::Asked::Outcome::NoAnswer:
        std::fputs("vistrel: the running Vistrel did not answer\n", err);
        return 1;
    case platform::Asked::Outcome::Answered:
        break;
    }
    // With start position 0, rfind() matches at the very beginning only, so a reply that merely
    // contains "error:" further on still counts as an answer.
    if (asked.answer.rfind("error:", 0) == 0) {
        std::fprintf(err, "vistrel: the running Vistrel answered: %s\n", asked.answer.c_str());
        return 1;
    }
    std::string text = asked.answer;
    // A status reply such as "Z control on", a tab and "Head tracker: ..." comes out as two lines;
    // a reply without a tab is printed unchanged.
    for (char& c : text) {
        if (c == '\t') {
            c = '\n';
        }
    }
    std::fprintf(out, "%s\n", text.c_str());
    return 0;
}

} // namespace

// Supplies the real command channel as ask. The lambda is called for a request option only, so
// --help and --version open no connection.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err)
{
    return answerCommandLine(argc, argv, out, err, [](const std::string& request) {
        return platform::askRunningProgram(kCommandChannelName, request);
    });
}

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err, const AskProgram& ask)
{
    // argc can also be 0, when the process was started with an empty argument vector; argv[1] is
    // read only after this check.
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
    const std::optional<std::string> request = requestOfOption(arg);
    if (argc == 2 && request) {
        const int status = askProgram(*request, out, err, ask);
        std::fflush(out);
        return status;
    }
    // A known option gets this far only when argc is above 2, so argv[2] exists and is the one to
    // name: "--on now" reports "now", while "--foo now" reports "--foo".
    const bool known =
        std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "--help") == 0 || request;
    const char* culprit = known ? argv[2] : arg;
    std::fprintf(err, "vistrel: unexpected argument '%s' (try 'vistrel --help')\n", culprit);
    return 2;
}

} // namespace vistrel::app
