#pragma once

#include "app/WindowLinks.h"
#include "settings/IniFile.h"
#include "ui/ZChainState.h"

#include <QMargins>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace vistrel::platform {
struct Services;
}

namespace vistrel::app {

struct ZControlRemote;

// The five windows, made in the program's fixed order and taken down in the reverse one.
//
// Creation: Indicators, Tweak (shown at once, so its stored values are in force from the
// start), F11 F12 receiver, About, Z sign; each is given the settings file. Destruction, by
// the destructor: Z sign, About, receiver, Tweak, Indicators; each window writes its section
// if it was read and not written since, before its own destroy handling. A failed write is
// reported in an error box and does not stop the shutdown. From Exit on, the sections reach
// the file together, in one replacement, once the last window has written.
class Program
{
public:
    // The services must outlive the program. iniFileName is the settings file's path; empty
    // means no file at all.
    Program(platform::Services& services, const QString& iniFileName);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Exit from the tray menu: the Indicators window is shown and closed (its section
    // written), then the message loop ends.
    //
    // Where the desktop has no system tray, after the start-up or when the tray goes away,
    // the Indicators window stands in for the icon, and an information box says why, once
    // for the user: the settings file remembers it ("NoTrayTold" in the section "Vistrel");
    // a tray that appears takes over again.
    //
    // The tray menu's "Keys only to the game" is kept in the same section
    // ("KeysOnlyToGame"): read at start, written whenever the pilot changes it.
    void exit();

    // The process ends without the windows taken down (the display went away): each section
    // is written as the destructor would write it, in its order, with no box; failed is told
    // the file of each write that failed.
    void writeBeforeExit(const std::function<void(const QString& file)>& failed);

    ui::TfmMain& fmMain() { return *fmMain_; }
    ui::TfmTurning& fmTurning() { return *fmTurning_; }
    ui::TfmRX_F11F12& fmRX_F11F12() { return *fmRX_F11F12_; }
    ui::TfmAbout& fmAbout() { return *fmAbout_; }
    ui::TfmSignZ& fmSignZ() { return *fmSignZ_; }
    const ui::ZChainState& state() const { return state_; }

private:
    void createMain(const QString& iniFileName);
    void createTurning(const QString& iniFileName);
    void createReceiver(const QString& iniFileName);
    void createAbout();
    void createSignZ(const QString& iniFileName);
    void followTray();
    // What "vistrel --toggle" and its siblings reach.
    ZControlRemote remote();
    void followKeysOnlyToGame();
    void quiesce();
    settings::IniFile::Hold& holdWrites();
    QMargins frameExtents(QWidget& window) const;

    platform::Services& services_;
    QString iniFileName_;
    ui::ZChainState state_;
    // The start-up has hidden the windows: from then on the tray's absence shows one.
    bool startedUp_ = false;
    bool toldNoTray_ = false;
    // The store passes of Exit, held for one replacement of the file.
    std::unique_ptr<settings::IniFile::Hold> exitWrites_;

    std::unique_ptr<ui::TfmMain> fmMain_;
    std::unique_ptr<ui::TfmTurning> fmTurning_;
    std::unique_ptr<ui::TfmRX_F11F12> fmRX_F11F12_;
    std::unique_ptr<ui::TfmAbout> fmAbout_;
    std::unique_ptr<ui::TfmSignZ> fmSignZ_;
};

} // namespace vistrel::app
