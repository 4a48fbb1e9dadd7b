// A scroll bar: where its thumb stands for a scroll position, which part of the bar a cell
// is, the scroll position a dragged thumb stands for, and its drawing. The edit control's
// bars have an arrow at each end; the list box's is all track. What a click does is the
// control's business; this only says where it landed.
#pragma once

#include <cstddef>
#include <optional>

#include "text/canvas.h"

namespace platform {

enum class Axis { Vertical, Horizontal };
enum class BarEnds { Plain, Arrows };

// A scroll bar thumb, in cells of the track (the bar between its arrows, or all of it).
struct Thumb {
    int start = 0;
    int length = 0;
    bool operator==(const Thumb&) const = default;
};

enum class BarPart { None, LineBack, LineForward, PageBack, PageForward, Thumb };

struct BarHit {
    BarPart part = BarPart::None;
    int trackCell = 0;  // the cell within the track, for the page and thumb parts
};

// What a bar's cells are drawn with. The arrows take the track's style.
struct BarLook {
    char32_t back = U' ';
    char32_t forward = U' ';
    char32_t track = U' ';
    char32_t thumb = U' ';
    Style trackStyle;
    Style thumbStyle;
};

// A bar of `length` cells for a view of `visible` units shown from `position`, in a scroll
// range [0, maxPosition]. The thumb is as long as the view's share of the whole (at least a
// cell) and stands at the position's share of the free track, rounded to the nearest cell.
struct ScrollBar {
    Axis axis = Axis::Vertical;
    int length = 0;
    BarEnds ends = BarEnds::Arrows;
    size_t visible = 1;
    size_t position = 0;
    size_t maxPosition = 0;

    int track() const { return ends == BarEnds::Arrows ? length - 2 : length; }
    Thumb thumb() const;
    // The track cell of bar cell `along` (outside the track when the cell is).
    int trackCellAt(int along) const { return ends == BarEnds::Arrows ? along - 1 : along; }
    // What bar cell `along` is. An arrowed bar too short for its arrows is no part at all.
    BarHit hitAt(int along) const;
    // The scroll position that puts the thumb's start at `trackCell` (clamped to the
    // track), or nothing when the thumb fills the track and cannot move.
    std::optional<size_t> positionForThumbAt(int trackCell) const;
    // Draws the bar with its first cell at (x, y); only the cells being repainted.
    void draw(Canvas& canvas, int x, int y, const BarLook& look) const;
};

// The thumb's arithmetic, for a track of `track` cells (see ScrollBar).
Thumb ThumbOf(int track, size_t visible, size_t position, size_t maxPosition);

}  // namespace platform
