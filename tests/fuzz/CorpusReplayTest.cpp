// Replays the kept fuzzing inputs through the same entry functions the fuzzers call, so that
// an input which once broke a property keeps being checked by the ordinary test run.
#include "fuzz/Targets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Target
{
    const char* corpus;
    int (*entry)(const std::uint8_t*, std::size_t);
};

std::vector<fs::path> filesIn(const fs::path& dir)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CorpusReplay : public testing::TestWithParam<Target>
{
};

TEST_P(CorpusReplay, EveryKeptInputHoldsItsProperties)
{
    const auto files = filesIn(fs::path(VISTREL_FUZZ_CORPUS) / GetParam().corpus);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        // A broken property aborts: the last name printed is the input that broke it.
        std::printf("%s\n", file.filename().c_str());
        std::fflush(stdout);
        const std::string bytes = bytesOf(file);
        GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         testing::Values(Target{"ini", vistrel::fuzz::fuzzIni},
                                         Target{"trace", vistrel::fuzz::fuzzTrace}),
                         [](const auto& info) { return std::string(info.param.corpus); });

} // namespace
