# Joystick service: SDL2's joystick subsystem (no video); for tests, the recording fake and
# the virtual devices they plug in through SDL.
find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev) # plugging watched as SDL watches it
target_sources(vistrel_platform PRIVATE
  sdl/JoystickSubsystem.cpp
  sdl/SdlJoystick.cpp
  sdl/DeviceWatch.cpp
  sdl/PlugWatch.cpp
  sdl/AxisOnlyDevices.cpp
  sdl/UnreadableNodes.cpp)
target_link_libraries(vistrel_platform PRIVATE SDL2::SDL2 PkgConfig::LIBUDEV)
target_sources(vistrel_platform_testing PRIVATE
  sdl/VirtualJoystick.cpp
  fake/FakeJoystick.cpp)
