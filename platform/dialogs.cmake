# Message boxes and the alert sound: Qt Widgets.
target_sources(vistrel_platform PRIVATE
  Dialogs.h
  qt/QtDialogs.h qt/QtDialogs.cpp)
target_link_libraries(vistrel_platform PRIVATE Qt6::Widgets)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeDialogs.h fake/FakeDialogs.cpp)
