#pragma once

#include "platform/InstanceGuard.h"
#include "platform/fake/Recorder.h"

namespace vistrel::platform::fake {

// Records "acquire VistrelMutex;" and answers what the test chose.
class FakeInstanceGuard final : public InstanceGuard, public Recorder
{
public:
    explicit FakeInstanceGuard(InstanceLock answer = InstanceLock::Acquired) : answer_(answer) {}

    InstanceLock acquire(const QString& name) override;

    void setAnswer(InstanceLock answer) { answer_ = answer; }

private:
    InstanceLock answer_;
};

} // namespace vistrel::platform::fake
