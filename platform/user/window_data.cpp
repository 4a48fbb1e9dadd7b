// What a window keeps for the program: its longs (style, id, user data, procedure, the
// dialog's values) and its text.
#include "user/window_manager.h"

namespace platform {

// Reads and writes the numbered values of a window's record and its text. The calls for longs look
// the record up each time and give 0 for an unknown handle or index; the LONG forms go through the
// LONG_PTR ones. The text calls of the API leave the record alone and send WM_SETTEXT, WM_GETTEXT
// or WM_GETTEXTLENGTH, so the window's procedure answers for its text. StoreWindowText writes the
// record directly and marks the window for painting.
void StoreWindowText(HWND hwnd, std::u16string_view text)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return;
    w->text = text;
    InvalidateWindowArea(hwnd, nullptr);
}

}  // namespace platform

using namespace platform;

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return LONG_PTR(w->style);
    case GWL_ID:
        return w->id;
    case GWL_USERDATA:
        return w->userData;
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case DWL_USER:
        return w->dialogUser;
    case DWL_MSGRESULT:
        return w->dialogResult;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    // Taken before the switch overwrites it. A result of 0 may be the old value as well as a
    // failure.
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Marked under the old style and again under the new one, since the change may alter what
        // shows.
        InvalidateShown(ShownArea(hwnd, nullptr, WhenHidden::Area));
        w->style = DWORD(value);
        InvalidateShown(ShownArea(hwnd, nullptr, WhenHidden::Area));
        break;
    case GWL_ID:
        w->id = int(value);
        break;
    case GWL_USERDATA:
        w->userData = value;
        break;
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case DWL_USER:
        w->dialogUser = value;
        break;
    case DWL_MSGRESULT:
        w->dialogResult = value;
        break;
    default:
        return 0;
    }
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index)
{
    return LONG(GetWindowLongPtrW(hwnd, index));
}
LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    return LONG(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd))
        return FALSE;
    return BOOL(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    if (!IsWindow(hwnd) || !buffer || maxCount <= 0)
        return 0;
    return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return 0;
    return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
