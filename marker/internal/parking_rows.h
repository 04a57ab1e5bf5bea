// The rows beyond the far selvage where the document parks pieces: boxes laid left to right,
// `gap` apart, with their tops on the row's line. A box that would pass the position bound of
// the marker file (marker_bounds::kCoordinate) starts a new row `gap` below the lowest box parked
// so far, at x = 0, so that parking never makes a marker that cannot be saved as it lies.
// Millimetres, y growing away from the fabric.
#pragma once

#include <algorithm>

#include "core/geometry/vec2.h"
#include "marker/file_bounds.h"

namespace marker_layout {

class ParkingRows
{
  public:
    // The next box goes to (x, top); bottom is the lowest edge of what is parked already (top
    // when nothing is).
    ParkingRows(double x, double top, double bottom, double gap)
        : x_(x), top_(top), bottom_(std::max(bottom, top)), gap_(gap)
    {
    }

    // The top-left corner of a w x h box, which then takes its place in the row.
    core::Vec2 place(double w, double h)
    {
        if (x_ > 0 && x_ + w > marker_bounds::kCoordinate.hi) {
            top_ = bottom_ + gap_;
            x_ = 0;
        }
        const core::Vec2 corner{x_, top_};
        x_ += w + gap_;
        bottom_ = std::max(bottom_, top_ + h);
        return corner;
    }

  private:
    double x_;
    double top_;
    double bottom_;
    double gap_;
};

} // namespace marker_layout
