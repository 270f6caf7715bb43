/*
 * Turns a stream of text lines into checked readings, one for each successful call to next().
 * nextLine() cuts lines out of a block buffer as views, parseTraceLine() sorts each into reading,
 * skip or error, and next() adds the one check that needs memory, that times do not fall. Failures
 * land in error_, so false from next() with an empty error() means the trace has ended. A line
 * view points into the buffer and holds only until the next nextLine() call, which may move the
 * bytes.
 */
#include "tools/TraceReader.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace vistrel::trace {

namespace {

constexpr std::string_view kHeader = "t_ms,x,y,z";
constexpr int64_t kAxisMax = 65535;
constexpr std::size_t kBlock = std::size_t{1} << 20;
// A partial line moved to the front must leave room behind it: with a full buffer fread would be
// asked for zero bytes, return 0 and pass for the end of the stream.
static_assert(kMaxLineBytes < kBlock, "a whole line fits in a block");

// Reads one decimal field up to the separator (or the end when last); false when malformed.
// A number too large for the type reads as the largest value, so that it fails the range check.
bool takeField(std::string_view& rest, bool last, int64_t& value, std::string_view& text)
{
    const char* first = rest.data();
    const char* end = rest.data() + rest.size();
    const auto [ptr, ec] = std::from_chars(first, end, value);
    // from_chars takes no leading blank or plus sign, so " 5" stops here just as an empty field
    // does.
    if (ptr == first) {
        return false;
    }
    // On overflow from_chars leaves value untouched but moves ptr past the digits, so the field
    // can still be cut out below and quoted in the range error.
    if (ec == std::errc::result_out_of_range) {
        value = *first == '-' ? std::numeric_limits<int64_t>::min()
                              : std::numeric_limits<int64_t>::max();
    }
    text = {first, static_cast<std::size_t>(ptr - first)};
    if (last) {
        rest = {};
        return ptr == end;
    }
    if (ptr == end || *ptr != ',') {
        return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(ptr + 1 - first));
    return true;
}

} // namespace

std::string printable(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed: without the cast a byte such as 0xe9 could be negative and index
        // kHex out of range instead of giving \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            // Control bytes would act on the terminal; others may be half a character.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

LineKind parseTraceLine(std::string_view line, bool headerAllowed, TracePoint& point,
                        std::string& error)
{
    // Lines are cut at the line feed alone, so a trace with CRLF endings still carries the '\r'
    // here, and it would make the last field malformed.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (!line.empty() && line.front() == '#') {
        return LineKind::Skipped;
    }
    if (headerAllowed && line == kHeader) {
        return LineKind::Skipped;
    }
    int64_t fields[4] = {};
    std::string_view texts[4];
    std::string_view rest = line;
    for (int i = 0; i < 4; ++i) {
        // A blank line fails at the first field, "1,2,3" at the third for want of a comma, and
        // "1,2,3,4,5" at the fourth because text remains.
        if (!takeField(rest, i == 3, fields[i], texts[i])) {
            error =
                "malformed line, expected t_ms,x,y,z: \"" + printable(line.substr(0, 60)) + "\"";
            return LineKind::Error;
        }
    }
    if (fields[0] < 0 || fields[0] > kMaxTraceMs) {
        error = "time " + std::string(texts[0]) + " outside 0.." + std::to_string(kMaxTraceMs);
        return LineKind::Error;
    }
    static constexpr const char* kNames[] = {"t_ms", "x", "y", "z"};
    for (int i = 1; i < 4; ++i) {
        if (fields[i] < 0 || fields[i] > kAxisMax) {
            error = std::string("reading ") + kNames[i] + " = " + std::string(texts[i]) +
                    " outside 0..65535";
            return LineKind::Error;
        }
    }
    // The point is written only once all four fields have passed, and the axis limit fits both
    // casts.
    point.tMs = fields[0];
    point.sample = {static_cast<int32_t>(fields[1]), static_cast<int32_t>(fields[2]),
                    static_cast<uint32_t>(fields[3])};
    return LineKind::Sample;
}

TraceReader::TraceReader(std::FILE* stream, std::string name)
    : stream_(stream), name_(std::move(name)), buffer_(kBlock)
{
}

// Returns false so that a caller can record the error and leave in one statement; lineNumber_ must
// already count the faulty line.
bool TraceReader::fail(const std::string& message)
{
    error_ = printable(name_) + ":" + std::to_string(lineNumber_) + ": " + message;
    return false;
}

bool TraceReader::nextLine(std::string_view& line)
{
    for (;;) {
        const char* data = buffer_.data();
        const void* nl = std::memchr(data + begin_, '\n', end_ - begin_);
        const std::size_t length =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - (data + begin_))
               : end_ - begin_;
        // A line without end would otherwise take all the memory there is.
        if (length > kMaxLineBytes) {
            // next() counts a line only after it has been handed over, so a rejected one is
            // counted here.
            ++lineNumber_;
            return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        if (nl) {
            line = {data + begin_, length};
            begin_ += length + 1;
            return true;
        }
        if (eof_) {
            if (begin_ == end_) {
                return false;
            }
            line = {data + begin_, end_ - begin_}; // last line without a line break
            begin_ = end_;
            return true;
        }
        // Keep the partial line; it is shorter than the block.
        std::memmove(buffer_.data(), data + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        const std::size_t got =
            std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
        end_ += got;
        if (got == 0) {
            if (std::ferror(stream_)) {
                error_ = printable(name_) + ": cannot read: " + std::strerror(errno);
                return false;
            }
            // A short read is not the end, zero bytes is. The loop then goes round once more, so a
            // last line without a line break still gets out.
            eof_ = true;
        }
    }
}

bool TraceReader::next(TracePoint& point)
{
    std::string_view line;
    std::string message;
    while (nextLine(line)) {
        ++lineNumber_;
        switch (parseTraceLine(line, !seenData_, point, message)) {
        case LineKind::Skipped:
            continue;
        case LineKind::Error:
            return fail(message);
        case LineKind::Sample:
            break;
        }
        // Equal times pass, and lastMs_ starts at -1 so that a first reading at 0 does too; times
        // 5, 5, 4 fail at the third.
        if (point.tMs < lastMs_) {
            return fail("time goes backwards: " + std::to_string(point.tMs) + " after " +
                        std::to_string(lastMs_));
        }
        seenData_ = true;
        lastMs_ = point.tMs;
        return true;
    }
    return false;
}

} // namespace vistrel::trace
