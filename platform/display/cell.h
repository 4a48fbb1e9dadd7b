// The cell screen: what a frame is made of. One Cell per terminal cell; a wide
// character occupies its cell and a continuation cell after it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

enum class Attr : uint16_t {
    None = 0,
    Bold = 1 << 0,
    Dim = 1 << 1,
    Underline = 1 << 2,
    Reverse = 1 << 3,
    Italic = 1 << 4,
};
constexpr Attr operator|(Attr a, Attr b) { return Attr(uint16_t(a) | uint16_t(b)); }
constexpr Attr operator&(Attr a, Attr b) { return Attr(uint16_t(a) & uint16_t(b)); }
constexpr Attr operator^(Attr a, Attr b) { return Attr(uint16_t(a) ^ uint16_t(b)); }
constexpr bool Has(Attr set, Attr a) { return (uint16_t(set) & uint16_t(a)) != 0; }

// Colours: 0 is the terminal's default; 1..8 are the eight ANSI colours 0..7.
struct Style {
    Attr attr = Attr::None;
    uint8_t fg = 0;
    uint8_t bg = 0;
    bool operator==(const Style&) const = default;
};

struct Cell {
    static constexpr int kMaxMarks = 2;  // combining marks kept per cell; more are not drawn

    char32_t ch = U' ';  // base character; 0 in the continuation cell of a wide character
    std::array<char32_t, kMaxMarks> marks{};  // combining marks, 0 where unused
    uint8_t width = 1;  // 1, 2 (wide, next cell is its continuation) or 0 (continuation)
    Style style;
    bool operator==(const Cell&) const = default;
};

struct CaretPos {
    bool visible = false;
    int x = 0;
    int y = 0;
    bool operator==(const CaretPos&) const = default;
};

// A whole frame. Cells are stored row by row.
class CellScreen {
public:
    CellScreen() = default;
    CellScreen(int width, int height) { resize(width, height); }

    void resize(int width, int height)
    {
        width_ = width < 0 ? 0 : width;
        height_ = height < 0 ? 0 : height;
        cells_.assign(size_t(width_) * size_t(height_), Cell{});
        caret = {};
    }
    void clear() { cells_.assign(cells_.size(), Cell{}); caret = {}; }

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Cell& at(int x, int y) { return cells_[size_t(y) * size_t(width_) + size_t(x)]; }
    const Cell& at(int x, int y) const { return cells_[size_t(y) * size_t(width_) + size_t(x)]; }
    bool operator==(const CellScreen&) const = default;

    CaretPos caret;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace platform
