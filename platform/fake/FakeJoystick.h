#pragma once

#include "platform/Joystick.h"
#include "platform/fake/Recorder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

namespace vistrel::platform::fake {

// A capability record as a device would report it; the name is cut to the field.
JoyCaps makeCaps(std::uint16_t mid, std::uint16_t pid, std::string_view name,
                 std::uint32_t axes = 3, std::uint32_t buttons = 0);

// Joysticks made up by a test, keeping the service's promises (an empty ID leaves the
// position untouched and gives a zero capability record). Records "caps 3;" and
// "release 3;"; position reads come every millisecond, so they are only counted.
class FakeJoystick final : public Joystick, public Recorder
{
public:
    void plug(unsigned id, const JoyCaps& caps, const JoyInfo& position = {});
    void move(unsigned id, const JoyInfo& position);
    void unplug(unsigned id);

    // Plugging and unplugging tell the handler at once, as the service would at its next look.
    void setDevicesChangedHandler(std::function<void()> handler) override
    {
        devicesChanged_ = std::move(handler);
    }

    // Watched, every ID tells when it speaks: nothing needs to poll it, and speak() calls the
    // handler as a report would.
    void setWatched(bool watched) { watched_ = watched; }
    bool watchedAt(unsigned /*id*/) override { return watched_; }
    void setSpeakHandler(std::function<void()> handler) override { speak_ = std::move(handler); }
    void speak() const
    {
        if (speak_) {
            speak_();
        }
    }

    bool readPosition(unsigned id, JoyInfo& info) override;
    void readCaps(unsigned id, JoyCaps& caps) override;
    void release(unsigned id) override;

    int positionReads() const { return positionReads_; }

private:
    struct Device
    {
        JoyCaps caps;
        JoyInfo position;
    };
    void tellDevicesChanged() const;

    std::map<unsigned, Device> devices_;
    std::function<void()> devicesChanged_;
    std::function<void()> speak_;
    bool watched_ = false;
    int positionReads_ = 0;
};

} // namespace vistrel::platform::fake
