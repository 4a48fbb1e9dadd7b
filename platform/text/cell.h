// The cell screen: what a frame is made of. One Cell per terminal cell; a wide
// character occupies its cell and a continuation cell after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

enum class Attr : uint16_t {
    None = 0,
    Bold = 1 << 0,
    Dim = 1 << 1,
    Underline = 1 << 2,
    Reverse = 1 << 3,
    Italic = 1 << 4,
    // The command bar's cells. A terminal shows nothing of it (the bar is in reverse video
    // there); a window paints such cells in the grey of its bar, where reverse video alone
    // stands for a selection, inverted.
    Bar = 1 << 5,
};
constexpr Attr operator|(Attr a, Attr b)
{
    return Attr(uint16_t(a) | uint16_t(b));
}
constexpr Attr operator&(Attr a, Attr b)
{
    return Attr(uint16_t(a) & uint16_t(b));
}
constexpr Attr operator^(Attr a, Attr b)
{
    return Attr(uint16_t(a) ^ uint16_t(b));
}
constexpr bool Has(Attr set, Attr a)
{
    return (uint16_t(set) & uint16_t(a)) != 0;
}
constexpr Attr Without(Attr set, Attr a)
{
    return Attr(uint16_t(set) & ~uint16_t(a));
}

// Colours: 0 is the terminal's default; 1..8 are the eight ANSI colours 0..7, 9..16 their
// bright forms.
struct Style {
    Attr attr = Attr::None;
    uint8_t fg = 0;
    uint8_t bg = 0;
    bool operator==(const Style&) const = default;
};

constexpr uint8_t kDarkGrey = 9;  // bright black

// Greyed (disabled) text: dark grey, which reads on light and dark backgrounds. Not faint as
// well: a terminal that dims dark grey further draws it in its own background (alacritty
// does). A terminal without the colour shows the text as it is: greyed text never becomes
// unreadable.
constexpr Style Greyed(Style s)
{
    s.fg = kDarkGrey;
    return s;
}

struct Cell {
    static constexpr int kMaxMarks = 2;  // combining marks kept per cell; more are not drawn

    char32_t ch = U' ';                       // base character; 0 in the continuation cell of a wide character
    std::array<char32_t, kMaxMarks> marks{};  // combining marks, 0 where unused
    uint8_t width = 1;                        // 1, 2 (wide, next cell is its continuation) or 0 (continuation)
    Style style;
    // Comparing cells is the frame diff's inner loop: the character with its marks (twelve
    // bytes, one after the other) and the style (four, without padding) compare as words.
    bool operator==(const Cell& o) const
    {
        return Word<uint64_t>(this, 0) == Word<uint64_t>(&o, 0) && Word<uint32_t>(this, 8) == Word<uint32_t>(&o, 8) &&
               width == o.width && Word<uint32_t>(&style, 0) == Word<uint32_t>(&o.style, 0);
    }
    static constexpr size_t kCharBytes = sizeof(char32_t) * (1 + kMaxMarks);

private:
    template <typename T> static T Word(const void* object, size_t offset)
    {
        T w;
        std::memcpy(&w, static_cast<const unsigned char*>(object) + offset, sizeof w);
        return w;
    }
};

static_assert(offsetof(Cell, ch) == 0 && offsetof(Cell, marks) == sizeof(char32_t) &&
                  offsetof(Cell, width) == Cell::kCharBytes,
              "Cell::operator== compares the character and its marks as one run of bytes");
static_assert(Cell::kCharBytes == sizeof(uint64_t) + sizeof(uint32_t) && sizeof(Style) == sizeof(uint32_t) &&
                  sizeof(Style) == sizeof(Attr) + 2,
              "Cell::operator== compares the character, its marks and the style as words");

struct CaretPos {
    bool visible = false;
    int x = 0;
    int y = 0;
    bool operator==(const CaretPos&) const = default;
};

// Rows [top, bottom) of a screen.
struct RowRange {
    int top = 0;
    int bottom = 0;
    bool operator==(const RowRange&) const = default;
};

// A whole frame. Cells are stored row by row.
class CellScreen {
public:
    CellScreen() = default;
    CellScreen(int width, int height) { resize(width, height); }

    // Blank cells at the new size. Throws std::bad_alloc, changing nothing, when there is no
    // room for them; within the room reserve() made it allocates nothing.
    void resize(int width, int height)
    {
        width = width < 0 ? 0 : width;
        height = height < 0 ? 0 : height;
        cells_.assign(size_t(width) * size_t(height), Cell{});
        width_ = width;
        height_ = height;
        caret = {};
    }
    // Makes room for a screen of that size without changing this one. Throws std::bad_alloc,
    // changing nothing, when there is none.
    void reserve(int width, int height)
    {
        if (width > 0 && height > 0)
            cells_.reserve(size_t(width) * size_t(height));
    }
    void clear()
    {
        cells_.assign(cells_.size(), Cell{});
        caret = {};
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Cell& at(int x, int y) { return cells_[size_t(y) * size_t(width_) + size_t(x)]; }
    const Cell& at(int x, int y) const { return cells_[size_t(y) * size_t(width_) + size_t(x)]; }
    // Equal when they show the same: size, cells and caret (not how they were composed).
    bool operator==(const CellScreen& o) const
    {
        return width_ == o.width_ && height_ == o.height_ && caret == o.caret && cells_ == o.cells_;
    }

    CaretPos caret;

    // How the compositor made this frame, for the encoder: frame number `serial` differs from
    // frame serial - 1 only in the rows listed. A serial of 0 says nothing is known (a frame
    // made any other way): every cell may differ from whatever came before.
    uint64_t serial = 0;
    std::vector<RowRange> changedRows;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace platform
