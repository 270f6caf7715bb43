// Another program that holds F7 as its own global hotkey, for checking that the program
// starts and runs when its hotkey is taken. Prints "held" once it holds the key, "refused"
// (status 1) when it cannot, and keeps the key until it is ended.
#include "platform/HotKeys.h"
#include "platform/VirtualKeys.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    auto hotKeys = vistrel::platform::createHotKeys();
    const quint32 id = hotKeys->atom(QStringLiteral("OtherProgramHotkey"));
    if (!hotKeys->registerHotKey(id, 0, vistrel::platform::VkF7)) {
        std::puts("refused");
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
