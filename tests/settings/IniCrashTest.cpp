// A writer killed at random instants must leave the file as it was before or after one of
// its writes: never torn, never with a key lost.
#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "settings/ValueText.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vistrel::settings::IniFile;
using vistrel::settings::IniText;

constexpr long kKeys = 8;

std::string sectionOf(long slot)
{
    return slot < kKeys / 2 ? "TfmMain" : "TfmTurning";
}
std::string keyOf(long slot)
{
    return "key" + std::to_string(slot);
}

// The writer's i-th write: slot i % kKeys gets round first + i / kKeys.
void applyWrite(IniText& text, long first, long i)
{
    text.set(sectionOf(i % kKeys), keyOf(i % kKeys), std::to_string(first + i / kKeys));
}

[[noreturn]] void writeForever(const fs::path& path, long first)
{
    IniFile ini(path);
    for (long i = 0;; ++i) {
        const long slot = i % kKeys;
        if (!ini.write(sectionOf(slot), keyOf(slot), std::to_string(first + i / kKeys))) {
            ::_exit(3);
        }
    }
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long roundOf(const IniText& text, long slot)
{
    const auto value = text.value(sectionOf(slot), keyOf(slot));
    return value ? vistrel::settings::parseInteger(*value).value_or(-2) : -1;
}

// How many writes of a writer that started at round `first` the text shows.
long writesSeen(const IniText& text, long first)
{
    long seen = 0;
    for (long slot = 0; slot < kKeys; ++slot) {
        const long round = roundOf(text, slot);
        if (round >= first) {
            seen = std::max(seen, (round - first) * kKeys + slot + 1);
        }
    }
    return seen;
}

std::chrono::microseconds timeOfOneWrite(const fs::path& scratch)
{
    IniFile ini(scratch);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < 2 * kKeys; ++i) {
        ini.write(sectionOf(i % kKeys), keyOf(i % kKeys), std::to_string(i));
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(spent / (2 * kKeys));
}

TEST(IniCrashTest, KilledWriterLeavesTheFileBeforeOrAfterAWrite)
{
    TempDir dir;
    const fs::path path = dir / "Vistrel.ini";
    // Kills land anywhere within a few writes, however long the disk makes those, and late
    // enough that a forked writer gets going before some of them.
    const long spread = std::max<long>(1000, 4 * timeOfOneWrite(dir / "scratch.ini").count());
    std::mt19937 rng(7);

    long progressed = 0;
    for (int kill = 0; kill < 300; ++kill) {
        const std::string before = contents(path);
        long first = 0;
        for (long slot = 0; slot < kKeys; ++slot) {
            first = std::max(first, roundOf(IniText(before), slot) + 1);
        }

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            writeForever(path, first);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % spread));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer failed";

        const std::string after = contents(path);
        const long seen = writesSeen(IniText(after), first);
        IniText expected(before);
        for (long i = 0; i < seen; ++i) {
            applyWrite(expected, first, i);
        }
        ASSERT_EQ(after, expected.text()) << "kill " << kill << " after " << seen << " writes";
        progressed += seen > 0 ? 1 : 0;
    }
    EXPECT_GT(progressed, 0) << "no writer ever got a write done before its kill";
}

} // namespace
