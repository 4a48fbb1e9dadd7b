// Window life: creating a window (with its first WM_SIZE), showing, enabling and
// destroying it.
#include "user/window_manager.h"

#include <algorithm>

namespace platform {

void SendFirstSize(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !w->creating)
        return;
    w->creating = false;
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top));
}

}  // namespace platform

using namespace platform;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WindowManager& wm = WM();
    const WindowClassInfo* cls = FindWindowClass(className);
    if (!cls)
        return nullptr;
    Window* parentWindow = FindWindowRecord(parent);
    bool child = (style & WS_CHILD) != 0;
    if (child && !parentWindow)
        return nullptr;

    auto window = std::make_unique<Window>();
    Window* w = window.get();
    w->className = cls->name;
    w->proc = cls->proc;
    w->paint = cls->paint;
    w->classStyle = cls->style;
    w->style = style;
    w->exStyle = exStyle;
    w->text = windowName ? windowName : u"";
    if (child) {
        w->parent = parent;
        w->id = int(reinterpret_cast<intptr_t>(menu));
    } else {
        w->owner = parent;
        w->menu = menu;
    }
    if (x == CW_USEDEFAULT || width == CW_USEDEFAULT) {
        SIZE screen = ScreenSize();
        int dw = screen.cx, dh = screen.cy;
        if (child)
            dw = dh = 0;
        w->rect = RECT{0, 0, dw, dh};
    } else {
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    }
    HWND handle = wm.windows.insert(std::move(window));
    if (!handle)
        return nullptr;
    if (child)
        parentWindow->children.push_back(handle);
    else
        wm.topLevel.push_back(handle);

    CREATESTRUCTW cs{param,
                     instance,
                     menu,
                     parent,
                     int(w->rect.bottom - w->rect.top),
                     int(w->rect.right - w->rect.left),
                     int(w->rect.top),
                     int(w->rect.left),
                     LONG(style),
                     windowName,
                     className,
                     exStyle};
    w->creating = true;
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // Unless a box raised during WM_CREATE has laid it out already.
    SendFirstSize(handle);
    InvalidateWindowArea(handle, nullptr);
    return FindWindowRecord(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || w->destroying)
        return FALSE;
    WindowManager& wm = WM();
    // Owned popups go first, as their owner disappears.
    std::vector<HWND> owned;
    for (HWND h : wm.topLevel)
        if (Window* o = FindWindowRecord(h); o && o->owner == hwnd)
            owned.push_back(h);
    for (HWND h : owned)
        DestroyWindow(h);

    w = FindWindowRecord(hwnd);
    if (!w)
        return TRUE;
    RECT shown = ShownArea(hwnd, nullptr, WhenHidden::Nothing);
    w->destroying = true;
    if (wm.capture == hwnd)
        wm.capture = nullptr;
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    w = FindWindowRecord(hwnd);
    if (!w)
        return TRUE;
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
        if (Window* cw = FindWindowRecord(c))
            cw->destroying = false;  // let the child run its own destruction
        DestroyWindow(c);
    }
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    w = FindWindowRecord(hwnd);
    if (!w)
        return TRUE;
    // Focus inside a destroyed window is simply lost; whoever shows the next window sets it.
    for (HWND f = wm.focus; f; f = GetParent(f)) {
        if (f == hwnd) {
            wm.focus = nullptr;
            break;
        }
    }
    if (Window* p = FindWindowRecord(w->parent))
        std::erase(p->children, hwnd);
    std::erase(wm.topLevel, hwnd);
    wm.windows.take(hwnd);
    InvalidateShown(shown);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return FindWindowRecord(hwnd) != nullptr;
}

BOOL ShowWindow(HWND hwnd, int cmd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (cmd == SW_HIDE)
        w->style &= ~WS_VISIBLE;
    else
        w->style |= WS_VISIBLE;
    if (bool(wasVisible) != (cmd != SW_HIDE))
        InvalidateShown(ShownArea(hwnd, nullptr, WhenHidden::Area));
    // Showing the main window activates it: it gets the focus and passes it on.
    if (cmd != SW_HIDE && !w->parent && !(w->style & WS_POPUP) && !WM().focus)
        SetFocus(hwnd);
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd)
{
    return IsWindow(hwnd);
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // A disabled window takes no mouse input: a list that held the button when its double
    // click opened a box must not keep the clicks meant for the box.
    HWND capture = GetCapture();
    if (!enable && capture && (capture == hwnd || IsDescendant(hwnd, capture)))
        ReleaseCapture();
    // Painters look at their own window's state only: a window that draws nothing itself
    // (a main window disabled under a modal box) looks the same either way.
    if (w->paint)
        InvalidateWindowArea(hwnd, nullptr);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    return w && !(w->style & WS_DISABLED);
}
