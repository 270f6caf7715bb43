# Single-instance guard: flock on a per-user lock file.
target_sources(vistrel_platform PRIVATE
  InstanceGuard.h
  posix/FlockInstanceGuard.h posix/FlockInstanceGuard.cpp)
target_sources(vistrel_platform_testing PRIVATE
  fake/FakeInstanceGuard.h fake/FakeInstanceGuard.cpp)
