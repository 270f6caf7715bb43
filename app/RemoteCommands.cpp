/*
 * Holds both ends of the remote control: requestOfOption() makes the request word from an option,
 * and answerRequest() carries it out in the running program through the callbacks of
 * ZControlRemote. A new word has to be added to both.
 */
#include "app/RemoteCommands.h"

#include <cstring>

namespace vistrel::app {

namespace {

QString stateLine(bool on)
{
    return on ? QStringLiteral("Z control on") : QStringLiteral("Z control off");
}

} // namespace

QString answerRequest(const QString& request, const ZControlRemote& target)
{
    const bool on = target.isOn();
    if (request == QLatin1String("toggle") || (request == QLatin1String("on") && !on) ||
        (request == QLatin1String("off") && on)) {
        // The state is read again after the flip, so the reply tells what is in force now, not
        // what was asked for.
        target.flip();
        return stateLine(target.isOn());
    }
    if (request == QLatin1String("on") || request == QLatin1String("off")) {
        return stateLine(on);
    }
    if (request == QLatin1String("status")) {
        return stateLine(on) + QLatin1Char('\t') + target.device();
    }
    return QStringLiteral("error: unknown request");
}

QString deviceLine(int joyId, const QString& name, bool connected)
{
    if (!connected) {
        return QStringLiteral("Head tracker: not connected (joystick ID %1)").arg(joyId);
    }
    return QStringLiteral("Head tracker: %1, joystick ID %2").arg(name).arg(joyId);
}

std::optional<std::string> requestOfOption(const char* option)
{
    for (const char* request : {"toggle", "on", "off", "status"}) {
        // The prefix test comes first because option + 2 lies inside the string only when two
        // dashes are there.
        if (std::strncmp(option, "--", 2) == 0 && std::strcmp(option + 2, request) == 0) {
            return std::string(request);
        }
    }
    return std::nullopt;
}

} // namespace vistrel::app
