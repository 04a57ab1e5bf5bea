/*
 * Turns a size into a colour by looking up its position in the document's size order and using
 * that as an index into a fixed palette.
 */
#include "marker/size_colors.h"

#include "marker/document.h"

const std::array<QColor, 16> sizeColors = {
    QColor(255, 209, 77),  QColor(115, 217, 115), QColor(255, 153, 77),  QColor(184, 153, 255),
    QColor(255, 140, 204), QColor(89, 217, 204),  QColor(191, 230, 89),  QColor(230, 191, 140),
    QColor(102, 178, 255), QColor(255, 110, 110), QColor(158, 214, 255), QColor(214, 163, 255),
    QColor(255, 236, 140), QColor(140, 230, 170), QColor(255, 190, 170), QColor(200, 200, 120),
};

QColor unsizedColour()
{
    return QColor(219, 227, 235);
}

QColor sizeColourAt(int position)
{
    // Must come before the cast: -1 as size_t would wrap and pick entry 15. Position 17 picks
    // entry 1.
    if (position < 0)
        return unsizedColour();
    return sizeColors[static_cast<size_t>(position) % sizeColors.size()];
}

QColor sizeColour(const Document& d, const std::string& size)
{
    return sizeColourAt(d.sizeIndex(size));
}
