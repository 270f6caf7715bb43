#pragma once

#include "core/ZChain.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel::trace {

// Largest time a trace may hold: a 32-bit millisecond count, about 49 days.
inline constexpr int64_t kMaxTraceMs = 4294967295;

// Longest line a trace may hold; a reading takes some 30 bytes.
inline constexpr std::size_t kMaxLineBytes = 65536;

// The bytes as they can be shown on a terminal: other than printable ASCII as \xNN, and a
// backslash doubled.
std::string printable(std::string_view bytes);

// One line of a trace: `t_ms,x,y,z`.
struct TracePoint
{
    int64_t tMs = 0;
    core::Sample sample;
};

// Outcome of parsing one line.
enum class LineKind
{
    Sample,  // a reading, in the point
    Skipped, // the header or a comment
    Error,   // malformed or out of range; the message says why
};

// Parses one line (without its line break). The header is recognised only while headerAllowed.
LineKind parseTraceLine(std::string_view line, bool headerAllowed, TracePoint& point,
                        std::string& error);

// Reads a trace stream line by line in large blocks, checking every line and the order of times.
class TraceReader
{
public:
    // The stream stays owned by the caller; name is used in error messages.
    TraceReader(std::FILE* stream, std::string name);

    // Next reading. False at the end of the trace or on an error (then error() is not empty),
    // a line longer than kMaxLineBytes included.
    bool next(TracePoint& point);
    const std::string& error() const { return error_; }

private:
    bool nextLine(std::string_view& line);
    bool fail(const std::string& message);

    std::FILE* stream_;
    std::string name_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    int64_t lineNumber_ = 0;
    bool seenData_ = false;
    int64_t lastMs_ = -1;
    std::string error_;
};

} // namespace vistrel::trace
