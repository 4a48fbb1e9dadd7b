// The icon table, LoadIconW and icon drawing (see icons.h).
#include "user/icons.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "text/glyphs.h"
#include "kernel/handle_table.h"
#include "user/resources.h"

namespace platform {
namespace {

struct IconTable {
    HandleTable<std::vector<IconImage>, HICON, HandleKind::Icon> icons;
    std::map<const BYTE*, HICON> loaded;  // the same group loads as the same handle
};

IconTable& Icons()
{
    static IconTable table;
    return table;
}

const std::vector<IconImage>* FindIcon(HICON icon)
{
    return Icons().icons.find(icon);
}

// The picture drawn at either size: the 16-pixel image where there is one.
constexpr int kDrawnImageSize = 16;

struct CellGrid {
    int pixelsX;  // pixels across one cell
    int pixelsY;  // pixels down one cell
};

CellGrid GridFor(IconSize size)
{
    return size == IconSize::Small ? CellGrid{2, 4} : CellGrid{1, 2};
}

bool Ink(const IconImage& image, int x, int y)
{
    return image.at(x, y) == IconPixel::Dark;
}

// Braille dot bits for the 2 x 4 pixels of a cell, by row then column.
constexpr unsigned kBrailleDots[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// What one cell shows: 0 for nothing.
char32_t CellGlyph(const IconImage& image, int px, int py, IconSize size, bool unicode)
{
    if (size == IconSize::Large) {
        bool top = Ink(image, px, py), bottom = Ink(image, px, py + 1);
        if (unicode)
            return top && bottom ? U'█' : top ? U'▀' : bottom ? U'▄' : 0;
        return top && bottom ? U'#' : top ? U'"' : bottom ? U'.' : 0;
    }
    if (unicode) {
        unsigned dots = 0;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 2; ++col)
                if (Ink(image, px + col, py + row))
                    dots |= kBrailleDots[row][col];
        return dots ? char32_t(0x2800 + dots) : 0;
    }
    // ASCII: each half of the cell (2 x 2 pixels) counts as inked when half of it is.
    auto half = [&](int top) {
        int n = 0;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                n += Ink(image, px + col, py + top + row);
        return n >= 2;
    };
    bool top = half(0), bottom = half(2);
    return top && bottom ? U'#' : top ? U'"' : bottom ? U'.' : 0;
}

}  // namespace

void ForgetIcons()
{
    Icons() = {};
}

const IconImage* FindIconImage(HICON icon, int preferredSize)
{
    const std::vector<IconImage>* images = FindIcon(icon);
    if (!images || images->empty())
        return nullptr;
    const IconImage* best = nullptr;
    for (const IconImage& image : *images) {
        if (!best) {
            best = &image;
            continue;
        }
        int d = std::abs(image.width - preferredSize), bestD = std::abs(best->width - preferredSize);
        if (d < bestD || (d == bestD && image.width < best->width))
            best = &image;
    }
    return best;
}

SIZE IconCellSize(HICON icon, IconSize size)
{
    const IconImage* image = FindIconImage(icon, kDrawnImageSize);
    if (!image)
        return SIZE{0, 0};
    CellGrid grid = GridFor(size);
    return SIZE{(image->width + grid.pixelsX - 1) / grid.pixelsX, (image->height + grid.pixelsY - 1) / grid.pixelsY};
}

void DrawIcon(Canvas& canvas, int x, int y, HICON icon, IconSize size, Style style)
{
    const IconImage* image = FindIconImage(icon, kDrawnImageSize);
    if (!image)
        return;
    CellGrid grid = GridFor(size);
    SIZE cells = IconCellSize(icon, size);
    bool unicode = UnicodeLines() && !LinuxConsoleFont();  // the console's font has no half blocks or braille
    for (int row = 0; row < cells.cy; ++row) {
        for (int col = 0; col < cells.cx; ++col) {
            char32_t glyph = CellGlyph(*image, col * grid.pixelsX, row * grid.pixelsY, size, unicode);
            if (glyph)
                canvas.put(x + col, y + row, glyph, style);
        }
    }
}

}  // namespace platform

using namespace platform;

HICON LoadIconW(HINSTANCE, LPCWSTR name)
{
    std::span<const BYTE> group = FindResourceBytes(name, RT_GROUP_ICON);
    if (group.empty())
        return nullptr;
    IconTable& table = Icons();
    if (auto it = table.loaded.find(group.data()); it != table.loaded.end())
        return it->second;
    auto entries = ParseIconGroup(group);
    if (!entries)
        return nullptr;
    std::vector<IconImage> images;
    for (const IconGroupEntry& entry : *entries) {
        std::span<const BYTE> bytes = FindResourceBytes(MAKEINTRESOURCEW(entry.id), RT_ICON);
        if (auto image = ParseIconImage(bytes))
            images.push_back(std::move(*image));
    }
    if (images.empty())
        return nullptr;
    HICON handle = table.icons.insert(std::make_unique<std::vector<IconImage>>(std::move(images)));
    table.loaded[group.data()] = handle;
    return handle;
}
