# vistrel-trace devices: the joysticks at IDs 0..15 with their identity.
add_library(vistrel_trace_devices STATIC Devices.cpp)
target_include_directories(vistrel_trace_devices PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vistrel_trace_devices PUBLIC vistrel_platform vistrel_core PRIVATE vistrel_warnings)
target_link_libraries(vistrel-trace PRIVATE vistrel_trace_devices)
