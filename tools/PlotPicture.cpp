/*
 * Paints a picture of a replayed trace with QPainter: two time panels one above the other, a
 * square of head positions, a legend and a three-line header. PlotLayout::forSize turns the
 * picture size into a font size and rectangles, and paintPlot hands these with a filled PlotData
 * to the panel painters. Time curves put column c at the panel's left edge plus c + 0.5 pixels, so
 * PlotData has to be built with as many columns as the time panels are wide. Fills go down first,
 * then grid lines, then curves, then the frame. The painter's font, pen and brush are shared
 * state, which the helpers set before drawing or bracket with save and restore.
 */
#include "tools/PlotPicture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace vistrel::trace {

namespace {

// The legend takes its swatches from these same constants, so a colour changed here changes in
// panel and legend together. Some serve twice: kZOut also colours path cells inside the circle,
// and kF11 the ring at the first position.
const QColor kInputZ(150, 150, 150);
const QColor kZOut(31, 95, 191);
const QColor kBand(232, 240, 228);
const QColor kBandEdge(110, 140, 100);
const QColor kF11(34, 139, 34);
const QColor kF12(217, 115, 26);
const QColor kOutside(251, 222, 222);
const QColor kOutsidePath(214, 39, 40);
const QColor kGrid(228, 228, 228);
const QColor kFrame(90, 90, 90);
const QColor kText(30, 30, 30);
const QColor kSuggested(128, 60, 170);

using YOf = std::function<double(double)>;

// Round steps (1, 2 or 5 times a power of ten) giving about `count` ticks over lo..hi.
double tickStep(double lo, double hi, int count)
{
    // The lower bound of 1e-9 keeps log10 away from zero when lo equals hi, and the count of at
    // least 1 avoids a division by zero.
    const double raw = std::max(hi - lo, 1e-9) / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // The first candidate not below the raw step wins, so the ticks come out no denser than asked.
    // For 0..60 and count 8, raw is 7.5 and power is 1; 1, 2 and 5 are too small, so the step is
    // 10, which gives seven ticks.
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    return 10 * power;
}

// Multiples of the round step within lo..hi, in rising order, both ends included when they are
// multiples themselves.
std::vector<double> ticks(double lo, double hi, int count)
{
    const double step = tickStep(lo, hi, count);
    std::vector<double> out;
    // The tolerances of a billionth of a step keep an end tick that rounding pushed just past lo
    // or hi.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step) {
        // Repeated adding can leave a tiny residue where zero belongs; it becomes an exact 0 so
        // that a label shows no minus sign.
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    }
    return out;
}

// A time with just enough decimals to tell ticks `step` apart, from none to three. The step must
// be above zero because its logarithm is taken.
QString seconds(double s, double step)
{
    // A step of 0.5 gives 0.301, rounded up to one decimal; 0.05 gives two; 10 gives -1, raised to
    // none. The small subtraction keeps a step such as 0.1 from gaining a decimal through
    // rounding.
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 3);
    return QString::number(s, 'f', decimals);
}

// Sizes are in pixels, so type scales with the layout and not with the device's resolution. The
// style hint lets Qt pick another sans serif where the named family is absent.
QFont fontOf(const PlotLayout& layout, double scale = 1.0, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Qt accepts only pixel sizes above zero, hence the lower bound.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(layout.fontPx * scale))));
    font.setBold(bold);
    return font;
}

// The font at scale, made smaller (down to 0.6 of it) where text `widest` wide in it would not
// fit in `room`.
QFont fittedFont(const PlotLayout& layout, double scale, bool bold, double widest, double room)
{
    // `widest` must have been measured at this same scale and weight. Text 500 wide in a room of
    // 400 gives a factor of 0.8; text 1000 wide would need 0.4 but gets 0.6 and runs past the
    // room.
    return fontOf(layout, scale * std::clamp(room / std::max(widest, 1.0), 0.6, 1.0), bold);
}

// A signal held between polls, one x per pixel column: across to the column at the last value,
// then through the column's greatest and least values, ending at its last one. Columns without
// data hold the value, or break the line when holdAcrossGaps is false.
QPainterPath heldPath(const std::vector<std::optional<ValueRange>>& columns, double left,
                      const YOf& y, bool holdAcrossGaps)
{
    QPainterPath path;
    bool open = false;
    int32_t last = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!columns[c]) {
            // Forgetting the open line makes the next column with data start a new piece. When
            // holding, nothing is drawn yet: the line across the gap comes with the next data, so
            // trailing empty columns stay blank.
            open = open && holdAcrossGaps;
            continue;
        }
        const double x = left + static_cast<double>(c) + 0.5;
        const ValueRange& r = *columns[c];
        if (open) {
            // The level step is drawn at the previous column's last value, so the change shows at
            // the new column and not as a slope between the two.
            path.lineTo(x, y(last));
        } else {
            path.moveTo(x, y(r.first));
            open = true;
        }
        // All three points share one x, which makes a vertical stroke: a spike shorter than a
        // pixel column still shows. Greatest before least says nothing about their order in time;
        // ending at the last value is what lets the next column continue correctly.
        path.lineTo(x, y(r.max));
        path.lineTo(x, y(r.min));
        path.lineTo(x, y(r.last));
        last = r.last;
    }
    return path;
}

// Pulls one signal out of the columns for heldPath, index for index. Empty columns stay empty, and
// `pick` may itself return an empty optional, as for the next F11 level at the highest step, which
// leaves a gap there too.
template <typename Column, typename Pick>
std::vector<std::optional<ValueRange>> ranges(const std::vector<std::optional<Column>>& columns,
                                              Pick pick)
{
    std::vector<std::optional<ValueRange>> out(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c]) {
            out[c] = pick(*columns[c]);
        }
    }
    return out;
}

// Vertical lines at tick times given in seconds. The window must have a length above zero, since
// the span divides here.
void drawTimeGrid(QPainter& p, const QRect& panel, const PlotData& data,
                  const std::vector<double>& t)
{
    p.setPen(QPen(kGrid, 1));
    const double span = static_cast<double>(data.toMs() - data.fromMs()) / 1000.0;
    const double from = static_cast<double>(data.fromMs()) / 1000.0;
    for (const double s : t) {
        // drawStepPanel places the time labels with this same formula; the two must stay alike for
        // labels to sit under their lines.
        const double x = panel.left() + (s - from) / span * panel.width();
        p.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }
}

void drawPanelTitle(QPainter& p, const PlotLayout& layout, const QRect& panel, const QString& text)
{
    // The room reaches to the picture's right edge rather than the panel's, so a title may be
    // longer than its panel is wide.
    const double room = layout.size.width() - panel.left() - layout.fontPx * 0.5;
    const double wide = QFontMetricsF(fontOf(layout, 1.05, true)).horizontalAdvance(text);
    p.setFont(fittedFont(layout, 1.05, true, wide, room));
    p.setPen(kText);
    p.drawText(QPointF(panel.left(), panel.top() - layout.fontPx * 0.45), text);
}

void drawFrame(QPainter& p, const QRect& panel)
{
    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the one-pixel pen on pixel centres, with the whole line inside the
    // panel.
    p.drawRect(QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5));
}

// Vertical axis title, turned, centred beside the panel.
void drawAxisTitle(QPainter& p, const PlotLayout& layout, const QRect& panel, const QString& text)
{
    p.save();
    p.setFont(fontOf(layout));
    p.setPen(kText);
    // The origin moves first and turns second. After the turn by -90 degrees x runs up the
    // picture, so shifting by half the text's width centres it vertically on the panel.
    p.translate(panel.left() - layout.fontPx * 4.6, panel.center().y());
    p.rotate(-90);
    const QFontMetricsF fm(p.font());
    p.drawText(QPointF(-fm.horizontalAdvance(text) / 2, 0), text);
    p.restore();
}

// Draws a grid line for each value and a label for every `every`-th one; `every` must be at least
// 1 because it divides. Labels go left of the panel, so no clip to the panel may be active.
void drawYLabels(QPainter& p, const PlotLayout& layout, const QRect& panel, const YOf& y,
                 const std::vector<double>& values, int every = 1)
{
    p.setFont(fontOf(layout, 0.9));
    const QFontMetricsF fm(p.font());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double yy = y(values[i]);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(panel.left(), yy), QPointF(panel.right(), yy));
        // Zero keeps its label even where thinning would drop it.
        if (i % static_cast<std::size_t>(every) != 0 && values[i] != 0) {
            continue;
        }
        const QString text = QString::number(static_cast<long long>(std::llround(values[i])));
        p.setPen(kText);
        p.drawText(QPointF(panel.left() - fm.horizontalAdvance(text) - layout.fontPx * 0.4,
                           yy + fm.capHeight() / 2),
                   text);
    }
}

using StepColumns = std::vector<std::optional<StepColumn>>;

// The Z signals over time with the band, the key levels and any suggestion. The value range has to
// be settled first, as all heights in the panel come from it.
void drawZPanel(QPainter& p, const PlotLayout& layout, const PlotData& data,
                const StepColumns& steps, const std::vector<double>& timeTicks,
                const std::optional<PlotSuggestion>& suggestion)
{
    const QRect& panel = layout.zPanel;
    const auto polls = data.pollColumns();
    const core::StepInputs& in = data.stepInputs();

    // The value range: the signals, the band, the suggestion and the levels that applied in
    // the window.
    double lo = in.zMin;
    double hi = in.zMax;
    if (suggestion) {
        lo = std::min<double>(lo, suggestion->zMin);
        hi = std::max<double>(hi, suggestion->zMax);
    }
    for (const auto& c : polls) {
        if (c) {
            lo = std::min({lo, double(c->zIn.min), double(c->zOut.min)});
            hi = std::max({hi, double(c->zIn.max), double(c->zOut.max)});
        }
    }
    for (const auto& c : steps) {
        // An empty column yields two empty levels here, so it leaves the range alone.
        for (const auto& level : {c ? c->up : std::nullopt, c ? c->down : std::nullopt}) {
            if (level) {
                lo = std::min(lo, double(level->min));
                hi = std::max(hi, double(level->max));
            }
        }
    }
    // The extra 1 keeps the range above zero even when all values are equal, so the mapping never
    // divides by zero. A range of 1000..2000 gets a pad of 41 and becomes 959..2041.
    const double pad = (hi - lo) * 0.04 + 1;
    lo -= pad;
    hi += pad;
    // Captures lo and hi by reference, already padded. The value lo lands just under the panel's
    // last pixel row and hi on its top edge, since QRect::bottom() is top + height - 1.
    const YOf y = [&](double v) {
        return panel.bottom() + 1 - (v - lo) / (hi - lo) * panel.height();
    };
    const double left = panel.left();

    p.save();
    p.setClipRect(panel);
    p.setPen(Qt::NoPen);
    p.setBrush(kBand);
    p.drawRect(QRectF(QPointF(panel.left(), y(in.zMax)), QPointF(panel.right() + 1, y(in.zMin))));
    // Where the head was outside the circle and ZOut held.
    p.setBrush(kOutside);
    // Joins neighbouring columns into one rectangle. Columns without polls count as part of a run,
    // because the state holds between polls.
    for (std::size_t c = 0; c < polls.size();) {
        if (!polls[c] || !polls[c]->outside) {
            ++c;
            continue;
        }
        std::size_t end = c;
        while (end < polls.size() && (!polls[end] || polls[end]->outside)) {
            ++end;
        }
        // Empty columns at the end of a run are given back, as nothing shows that the head was
        // still outside. With outside, empty, outside, empty, inside, the run reaches column 4 and
        // is cut back to three columns. Column c has data, so end stays above c and the outer loop
        // moves on.
        while (end > c && !polls[end - 1]) {
            --end;
        }
        p.drawRect(QRectF(left + double(c), panel.top(), double(end - c), panel.height()));
        c = end;
    }
    // The clip ends here because the value labels lie outside the panel. The grid follows the
    // fills, which would otherwise cover it.
    p.restore();

    drawTimeGrid(p, panel, data, timeTicks);
    drawYLabels(p, layout, panel, y,
                ticks(lo, hi, std::max(3, panel.height() / (layout.fontPx * 4))));

    p.save();
    p.setClipRect(panel);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBandEdge, 1, Qt::DotLine));
    p.drawLine(QPointF(panel.left(), y(in.zMax)), QPointF(panel.right(), y(in.zMax)));
    p.drawLine(QPointF(panel.left(), y(in.zMin)), QPointF(panel.right(), y(in.zMin)));
    p.setPen(QPen(kF11, 1.6, Qt::DashLine));
    // Both level curves break at gaps: at the end of the step range there is no next key in that
    // direction, and a held line would show a level that does not apply.
    p.drawPath(heldPath(ranges(steps, [](const StepColumn& c) { return c.up; }), left, y, false));
    p.setPen(QPen(kF12, 1.6, Qt::DashLine));
    p.drawPath(heldPath(ranges(steps, [](const StepColumn& c) { return c.down; }), left, y, false));
    p.setPen(QPen(kInputZ, 1.2));
    p.drawPath(heldPath(ranges(polls, [](const PollColumn& c) { return c.zIn; }), left, y, true));
    p.setPen(QPen(kZOut, 2.0));
    // Drawn after the input, so ZOut stays visible where the two coincide.
    p.drawPath(heldPath(ranges(polls, [](const PollColumn& c) { return c.zOut; }), left, y, true));
    p.restore();

    // Band labels at the right end, inside the panel.
    p.setFont(fontOf(layout, 0.85));
    p.setPen(kBandEdge);
    const QFontMetricsF fm(p.font());
    const QString zMax = QStringLiteral("Z max %1").arg(in.zMax);
    const QString zMin = QStringLiteral("Z min %1").arg(in.zMin);
    p.drawText(QPointF(panel.right() - fm.horizontalAdvance(zMax) - 4, y(in.zMax) - 3), zMax);
    p.drawText(
        QPointF(panel.right() - fm.horizontalAdvance(zMin) - 4, y(in.zMin) + fm.ascent() + 2),
        zMin);
    // The suggestion's labels stand at the left and the band's at the right, so they stay apart
    // even when the values are close. They use the font and metrics set for the band labels.
    if (suggestion) {
        p.save();
        p.setClipRect(panel);
        p.setPen(QPen(kSuggested, 1.6, Qt::DashLine));
        for (const int level : {suggestion->zMin, suggestion->zMax}) {
            p.drawLine(QPointF(panel.left(), y(level)), QPointF(panel.right(), y(level)));
        }
        p.restore();
        p.setPen(kSuggested);
        p.drawText(QPointF(panel.left() + 4, y(suggestion->zMax) - 3),
                   QStringLiteral("suggested Z max %1").arg(suggestion->zMax));
        p.drawText(QPointF(panel.left() + 4, y(suggestion->zMin) + fm.ascent() + 2),
                   QStringLiteral("suggested Z min %1").arg(suggestion->zMin));
    }

    drawFrame(p, panel);
    drawPanelTitle(p, layout, panel, QStringLiteral("Input Z and ZOut"));
    drawAxisTitle(p, layout, panel, QStringLiteral("Z"));
}

QPolygonF triangle(QPointF at, double size, bool up)
{
    // Screen y grows downwards, so a negative s points up. For size 10 pointing up, the tip is 10
    // above `at` and the base 6 below it, reaching 9 to either side.
    const double s = up ? -size : size;
    return QPolygonF({at + QPointF(0, s), at + QPointF(-size * 0.9, -s * 0.6),
                      at + QPointF(size * 0.9, -s * 0.6)});
}

// ZStep over time with the key marks, plus the time axis that serves the Z panel above as well.
void drawStepPanel(QPainter& p, const PlotLayout& layout, const PlotData& data,
                   const StepColumns& steps, const std::vector<double>& timeTicks)
{
    const QRect& panel = layout.stepPanel;
    // Leaves 0.6 of a step free beyond both limits so marks at the ends fit. With kMaxStep 6 the
    // height spans 13.2 steps, and step 6 lies 0.6 / 13.2 of it below the top.
    const YOf y = [&](double s) {
        return panel.top() +
               (core::kMaxStep + 0.6 - s) / (2 * core::kMaxStep + 1.2) * panel.height();
    };
    const double left = panel.left();
    drawTimeGrid(p, panel, data, timeTicks);
    std::vector<double> levels;
    for (int s = -core::kMaxStep; s <= core::kMaxStep; ++s) {
        levels.push_back(s);
    }
    // A low panel labels every second step, though the grid lines stay complete.
    drawYLabels(p, layout, panel, y, levels, panel.height() > layout.fontPx * 20 ? 1 : 2);

    p.save();
    p.setClipRect(panel);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kText, 2.0));
    p.drawPath(
        heldPath(ranges(steps, [](const StepColumn& c) { return c.zStep; }), left, y, false));
    // One mark per key, step and pixel column: an hour of keys draws as many marks as fit.
    std::set<std::tuple<int, bool, int32_t>> drawn;
    const double size = layout.fontPx * 0.42;
    p.setPen(Qt::NoPen);
    for (const KeyMark& k : data.keys()) {
        const int column = data.columnOf(k.tMs);
        const bool up = k.key == core::StepKey::F11;
        // The insert fails for a mark already drawn at this column, key and step; skipping it
        // leaves the picture unchanged, as the shapes would coincide.
        if (!drawn.insert({column, up, k.zStep}).second) {
            continue;
        }
        p.setBrush(up ? kF11 : kF12);
        // The height is ZStep after the key, so the mark sits on the level the key led to.
        p.drawPolygon(triangle(QPointF(left + column + 0.5, y(k.zStep)), size, up));
    }
    p.restore();

    drawFrame(p, panel);
    drawPanelTitle(p, layout, panel, QStringLiteral("ZStep, with each F11 and F12 sent"));
    drawAxisTitle(p, layout, panel, QStringLiteral("ZStep"));

    // The time axis under both panels.
    p.setFont(fontOf(layout, 0.9));
    p.setPen(kText);
    const QFontMetricsF fm(p.font());
    const double from = static_cast<double>(data.fromMs()) / 1000.0;
    const double span = static_cast<double>(data.toMs() - data.fromMs()) / 1000.0;
    // A single tick has no neighbour to measure from, so the whole span sets the decimals.
    const double step = timeTicks.size() > 1 ? timeTicks[1] - timeTicks[0] : span;
    for (const double s : timeTicks) {
        const QString text = seconds(s, step);
        const double x = panel.left() + (s - from) / span * panel.width();
        p.drawText(QPointF(x - fm.horizontalAdvance(text) / 2, panel.bottom() + fm.height() + 1),
                   text);
    }
    p.setFont(fontOf(layout));
    const QString title = QStringLiteral("time (s)");
    // The title is measured in its own, larger font, while fm still holds the tick labels' metrics
    // and gives the distance below them.
    p.drawText(QPointF(panel.center().x() - QFontMetricsF(p.font()).horizontalAdvance(title) / 2,
                       panel.bottom() + fm.height() * 2.3),
               title);
}

// Draws head positions in raw units with Y upwards. The panel must be square, as its width serves
// as the scale for both axes.
void drawPathPanel(QPainter& p, const PlotLayout& layout, const PlotData& data,
                   const core::TweakSettings& settings)
{
    const QRect& panel = layout.xyPanel;
    const double side = panel.width();
    // Dividing by 65536 gives each raw value 0..65535 an equal share of the side.
    const auto xOf = [&](double raw) { return panel.left() + raw / 65536.0 * side; };
    const auto yOf = [&](double raw) { return panel.top() + (1 - raw / 65536.0) * side; };
    // The setting is a percentage of 32767 raw units. At 50 % on a side of 400 pixels the radius
    // is 16383.5 / 65536 * 400, about 100 pixels.
    const double radius = settings.sbRadius * 32767.0 / 100 / 65536.0 * side;
    const QPointF centre(xOf(32767.5), yOf(32767.5));

    p.save();
    p.setClipRect(panel);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 244, 252));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(kGrid, 1));
    p.drawLine(QPointF(centre.x(), panel.top()), QPointF(centre.x(), panel.bottom()));
    p.drawLine(QPointF(panel.left(), centre.y()), QPointF(panel.right(), centre.y()));

    const PathGrid& grid = data.path();
    // One image pixel per grid cell, scaled to the panel afterwards. Unvisited cells stay
    // transparent so that the disc and centre lines show through.
    QImage cells(grid.cells, grid.cells, QImage::Format_ARGB32);
    cells.fill(Qt::transparent);
    for (int r = 0; r < grid.cells; ++r) {
        for (int c = 0; c < grid.cells; ++c) {
            const uint8_t m = grid.at(c, r);
            if (m != 0) {
                // A cell visited both inside and outside the circle is shown as outside.
                cells.setPixelColor(c, r, (m & PathGrid::kOutside) != 0 ? kOutsidePath : kZOut);
            }
        }
    }
    // Without smoothing the enlarged cells keep hard edges instead of blending into their
    // neighbours.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(panel.left(), panel.top(), side, side), cells);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kFrame, 1.5));
    // The outline is drawn apart from the disc, after the cells, which would otherwise hide it.
    p.drawEllipse(centre, radius, radius);
    const double size = layout.fontPx * 0.4;
    if (const auto first = data.firstSample()) {
        p.setPen(QPen(kF11, 2));
        p.drawEllipse(QPointF(xOf(first->rawX), yOf(first->rawY)), size, size);
    }
    if (const auto last = data.lastSample()) {
        p.setPen(Qt::NoPen);
        p.setBrush(kText);
        // The square's corners reach 0.99 of the ring's radius, so both marks can be told apart
        // when the head ends where it began.
        p.drawRect(QRectF(xOf(last->rawX) - size * 0.7, yOf(last->rawY) - size * 0.7, size * 1.4,
                          size * 1.4));
    }
    p.restore();

    p.setFont(fontOf(layout, 0.9));
    p.setPen(kText);
    const QFontMetricsF fm(p.font());
    for (const int v : {0, 32767, 65535}) {
        const QString text = QString::number(v);
        // The outer labels are aligned to the panel's edges, the first starting there and the last
        // ending there; the middle one is centred on its value.
        p.drawText(QPointF(xOf(v) - fm.horizontalAdvance(text) * (v == 0       ? 0
                                                                  : v == 65535 ? 1
                                                                               : 0.5),
                           panel.bottom() + fm.height() + 1),
                   text);
        // The clamp keeps the end labels within the panel's height: the one for 65535 moves down
        // until its digits fit under the top edge, and the one for 0 rests on the bottom.
        p.drawText(QPointF(panel.left() - fm.horizontalAdvance(text) - layout.fontPx * 0.4,
                           std::clamp(yOf(v) + fm.capHeight() / 2, panel.top() + fm.capHeight(),
                                      double(panel.bottom()))),
                   text);
    }
    p.setFont(fontOf(layout));
    const QString xTitle = QStringLiteral("X (head turn)");
    p.drawText(QPointF(panel.center().x() - QFontMetricsF(p.font()).horizontalAdvance(xTitle) / 2,
                       panel.bottom() + fm.height() * 2.3),
               xTitle);
    drawFrame(p, panel);
    drawPanelTitle(p, layout, panel,
                   QStringLiteral("Head X/Y and the radius circle, %1 %").arg(settings.sbRadius));
    drawAxisTitle(p, layout, panel, QStringLiteral("Y (head tilt)"));
}

// Rows appear in the order they are added. Entries for the suggestion and the next-key levels
// depend on the caption and mode, and rows below the box are clipped.
void drawLegend(QPainter& p, const PlotLayout& layout, const PlotData& data, bool suggested)
{
    enum class Swatch
    {
        Line,
        DashedLine,
        Fill,
        Up,
        Down,
        Dot,
        Ring,
        Square
    };
    struct Entry
    {
        Swatch swatch;
        QColor colour;
        // Pen width of the line swatches; the other kinds ignore it.
        double width;
        QString text;
    };
    std::vector<Entry> entries{
        {Swatch::Line, kZOut, 2.0, QStringLiteral("ZOut")},
        {Swatch::Line, kInputZ, 1.2, QStringLiteral("input Z")},
        {Swatch::Fill, kBand, 0, QStringLiteral("Z min .. Z max")},
    };
    if (suggested) {
        entries.push_back(
            {Swatch::DashedLine, kSuggested, 1.6, QStringLiteral("suggested Z min, Z max")});
    }
    if (data.stepInputs().mode != core::ZMode::Off) {
        entries.push_back(
            {Swatch::DashedLine, kF11, 1.6, QStringLiteral("next F11 when ZOut is above")});
        entries.push_back(
            {Swatch::DashedLine, kF12, 1.6, QStringLiteral("next F12 when ZOut is below")});
    }
    entries.push_back(
        {Swatch::Fill, kOutside, 0, QStringLiteral("head outside the circle: ZOut holds")});
    entries.push_back({Swatch::Up, kF11, 0, QStringLiteral("F11 sent (ZStep + 1)")});
    entries.push_back({Swatch::Down, kF12, 0, QStringLiteral("F12 sent (ZStep - 1)")});
    // The text stops short because its last word is added in the outside colour when the row is
    // drawn.
    entries.push_back({Swatch::Dot, kZOut, 0, QStringLiteral("head inside / ")});
    entries.push_back({Swatch::Ring, kF11, 0, QStringLiteral("first position")});
    entries.push_back({Swatch::Square, kText, 0, QStringLiteral("last position")});

    const QRect& box = layout.legend;
    const double line = layout.fontPx * 1.45;
    const double swatchWidth = layout.fontPx * 2.2;
    p.save();
    p.setClipRect(box);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Smaller type where the longest entry would not fit beside its swatch.
    const QFontMetricsF full(fontOf(layout, 0.95));
    double widest = 0;
    for (const Entry& e : entries) {
        widest = std::max(widest, full.horizontalAdvance(e.text));
    }
    const double room = box.width() - swatchWidth - layout.fontPx * 0.6;
    // The scale and weight match those used for measuring, as fittedFont requires. One font serves
    // all rows.
    p.setFont(fittedFont(layout, 0.95, false, widest, room));
    const QFontMetricsF fm(p.font());
    // y is the middle of a row; swatches and text are both centred on it.
    double y = box.top() + line * 0.6;
    for (const Entry& e : entries) {
        const QPointF mid(box.left() + swatchWidth / 2, y);
        const double s = layout.fontPx * 0.42;
        // Pen and brush are reset for each row, since the previous row leaves its text pen and
        // perhaps no brush.
        p.setPen(Qt::NoPen);
        p.setBrush(e.colour);
        switch (e.swatch) {
        case Swatch::Line:
        case Swatch::DashedLine:
            p.setPen(
                QPen(e.colour, e.width, e.swatch == Swatch::Line ? Qt::SolidLine : Qt::DashLine));
            p.drawLine(QPointF(box.left(), y), QPointF(box.left() + swatchWidth, y));
            break;
        case Swatch::Fill:
            p.setPen(QPen(kGrid, 1));
            p.drawRect(QRectF(box.left(), y - s * 1.3, swatchWidth, s * 2.6));
            break;
        case Swatch::Up:
        case Swatch::Down:
            p.drawPolygon(triangle(mid, s, e.swatch == Swatch::Up));
            break;
        case Swatch::Dot:
            // Two short bars side by side, inside colour then outside colour, matching the two
            // halves of the text.
            p.drawRect(QRectF(mid.x() - s * 1.6, y - s * 0.5, s * 1.4, s));
            p.setBrush(kOutsidePath);
            p.drawRect(QRectF(mid.x() + s * 0.2, y - s * 0.5, s * 1.4, s));
            break;
        case Swatch::Ring:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(e.colour, 2));
            p.drawEllipse(mid, s, s);
            break;
        case Swatch::Square:
            p.drawRect(QRectF(mid.x() - s * 0.7, y - s * 0.7, s * 1.4, s * 1.4));
            break;
        }
        p.setPen(kText);
        const QPointF textAt(box.left() + swatchWidth + layout.fontPx * 0.6,
                             y + fm.capHeight() / 2);
        p.drawText(textAt, e.text);
        if (e.swatch == Swatch::Dot) {
            p.setPen(kOutsidePath);
            p.drawText(textAt + QPointF(fm.horizontalAdvance(e.text), 0),
                       QStringLiteral("outside"));
        }
        y += line;
    }
    p.restore();
}

QString tuningText(const core::TweakSettings& s)
{
    // A type outside the caption table, negative ones included, reads as Off.
    const std::string_view mode =
        s.rgZtype >= 0 && s.rgZtype < static_cast<int>(core::kZModeCaptions.size())
            ? core::kZModeCaptions[static_cast<std::size_t>(s.rgZtype)]
            : "Off";
    // A percent sign followed by a space is no placeholder and stays in the text. Each arg call
    // fills the lowest number left, so the calls must keep the order of the numbers.
    return QStringLiteral("Z-control %1    Z max %2    Z min %3    Hysteresis %4 %    Smooth %5    "
                          "Xz %6 %    Yz %7 %    Z offset %8 %    Radius %9 %")
        .arg(QString::fromUtf8(mode.data(), static_cast<qsizetype>(mode.size())))
        .arg(s.sbZmax)
        .arg(s.sbZmin)
        .arg(s.sbHisteresis)
        .arg(s.seSmooth)
        .arg(s.seXZk)
        .arg(s.seYZk)
        .arg(s.sbZoffset)
        .arg(s.sbRadius);
}

} // namespace

std::string suggestionText(const PlotCaption& caption)
{
    if (!caption.suggestion) {
        return "no suggestion: " + caption.noSuggestion;
    }
    const PlotSuggestion& s = *caption.suggestion;
    // The words "values above" rely on paintPlot placing this line under the tuning text.
    return "keys sent: " + std::to_string(s.keysNow) + " with the values above, " +
           std::to_string(s.keysSuggested) + " with the suggested Z max " + std::to_string(s.zMax) +
           ", Z min " + std::to_string(s.zMin) + ", Radius " + std::to_string(s.radius) +
           " %, Hysteresis " + std::to_string(s.hysteresis) + " %, Smooth " +
           std::to_string(s.smooth);
}

// Computes the rectangles from the right side inwards: the square and legend first, then the time
// panels in what remains. At 1600 x 1000 the font is 19, the square 347, and the time panels are
// 949 wide, 429 and 286 high.
PlotLayout PlotLayout::forSize(QSize size)
{
    PlotLayout l;
    l.size = size;
    const int w = size.width();
    const int h = size.height();
    const int f = std::clamp(static_cast<int>(std::lround(std::min(h / 52.0, w / 80.0))), 9, 48);
    l.fontPx = f;
    const int margin = f;
    const int top = margin + f * 5 + f * 2; // three header lines, then a panel title
    const int axisLeft = f * 6;             // value labels and the turned axis title
    const int below = f * 3;                // time labels and the axis title

    // std::clamp needs its lower bound not above its upper one. With the smallest font of 9 that
    // means f * 12 = 108 <= w / 2, so a picture at least 216 pixels wide.
    const int right = std::clamp(w * 30 / 100, f * 12, w / 2);
    // The square takes the smaller of what the right column's width and 55 % of the height allow,
    // so the legend keeps room beneath it.
    const int side =
        std::max(f * 4, std::min(right - axisLeft - margin, (h - top - below) * 55 / 100));
    l.xyPanel = QRect(w - margin - side, top, side, side);
    l.legend = QRect(w - margin - right + axisLeft, l.xyPanel.bottom() + below, right - axisLeft,
                     h - margin - l.xyPanel.bottom() - below);

    const int left = margin + axisLeft;
    const int panelsWidth = std::max(f * 4, l.xyPanel.left() - axisLeft - margin * 2 - left);
    const int gap = f * 3; // between the panels: the lower one's title
    const int tall = std::max(f * 4, h - top - below - margin - gap);
    l.zPanel = QRect(left, top, panelsWidth, tall * 60 / 100);
    // The step panel gets the remainder rather than its own 40 %, so rounding loses no pixel and
    // the two heights add up to `tall`.
    l.stepPanel = QRect(left, l.zPanel.bottom() + 1 + gap, panelsWidth, tall - l.zPanel.height());
    return l;
}

void paintPlot(QPainter& p, const PlotLayout& layout, const PlotData& data,
               const PlotCaption& caption)
{
    p.fillRect(QRect(QPoint(0, 0), layout.size), Qt::white);

    const double from = static_cast<double>(data.fromMs()) / 1000.0;
    const double to = static_cast<double>(data.toMs()) / 1000.0;
    // About one tick per five font sizes of width. Both time panels receive this one list, so
    // their grid lines match.
    const std::vector<double> timeTicks =
        ticks(from, to, std::max(2, layout.zPanel.width() / (layout.fontPx * 5)));
    const double step = timeTicks.size() > 1 ? timeTicks[1] - timeTicks[0] : to - from;

    // Header: the trace and window, then the tuning in force.
    const int f = layout.fontPx;
    p.setPen(kText);
    p.setFont(fontOf(layout, 1.25, true));
    // A tenth of the tick step gives the window's ends finer decimals than the axis: ticks 2 s
    // apart print them with one decimal.
    QString title = QStringLiteral("%1:  %2 to %3 s")
                        .arg(QString::fromStdString(caption.traceName))
                        .arg(seconds(from, step / 10))
                        .arg(seconds(to, step / 10));
    if (data.lastPolledMs() < data.toMs()) {
        title += QStringLiteral("   (the replay ends at %1 s)")
                     .arg(seconds(static_cast<double>(data.lastPolledMs()) / 1000.0, 0.001));
    }
    // The baselines at 2.1, 3.8 and 5.3 font sizes lie within the six that forSize reserves above
    // the panel titles.
    p.drawText(QPointF(f, f * 2.1), title);
    const QString tuning = tuningText(caption.settings);
    const double wide = QFontMetricsF(fontOf(layout)).horizontalAdvance(tuning);
    p.setFont(fittedFont(layout, 1.0, false, wide, layout.size.width() - 2.0 * f));
    p.drawText(QPointF(f, f * 3.8), tuning);
    const QString suggested = QString::fromStdString(suggestionText(caption));
    const double suggestedWide = QFontMetricsF(fontOf(layout)).horizontalAdvance(suggested);
    p.setFont(fittedFont(layout, 1.0, false, suggestedWide, layout.size.width() - 2.0 * f));
    p.setPen(caption.suggestion ? kSuggested : kText);
    p.drawText(QPointF(f, f * 5.3), suggested);

    // Both panels draw the keys' columns: gathered once.
    const StepColumns steps = data.stepColumns();
    drawZPanel(p, layout, data, steps, timeTicks, caption.suggestion);
    drawStepPanel(p, layout, data, steps, timeTicks);
    drawPathPanel(p, layout, data, caption.settings);
    drawLegend(p, layout, data, caption.suggestion.has_value());
}

} // namespace vistrel::trace
