#pragma once

#include "platform/Dialogs.h"
#include "platform/fake/Recorder.h"

namespace vistrel::platform::fake {

// Records "info|caption|text;", "error|caption|text;" and "beep;", and returns at once.
class FakeDialogs final : public Dialogs, public Recorder
{
public:
    void information(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    void beep() override { record(QStringLiteral("beep")); }
};

} // namespace vistrel::platform::fake
