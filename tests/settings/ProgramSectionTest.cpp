/*
 * Stores and reads one on/off setting in the program's own section of the ini file it shares with
 * the windows' sections. The reading tests prepare a file, or none, and expect true only for a
 * stored true value. The writing tests compare raw bytes before and after, so that neither value
 * disturbs the text of the other sections.
 */
#include "settings/ProgramSection.h"

#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using vistrel::settings::IniFile;
using vistrel::settings::readKeysOnlyToGame;
using vistrel::settings::writeKeysOnlyToGame;

// Binary mode and the full stream content keep "\r\n" visible to the comparisons. A missing file
// gives an empty string.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct StoredCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* file; // nullptr: no file
    bool on;
};

// Has no state of its own; it gives the test GetParam() and the suite its name.
class KeysOnlyToGameRead : public testing::TestWithParam<StoredCase>
{
};

TEST_P(KeysOnlyToGameRead, OffUnlessStoredTrue)
{
    TempDir dir;
    const fs::path path = dir / "Vistrel.ini";
    if (GetParam().file != nullptr) {
        std::ofstream(path, std::ios::binary) << GetParam().file;
    }
    EXPECT_EQ(readKeysOnlyToGame(IniFile(path)), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    Values, KeysOnlyToGameRead,
    testing::Values(StoredCase{"NoFile", nullptr, false},
                    StoredCase{"NoSection", "[TfmMain]\nKeysOnlyToGame=True\n", false},
                    StoredCase{"NoKey", "[Vistrel]\nNoTrayTold=True\n", false},
                    StoredCase{"True", "[Vistrel]\nKeysOnlyToGame=True\n", true},
                    StoredCase{"AnyCaseAndBlanks", "[vistrel]\r\nkeysonlytogame =  TRUE \r\n",
                               true},
                    StoredCase{"False", "[Vistrel]\nKeysOnlyToGame=False\n", false},
                    StoredCase{"Number", "[Vistrel]\nKeysOnlyToGame=1\n", false},
                    StoredCase{"Empty", "[Vistrel]\nKeysOnlyToGame=\n", false},
                    StoredCase{"Garbage", "[Vistrel]\nKeysOnlyToGame=Tru\xff\n", false}),
    [](const testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

// The program's section is added after the windows' ones, which stay byte for byte; a second
// write changes the value where it stands.
TEST(KeysOnlyToGameWrite, OwnSectionOthersUntouched)
{
    TempDir dir;
    const fs::path path = dir / "Vistrel.ini";
    // Ends with a finished line, so the new header can follow directly, with no line end added in
    // between.
    const std::string windows =
        "[TfmMain]\r\nNormPos=1,2,3,4\r\n; note\r\n[TfmSignZ]\r\nLeft=5\r\n";
    std::ofstream(path, std::ios::binary) << windows;
    IniFile ini(path);

    ASSERT_TRUE(writeKeysOnlyToGame(ini, true));
    const std::string on = contents(path);
    ASSERT_EQ(on.substr(0, windows.size()), windows);
    // The search starts at the old end and must succeed right there, so the header is the first
    // thing added.
    EXPECT_EQ(on.find("[Vistrel]", windows.size()), windows.size());
    EXPECT_NE(on.find("KeysOnlyToGame=True"), std::string::npos);
    EXPECT_TRUE(readKeysOnlyToGame(ini));

    ASSERT_TRUE(writeKeysOnlyToGame(ini, false));
    const std::string off = contents(path);
    EXPECT_EQ(off.substr(0, windows.size()), windows);
    // A second key line instead of a replaced value would make the file grow by more than this one
    // byte.
    EXPECT_EQ(off.size(), on.size() + 1); // "False" in place of "True"
    EXPECT_FALSE(readKeysOnlyToGame(ini));
}

TEST(KeysOnlyToGameWrite, ReadOnlyFileFailsAndStays)
{
    TempDir dir;
    const fs::path path = dir / "Vistrel.ini";
    const std::string original = "[Vistrel]\nKeysOnlyToGame=True\n";
    std::ofstream(path, std::ios::binary) << original;
    ::chmod(path.c_str(), 0444);
    IniFile ini(path);
    EXPECT_FALSE(writeKeysOnlyToGame(ini, false));
    EXPECT_EQ(contents(path), original);
    // The refused write must not show in later reads through the same object either.
    EXPECT_TRUE(readKeysOnlyToGame(ini));
}

} // namespace
