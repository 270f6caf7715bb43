#include "fuzz/Check.h"

#include <cstdio>
#include <cstdlib>

namespace vistrel::fuzz {

void fail(const char* property)
{
    std::fprintf(stderr, "property broken: %s\n", property);
    std::fflush(stderr);
    std::abort();
}

} // namespace vistrel::fuzz
