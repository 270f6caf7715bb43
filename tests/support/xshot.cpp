// Saves the whole X screen as a PNG, for test artefacts. Given a colour and a rectangle as
// well, it also prints how many pixels of that colour the saved screen has inside it: what a
// user sees there, whichever window it comes from.
// Usage: vistrel-xshot FILE.png [RRGGBB X Y W H]
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 7) {
        std::fprintf(stderr, "usage: %s FILE.png [RRGGBB X Y W H]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shot = screen ? screen->grabWindow(0).toImage() : QImage();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vistrel-xshot: could not save %s\n", argv[1]);
        return 1;
    }
    if (argc == 7) {
        const QRgb colour = qRgb(0, 0, 0) | static_cast<QRgb>(std::strtoul(argv[2], nullptr, 16));
        const QRect area =
            QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))
                .intersected(shot.rect());
        long count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += (shot.pixel(x, y) | qRgb(0, 0, 0)) == colour ? 1 : 0;
            }
        }
        std::printf("%ld\n", count);
    }
    return 0;
}
