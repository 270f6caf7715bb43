#pragma once

#include <QRect>
#include <QString>

class QGroupBox;
class QWidget;

namespace vistrel::ui {

class Label;

// Controls placed the way the windows' layouts give them: named, in their box, in the
// window's font.

// A text label, bold or plain, its text aligned as asked.
Label* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                bool bold, Qt::Alignment alignment = Qt::AlignLeft);

// A group box with its caption in the bold window font.
QGroupBox* addGroup(QWidget* parent, const char* name, const QString& title, const QRect& geometry);

} // namespace vistrel::ui
