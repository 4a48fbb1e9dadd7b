// Box-drawing and block characters as shapes (see box_drawing.h).
#include "window/box_drawing.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr LineWeight N = LineWeight::Blank;
constexpr LineWeight L = LineWeight::Light;
constexpr LineWeight H = LineWeight::Heavy;
constexpr LineWeight D = LineWeight::Double;

struct BoxEntry {
    char32_t ch;
    BoxShape shape;  // up, down, left, right
};

// The lines the editor draws with and their heavy and double forms.
constexpr std::array kBoxes = {
    BoxEntry{U'─', {N, N, L, L}}, BoxEntry{U'━', {N, N, H, H}}, BoxEntry{U'│', {L, L, N, N}},
    BoxEntry{U'┃', {H, H, N, N}}, BoxEntry{U'┌', {N, L, N, L}}, BoxEntry{U'┐', {N, L, L, N}},
    BoxEntry{U'└', {L, N, N, L}}, BoxEntry{U'┘', {L, N, L, N}}, BoxEntry{U'├', {L, L, N, L}},
    BoxEntry{U'┤', {L, L, L, N}}, BoxEntry{U'┬', {N, L, L, L}}, BoxEntry{U'┴', {L, N, L, L}},
    BoxEntry{U'┼', {L, L, L, L}}, BoxEntry{U'┏', {N, H, N, H}}, BoxEntry{U'┓', {N, H, H, N}},
    BoxEntry{U'┗', {H, N, N, H}}, BoxEntry{U'┛', {H, N, H, N}}, BoxEntry{U'┣', {H, H, N, H}},
    BoxEntry{U'┫', {H, H, H, N}}, BoxEntry{U'┳', {N, H, H, H}}, BoxEntry{U'┻', {H, N, H, H}},
    BoxEntry{U'╋', {H, H, H, H}}, BoxEntry{U'═', {N, N, D, D}}, BoxEntry{U'║', {D, D, N, N}},
    BoxEntry{U'╔', {N, D, N, D}}, BoxEntry{U'╗', {N, D, D, N}}, BoxEntry{U'╚', {D, N, N, D}},
    BoxEntry{U'╝', {D, N, D, N}}, BoxEntry{U'╠', {D, D, N, D}}, BoxEntry{U'╣', {D, D, D, N}},
    BoxEntry{U'╦', {N, D, D, D}}, BoxEntry{U'╩', {D, N, D, D}}, BoxEntry{U'╬', {D, D, D, D}},
    BoxEntry{U'╴', {N, N, L, N}}, BoxEntry{U'╵', {L, N, N, N}}, BoxEntry{U'╶', {N, N, N, L}},
    BoxEntry{U'╷', {N, L, N, N}},
};

// [lo, hi) along one axis.
struct Band {
    int lo;
    int hi;
};

// Where a line of weight w centred on c lies across its length: one stroke (side 0), or one
// of a double line's two (side -1 before the centre, +1 after it).
Band StrokeBand(LineWeight w, int c, int t, int side)
{
    int k = w == LineWeight::Heavy ? 2 * t : t;
    int lo = c - k / 2 + side * t;
    return {lo, lo + k};
}

// All that lines of weights a and b centred on c cover across them; nothing when both are blank.
std::optional<Band> Covered(LineWeight a, LineWeight b, int c, int t)
{
    std::optional<Band> covered;
    for (LineWeight w : {a, b}) {
        if (w == LineWeight::Blank)
            continue;
        Band band = w == LineWeight::Double ? Band{StrokeBand(w, c, t, -1).lo, StrokeBand(w, c, t, 1).hi}
                                            : StrokeBand(w, c, t, 0);
        covered = covered ? Band{std::min(covered->lo, band.lo), std::max(covered->hi, band.hi)} : band;
    }
    return covered;
}

// One arm, along an axis `length` pixels long with the centre at `along`, toward its end
// (toward 0 or toward length), and `across` the centre on the other axis. before and after
// are the crossing arms on either side of it (up and down for a horizontal arm).
struct Arm {
    LineWeight weight;
    bool towardEnd;
    int length;
    int along;
    int across;
    LineWeight before;
    LineWeight after;
};

// Where a stroke of the arm stops at the centre: a double stroke turning into a double arm
// on its side stops at that arm's nearer stroke (the inside corner); any other stops at the
// far side of whatever crosses it, or of its own line where nothing does.
int StrokeEnd(const Arm& arm, int side, int t)
{
    LineWeight sameSide = side < 0 ? arm.before : side > 0 ? arm.after : LineWeight::Blank;
    if (arm.weight == LineWeight::Double && sameSide == LineWeight::Double) {
        Band inner = StrokeBand(LineWeight::Double, arm.along, t, arm.towardEnd ? 1 : -1);
        return arm.towardEnd ? inner.lo : inner.hi;
    }
    Band crossing =
        Covered(arm.before, arm.after, arm.along, t).value_or(*Covered(arm.weight, LineWeight::Blank, arm.along, t));
    return arm.towardEnd ? crossing.lo : crossing.hi;
}

// Hands each stroke of the arm to add as two bands: along the arm and across it.
template <typename Add> void StrokesOfArm(const Arm& arm, int t, Add add)
{
    auto stroke = [&](int side) {
        int end = StrokeEnd(arm, side, t);
        add(arm.towardEnd ? Band{end, arm.length} : Band{0, end}, StrokeBand(arm.weight, arm.across, t, side));
    };
    if (arm.weight == LineWeight::Double) {
        stroke(-1);
        stroke(1);
    } else if (arm.weight != LineWeight::Blank) {
        stroke(0);
    }
}

}  // namespace

std::optional<BoxShape> BoxShapeOf(char32_t ch)
{
    for (const BoxEntry& entry : kBoxes)
        if (entry.ch == ch)
            return entry.shape;
    return std::nullopt;
}

std::optional<BlockShape> BlockShapeOf(char32_t ch)
{
    if (ch == U'█')
        return BlockShape{};
    if (ch == U'▀')
        return BlockShape{0, 0, 8, 4, 4};
    if (ch == U'▐')
        return BlockShape{4, 0, 8, 8, 4};
    if (ch == U'▔')
        return BlockShape{0, 0, 8, 1, 4};
    if (ch == U'▕')
        return BlockShape{7, 0, 8, 8, 4};
    if (ch >= U'▁' && ch <= U'▇')  // lower one to seven eighths
        return BlockShape{0, uint8_t(8 - (ch - U'▁' + 1)), 8, 8, 4};
    if (ch >= U'▉' && ch <= U'▏')  // left seven to one eighths
        return BlockShape{0, 0, uint8_t(7 - (ch - U'▉')), 8, 4};
    if (ch >= U'░' && ch <= U'▓')  // light, medium and dark shade
        return BlockShape{0, 0, 8, 8, uint8_t(ch - U'░' + 1)};
    return std::nullopt;
}

BoxStrokes StrokesOf(const BoxShape& shape, int width, int height, int thickness)
{
    int t = std::max(1, thickness);
    int cx = width / 2;
    int cy = height / 2;
    BoxStrokes strokes;
    auto horizontal = [&](Band along, Band across) {
        strokes.rects[size_t(strokes.count++)] = {along.lo, across.lo, along.hi - along.lo, across.hi - across.lo};
    };
    auto vertical = [&](Band along, Band across) {
        strokes.rects[size_t(strokes.count++)] = {across.lo, along.lo, across.hi - across.lo, along.hi - along.lo};
    };
    StrokesOfArm({shape.left, false, width, cx, cy, shape.up, shape.down}, t, horizontal);
    StrokesOfArm({shape.right, true, width, cx, cy, shape.up, shape.down}, t, horizontal);
    StrokesOfArm({shape.up, false, height, cy, cx, shape.left, shape.right}, t, vertical);
    StrokesOfArm({shape.down, true, height, cy, cx, shape.left, shape.right}, t, vertical);
    return strokes;
}

PixelRect FillOf(const BlockShape& block, int width, int height)
{
    int left = block.left * width / 8;
    int top = block.top * height / 8;
    return {left, top, std::max(1, block.right * width / 8 - left), std::max(1, block.bottom * height / 8 - top)};
}

}  // namespace platform
