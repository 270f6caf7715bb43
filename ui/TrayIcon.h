#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>

class QAction;
class QMenu;
class QWidget;

namespace vistrel::ui {

// The program's icon in the notification area: a closed eye while still, the moving eye
// (four frames, one every 250 ms) while animated. A left click (pressed and released on the
// icon) is reported as clicked(); a double click counts once, the middle button does
// nothing, the right button opens the menu given to it.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrameInterval = 250; // ms
    static constexpr int kFrames = 4;

    explicit TrayIcon(QObject* parent = nullptr);

    // "Vistrel v5.4", and below it the line given here, if any.
    QString toolTip() const;
    void setStateLine(const QString& line);
    void setContextMenu(QMenu* menu);
    // Puts the icon into the notification area.
    void show();
    bool isVisible() const;

    bool Animated() const { return animated_; }
    // Starts or stops the moving eye at once; setting the current state changes nothing.
    void setAnimated(bool animated);
    // Frame shown now: -1 for the still icon, else 0..3.
    int frame() const { return frame_; }

    // How the notification area reports a click on the icon.
    void onActivated(QSystemTrayIcon::ActivationReason reason);

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widget that shows the icon in an X tray, watched for the release of a press; false
    // when there is none (the icon lives with a notification host).
    bool watchIconWidget();

    void showFrame(int frame);
    void nextFrame();

    QSystemTrayIcon icon_;
    QTimer animation_;
    QIcon still_;
    std::array<QIcon, kFrames> moving_;
    bool animated_ = false;
    int frame_ = -1;
    QPointer<QWidget> iconWidget_;
    bool pressed_ = false;
};

// The tray menu's items in order, with the object names the handlers are known by.
enum class TrayItem
{
    Indicators,
    Turning,
    RXkeysF11F12,
    KeysOnlyToGame, // checked: the step keys go only to the game
    About1,
    Exit1,
};

// The menu pmTray with its six items and pictures, owned by `owner`.
QMenu* createTrayMenu(QWidget* owner);
QAction* trayMenuItem(const QMenu& menu, TrayItem item);

} // namespace vistrel::ui
