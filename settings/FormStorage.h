#pragma once

#include "settings/IniFile.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vistrel::settings {

class IniText;

// The stored-values component of one window: its section of the settings file holds the
// window's placement and a list of control values. The section is read each time the
// window goes from hidden to shown (before the window's own show handling and before it is
// drawn) and written when the window reports an allowed close or its destruction.
class FormStorage : public QObject
{
    Q_OBJECT
public:
    enum class Option
    {
        Position = 1,      // a read applies the stored position
        State = 2,         // a read applies the stored show state
        ActiveControl = 4, // the focused control is written and restored
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The primary screen as the placement keys see it.
    struct Screen
    {
        int pixelsPerInch = 96;
        QSize size;
    };

    // The section is the window's class name, e.g. "TfmMain".
    FormStorage(QWidget& window, std::string section, Options options);

    // Until a path is given, nothing is read or written.
    void setIniFileName(const QString& path);
    QString iniFileName() const;

    // Control values, written and read in the order they are added. The key is the
    // control's name, an underscore and the property's name ("sbZmax_Value"). A setter must
    // act as a change made by the user: when the value differs, the control's handler runs.
    // Boolean: "True"/"False" in either case; any other text leaves the value unchanged.
    void addBoolean(std::string key, std::function<bool()> get, std::function<void(bool)> set);
    // Integer (also the hotkey): decimal or hex after "$"/"0x"; anything else gives 0.
    void addInteger(std::string key, std::function<int()> get, std::function<void(int)> set);
    // Number (a spin edit's value): limited to min..max, then rounded half to even; a text
    // that is no number leaves the value unchanged.
    void addNumber(std::string key, int min, int max, std::function<int()> get,
                   std::function<void(int)> set);
    // Values whose reading has rules of their own across keys: texts gives their keys and texts
    // in order, written in the group's place in the list; apply is given the section (lookups as
    // in the whole file) when the stored values are applied, and sets them as user changes.
    void addGroup(std::function<IniFile::Values()> texts,
                  std::function<void(const IniText& section)> apply);

    // For the application's main window: whether the application as a whole counts as
    // minimized (written as show state 2), and how a stored minimized state is applied to it
    // (the window itself then stays normal).
    void setApplicationMinimize(std::function<bool()> isMinimized, std::function<void()> minimize);

    // Called with the file's path when a write fails; that write changed nothing in the file.
    void setWriteFailedHandler(std::function<void(const QString& path)> handler);
    // The message for a failed write: "Unable to write to <path>."
    static QString writeFailedMessage(const QString& path);

    // The frame the window manager gives the window, for its outer rectangle while the
    // window has not been framed yet.
    void setFrameExtents(QMargins extents);
    // The window's outer rectangle when neither minimized nor maximized.
    QRect outerFrame() const;
    // Shown and really on the screen, not only to the program.
    bool shownOnScreen() const;

    // Replaces the primary screen's values, for tests.
    void setScreenSource(std::function<Screen()> source);

    // The window's close request was allowed (call it from the close handler after
    // accepting): writes the section if it has been read during this run.
    void closeAccepted();
    // The window is being destroyed (call it first in the window's destructor): hides the
    // window, then writes the section if it has been read and not written since.
    void windowDestroying();

    // The process ends without taking its windows down (the display went away): writes the
    // section as destruction would, if read and not written since, without touching the
    // window or calling the failure handler. False when the write failed.
    bool writeBeforeExit();

    // Read of the section; runs by itself when the window is shown.
    void readSection();
    // Applies the stored control values at once, the placement aside: for a window created
    // visible, whose values must be in force before anything of its first show runs (Qt sends
    // the resize made while hidden before the show). The show still reads the whole section.
    void applyStoredValues();

    bool restored() const { return restored_; }
    bool written() const { return written_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        std::function<IniFile::Values()> texts;    // current values in their text forms
        std::function<void(const IniText&)> apply; // converts and sets what the section holds
    };

    // One key's entry: apply gets the key's text, and nothing happens when the key is missing.
    void addKey(std::string key, std::function<std::string()> text,
                std::function<void(const std::string&)> apply);

    // wholeSection false: the control values alone, the section not counted as read.
    void readStored(bool wholeSection);
    // frame: the window's outer rectangle, read before anything hid the window.
    bool writeSection(bool destroying, const QRect& frame, bool reportFailure = true);
    void addPlacement(IniFile::Values& values, bool destroying, const QRect& frame) const;
    void readPosition(const IniText& ini) const;
    void placeFrame(QPoint topLeft) const;
    void readShowState(const IniText& ini) const;
    void readValues(const IniText& ini) const;
    void readActiveControl(const IniText& ini) const;
    std::string resolutionSuffix(const Screen& screen) const;
    QWidget* focusedControl() const;

    QWidget& window_;
    std::string section_;
    Options options_;
    std::filesystem::path path_;
    std::vector<Entry> entries_;
    std::function<bool()> appIsMinimized_;
    std::function<void()> minimizeApp_;
    std::function<void(const QString&)> writeFailed_;
    std::function<Screen()> screen_;
    QMargins frameExtents_;
    // Where the frame was last seen (or put), for a window hidden before the program learnt
    // its frame: its client area has moved in by the frame, the frame has not moved.
    mutable std::optional<QPoint> knownFrame_;
    bool restored_ = false;
    bool written_ = false;
    bool destroyed_ = false;
    bool reading_ = false;
    bool everShown_ = false;
};

} // namespace vistrel::settings

Q_DECLARE_OPERATORS_FOR_FLAGS(vistrel::settings::FormStorage::Options)
