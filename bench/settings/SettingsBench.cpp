// A window's store pass and read pass on settings files of growing size: the Tweak window's
// section (22 keys) written with its replacement and flush, and read back (21 values); and
// Exit's four store passes, held for one replacement. The
// file's other sections stand for what users and other tools leave in it.
#include "settings/IniFile.h"
#include "settings/IniText.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <unistd.h>

using vistrel::settings::IniFile;

namespace {

namespace fs = std::filesystem;

// A private folder for the file, removed at the end of the run.
class Folder
{
public:
    Folder()
    {
        std::string pattern =
            (fs::temp_directory_path() / "vistrel-settings-bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

IniFile::Values tweakSection()
{
    IniFile::Values values = {{"FormVersion", "0"},
                              {"Flags", "0"},
                              {"ShowCmd", "1"},
                              {"PixelsPerInch", "96"},
                              {"MinMaxPos(1024x768)", "-1,-1,-1,-1"},
                              {"MinMaxPos", "-1,-1,-1,-1"},
                              {"NormPos(1024x768)", "351,0,702,394"},
                              {"NormPos", "351,0,702,394"},
                              {"Visible", "1"}};
    for (const char* key :
         {"seID_Value", "sbZmax_Value", "sbZmin_Value", "seXZk_Value", "seYZk_Value",
          "sbZoffset_Value", "sbRadius_Value", "sbHisteresis_Value", "seSmooth_Value",
          "sbDZtime_Value", "cbShow_Checked", "rgZtype_ItemIndex", "HotKey_HotKey"}) {
        values.emplace_back(key, "1");
    }
    return values;
}

// A file of about megabytes MB: the Tweak section first, another section after it.
fs::path makeFile(const Folder& folder, long megabytes)
{
    fs::path path = folder.path() / "Vistrel.ini";
    std::ofstream out(path, std::ios::binary);
    out << "[TfmTurning]\nsbZmax_Value=50000\n[Other]\n";
    const std::string line = "k=" + std::string(97, 'x') + "\n";
    for (long i = 0; i < megabytes * 10000; ++i) {
        out << line;
    }
    return path;
}

// Store passes of the given sections, each time with a value that changes (or the file would
// be left alone as already written): without a hold, one replacement per section; with one,
// one for them all.
void storePasses(benchmark::State& state, std::initializer_list<const char*> sections, bool held)
{
    Folder folder;
    IniFile ini(makeFile(folder, state.range(0)));
    IniFile::Values values = tweakSection();
    long pass = 0;
    for (auto _ : state) {
        values.back().second = std::to_string(++pass);
        std::optional<IniFile::Hold> hold;
        if (held) {
            hold.emplace(ini.path());
        }
        bool written = true;
        for (const char* section : sections) {
            written = ini.write(section, values) && written;
        }
        if (!written || (hold && !hold->commit())) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(fs::file_size(ini.path())));
}

void BM_StorePass(benchmark::State& state)
{
    storePasses(state, {"TfmTurning"}, false);
}
BENCHMARK(BM_StorePass)->Arg(0)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

// Exit: the four windows' sections, held, the file replaced once.
void BM_ExitPass(benchmark::State& state)
{
    storePasses(state, {"TfmMain", "TfmSignZ", "TfmRX_F11F12", "TfmTurning"}, true);
}
BENCHMARK(BM_ExitPass)->Arg(0)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_ReadPass(benchmark::State& state)
{
    Folder folder;
    IniFile ini(makeFile(folder, state.range(0)));
    const IniFile::Values values = tweakSection();
    for (auto _ : state) {
        const auto section = ini.load().section("TfmTurning");
        for (const auto& [key, unused] : values) {
            benchmark::DoNotOptimize(section.value("TfmTurning", key));
        }
    }
}
BENCHMARK(BM_ReadPass)->Arg(0)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
