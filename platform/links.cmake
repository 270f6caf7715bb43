# Mail and web links: QDesktopServices.
target_sources(vistrel_platform PRIVATE
  Links.h
  qt/QtLinks.h qt/QtLinks.cpp)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeLinks.h)
