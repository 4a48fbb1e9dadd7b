// The menu popup window (see menu_popup.h).
#include "user/menu_popup.h"

#include <algorithm>
#include <memory>

#include "text/canvas.h"
#include "text/display.h"
#include "text/text_measure.h"
#include "user/menu.h"
#include "user/window.h"

namespace platform {
namespace {

constexpr int kKeyGap = 3;  // cells between the longest label and the longest key name

constexpr Style kItemStyle{Attr::None};
constexpr Style kSelectedStyle{Attr::Reverse};

class MenuPopupState : public WindowState {
public:
    HMENU menu = nullptr;
    int selected = -1;
};

MenuPopupState* PopupState(HWND popup)
{
    return GetWindowState<MenuPopupState>(popup);
}

// Labels up to 10 cells and key names up to 6 give a width of 2 + 2 + 10 + 3 + 6 = 23, or 14 with
// no key names. Separators add a row but no width.
SIZE PopupSize(const Menu& menu)
{
    int label = 0, key = 0;
    for (const MenuItem& item : menu.items) {
        if (item.isSeparator())
            continue;
        label = std::max(label, LabelWidth(MenuItemLabel(item.text)));
        key = std::max(key, TextWidth(MenuItemKeyName(item.text)));
    }
    // Frame, a space each side, the label column, and the key column when there is one.
    int width = 2 + 2 + label + (key > 0 ? kKeyGap + key : 0);
    return SIZE{width, LONG(menu.items.size()) + 2};
}

void PaintItem(Canvas& canvas, const MenuItem& item, int row, bool selected)
{
    int width = canvas.width();
    if (item.isSeparator()) {
        // The tees replace the frame's side cells on this row, so the frame must be painted before
        // the items.
        canvas.line(0, row, Line::TeeLeft, kItemStyle);
        for (int x = 1; x < width - 1; ++x)
            canvas.line(x, row, Line::Horizontal, kItemStyle);
        canvas.line(width - 1, row, Line::TeeRight, kItemStyle);
        return;
    }
    Style style = selected ? kSelectedStyle : kItemStyle;
    if (!item.isEnabled())
        style = Greyed(style);
    // The fill covers columns 1 to width - 2, which leaves the frame alone and shows the selection
    // as a full bar.
    canvas.fill(RECT{1, row, width - 1, row + 1}, U' ', style);
    canvas.textWithMnemonic(2, row, MenuItemLabel(item.text), style);
    std::u16string_view key = MenuItemKeyName(item.text);
    // Key names are right-aligned with a space before the frame: at width 23 a 6-cell name starts
    // at column 15 and ends at column 20.
    if (!key.empty())
        canvas.text(width - 2 - TextWidth(key), row, key, style);
}

void PaintMenuPopup(HWND popup, Canvas& canvas)
{
    MenuPopupState* state = PopupState(popup);
    // The menu is looked up by handle at each paint, so one destroyed while its popup is open
    // leaves an empty frame.
    Menu* menu = state ? FindMenu(state->menu) : nullptr;
    canvas.frame(RECT{0, 0, canvas.width(), canvas.height()}, kItemStyle);
    if (!menu)
        return;
    for (size_t i = 0; i < menu->items.size(); ++i)
        PaintItem(canvas, menu->items[i], int(i) + 1, int(i) == state->selected);
}

LRESULT CALLBACK MenuPopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        // The state has to exist before CreateWindowExW returns, since CreateMenuPopup then stores
        // the menu in it.
        SetWindowState(popup, std::make_unique<MenuPopupState>());
        return 0;
    }
    // Input reaches popups only through the menu loop, which takes it before dispatch.
    return DefWindowProcW(popup, message, wParam, lParam);
}

}  // namespace

void RegisterMenuPopupClass()
{
    RegisterPlatformClass(kMenuPopupClassName, MenuPopupProc, PaintMenuPopup);
}

HWND CreateMenuPopup(HWND owner, HMENU menu, POINT at)
{
    Menu* m = FindMenu(menu);
    if (!m)
        return nullptr;
    // The size is fixed here; later changes to the menu's items do not resize the window.
    SIZE size = PopupSize(*m);
    if (CurrentDisplay()) {
        SIZE screen = ScreenSize();
        // On an 80-column screen a popup 23 wide asked for at column 70 moves to 57. The outer max
        // comes last so that a popup larger than the screen starts at 0 and loses its far end.
        at.x = std::max<LONG>(0, std::min<LONG>(at.x, screen.cx - size.cx));
        at.y = std::max<LONG>(0, std::min<LONG>(at.y, screen.cy - size.cy));
    }
    HWND popup = CreateWindowExW(0, kMenuPopupClassName.data(), u"", WS_POPUP, at.x, at.y, size.cx, size.cy, owner,
                                 nullptr, nullptr, nullptr);
    // The menu is set before the window is shown.
    if (MenuPopupState* state = PopupState(popup))
        state->menu = menu;
    ShowWindow(popup, SW_SHOW);
    return popup;
}

HMENU MenuPopupMenu(HWND popup)
{
    MenuPopupState* state = PopupState(popup);
    return state ? state->menu : nullptr;
}

int MenuPopupSelection(HWND popup)
{
    MenuPopupState* state = PopupState(popup);
    return state ? state->selected : -1;
}

void SetMenuPopupSelection(HWND popup, int position)
{
    // The position is stored without a range check, and -1 clears the selection. An unchanged one
    // causes no repaint.
    if (MenuPopupState* state = PopupState(popup); state && state->selected != position) {
        state->selected = position;
        InvalidateWindowArea(popup, nullptr);
    }
}

int MenuPopupItemAt(HWND popup, POINT screen)
{
    RECT r{};
    MenuPopupState* state = PopupState(popup);
    Menu* menu = state ? FindMenu(state->menu) : nullptr;
    if (!menu || !GetWindowRect(popup, &r))
        return -1;
    // Cells on the frame belong to no item; right and bottom are exclusive, so the last frame
    // cells are at right - 1 and bottom - 1.
    if (screen.x <= r.left || screen.x >= r.right - 1 || screen.y <= r.top || screen.y >= r.bottom - 1)
        return -1;
    // The first item lies one row below the top edge: with top 5, screen row 6 is item 0.
    // Separators and disabled items are returned too, so callers must check what they got.
    int index = int(screen.y - r.top - 1);
    return index < int(menu->items.size()) ? index : -1;
}

}  // namespace platform
