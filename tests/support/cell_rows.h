// Rows of cells written as the text they show, so that a test of a screen reads like the
// screen: "abc▲" is four cells, a wide character takes its cell and the continuation after
// it, a combining mark joins the cell before (as ratatui's Buffer::with_lines reads).
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "text/cell.h"
#include "text/glyphs.h"
#include "text/unicode.h"

namespace tavro_test {

inline std::vector<platform::Cell> CellRow(std::string_view utf8)
{
    std::vector<platform::Cell> row;
    while (!utf8.empty()) {
        char32_t cp = 0;
        size_t n = platform::DecodeUtf8(utf8, cp);
        utf8.remove_prefix(n ? n : utf8.size());
        int width = platform::GlyphWidth(cp);
        if (width == 0 && !row.empty()) {
            platform::Cell& base = row.back().width == 0 ? row[row.size() - 2] : row.back();
            for (char32_t& mark : base.marks)
                if (!mark) {
                    mark = cp;
                    break;
                }
            continue;
        }
        platform::Cell c;
        c.ch = cp;
        c.width = uint8_t(width == 2 ? 2 : 1);
        row.push_back(c);
        if (width == 2) {
            platform::Cell continuation;
            continuation.ch = 0;
            continuation.width = 0;
            row.push_back(continuation);
        }
    }
    return row;
}

// A screen of rows that are all as wide as the first.
inline platform::CellScreen CellRows(const std::vector<std::string_view>& rows)
{
    std::vector<std::vector<platform::Cell>> cells;
    for (std::string_view r : rows)
        cells.push_back(CellRow(r));
    int width = cells.empty() ? 0 : int(cells[0].size());
    platform::CellScreen screen(width, int(cells.size()));
    for (size_t y = 0; y < cells.size(); ++y) {
        if (int(cells[y].size()) != width)
            throw std::invalid_argument("rows of different widths");
        for (int x = 0; x < width; ++x)
            screen.at(x, int(y)) = cells[y][size_t(x)];
    }
    return screen;
}

}  // namespace tavro_test
