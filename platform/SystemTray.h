#pragma once

#include <QObject>
#include <memory>

namespace vistrel::platform {

// Whether the desktop has a notification area (system tray) that shows the program's icon,
// and when that changes: a panel started after the program, or one that went away.
class SystemTray : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool available() const = 0;

signals:
    // Only on a real change of available().
    void availabilityChanged(bool available);
};

// The backend chosen at build time; needs a QApplication.
std::unique_ptr<SystemTray> createSystemTray();

} // namespace vistrel::platform
