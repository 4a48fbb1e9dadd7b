// Calling a window's procedure, and the default procedure every window falls back on.
#include "user/window_manager.h"

#include <algorithm>

#include "text/display.h"

using namespace platform;

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->proc)
        return 0;
    // Whatever the window does, it marks what it redraws; where its caret stands is asked
    // again at the next frame.
    WM().caretStale = true;
    return w->proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        StoreWindowText(hwnd, text ? text : u"");
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        size_t capacity = size_t(wParam);
        if (!buffer || capacity == 0)
            return 0;
        size_t n = std::min(w->text.size(), capacity - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCHAR:
        // Alt+letter opens the menu whose mnemonic it is.
        return SendMessageW(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10)
            return SendMessageW(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_KEYMENU:
            ActivateMenuBar(TopLevelOf(hwnd), WCHAR(lParam));
            return 0;
        default:
            return 0;
        }
    case WMP_DISPLAYCHANGE:
        if (!w->parent && !(w->style & WS_POPUP) && CurrentDisplay()) {
            SIZE screen = ScreenSize();
            MoveWindow(hwnd, 0, 0, screen.cx, screen.cy, TRUE);
        }
        return 0;
    default:
        return 0;
    }
}
