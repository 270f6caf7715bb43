#include "core/TweakSettings.h"
#include "core/ZChain.h"
#include "fuzz/Check.h"
#include "fuzz/Targets.h"
#include "tools/ReplayTimeline.h"
#include "tools/TraceReader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vistrel::fuzz {

namespace {

using trace::LineKind;
using trace::TracePoint;

constexpr auto npos = std::string_view::npos;
constexpr int64_t kAxisMax = 65535;
// Long enough for the smoothing ring to fill and the controller to step several times, short
// enough to replay every input.
constexpr int64_t kReplayMs = 1000;

struct Outcome
{
    std::vector<TracePoint> points;
    bool failed = false; // ended on an error rather than at the end of the trace
    std::string error;
};

bool samePoint(const TracePoint& a, const TracePoint& b)
{
    return a.tMs == b.tMs && a.sample.rawX == b.sample.rawX && a.sample.rawY == b.sample.rawY &&
           a.sample.wZpos == b.sample.wZpos;
}

bool isPrefix(const std::vector<TracePoint>& part, const std::vector<TracePoint>& whole)
{
    return part.size() <= whole.size() &&
           std::equal(part.begin(), part.end(), whole.begin(), samePoint);
}

void checkReading(const TracePoint& p)
{
    require(p.tMs >= 0 && p.tMs <= trace::kMaxTraceMs, "a time read is within its range");
    require(p.sample.rawX >= 0 && p.sample.rawX <= kAxisMax && p.sample.rawY >= 0 &&
                p.sample.rawY <= kAxisMax && p.sample.wZpos <= kAxisMax,
            "a reading is within the axis range");
    const std::string text = std::to_string(p.tMs) + "," + std::to_string(p.sample.rawX) + "," +
                             std::to_string(p.sample.rawY) + "," + std::to_string(p.sample.wZpos);
    TracePoint again;
    std::string error;
    require(trace::parseTraceLine(text, true, again, error) == LineKind::Sample &&
                samePoint(again, p),
            "the text of a reading reads back as the same reading");
}

// The lines one by one through the line parser: what the block reader must agree with.
Outcome readLineByLine(std::string_view bytes)
{
    Outcome out;
    int64_t lastMs = -1;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view line = bytes.substr(0, nl);
        bytes = nl == npos ? std::string_view() : bytes.substr(nl + 1);
        if (line.size() > trace::kMaxLineBytes) {
            out.failed = true;
            return out;
        }
        TracePoint p;
        const LineKind kind = trace::parseTraceLine(line, out.points.empty(), p, out.error);
        if (kind == LineKind::Skipped) {
            continue;
        }
        if (kind == LineKind::Error) {
            require(!out.error.empty(), "a bad line says why");
            out.failed = true;
            return out;
        }
        checkReading(p);
        if (p.tMs < lastMs) {
            out.failed = true;
            return out;
        }
        lastMs = p.tMs;
        out.points.push_back(p);
    }
    return out;
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Outcome readWithReader(std::FILE* stream)
{
    require(stream != nullptr, "the test stream opens");
    trace::TraceReader reader(stream, "in");
    Outcome out;
    TracePoint p;
    while (reader.next(p)) {
        out.points.push_back(p);
    }
    out.error = reader.error();
    out.failed = !out.error.empty();
    require(!out.failed || out.error.rfind("in:", 0) == 0, "an error names the trace");
    return out;
}

// A source that delivers its first `limit` bytes, then fails as a broken device would.
struct FailingSource
{
    std::string_view bytes;
    std::size_t limit;
    std::size_t pos = 0;
};

ssize_t readFailing(void* cookie, char* buffer, std::size_t size)
{
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->pos >= source->limit) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, source->limit - source->pos);
    std::memcpy(buffer, source->bytes.data() + source->pos, n);
    source->pos += n;
    return static_cast<ssize_t>(n);
}

File failingStream(FailingSource& source)
{
    cookie_io_functions_t io{};
    io.read = readFailing;
    return File(fopencookie(&source, "r", io));
}

bool sameOutcome(const Outcome& a, const Outcome& b)
{
    return a.failed == b.failed && a.points.size() == b.points.size() &&
           isPrefix(a.points, b.points);
}

void checkWholeStream(std::string& bytes, const Outcome& expected)
{
    const Outcome whole = readWithReader(File(fmemopen(bytes.data(), bytes.size(), "r")).get());
    require(sameOutcome(whole, expected), "the block reader reads what the lines say");
}

void checkFailingStream(const std::string& bytes, const Outcome& expected)
{
    FailingSource source{bytes, bytes.size() / 2};
    const Outcome broken = readWithReader(failingStream(source).get());
    require(broken.failed, "a read error is never taken for the end of the trace");
    require(isPrefix(broken.points, expected.points),
            "a read error loses only the readings after it");
}

// Replay settings, chosen by the input: the defaults and two sets at the ends of the ranges.
core::TweakSettings settingsFor(std::size_t size)
{
    core::TweakSettings s;
    if (size % 3 == 1) {
        s.sbZmax = 200;
        s.sbZmin = 100;
        s.seXZk = 500;
        s.seYZk = 500;
        s.sbZoffset = -100;
        s.sbHisteresis = 100;
        s.seSmooth = 64;
        s.rgZtype = 0;
    } else if (size % 3 == 2) {
        s.sbZmax = 65500;
        s.sbZmin = 65000;
        s.seXZk = 0;
        s.seYZk = 0;
        s.sbZoffset = 100;
        s.sbRadius = 0;
        s.sbHisteresis = 0;
        s.rgZtype = 1;
    }
    return s;
}

struct Row
{
    int64_t tMs = 0;
    int64_t zStep = 0;
    std::string_view key;
};

bool parseNumber(std::string_view text, int64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

Row parseRow(std::string_view line)
{
    std::array<std::string_view, 4> fields;
    for (std::string_view& field : fields) {
        const std::size_t comma = line.find(',');
        field = line.substr(0, comma);
        line = comma == npos ? std::string_view() : line.substr(comma + 1);
    }
    Row row;
    int64_t zOut = 0;
    require(parseNumber(fields[0], row.tMs) && parseNumber(fields[1], zOut) &&
                parseNumber(fields[2], row.zStep),
            "a replay row holds t_ms,zout,zstep,key");
    row.key = fields[3];
    return row;
}

int64_t stepOf(std::string_view key)
{
    if (key == "F11") {
        return 1;
    }
    if (key == "F12") {
        return -1;
    }
    require(key == "-", "a replay row names F11, F12 or no key");
    return 0;
}

void checkReplay(const std::vector<TracePoint>& points, const core::TweakSettings& settings)
{
    trace::CsvRows csv;
    trace::ReplayTimeline timeline(settings, kReplayMs, csv);
    for (const TracePoint& p : points) {
        timeline.add(p.tMs, p.sample);
    }
    timeline.finish();
    std::string_view rows = csv.rows();
    int64_t tick = 0;
    int64_t zStep = 0;
    while (!rows.empty()) {
        const std::size_t nl = rows.find('\n');
        const Row row = parseRow(rows.substr(0, nl));
        rows = nl == npos ? std::string_view() : rows.substr(nl + 1);
        tick += trace::ReplayTimeline::kTickMs;
        require(row.tMs == tick, "a replay row comes every tick");
        require(row.zStep == zStep + stepOf(row.key), "each key moves the step by one");
        require(row.zStep >= -core::kMaxStep && row.zStep <= core::kMaxStep,
                "the step stays within its range");
        zStep = row.zStep;
    }
    require(tick == kReplayMs, "the replay runs to its end");
}

} // namespace

int fuzzTrace(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const Outcome expected = readLineByLine(bytes);
    // Each reader allocates a 1 MiB block; under AddressSanitizer that is fresh pages every
    // time and would slow every run many times over, so only a share of the inputs (chosen
    // by size, the same on every run) goes through a reader.
    if (size % 16 == 0) {
        checkWholeStream(bytes, expected);
    } else if (size % 16 == 1) {
        checkFailingStream(bytes, expected);
    }
    if (!expected.failed) {
        checkReplay(expected.points, settingsFor(size));
    }
    return 0;
}

} // namespace vistrel::fuzz
