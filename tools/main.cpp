#include "tools/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void usage(std::FILE* out)
{
    std::fputs("usage: vistrel-trace replay [options] TRACE\n"
               "       vistrel-trace devices\n"
               "       vistrel-trace record --id N [--seconds S] [--out FILE]\n"
               "       vistrel-trace plot [replay's options] --out FILE.png|FILE.svg TRACE\n",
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
    if (cmd == "--help" || cmd == "-h") {
        usage(stdout);
        return 0;
    }
    std::fprintf(stderr, "vistrel-trace: unknown command '%s'\n", cmd.c_str());
    usage(stderr);
    return 2;
}
