# replay: the Z chain run headless over a recorded or made-up trace.
add_library(vistrel_replay STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Replay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayTimeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TraceReader.cpp
)
target_include_directories(vistrel_replay PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vistrel_replay PUBLIC vistrel_core vistrel_settings PRIVATE vistrel_warnings)
set_target_properties(vistrel_replay PROPERTIES AUTOMOC OFF)
target_link_libraries(vistrel-trace PRIVATE vistrel_replay)
