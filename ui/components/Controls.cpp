/*
 * Builds labels and group boxes in one call: each is created under the given parent, which owns
 * and deletes it, then gets its object name, fixed geometry and font.
 */
#include "ui/components/Controls.h"

#include "ui/components/Fonts.h"
#include "ui/components/GroupBox.h"
#include "ui/components/Label.h"

namespace vistrel::ui {

Label* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                bool bold, Qt::Alignment alignment)
{
    auto* label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(bold ? windowBoldFont() : windowFont());
    label->setHorizontalAlignment(alignment);
    return label;
}

QGroupBox* addGroup(QWidget* parent, const char* name, const QString& title, const QRect& geometry)
{
    auto* group = new GroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(geometry);
    // Child widgets inherit this bold font unless they set their own, as addLabel does.
    group->setFont(windowBoldFont());
    return group;
}

} // namespace vistrel::ui
