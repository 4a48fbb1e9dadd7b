// The "combobox" control in its drop-down-list form (CBS_DROPDOWNLIST), kept to what a
// choice among a few entries needs: it shows the chosen entry with a marker, and the
// arrows, Home/End, Space, F4, a click and the wheel step through the entries (Space, F4
// and clicks wrap around). A change a person makes is reported as CBN_SELCHANGE.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "text/canvas.h"
#include "text/glyphs.h"
#include "user/window.h"

namespace platform {
namespace {

class ComboBoxState : public WindowState {
public:
    std::vector<std::u16string> items;
    // Index into items, or -1 while nothing is chosen; painting indexes items with it, so it must
    // be kept in range whenever items changes.
    int selected = -1;
};

enum class Wrap { No, Yes };

// The way for changes a person makes: it brings the index into range, stores it and tells the
// parent. CB_SETCURSEL sets the selection without coming here, so a program's own change sends no
// CBN_SELCHANGE.
void Choose(HWND hwnd, ComboBoxState& s, int index, Wrap wrap)
{
    int n = int(s.items.size());
    // Both the remainder and the clamp below need at least one entry.
    if (n == 0)
        return;
    // With three entries, wrapping turns 3 into 0 and -1 into 2; the second remainder is there
    // because % keeps the sign. Clamping turns 3 into 2, and with nothing chosen Up asks for -2
    // and gets entry 0.
    index = wrap == Wrap::Yes ? ((index % n) + n) % n : std::clamp(index, 0, n - 1);
    // Down on the last entry ends here, so the parent hears only of real changes.
    if (index == s.selected)
        return;
    // Stored before the parent is told, so that a CB_GETCURSEL from its handler gets the new
    // entry.
    s.selected = index;
    InvalidateWindowArea(hwnd, nullptr);
    Window* w = FindWindowRecord(hwnd);
    if (w && w->parent)
        SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled ahead of the rest because the state that the other cases need is first made here.
    if (message == WM_CREATE) {
        SetWindowState(hwnd, std::make_unique<ComboBoxState>());
        return 0;
    }
    auto* s = GetWindowState<ComboBoxState>(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        // Asks the dialog to leave the arrow keys to this control instead of moving the focus with
        // them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            Choose(hwnd, *s, s->selected - 1, Wrap::No);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            Choose(hwnd, *s, s->selected + 1, Wrap::No);
            break;
        case VK_HOME:
            Choose(hwnd, *s, 0, Wrap::No);
            break;
        case VK_END:
            Choose(hwnd, *s, int(s->items.size()) - 1, Wrap::No);
            break;
        case VK_SPACE:
        case VK_F4:
            Choose(hwnd, *s, s->selected + 1, Wrap::Yes);
            break;
        default:
            break;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        Choose(hwnd, *s, s->selected + 1, Wrap::Yes);
        return 0;
    case WM_MOUSEWHEEL:
        // Turning the wheel up moves towards the first entry, by one entry per message whatever
        // the size of the delta.
        Choose(hwnd, *s, s->selected + (GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1), Wrap::No);
        return 0;
    case CB_ADDSTRING:
        if (!lParam)
            return CB_ERR;
        s->items.emplace_back(reinterpret_cast<LPCWSTR>(lParam));
        InvalidateWindowArea(hwnd, nullptr);
        return LRESULT(s->items.size() - 1);
    case CB_GETCOUNT:
        return LRESULT(s->items.size());
    case CB_GETCURSEL:
        return s->selected >= 0 ? s->selected : CB_ERR;
    case CB_SETCURSEL:
        InvalidateWindowArea(hwnd, nullptr);
        // wParam is unsigned, so a -1 passed to clear the selection arrives as a huge value and
        // takes this branch; CB_ERR is then the normal answer.
        if (wParam >= s->items.size()) {
            s->selected = -1;
            return CB_ERR;
        }
        s->selected = int(wParam);
        return s->selected;
    case CB_RESETCONTENT:
        s->items.clear();
        // The old index would point past the emptied list when painting.
        s->selected = -1;
        InvalidateWindowArea(hwnd, nullptr);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateWindowArea(hwnd, nullptr);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void PaintComboBox(HWND hwnd, Canvas& canvas)
{
    Window* w = FindWindowRecord(hwnd);
    auto* s = GetWindowState<ComboBoxState>(hwnd);
    if (!w || !s || canvas.width() < 1)
        return;
    bool focused = GetFocus() == hwnd;
    Style style{focused ? Attr::Reverse : Attr::Underline};
    if (w->style & WS_DISABLED)
        style = Greyed(style);
    // The marker takes the last column and the label stops one short of it: at width 10 the marker
    // is in column 9, the label in 0 to 7, and column 8 stays blank.
    int marker = canvas.width() - 1;
    canvas.fill(RECT{0, 0, canvas.width(), 1}, U' ', style);
    if (s->selected >= 0) {
        Canvas label = canvas.sub(RECT{0, 0, std::max(0, marker - 1), 1});
        label.text(0, 0, s->items[size_t(s->selected)], style);
    }
    canvas.put(marker, 0, UnicodeLines() ? U'\u25BC' : U'v', style);
    if (focused)
        canvas.setCaret(0, 0);
}

}  // namespace

void RegisterComboBoxClass()
{
    RegisterPlatformClass(u"combobox", ComboBoxProc, PaintComboBox);
}

}  // namespace platform
