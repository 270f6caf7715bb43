# Joystick service: SDL2's joystick subsystem (no video), plus the recording fake and
# the virtual devices that tests plug in through SDL.
find_package(SDL2 REQUIRED CONFIG)
target_sources(vistrel_platform PRIVATE
  sdl/JoystickSubsystem.cpp
  sdl/SdlJoystick.cpp
  sdl/VirtualJoystick.cpp
  sdl/DeviceWatch.cpp
  sdl/AxisOnlyDevices.cpp
  fake/FakeJoystick.cpp)
target_link_libraries(vistrel_platform PRIVATE SDL2::SDL2)
