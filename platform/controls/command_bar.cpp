// The command bar control and the CommandBar_ functions (see command_bar.h).
#include "controls/command_bar.h"

#include <commctrl.h>

#include <map>
#include <memory>

#include "text/canvas.h"
#include "text/rect.h"
#include "user/menu.h"
#include "user/menu_bar.h"
#include "user/menu_tracking.h"
#include "user/window.h"

namespace platform {
namespace {

// In terminal rows. Creation, the parent's WM_SIZE handling, the close button's rectangle and
// CommandBar_Height all use it, so they must keep agreeing on it.
constexpr int kBarHeight = 1;
constexpr int kCloseWidth = 3;  // "[×]"

// The bar's colours are the terminal's own, reversed, so the bar reads on any theme; the
// active title is drawn the other way round.
constexpr Style kBarStyle{Attr::Reverse | Attr::Bar};
constexpr Style kActiveTitleStyle{Attr::None};

// The bar owns its menu and destroys it with WM_DESTROY (not in a destructor: states may
// outlive the menu table when the process ends with windows still open).
class CommandBarState : public WindowState {
public:
    // Null until CommandBar_InsertMenubarEx succeeds, and null again after WM_DESTROY.
    HMENU menu = nullptr;
    bool closeButton = false;
    bool closePressed = false;  // the mouse went down on the close button and is held
    // Index into the menu's items, -1 when no title is highlighted; set through
    // kMenuBarSetActiveTitle.
    int activeTitle = -1;
};

// Null when the window carries no bar state. ParentProc relies on that to pick the bars out of a
// parent's children, and the API functions to refuse other windows.
CommandBarState* BarState(HWND bar)
{
    return GetWindowState<CommandBarState>(bar);
}

// The last kCloseWidth columns, in client coordinates with right exclusive: a bar 80 columns wide
// gives 77 to 80, that is columns 77, 78 and 79.
RECT CloseRectClient(HWND bar)
{
    RECT client{};
    GetClientRect(bar, &client);
    return RECT{client.right - kCloseWidth, 0, client.right, kBarHeight};
}

void PaintCommandBar(HWND bar, Canvas& canvas)
{
    CommandBarState* state = BarState(bar);
    canvas.fill(U' ', kBarStyle);
    if (!state)
        return;
    if (Menu* m = FindMenu(state->menu)) {
        for (size_t i = 0; i < m->items.size(); ++i) {
            RECT r = MenuBarTitleRect(state->menu, int(i));
            bool active = int(i) == state->activeTitle;
            Style style = active ? kActiveTitleStyle : kBarStyle;
            // Greying is applied on top of the chosen style, so a disabled title can still show as
            // active.
            if (!m->items[i].isEnabled())
                style = Greyed(style);
            canvas.fill(r, U' ', style);
            canvas.textWithMnemonic(r.left + 1, 0, MenuItemLabel(m->items[i].text), style);
        }
    }
    // Drawn after the titles, so on a narrow bar the button covers them; OnLeftButtonDown tests it
    // first for the same reason.
    if (state->closeButton) {
        RECT r = CloseRectClient(bar);
        Style style = state->closePressed ? kActiveTitleStyle : kBarStyle;
        canvas.text(r.left, 0, UnicodeLines() ? std::u16string_view(u"[×]") : std::u16string_view(u"[X]"), style);
    }
}

// The bar keeps its parent's width: the parent's window procedure is wrapped so that the
// bar is resized before the parent's own WM_SIZE handler lays out the rest under it.
std::map<HWND, WNDPROC>& WrappedParents()
{
    static std::map<HWND, WNDPROC> parents;
    return parents;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& parents = WrappedParents();
    auto it = parents.find(hwnd);
    // Taken out of the map now, since the calls below can run code that changes the map.
    WNDPROC original = it != parents.end() ? it->second : DefWindowProcW;
    if (message == WM_SIZE) {
        if (Window* w = FindWindowRecord(hwnd)) {
            // A copy, because MoveWindow sends messages whose handlers may create or destroy
            // children while the loop runs.
            std::vector<HWND> children = w->children;
            for (HWND child : children)
                if (BarState(child))
                    MoveWindow(child, 0, 0, LOWORD(lParam), kBarHeight, TRUE);
        }
    }
    LRESULT result = original(hwnd, message, wParam, lParam);
    // WM_NCDESTROY is a window's last message. The entry goes only after the original procedure
    // has seen it, and must go, or a new window given the same handle would inherit a stale
    // procedure.
    if (message == WM_NCDESTROY)
        parents.erase(hwnd);
    return result;
}

void FollowParentWidth(HWND parent)
{
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(parent, GWL_WNDPROC));
    // A parent with a second bar is already wrapped. Wrapping it again would store ParentProc as
    // its own original, and every message would recurse without end.
    if (!IsWindow(parent) || proc == ParentProc)
        return;
    // Recorded before the switch, so that ParentProc finds the original from its first message on.
    WrappedParents()[parent] = proc;
    SetWindowLongPtrW(parent, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ParentProc));
}

void OnLeftButtonDown(HWND bar, int x, int y)
{
    CommandBarState* state = BarState(bar);
    if (!state)
        return;
    if (state->closeButton && PointInRect(CloseRectClient(bar), x, y)) {
        state->closePressed = true;
        // With the capture, moves and the release reach the bar even when the pointer has left it.
        SetCapture(bar);
        InvalidateWindowArea(bar, nullptr);
        return;
    }
    // The title lookup takes screen coordinates: with the bar at (10, 5), a click at client (4, 0)
    // is looked up at (14, 5).
    RECT screen{};
    GetWindowRect(bar, &screen);
    int title = MenuBarTitleAt(bar, POINT{screen.left + x, screen.top + y});
    if (title >= 0)
        TrackMenuBar(bar, title, MenuStart::Popup, MenuInput::Mouse);
}

void OnLeftButtonUp(HWND bar, int x, int y)
{
    CommandBarState* state = BarState(bar);
    if (!state || !state->closePressed)
        return;
    state->closePressed = false;
    ReleaseCapture();
    InvalidateWindowArea(bar, nullptr);
    // Posted, not sent: closing may destroy this bar with its parent.
    if (PointInRect(CloseRectClient(bar), x, y))
        PostMessageW(GetParent(bar), WM_CLOSE, 0, 0);
}

LRESULT CALLBACK CommandBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowState(bar, std::make_unique<CommandBarState>());
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnLeftButtonDown(bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLeftButtonUp(bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // While the close button is held, it looks pressed only with the pointer on it.
        if (CommandBarState* state = BarState(bar); state && GetCapture() == bar && state->closeButton) {
            // The coordinates are signed: under capture a pointer left of or above the bar gives
            // negative values, which fall outside the button.
            state->closePressed = PointInRect(CloseRectClient(bar), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            InvalidateWindowArea(bar, nullptr);
        }
        return 0;
    case WM_DESTROY:
        if (CommandBarState* state = BarState(bar); state && state->menu) {
            DestroyMenu(state->menu);
            // Cleared so that a later paint or kMenuBarGetMenu does not get a destroyed handle.
            state->menu = nullptr;
        }
        return 0;
    case kMenuBarGetMenu:
        if (CommandBarState* state = BarState(bar))
            return reinterpret_cast<LRESULT>(state->menu);
        return 0;
    case kMenuBarSetActiveTitle:
        // The cast brings a WPARAM of -1 back to -1, no title. An unchanged index causes no
        // repaint.
        if (CommandBarState* state = BarState(bar); state && state->activeTitle != int(wParam)) {
            state->activeTitle = int(wParam);
            InvalidateWindowArea(bar, nullptr);
        }
        return 0;
    // Losing the capture cancels the press, so a later button release does not close the parent.
    case WM_CAPTURECHANGED:
        if (CommandBarState* state = BarState(bar))
            state->closePressed = false;
        return 0;
    default:
        return DefWindowProcW(bar, message, wParam, lParam);
    }
}

}  // namespace

// Painting is registered beside the procedure, which is why CommandBarProc has no WM_PAINT case.
void RegisterCommandBarClass()
{
    RegisterPlatformClass(kCommandBarClassName, CommandBarProc, PaintCommandBar);
}

}  // namespace platform

using namespace platform;

// The bar starts at the parent's present client width; wrapping the parent keeps it so afterwards.
// For a child window the menu argument carries the control id, not a menu.
HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id)
{
    RECT client{};
    if (!GetClientRect(parent, &client))
        return nullptr;
    HWND bar = CreateWindowExW(0, kCommandBarClassName.data(), u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                               kBarHeight, parent, reinterpret_cast<HMENU>(intptr_t(id)), instance, nullptr);
    if (bar)
        FollowParentWidth(parent);
    return bar;
}

BOOL CommandBar_InsertMenubarEx(HWND bar, HINSTANCE instance, LPCWSTR menuName, WORD)
{
    CommandBarState* state = BarState(bar);
    if (!state || !menuName)
        return FALSE;
    // Loaded before the old menu is destroyed, so a failed load leaves the bar with the menu it
    // had.
    HMENU menu = LoadMenuW(instance, menuName);
    if (!menu)
        return FALSE;
    if (state->menu)
        DestroyMenu(state->menu);
    state->menu = menu;
    InvalidateWindowArea(bar, nullptr);
    return TRUE;
}

BOOL CommandBar_AddAdornments(HWND bar, DWORD, DWORD)
{
    CommandBarState* state = BarState(bar);
    if (!state)
        return FALSE;
    state->closeButton = true;
    InvalidateWindowArea(bar, nullptr);
    return TRUE;
}

// Gives 0 for a window that is not a bar, so a caller can subtract the result from its layout
// either way.
int CommandBar_Height(HWND bar)
{
    return BarState(bar) ? kBarHeight : 0;
}

// The bar keeps ownership: the handle is good only until another menu is inserted or the bar is
// destroyed, and the caller must not destroy it.
HMENU CommandBar_GetMenu(HWND bar, WORD)
{
    CommandBarState* state = BarState(bar);
    return state ? state->menu : nullptr;
}
