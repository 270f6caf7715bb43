#include "platform/sdl/VirtualJoystick.h"

#include <SDL.h>
#include <utility>

namespace vistrel::platform::sdl {

struct VirtualJoystick::Device
{
    SDL_Joystick* joy = nullptr;
    SDL_JoystickID instance = -1;
};

namespace {

void SDLCALL updateCallback(void* userdata)
{
    static_cast<VirtualJoystick*>(userdata)->runUpdateHook();
}

int deviceIndexOf(SDL_JoystickID instance)
{
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instance) {
            return index;
        }
    }
    return -1;
}

} // namespace

VirtualJoystick::VirtualJoystick(VirtualJoystickSetup setup) : setup_(std::move(setup))
{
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
    device->instance = SDL_JoystickGetDeviceInstanceID(index);
    device->joy = SDL_JoystickOpen(index);
    if (!device->joy) {
        SDL_JoystickDetachVirtual(index);
        return;
    }
    device_ = std::move(device);
}

VirtualJoystick::~VirtualJoystick()
{
    unplug();
}

void VirtualJoystick::runUpdateHook()
{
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
    if (device_) {
        SDL_JoystickSetVirtualAxis(device_->joy, axis, value);
    }
}

void VirtualJoystick::setButton(int button, bool down)
{
    if (device_) {
        SDL_JoystickSetVirtualButton(device_->joy, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
}

void VirtualJoystick::unplug()
{
    if (!device_) {
        return;
    }
    const int index = deviceIndexOf(device_->instance);
    if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
    }
    SDL_JoystickClose(device_->joy);
    device_.reset();
}

} // namespace vistrel::platform::sdl
