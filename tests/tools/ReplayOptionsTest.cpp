/*
 * Checks how replay's arguments become settings, a trace name and an end time. Each test hands an
 * argument list to parse, which gives either the options or nothing plus a message in the error
 * string. Tests of settings files first write an INI section to a temporary folder and name it
 * with --ini, so that file values, defaults and flags meet in one result. Out-of-range values are
 * refused when they come from a flag but adjusted when they come from a file.
 */
#include "tools/ReplayOptions.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vistrel;
using namespace vistrel::trace;

namespace {

// Emptying the error first lets a test reuse one string over several calls without an earlier
// message showing up in a later failure.
std::optional<ReplayOptions> parse(const std::vector<std::string>& args, std::string& error)
{
    error.clear();
    return parseReplayOptions(args, error);
}

// A settings file in this test program's own folder.
std::string writeIni(const std::string& name, const std::string& text)
{
    // Made on the first call and kept until the program ends, so returned paths stay valid. The
    // folder is shared by all callers, and a repeated name overwrites the earlier file.
    static const TempDir dir;
    const auto path = dir / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it.
    std::ofstream(path) << text;
    return path.string();
}

} // namespace

TEST(ReplayOptions, FlagsOverTheDefaults)
{
    std::string error;
    // Mixes the two spellings, "--zmax 30000" and "--zmin=200". The -100 after --zoffset is taken
    // as its value although it starts with a dash, and OFF is accepted in capitals.
    const auto o = parse({"--zmax", "30000",        "--zmin=200", "--xzk",    "0",
                          "--yzk",  "500",          "--zoffset",  "-100",     "--radius",
                          "0",      "--hysteresis", "100",        "--smooth", "64",
                          "--mode", "OFF",          "--until",    "100",      "-"},
                         error);
    ASSERT_TRUE(o) << error;
    // Starting from the defaults makes the comparison of whole structs also catch a flag that
    // changes a field not set here.
    core::TweakSettings expected;
    expected.sbZmax = 30000;
    expected.sbZmin = 200;
    expected.seXZk = 0;
    expected.seYZk = 500;
    expected.sbZoffset = -100;
    expected.sbRadius = 0;
    expected.sbHisteresis = 100;
    expected.seSmooth = 64;
    expected.rgZtype = 2;
    EXPECT_EQ(o->settings, expected);
    EXPECT_EQ(o->untilMs, 100);
    EXPECT_EQ(o->trace, "-");

    const auto defaults = parse({"trace.csv"}, error);
    ASSERT_TRUE(defaults) << error;
    EXPECT_EQ(defaults->settings, core::TweakSettings{});
    EXPECT_EQ(defaults->untilMs, std::nullopt);
    EXPECT_EQ(parse({"--mode", "3", "t"}, error)->settings.rgZtype, 0);
    // After a bare "--" an argument that starts with dashes is the trace name, not an option.
    EXPECT_EQ(parse({"--", "--odd-name"}, error)->trace, "--odd-name");
}

TEST(ReplayOptions, BadArgumentsNameTheFlag)
{
    // Several values lie one step past a limit, such as 65501 for 200..65500 and 99 for
    // 100..65000. Equal Zmax and Zmin are each in range, yet refused as a pair.
    const struct
    {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--zmax", "65501", "t"}, "--zmax: 65501 is outside 200..65500"},
        {{"--zmin", "99", "t"}, "--zmin: 99 is outside 100..65000"},
        {{"--smooth", "0", "t"}, "--smooth: 0 is outside 1..64"},
        {{"--zoffset", "-101", "t"}, "--zoffset: -101 is outside -100..100"},
        {{"--radius", "1.5", "t"}, "--radius: '1.5' is not a whole number"},
        {{"--hysteresis", "", "t"}, "--hysteresis: '' is not a whole number"},
        {{"--mode", "4", "t"}, "--mode: '4' is not one of 3, 13, off"},
        {{"--until", "-20", "t"}, "--until: '-20' is not a whole number of milliseconds"},
        {{"--speed", "3", "t"}, "unknown option --speed"},
        {{"-x", "t"}, "unknown option -x"},
        {{"t", "--zmax"}, "--zmax needs a value"},
        {{}, "no TRACE given"},
        {{"a", "b"}, "more than one TRACE given: 'a' and 'b'"},
        {{"--zmax", "5000", "--zmin", "5000", "t"},
         "Zmax (--zmax) 5000 is not above Zmin (--zmin) 5000"},
        {{"--ini", "/nonexistent/Vistrel.ini", "t"}, "--ini: cannot read /nonexistent/Vistrel.ini"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error));
        // With 0 as the start position, rfind can match only at the beginning, so the message must
        // start with the expected text but may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ReplayOptions, SettingsFileConvertedLikeTheProgramDoes)
{
    // Section and key names match in any case, and spaces around "=" are ignored. The 1000 under
    // TfmMain is a valid Zmax, so reading the wrong section would show up as 1000 instead of
    // 65500.
    const std::string ini = writeIni("replay-options.ini", "[TfmMain]\nsbZmax_Value=1000\n"
                                                           "[tfmturning]\n"
                                                           "SBZMAX_VALUE = 70000\n"
                                                           "sbZmin_Value=250\n"
                                                           "seXZk_Value=12.5\n"
                                                           "seYZk_Value=13.5\n"
                                                           "sbRadius_Value=wide\n"
                                                           "seSmooth_Value=2.5\n"
                                                           "rgZtype_ItemIndex=7\n");
    std::string error;
    const auto o = parse({"--ini", ini, "t"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->settings.sbZmax, 65500); // limited to the range
    EXPECT_EQ(o->settings.sbZmin, 250);
    // Rounding halves up would give 13 here and 3 for the smoothing of 2.5; cutting off the
    // fraction would give 13 for the 13.5 below.
    EXPECT_EQ(o->settings.seXZk, 12); // halves to even
    EXPECT_EQ(o->settings.seYZk, 14);
    EXPECT_EQ(o->settings.sbRadius, 141); // not a number: unchanged
    EXPECT_EQ(o->settings.seSmooth, 2);
    EXPECT_EQ(o->settings.rgZtype, 2);     // beyond the last item: "Off"
    EXPECT_EQ(o->settings.sbZoffset, -25); // missing: the default

    // Flags win, wherever they stand.
    const auto flagged = parse({"--smooth", "9", "--ini", ini, "--mode", "13", "t"}, error);
    ASSERT_TRUE(flagged) << error;
    // --smooth stands before --ini and still beats the file's 2, so file values must not overwrite
    // flags already given.
    EXPECT_EQ(flagged->settings.seSmooth, 9);
    EXPECT_EQ(flagged->settings.rgZtype, 1);
    EXPECT_EQ(flagged->settings.sbZmax, 65500);
}

// Flags with Zmax not above Zmin are an error, but a file with the same conflict is accepted and
// Zmin gives way. With 30000 and 40000, Zmax stays 30000 and Zmin becomes 29900, 100 below it. The
// second case lists Zmin first and still ends at 300 and 200, so the order of lines in the file
// does not matter.
TEST(ReplayOptions, SettingsFileZmaxBelowZminGoesThroughTheInterlocks)
{
    const struct
    {
        const char* section;
        int zMax, zMin, mode;
    } cases[] = {
        // Zmax first against the default Zmin, then Zmin against the new Zmax.
        {"sbZmax_Value=30000\nsbZmin_Value=40000\n", 30000, 29900, 1},
        {"sbZmin_Value=65000\nsbZmax_Value=300\n", 300, 200, 1},
        {"sbZmax_Value=200\nsbZmin_Value=200\nrgZtype_ItemIndex=x\n", 200, 100, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string ini = writeIni("interlock" + std::to_string(n++) + ".ini",
                                         std::string("[TfmTurning]\n") + c.section);
        std::string error;
        const auto o = parse({"--ini", ini, "t"}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->settings.sbZmax, c.zMax) << c.section;
        EXPECT_EQ(o->settings.sbZmin, c.zMin) << c.section;
        // Without the key the mode stays at its default, 1; the unreadable "x" gives 0 instead.
        EXPECT_EQ(o->settings.rgZtype, c.mode) << c.section;
    }
}

// What the Tweak window makes of such a section, and replay with it.
TEST(ReplayOptions, SettingsFileReadAsTheTweakWindowReadsIt)
{
    // Replay has to hand on these two values from the file as well, so the last case expects them
    // beside otherwise default settings.
    core::TweakSettings carried;
    carried.cbShow = false;
    carried.HotKey = 49270;
    const struct
    {
        const char* section;
        core::TweakSettings expected;
    } cases[] = {
        // A section the window's store does not apply at all.
        {"FormVersion=-1\nsbZmax_Value=40000\nrgZtype_ItemIndex=2\n", {}},
        // No index of the radio group: not an integer, so item 0.
        {"rgZtype_ItemIndex=99999999999\n", {.rgZtype = 0}},
        {"rgZtype_ItemIndex=-99999999999\n", {.rgZtype = 0}},
        {"cbShow_Checked=false\nHotKey_HotKey=49270\n", carried},
    };
    // The number gives each case its own file in the shared folder.
    int n = 0;
    for (const auto& c : cases) {
        const std::string ini = writeIni("window" + std::to_string(n++) + ".ini",
                                         std::string("[TfmTurning]\n") + c.section);
        std::string error;
        const auto o = parse({"--ini", ini, "t"}, error);
        ASSERT_TRUE(o) << error;
        // Compares every setting, so the FormVersion=-1 case proves that neither its 40000 nor its
        // mode 2 got through. The huge indexes give item 0, unlike the 7 in the earlier test,
        // which is limited to the last item, 2.
        EXPECT_EQ(o->settings, c.expected) << c.section;
    }
}
