// Shows one of the auxiliary windows on the X display for the shell tests next to this file:
//   vistrel-aux-show receiver LEFT | sign | about
// The receiver reports each new slider position on stdout as "position N".

#include "platform/Foreground.h"
#include "platform/FrameExtents.h"
#include "platform/Links.h"
#include "ui/AboutU.h"
#include "ui/RXkeysU.h"
#include "ui/SignZu.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

class PrintingLinks : public vistrel::platform::Links
{
public:
    void open(const QString& url) override { std::printf("open %s\n", qPrintable(url)); }
};

void reportPositions(const vistrel::ui::TfmRX_F11F12& receiver, QTimer& timer)
{
    QObject::connect(&timer, &QTimer::timeout, [&receiver, last = 0]() mutable {
        if (receiver.position() != last) {
            last = receiver.position();
            std::printf("position %d\n", last);
        }
    });
    timer.start(10);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    PrintingLinks links;
    const std::unique_ptr<vistrel::platform::Foreground> foreground =
        vistrel::platform::createForeground();
    QTimer poll;
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("receiver") && argc > 2) {
        auto receiver = std::make_unique<vistrel::ui::TfmRX_F11F12>(std::atoi(argv[2]), QString());
        reportPositions(*receiver, poll);
        window = std::move(receiver);
    } else if (which == QLatin1String("sign")) {
        // Kept above the others as in the program.
        window = std::make_unique<vistrel::ui::TfmSignZ>(QString(), foreground.get());
    } else if (which == QLatin1String("about")) {
        // Centred right after showing, as the tray's toggle does.
        auto about = std::make_unique<vistrel::ui::TfmAbout>(links);
        about->setFrameExtents(vistrel::platform::createFrameExtents()->of(about->winId()));
        about->show();
        about->centreOnPrimaryScreen();
        window = std::move(about);
    } else {
        std::fprintf(stderr, "usage: vistrel-aux-show receiver LEFT | sign | about\n");
        return 2;
    }
    window->show();
    return app.exec();
}
