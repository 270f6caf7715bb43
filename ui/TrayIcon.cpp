#include "ui/TrayIcon.h"

#include "Version.h"
#include "ui/pictures/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QMenu>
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
    QImage (*picture)();
};

const std::array<MenuEntry, 5> kMenuEntries{{
    {"Indicators", "Indicators", pictures::menuOpenEye},
    {"Turning", "Tweak", pictures::menuWrenchHammer},
    {"RXkeysF11F12", "F11 F12 receiver", pictures::menuSlider},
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
        if (metric == PM_SmallIconSize) {
            return 32;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), m_still(iconOf(pictures::trayClosedEye()))
{
    setObjectName(QStringLiteral("RxTrayIcon"));
    const auto frames = pictures::trayOpenEyeFrames();
    for (int i = 0; i < kFrames; ++i) {
        m_moving[static_cast<std::size_t>(i)] = iconOf(frames[static_cast<std::size_t>(i)]);
    }
    m_icon.setToolTip(QStringLiteral("Vistrel v" VISTREL_VERSION));
    m_icon.setIcon(m_still);
    m_animation.setInterval(kFrameInterval);
    connect(&m_animation, &QTimer::timeout, this, &TrayIcon::nextFrame);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
}

QString TrayIcon::toolTip() const
{
    return m_icon.toolTip();
}

void TrayIcon::setContextMenu(QMenu* menu)
{
    m_icon.setContextMenu(menu);
}

void TrayIcon::show()
{
    m_icon.show();
}

bool TrayIcon::isVisible() const
{
    return m_icon.isVisible();
}

void TrayIcon::setAnimated(bool animated)
{
    if (animated == m_animated) {
        return;
    }
    m_animated = animated;
    if (animated) {
        showFrame(0);
        m_animation.start();
    } else {
        m_animation.stop();
        showFrame(-1);
    }
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The second press of a double click arrives as DoubleClick and is ignored, so a double
    // click toggles once; the context menu opens by itself.
    if (reason == QSystemTrayIcon::DoubleClick) {
        m_pressed = false;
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
    m_pressed = true;
}

bool TrayIcon::watchIconWidget()
{
    if (m_iconWidget) {
        return true;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys")) {
            m_iconWidget = widget;
            widget->installEventFilter(this);
            return true;
        }
    }
    return false;
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_iconWidget && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && m_pressed) {
            m_pressed = false;
            if (m_iconWidget->rect().contains(release->position().toPoint())) {
                emit clicked();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::showFrame(int frame)
{
    m_frame = frame;
    m_icon.setIcon(frame < 0 ? m_still : m_moving[static_cast<std::size_t>(frame)]);
}

void TrayIcon::nextFrame()
{
    showFrame((m_frame + 1) % kFrames);
}

QMenu* createTrayMenu(QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("pmTray"));
    // The door, 16 x 16, is not enlarged: an icon never grows beyond its picture.
    auto* style = new MenuPictureStyle;
    style->setParent(menu);
    menu->setStyle(style);
    for (const MenuEntry& entry : kMenuEntries) {
        QAction* action = menu->addAction(iconOf(entry.picture()), QLatin1String(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
    }
    return menu;
}

QAction* trayMenuItem(const QMenu& menu, TrayItem item)
{
    return menu.actions().at(static_cast<qsizetype>(item));
}

} // namespace vistrel::ui
