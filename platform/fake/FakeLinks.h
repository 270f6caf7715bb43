/*
 * Logs the address it is given to open and starts no browser or mail program.
 */
#pragma once

#include "platform/Links.h"
#include "platform/fake/Recorder.h"

namespace vistrel::platform::fake {

// Records "open mailto:someone@example.org;".
class FakeLinks final : public Links, public Recorder
{
public:
    void open(const QString& url) override { record(QStringLiteral("open ") + url); }
};

} // namespace vistrel::platform::fake
