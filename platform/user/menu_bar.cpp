// The menu bar's title layout (see menu_bar.h).
#include "user/menu_bar.h"

#include "text/rect.h"
#include "text/text_measure.h"
#include "user/menu.h"
#include "user/window.h"

namespace platform {
namespace {

constexpr int kFirstTitleX = 1;  // a cell of bar before the first title

// The 2 is the space on each side of the label, so a label four cells wide makes a title of six.
int TitleWidth(const MenuItem& item)
{
    return LabelWidth(MenuItemLabel(item.text)) + 2;
}

}  // namespace

RECT MenuBarTitleRect(HMENU menu, int index)
{
    Menu* m = FindMenu(menu);
    if (!m || index < 0 || size_t(index) >= m->items.size())
        return RECT{};
    // Titles touch, so each starts where the widths before it end: two labels of four cells give
    // columns 1 to 7 and 7 to 13, the right edge excluded.
    int x = kFirstTitleX;
    for (int i = 0; i < index; ++i)
        x += TitleWidth(m->items[size_t(i)]);
    return RECT{x, 0, x + TitleWidth(m->items[size_t(index)]), 1};
}

HWND FindMenuBar(HWND parent)
{
    Window* w = FindWindowRecord(parent);
    if (!w)
        return nullptr;
    // A copy is walked because MenuBarMenu sends a message, and its handler could change the child
    // list. Each child is looked up again for the same reason.
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        if (Window* c = FindWindowRecord(child);
            c && c->className == kCommandBarClassName && FindMenu(MenuBarMenu(child)))
            return child;
    return nullptr;
}

HMENU MenuBarMenu(HWND bar)
{
    return reinterpret_cast<HMENU>(SendMessageW(bar, kMenuBarGetMenu, 0, 0));
}

int MenuBarTitleCount(HWND bar)
{
    Menu* m = FindMenu(MenuBarMenu(bar));
    return m ? int(m->items.size()) : 0;
}

RECT MenuBarTitleScreenRect(HWND bar, int index)
{
    RECT r = MenuBarTitleRect(MenuBarMenu(bar), index);
    // A real title is at least two cells wide, so zero width can only mean an invalid menu or
    // index.
    if (r.right == r.left)
        return RECT{};
    RECT screen{};
    GetWindowRect(bar, &screen);
    return RECT{r.left + screen.left, r.top + screen.top, r.right + screen.left, r.bottom + screen.top};
}

int MenuBarTitleAt(HWND bar, POINT screen)
{
    int count = MenuBarTitleCount(bar);
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    for (int i = 0; i < count; ++i) {
        RECT r = MenuBarTitleScreenRect(bar, i);
        // Titles beyond the bar's right end are not shown, so they cannot be hit.
        if (r.left < barRect.right && PointInRect(r, screen))
            return i;
    }
    return -1;
}

void SetMenuBarActiveTitle(HWND bar, int index)
{
    // An index of -1 travels as a WPARAM with all bits set, so the receiver has to convert it back
    // to int.
    SendMessageW(bar, kMenuBarSetActiveTitle, WPARAM(index), 0);
}

}  // namespace platform
