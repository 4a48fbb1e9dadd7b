// The rows of the screen that need composing again before the next frame. Whole rows, not
// rectangles: a row is always repainted across its width, so no wide character can be cut
// by the edge of a repainted area, and painting a row gives the same cells as painting the
// whole screen would.
#pragma once

#include <vector>

#include "text/cell.h"

namespace platform {

class DirtyRows {
public:
    // Everything, as after a resize or when the screen's contents are not known.
    void addAll() { all_ = true; }
    // Rows [top, bottom); rows outside the screen are dropped when collected.
    void add(int top, int bottom);
    bool empty() const { return !all_ && ranges_.empty(); }
    bool all() const { return all_; }
    // The dirty rows of a screen `height` rows tall, sorted, apart and not touching.
    void collect(int height, std::vector<RowRange>& out) const;
    void clear()
    {
        all_ = false;
        ranges_.clear();
    }

private:
    bool all_ = true;
    std::vector<RowRange> ranges_;  // sorted, apart and not touching
};

}  // namespace platform
