/*
 * Checks both directions between the window's section of the ini file and a TweakSettings. Reading
 * lays the file's values over the settings in force: each text is parsed and limited, and Zmax is
 * settled before Zmin because each is checked against the other. Results are compared as whole
 * structs, so a field touched by mistake fails a case too. Writing turns a struct into key and
 * value texts, and a round trip through IniText must give back the same struct.
 */
#include "settings/TweakSection.h"

#include "core/TweakSettings.h"
#include "settings/IniText.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace vistrel::core {

// Names the fields that differ in a failure message.
void PrintTo(const TweakSettings& s, std::ostream* os)
{
    // GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in that
    // of TweakSettings. The loop index doubles as a TweakField, which needs kTweakFields in the
    // order of the enumerators.
    for (std::size_t i = 0; i < kTweakFields.size(); ++i) {
        *os << kTweakFields[i].name << '=' << s.spin(static_cast<TweakField>(i)) << ' ';
    }
    *os << "cbShow=" << s.cbShow << " rgZtype=" << s.rgZtype << " HotKey=" << s.HotKey;
}

} // namespace vistrel::core

namespace {

using vistrel::core::TweakSettings;
using vistrel::settings::IniText;
using vistrel::settings::readTweakSection;
using vistrel::settings::tweakSectionTexts;

// Puts the lines under the section's header; they bring their own line ends.
std::string tweak(const std::string& lines)
{
    return "[TfmTurning]\n" + lines;
}

// Values in force that differ from the defaults, with Zmin below Zmax as the window keeps them.
const TweakSettings kEdited{.seID = 3,
                            .sbZmax = 40000,
                            .sbZmin = 30000,
                            .seXZk = 50,
                            .seYZk = 60,
                            .sbZoffset = 10,
                            .sbRadius = 70,
                            .sbHisteresis = 20,
                            .seSmooth = 5,
                            .sbDZtime = 50,
                            .rgZtype = 0,
                            .cbShow = false,
                            .HotKey = 49270};

TEST(TweakSection, ReadsTheSectionAsTheWindowAppliesIt)
{
    // Zmax and Zmin must stay apart by 100, and the order of the checks decides which one gives
    // way. With "sbZmin_Value=65000" and "sbZmax_Value=300" over the defaults 100 and 65500, Zmax
    // is accepted as 300 first, then Zmin is brought down to 200. Taken in the file's order, Zmin
    // would stay 65000 and push Zmax to 65100.
    const struct
    {
        const char* name;
        // In the case of names in any case, [tfmturning] is the first match, so sbZmin_Value in
        // the second section is not read and Zmin stays 100.
        std::string file;
        // Settings in force before the read; {} stands for the defaults.
        TweakSettings current;
        // Unreadable text has two outcomes: number fields and the check box keep the value in
        // force, while the mode and the hotkey become 0. A hotkey that fits an int is cut to 16
        // bits and masked: 70000 % 65536 is 4464, or 0x1170, and & 0xE0FF leaves 0x70. 4294967414
        // is 2^32 + 118; the 0 expected for it shows that it is neither wrapped to 118 nor left at
        // the default 118. A FormVersion below 0 discards the whole section, but one that is no
        // number does not.
        TweakSettings expected;
    } cases[] = {
        {"no file", "", {}, {}},
        {"no section", "[TfmMain]\nsbZmax_Value=1000\n", kEdited, kEdited},
        {"every key as written",
         tweak("seID_Value=2\nsbZmax_Value=50000\nsbZmin_Value=20000\nseXZk_Value=0\n"
               "seYZk_Value=500\nsbZoffset_Value=-100\nsbRadius_Value=0\n"
               "sbHisteresis_Value=100\nseSmooth_Value=64\nsbDZtime_Value=200\n"
               "cbShow_Checked=False\nrgZtype_ItemIndex=2\nHotKey_HotKey=49270\n"),
         {},
         {2, 50000, 20000, 0, 500, -100, 0, 100, 64, 200, 2, false, 49270}},
        {"missing keys keep the values in force", tweak("sbZoffset_Value=-25\n"), kEdited,
         [] {
             // Starts from kEdited, because {.sbZoffset = -25} would fill the other fields with
             // the defaults.
             TweakSettings s = kEdited;
             s.sbZoffset = -25;
             return s;
         }()},
        {"names in any case, blanks around",
         "[tfmturning]\n  SBZMAX_VALUE = 40000 \n[TfmTurning]\nsbZmin_Value=200\n",
         {},
         {.sbZmax = 40000}},
        {"first of two keys",
         tweak("sbRadius_Value=50\nsbRadius_Value=60\n"),
         {},
         {.sbRadius = 50}},
        {"byte-order mark and CRLF",
         "\xEF\xBB\xBF[TfmTurning]\r\nsbZmax_Value=40000\r\n",
         {},
         {.sbZmax = 40000}},
        {"limited to the range, then halves to even",
         tweak("sbZmax_Value=70000\nseXZk_Value=12.5\nseYZk_Value=13.5\nseSmooth_Value=2.5\n"
               "sbZoffset_Value=-100.5\nseID_Value=1e1\nsbRadius_Value=-5\n"),
         {},
         {.seID = 10, .seXZk = 12, .seYZk = 14, .sbZoffset = -100, .sbRadius = 0, .seSmooth = 2}},
        {"no number leaves the value",
         tweak("sbRadius_Value=wide\nsbHisteresis_Value=\nseSmooth_Value=$10\nseID_Value=0x1\n"
               "seXZk_Value=nan\nseYZk_Value=inf\n"),
         kEdited, kEdited},
        // Zmax first against the Zmin in force, then Zmin against the new Zmax.
        {"Zmax not above Zmin, then Zmin above it",
         tweak("sbZmax_Value=30000\nsbZmin_Value=40000\n"),
         {},
         {.sbZmax = 30000, .sbZmin = 29900}},
        {"Zmax first whatever the file's order",
         tweak("sbZmin_Value=65000\nsbZmax_Value=300\n"),
         {},
         {.sbZmax = 300, .sbZmin = 200}},
        {"equal",
         tweak("sbZmax_Value=200\nsbZmin_Value=200\n"),
         {},
         {.sbZmax = 200, .sbZmin = 100}},
        {"Zmax limited, then below the Zmin in force", tweak("sbZmax_Value=5\n"), kEdited,
         [] {
             // Limiting 5 to the field's range still leaves it below the Zmin of 30000, so Zmax
             // ends 100 above that.
             TweakSettings s = kEdited;
             s.sbZmax = 30100;
             return s;
         }()},
        {"Zmin corrected down to its maximum", tweak("sbZmax_Value=65500\nsbZmin_Value=70000\n"),
         kEdited,
         [] {
             // Zmin stops at its own maximum of 65000. Only the distance to Zmax would have
             // allowed 65400.
             TweakSettings s = kEdited;
             s.sbZmax = 65500;
             s.sbZmin = 65000;
             return s;
         }()},
        {"mode beyond the last item", tweak("rgZtype_ItemIndex=7\n"), {}, {.rgZtype = 2}},
        {"mode below -1", tweak("rgZtype_ItemIndex=-5\n"), {}, {.rgZtype = -1}},
        {"mode in hexadecimal", tweak("rgZtype_ItemIndex=$0\n"), {}, {.rgZtype = 0}},
        {"mode not an integer", tweak("rgZtype_ItemIndex=x\n"), {}, {.rgZtype = 0}},
        {"mode empty", tweak("rgZtype_ItemIndex=\n"), {}, {.rgZtype = 0}},
        {"mode beyond int", tweak("rgZtype_ItemIndex=99999999999\n"), {}, {.rgZtype = 0}},
        {"mode below int", tweak("rgZtype_ItemIndex=-99999999999\n"), {}, {.rgZtype = 0}},
        {"check box in small letters", tweak("cbShow_Checked=false\n"), {}, {.cbShow = false}},
        {"check box as 1", tweak("cbShow_Checked=1\n"), kEdited, kEdited},
        {"hotkey in hexadecimal", tweak("HotKey_HotKey=0x4076\n"), {}, {.HotKey = 0x4076}},
        {"hotkey: 16 bits, key and modifiers kept",
         tweak("HotKey_HotKey=70000\n"),
         {},
         {.HotKey = 70000 % 65536 & 0xE0FF}},
        {"hotkey -1", tweak("HotKey_HotKey=-1\n"), {}, {.HotKey = 0xE0FF}},
        {"hotkey not an integer", tweak("HotKey_HotKey=F7\n"), {}, {.HotKey = 0}},
        {"hotkey beyond int", tweak("HotKey_HotKey=4294967414\n"), {}, {.HotKey = 0}},
        {"version 0", tweak("FormVersion=0\nsbZmax_Value=40000\n"), {}, {.sbZmax = 40000}},
        {"version not a number",
         tweak("FormVersion=new\nsbZmax_Value=40000\n"),
         {},
         {.sbZmax = 40000}},
        {"version below the program's",
         tweak("FormVersion=-1\nsbZmax_Value=40000\nrgZtype_ItemIndex=2\nHotKey_HotKey=0\n"),
         kEdited, kEdited},
    };
    for (const auto& c : cases) {
        const IniText file(c.file);
        EXPECT_EQ(readTweakSection(file, c.current), c.expected) << c.name;
        // The window hands over its section alone.
        EXPECT_EQ(readTweakSection(file.section("TfmTurning"), c.current), c.expected) << c.name;
    }
}

TEST(TweakSection, WritesTheKeysInTheStoredOrderAndReadsThemBack)
{
    // The list has no FormVersion, and the reader accepts a section without one.
    const vistrel::settings::IniFile::Values defaults{
        {"seID_Value", "0"},       {"sbZmax_Value", "65500"},    {"sbZmin_Value", "100"},
        {"seXZk_Value", "100"},    {"seYZk_Value", "100"},       {"sbZoffset_Value", "-25"},
        {"sbRadius_Value", "141"}, {"sbHisteresis_Value", "15"}, {"seSmooth_Value", "1"},
        {"sbDZtime_Value", "10"},  {"cbShow_Checked", "True"},   {"rgZtype_ItemIndex", "1"},
        {"HotKey_HotKey", "118"},
    };
    EXPECT_EQ(tweakSectionTexts({}), defaults);

    TweakSettings odd = kEdited;
    // -1 is the lowest mode the reader lets through, so it must come back as it is and not as 0.
    odd.rgZtype = -1;
    for (const TweakSettings& s : {kEdited, odd}) {
        IniText file;
        ASSERT_TRUE(file.setAll("TfmTurning", tweakSectionTexts(s)));
        // kEdited differs from the defaults in every field, so a key that the writer or the reader
        // passes over is noticed.
        EXPECT_EQ(readTweakSection(file), s) << file.text();
    }
}

} // namespace
