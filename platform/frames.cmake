# Window frames: the EWMH frame extents, asked of the window manager before the first show.
target_sources(vistrel_platform PRIVATE
  FrameExtents.h
  x11/X11FrameExtents.h x11/X11FrameExtents.cpp)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeFrameExtents.h)
