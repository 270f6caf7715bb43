# Global hotkey: checked passive key grabs on the X root window.
pkg_check_modules(XCB_KEYSYMS REQUIRED IMPORTED_TARGET xcb-keysyms)
target_sources(vistrel_platform PRIVATE
  HotKeys.h VirtualKeys.h VirtualKeys.cpp
  x11/X11Keyboard.h x11/X11Keyboard.cpp
  x11/X11HotKeys.h x11/X11HotKeys.cpp)
target_link_libraries(vistrel_platform PRIVATE PkgConfig::XCB_KEYSYMS)
target_sources(vistrel_platform_testing PRIVATE
  fake/Recorder.h fake/Recorder.cpp
  fake/FakeHotKeys.h fake/FakeHotKeys.cpp)
