#pragma once

#include <QImage>

namespace vistrel::ui::pictures {

// An empty, fully transparent picture to paint a glyph or an icon on.
inline QImage transparentCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace vistrel::ui::pictures
