/*
 * Turns a recorded trace into a PNG or SVG picture. The command parses its options, checks the
 * output path, opens the trace, replays it into column data, derives a suggestion for the caption,
 * and renders to bytes that are saved last. The layout is made before the replay because its
 * column and cell counts size the data. Bad options, paths and traces return 2; a failed save
 * returns 1.
 */
#include "tools/Plot.h"

#include "tools/Commands.h"
#include "tools/Replay.h"
#include "tools/Suggest.h"
#include "tools/TraceReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::trace {

namespace {

constexpr const char* kPrefix = "vistrel-trace plot: ";

// Returns the status along with printing, so a caller can report and leave in one statement.
int failWith(const std::string& message)
{
    std::fprintf(stderr, "%s%s\n", kPrefix, message.c_str());
    return 2;
}

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char may hold for bytes above 127.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Seconds as typed, to the millisecond.
std::optional<int64_t> millisecondsOf(const std::string& text)
{
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
    // from_chars stops at the first character it cannot use, so ptr must have reached the end:
    // "1.5s" is refused. It also accepts "inf" and "nan", hence the test for a finite number. The
    // upper limit keeps the conversion below within range.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(seconds) || seconds < 0 ||
        seconds * 1000 > static_cast<double>(kMaxTraceMs)) {
        return std::nullopt;
    }
    // Rounds to the nearest millisecond: 1.2346 seconds become 1235.
    return std::llround(seconds * 1000);
}

// Splits at the first x, and each number must fill its side completely, so "1280x800px" and "1280
// x800" are refused. The limits are inclusive: 800 to 8000 wide, 500 to 8000 high.
std::optional<QSize> sizeOf(const std::string& text)
{
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    int w = 0;
    int h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto a = std::from_chars(begin, begin + x, w);
    const auto b = std::from_chars(begin + x + 1, end, h);
    if (x == 0 || a.ec != std::errc() || a.ptr != begin + x || b.ec != std::errc() ||
        b.ptr != end || w < 800 || w > 8000 || h < 500 || h > 8000) {
        return std::nullopt;
    }
    return QSize(w, h);
}

} // namespace

const char* plotUsage()
{
    return "usage: vistrel-trace plot [replay's options] [--from S] [--to S] [--size WxH]\n"
           "         --out FILE TRACE\n"
           "Draws input Z and ZOut, ZStep with its keys and the head's path into FILE,\n"
           "a PNG or SVG by its extension. --from and --to take seconds; --size is in\n"
           "pixels (default 1280x800). See vistrel-trace replay --help for the rest.\n";
}

std::optional<PlotOptions> parsePlotOptions(const std::vector<std::string>& args,
                                            std::string& error)
{
    // The flags named here are the picture's own; they come back as pairs of flag and value in
    // extra and are worked through below.
    auto replay = parseReplayOptions(args, error, {"--out", "--from", "--to", "--size"});
    if (!replay) {
        return std::nullopt;
    }
    PlotOptions options;
    // Help leaves before the checks below, so it needs no --out.
    options.help = replay->help;
    if (options.help) {
        return options;
    }
    bool haveOut = false;
    for (const auto& [flag, value] : replay->extra) {
        if (flag == "--out") {
            options.out = value;
            haveOut = true;
        } else if (flag == "--size") {
            const auto size = sizeOf(value);
            if (!size) {
                error = "--size: '" + value + "' is not WIDTHxHEIGHT within 800x500..8000x8000";
                return std::nullopt;
            }
            options.size = *size;
        } else {
            // Just --from and --to are left for this branch. The emplace gives toMs a value to
            // assign to, so toMs stays empty when no --to is given, and the replay's end then
            // decides.
            const auto ms = millisecondsOf(value);
            if (!ms) {
                // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on a bad flag
                error = flag + ": '" + value + "' is not a time in seconds from 0";
                return std::nullopt;
            }
            (flag == "--from" ? options.window.fromMs : options.window.toMs.emplace()) = *ms;
        }
    }
    // These flags have been dealt with, so the stored replay options do not carry them along.
    replay->extra.clear();
    options.replay = std::move(*replay);
    if (!haveOut) {
        error = "no --out FILE given";
        return std::nullopt;
    }
    // The case does not matter and the last extension decides: "a.svg.PNG" is a PNG.
    const std::string extension = lowered(std::filesystem::path(options.out).extension().string());
    if (extension == ".png") {
        options.format = PictureFormat::Png;
    } else if (extension == ".svg") {
        options.format = PictureFormat::Svg;
    } else {
        error = "--out: '" + options.out + "' does not end in .png or .svg";
        return std::nullopt;
    }
    // Equal times are refused too, because columns are found by dividing by the window's length,
    // which must be above zero.
    if (options.window.toMs && *options.window.toMs <= options.window.fromMs) {
        error = "--to must come after --from";
        return std::nullopt;
    }
    return options;
}

// Returns the first problem met, going from the path itself to its folder. A path that does not
// exist yet fails the stat call, skips the file checks and is judged by its folder alone.
std::optional<std::string> outputProblem(const std::string& out)
{
    namespace fs = std::filesystem;
    const fs::path path(out);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return "--out: " + printable(out) + " is a folder";
    }
    struct stat st = {};
    if (::stat(path.c_str(), &st) == 0) {
        // stat follows links, so a link to a regular file passes while a device or a pipe is
        // refused.
        if (!S_ISREG(st.st_mode)) {
            return "--out: " + printable(out) + " is not a file";
        }
        // Write permission taken from the bits, so that nobody's read-only picture is
        // replaced behind their back, not even by root.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(path.c_str(), W_OK) != 0) {
            return "--out: " + printable(out) + " is read-only";
        }
    }
    // A bare "plot.png" has no parent path and is checked against the current folder.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
        return "--out: " + printable(folder.string()) + " is not a folder";
    }
    // A new entry in a folder takes both write and search permission. A folder that does not exist
    // gets past the check above and is caught here.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "--out: cannot write in " + printable(folder.string()) + ": " + std::strerror(errno);
    }
    return std::nullopt;
}

// The replay feeds the plot data directly. A lean trace, when wanted, is filled in the same pass
// through a callback, so the stream is read just once; without one the callback stays empty.
std::optional<PlotData> gatherPlot(std::FILE* stream, const std::string& name,
                                   const PlotOptions& options, const PlotLayout& layout,
                                   std::string& error, LeanTrace* lean)
{
    PlotData data(replayStepInputs(options.replay.settings), options.window, layout.timeColumns(),
                  layout.pathCells());
    std::function<void(const TracePoint&)> keep;
    if (lean) {
        keep = [lean, until = options.replay.untilMs](const TracePoint& p) { lean->add(p, until); };
    }
    const auto end = replayInto(stream, name, options.replay, data, error, keep);
    if (!end) {
        return std::nullopt;
    }
    // Fixes the end of the time axis, which the column functions divide by, so it must come before
    // any drawing.
    data.finish(*end);
    return data;
}

QByteArray renderPlot(const PlotData& data, const PlotLayout& layout, const PlotCaption& caption,
                      PictureFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PictureFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(layout.size);
        svg.setViewBox(QRect(QPoint(0, 0), layout.size));
        // At the CSS pixel's 96 dots per inch the picture shows at its size in pixels.
        svg.setResolution(96);
        svg.setTitle(QString::fromStdString("vistrel-trace plot " + caption.traceName));
        // Declared after the generator and so destroyed before it: the painter's end completes the
        // SVG text before the bytes are returned.
        QPainter painter(&svg);
        paintPlot(painter, layout, data, caption);
    } else {
        // A new QImage has undefined pixels, so the background has to come from paintPlot.
        QImage image(layout.size, QImage::Format_RGB32);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            paintPlot(painter, layout, data, caption);
        }
        image.save(&buffer, "PNG");
    }
    return bytes;
}

// Nothing is written until the trace has been read and checked and the picture is complete.
int runPlot(const std::vector<std::string>& args)
{
    std::string error;
    const auto options = parsePlotOptions(args, error);
    if (!options) {
        return failWith(error);
    }
    if (options->help) {
        std::fputs(plotUsage(), stdout);
        return 0;
    }
    // Checked before the trace is opened, so a bad path fails at once and not after a long replay.
    if (const auto problem = outputProblem(options->out)) {
        return failWith(*problem);
    }
    const auto input = TraceInput::open(options->replay.trace, error);
    if (!input) {
        return failWith(error);
    }
    const PlotLayout layout = PlotLayout::forSize(options->size);
    LeanTrace lean;
    const auto data = gatherPlot(input->stream(), input->name(), *options, layout, error, &lean);
    if (!data) {
        return failWith(error);
    }
    PlotCaption caption{input->name(), options->replay.settings, std::nullopt, {}};
    // Having no suggestion does not stop the plot: the caption then carries the reason in its
    // place.
    const SuggestReport report = suggestFor(lean, options->replay.settings);
    if (report.values) {
        const Suggestion& v = *report.values;
        caption.suggestion = PlotSuggestion{
            v.zMin, v.zMax, v.radius, v.hysteresis, v.smooth, report.keysNow, report.keysSuggested};
    } else {
        caption.noSuggestion = report.problem;
    }

    // Fonts need a GUI application; no display is involved.
    static char name[] = "vistrel-trace";
    static char platformFlag[] = "-platform";
    static char platform[] = "offscreen";
    // QGuiApplication keeps using argc and argv for as long as it lives, so both are declared
    // before it. argc counts the three strings and leaves out the closing null.
    static char* argv[] = {name, platformFlag, platform, nullptr};
    int argc = 3;
    // Its start-up notes (such as a missing XDG_RUNTIME_DIR) mean nothing to a picture on disk.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            // Lets critical and fatal messages through, so a start-up that fails still says why.
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            }
        });
    QGuiApplication app(argc, argv);
    // Put back as soon as the application stands, so messages from the drawing are handled in the
    // usual way.
    qInstallMessageHandler(previous);

    const QByteArray bytes = renderPlot(*data, layout, caption, options->format);
    QSaveFile file(QString::fromStdString(options->out));
    // QSaveFile writes to a temporary file and puts it in place on commit, so an existing picture
    // survives any failure before that. Empty bytes, as from a failed PNG encoding, count as a
    // failure too.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        std::fprintf(stderr, "%scannot write %s: %s\n", kPrefix, options->out.c_str(),
                     file.errorString().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

} // namespace vistrel::trace
