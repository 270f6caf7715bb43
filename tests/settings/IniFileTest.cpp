/*
 * Runs IniFile against real files in temporary directories and checks what is left on disk: bytes,
 * permission bits, inode numbers and the count of directory entries. The helpers read and prepare
 * files with plain streams, past IniFile, so a mistake in its reading cannot hide one in its
 * writing. Most tests follow one path: prepare a file, write a value through IniFile, then compare
 * the raw bytes and read the value back. A changed inode number stands for a replaced file, an
 * unchanged one for a file left alone.
 */
#include "settings/IniFile.h"

#include "settings/IniFuzz.h"
#include "settings/IniText.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vistrel::settings::IniFile;

// Takes the file byte for byte, so line ends count in the comparisons. A file that cannot be
// opened gives an empty string, just as an empty file does.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the bytes can be read back at
// once. An existing file is emptied first.
void put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Counts hidden files too but does not enter subfolders, so 1 means the ini file is alone and no
// temporary file stayed beside it.
std::size_t entries(const fs::path& dir)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(IniFileTest, FileCreatedByTheFirstWriteOnly)
{
    TempDir dir;
    IniFile ini(dir / "Vistrel.ini");
    // Reading a missing file gives nullopt and must not create it.
    EXPECT_EQ(ini.read("TfmMain", "NormPos"), std::nullopt);
    EXPECT_FALSE(fs::exists(ini.path()));

    ASSERT_TRUE(ini.write("TfmTurning", "FormVersion", "0"));
    ASSERT_TRUE(ini.write("TfmTurning", "sbZmax_Value", "65500"));
    ASSERT_TRUE(ini.write("TfmMain", "FormVersion", "0"));
    // Matches the line written as sbZmax_Value, so 65500 becomes 100 in place and the spelling of
    // the first write stays.
    ASSERT_TRUE(ini.write("tfmturning", "SBZMAX_VALUE", "100"));
    EXPECT_EQ(contents(ini.path()),
              "[TfmTurning]\nFormVersion=0\nsbZmax_Value=100\n[TfmMain]\nFormVersion=0\n");
    EXPECT_EQ(ini.read("TFMTURNING", "sbzmax_value"), "100");
    EXPECT_EQ(entries(dir.path()), 1u) << "no temporary file left behind";
}

TEST(IniFileTest, ReplacingKeepsPermissionsAndOtherContent)
{
    TempDir dir;
    const fs::path path = dir / "Vistrel.ini";
    put(path, "; kept\r\n[Other]\r\nx=1\r\n[TfmMain]\r\nFlags=0\r\n");
    ::chmod(path.c_str(), 0640);

    IniFile ini(path);
    ASSERT_TRUE(ini.write("TfmMain", "Flags", "2"));
    // ShowCmd is new to the section, so it becomes a line of its own there, with the "\r\n" the
    // file uses.
    ASSERT_TRUE(ini.write("TfmMain", "ShowCmd", "1"));
    EXPECT_EQ(contents(path), "; kept\r\n[Other]\r\nx=1\r\n[TfmMain]\r\nFlags=2\r\nShowCmd=1\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 0640 is neither the usual 0644 of a new file nor the 0600 of mkstemp, so a mode not carried
    // over to the replacement shows here. The mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(IniFileTest, WritesThroughASymbolicLinkToItsTarget)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "Vistrel.ini";
    put(target, "[A]\na=1\n");
    const fs::path link = dir / "Vistrel.ini";
    // The target is relative to the link's folder, not to the working directory, and has to be
    // resolved that way.
    fs::create_symlink("real/Vistrel.ini", link);

    IniFile ini(link);
    ASSERT_TRUE(ini.write("A", "a", "2"));
    // Replacing the link by a regular file would also satisfy the read below; this check and the
    // target's bytes tell the two apart.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "[A]\na=2\n");
    EXPECT_EQ(ini.read("A", "a"), "2");

    // The same link made by another user (planted in a folder others could write) is not
    // followed: nothing is read through it and nothing written.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving the link to another user needs root";
    }
    // lchown changes the link and not its target, so the link's owner alone causes the refusals
    // below.
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    EXPECT_EQ(ini.read("A", "a"), std::nullopt);
    EXPECT_EQ(ini.load().text(), "");
    EXPECT_FALSE(ini.write("A", "a", "3"));
    EXPECT_EQ(contents(target), "[A]\na=2\n");
    EXPECT_TRUE(fs::is_symlink(link));
}

// Held writes: the file stays as it was until the commit, reads see what is held, and the
// commit is one replacement however many passes went into it; the end of the hold commits.
TEST(IniFileTest, HeldWritesReachTheFileTogether)
{
    TempDir dir;
    const fs::path path = dir / "Vistrel.ini";
    put(path, "[Other]\nx=1\n");
    struct stat before
    {
    };
    ::stat(path.c_str(), &before);
    {
        IniFile::Hold hold(path);
        IniFile ini(path);
        ASSERT_TRUE(ini.write("TfmMain", {{"Flags", "0"}, {"ShowCmd", "1"}}));
        // The hold goes by path, not by object: a write through another IniFile is held as well,
        // and ini sees it below.
        ASSERT_TRUE(IniFile(path).write("TfmTurning", "sbZmax_Value", "60000"));
        EXPECT_EQ(contents(path), "[Other]\nx=1\n");
        EXPECT_EQ(ini.read("TfmTurning", "sbZmax_Value"), "60000");
        IniFile::Hold second(path); // one hold at a time: this one holds nothing
        // Succeeds with nothing to write, and must not push out what the first hold still keeps.
        ASSERT_TRUE(second.commit());
        EXPECT_EQ(contents(path), "[Other]\nx=1\n");

        ASSERT_TRUE(hold.commit());
        EXPECT_EQ(contents(path), "[Other]\nx=1\n[TfmMain]\nFlags=0\nShowCmd=1\n"
                                  "[TfmTurning]\nsbZmax_Value=60000\n");
        struct stat after
        {
        };
        ::stat(path.c_str(), &after);
        EXPECT_NE(after.st_ino, before.st_ino);
        // With nothing pending the file must not be replaced again, hence the same inode number
        // below.
        ASSERT_TRUE(hold.commit()) << "nothing more to write";
        ::stat(path.c_str(), &before);
        EXPECT_EQ(before.st_ino, after.st_ino);
        // Left uncommitted, so the destructor of hold has to write it at the closing brace.
        ASSERT_TRUE(ini.write("TfmMain", "Flags", "2"));
    }
    EXPECT_EQ(IniFile(path).read("TfmMain", "Flags"), "2");
    EXPECT_EQ(entries(dir.path()), 1u);

    // A read-only file fails each write at once, as without a hold.
    ::chmod(path.c_str(), 0444);
    IniFile::Hold hold(path);
    EXPECT_FALSE(IniFile(path).write("TfmMain", "Flags", "3"));
    // The refused write must not linger in the hold; nothing is pending, so the commit succeeds.
    EXPECT_TRUE(hold.commit());
    EXPECT_EQ(IniFile(path).read("TfmMain", "Flags"), "2");
}

// Root may write anywhere; the permission bits still decide, as for any user.
TEST(IniFileTest, ReadOnlyFileOrFolderIsNeverReplaced)
{
    const std::string original = "[TfmMain]\nFlags=0\n";
    {
        TempDir dir;
        const fs::path path = dir / "Vistrel.ini";
        put(path, original);
        ::chmod(path.c_str(), 0444);
        struct stat before
        {
        };
        ::stat(path.c_str(), &before);

        IniFile ini(path);
        EXPECT_FALSE(ini.write("TfmMain", "Flags", "1"));
        EXPECT_FALSE(ini.write("TfmMain", "New", "1"));
        struct stat after
        {
        };
        ::stat(path.c_str(), &after);
        // Equal bytes alone would not rule out a replacement by an identical file; the inode
        // number does.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(contents(path), original);
        EXPECT_EQ(ini.read("TfmMain", "Flags"), "0") << "a read-only file still reads";
    }
    {
        TempDir dir;
        const fs::path path = dir / "Vistrel.ini";
        put(path, original);
        ::chmod(dir.path().c_str(), 0555);
        // The file itself is writable here, but replacing it needs a new entry in the folder,
        // which 0555 forbids.
        EXPECT_FALSE(IniFile(path).write("TfmMain", "Flags", "1"));
        EXPECT_FALSE(IniFile(dir / "New.ini").write("TfmMain", "Flags", "1"));
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(contents(path), original);
        EXPECT_FALSE(fs::exists(dir / "New.ini"));
        EXPECT_EQ(entries(dir.path()), 1u);
    }
}

TEST(IniFileTest, PathsThatAreNoFileFailQuietly)
{
    TempDir dir;
    fs::create_directory(dir / "Vistrel.ini");
    IniFile folder(dir / "Vistrel.ini");
    EXPECT_EQ(folder.read("A", "a"), std::nullopt);
    EXPECT_FALSE(folder.write("A", "a", "1"));

    IniFile nowhere(dir / "missing" / "Vistrel.ini");
    EXPECT_EQ(nowhere.read("A", "a"), std::nullopt);
    EXPECT_FALSE(nowhere.write("A", "a", "1"));
    // A write may create the ini file, but not the folders above it.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(IniFileTest, RandomBytesNeverBreakAReadOrAWrite)
{
    TempDir dir;
    const fs::path path = dir / "Vistrel.ini";
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(20240611);
    // A byte alphabet rich in the characters the format gives meaning to.
    const char alphabet[] = "[]=;\r\n \t\0aAzZ";
    // The length is passed because the alphabet contains "\0", which would end a C string early;
    // minus 1 drops only the terminator.
    const std::string special(alphabet, sizeof alphabet - 1);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(rng() % 600, '\0');
        for (char& c : bytes) {
            c = (rng() % 2) ? special[rng() % special.size()] : static_cast<char>(rng());
        }
        vistrel::settings::fuzzIniBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size());
        put(path, bytes);
        IniFile ini(path);
        // Random bytes have no expected value, so the results are ignored; the calls only have to
        // return.
        ini.read("a", "a");
        ini.read("TfmMain", "NormPos");
        if (round % 10 == 0) { // each write waits for the disk
            ASSERT_TRUE(ini.write("TfmMain", "NormPos", "1,2,3,4"));
            EXPECT_EQ(ini.read("tfmmain", "normpos"), "1,2,3,4") << round;
        }
    }
    // 1 << 20 is 1048576 characters: a limit on line length would cut this value or lose the key
    // after it.
    const std::string longValue(1 << 20, 'x');
    put(path, "[A]\nlong=" + longValue + "\nafter=1\n");
    EXPECT_EQ(IniFile(path).read("A", "long"), longValue);
    EXPECT_EQ(IniFile(path).read("A", "after"), "1");
}

} // namespace
