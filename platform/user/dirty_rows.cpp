// The rows to compose again (see dirty_rows.h).
#include "user/dirty_rows.h"

#include <algorithm>

namespace platform {

void DirtyRows::add(int top, int bottom)
{
    if (all_ || top >= bottom)
        return;
    // Ranges before the new one that do not touch it stay; those it touches merge into it.
    auto first = std::lower_bound(ranges_.begin(), ranges_.end(), top,
                                  [](const RowRange& r, int row) { return r.bottom < row; });
    auto last = first;
    while (last != ranges_.end() && last->top <= bottom) {
        top = std::min(top, last->top);
        bottom = std::max(bottom, last->bottom);
        ++last;
    }
    if (first == last) {
        ranges_.insert(first, RowRange{top, bottom});
        return;
    }
    *first = RowRange{top, bottom};
    ranges_.erase(first + 1, last);
}

void DirtyRows::collect(int height, std::vector<RowRange>& out) const
{
    out.clear();
    if (height <= 0)
        return;
    if (all_) {
        out.push_back(RowRange{0, height});
        return;
    }
    for (const RowRange& r : ranges_) {
        int top = std::max(r.top, 0);
        int bottom = std::min(r.bottom, height);
        if (top < bottom)
            out.push_back(RowRange{top, bottom});
    }
}

}  // namespace platform
