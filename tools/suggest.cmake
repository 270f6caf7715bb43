# vistrel-trace suggest: tuning values read from a recorded lean.
add_library(vistrel_trace_suggest STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Suggest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuggestRules.cpp
)
target_include_directories(vistrel_trace_suggest PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vistrel_trace_suggest PUBLIC vistrel_replay PRIVATE vistrel_warnings)
set_target_properties(vistrel_trace_suggest PROPERTIES AUTOMOC OFF)
target_link_libraries(vistrel-trace PRIVATE vistrel_trace_suggest)
