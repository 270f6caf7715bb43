# The command channel: a local socket beside the instance lock.
find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(vistrel_platform PRIVATE
  CommandChannel.h
  posix/LocalCommandChannel.h posix/LocalCommandChannel.cpp)
target_link_libraries(vistrel_platform PUBLIC Qt6::Network)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeCommandChannel.h fake/FakeCommandChannel.cpp)
