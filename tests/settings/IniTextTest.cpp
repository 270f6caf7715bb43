/*
 * Checks the ini format on strings in memory, without a file: which line a lookup finds and which
 * bytes a write changes. Writes are compared as whole texts, so a lost comment, line end or blank
 * line fails a case just as a wrong value does. The lookups also serve to check the writer, since
 * a changed text must answer like a fresh parse of the expected one. setAll is measured against
 * repeated calls of set, and refused input must leave the text as it was.
 */
#include "settings/IniText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using vistrel::settings::IniText;

// One lookup in the text shared by all cases. In expected, nullopt means not found, while an empty
// string means a key with nothing after its "=".
struct ReadCase
{
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniTextTest, ReadsValuesByProfileFileRules)
{
    // Two lines end in "\r\n" and the others in "\n", so line ends are judged line by line. The
    // section comes back as [tfmmain] at the end, which makes "late" reachable only for a reader
    // that goes on after the first match.
    const IniText text("orphan=1\n"
                       "; NormPos=9\n"
                       "[TfmMain]\r\n"
                       "NormPos = 1,2,3,4 \r\n"
                       "  Flags\t=0\n"
                       "Empty=\n"
                       "Formula=a=b\n"
                       "Twice=first\n"
                       "Twice=second\n"
                       "no equals sign\n"
                       "[ Other ]\n"
                       "key=x\n"
                       "[tfmmain]\n"
                       "late=1\n");
    const ReadCase cases[] = {
        {"TfmMain", "NormPos", "1,2,3,4"},     // blanks and "\r" trimmed
        {"TFMMAIN", "normpos", "1,2,3,4"},     // names match without regard to case
        {" TfmMain ", " NormPos ", "1,2,3,4"}, // names trimmed too
        {"TfmMain", "Flags", "0"},             // indented key, tab before "="
        {"TfmMain", "Empty", ""},              // present but empty is not missing
        {"TfmMain", "Formula", "a=b"},         // split at the first "="
        {"TfmMain", "Twice", "first"},         // the first of two keys wins
        {"TfmMain", "key", std::nullopt},      // another section's key
        {"Other", "key", "x"},                 // section name trimmed inside brackets
        {"TfmMain", "late", std::nullopt},     // a repeated section is not searched
        {"TfmMain", "orphan", std::nullopt},   // keys before any section belong to none
        {"", "orphan", std::nullopt},
        {"Missing", "NormPos", std::nullopt},
        {"TfmMain", "no equals sign", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text.value(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(IniText().value("TfmMain", "NormPos"), std::nullopt);
    // A UTF-8 byte-order mark before the first section, as some editors write it.
    const IniText marked("\xEF\xBB\xBF[TfmTurning]\r\nsbZmax_Value=50000\r\n");
    // Were the mark's three bytes taken as part of the line, it would not begin with "[" and the
    // section would be missed.
    EXPECT_EQ(marked.value("TfmTurning", "sbZmax_Value"), "50000");
    EXPECT_EQ(IniText("\xEF\xBB\xBForphan=1\n").value("", "orphan"), std::nullopt);
}

// before and after are complete texts; name only labels a failing case.
struct SetCase
{
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(IniTextTest, WritesChangeOnlyTheirLineOrAddLines)
{
    // An existing line is rewritten whole: setting k to 2 in "  K = 1 ; old" gives "K=2". The
    // file's spelling stays, while the indentation, the blanks around "=" and "; old", which is
    // part of the value, go. A new key goes behind the section's last line that is not blank, so
    // "c=3" lands after "a=1" and the empty line still separates [A] from [B]. An unfinished last
    // line is completed first, or the new text would run into it.
    const SetCase cases[] = {
        {"first value creates the section", "", "S", "k", "v", "[S]\nk=v\n"},
        {"existing key overwritten in place", "[S]\na=1\nk=1\nz=1\n", "S", "k", "2",
         "[S]\na=1\nk=2\nz=1\n"},
        {"key keeps the file's spelling", "[s]\n  K = 1 ; old\n", "S", "k", "2", "[s]\nK=2\n"},
        {"new key after the section's last line, blank kept before the next",
         "[A]\na=1\n\n[B]\nb=1\n", "A", "c", "3", "[A]\na=1\nc=3\n\n[B]\nb=1\n"},
        {"new key in a section with no keys", "[A]\n[B]\n", "A", "k", "1", "[A]\nk=1\n[B]\n"},
        {"new key after an unterminated last line", "[A]\na=1", "A", "c", "3", "[A]\na=1\nc=3\n"},
        {"new section after an unterminated last line", "[A]\na=1", "B", "b", "2",
         "[A]\na=1\n[B]\nb=2\n"},
        {"new section at the end", "[A]\na=1\n\n", "B", "b", "2", "[A]\na=1\n\n[B]\nb=2\n"},
        {"line ends of a CRLF file followed", "[A]\r\na=1\r\n", "A", "b", "2",
         "[A]\r\na=1\r\nb=2\r\n"},
        {"overwrite in a CRLF file", "[A]\r\na=1\r\nb=2\r\n", "A", "a", "5",
         "[A]\r\na=5\r\nb=2\r\n"},
        // A lone "\r" at the end completes its line; doubled, it would join a's value.
        {"new key after a last line cut after its \"\\r\"", "[A]\r\na=1\r", "A", "b", "2",
         "[A]\r\na=1\r\nb=2\r\n"},
        {"new section after a last line cut after its \"\\r\"", "[A]\r\na=1\r", "B", "b", "2",
         "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"comments and unknown lines kept", "; top\n[A]\n; note\njunk\na=1\n", "A", "a", "2",
         "; top\n[A]\n; note\njunk\na=2\n"},
        {"value written without surrounding blanks", "", "S", " k ", "  v w\t", "[S]\nk=v w\n"},
        {"first of two keys overwritten", "[S]\nk=1\nk=2\n", "S", "K", "3", "[S]\nk=3\nk=2\n"},
        // The mark stays; the section behind it is the one written to, not a second one.
        {"byte-order mark kept, its section found", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "2",
         "\xEF\xBB\xBF[S]\nk=2\n"},
        {"byte-order mark kept, key added to its section", "\xEF\xBB\xBF[S]\nk=1\n[T]\n", "S", "n",
         "2", "\xEF\xBB\xBF[S]\nk=1\nn=2\n[T]\n"},
        {"byte-order mark alone", "\xEF\xBB\xBF", "S", "k", "1", "\xEF\xBB\xBF[S]\nk=1\n"},
    };
    for (const auto& c : cases) {
        IniText text(c.before);
        EXPECT_TRUE(text.set(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(text.text(), c.after) << c.name;
        // Asks the changed object and one built anew from the expected text, so anything it kept
        // from before the change that no longer fits would show.
        EXPECT_EQ(text.value(c.section, c.key), IniText(c.after).value(c.section, c.key)) << c.name;
    }
}

// A pass over many values works on the section alone; the result must be the one of
// setting them one by one in the whole text.
TEST(IniTextTest, ManyValuesAtOnceActAsOneByOne)
{
    // The fourth text has the section twice, as [s] and [S], and only the first may be written.
    // Three texts end without a line feed, one of them after a lone "\r".
    const std::string texts[] = {
        "",
        "[S]\nk=0\n\n[T]\nk=9\n",
        "[T]\nk=9\n[S]\nk=0",
        "[T]\r\nk=9\r\n[s]\r\nK = 0\r\n[S]\r\nn=5\r\n",
        "\xEF\xBB\xBF[S]\nk=0\n",
        "; only a comment",
        "[T]\r\nk=9\r",
        "[S]\n[T]\n",
    };
    // k comes twice and the later value wins, at the place of the first. In the second text,
    // section S becomes k=3, n=2, Flags=0, all before its blank line.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"k", "1"}, {"n", "2"}, {"k", "3"}, {" Flags ", " 0 "}};
    for (const std::string& before : texts) {
        for (const char* section : {"S", "T", "New"}) {
            SCOPED_TRACE(before + " / " + section);
            IniText oneByOne(before);
            for (const auto& [key, value] : values) {
                ASSERT_TRUE(oneByOne.set(section, key, value));
            }
            IniText atOnce(before);
            ASSERT_TRUE(atOnce.setAll(section, values));
            EXPECT_EQ(atOnce.text(), oneByOne.text());
            for (const char* key : {"k", "n", "Flags", "missing"}) {
                // section() gives a text that can be searched by itself; it must agree with the
                // whole text, also on a key that is missing.
                EXPECT_EQ(atOnce.section(section).value(section, key), atOnce.value(section, key))
                    << key;
            }
        }
    }
    IniText text("[S]\nk=0\n");
    // The first pair is valid, the second has a line feed in its key. The pass is refused as a
    // whole, so k must still be 0.
    EXPECT_FALSE(text.setAll("S", {{"k", "1"}, {"bad\nkey", "2"}}));
    EXPECT_EQ(text.text(), "[S]\nk=0\n");
}

TEST(IniTextTest, RefusesNamesAndValuesThatWouldBreakTheFormat)
{
    const char* const before = "[S]\nk=1\n";
    // Each entry would read back as something else. "a=b" set to 1 would split at the first "="
    // into key a and value "b=1"; "[x" would start a section and ";x" a comment; a line break
    // would begin another line; "  " trims to no name at all.
    const struct
    {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "a=b", "1"}, {"S", "", "1"},    {"S", "  ", "1"},   {"S", "a\nb", "1"},
        {"S", "[x", "1"},  {"S", ";x", "1"},  {"S", "k", "1\n2"}, {"S", "k", "1\r2"},
        {"", "k", "1"},    {"a]b", "k", "1"}, {"a\nb", "k", "1"},
    };
    for (const auto& c : cases) {
        IniText text(before);
        EXPECT_FALSE(text.set(c.section, c.key, c.value)) << c.section << "/" << c.key;
        // S and k exist in the text, so a value applied before the check would show as a changed
        // k.
        EXPECT_EQ(text.text(), before);
    }
}

} // namespace
