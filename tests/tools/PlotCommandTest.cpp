// The plot subcommand run as a program: the pictures it writes, and its refusals.
#include "ToolRun.h"

#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tool_run::ToolRun;

// A folder of the test's own, gone afterwards; Qt's runtime folder goes there too.
class PlotCommand : public testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so two tests of this suite do not share a
        // folder.
        dir_ =
            tool_run::privateDir() /
            ("plot-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed never reached TearDown, so its leftovers go first; filesIn would
        // otherwise count them as written by the tool.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "runtime");
        // Qt complains on stderr about a runtime folder that others can enter, and the tests below
        // compare stderr exactly. owner_all is mode 0700.
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs `plot` with the given arguments. The subcommand goes in front of them, so callers pass
    // just what follows it; args is taken by value because of that insert.
    ToolRun plot(std::vector<std::string> args, const std::string& stdinText = "")
    {
        args.insert(args.begin(), "plot");
        return tool_run::runTool(args, stdinText,
                                 {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string()});
    }

    // Bare names, not descending into folders, with the runtime folder left out. The directory
    // order is unspecified, so comparing against a list is sound for one name at most.
    std::vector<fs::path> filesIn(const fs::path& folder) const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != "runtime") {
                files.push_back(entry.path().filename());
            }
        }
        return files;
    }

    fs::path dir_;
};

const std::string kExample = std::string(VISTREL_SOURCE_DIR) + "/tools/examples/lean.csv";

// The size an SVG declares, in CSS pixels (96 per inch), and whether it parses to its end.
struct SvgShape
{
    bool wellFormed = false;
    QString viewBox;
    double width = 0;
    double height = 0;
};

SvgShape readSvg(const std::string& text)
{
    SvgShape shape;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    // A length is either in millimetres or a plain number of pixels. For example "254mm" is 254 /
    // 25.4 = 10 inches, so 960 pixels.
    const auto pixels = [](QStringView length) {
        return length.endsWith(u"mm") ? length.chopped(2).toDouble() / 25.4 * 96
                                      : length.toDouble();
    };
    // atEnd() also turns true after a parse error, so a broken file ends the loop too; hasError()
    // below tells the two apart.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"svg") {
            shape.viewBox = xml.attributes().value("viewBox").toString();
            shape.width = pixels(xml.attributes().value("width"));
            shape.height = pixels(xml.attributes().value("height"));
        }
    }
    shape.wellFormed = !xml.hasError() && !shape.viewBox.isEmpty();
    return shape;
}

} // namespace

TEST_F(PlotCommand, WritesAPngOrAnSvgOfTheSizeAsked)
{
    // The first case gives no options and so pins the default size of 1280x800. The others cover
    // an extension in capitals, both ways of writing --size, and a zoomed time window.
    const struct
    {
        std::vector<std::string> args;
        std::string out;
        int width;
        int height;
    } cases[] = {
        {{}, "lean.png", 1280, 800},
        {{"--size", "900x600", "--mode", "3"}, "lean.PNG", 900, 600},
        {{"--radius", "70", "--smooth", "8"}, "lean.svg", 1280, 800},
        {{"--size=1920x1080", "--from", "1", "--to", "3.5"}, "zoom.svg", 1920, 1080},
    };
    for (const auto& c : cases) {
        const fs::path out = dir_ / c.out;
        std::vector<std::string> args = c.args;
        // The options come first and the trace last, as a user would type them.
        args.insert(args.end(), {"--out", out.string(), kExample});
        const ToolRun run = plot(args);
        EXPECT_EQ(run.status, 0) << c.out << ": " << run.err;
        // A successful run is silent on both streams, so a stray warning from Qt fails here as
        // well.
        EXPECT_EQ(run.out + run.err, "") << c.out;
        const std::string bytes = tool_run::slurp(out);
        // The comparison is case-sensitive, so "lean.PNG" goes to the raster branch like
        // "lean.png".
        if (out.extension() == ".svg") {
            const SvgShape svg = readSvg(bytes);
            EXPECT_TRUE(svg.wellFormed) << c.out;
            EXPECT_EQ(svg.viewBox, QStringLiteral("0 0 %1 %2").arg(c.width).arg(c.height)) << c.out;
            // Half a pixel of tolerance, since a size written in millimetres is rounded and does
            // not convert back exactly.
            EXPECT_NEAR(svg.width, c.width, 0.5) << c.out;
            EXPECT_NEAR(svg.height, c.height, 0.5) << c.out;
        } else {
            // Naming the format makes the load fail for any other kind of image; a failed load
            // gives a null image of width 0, which the size checks catch.
            const QImage image = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
            EXPECT_EQ(image.width(), c.width) << c.out;
            EXPECT_EQ(image.height(), c.height) << c.out;
        }
    }
    // The picture to look at, kept with the test's artefacts.
    fs::create_directories(VISTREL_ARTIFACTS);
    // The file names in the cases matter here: copy_file throws if its source is absent, so
    // renaming "lean.svg" or "lean.png" above breaks these copies.
    fs::copy_file(dir_ / "lean.svg", fs::path(VISTREL_ARTIFACTS) / "lean.svg",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(dir_ / "lean.png", fs::path(VISTREL_ARTIFACTS) / "lean.png",
                  fs::copy_options::overwrite_existing);
}

TEST_F(PlotCommand, RefusesWithOneLineAndWritesNothing)
{
    const std::string bad = "t_ms,x,y,z\n0,32767,32767,1000\n10,1,2\n";
    const std::string good = "0,32767,32767,1000\n";
    const fs::path file = dir_ / "plain-file";
    // writeFile is given a path relative to the private folder, hence the conversion. The empty
    // file serves below as the parent of an output path, where a folder is needed.
    tool_run::writeFile(fs::relative(file, tool_run::privateDir()).string(), "");
    const std::string out = (dir_ / "out.png").string();
    // The messages are beginnings, not whole lines: the checks below match them at the start of
    // stderr, so wording after them may change freely.
    const struct
    {
        std::vector<std::string> args;
        std::string stdinText;
        std::string message;
    } cases[] = {
        // The replay's own complaints.
        {{"--out", out, "-"}, bad, "vistrel-trace plot: stdin:3: malformed line"},
        {{"--hysteresis", "101", "--out", out, "-"},
         good,
         "vistrel-trace plot: --hysteresis: 101 is outside"},
        {{"--fast", "--out", out, "-"}, good, "vistrel-trace plot: unknown option --fast"},
        {{"--out", out, "/nonexistent/trace.csv"},
         "",
         "vistrel-trace plot: cannot read /nonexistent/trace.csv"},
        // The picture's.
        {{"-"}, good, "vistrel-trace plot: no --out FILE given"},
        {{"--out", (dir_ / "out.jpg").string(), "-"}, good, "vistrel-trace plot: --out: '"},
        {{"--out", (dir_ / "out").string(), "-"}, good, "vistrel-trace plot: --out: '"},
        {{"--out", (dir_ / "missing" / "out.png").string(), "-"},
         good,
         "vistrel-trace plot: --out: cannot write in "},
        {{"--out", (file / "out.png").string(), "-"},
         good,
         "vistrel-trace plot: --out: " + file.string() + " is not a folder"},
        {{"--out", (dir_ / "runtime").string() + "/../", "-"},
         good,
         "vistrel-trace plot: --out: '"},
        {{"--from", "-1", "--out", out, "-"},
         good,
         "vistrel-trace plot: --from: '-1' is not a time"},
        {{"--to", "x", "--out", out, "-"}, good, "vistrel-trace plot: --to: 'x' is not a time"},
        {{"--from", "2", "--to", "2", "--out", out, "-"},
         good,
         "vistrel-trace plot: --to must come after --from"},
        {{"--size", "100x100", "--out", out, "-"}, good, "vistrel-trace plot: --size: '100x100'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = plot(c.args, c.stdinText);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
        // with" check.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The cases share one folder, so a file left by one of them fails this check for the later
        // ones too. "plain-file" is the one made above.
        EXPECT_EQ(filesIn(dir_), std::vector<fs::path>{"plain-file"}) << c.message;
    }
}

TEST_F(PlotCommand, AFolderNamedLikeAPictureIsNoPlaceForOne)
{
    // The name has a proper picture extension, so the refusal has to come from what is already at
    // that path.
    fs::create_directories(dir_ / "taken.svg");
    const ToolRun run = plot({"--out", (dir_ / "taken.svg").string(), kExample});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "vistrel-trace plot: --out: " + (dir_ / "taken.svg").string() + " is a folder\n");
    EXPECT_TRUE(fs::is_empty(dir_ / "taken.svg"));
}

// Nobody's read-only picture is replaced, not even by root: refused before the replay, as a
// bad --out is.
TEST_F(PlotCommand, AReadOnlyPictureIsLeftAlone)
{
    const fs::path out = dir_ / "kept.png";
    tool_run::writeFile(fs::relative(out, tool_run::privateDir()).string(), "old");
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ToolRun run = plot({"--out", out.string(), kExample});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vistrel-trace plot: --out: " + out.string() + " is read-only\n");
    // Compared inside EXPECT_TRUE, so a failure does not print the bytes of a whole picture.
    EXPECT_TRUE(tool_run::slurp(out) == "old");
}

// Two samples 49 days apart: the quiet weeks cost nothing per millisecond, so the plot ends
// (in bounded memory) with the whole span drawn.
TEST_F(PlotCommand, AGapOfWeeksIsDrawn)
{
    // 49 days are 49 * 86400000 = 4233600000 ms, too large for a signed 32-bit integer, so times
    // must be held in 64 bits throughout.
    const fs::path trace = dir_ / "gap.csv";
    tool_run::writeFile(fs::relative(trace, tool_run::privateDir()).string(),
                        "t_ms,x,y,z\n0,32767,32767,0\n4233600000,32767,32767,0\n");
    const fs::path out = dir_ / "gap.png";
    int pipe = -1;
    // 256 << 20 is 268435456, so the child gets a limit of 256 MiB.
    const pid_t pid = tool_run::startLimited({"plot", "--out", out.string(), trace.string()},
                                             rlim_t{256} << 20, pipe, dir_ / "err",
                                             {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string()});
    ASSERT_GT(pid, 0);
    char byte = 0;
    // Read until the write end is closed, and before waitpid: a child blocked on a full pipe would
    // not exit, and the wait would hang.
    while (::read(pipe, &byte, 1) > 0) {
    }
    ::close(pipe);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit status, so WIFEXITED is asked before WEXITSTATUS.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << ": " << tool_run::slurp(dir_ / "err");
    const QImage image(QString::fromStdString(out.string()));
    EXPECT_EQ(image.width(), 1280);
}
