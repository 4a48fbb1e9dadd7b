// Box-drawing and block characters as shapes (see box_drawing.h).
#include "window/box_drawing.h"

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

}  // namespace platform
