/*
 * Plugs a scripted joystick into SDL and gives it a descriptor that readers can wait on. A setter
 * passes its value to SDL and, if it differs from the last one, marks the device as changed and
 * writes to the descriptor; SDL's next update clears the mark through runUpdateHook(). The
 * descriptors and the count of marked devices are shared by all virtual joysticks of the process
 * without a lock, so everything here has to stay on one thread.
 */
#include "platform/sdl/VirtualJoystick.h"

#include "platform/sdl/InProcessDevices.h"
#include "platform/sdl/JoystickSubsystem.h"

#include <SDL.h>
#include <fcntl.h>
#include <map>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vistrel::platform::sdl {

// Exists only while the joystick is plugged in: a null device_ means it never attached or was
// unplugged, and the setters then do nothing.
struct VirtualJoystick::Device
{
    SDL_Joystick* joy = nullptr;
    SDL_JoystickID instance = -1;
    int changeFd = -1;
    bool signalled = false; // since the last update
    // The values last set here, kept to tell a real change from a repeat.
    std::vector<std::int16_t> axes;
    std::vector<bool> buttons;
};

namespace {

// Change descriptors of the plugged virtual joysticks by instance ID. All on one thread.
std::map<SDL_JoystickID, int>& changeDescriptors()
{
    static std::map<SDL_JoystickID, int> descriptors;
    return descriptors;
}

// How many virtual joysticks changed since SDL last updated them.
int& changedDevices()
{
    static int count = 0;
    return count;
}

void setSignalled(bool& signalled, bool on)
{
    // The count moves only when the mark flips, so it equals the number of marked devices however
    // often one is set or cleared.
    if (signalled != on) {
        signalled = on;
        changedDevices() += on ? 1 : -1;
    }
}

void notify(int changeFd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(changeFd, &one, sizeof one);
}

void SDLCALL updateCallback(void* userdata)
{
    // The pointer the constructor put in desc.userdata. The class can be neither copied nor moved,
    // so it stays right while the device is attached.
    static_cast<VirtualJoystick*>(userdata)->runUpdateHook();
}

// Readers watch a virtual joystick through its change descriptor.
void registerWatch()
{
    setInProcessDevices({changeDescriptorOf, virtualChangesPending});
}

} // namespace

std::unique_ptr<Joystick> createVirtualOnlyJoystick()
{
    registerWatch();
    // Given a filter, the service neither watches for plugs nor looks for axis-only devices.
    return createSdlJoystick([](int deviceIndex) { return SDL_JoystickIsVirtual(deviceIndex); });
}

VirtualJoystick::VirtualJoystick(VirtualJoystickSetup setup) : setup_(std::move(setup))
{
    registerWatch();
    if (!subsystem_.ok()) {
        return;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(setup_.axes);
    desc.nbuttons = static_cast<Uint16>(setup_.buttons);
    desc.vendor_id = setup_.vendor;
    desc.product_id = setup_.product;
    desc.name = setup_.name.c_str();
    desc.userdata = this;
    desc.Update = updateCallback;

    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        return;
    }
    // Setting values needs an open handle; it also pins the device until we unplug it.
    auto device = std::make_unique<Device>();
    // An index shifts as devices come and go; the instance ID stays, so that is what is kept.
    device->instance = SDL_JoystickGetDeviceInstanceID(index);
    device->joy = SDL_JoystickOpen(index);
    if (!device->joy) {
        SDL_JoystickDetachVirtual(index);
        return;
    }
    device->axes.assign(static_cast<std::size_t>(setup_.axes), 0);
    device->buttons.assign(static_cast<std::size_t>(setup_.buttons), false);
    // Without a descriptor the joystick still works, but changeDescriptorOf() gives -1 for it and
    // no change is signalled.
    device->changeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (device->changeFd >= 0) {
        changeDescriptors()[device->instance] = device->changeFd;
    }
    // Set last, so an update SDL runs during the steps above finds no device and leaves onUpdate
    // alone.
    device_ = std::move(device);
}

void VirtualJoystick::signalChange()
{
    // Once said is enough until the next update has taken the values.
    if (device_ && device_->changeFd >= 0 && !device_->signalled) {
        setSignalled(device_->signalled, true);
        notify(device_->changeFd);
    }
}

bool virtualChangesPending()
{
    return changedDevices() > 0;
}

int changeDescriptorOf(int instance)
{
    const auto& descriptors = changeDescriptors();
    const auto found = descriptors.find(instance);
    // The duplicate shares the eventfd's counter, so a write to the original wakes its holder, and
    // closing it leaves the original open.
    return found == descriptors.end() ? -1 : ::fcntl(found->second, F_DUPFD_CLOEXEC, 0);
}

VirtualJoystick::~VirtualJoystick()
{
    unplug();
}

void VirtualJoystick::runUpdateHook()
{
    // Cleared before onUpdate runs, so a value the hook changes marks the device again and is
    // announced.
    if (device_) {
        setSignalled(device_->signalled, false);
    }
    if (device_ && setup_.onUpdate) {
        setup_.onUpdate(*this);
    }
}

bool VirtualJoystick::attached() const
{
    return device_ != nullptr;
}

void VirtualJoystick::setAxis(int axis, std::int16_t value)
{
    if (!device_ || axis < 0 || axis >= static_cast<int>(device_->axes.size())) {
        return;
    }
    // SDL gets the value before the signal goes out, so a woken reader finds it. Setting 500 twice
    // from rest passes it on twice but signals once.
    SDL_JoystickSetVirtualAxis(device_->joy, axis, value);
    // Like a real device, it speaks only when something changed.
    if (device_->axes[static_cast<std::size_t>(axis)] != value) {
        device_->axes[static_cast<std::size_t>(axis)] = value;
        signalChange();
    }
}

void VirtualJoystick::setButton(int button, bool down)
{
    if (!device_ || button < 0 || button >= static_cast<int>(device_->buttons.size())) {
        return;
    }
    SDL_JoystickSetVirtualButton(device_->joy, button, down ? SDL_PRESSED : SDL_RELEASED);
    if (device_->buttons[static_cast<std::size_t>(button)] != down) {
        device_->buttons[static_cast<std::size_t>(button)] = down;
        signalChange();
    }
}

void VirtualJoystick::unplug()
{
    if (!device_) {
        return;
    }
    // Looked up afresh, as the index may have moved since attaching. At -1 SDL no longer lists the
    // device, and only the handle and descriptor remain to be released.
    const int index = deviceIndexOf(device_->instance);
    if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
    }
    SDL_JoystickClose(device_->joy);
    if (device_->changeFd >= 0) {
        // A mark left behind would keep the shared count above zero, and virtualChangesPending()
        // would then stay true with no device left to clear it.
        setSignalled(device_->signalled, false);
        notify(device_->changeFd); // readers watching a duplicate learn of the unplug
        // Erased along with the close: the system may reuse the number, and a stale entry would
        // hand out some other file's descriptor.
        changeDescriptors().erase(device_->instance);
        ::close(device_->changeFd);
    }
    device_.reset();
}

} // namespace vistrel::platform::sdl
