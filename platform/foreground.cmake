# Foreground window: the EWMH active window of the X root.
target_sources(vistrel_platform PRIVATE
  Foreground.h
  x11/X11Foreground.h x11/X11Foreground.cpp)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeForeground.h fake/FakeForeground.cpp)
