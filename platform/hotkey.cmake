# Global hotkey: checked passive key grabs on the X root window.
target_sources(vistrel_platform PRIVATE
  HotKeys.h
  x11/X11HotKeys.h x11/X11HotKeys.cpp)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeHotKeys.h fake/FakeHotKeys.cpp)
