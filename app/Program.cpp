#include "app/Program.h"

#include "app/AppText.h"
#include "app/RemoteCommands.h"
#include "app/WindowLinks.h"
#include "platform/Services.h"
#include "settings/FormStorage.h"
#include "settings/IniFile.h"
#include "settings/ProgramSection.h"
#include "settings/ValueText.h"
#include "ui/AboutU.h"
#include "ui/RXkeysU.h"
#include "ui/SignZu.h"
#include "ui/TrayIcon.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"
#include "ui/WindowToggle.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <initializer_list>

namespace vistrel::app {

namespace {

using settings::kProgramSection;
// The box about a missing tray has been said to this user.
constexpr char kNoTrayToldKey[] = "NoTrayTold";

// The section stays unwritten after a failure, so the write at destruction tries again.
void reportWriteFailures(settings::FormStorage& storage, platform::Dialogs& dialogs)
{
    storage.setWriteFailedHandler([&dialogs](const QString& path) {
        dialogs.error(programTitle(), settings::FormStorage::writeFailedMessage(path));
    });
}

} // namespace

Program::Program(platform::Services& services, const QString& iniFileName)
    : services_(services), iniFileName_(iniFileName)
{
    createMain(iniFileName);
    createTurning(iniFileName);
    createReceiver(iniFileName);
    createAbout();
    createSignZ(iniFileName);
    linkWindows({*fmMain_, *fmTurning_, *fmRX_F11F12_, *fmAbout_, *fmSignZ_});
    for (QWidget* window : std::initializer_list<QWidget*>{fmMain_.get(), fmTurning_.get(),
                                                           fmRX_F11F12_.get(), fmAbout_.get()}) {
        ui::releaseImageWhenHidden(*window);
    }
    // After the start-up timer's own handler, which hides the windows.
    QObject::connect(fmTurning_->tm1st(), &QTimer::timeout, [this] {
        startedUp_ = true;
        followTray();
    });
    QObject::connect(services_.tray.get(), &platform::SystemTray::availabilityChanged,
                     [this] { followTray(); });
    // Requests that came while the windows were being made are answered now.
    if (services_.commands) {
        services_.commands->serve(
            [this](const QString& request) { return answerRequest(request, remote()); });
    }
}

Program::~Program()
{
    quiesce();
    holdWrites();
    // Each link is cut as the window it points to goes: a failed write's message box runs a
    // loop of its own in between.
    fmSignZ_.reset();
    fmAbout_.reset();
    fmRX_F11F12_.reset();
    fmMain_->setAuxWindows(nullptr, nullptr, nullptr);
    fmTurning_.reset();
    fmMain_->setTurning(nullptr);
    fmMain_.reset();
    if (!holdWrites().commit()) {
        services_.dialogs->error(programTitle(),
                                 settings::FormStorage::writeFailedMessage(iniFileName_));
    }
}

void Program::createMain(const QString& iniFileName)
{
    fmMain_ = std::make_unique<ui::TfmMain>(
        state_, ui::TfmMain::Services{*services_.joystick, *services_.keys, *services_.foreground},
        iniFileName);
    fmMain_->FormStorage1.setFrameExtents(frameExtents(*fmMain_));
    reportWriteFailures(fmMain_->FormStorage1, *services_.dialogs);
    // The window has written its section by now; a message box about a failed write would
    // not even open in a loop that had been told to end.
    QObject::connect(fmMain_.get(), &ui::TfmMain::mainClosed, [] { QCoreApplication::exit(0); });
    // A big settings file is rewritten once for the whole Exit, not once per window.
    QObject::connect(fmMain_.get(), &ui::TfmMain::exitStarted, [this] { holdWrites(); });
    followKeysOnlyToGame();
}

// Read once at start; written at each choice, which is in force for this run even when the
// file refuses it.
void Program::followKeysOnlyToGame()
{
    if (iniFileName_.isEmpty()) {
        return;
    }
    const std::string path = QFile::encodeName(iniFileName_).toStdString();
    fmMain_->setKeysOnlyToGame(settings::readKeysOnlyToGame(settings::IniFile(path)));
    QObject::connect(fmMain_.get(), &ui::TfmMain::keysOnlyToGameChosen, [this, path](bool on) {
        settings::IniFile ini(path);
        if (!settings::writeKeysOnlyToGame(ini, on)) {
            services_.dialogs->error(programTitle(),
                                     settings::FormStorage::writeFailedMessage(iniFileName_));
        }
    });
}

void Program::createTurning(const QString& iniFileName)
{
    fmTurning_ = std::make_unique<ui::TfmTurning>(
        state_, *fmMain_, fmMain_->FormStorage1.outerFrame().width(),
        ui::TfmTurning::Services{*services_.joystick, *services_.hotkey, *services_.dialogs},
        iniFileName);
    reportWriteFailures(fmTurning_->FormStorage1, *services_.dialogs);
    fmTurning_->FormStorage1.setFrameExtents(frameExtents(*fmTurning_));
    // Created visible: showing it reads the tuning values, the mode and the hotkey at once.
    // Until the start-up timer hides it again it is shown to the program only: mapped, it
    // would flash on the screen before it was painted, black, and over the window the user is
    // in (a game started first) it could take the keyboard.
    fmTurning_->setAttribute(Qt::WA_DontShowOnScreen);
    fmTurning_->show();
    QObject::connect(fmTurning_->tm1st(), &QTimer::timeout, fmTurning_.get(),
                     [this] { fmTurning_->setAttribute(Qt::WA_DontShowOnScreen, false); });
}

void Program::createReceiver(const QString& iniFileName)
{
    const int left =
        fmMain_->FormStorage1.outerFrame().width() + fmTurning_->FormStorage1.outerFrame().width();
    fmRX_F11F12_ = std::make_unique<ui::TfmRX_F11F12>(left, iniFileName);
    fmRX_F11F12_->FormStorage1.setFrameExtents(frameExtents(*fmRX_F11F12_));
    reportWriteFailures(fmRX_F11F12_->FormStorage1, *services_.dialogs);
}

void Program::createAbout()
{
    fmAbout_ = std::make_unique<ui::TfmAbout>(*services_.links);
    fmAbout_->setFrameExtents(frameExtents(*fmAbout_));
}

void Program::createSignZ(const QString& iniFileName)
{
    fmSignZ_ = std::make_unique<ui::TfmSignZ>(iniFileName, services_.foreground.get());
    reportWriteFailures(fmSignZ_->FormStorage1, *services_.dialogs);
}

void Program::followTray()
{
    if (!startedUp_) {
        return;
    }
    const bool missing = !services_.tray->available();
    fmMain_->setTrayMissing(missing);
    if (missing && !toldNoTray_) {
        toldNoTray_ = true;
        // Once per user: on a desktop that never has a tray the window itself is the sign
        // from then on. Remembered before the box, which waits for the user.
        if (iniFileName_.isEmpty()) {
            services_.dialogs->information(programTitle(), noTrayText());
            return;
        }
        settings::IniFile ini(QFile::encodeName(iniFileName_).toStdString());
        const std::optional<std::string> told = ini.read(kProgramSection, kNoTrayToldKey);
        if (told && settings::parseBoolean(*told).value_or(false)) {
            return;
        }
        ini.write(kProgramSection, kNoTrayToldKey, settings::formatBoolean(true));
        services_.dialogs->information(programTitle(), noTrayText());
    }
}

ZControlRemote Program::remote()
{
    return ZControlRemote{
        [this] { return fmMain_->zControlOn(); },
        [this] { fmTurning_->switchZControl(); },
        [this] {
            return deviceLine(fmTurning_->JoyId, fmTurning_->DeviceName, state_.DeviceConnected);
        },
    };
}

// Asked before the window is first shown: the default places of the windows and their stored
// rectangles are outer frames, which the window manager otherwise makes known only once it
// has framed a shown window.
QMargins Program::frameExtents(QWidget& window) const
{
    return services_.frames ? services_.frames->of(window.winId()) : QMargins();
}

void Program::exit()
{
    fmMain_->Exit1Click();
}

void Program::writeBeforeExit(const std::function<void(const QString&)>& failed)
{
    holdWrites();
    for (settings::FormStorage* storage : {&fmSignZ_->FormStorage1, &fmRX_F11F12_->FormStorage1,
                                           &fmTurning_->FormStorage1, &fmMain_->FormStorage1}) {
        if (!storage->writeBeforeExit()) {
            failed(storage->iniFileName());
        }
    }
    if (!exitWrites_->commit()) {
        failed(iniFileName_);
    }
}

settings::IniFile::Hold& Program::holdWrites()
{
    if (!exitWrites_) {
        exitWrites_ = std::make_unique<settings::IniFile::Hold>(
            QFile::encodeName(iniFileName_).toStdString());
    }
    return *exitWrites_;
}

// Once the loop has ended nothing may reach a window that is already gone: a message box about
// a failed write runs a loop of its own, in which timers, the hotkey and the tray still fire.
void Program::quiesce()
{
    fmMain_->tmAskVL()->stop();
    fmMain_->tmZ()->stop();
    // A watched device's reports would drive the step ticks.
    services_.joystick->setSpeakHandler({});
    fmTurning_->tm1st()->stop();
    services_.hotkey->blockSignals(true);
    if (services_.commands) {
        services_.commands->serve({});
    }
    services_.tray->blockSignals(true);
    fmMain_->RxTrayIcon()->blockSignals(true);
    for (QAction* item : fmMain_->pmTray()->actions()) {
        item->blockSignals(true);
    }
}

} // namespace vistrel::app
