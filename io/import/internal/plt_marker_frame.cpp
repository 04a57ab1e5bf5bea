/*
 * Takes the largest contour that belongs to no size nest as the candidate and accepts it only if
 * it nearly fills its own box and holds enough of the others; the removal builds on that search
 * and hands back the height.
 */
#include "io/import/internal/plt_marker_frame.h"

#include "core/geometry/geom.h"
#include "io/import/plt_grade.h"

namespace core::plt {

int markerFrame(const std::vector<dxf::Contour>& contours)
{
    if (contours.size() < 3)
        return -1;
    int frame = -1;
    double frameArea = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].gradeIndex >= 0)
            continue;
        const double a = outlineArea(contours[i]);
        if (frame < 0 || a > frameArea) {
            frame = static_cast<int>(i);
            frameArea = a;
        }
    }
    if (frame < 0)
        return -1;
    const geom::Bounds box = geom::bbox(contours[frame].points);
    // A rectangle along the axes fills its box: one of 1000 by 500 mm needs an area of at least
    // 485000 mm².
    if (!(frameArea >= 0.97 * (box.maxX - box.minX) * (box.maxY - box.minY)))
        return -1;
    const geom::Bounds wide{box.minX - 0.5, box.minY - 0.5, box.maxX + 0.5, box.maxY + 0.5};
    std::size_t inside = 0;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (static_cast<int>(i) == frame)
            continue;
        const geom::Bounds b = geom::bbox(contours[i].points);
        if (b.minX >= wide.minX && b.maxX <= wide.maxX && b.minY >= wide.minY &&
            b.maxY <= wide.maxY)
            ++inside;
    }
    // Rounded down: with 8 contours the 7 others give 5.6, so 5 inside are enough.
    const auto needed = static_cast<std::size_t>(static_cast<double>(contours.size() - 1) * 0.8);
    if (inside < 2 || inside < needed)
        return -1;
    return frame;
}

double takeMarkerFrame(dxf::File& drawing)
{
    std::vector<dxf::Contour>& contours = drawing.contours;
    const int frame = markerFrame(contours);
    if (frame < 0)
        return 0;
    // The box is measured before the erase, which shifts the later contours down by one.
    const geom::Bounds box = geom::bbox(contours[static_cast<std::size_t>(frame)].points);
    contours.erase(contours.begin() + frame);
    return box.maxY - box.minY;
}

} // namespace core::plt
