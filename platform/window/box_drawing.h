// The box-drawing and block characters a window draws itself, as shapes in the cell, so that
// frames, scroll bars and the thumb join without the gaps a font's glyphs leave. Pure: the
// shapes and the rectangles of pixels they are drawn with; the painter fills them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

// (Not text/canvas.h's Line, which names the lines a control asks for.)
enum class LineWeight : uint8_t { Blank, Light, Heavy, Double };

// Lines from the cell's centre to the middle of each edge.
struct BoxShape {
    LineWeight up = LineWeight::Blank;
    LineWeight down = LineWeight::Blank;
    LineWeight left = LineWeight::Blank;
    LineWeight right = LineWeight::Blank;
    bool operator==(const BoxShape&) const = default;
};

// A filled part of the cell, in eighths of its width and height from the top left, in a
// share of the foreground: 4 of 4 is solid, 1 to 3 the light, medium and dark shades.
struct BlockShape {
    uint8_t left = 0;
    uint8_t top = 0;
    uint8_t right = 8;
    uint8_t bottom = 8;
    uint8_t shade = 4;
    bool operator==(const BlockShape&) const = default;
};

std::optional<BoxShape> BoxShapeOf(char32_t ch);
std::optional<BlockShape> BlockShapeOf(char32_t ch);

// Pixels from the top left of the character's cells.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The strokes of a box shape in cells of width x height pixels, light lines `thickness`
// pixels thick (heavy ones twice that; a double line is two light strokes with a light
// stroke's gap between them). Every cell puts a line at the same place, so lines run on
// into the next cell without a gap; arms that meet close their corner (a double line turns
// it as two strokes, one outside, one inside) and no stroke reaches past another.
struct BoxStrokes {
    std::array<PixelRect, 8> rects;  // two strokes for each of four arms at most
    int count = 0;
};
BoxStrokes StrokesOf(const BoxShape& shape, int width, int height, int thickness);

// The part of cells of width x height pixels a block fills.
PixelRect FillOf(const BlockShape& block, int width, int height);

}  // namespace platform
