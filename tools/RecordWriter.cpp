#include "tools/RecordWriter.h"

namespace vistrel::trace {

RecordWriter::RecordWriter(std::FILE* out) : out_(out)
{
    std::fputs("t_ms,x,y,z\n", out_);
}

void RecordWriter::sample(std::int64_t tMs, const platform::JoyInfo& position)
{
    const bool same = position.wXpos == last_.wXpos && position.wYpos == last_.wYpos &&
                      position.wZpos == last_.wZpos;
    if (rows_ > 0 && same) {
        return;
    }
    std::fprintf(out_, "%lld,%u,%u,%u\n", static_cast<long long>(tMs),
                 static_cast<unsigned>(position.wXpos), static_cast<unsigned>(position.wYpos),
                 static_cast<unsigned>(position.wZpos));
    last_ = position;
    ++rows_;
}

} // namespace vistrel::trace
