// Writes the program's icon as PNG files, DIR/<N>x<N>/apps/vistrel.png for each size N, and
// where Qt's SVG module is at hand DIR/scalable/apps/vistrel.svg, from the same drawing code
// as the tray icon. Run at build time; painting on a QImage needs no
// display and no application object.
#include "ui/pictures/Pictures.h"

#include <QDir>
#include <QPainter>
#include <QStringList>
#include <cstdio>
#ifdef VISTREL_ICONS_SVG
#include <QFile>
#include <QRegularExpression>
#include <QSvgGenerator>
#endif

namespace {

#ifdef VISTREL_ICONS_SVG
bool writeScalable(const QString& dir)
{
    const QString folder = dir + "/scalable/apps";
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QSvgGenerator svg;
    svg.setFileName(folder + "/vistrel.svg");
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("Vistrel"));
    svg.setDescription(QStringLiteral("The Vistrel eye"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    vistrel::ui::pictures::paintApplicationIcon(painter);
    if (!painter.end()) {
        return false;
    }
    // The icon has no text, yet every group gets the painter's font, with a size of -1 that
    // SVG does not allow: those attributes go.
    QFile file(folder + "/vistrel.svg");
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.remove(QRegularExpression(QStringLiteral("\\s*font-[a-z]+=\"[^\"]*\"")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}
#endif

} // namespace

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
#ifdef VISTREL_ICONS_SVG
    if (!writeScalable(args[0])) {
        std::fputs("vistrel-icons: cannot write the scalable icon\n", stderr);
        return 1;
    }
#endif
    return 0;
}
