#include "platform/Joystick.h"
#include "platform/sdl/AxisOnlyDevices.h"
#include "platform/sdl/DeviceWatch.h"
#include "platform/sdl/InProcessDevices.h"
#include "platform/sdl/JoystickSubsystem.h"
#include "platform/sdl/PlugWatch.h"
#include "platform/sdl/UnreadableNodes.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QTimer>
#include <SDL.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vistrel::platform {
namespace {

constexpr int kMaxButtonBits = 32;

// How often SDL looks for plugged devices while every device in use is quiet, where
// nothing watches for them.
constexpr std::chrono::milliseconds kLookInterval{100};

// SDL axes run -32768..32767; the records carry 0..65535.
std::uint32_t axisValue(SDL_Joystick* joy, int axis, int axes)
{
    if (axis >= axes) {
        return 0;
    }
    return static_cast<std::uint32_t>(SDL_JoystickGetAxis(joy, axis) + 32768);
}

std::uint32_t buttonBits(SDL_Joystick* joy, int buttons)
{
    std::uint32_t bits = 0;
    for (int b = 0; b < std::min(buttons, kMaxButtonBits); ++b) {
        if (SDL_JoystickGetButton(joy, b) != 0) {
            bits |= std::uint32_t{1} << b;
        }
    }
    return bits;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Copies at most sizeof(field) bytes, backing off so no UTF-8 sequence is cut in two.
void copyName(const char* name, char (&field)[32])
{
    std::memset(field, 0, sizeof field);
    if (!name) {
        return;
    }
    const std::string_view text(name);
    std::size_t length = std::min(text.size(), sizeof field);
    if (length < text.size()) {
        // A sequence is at most four bytes, so look back at most three.
        std::size_t backed = 0;
        while (length > 0 && backed < 3 && isContinuationByte(text[length])) {
            --length;
            ++backed;
        }
    }
    std::memcpy(field, text.data(), length);
}

class SdlJoystick final : public Joystick
{
public:
    // With an event loop on this thread, devices at rest are left alone (see quiet()), and
    // where every device may come, plugging is watched as SDL watches for it.
    explicit SdlJoystick(std::function<bool(int)> admits)
        : admits_(std::move(admits)), watching_(QAbstractEventDispatcher::instance() != nullptr)
    {
        if (!subsystem_.ok() || admits_) {
            return;
        }
        const bool throughUdev = sdl::sdlFindsDevicesThroughUdev();
        if (watching_) {
            plugWatch_ = std::make_unique<sdl::PlugWatch>(throughUdev, [this] { plugsChanged(); });
            lateLook_.setSingleShot(true);
            QObject::connect(&lateLook_, &QTimer::timeout, [this] { lookAgain(); });
        }
        if (!throughUdev) {
            axisOnly_ = std::make_unique<sdl::AxisOnlyDevices>(plugsWatched());
        }
    }
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    bool readPosition(unsigned id, JoyInfo& info) override;
    void readCaps(unsigned id, JoyCaps& caps) override;
    void release(unsigned) override {}
    bool quietAt(unsigned id) override;
    bool watchedAt(unsigned id) override;
    void setSpeakHandler(std::function<void()> handler) override
    {
        speakHandler_ = std::move(handler);
    }
    std::vector<std::string> unreadableDevices() override { return sdl::unreadableJoystickNodes(); }
    void setDevicesChangedHandler(std::function<void()> handler) override
    {
        devicesChangedHandler_ = std::move(handler);
    }

private:
    struct Slot
    {
        SDL_Joystick* joy = nullptr;
        SDL_JoystickID instance = -1;
        int axes = 0;
        int buttons = 0;
        std::unique_ptr<sdl::DeviceWatch> watch;
        bool kernelNode = false; // watched through the device's own node
    };

    // No reader: an update for the devices' sake (a plug, an unplug).
    static constexpr unsigned kNoReader = ~0u;
    void update(bool full, unsigned reader = kNoReader);
    bool quiet(unsigned reader) const;
    bool plugsWatched() const { return plugWatch_ && plugWatch_->working(); }
    void plugsChanged();
    void lookAgain();
    void deviceSpoke();
    void deviceFailed();
    void retire(std::unique_ptr<sdl::DeviceWatch> watch);
    void dropDetached();
    void adoptNewDevices();
    bool holds(SDL_JoystickID instance) const;
    bool admits(int deviceIndex) const;
    void place(SDL_Joystick* joy, SDL_JoystickID instance);
    const Slot* slot(unsigned id) const;
    void tellDevicesChanged();

    sdl::JoystickSubsystem subsystem_; // first member: outlives every handle below
    std::function<bool(int)> admits_;  // empty: every device
    const bool watching_;
    std::unique_ptr<sdl::PlugWatch> plugWatch_; // only where every device is admitted
    // Buttonless head trackers SDL's own scan drops; only where SDL scans.
    std::unique_ptr<sdl::AxisOnlyDevices> axisOnly_;
    std::vector<Slot> slots_; // index = ID; an empty slot has no handle
    int live_ = 0;
    // Devices SDL lists that have no slot: filtered out or failed to open. Not retried
    // until they are plugged in again, so a broken device costs no open() per poll.
    std::vector<SDL_JoystickID> skipped_;
    std::vector<SDL_JoystickID> seenSkipped_;
    int listed_ = -1; // devices SDL listed after the last update
    std::chrono::steady_clock::time_point lastUpdate_;
    std::function<void()> speakHandler_;
    std::function<void()> devicesChangedHandler_;
    // The handler may read devices itself: it runs from the event loop, not inside update().
    QObject tellContext_;
    bool tellPending_ = false;
    // Watches of unplugged devices, kept until the event loop is past the one that may be
    // calling out of them.
    std::vector<std::unique_ptr<sdl::DeviceWatch>> retired_;
    // The looks after a plug was heard of.
    static constexpr std::array<std::chrono::milliseconds, 2> kLateLooks{
        std::chrono::milliseconds(20), std::chrono::milliseconds(250)};
    QTimer lateLook_;
    std::size_t lateLooks_ = 0;
};

SdlJoystick::~SdlJoystick()
{
    for (Slot& s : slots_) {
        if (s.joy) {
            SDL_JoystickClose(s.joy);
        }
    }
}

bool SdlJoystick::readPosition(unsigned id, JoyInfo& info)
{
    update(false, id);
    const Slot* s = slot(id);
    if (!s) {
        return false;
    }
    info.wXpos = axisValue(s->joy, 0, s->axes);
    info.wYpos = axisValue(s->joy, 1, s->axes);
    info.wZpos = axisValue(s->joy, 2, s->axes);
    info.wButtons = buttonBits(s->joy, s->buttons);
    return true;
}

void SdlJoystick::readCaps(unsigned id, JoyCaps& caps)
{
    update(true, id);
    caps = JoyCaps{};
    const Slot* s = slot(id);
    if (!s) {
        return;
    }
    // SDL knows the USB IDs only as a pair; a device lacking either reads as 0/0.
    caps.wMid = SDL_JoystickGetVendor(s->joy);
    caps.wPid = SDL_JoystickGetProduct(s->joy);
    copyName(SDL_JoystickName(s->joy), caps.szPname);
    caps.wNumButtons = static_cast<std::uint32_t>(s->buttons);
    caps.wNumAxes = static_cast<std::uint32_t>(s->axes);
}

bool SdlJoystick::quietAt(unsigned id)
{
    // A device SDL lists that no update has taken yet is not quiet: it is to be read.
    if (!watching_ || SDL_NumJoysticks() != std::max(listed_, 0)) {
        return false;
    }
    const Slot* s = slot(id);
    return s == nullptr || (s->watch && s->watch->working() && !s->watch->unread());
}

bool SdlJoystick::watchedAt(unsigned id)
{
    if (!watching_ || !subsystem_.ok()) {
        return false;
    }
    const Slot* s = slot(id);
    if (s == nullptr) {
        return plugsWatched();
    }
    return s->kernelNode && s->watch && s->watch->working();
}

// One SDL update, then the slots brought in line with the devices SDL now lists. Unless
// full, skipped while nothing the reader reads can have changed.
void SdlJoystick::update(bool full, unsigned reader)
{
    if (!subsystem_.ok() || (!full && quiet(reader))) {
        return;
    }
    // Taken before SDL reads: whatever the device says from here on, SDL reads it now or its
    // watch tells again. Only the one read is in use; the others' watches stay as they are.
    if (reader < slots_.size() && slots_[reader].watch) {
        slots_[reader].watch->taken();
    }
    lastUpdate_ = std::chrono::steady_clock::now();
    if (axisOnly_ && !plugsWatched()) {
        axisOnly_->notToldAnyMore();
    }
    if (axisOnly_) {
        axisOnly_->readNodes();
    }
    SDL_JoystickUpdate();
    // SDL takes a device's state as it opens one, but a node found here is SDL's already:
    // its state reaches SDL in an update.
    if (axisOnly_ && axisOnly_->refresh()) {
        SDL_JoystickUpdate();
    }
    dropDetached();
    // Every listed device either has a slot or is skipped; only a skipped one can be
    // swapped for a new device without the count changing.
    if (!skipped_.empty() || SDL_NumJoysticks() != live_) {
        adoptNewDevices();
    }
    listed_ = SDL_NumJoysticks();
}

// SDL's update costs more than the rest of a poll: it reads every device and looks for
// plugged ones each time. It can be left out while every device is watched, the one read
// has said nothing, SDL lists what it listed before, and plugging is watched or it is not
// yet time to look for new devices (a few times a second is soon enough for a plug).
bool SdlJoystick::quiet(unsigned reader) const
{
    const auto& inProcess = sdl::inProcessDevices();
    if (!watching_ || (inProcess.changesPending && inProcess.changesPending())) {
        return false;
    }
    for (const Slot& s : slots_) {
        if (s.joy && !(s.watch && s.watch->working())) {
            return false;
        }
    }
    if (const Slot* s = slot(reader); s != nullptr && s->watch->unread()) {
        return false;
    }
    return SDL_NumJoysticks() == listed_ &&
           (plugsWatched() || std::chrono::steady_clock::now() - lastUpdate_ < kLookInterval);
}

// SDL's own watch has the same news: it takes them in this update. Its copy may still be on
// the way, though (each listener is sent its own), and a node's permissions may settle after
// it shows: two more looks a little later take what this one missed. A plug is rare, so they
// cost nothing at rest.
void SdlJoystick::plugsChanged()
{
    if (axisOnly_) {
        axisOnly_->folderChanged();
    }
    update(true);
    lateLooks_ = 0;
    lateLook_.start(kLateLooks[0]);
}

void SdlJoystick::lookAgain()
{
    if (axisOnly_) {
        axisOnly_->folderChanged();
    }
    update(true);
    if (++lateLooks_ < kLateLooks.size()) {
        lateLook_.start(kLateLooks[lateLooks_]);
    }
}

void SdlJoystick::deviceSpoke()
{
    if (speakHandler_) {
        speakHandler_();
    }
}

// Mostly an unplug, which the update finds. A device still there is read from now on: its
// reader learns so at the next read.
void SdlJoystick::deviceFailed()
{
    update(true);
    if (std::any_of(slots_.begin(), slots_.end(),
                    [](const Slot& s) { return s.watch && !s.watch->working(); })) {
        deviceSpoke();
    }
}

// The watch may be the one calling out right now; it goes once the event loop is past it.
void SdlJoystick::retire(std::unique_ptr<sdl::DeviceWatch> watch)
{
    if (!watch) {
        return;
    }
    if (retired_.empty()) {
        QTimer::singleShot(0, &tellContext_, [this] { retired_.clear(); });
    }
    retired_.push_back(std::move(watch));
}

void SdlJoystick::dropDetached()
{
    for (Slot& s : slots_) {
        if (s.joy && !SDL_JoystickGetAttached(s.joy)) {
            SDL_JoystickClose(s.joy);
            retire(std::move(s.watch));
            s = Slot{};
            --live_;
            tellDevicesChanged();
        }
    }
}

void SdlJoystick::adoptNewDevices()
{
    seenSkipped_.clear();
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        if (instance < 0 || holds(instance)) {
            continue;
        }
        const bool skippedBefore =
            std::find(skipped_.begin(), skipped_.end(), instance) != skipped_.end();
        SDL_Joystick* joy = (skippedBefore || !admits(index)) ? nullptr : SDL_JoystickOpen(index);
        if (joy) {
            place(joy, instance);
        } else {
            seenSkipped_.push_back(instance);
        }
    }
    skipped_.swap(seenSkipped_);
}

bool SdlJoystick::holds(SDL_JoystickID instance) const
{
    return std::any_of(slots_.begin(), slots_.end(),
                       [instance](const Slot& s) { return s.joy && s.instance == instance; });
}

bool SdlJoystick::admits(int deviceIndex) const
{
    return !admits_ || admits_(deviceIndex);
}

// The lowest free ID, so an unplugged device's ID waits for the next arrival.
void SdlJoystick::place(SDL_Joystick* joy, SDL_JoystickID instance)
{
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.joy; });
    if (free == slots_.end()) {
        free = slots_.insert(slots_.end(), Slot{});
    }
    free->joy = joy;
    free->instance = instance;
    free->axes = std::max(SDL_JoystickNumAxes(joy), 0);
    free->buttons = std::max(SDL_JoystickNumButtons(joy), 0);
    if (watching_) {
        int fd = axisOnly_ ? axisOnly_->openWatchDescriptor(instance) : -1;
        free->kernelNode = fd >= 0;
        if (fd < 0) {
            fd = sdl::openWatchDescriptor(joy, &free->kernelNode);
        }
        if (fd >= 0) {
            // A device gone from its node is dropped at once, so the one that takes its
            // place is told apart; what SDL makes of it shows in the update.
            free->watch = std::make_unique<sdl::DeviceWatch>(
                fd, [this] { deviceSpoke(); }, [this] { deviceFailed(); });
        }
    }
    ++live_;
    tellDevicesChanged();
}

void SdlJoystick::tellDevicesChanged()
{
    if (!devicesChangedHandler_ || tellPending_) {
        return;
    }
    tellPending_ = true;
    QTimer::singleShot(0, &tellContext_, [this] {
        tellPending_ = false;
        if (devicesChangedHandler_) {
            devicesChangedHandler_();
        }
    });
}

const SdlJoystick::Slot* SdlJoystick::slot(unsigned id) const
{
    return id < slots_.size() && slots_[id].joy ? &slots_[id] : nullptr;
}

} // namespace

namespace sdl {
std::unique_ptr<Joystick> createSdlJoystick(std::function<bool(int)> admits)
{
    return std::make_unique<SdlJoystick>(std::move(admits));
}
} // namespace sdl

std::unique_ptr<Joystick> createJoystick()
{
    return std::make_unique<SdlJoystick>(std::function<bool(int)>{});
}

} // namespace vistrel::platform
