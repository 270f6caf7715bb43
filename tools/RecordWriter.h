#pragma once

#include "platform/Joystick.h"

#include <cstdint>
#include <cstdio>

namespace vistrel::trace {

// Writes polled positions as a replayable trace: the "t_ms,x,y,z" header, a row for
// the first sample, then a row only when x, y or z changes (buttons are not traced).
class RecordWriter
{
public:
    explicit RecordWriter(std::FILE* out);

    void sample(std::int64_t tMs, const platform::JoyInfo& position);
    long rows() const { return rows_; }

private:
    std::FILE* out_;
    platform::JoyInfo last_;
    long rows_ = 0;
};

} // namespace vistrel::trace
