// The box-drawing and block characters a window draws itself, as shapes in the cell, so that
// frames, scroll bars and the thumb join without the gaps a font's glyphs leave. Pure: the
// painter turns a shape into rectangles.
#pragma once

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

}  // namespace platform
