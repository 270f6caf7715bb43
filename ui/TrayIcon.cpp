/*
 * Shows the program in the system tray with a still icon, or with a loop of frames while animated,
 * and builds the tray menu from a table. Activations of the icon become one clicked() signal: sent
 * at once, or, where the icon is a widget of this process, held until the left button is released
 * over it. pressed_ carries the press from onActivated to eventFilter.
 */
#include "ui/TrayIcon.h"

#include "Version.h"
#include "ui/pictures/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QProxyStyle>

namespace vistrel::ui {

namespace {

QIcon iconOf(const QImage& image)
{
    return QIcon(QPixmap::fromImage(image));
}

struct MenuEntry
{
    const char* name;
    const char* caption;
    QImage (*picture)(); // none for a checked item, which shows its check instead
};

// The order matters: trayMenuItem uses a TrayItem value as the position in the menu, so rows and
// enumerators must be changed together.
const std::array<MenuEntry, 6> kMenuEntries{{
    {"Indicators", "Indicators", pictures::menuOpenEye},
    {"Turning", "Tweak", pictures::menuWrenchHammer},
    {"RXkeysF11F12", "F11 F12 receiver", pictures::menuSlider},
    {"KeysOnlyToGame", "Keys only to the game", nullptr},
    {"About1", "About", pictures::menuInfo},
    {"Exit1", "Exit", pictures::menuExitDoor},
}};

// The menu's pictures are 32 x 32; styles give menus room for 16 only.
class MenuPictureStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        // Only this size is replaced; the other metrics come from the underlying style.
        if (metric == PM_SmallIconSize) {
            return 32;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), still_(iconOf(pictures::trayClosedEye()))
{
    setObjectName(QStringLiteral("RxTrayIcon"));
    const auto frames = pictures::trayOpenEyeFrames();
    for (int i = 0; i < kFrames; ++i) {
        // Converted once here, so an animation tick only swaps ready icons.
        moving_[static_cast<std::size_t>(i)] = iconOf(frames[static_cast<std::size_t>(i)]);
    }
    icon_.setToolTip(QStringLiteral("Vistrel v" VISTREL_VERSION));
    icon_.setIcon(still_);
    animation_.setInterval(kFrameInterval);
    connect(&animation_, &QTimer::timeout, this, &TrayIcon::nextFrame);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
}

QString TrayIcon::toolTip() const
{
    return icon_.toolTip();
}

void TrayIcon::setStateLine(const QString& line)
{
    QString tip = QStringLiteral("Vistrel v" VISTREL_VERSION);
    if (!line.isEmpty()) {
        tip += QLatin1Char('\n') + line;
    }
    // Repeating the same line leaves the icon untouched; an empty line brings back the bare name
    // and version.
    if (tip != icon_.toolTip()) {
        icon_.setToolTip(tip);
    }
}

void TrayIcon::setContextMenu(QMenu* menu)
{
    icon_.setContextMenu(menu);
}

void TrayIcon::show()
{
    icon_.show();
}

bool TrayIcon::isVisible() const
{
    return icon_.isVisible();
}

void TrayIcon::setAnimated(bool animated)
{
    // Asking again for the current state must not restart the loop at its first frame.
    if (animated == animated_) {
        return;
    }
    animated_ = animated;
    if (animated) {
        // Shown at once, since the timer's first tick comes only after a full interval.
        showFrame(0);
        animation_.start();
    } else {
        animation_.stop();
        showFrame(-1);
    }
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The second press of a double click arrives as DoubleClick and is ignored, so a double
    // click toggles once; the context menu opens by itself.
    if (reason == QSystemTrayIcon::DoubleClick) {
        // Forgets the press, so the release that ends the double click sends no second clicked().
        pressed_ = false;
    }
    if (reason != QSystemTrayIcon::Trigger) {
        return;
    }
    // The X tray icon reports the press; the click is the release over the icon, which only
    // its own widget sees. A notification host reports whole clicks.
    if (!watchIconWidget()) {
        emit clicked();
        return;
    }
    // The filter is in place by now, even on the first press, so the matching release will be
    // seen.
    pressed_ = true;
}

// Looks for the tray widget among this process's top-level windows by its object name. Once found
// it is kept, so the filter is not installed again at each press. False means there is no such
// widget, and the caller then takes the activation as a whole click.
bool TrayIcon::watchIconWidget()
{
    if (iconWidget_) {
        return true;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys")) {
            iconWidget_ = widget;
            widget->installEventFilter(this);
            return true;
        }
    }
    return false;
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == iconWidget_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && pressed_) {
            // Cleared wherever the button comes up: a release outside the icon cancels the click.
            pressed_ = false;
            if (iconWidget_->rect().contains(release->position().toPoint())) {
                emit clicked();
            }
        }
    }
    // The release is only observed; the icon widget still receives it.
    return QObject::eventFilter(watched, event);
}

void TrayIcon::showFrame(int frame)
{
    frame_ = frame;
    // A negative frame stands for the still icon; nextFrame goes from kFrames - 1 back to 0.
    icon_.setIcon(frame < 0 ? still_ : moving_[static_cast<std::size_t>(frame)]);
}

void TrayIcon::nextFrame()
{
    showFrame((frame_ + 1) % kFrames);
}

QMenu* createTrayMenu(QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("pmTray"));
    // The door, 16 x 16, is not enlarged: an icon never grows beyond its picture.
    auto* style = new MenuPictureStyle;
    // QWidget::setStyle does not take ownership, so the menu is made the style's parent and
    // deletes it.
    style->setParent(menu);
    menu->setStyle(style);
    for (const MenuEntry& entry : kMenuEntries) {
        QAction* action = entry.picture != nullptr ? menu->addAction(iconOf(entry.picture()),
                                                                     QLatin1String(entry.caption))
                                                   : menu->addAction(QLatin1String(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        // An entry without a picture is the one that can be checked.
        action->setCheckable(entry.picture == nullptr);
    }
    return menu;
}

QAction* trayMenuItem(const QMenu& menu, TrayItem item)
{
    // Relies on the menu holding exactly one action per table row; a separator or an inserted
    // action would shift the positions.
    return menu.actions().at(static_cast<qsizetype>(item));
}

} // namespace vistrel::ui
