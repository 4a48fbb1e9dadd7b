// Readers for the standard binary resource formats other than dialogs (dialog_template.h):
// menu templates, accelerator tables, icon groups and the icon images they name. Each takes
// the resource's bytes and returns a value, or nothing when the bytes are damaged; none
// reads outside the bytes given.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// ---- Menu templates (MENUHEADER, then MENUITEMTEMPLATE records) ----------

// Item flags kept from the template: MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR and the
// other state bits; MF_END only delimits the template and is dropped. A separator is an
// item with id 0 and no text, or one marked MF_SEPARATOR; it reads back with MF_SEPARATOR.
struct MenuTemplateItem {
    UINT flags = 0;
    WORD id = 0;  // 0 for popups and separators
    std::u16string text;
    std::vector<MenuTemplateItem> items;  // a popup's contents
    bool operator==(const MenuTemplateItem&) const = default;
};

std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::span<const BYTE> data);

// ---- Accelerator tables (ACCELTABLEENTRY, 8 bytes each) ------------------

// The entries in order; the end marker (0x80 in the last entry's flags) is dropped.
std::optional<std::vector<ACCEL>> ParseAcceleratorTable(std::span<const BYTE> data);

// ---- Icons ---------------------------------------------------------------

// One image of an icon group (GRPICONDIRENTRY): id is the RT_ICON resource holding it.
struct IconGroupEntry {
    int width = 0;
    int height = 0;
    int colorCount = 0;
    int planes = 0;
    int bitCount = 0;
    DWORD bytes = 0;
    WORD id = 0;
};

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> data);

// A pixel of an icon as a terminal can show it: the background shows through, or the
// palette colour is dark (ink) or light.
enum class IconPixel : uint8_t { Clear, Dark, Light };

struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;               // of the stored image: 1, 4 or 8
    std::vector<IconPixel> pixels;  // row by row, top row first

    IconPixel at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return IconPixel::Clear;
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
};

// An RT_ICON resource: a BITMAPINFOHEADER with twice the image's height, the palette, the
// colour bits and the transparency mask, rows bottom-up and padded to 32 bits. Palette
// images of 1, 4 and 8 bits per pixel are read; other depths and PNG images are not.
std::optional<IconImage> ParseIconImage(std::span<const BYTE> data);

}  // namespace platform
