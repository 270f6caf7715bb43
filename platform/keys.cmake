# Key injection: XTest on Qt's own X connection.
pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
target_sources(vistrel_platform PRIVATE
  KeyInjector.h
  x11/X11KeyInjector.h x11/X11KeyInjector.cpp)
target_link_libraries(vistrel_platform PRIVATE PkgConfig::XCB_XTEST)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeKeyInjector.h fake/FakeKeyInjector.cpp)
