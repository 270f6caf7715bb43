# vistrel-trace plot: a replay drawn as a PNG or SVG picture.
find_package(Qt6 REQUIRED COMPONENTS Gui Svg)
add_library(vistrel_trace_plot STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Plot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotPicture.cpp
)
target_include_directories(vistrel_trace_plot PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vistrel_trace_plot PUBLIC vistrel_replay vistrel_trace_suggest Qt6::Gui Qt6::Svg PRIVATE vistrel_warnings)
set_target_properties(vistrel_trace_plot PROPERTIES AUTOMOC OFF)
target_link_libraries(vistrel-trace PRIVATE vistrel_trace_plot)
