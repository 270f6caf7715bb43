#pragma once

#include "platform/CommandChannel.h"
#include "platform/fake/Recorder.h"

#include <optional>

namespace vistrel::platform::fake {

// Records "listen NAME;" and keeps the handler; ask() plays a client.
class FakeCommandChannel final : public CommandChannel, public Recorder
{
public:
    bool listen(const QString& name) override;
    void serve(Handler handler) override { handler_ = std::move(handler); }

    void setListens(bool listens) { listens_ = listens; }
    // The handler's answer, or nothing while no handler serves.
    std::optional<QString> ask(const QString& request) const;

private:
    Handler handler_;
    bool listens_ = true;
};

} // namespace vistrel::platform::fake
