# System tray presence: the X tray selection's owner (followed through XFixes, with the window
# manager's) or Qt's StatusNotifierItem host on the session bus.
find_package(Qt6 REQUIRED COMPONENTS DBus)
pkg_check_modules(XCB_XFIXES REQUIRED IMPORTED_TARGET xcb-xfixes)
target_sources(vistrel_platform PRIVATE
  SystemTray.h
  x11/X11SystemTray.h x11/X11SystemTray.cpp)
target_link_libraries(vistrel_platform PRIVATE Qt6::Widgets Qt6::DBus PkgConfig::XCB_XFIXES)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeSystemTray.h)
