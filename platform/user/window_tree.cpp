// The window tree's geometry: parents, owners and z-order, where windows show on screen,
// hit testing, moving, and marking what needs composing again.
#include "user/window_manager.h"

#include <algorithm>

#include "text/rect.h"

namespace platform {

// Hands out the live z-order list, not a copy. Creating, destroying or raising a window changes
// it, so a caller that does so while looping must copy the handles first, as DestroyWindow does.
const std::vector<HWND>& TopLevelWindows()
{
    return WM().topLevel;
}

// Climbs parent links but not owners, so an owned popup counts as its own top level. A missing
// record anywhere on the way gives nullptr.
HWND TopLevelOf(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    while (w && w->parent) {
        hwnd = w->parent;
        w = FindWindowRecord(hwnd);
    }
    return w ? hwnd : nullptr;
}

RECT ScreenRect(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return RECT{};
    RECT r = w->rect;
    // Each rect is relative to its parent, so every ancestor's origin is added: a child at left 5
    // in a top-level window at left 10 ends at 15. Nothing is clipped here, unlike in ShownArea.
    for (Window* p = FindWindowRecord(w->parent); p; p = FindWindowRecord(p->parent)) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    return r;
}

HWND MainWindow()
{
    for (HWND h : WM().topLevel) {
        Window* w = FindWindowRecord(h);
        if (w && !(w->style & WS_POPUP) && !w->destroying)
            return h;
    }
    return nullptr;
}

// A window is not its own descendant, so callers that want it included compare the handles as
// well, as EnableWindow does.
bool IsDescendant(HWND ancestor, HWND hwnd)
{
    for (Window* w = FindWindowRecord(hwnd); w && w->parent; w = FindWindowRecord(w->parent)) {
        if (w->parent == ancestor)
            return true;
    }
    return false;
}

// One disabled, hidden or dying ancestor is enough to refuse input. Only reaching a window without
// a parent gives true, so a broken chain is refused too.
bool AcceptsInput(HWND hwnd)
{
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
        if ((w->style & WS_DISABLED) || !(w->style & WS_VISIBLE) || w->destroying)
            return false;
        if (!w->parent)
            return true;
    }
    return false;
}

namespace {

// The deepest visible window at (x, y), given in hwnd's parent's client coordinates.
HWND HitTest(HWND hwnd, int x, int y)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !(w->style & WS_VISIBLE) || !PointInRect(w->rect, x, y))
        return nullptr;
    int cx = x - w->rect.left, cy = y - w->rect.top;
    // Later children lie on top, so the search runs backwards and the first hit wins. Children are
    // tried only once the point is inside this window, which clips them to it.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (HWND hit = HitTest(*it, cx, cy))
            return hit;
    return hwnd;
}

}  // namespace

HWND WindowFromPoint(int x, int y)
{
    const auto& tops = WM().topLevel;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        // The topmost hit settles the matter: a disabled window swallows the point instead of
        // letting it through to one beneath.
        if (HWND hit = HitTest(*it, x, y))
            return AcceptsInput(hit) ? hit : nullptr;
    }
    return nullptr;
}

void BringToTop(HWND hwnd)
{
    auto& tops = WM().topLevel;
    auto it = std::find(tops.begin(), tops.end(), hwnd);
    if (it == tops.end())
        return;
    tops.erase(it);
    tops.push_back(hwnd);
    InvalidateWindowArea(hwnd, nullptr);
}

void InvalidateFrame()
{
    WM().dirty.addAll();
}

RECT ShownArea(HWND hwnd, const RECT* rect, WhenHidden whenHidden)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || (whenHidden == WhenHidden::Nothing && !(w->style & WS_VISIBLE)))
        return RECT{};
    RECT r = rect ? *rect : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    for (;;) {
        // Clip to w's client area, then move into its parent's coordinates (the screen's for
        // a top-level window).
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, w->rect.right - w->rect.left);
        r.bottom = std::min<LONG>(r.bottom, w->rect.bottom - w->rect.top);
        if (r.left >= r.right || r.top >= r.bottom)
            return RECT{};
        r = RECT{r.left + w->rect.left, r.top + w->rect.top, r.right + w->rect.left, r.bottom + w->rect.top};
        if (!w->parent)
            return r;
        w = FindWindowRecord(w->parent);
        // WhenHidden::Area excuses only hwnd itself; a hidden ancestor still empties the result.
        if (!w || !(w->style & WS_VISIBLE))
            return RECT{};
    }
}

void InvalidateShown(const RECT& area)
{
    // Only rows are recorded, so the columns serve just to tell an empty area from a real one.
    if (area.left < area.right && area.top < area.bottom)
        WM().dirty.add(area.top, area.bottom);
}

void InvalidateWindowArea(HWND hwnd, const RECT* rect)
{
    InvalidateShown(ShownArea(hwnd, rect, WhenHidden::Nothing));
}

}  // namespace platform

using namespace platform;

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return FALSE;
    width = std::max(0, width);
    height = std::max(0, height);
    bool resized = (w->rect.right - w->rect.left) != width || (w->rect.bottom - w->rect.top) != height;
    bool moved = w->rect.left != x || w->rect.top != y;
    // The old place must be marked before the rect changes and the new one after, or what the
    // window uncovers would keep its stale picture.
    InvalidateShown(ShownArea(hwnd, nullptr, WhenHidden::Nothing));
    w->rect = RECT{x, y, x + width, y + height};
    InvalidateWindowArea(hwnd, nullptr);
    // Messages go out once the new rect is stored, so handlers see the new geometry. A handler may
    // destroy the window, so w must not be used from here on.
    if (moved)
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    if (resized)
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (!IsWindow(hwnd) || !rect)
        return FALSE;
    *rect = ScreenRect(hwnd);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL)
{
    if (!hwnd) {
        InvalidateFrame();
        return TRUE;
    }
    InvalidateWindowArea(hwnd, rect);
    return IsWindow(hwnd);
}

HWND GetParent(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return nullptr;
    // Falls back on the owner, so DestroyWindow's walk up from the focus also passes from a popup
    // to its owner.
    return w->parent ? w->parent : w->owner;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* w = FindWindowRecord(dialog);
    if (!w)
        return nullptr;
    // Looks at direct children only; with duplicate ids the first in the list wins.
    for (HWND c : w->children)
        if (Window* cw = FindWindowRecord(c); cw && cw->id == id)
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    return w ? w->id : 0;
}

BOOL IsWindowVisible(HWND hwnd)
{
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (!w->parent)
            return TRUE;
    }
    return FALSE;
}
