# Joystick service: SDL2's joystick subsystem (no video); for tests, the recording fake and
# the virtual devices they plug in through SDL.
find_package(SDL2 REQUIRED CONFIG)
target_sources(vistrel_platform PRIVATE
  sdl/JoystickSubsystem.cpp
  sdl/SdlJoystick.cpp
  sdl/DeviceWatch.cpp
  sdl/AxisOnlyDevices.cpp
  sdl/UnreadableNodes.cpp)
target_link_libraries(vistrel_platform PRIVATE SDL2::SDL2)
target_sources(vistrel_platform_testing PRIVATE
  sdl/VirtualJoystick.cpp
  fake/FakeJoystick.cpp)
