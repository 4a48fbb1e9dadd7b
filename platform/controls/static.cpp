// The "static" control: a label (SS_LEFT, SS_CENTER, SS_RIGHT), wrapped at spaces to its
// width, with its '&' letter underlined unless SS_NOPREFIX; or an icon (SS_ICON) named by
// its text, which takes the icon's own size when created without one.
#include <windows.h>

#include <algorithm>

#include "controls/controls.h"
#include "text/canvas.h"
#include "text/text_measure.h"
#include "text/text_wrap.h"
#include "user/icons.h"
#include "user/window.h"

namespace platform {
namespace {

// Two callbacks make up the control: StaticProc handles messages and PaintStatic draws, and
// RegisterStaticClass hands both over under one class name. They share the window record, for text
// and style, and a StaticState that holds the loaded icon. The icon is loaded at creation and
// again after a text change, so painting only reads it. A label keeps nothing between paints: its
// text is wrapped and measured each time.
constexpr DWORD kTypeMask = 0x1F;

class StaticState : public WindowState {
public:
    HICON icon = nullptr;
};

bool IsIcon(const Window& w)
{
    // The type is a number, not a set of flags: SS_ICON is 3, so a plain bit test would also match
    // SS_CENTER (1) and SS_RIGHT (2).
    return (w.style & kTypeMask) == SS_ICON;
}

void LoadStaticIcon(HWND hwnd, HINSTANCE instance)
{
    Window* w = FindWindowRecord(hwnd);
    auto* state = GetWindowState<StaticState>(hwnd);
    if (!w || !state || !IsIcon(*w))
        return;
    state->icon = w->text.empty() ? nullptr : LoadIconW(instance, w->text.c_str());
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The state must be attached before LoadStaticIcon, which returns early without one.
        SetWindowState(hwnd, std::make_unique<StaticState>());
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        LoadStaticIcon(hwnd, cs->hInstance);
        Window* w = FindWindowRecord(hwnd);
        auto* state = GetWindowState<StaticState>(hwnd);
        // One missing dimension is enough to replace both, so a 0 by 5 request also gets the
        // icon's full size.
        if (w && IsIcon(*w) && state->icon && (cs->cx <= 0 || cs->cy <= 0)) {
            SIZE size = IconCellSize(state->icon);
            w->rect.right = w->rect.left + size.cx;
            w->rect.bottom = w->rect.top + size.cy;
        }
        return 0;
    }
    case WM_SETTEXT: {
        // The default handling runs first because LoadStaticIcon reads the icon's name back from
        // the window's text.
        LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        LoadStaticIcon(hwnd, ProgramInstance());
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ENABLE:
        // PaintStatic greys a disabled label, so a change of the enabled state needs a repaint.
        InvalidateWindowArea(hwnd, nullptr);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void PaintStatic(HWND hwnd, Canvas& canvas)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return;
    DWORD type = w->style & kTypeMask;
    if (type == SS_ICON) {
        if (auto* state = GetWindowState<StaticState>(hwnd); state && state->icon)
            DrawIcon(canvas, 0, 0, state->icon);
        return;
    }
    Style style;
    if (w->style & WS_DISABLED)
        style = Greyed(style);
    bool mnemonic = !(w->style & SS_NOPREFIX);
    int y = 0;
    for (std::u16string_view line : WrapText(w->text, canvas.width())) {
        if (y >= canvas.height())
            break;
        // The width must match the drawing call below: with mnemonics on, a marking '&' takes no
        // cell.
        int width = mnemonic ? LabelWidth(line) : TextWidth(line);
        int x = 0;
        // A 7-cell line in a 20-cell canvas starts at 6 when centred and at 13 when right-aligned.
        // A line wider than the canvas starts at 0, so its beginning stays visible.
        if (type == SS_CENTER)
            x = std::max(0, (canvas.width() - width) / 2);
        else if (type == SS_RIGHT)
            x = std::max(0, canvas.width() - width);
        if (mnemonic)
            canvas.textWithMnemonic(x, y, line, style);
        else
            canvas.text(x, y, line, style);
        ++y;
    }
}

}  // namespace

void RegisterStaticClass()
{
    RegisterPlatformClass(u"static", StaticProc, PaintStatic);
}

}  // namespace platform
