// The scroll bar's arithmetic: where the thumb stands and how long it is, which part of the
// bar a cell is, and where a dragged thumb scrolls to. Drawing is pinned by the edit
// control's and the list box's own tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "controls/scroll_bar.h"

using namespace platform;

namespace {

TEST(ScrollBarTest, TheThumbStandsForTheViewsShareAndPlace)
{
    struct Case {
        const char* name;
        int track;
        size_t visible, position, maxPosition;
        Thumb thumb;
    };
    constexpr size_t kHuge = SIZE_MAX - 50;
    const Case cases[] = {
        {"no track, no thumb", 0, 10, 0, 90, {0, 0}},
        {"everything shown fills the track", 10, 20, 0, 0, {0, 10}},
        {"at the top", 10, 10, 0, 90, {0, 1}},
        {"at the bottom", 10, 10, 90, 90, {9, 1}},
        {"in the middle", 10, 10, 45, 90, {5, 1}},
        {"less than half a step leaves the top", 10, 10, 4, 90, {0, 1}},
        {"half a step rounds on", 10, 10, 5, 90, {1, 1}},
        {"past the range stays at the bottom", 10, 10, 200, 90, {9, 1}},
        {"a range of one step", 10, 10, 1, 1, {1, 9}},
        {"a range smaller than the page, at its top", 10, 20, 0, 5, {0, 8}},
        {"a range smaller than the page, inside it", 10, 20, 3, 5, {1, 8}},
        {"a range smaller than the page, at its end", 10, 20, 5, 5, {2, 8}},
        {"a track of one cell", 1, 10, 5, 90, {0, 1}},
        {"a huge range, at the top", 20, 50, 0, kHuge, {0, 1}},
        {"a huge range, at the bottom", 20, 50, kHuge, kHuge, {19, 1}},
        {"a huge view and range", 20, kHuge, kHuge, kHuge, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Thumb t = ThumbOf(c.track, c.visible, c.position, c.maxPosition);
        EXPECT_EQ(t.start, c.thumb.start);
        EXPECT_EQ(t.length, c.thumb.length);
    }
}

TEST(ScrollBarTest, ACellIsAnArrowThePageOrTheThumb)
{
    // Twelve cells with arrows, or ten without: a track of ten, the thumb on its sixth cell.
    const ScrollBar arrowed{.length = 12, .ends = BarEnds::Arrows, .visible = 10, .position = 45, .maxPosition = 90};
    const ScrollBar plain{.length = 10, .ends = BarEnds::Plain, .visible = 10, .position = 45, .maxPosition = 90};
    const ScrollBar stub{.length = 1, .ends = BarEnds::Arrows, .visible = 10, .position = 45, .maxPosition = 90};
    struct Case {
        const char* name;
        const ScrollBar& bar;
        int along;
        BarPart part;
        int trackCell;
    };
    const Case cases[] = {
        {"the back arrow", arrowed, 0, BarPart::LineBack, 0},
        {"the forward arrow", arrowed, 11, BarPart::LineForward, 0},
        {"the track's first cell", arrowed, 1, BarPart::PageBack, 0},
        {"the thumb", arrowed, 6, BarPart::Thumb, 5},
        {"after the thumb", arrowed, 7, BarPart::PageForward, 6},
        {"a plain bar's first cell is track", plain, 0, BarPart::PageBack, 0},
        {"a plain bar's thumb", plain, 5, BarPart::Thumb, 5},
        {"a plain bar's last cell is track", plain, 9, BarPart::PageForward, 9},
        {"a bar too short for its arrows", stub, 0, BarPart::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarHit hit = c.bar.hitAt(c.along);
        EXPECT_EQ(hit.part, c.part);
        EXPECT_EQ(hit.trackCell, c.trackCell);
    }
}

TEST(ScrollBarTest, ADraggedThumbScrollsToItsShareOfTheRange)
{
    const ScrollBar bar{.length = 12, .visible = 10, .maxPosition = 90};  // the thumb one cell of ten
    const ScrollBar full{.length = 12, .visible = 10, .maxPosition = 0};  // the thumb fills the track
    struct Case {
        const char* name;
        const ScrollBar& bar;
        int trackCell;
        std::optional<size_t> position;
    };
    // A table laid out by hand:
    // clang-format off
    const Case cases[] = {
        {"the track's start", bar, 0, 0},
        {"the track's end", bar, 9, 90},
        {"between", bar, 4, 40},
        {"before the track", bar, -3, 0},
        {"after the track", bar, 20, 90},
        {"a thumb that cannot move", full, 3, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bar.positionForThumbAt(c.trackCell), c.position);
    }
}

}  // namespace
