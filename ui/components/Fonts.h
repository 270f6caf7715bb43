#pragma once

#include <QFont>
#include <QString>

namespace vistrel::ui {

// The windows were laid out for an 11-pixel "MS Sans Serif"; where that family is not
// installed, a sans with the same metrics takes its place so the fixed layouts still fit.
QFont windowFont();
QFont windowBoldFont();

// A font of the named family at a pixel size; a missing "MS Sans Serif" or "Arial" is
// replaced by an installed metric-compatible sans.
QFont namedFont(const QString& family, int pixelSize, bool bold = false);

} // namespace vistrel::ui
