/*
 * Turns the replay command line into a ReplayOptions in two passes. The first sorts the arguments
 * into TRACE, settings file, extra flags and a list of pending flags; the second loads the
 * settings file and applies the pending flags over it. That makes flags win over the file wherever
 * they stand on the line. Each failure sets an error text and returns nothing, so a half-filled
 * result does not get out.
 */
#include "tools/ReplayOptions.h"

#include "settings/IniText.h"
#include "settings/TweakSection.h"
#include "tools/TraceReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

namespace vistrel::trace {

namespace {

using core::TweakField;

// The flags that set a Tweak field.
struct FieldFlag
{
    std::string_view flag;
    TweakField field;
};

constexpr std::array<FieldFlag, 8> kFieldFlags{{
    {"--zmax", TweakField::sbZmax},
    {"--zmin", TweakField::sbZmin},
    {"--xzk", TweakField::seXZk},
    {"--yzk", TweakField::seYZk},
    {"--zoffset", TweakField::sbZoffset},
    {"--radius", TweakField::sbRadius},
    {"--hysteresis", TweakField::sbHisteresis},
    {"--smooth", TweakField::seSmooth},
}};

// The pointer goes into a constant table, so it stays valid for the whole run; null means the flag
// sets no Tweak field.
const FieldFlag* findFieldFlag(std::string_view flag)
{
    const auto it = std::find_if(kFieldFlags.begin(), kFieldFlags.end(),
                                 [&](const FieldFlag& f) { return f.flag == flag; });
    return it == kFieldFlags.end() ? nullptr : &*it;
}

std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12a" stops early, "+5" and " 5" do not start a number for
    // from_chars, and a value too large for long long comes back in ec. "-5" is accepted.
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator form also compares lengths, so a prefix does not match. The unsigned char
    // parameters matter because tolower is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// The position of the caption is itself the value stored in rgZtype, so the order of
// kZModeCaptions carries meaning.
std::optional<int> modeIndex(std::string_view text)
{
    for (std::size_t i = 0; i < core::kZModeCaptions.size(); ++i) {
        if (equalIgnoringCase(text, core::kZModeCaptions[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// A flag and its value as given, applied after the settings file.
struct FlagValue
{
    std::string flag;
    std::string value;
};

// Expects a flag that passed knownFlag and is not --ini or an extra one. What is neither a field
// flag nor --mode is therefore handled as --until.
bool applyFlag(const FlagValue& f, ReplayOptions& options, std::string& error)
{
    if (const FieldFlag* field = findFieldFlag(f.flag)) {
        const core::SpinField& spin = core::spinField(field->field);
        const auto value = wholeNumber(f.value);
        if (!value) {
            error = f.flag + ": '" + f.value + "' is not a whole number";
            return false;
        }
        // Checked on the long long, before the value is narrowed to int for the setting.
        if (*value < spin.min || *value > spin.max) {
            error = f.flag + ": " + f.value + " is outside " + std::to_string(spin.min) + ".." +
                    std::to_string(spin.max);
            return false;
        }
        options.settings.spin(field->field) = static_cast<int>(*value);
        return true;
    }
    if (f.flag == "--mode") {
        const auto index = modeIndex(f.value);
        if (!index) {
            error = "--mode: '" + f.value + "' is not one of 3, 13, off";
            return false;
        }
        options.settings.rgZtype = *index;
        return true;
    }
    // --until
    const auto value = wholeNumber(f.value);
    if (!value || *value < 0 || *value > kMaxTraceMs) {
        error = "--until: '" + f.value + "' is not a whole number of milliseconds in 0.." +
                std::to_string(kMaxTraceMs);
        return false;
    }
    options.untilMs = *value;
    return true;
}

// A flag added here also needs its own branch in applyFlag or the parser, or else its value would
// be read as --until.
bool knownFlag(std::string_view flag)
{
    return findFieldFlag(flag) != nullptr || flag == "--mode" || flag == "--ini" ||
           flag == "--until";
}

// Larger than any settings file the program writes by far.
constexpr std::size_t kMaxIniBytes = std::size_t{64} << 20;

// The file's bytes, read once: a pipe (`--ini <(...)`) can be read only once.
std::optional<std::string> settingsText(const std::filesystem::path& file, std::string& reason)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st = {};
    std::string text;
    // Opening a folder for reading can succeed, so the kind is checked on the open file. If fstat
    // fails, st is still zeroed and the second message is used.
    if (::fstat(fileno(f), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        reason = S_ISDIR(st.st_mode) ? "it is a folder" : "not a file or a pipe";
    } else {
        char block[16384];
        std::size_t got = 0;
        // The text may pass the limit by up to one block before the loop stops. That excess is how
        // the size test below tells a file over the limit from one exactly at it.
        while ((got = std::fread(block, 1, sizeof block, f)) > 0 && text.size() <= kMaxIniBytes) {
            text.append(block, got);
        }
        if (std::ferror(f)) {
            reason = std::strerror(errno);
        } else if (text.size() > kMaxIniBytes) {
            reason = "larger than " + std::to_string(kMaxIniBytes >> 20) + " MiB";
        }
    }
    std::fclose(f);
    // A non-empty reason is the sign of failure, which lets all paths share one fclose. An empty
    // file is a success with empty text.
    if (!reason.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

const char* replayUsage()
{
    return "usage: vistrel-trace replay [--zmax N] [--zmin N] [--xzk N] [--yzk N] [--zoffset N]\n"
           "         [--radius N] [--hysteresis N] [--smooth N] [--mode 3|13|off] [--ini FILE]\n"
           "         [--until MS] TRACE\n"
           "TRACE is a file of t_ms,x,y,z lines, or - for standard input.\n";
}

std::optional<core::TweakSettings> readSettingsFile(const std::filesystem::path& file,
                                                    std::string& error)
{
    std::string reason;
    const auto bytes = settingsText(file, reason);
    if (!bytes) {
        // settingsText gives the bare reason; the flag and the file name are added here.
        error = "--ini: cannot read " + printable(file.string()) + ": " + reason;
        return std::nullopt;
    }
    return settings::readTweakSection(settings::IniText(*bytes));
}

std::optional<ReplayOptions> parseReplayOptions(const std::vector<std::string>& args,
                                                std::string& error,
                                                const std::vector<std::string_view>& extraFlags)
{
    ReplayOptions options;
    std::vector<FlagValue> flags;
    std::optional<std::string> iniFile;
    bool haveTrace = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and becomes TRACE. After "--" everything is a
        // TRACE, so a file named "-x" can be given.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (haveTrace) {
                error = "more than one TRACE given: '" + options.trace + "' and '" + arg + "'";
                return std::nullopt;
            }
            options.trace = arg;
            haveTrace = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // Returns without a TRACE or any settings applied, so the caller must look at help
            // before using the rest. A mistake earlier on the line is still reported first.
            options.help = true;
            return options;
        }
        FlagValue f;
        const auto eq = arg.find('=');
        // Without "=", eq is npos and substr takes the whole argument. With several, the first one
        // splits: "--ini=a=b" names the file "a=b".
        f.flag = arg.substr(0, eq);
        const bool extra =
            std::find(extraFlags.begin(), extraFlags.end(), f.flag) != extraFlags.end();
        if (!extra && !knownFlag(f.flag)) {
            error = "unknown option " + f.flag;
            return std::nullopt;
        }
        if (eq != std::string::npos) {
            f.value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // Taken whatever it starts with, so "--zmin -5" works like "--zmin=-5".
            f.value = args[++i];
        } else {
            error = f.flag + " needs a value";
            return std::nullopt;
        }
        // Tested first, so an extra flag named like a built-in one lands in extra instead of
        // changing the settings.
        if (extra) {
            options.extra.emplace_back(std::move(f.flag), std::move(f.value));
        } else if (f.flag == "--ini") {
            // Just remembered: with several --ini flags the last file is the one read, and the
            // files are not merged.
            iniFile = f.value;
        } else {
            flags.push_back(std::move(f));
        }
    }
    if (!haveTrace) {
        error = "no TRACE given (a file, or - for standard input)";
        return std::nullopt;
    }
    if (iniFile) {
        auto fromFile = readSettingsFile(*iniFile, error);
        if (!fromFile) {
            return std::nullopt;
        }
        options.settings = *fromFile;
    }
    // In the order given, so the later of two equal flags wins.
    for (const FlagValue& f : flags) {
        if (!applyFlag(f, options, error)) {
            return std::nullopt;
        }
    }
    // Checked last, because either limit may come from the defaults, the file or a flag. Equal
    // values are refused too: "--zmin 10 --zmax 10" leaves no range.
    if (options.settings.sbZmax <= options.settings.sbZmin) {
        error = "Zmax (--zmax) " + std::to_string(options.settings.sbZmax) +
                " is not above Zmin (--zmin) " + std::to_string(options.settings.sbZmin);
        return std::nullopt;
    }
    return options;
}

} // namespace vistrel::trace
