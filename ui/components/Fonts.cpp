/*
 * Makes the windows' fonts by pixel size, first resolving the wanted family against the installed
 * ones.
 */
#include "ui/components/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace vistrel::ui {
namespace {

bool installed(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString availableFamily(const QString& wanted)
{
    if (installed(wanted)) {
        return wanted;
    }
    static const QStringList substitutes{"Liberation Sans", "Arimo", "DejaVu Sans"};
    for (const QString& candidate : substitutes) {
        if (installed(candidate)) {
            return candidate;
        }
    }
    // With no substitute installed either, Qt's font matching chooses, guided by the style hint
    // set in namedFont.
    return wanted;
}

} // namespace

QFont namedFont(const QString& family, int pixelSize, bool bold)
{
    QFont font(availableFamily(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    // Set even when false, so that a plain font does not take on bold from a parent widget.
    font.setBold(bold);
    return font;
}

QFont windowFont()
{
    return namedFont(QStringLiteral("MS Sans Serif"), 11);
}

QFont windowBoldFont()
{
    return namedFont(QStringLiteral("MS Sans Serif"), 11, true);
}

} // namespace vistrel::ui
