// The "button" control as dialogs use it: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON)
// drawn as "[ OK ]", or "< OK >" for the one Enter would press, reversed while focused or
// held down, the '&' letter underlined. A click (press and release on it), Space while it
// has the focus, and BM_CLICK send WM_COMMAND (id, BN_CLICKED) to the parent.
#include <windows.h>

#include <algorithm>

#include "controls/controls.h"
#include "text/canvas.h"
#include "text/rect.h"
#include "text/text_measure.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {
namespace {

class ButtonState : public WindowState {
public:
    bool tracking = false;  // the left button went down on us and has not come up
    bool pressed = false;   // ... and the pointer is still on us
};

bool IsDefaultStyle(const Window& w)
{
    return (w.style & 0x0F) == BS_DEFPUSHBUTTON;
}

// Enter presses the focused push button, or the default one when the focus is elsewhere;
// the "< >" look follows that.
bool ShowsAsDefault(HWND hwnd, const Window& w)
{
    HWND focus = GetFocus();
    if (focus == hwnd)
        return true;
    if (focus && IsPushButton(focus) && GetParent(focus) == w.parent)
        return false;
    return IsDefaultStyle(w);
}

// Whether a mouse message's point is on the button.
bool Inside(HWND hwnd, LPARAM lParam)
{
    RECT r;
    GetClientRect(hwnd, &r);
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return PointInRect(r, x, y);
}

void Click(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->parent || (w->style & WS_DISABLED))
        return;
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = GetWindowState<ButtonState>(hwnd);
    switch (message) {
    case WM_CREATE:
        SetWindowState(hwnd, std::make_unique<ButtonState>());
        return 0;
    case WM_GETDLGCODE: {
        Window* w = FindWindowRecord(hwnd);
        return DLGC_BUTTON | (w && IsDefaultStyle(*w) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        SetCapture(hwnd);
        if (state) {
            state->tracking = true;
            state->pressed = true;
        }
        InvalidateWindowArea(hwnd, nullptr);
        return 0;
    case WM_MOUSEMOVE:
        if (state && state->tracking) {
            state->pressed = Inside(hwnd, lParam);
            InvalidateWindowArea(hwnd, nullptr);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!state || !state->tracking)
            return 0;
        bool click = Inside(hwnd, lParam);
        state->tracking = false;
        state->pressed = false;
        ReleaseCapture();
        InvalidateWindowArea(hwnd, nullptr);
        if (click)
            Click(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (state) {
            state->tracking = false;
            state->pressed = false;
        }
        InvalidateWindowArea(hwnd, nullptr);
        return 0;
    case WM_KEYDOWN:
        // The terminal reports no key releases, so Space presses at once.
        if (wParam == VK_SPACE)
            Click(hwnd);
        return 0;
    case BM_CLICK:
        Click(hwnd);
        return 0;
    case BM_SETSTYLE:
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          (GetWindowLongPtrW(hwnd, GWL_STYLE) & ~LONG_PTR(0x0F)) | LONG_PTR(wParam & 0x0F));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Which push button shows as the default one depends on where the focus is: the
        // siblings may change too.
        InvalidateWindowArea(GetParent(hwnd) ? GetParent(hwnd) : hwnd, nullptr);
        return 0;
    case WM_ENABLE:
        InvalidateWindowArea(hwnd, nullptr);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void PaintButton(HWND hwnd, Canvas& canvas)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return;
    auto* state = GetWindowState<ButtonState>(hwnd);
    bool isDefault = ShowsAsDefault(hwnd, *w);
    Style style;
    if (GetFocus() == hwnd || (state && state->pressed))
        style.attr = Attr::Reverse;
    if (w->style & WS_DISABLED)
        style = Greyed(style);
    int width = ButtonWidth(w->text);
    int x = std::max(0, (canvas.width() - width) / 2);
    int y = std::max(0, (canvas.height() - 1) / 2);
    x += canvas.put(x, y, isDefault ? U'<' : U'[', style);
    x += canvas.put(x, y, U' ', style);
    x = canvas.textWithMnemonic(x, y, w->text, style);
    x += canvas.put(x, y, U' ', style);
    canvas.put(x, y, isDefault ? U'>' : U']', style);
}

}  // namespace

void RegisterButtonClass()
{
    RegisterPlatformClass(u"button", ButtonProc, PaintButton);
}

}  // namespace platform
