#pragma once

#include "core/TweakSettings.h"
#include "tools/PlotData.h"

#include <QRect>
#include <QSize>
#include <optional>
#include <string>

class QPainter;

namespace vistrel::trace {

// Where the parts of the picture lie at a given size; the data is gathered at this resolution.
struct PlotLayout
{
    QSize size;
    int fontPx = 0;
    QRect zPanel;    // input Z and ZOut over time
    QRect stepPanel; // ZStep over time, same time axis
    QRect xyPanel;   // the head's path, square
    QRect legend;

    static PlotLayout forSize(QSize size);
    // One pixel column per bin column of the time panels; the path grid has two pixels a cell.
    int timeColumns() const { return zPanel.width(); }
    int pathCells() const { return xyPanel.width() / 2; }
};

// What `suggest` makes of the trace, as the picture shows it.
struct PlotSuggestion
{
    int zMin = 0;
    int zMax = 0;
    int radius = 0;
    int hysteresis = 0;
    int smooth = 0;
    // Keys the whole trace sends in the mode in force.
    long long keysNow = 0;
    long long keysSuggested = 0;
};

// What the picture says about where it comes from.
struct PlotCaption
{
    std::string traceName;
    core::TweakSettings settings;
    std::optional<PlotSuggestion> suggestion;
    std::string noSuggestion; // why there is none, when there is none
};

// The header's word on the keys and the suggested values.
std::string suggestionText(const PlotCaption& caption);

// Paints the whole picture on a painter over layout.size.
void paintPlot(QPainter& painter, const PlotLayout& layout, const PlotData& data,
               const PlotCaption& caption);

} // namespace vistrel::trace
