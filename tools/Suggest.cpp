/*
 * Turns a recorded lean into Z min, Z max, Radius, Hysteresis and Smooth Z, prints them with
 * reasons and can store them in a settings file. runSuggest drives the order: options, trace,
 * suggestFor, describe, then writeSuggestion. suggestFor replays the points through ReplayTimeline
 * into small sinks that collect ZOut or ticks, and leaves the decisions to findRest, findLeans and
 * chooseRange. Its report fills up step by step; when a step fails, problem is set and values
 * stays empty, so describe can still print the earlier findings. The values must pass a replay of
 * the same trace before they are reported or written.
 */
#include "tools/Suggest.h"

#include "settings/AtomicFile.h"
#include "settings/IniFile.h"
#include "settings/TweakSection.h"
#include "settings/ValueText.h"
#include "tools/Commands.h"
#include "tools/Replay.h"
#include "tools/ReplayOptions.h"
#include "tools/ReplayTimeline.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace vistrel::trace {

namespace {

// Goes in front of messages on stderr; the report itself goes to stdout without it.
constexpr const char* kPrefix = "vistrel-trace suggest: ";
constexpr std::string_view kSection = settings::kTweakSection;
// How much of the rest the choice of smoothing looks at, and how long before it the replay
// starts so that the ring holds only the rest.
constexpr int64_t kNoiseWindowMs = 10000;
// In milliseconds: with the ring's 64 slots this is 128.
constexpr int64_t kRingFillMs = int64_t{2} * core::SmoothingRing::kSlots;

// Status 2 stands for bad options or a trace that gives no values; runSuggest returns 1 when
// writing the output or the settings file fails.
int failWith(const std::string& message)
{
    std::fprintf(stderr, "%s%s\n", kPrefix, message.c_str());
    return 2;
}

// ZOut after every poll, the first at t = 1.
class ZOutCollector : public TimelineSink
{
public:
    // The position in the series is the time, so every millisecond must arrive here. That works
    // because hold() is not overridden: the base class hands a quiet stretch over poll by poll.
    void poll(const PollRecord& record) override { series.zOut.push_back(record.zOut); }
    void tick(const TickRecord&) override {}

    ZOutSeries series;
};

// The keys of a replay, and ZStep at each tick.
class TickLog : public TimelineSink
{
public:
    void poll(const PollRecord&) override {}
    void tick(const TickRecord& record) override
    {
        ticks.push_back(record);
        // Counted here so that callers that want just the number need not walk the ticks again.
        keys += record.key != core::StepKey::None ? 1 : 0;
    }

    std::vector<TickRecord> ticks;
    int64_t keys = 0;
};

// Feeds a whole trace to one timeline. The points must be in time order, as add() requires, and
// finish() is needed for the polls after the last reading, which would otherwise be missing from
// the sink.
void replayPoints(const std::vector<TracePoint>& points, const core::TweakSettings& settings,
                  std::optional<int64_t> untilMs, TimelineSink& sink)
{
    ReplayTimeline timeline(settings, untilMs, sink);
    for (const TracePoint& p : points) {
        timeline.add(p.tMs, p.sample);
    }
    timeline.finish();
}

ZOutSeries zOutOf(const std::vector<TracePoint>& points, const core::TweakSettings& settings,
                  std::optional<int64_t> untilMs = std::nullopt)
{
    ZOutCollector collector;
    replayPoints(points, settings, untilMs, collector);
    // The move is explicit because a member of a local object is not moved from on return by
    // itself; without it the whole series, one entry per millisecond, would be copied.
    return std::move(collector.series);
}

// Has no end time, so the replay runs to the last reading rounded up to a whole controller tick.
TickLog ticksOf(const std::vector<TracePoint>& points, const core::TweakSettings& settings)
{
    TickLog log;
    replayPoints(points, settings, std::nullopt, log);
    return log;
}

// What the suggested values do on the trace itself in the mode they are for (the ticks of
// that replay); empty when they do what they are for.
std::string checkInMode(const std::vector<TickRecord>& ticks, const RestStretch& rest)
{
    // Starting from the opposite extremes makes a trace without ticks after the rest fail the
    // comparison with the end steps below.
    int32_t highest = INT32_MIN;
    int32_t lowest = INT32_MAX;
    for (const TickRecord& t : ticks) {
        // Both ends of the rest count. Keys before fromMs are ignored, since the chain is still
        // settling there.
        if (t.tMs >= rest.fromMs && t.tMs <= rest.toMs && t.key != core::StepKey::None) {
            return "they send a key at rest (t = " + std::to_string(t.tMs) + " ms)";
        }
        if (t.tMs > rest.toMs) {
            highest = std::max(highest, t.zStep);
            lowest = std::min(lowest, t.zStep);
        }
    }
    // Both end steps must be reached: a lean in that stops at step 5 fails even when the lean back
    // gets to the lowest step.
    if (highest != core::kMaxStep || lowest != -core::kMaxStep) {
        return "the leans reach only steps " + std::to_string(lowest) + ".." +
               std::to_string(highest);
    }
    return {};
}

std::string fixed(double value, int decimals)
{
    // snprintf cuts the text at the buffer's size instead of running past it.
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string secondsAt(int64_t ms)
{
    return fixed(static_cast<double>(ms) / 1000.0, 1);
}

// printf supplies the minus but no plus, so the plus is added for values above 0: 6.24 gives
// "+6.2", -6.24 gives "-6.2".
std::string signedStep(double step)
{
    return (step > 0 ? "+" : "") + fixed(step, 1);
}

// An index outside the caption table reads as "Off", which also keeps a bad settings value from
// indexing past the table.
std::string modeName(int index)
{
    return index >= 0 && index < static_cast<int>(core::kZModeCaptions.size())
               ? std::string(core::kZModeCaptions[static_cast<std::size_t>(index)])
               : "Off";
}

// Why the settings file was not written, asked once the write has failed.
std::string whyNotWritten(const std::filesystem::path& file, int writeErrno)
{
    // Looks at the path again after the failure, from the most specific reason to the least: first
    // the link, then the state of the target, then the error number.
    const std::optional<std::filesystem::path> target = settings::resolveTarget(file);
    if (!target) {
        return "it is a link made by another user";
    }
    switch (settings::checkReplaceable(*target)) {
    case settings::ReplaceCheck::Ok:
        break;
    case settings::ReplaceCheck::ReadOnlyFile:
        return "the file is read-only";
    case settings::ReplaceCheck::ReadOnlyFolder:
        return "its folder is missing or read-only";
    case settings::ReplaceCheck::NotAFile:
        return "not a file";
    case settings::ReplaceCheck::Unreadable:
        return "cannot read it";
    }
    // The target looks replaceable, so the error number from the write is the best reason left; 0
    // means that it left none.
    return writeErrno != 0 ? std::strerror(writeErrno) : "it could not be replaced";
}

// Pads a label to a column.
std::string column(std::string text, std::size_t width)
{
    // Taking the larger of the two sizes keeps a long label whole; it pushes the text after it to
    // the right.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

} // namespace

bool LeanTrace::add(const TracePoint& point, std::optional<int64_t> untilMs)
{
    // The chain polls from t = 1, so a late start costs as much as a long trace.
    if (longer || point.tMs > kMaxLeanTraceMs) {
        // Once set, longer stays set, so later calls are refused whatever their time. A reading at
        // exactly kMaxLeanTraceMs is still taken.
        longer = true;
        return false;
    }
    // A reading after untilMs is dropped but still answered with true, so the caller reads on and
    // the remaining lines are still checked.
    if (!untilMs || point.tMs <= *untilMs) {
        points.push_back(point);
    }
    return true;
}

std::optional<LeanTrace> readLeanTrace(std::FILE* stream, const std::string& name,
                                       std::optional<int64_t> untilMs, std::string& error)
{
    TraceReader reader(stream, name);
    LeanTrace trace;
    TracePoint point;
    while (reader.next(point)) {
        // A trace that runs too long is not a read error: it is returned with longer set, and
        // suggestFor turns that into the problem text. Lines after this point are not read.
        if (!trace.add(point, untilMs)) {
            return trace;
        }
    }
    // next() returns false both at the end of the trace and on a bad line; the error text tells
    // the two apart.
    if (!reader.error().empty()) {
        error = reader.error();
        return std::nullopt;
    }
    return trace;
}

// Works on its own copy and replaces five fields. The compensation, the Z offset and the mode stay
// as they were, so a replay with the result differs from the current one by the suggestion alone.
core::TweakSettings withSuggestion(core::TweakSettings settings, const Suggestion& values)
{
    settings.sbZmin = values.zMin;
    settings.sbZmax = values.zMax;
    settings.sbRadius = values.radius;
    settings.sbHisteresis = values.hysteresis;
    settings.seSmooth = values.smooth;
    return settings;
}

// Measures in a fixed order, since each step needs the one before: radius, rest, smoothing, leans,
// range, then a check replay. Each early return leaves values empty and problem set, while rest
// and leans keep what was already found.
SuggestReport suggestFor(const LeanTrace& trace, const core::TweakSettings& current)
{
    SuggestReport report;
    const std::vector<TracePoint>& points = trace.points;
    if (trace.longer) {
        report.problem = "the trace runs past " + std::to_string(kMaxLeanTraceMs / 60000) +
                         " min; a recording of one lean takes seconds";
        return report;
    }
    if (points.empty()) {
        report.problem = "the trace holds no readings";
        return report;
    }
    // The first reading seeds the bounds; starting from 0 would put a 0 into the printed range
    // that the head may not have reached. The empty trace was turned away above.
    report.minX = report.maxX = points.front().sample.rawX;
    report.minY = report.maxY = points.front().sample.rawY;
    for (const TracePoint& p : points) {
        report.minX = std::min(report.minX, p.sample.rawX);
        report.maxX = std::max(report.maxX, p.sample.rawX);
        report.minY = std::min(report.minY, p.sample.rawY);
        report.maxY = std::max(report.maxY, p.sample.rawY);
        report.farthestPercent =
            std::max(report.farthestPercent, distancePercent(p.sample.rawX, p.sample.rawY));
    }
    // Needed before the first replay, because ZOut follows a sample only inside the circle: with a
    // radius that is too small the lean itself could be missing from the series.
    const int radius = chooseRadius(report.farthestPercent);

    // The rest and the leans are told apart on the smoothest ZOut, inside the suggested circle.
    core::TweakSettings measure = current;
    measure.sbRadius = radius;
    measure.seSmooth = core::SmoothingRing::kSlots;
    // Settling counts from the first reading, not from t = 0, so a trace that starts late gets its
    // full settling time. The lower limit of 1 is the first millisecond polled.
    const int64_t settledMs = std::max<int64_t>(points.front().tMs, 1) + kSettleMs;
    ZOutSeries series = zOutOf(points, measure);
    auto found = findRest(series, settledMs);
    if (auto* error = std::get_if<std::string>(&found)) {
        report.problem = std::move(*error);
        return report;
    }
    const RestStretch& stretch = std::get<RestStretch>(found);

    // Each level replays the last seconds of the rest, from where the ring has filled with
    // them: a long rest costs no more than a short one.
    const int64_t noiseFromMs = std::max(stretch.fromMs, stretch.toMs - kNoiseWindowMs);
    std::vector<TracePoint> restPoints;
    for (const TracePoint& p : points) {
        if (p.tMs > stretch.toMs) {
            break;
        }
        if (p.tMs <= noiseFromMs - kRingFillMs) {
            // Each earlier reading replaces the one before it, so one is left, moved to the start
            // of the window's replay. Without it the replay would begin without a position until
            // the next reading; later readings have later times, so the order add() needs is kept.
            restPoints.assign(1, p); // the reading in force when the window's replay starts
            restPoints.back().tMs = noiseFromMs - kRingFillMs;
        } else {
            restPoints.push_back(p);
        }
    }
    std::array<int32_t, core::SmoothingRing::kSlots> spreads{};
    for (int level = 1; level <= core::SmoothingRing::kSlots; ++level) {
        measure.seSmooth = level;
        // Ends at the last millisecond of the rest, so the lean cannot get into the spread.
        const ZOutSeries rest = zOutOf(restPoints, measure, stretch.toMs);
        spreads[static_cast<std::size_t>(level - 1)] =
            restIn(rest, noiseFromMs, stretch.toMs).spread();
    }
    // Level 1 is the replay without smoothing, kept for the report.
    report.rawRestSpread = spreads[0];
    measure.seSmooth = chooseSmoothing(spreads);
    // The series at hand was made with the full ring, so a new replay is needed only for another
    // level.
    if (measure.seSmooth != core::SmoothingRing::kSlots) {
        series = zOutOf(points, measure);
    }
    // The times found on the smoothest series stay, but low and high are measured again with the
    // chosen smoothing. The leans come from the same series, so rest and leans can be compared.
    report.rest = restIn(series, stretch.fromMs, stretch.toMs);
    auto leans = findLeans(series, *report.rest);
    if (auto* error = std::get_if<std::string>(&leans)) {
        report.problem = std::move(*error);
        return report;
    }
    report.leans = std::get<Leans>(leans);

    // Off gets the values for "13", the mode a pilot switches to first.
    const core::ZMode mode = core::zModeFromIndex(current.rgZtype) == core::ZMode::Three
                                 ? core::ZMode::Three
                                 : core::ZMode::Thirteen;
    auto values = chooseRange(*report.rest, *report.leans, radius, measure.seSmooth, mode);
    if (auto* error = std::get_if<std::string>(&values)) {
        report.problem = std::move(*error);
        return report;
    }
    const core::TweakSettings suggested = withSuggestion(current, std::get<Suggestion>(values));
    // The check runs in the mode the values are for, which matters when the current mode is
    // another one.
    core::TweakSettings inMode = suggested;
    inMode.rgZtype = static_cast<int>(mode);
    const TickLog checked = ticksOf(points, inMode);
    if (const std::string failed = checkInMode(checked.ticks, *report.rest); !failed.empty()) {
        report.problem = "the values found fail on this trace: " + failed;
        return report;
    }
    // Set only after the check has passed: callers take a filled values as permission to print and
    // to write.
    report.values = std::get<Suggestion>(values);

    report.keysNow = ticksOf(points, current).keys;
    // The check replay already has the count when it ran in the mode in force; otherwise the trace
    // is replayed once more in that mode.
    report.keysSuggested =
        inMode.rgZtype == suggested.rgZtype ? checked.keys : ticksOf(points, suggested).keys;
    return report;
}

// Prints what the report holds: rest and leans have a line each only when found, and without
// values the text ends with the problem. A report with values also has rest, which the lines on
// smoothing rely on.
std::string describe(const SuggestReport& r, const std::string& traceName,
                     const core::TweakSettings& current)
{
    std::string out = traceName + ", replayed with Xz " + std::to_string(current.seXZk) +
                      " %, Yz " + std::to_string(current.seYZk) + " %, Z offset " +
                      std::to_string(current.sbZoffset) + " %:\n";
    const auto line = [&](const std::string& label, const std::string& text) {
        out += "  " + column(label, 16) + text + "\n";
    };
    line("head X/Y", "X " + std::to_string(r.minX) + ".." + std::to_string(r.maxX) + ", Y " +
                         std::to_string(r.minY) + ".." + std::to_string(r.maxY) + ", at most " +
                         fixed(r.farthestPercent, 1) + " % of the half range from the centre");
    if (r.rest) {
        // 0 when there are no values, so the noise after smoothing is left out; it is also left
        // out at level 1, where it would repeat the raw figure.
        const int smooth = r.values ? r.values->smooth : 0;
        std::string noise = "noise " + std::to_string(r.rawRestSpread) + " peak to peak";
        if (smooth > 1) {
            noise +=
                ", " + std::to_string(r.rest->spread()) + " at Smooth Z " + std::to_string(smooth);
        }
        line("rest", "ZOut " + std::to_string(r.rest->low) + ".." + std::to_string(r.rest->high) +
                         " from " + secondsAt(r.rest->fromMs) + " to " + secondsAt(r.rest->toMs) +
                         " s; " + noise);
    }
    if (r.leans) {
        line("full lean in", "ZOut " + std::to_string(r.leans->in.level) + " (at most " +
                                 std::to_string(r.leans->in.farthest) + "), held " +
                                 secondsAt(r.leans->in.heldMs) + " s");
        line("full lean back", "ZOut " + std::to_string(r.leans->back.level) + " (at least " +
                                   std::to_string(r.leans->back.farthest) + "), held " +
                                   secondsAt(r.leans->back.heldMs) + " s");
    }
    if (!r.values) {
        out += "\nNo values to suggest: " + r.problem + ".\n";
        return out;
    }
    const Suggestion& v = *r.values;
    const bool three = v.mode == core::ZMode::Three;
    out += std::string("\nValues to type in the Tweak window, for mode ") + (three ? "3" : "13") +
           ":\n";
    // Two spaces, a label of 12 and a number of 7 put the reason at column 21.
    const auto value = [&](const std::string& label, int number, const std::string& why) {
        out += "  " + column(label, 12) + column(std::to_string(number), 7) + why + "\n";
    };
    if (three) {
        value("Z min", v.zMin, "half way from rest down to the lean back");
        value("Z max", v.zMax, "half way from rest up to the lean in");
    } else {
        // Where the last key toward either end goes out.
        const std::string last = fixed(5.5 + v.band, 1);
        // With a hysteresis of 3 the band is 0.36 of a step, and 5.5 + 0.36 prints as 5.9. The
        // lean's step carries its own sign, while the threshold is positive and gets its minus
        // from the text.
        value("Z min", v.zMin,
              "the lean back reaches step " + signedStep(v.leanBack) + ", the last F12 needs -" +
                  last + "; rest sits in the middle");
        value("Z max", v.zMax,
              "the lean in reaches step " + signedStep(v.leanIn) + ", the last F11 needs +" + last +
                  "; rest sits in the middle");
    }
    value("Radius", v.radius,
          "the head stayed within " + fixed(r.farthestPercent, 1) +
              " % of the centre; 10 more for the next sitting");
    // The band is in ZOut units in mode 3 and in steps in mode 13, so the two branches print it
    // differently.
    if (three) {
        value("Hysteresis", v.hysteresis,
              "a band of " + std::to_string(std::lround(v.band)) +
                  " ZOut: one and a half times the rest noise, so a slow lean does not flicker");
    } else {
        // The rest need not lie evenly about step 0 once the bounds are whole numbers, so the side
        // that reaches further is shown.
        const double restSide = std::max(std::abs(v.restLow), std::abs(v.restHigh));
        value("Hysteresis", v.hysteresis,
              "holds a step over " + fixed(v.band, 2) + " of a step; rest takes " +
                  fixed(restSide, 2) + " each side of step 0, and both stay within 0.5");
        if (!v.bandCoversNoise) {
            // The 21 spaces line this up with the reasons above: 2 + 12 + 7.
            out += std::string(21, ' ') +
                   "(less than the rest's noise: a lean held between two steps may flicker)\n";
        }
    }
    value("Smooth Z", v.smooth,
          "the least smoothing that takes out nearly all the rest noise it can (" +
              std::to_string(r.rawRestSpread) + " -> " + std::to_string(r.rest->spread()) + ")");
    // Holds for this trace because suggestFor fills values only after checkInMode found no key at
    // rest and both end steps reached.
    out += std::string("\nIn mode ") + (three ? "3" : "13") +
           " on this trace: no key at rest after the first " + std::to_string(kSettleMs) +
           " ms, +6 at the lean in, -6 at the lean back.\n";
    out += "Keys the trace sends in mode " + modeName(current.rgZtype) + ": " +
           std::to_string(r.keysNow) + " with the values in force, " +
           std::to_string(r.keysSuggested) + " with these.\n";
    return out;
}

bool writeSuggestion(const std::filesystem::path& file, const Suggestion& values,
                     std::string& error)
{
    // In the order the program writes its list, so new keys land in that order.
    const std::pair<core::TweakField, int> keys[] = {
        {core::TweakField::sbZmax, values.zMax},
        {core::TweakField::sbZmin, values.zMin},
        {core::TweakField::sbRadius, values.radius},
        {core::TweakField::sbHisteresis, values.hysteresis},
        {core::TweakField::seSmooth, values.smooth},
    };
    settings::IniFile::Values texts;
    for (const auto& [field, number] : keys) {
        // Brings each number into its field's limits before it is turned into text.
        const auto clamped = static_cast<double>(core::clampToField(field, number));
        texts.emplace_back(settings::tweakValueKey(field), settings::formatNumber(clamped));
    }
    // Cleared first so that an error left by an earlier call is not given as the reason for this
    // failure.
    errno = 0;
    // All five keys go into one write, so the file does not end up with part of a suggestion.
    if (settings::IniFile(file).write(kSection, texts)) {
        return true;
    }
    error = "cannot write " + file.string() + ": " + whyNotWritten(file, errno);
    return false;
}

const char* suggestUsage()
{
    return "usage: vistrel-trace suggest [replay's options] [--ini FILE] TRACE\n"
           "TRACE: sitting as in flight, then leaning in fully, then back fully, a few\n"
           "seconds each. Prints what it found and the Z min, Z max, Radius, Hysteresis and\n"
           "Smooth Z to type, each with why. --ini FILE takes the values in force from the\n"
           "settings file and writes the suggested ones into its TfmTurning section (a\n"
           "missing file is created); do it while Vistrel is not running, as Vistrel writes\n"
           "that section when it ends. Status 2 when the trace cannot tell.\n";
}

// Nothing is written to the settings file unless the values passed their check.
int runSuggest(const std::vector<std::string>& args)
{
    // --ini is read as replay reads it and written afterwards; a file not there yet is
    // only written.
    std::vector<std::string> replayArgs;
    // When --ini is given more than once, the last one is the file written to.
    std::optional<std::string> iniFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        // An --ini without a value after it does not match here and goes on to parseReplayOptions
        // with the other arguments.
        if (args[i] == "--ini" && i + 1 < args.size()) {
            value = args[i + 1];
        } else if (args[i].rfind("--ini=", 0) == 0) {
            value = args[i].substr(6);
        } else {
            replayArgs.push_back(args[i]);
            continue;
        }
        iniFile = value;
        std::error_code ec;
        // A missing file is not passed on for reading, so it adds no settings. An empty name is
        // passed on, which leaves the answer to the option parser. The error_code form of exists()
        // reports trouble without throwing.
        if (std::filesystem::exists(value, ec) || value.empty()) {
            replayArgs.push_back("--ini=" + value);
        }
        // Skips the value when it was an argument of its own; the --ini= form used up just one.
        i += args[i] == "--ini" ? 1 : 0;
    }
    std::string error;
    const auto options = parseReplayOptions(replayArgs, error);
    if (!options) {
        return failWith(error);
    }
    if (options->help) {
        std::fputs(suggestUsage(), stdout);
        return 0;
    }
    const auto input = TraceInput::open(options->trace, error);
    if (!input) {
        return failWith(error);
    }
    const auto trace = readLeanTrace(input->stream(), input->name(), options->untilMs, error);
    if (!trace) {
        return failWith(error);
    }
    const SuggestReport report = suggestFor(*trace, options->settings);
    const std::string text = describe(report, input->name(), options->settings);
    // Printed before the settings file is touched, so a failed output leaves the file as it was.
    // The flush is part of the test because a buffered write may fail only then.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%scannot write the output: %s\n", kPrefix, std::strerror(errno));
        return 1;
    }
    // The reason is already in the printed text, so nothing goes to stderr here.
    if (!report.values) {
        return 2;
    }
    if (iniFile) {
        if (!writeSuggestion(*iniFile, *report.values, error)) {
            std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
            return 1;
        }
        std::printf("Written to %s [%s].\n", iniFile->c_str(), std::string(kSection).c_str());
    }
    return 0;
}

} // namespace vistrel::trace
