// The focus, the mouse capture and the key state as of the input message being handled.
#include "user/window_manager.h"

#include "text/input_event.h"

using namespace platform;

HWND SetFocus(HWND hwnd)
{
    WindowManager& wm = WM();
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    HWND old = wm.focus;
    if (old == hwnd)
        return old;
    wm.focus = hwnd;
    wm.caretStale = true;
    // The caret follows by itself; how the two windows draw the focus is theirs to mark, as
    // they are told of it (a push button marks its siblings too).
    if (old)
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The window may have moved the focus on from its kill-focus handler.
    if (hwnd && wm.focus == hwnd)
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return IsWindow(old) ? old : nullptr;
}

HWND GetFocus(void)
{
    return IsWindow(WM().focus) ? WM().focus : nullptr;
}

HWND SetCapture(HWND hwnd)
{
    HWND old = WM().capture;
    WM().capture = IsWindow(hwnd) ? hwnd : nullptr;
    return IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture(void)
{
    HWND old = WM().capture;
    WM().capture = nullptr;
    if (old)
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture(void)
{
    return IsWindow(WM().capture) ? WM().capture : nullptr;
}

short GetKeyState(int vk)
{
    uint8_t mods = WM().modifiers;
    bool down = false;
    switch (vk) {
    case VK_SHIFT:
        down = mods & ModShift;
        break;
    case VK_CONTROL:
        down = mods & ModCtrl;
        break;
    case VK_MENU:
        down = mods & ModAlt;
        break;
    case VK_LBUTTON:
        down = WM().buttons & 1;
        break;
    default:
        break;
    }
    return down ? short(0x8000) : 0;
}

BOOL MessageBeep(UINT)
{
    return TRUE;
}
