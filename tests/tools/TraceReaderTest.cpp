/*
 * Checks trace reading at two levels: single lines through parseTraceLine, and whole texts through
 * TraceReader. For the second, readAll puts the text in a temporary file, reads to the end or the
 * first error, and returns the times with the message. The line tests settle the format and the
 * number ranges; the reader tests add what takes several lines, such as the order of times, line
 * numbers in messages, block ends and the length bound.
 */
#include "tools/TraceReader.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace vistrel::trace;

// The same header line is skipped or refused depending on headerAllowed. The second reading holds
// the largest time, 4294967295, and the largest axis value, 65535.
TEST(TraceLine, ReadingsHeaderAndComments)
{
    const struct
    {
        const char* line;
        bool headerAllowed;
        LineKind kind;
        TracePoint point;
    } cases[] = {
        {"0,32767,32767,25535", false, LineKind::Sample, {0, {32767, 32767, 25535}}},
        {"4294967295,65535,0,65535", false, LineKind::Sample, {4294967295, {65535, 0, 65535}}},
        {"12,1,2,3\r", false, LineKind::Sample, {12, {1, 2, 3}}},
        {"t_ms,x,y,z", true, LineKind::Skipped, {}},
        {"t_ms,x,y,z\r", true, LineKind::Skipped, {}},
        {"t_ms,x,y,z", false, LineKind::Error, {}},
        {"# anything, 1,2,3", false, LineKind::Skipped, {}},
    };
    for (const auto& c : cases) {
        TracePoint point;
        std::string error;
        EXPECT_EQ(parseTraceLine(c.line, c.headerAllowed, point, error), c.kind) << c.line;
        // For a skipped or refused line the point is not compared, so the tests set no rule for
        // what it then holds.
        if (c.kind == LineKind::Sample) {
            EXPECT_EQ(point.tMs, c.point.tMs) << c.line;
            EXPECT_EQ(point.sample.rawX, c.point.sample.rawX) << c.line;
            EXPECT_EQ(point.sample.rawY, c.point.sample.rawY) << c.line;
            EXPECT_EQ(point.sample.wZpos, c.point.sample.wZpos) << c.line;
        }
    }
}

TEST(TraceLine, BadLinesSayWhy)
{
    // Range messages quote the number as it was written, even one too long for a 64-bit integer.
    // Spaces, a plus sign, fractions and hex count as bad form, not as bad range.
    const struct
    {
        const char* line;
        const char* why;
    } cases[] = {
        {"", "malformed"},
        {"1,2,3", "malformed"},
        {"1,2,3,4,5", "malformed"},
        {"1,2,3,", "malformed"},
        {"1, 2,3,4", "malformed"},
        {"1,2,3,4 ", "malformed"},
        {"1,+2,3,4", "malformed"},
        {"1;2;3;4", "malformed"},
        {"1.5,2,3,4", "malformed"},
        {"1,0x10,3,4", "malformed"},
        {"1,65536,3,4", "reading x = 65536 outside 0..65535"},
        {"1,2,-1,4", "reading y = -1 outside 0..65535"},
        {"1,2,3,99999999999999999999999", "reading z = 99999999999999999999999 outside"},
        {"-1,2,3,4", "time -1 outside"},
        {"4294967296,2,3,4", "time 4294967296 outside"},
    };
    for (const auto& c : cases) {
        TracePoint point;
        std::string error;
        EXPECT_EQ(parseTraceLine(c.line, true, point, error), LineKind::Error) << c.line;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " -> " << error;
    }
}

namespace {

// Reads a whole trace text; returns the times read and the error, if any.
std::pair<std::string, std::string> readAll(const std::string& text)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    // The name serves the messages alone; the data comes from the nameless temporary file.
    TraceReader reader(f, "trace.csv");
    TracePoint point;
    std::string times;
    while (reader.next(point)) {
        times += std::to_string(point.tMs) + " ";
    }
    std::fclose(f);
    // The message is fetched after the file is closed, so error() must not need the stream.
    return {times, reader.error()};
}

} // namespace

TEST(TraceReader, LinesInOrderWithTheirNumbers)
{
    // Equal times are allowed, and a last line without a line break still counts.
    EXPECT_EQ(readAll("t_ms,x,y,z\n# c\n0,1,1,1\n0,1,1,1\n7,1,1,1"),
              std::make_pair(std::string("0 0 7 "), std::string()));
    EXPECT_EQ(readAll("# header may follow comments\nt_ms,x,y,z\r\n5,1,1,1\r\n"),
              std::make_pair(std::string("5 "), std::string()));
    EXPECT_EQ(readAll(""), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(readAll("t_ms,x,y,z\n10,1,1,1\n9,1,1,1\n"),
              std::make_pair(std::string("10 "),
                             std::string("trace.csv:3: time goes backwards: 9 after 10")));
    EXPECT_EQ(readAll("1,1,1,1\nt_ms,x,y,z\n").second,
              "trace.csv:2: malformed line, expected t_ms,x,y,z: \"t_ms,x,y,z\"");
}

TEST(TraceReader, LinesAcrossBlockBoundaries)
{
    // Enough lines to span several read blocks, with comments as long as a line may be in
    // between, one of them across the first block's end.
    std::string text = "t_ms,x,y,z\n";
    for (int t = 0; t < 150000; ++t) {
        text += std::to_string(t) + ",32767,32767,25535\n";
        // After t = 43000 the text is 1020925 bytes long, so the comment that follows, 65536 bytes
        // before its line break, runs across byte 1048576.
        if (t == 43000 || t == 70000) {
            text += "#" + std::string(kMaxLineBytes - 1, 'c') + "\n";
        }
    }
    const auto [times, error] = readAll(text);
    EXPECT_EQ(error, "");
    EXPECT_EQ(times.substr(times.size() - 7), "149999 ");
    // readAll puts one space after each time, so the spaces count the readings, and a line lost or
    // read twice at a block end would show.
    EXPECT_EQ(std::count(times.begin(), times.end(), ' '), 150000);
}

// A line without end would take all the memory there is: one byte more than a line may hold
// is refused, ended or not.
TEST(TraceReader, ALineLongerThanTheBoundIsRefused)
{
    // The # makes this one byte longer than the comments accepted in the test above.
    const std::string tooLong = "#" + std::string(kMaxLineBytes, 'c');
    // The long line comes without an end, then with an end and a good reading after it that must
    // not be delivered, then as 4 MiB of digits.
    for (const std::string& text : {"0,1,2,3\n" + tooLong, "0,1,2,3\n" + tooLong + "\n1,1,2,3\n",
                                    "0,1,2,3\n" + std::string(4 << 20, '9')}) {
        const auto [times, error] = readAll(text);
        EXPECT_EQ(times, "0 ");
        EXPECT_EQ(error, "trace.csv:2: line longer than 65536 bytes");
    }
}
