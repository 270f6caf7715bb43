#pragma once

#include "tools/PlotData.h"
#include "tools/PlotPicture.h"
#include "tools/ReplayOptions.h"
#include "tools/Suggest.h"

#include <QByteArray>
#include <QSize>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::trace {

enum class PictureFormat
{
    Png,
    Svg,
};

// What `vistrel-trace plot` was asked to do: replay's options and the picture's.
struct PlotOptions
{
    ReplayOptions replay;
    std::string out;
    PictureFormat format = PictureFormat::Png;
    PlotWindow window; // --from, --to
    QSize size{1280, 800};
    bool help = false;
};

// Parses the arguments after "plot"; on failure returns nothing and sets a one-line message.
std::optional<PlotOptions> parsePlotOptions(const std::vector<std::string>& args,
                                            std::string& error);

// Why the picture cannot be written at `out`, or nothing when its folder takes a new file.
std::optional<std::string> outputProblem(const std::string& out);

// Replays the trace stream into the data of a picture laid out as given, and into lean (when
// given) the readings a suggestion is made from; nothing on a bad line.
std::optional<PlotData> gatherPlot(std::FILE* stream, const std::string& name,
                                   const PlotOptions& options, const PlotLayout& layout,
                                   std::string& error, LeanTrace* lean = nullptr);

// The picture as the file's bytes. Needs a QGuiApplication.
QByteArray renderPlot(const PlotData& data, const PlotLayout& layout, const PlotCaption& caption,
                      PictureFormat format);

const char* plotUsage();

} // namespace vistrel::trace
