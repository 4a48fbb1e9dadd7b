// Dialog units to cells (see dialog_layout.h).
#include "user/dialog_layout.h"

#include <algorithm>

#include "text/canvas.h"
#include "text/text_measure.h"
#include "text/text_wrap.h"
#include "user/icons.h"

namespace platform {
namespace {

constexpr double kUnitsPerColumn = 4.0;
constexpr double kUnitsPerRow = 8.0;
constexpr int kPadding = 1;  // columns between the frame and the controls

// The nearest whole number, halves away from zero (as lround, without the maths library,
// which the program then need not load at all).
int Nearest(double v)
{
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

int Row(int units)
{
    return Nearest(units / kUnitsPerRow);
}

// An item's columns when the box's inner width is scaled by scale.
RECT ItemColumns(const DialogItemTemplate& item, double scale)
{
    int left = Nearest(item.x / kUnitsPerColumn * scale);
    int right = Nearest((item.x + item.cx) / kUnitsPerColumn * scale);
    if (item.cx > 0 && right <= left)
        right = left + 1;
    return RECT{left, 0, right, 0};
}

LPCWSTR IconName(const TemplateName& name)
{
    return name.ordinal ? MAKEINTRESOURCEW(*name.ordinal) : name.text.c_str();
}

bool IsIconStatic(const DialogItemTemplate& item)
{
    return item.className == u"static" && (item.style & 0x1F) == SS_ICON;
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Controls are drawn in template order, each over its whole rectangle, so a label across
// the box drawn after an icon would wipe it out. A one-row label that meets an icon keeps
// only the cells its text takes (where its alignment puts them): it looks the same, and
// the icon stays whole.
void KeepIconsVisible(const DialogTemplate& tmpl, const std::vector<int>& needed, std::vector<RECT>& rects)
{
    for (size_t i = 0; i < tmpl.items.size(); ++i) {
        const DialogItemTemplate& item = tmpl.items[i];
        RECT& r = rects[i];
        if (item.className != u"static" || IsIconStatic(item) || r.bottom - r.top != 1 || needed[i] <= 0 ||
            needed[i] >= r.right - r.left)
            continue;
        bool hidesIcon = false;
        for (size_t j = 0; j < i; ++j)
            hidesIcon = hidesIcon || (IsIconStatic(tmpl.items[j]) && Overlap(rects[j], r));
        if (!hidesIcon)
            continue;
        int spare = (r.right - r.left) - needed[i];
        DWORD align = item.style & 0x1F;
        r.left += align == SS_CENTER ? spare / 2 : align == SS_RIGHT ? spare : 0;
        r.right = r.left + needed[i];
    }
}

// A one-row static that the display is too narrow for wraps, never cutting a word, onto the
// rows below it that no other control takes (within the box's own rows).
void WrapNarrowStatics(const DialogTemplate& tmpl, const std::vector<int>& needed, int innerHeight,
                       std::vector<RECT>& rects)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const DialogItemTemplate& item = tmpl.items[i];
        RECT& r = rects[i];
        if (item.className != u"static" || IsIconStatic(item) || needed[i] <= r.right - r.left || r.bottom - r.top != 1)
            continue;
        std::u16string shown = (item.style & SS_NOPREFIX) ? std::u16string(item.text.text)
                                                          : ParseMnemonic(item.text.text).shown;
        LONG lines = LONG(WrapText(shown, int(r.right - r.left)).size());
        while (r.bottom - r.top < lines && r.bottom < innerHeight + 1) {
            RECT below{r.left, r.bottom, r.right, r.bottom + 1};
            bool taken = false;
            for (size_t k = 0; k < rects.size() && !taken; ++k)
                taken = k != i && Overlap(rects[k], below);
            if (taken)
                break;
            ++r.bottom;
        }
    }
}

}  // namespace

int NeededItemWidth(const DialogItemTemplate& item, HINSTANCE instance)
{
    if (item.text.ordinal && !IsIconStatic(item))
        return 0;
    std::u16string_view text = item.text.text;
    if (item.className == u"button")
        return ButtonWidth(text);
    if (item.className == u"static") {
        if (IsIconStatic(item))
            return IconCellSize(LoadIconW(instance, IconName(item.text))).cx;
        // A static of several rows wraps its text; one of a single row must hold it all.
        if (Row(item.y + item.cy) - Row(item.y) > 1)
            return 0;
        return (item.style & SS_NOPREFIX) ? TextWidth(text) : LabelWidth(text);
    }
    return 0;
}

DialogLayout LayoutDialog(const DialogTemplate& tmpl, int maxWidth, HINSTANCE instance)
{
    int innerWidth = std::max(0, Nearest(tmpl.cx / kUnitsPerColumn));
    int innerHeight = std::max(0, Row(tmpl.cy));
    std::vector<int> needed;
    for (const DialogItemTemplate& item : tmpl.items)
        needed.push_back(NeededItemWidth(item, instance));

    // Widen the inside until every control that has a width holds its text, spreading the
    // controls with it so that centred rows stay centred.
    int widest = std::max(innerWidth, maxWidth - 2 - 2 * kPadding);
    int width = innerWidth;
    for (; width < widest && innerWidth > 0; ++width) {
        double scale = double(width) / innerWidth;
        bool fits = true;
        for (size_t i = 0; i < tmpl.items.size() && fits; ++i) {
            const DialogItemTemplate& item = tmpl.items[i];
            if (item.cx <= 0 || IsIconStatic(item))
                continue;
            RECT cols = ItemColumns(item, scale);
            fits = cols.right - cols.left >= needed[i];
        }
        if (fits)
            break;
    }
    double scale = innerWidth > 0 ? double(width) / innerWidth : 1.0;

    DialogLayout layout;
    for (size_t i = 0; i < tmpl.items.size(); ++i) {
        const DialogItemTemplate& item = tmpl.items[i];
        RECT cols = ItemColumns(item, scale);
        int top = Row(item.y);
        int bottom = Row(item.y + item.cy);
        if (item.cy > 0 && bottom <= top)
            bottom = top + 1;
        RECT r{cols.left, top, cols.right, bottom};
        if (IsIconStatic(item) && (item.cx <= 0 || item.cy <= 0)) {
            // "Its own size": the icon decides.
            SIZE icon = IconCellSize(LoadIconW(instance, IconName(item.text)));
            r.right = r.left + icon.cx;
            r.bottom = r.top + icon.cy;
        } else if (needed[i] > cols.right - cols.left && item.cx > 0) {
            // Could not widen far enough (tiny display): show as much as there is room for.
            r.right = std::min<LONG>(r.left + needed[i], width);
        }
        // Inside the frame, with a column of air on each side.
        r.left += 1 + kPadding;
        r.right += 1 + kPadding;
        r.top += 1;
        r.bottom += 1;
        layout.items.push_back(r);
        width = std::max<int>(width, r.right - 1 - kPadding);
        innerHeight = std::max<int>(innerHeight, r.bottom - 1);
    }
    KeepIconsVisible(tmpl, needed, layout.items);
    WrapNarrowStatics(tmpl, needed, innerHeight, layout.items);
    layout.box = SIZE{width + 2 + 2 * kPadding, innerHeight + 2};
    return layout;
}

}  // namespace platform
