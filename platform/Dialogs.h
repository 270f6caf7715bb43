#pragma once

#include <QString>
#include <memory>

namespace vistrel::platform {

// Modal message boxes with a single OK button, and the alert sound.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Information icon; owned by the focused widget's window; returns once the box is closed.
    virtual void information(const QString& caption, const QString& text) = 0;

    // The same with the error icon.
    virtual void error(const QString& caption, const QString& text) = 0;

    // The desktop's default alert sound.
    virtual void beep() = 0;
};

// The backend chosen at build time; needs a QApplication.
std::unique_ptr<Dialogs> createDialogs();

} // namespace vistrel::platform
