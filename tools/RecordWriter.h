#pragma once

#include "platform/Joystick.h"

#include <cstdint>
#include <cstdio>
#include <sys/types.h>

namespace vistrel::trace {

// Writes polled positions as a replayable trace: the "t_ms,x,y,z" header, a row for
// the first sample, then a row only when x, y or z changes (buttons are not traced).
// Each row goes to the file as it is made, so a recording killed outright keeps its rows.
class RecordWriter
{
public:
    explicit RecordWriter(std::FILE* out);

    // False once a write has failed: nothing more is written, and a regular file is cut
    // back to its last whole row.
    bool sample(std::int64_t tMs, const platform::JoyInfo& position);
    long rows() const { return rows_; }
    // The errno of the failed write, or 0.
    int error() const { return error_; }

private:
    bool write(const char* data, std::size_t size);

    int fd_;
    platform::JoyInfo last_;
    long rows_ = 0;
    off_t whole_ = -1; // end of the last whole row in a regular file, -1 for a pipe
    int error_ = 0;
};

} // namespace vistrel::trace
