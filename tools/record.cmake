# vistrel-trace record: a joystick polled every millisecond into a replayable trace.
add_library(vistrel_trace_record STATIC Record.cpp RecordWriter.cpp)
target_include_directories(vistrel_trace_record PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vistrel_trace_record PUBLIC vistrel_platform PRIVATE vistrel_warnings)
target_link_libraries(vistrel-trace PRIVATE vistrel_trace_record)
