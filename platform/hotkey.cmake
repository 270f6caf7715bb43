# Global hotkey: checked passive key grabs on the X root window.
target_sources(vistrel_platform PRIVATE
  HotKeys.h
  x11/X11HotKeys.h x11/X11HotKeys.cpp
  fake/Recorder.h fake/Recorder.cpp
  fake/FakeHotKeys.h fake/FakeHotKeys.cpp)
