// Writes the program's icon as PNG files, DIR/<N>x<N>/apps/vistrel.png for each size N, from
// the same drawing code as the tray icon. Run at build time; painting on a QImage needs no
// display and no application object.
#include "ui/pictures/Pictures.h"

#include <QDir>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    if (args.size() < 2) {
        std::fputs("usage: vistrel-icons DIR SIZE...\n", stderr);
        return 2;
    }
    for (const QString& text : args.mid(1)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "vistrel-icons: bad size '%s'\n", qPrintable(text));
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[0]).arg(size);
        if (!QDir().mkpath(folder) ||
            !vistrel::ui::pictures::applicationIcon(size).save(folder + "/vistrel.png", "PNG")) {
            std::fprintf(stderr, "vistrel-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
