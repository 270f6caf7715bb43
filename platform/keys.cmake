# Key injection: XTest on Qt's own X connection. The virtual-key table and the keyboard-map
# helpers are shared with the hotkey.
pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
pkg_check_modules(XCB_KEYSYMS REQUIRED IMPORTED_TARGET xcb-keysyms)
target_sources(vistrel_platform PRIVATE
  KeyInjector.h VirtualKeys.h VirtualKeys.cpp
  x11/X11Keyboard.h x11/X11Keyboard.cpp
  x11/X11KeyInjector.h x11/X11KeyInjector.cpp)
target_link_libraries(vistrel_platform PRIVATE PkgConfig::XCB_XTEST PkgConfig::XCB_KEYSYMS)
target_sources(vistrel_platform_testing PRIVATE
  fake/Recorder.h fake/Recorder.cpp
  fake/FakeKeyInjector.h fake/FakeKeyInjector.cpp)
