/*
 * Sets up a complete, linked group of windows for a test, with fakes in place of the joystick,
 * keys, foreground, hot keys, dialogs and links. The windows are built from the members declared
 * above them, so those exist before the first window and outlive the last. Construction goes in
 * three stages: create, link, then stop the timers and clear the joystick's log.
 */
#pragma once

#include "app/WindowLinks.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/fake/FakeForeground.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeJoystick.h"
#include "platform/fake/FakeKeyInjector.h"
#include "platform/fake/FakeLinks.h"
#include "ui/AboutU.h"
#include "ui/RXkeysU.h"
#include "ui/SignZu.h"
#include "ui/TurnU.h"
#include "ui/VLu.h"
#include "ui/ZChainState.h"

#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// The five windows on recording fakes, created in the program's order and linked by its own
// linkWindows, with their
// settings file in a fresh folder. The timers are stopped: a test drives the ticks itself.
struct WindowsFixture
{
    // Declared before iniPath, which is made from its path. The folder goes with the fixture, and
    // the settings file in it too.
    QTemporaryDir dir;
    QString iniPath = dir.filePath(QStringLiteral("Vistrel.ini"));
    vistrel::ui::ZChainState state;
    vistrel::platform::fake::FakeJoystick joystick;
    vistrel::platform::fake::FakeKeyInjector keys;
    vistrel::platform::fake::FakeForeground foreground;
    vistrel::platform::fake::FakeHotKeys hotKeys;
    vistrel::platform::fake::FakeDialogs dialogs;
    vistrel::platform::fake::FakeLinks links;

    std::unique_ptr<vistrel::ui::TfmMain> main;
    std::unique_ptr<vistrel::ui::TfmTurning> turning;
    std::unique_ptr<vistrel::ui::TfmRX_F11F12> receiver;
    std::unique_ptr<vistrel::ui::TfmAbout> about;
    std::unique_ptr<vistrel::ui::TfmSignZ> signZ;

    WindowsFixture()
    {
        using namespace vistrel::ui;
        main = std::make_unique<TfmMain>(state, TfmMain::Services{joystick, keys, foreground},
                                         iniPath);
        // Needs main to exist already, for the window itself and for the width of its stored outer
        // frame.
        turning =
            std::make_unique<TfmTurning>(state, *main, main->FormStorage1.outerFrame().width(),
                                         TfmTurning::Services{joystick, hotKeys, dialogs}, iniPath);
        // Both frame widths go in as one sum, so main and turning must be built first: widths 300
        // and 200 would give 500.
        receiver = std::make_unique<TfmRX_F11F12>(
            main->frameGeometry().width() + turning->frameGeometry().width(), iniPath);
        about = std::make_unique<TfmAbout>(links);
        signZ = std::make_unique<TfmSignZ>(iniPath, &foreground);
        vistrel::app::linkWindows({*main, *turning, *receiver, *about, *signZ});
        main->tmAskVL()->stop();
        main->tmZ()->stop();
        turning->tm1st()->stop();
        // Drops the calls logged while the windows were being set up, so a test's log starts
        // empty.
        joystick.clearLog();
    }

    // Destroyed in the reverse order of creation, as at program end.
    ~WindowsFixture()
    {
        signZ.reset();
        about.reset();
        receiver.reset();
        turning.reset();
        main.reset();
    }

    WindowsFixture(const WindowsFixture&) = delete;
    WindowsFixture& operator=(const WindowsFixture&) = delete;
};
