#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace vistrel::app {

// The name the running program listens under for "vistrel --toggle" and its siblings.
inline constexpr char kCommandChannelName[] = "VistrelControl";

// What a request reaches in the running program.
struct ZControlRemote
{
    std::function<bool()> isOn;
    // The hotkey's own switch: beep, the switch flipped, the sign, the focus handed back.
    std::function<void()> flip;
    // The device line of the status answer.
    std::function<QString()> device;
};

// The answer line to one request line: "toggle", "on", "off" or "status". The first three
// answer "Z control on" or "Z control off" as it is after the request ("on" while on and "off"
// while off change nothing); "status" adds a tab and the device line. Anything else is
// answered with an error line beginning "error:".
QString answerRequest(const QString& request, const ZControlRemote& target);

// The device line: the joystick followed, its name, whether it answers.
QString deviceLine(int joyId, const QString& name, bool connected);

// The request an option asks for ("--toggle" -> "toggle"), or nothing for other arguments.
std::optional<std::string> requestOfOption(const char* option);

} // namespace vistrel::app
