/*
 * Picks a subcommand by the first argument and hands the remaining ones to its run function, whose
 * result becomes the exit code. Usage goes to stdout with code 0 when asked for, and to stderr
 * with code 2 when the command is absent or unknown, so piped output does not mix with error text.
 */
#include "tools/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void usage(std::FILE* out)
{
    std::fputs("usage: vistrel-trace COMMAND [options]\n"
               "  devices   list the joysticks at IDs 0..15 with their identity\n"
               "  record    poll a joystick every millisecond into a trace: record --id N\n"
               "  replay    run the Z chain over a trace, one line per 20 ms controller tick\n"
               "  plot      draw a replay as a PNG or SVG picture: plot --out FILE TRACE\n"
               "  suggest   read a lean from a trace and suggest the tuning values to type\n"
               "replay, plot and suggest list their options with --help.\n",
               out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string cmd = argv[1];
    // The argc check above keeps this range valid; with a command alone both ends meet and args is
    // empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd == "replay") {
        return vistrel::trace::runReplay(args);
    }
    if (cmd == "devices") {
        return vistrel::trace::runDevices(args);
    }
    if (cmd == "record") {
        return vistrel::trace::runRecord(args);
    }
    if (cmd == "plot") {
        return vistrel::trace::runPlot(args);
    }
    if (cmd == "suggest") {
        return vistrel::trace::runSuggest(args);
    }
    // Recognised only in the command's place; after a command, --help travels in args.
    if (cmd == "--help" || cmd == "-h") {
        usage(stdout);
        return 0;
    }
    std::fprintf(stderr, "vistrel-trace: unknown command '%s'\n", cmd.c_str());
    usage(stderr);
    return 2;
}
