// The window manager: window and class tables, window functions, focus and capture,
// the default window procedure. The message queue and input routing live in
// message_loop.cpp, composition in compositor.cpp.
#include "user/window.h"

#include <algorithm>
#include <map>

#include "display/display.h"
#include "user/window_manager.h"

namespace platform {
namespace {

// Keeps the windows, their classes, the z-order, the focus and the capture in one WindowManager
// and implements the window API over them. Windows refer to each other by handle, and
// FindWindowRecord turns a handle back into its record or reports it stale. CreateWindowExW fills
// a slot, links the window in and sends WM_CREATE; DestroyWindow notifies and unlinks in a fixed
// order. SendMessageW calls a window's procedure directly, and DefWindowProcW supplies the default
// answers. Changes to place, visibility or text mark screen rows dirty, and drawing waits for the
// next composed frame.
std::u16string Lowercase(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return out;
}

std::u16string FromPointer(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

}  // namespace

WindowManager& WM()
{
    // Built on the first call, so classes can be registered during static initialisation whatever
    // the order of the translation units.
    static WindowManager manager;
    return manager;
}

Window* FindWindowRecord(HWND hwnd)
{
    // The low 20 bits hold the slot number plus one, the bits above them the generation. 0x300001
    // therefore means slot 0, generation 3; a null handle yields index 0 and is turned away.
    auto bits = reinterpret_cast<uintptr_t>(hwnd);
    size_t index = bits & 0xFFFFF;
    const auto& slots = WM().slots;
    if (index == 0 || index > slots.size())
        return nullptr;
    Window* w = slots[index - 1].get();
    // Comparing the whole handle catches a reused slot: once slot 0 holds 0x400001, the older
    // 0x300001 no longer matches.
    return (w && w->handle == hwnd) ? w : nullptr;
}

void RegisterPlatformClass(std::u16string_view name, WNDPROC proc, PaintFn paint, UINT style)
{
    // Assignment replaces an entry of the same name, whereas RegisterClassW refuses a duplicate.
    WM().classes[Lowercase(name)] = WindowClassInfo{std::u16string(name), proc, paint, style};
}

void SetWindowState(HWND hwnd, std::unique_ptr<WindowState> state)
{
    // With a stale handle the state is not stored and dies with the parameter.
    if (Window* w = FindWindowRecord(hwnd))
        w->state = std::move(state);
}

WindowState* GetWindowStateRaw(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    return w ? w->state.get() : nullptr;
}

const std::vector<HWND>& TopLevelWindows() { return WM().topLevel; }

HWND TopLevelOf(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    // Follows parents, not owners, so an owned popup is its own top level. A broken chain gives
    // nullptr.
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
    // Each ancestor's origin is added in turn: a child at (2,1)-(12,3) in a top-level window at
    // (10,5) ends up at (12,6)-(22,8). Nothing is clipped here; ShownArea does that.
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
        // A window stays in topLevel while its WM_DESTROY is handled, so the flag has to be tested
        // as well.
        if (w && !(w->style & WS_POPUP) && !w->destroying)
            return h;
    }
    return nullptr;
}

bool IsDescendant(HWND ancestor, HWND hwnd)
{
    // The test is strict: a window is not its own descendant.
    for (Window* w = FindWindowRecord(hwnd); w && w->parent; w = FindWindowRecord(w->parent)) {
        if (w->parent == ancestor)
            return true;
    }
    return false;
}

bool AcceptsInput(HWND hwnd)
{
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
        if ((w->style & WS_DISABLED) || !(w->style & WS_VISIBLE) || w->destroying)
            return false;
        if (!w->parent)
            return true;
    }
    // Reached only when hwnd or one of its ancestors no longer has a record.
    return false;
}

namespace {

// Right and bottom edges are exclusive: a rectangle from 0 to 80 contains x = 79 but not 80, and
// an empty one contains nothing.
bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The deepest visible window at (x, y), given in hwnd's parent's client coordinates.
HWND HitTest(HWND hwnd, int x, int y)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !(w->style & WS_VISIBLE) || !Contains(w->rect, x, y))
        return nullptr;
    // Children are placed relative to this window, so (15,7) over a window at (10,5) becomes (5,2)
    // for them. As the point has already passed this window's own bounds, a part of a child that
    // sticks out cannot be hit.
    int cx = x - w->rect.left, cy = y - w->rect.top;
    // Runs backwards because the last child is on top.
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
        // The first top-level window hit settles the matter. If the window found there does not
        // accept input the answer is nullptr, so a click on a disabled window does not fall
        // through to whatever lies beneath.
        if (HWND hit = HitTest(*it, x, y))
            return AcceptsInput(hit) ? hit : nullptr;
    }
    return nullptr;
}

void BringToTop(HWND hwnd)
{
    auto& tops = WM().topLevel;
    auto it = std::find(tops.begin(), tops.end(), hwnd);
    // Child windows are not in this list, so calling this with one changes nothing.
    if (it == tops.end())
        return;
    tops.erase(it);
    tops.push_back(hwnd);
    InvalidateWindowArea(hwnd, nullptr);
}

void InvalidateFrame() { WM().dirty.addAll(); }

namespace {

// Where hwnd's client rectangle `rect` (nullptr: all of it) shows on screen: clipped by the
// window and every ancestor; empty when an ancestor, or hwnd itself unless `evenIfHidden`,
// is hidden.
RECT ShownArea(HWND hwnd, const RECT* rect, bool evenIfHidden)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || (!evenIfHidden && !(w->style & WS_VISIBLE)))
        return RECT{};
    RECT r = rect ? *rect : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    // One round per level. A 20x5 child at (70,2) in an 80x24 top-level window at (0,0) starts as
    // 0..20 by 0..5, moves to 70..90 by 2..7, and is cut to 70..80 by 2..7 in the second round.
    // The top-level window is not clipped to the display.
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
        if (!w || !(w->style & WS_VISIBLE))
            return RECT{};
    }
}

void InvalidateShown(const RECT& area)
{
    // ShownArea reports "nothing shows" as an empty rectangle, which is dropped here. Only the
    // vertical extent is kept, since composition works by rows.
    if (area.left < area.right && area.top < area.bottom)
        WM().dirty.add(area.top, area.bottom);
}

}  // namespace

void InvalidateWindowArea(HWND hwnd, const RECT* rect) { InvalidateShown(ShownArea(hwnd, rect, false)); }

HINSTANCE ProgramInstance()
{
    // Only the address matters: it is a unique, non-null value that lasts as long as the process.
    static struct {
        int unused;
    } instance;
    return reinterpret_cast<HINSTANCE>(&instance);
}

void ResetWindowManager()
{
    WindowManager& wm = WM();
    // Records are dropped without WM_DESTROY or WM_NCDESTROY. The generation counter is left
    // running, so handles from before the reset stay stale when their slots are filled again.
    wm.slots.clear();
    wm.topLevel.clear();
    // The platform's own classes (those with a painter) stay registered, as at start-up.
    std::erase_if(wm.classes, [](const auto& entry) { return entry.second.paint == nullptr; });
    wm.queue.clear();
    wm.quitPending = false;
    wm.quitCode = 0;
    wm.hungUp = false;
    wm.focus = nullptr;
    wm.capture = nullptr;
    wm.modifiers = 0;
    wm.buttons = 0;
    // The stored frame is replaced by an empty one below, so every row has to be composed again.
    wm.dirty.addAll();
    wm.caretStale = true;
    wm.frame = CellScreen();
    wm.lastClick = {};
}

}  // namespace platform

using namespace platform;

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    std::u16string key = Lowercase(wc->lpszClassName);
    if (WM().classes.count(key))
        return 0;
    // The null painter also marks the class as the program's own; ResetWindowManager erases
    // classes by that test.
    WM().classes[key] = WindowClassInfo{wc->lpszClassName, wc->lpfnWndProc, nullptr, wc->style};
    // The atom is just the number of classes after the insertion. CreateWindowExW finds classes by
    // name, not by atom.
    return ATOM(WM().classes.size());
}

// Returns nullptr for a missing or unknown class, for a child without a live parent, when
// WM_CREATE answers -1, and when a handler destroys the window before creation is finished.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WindowManager& wm = WM();
    if (!className)
        return nullptr;
    auto cls = wm.classes.find(Lowercase(className));
    if (cls == wm.classes.end())
        return nullptr;
    Window* parentWindow = FindWindowRecord(parent);
    bool child = (style & WS_CHILD) != 0;
    if (child && !parentWindow)
        return nullptr;

    // Reuse a free slot; the generation in the upper bits makes stale handles miss.
    size_t index = 0;
    // Destroyed windows leave empty slots behind, and the lowest one is taken first.
    while (index < wm.slots.size() && wm.slots[index])
        ++index;
    if (index == wm.slots.size())
        wm.slots.emplace_back();
    // Incremented before use, so the very first window gets generation 1 and, in slot 0, the
    // handle 0x100001.
    uintptr_t generation = ++wm.generation;
    auto handle = reinterpret_cast<HWND>(uintptr_t(index + 1) | (generation << 20));

    auto window = std::make_unique<Window>();
    Window* w = window.get();
    w->handle = handle;
    w->className = cls->second.name;
    w->proc = cls->second.proc;
    w->paint = cls->second.paint;
    w->classStyle = cls->second.style;
    w->style = style;
    w->exStyle = exStyle;
    w->text = FromPointer(windowName);
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries its id, which GetDlgItem searches for.
        w->id = int(reinterpret_cast<intptr_t>(menu));
    } else {
        w->owner = parent;
        w->menu = menu;
    }
    // A default in either x or width discards all four numbers: a top-level window then covers the
    // display, or 80x24 without one, and a child starts empty until it is moved.
    if (x == CW_USEDEFAULT || width == CW_USEDEFAULT) {
        Display* d = CurrentDisplay();
        int dw = d ? d->width() : 80, dh = d ? d->height() : 24;
        if (child)
            dw = dh = 0;
        w->rect = RECT{0, 0, dw, dh};
    } else {
        // Negative sizes become 0, which keeps right >= left and bottom >= top.
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    }
    // The record must be in the table and linked before WM_CREATE goes out, because SendMessageW
    // finds the procedure through the handle. Moving the unique_ptr leaves w pointing at the same
    // record.
    wm.slots[index] = std::move(window);
    if (child)
        parentWindow->children.push_back(handle);
    else
        wm.topLevel.push_back(handle);

    // The sizes precede the positions, and height precedes width, as CREATESTRUCTW lays them out.
    // The structure lives on this stack frame, so a handler may use the pointer only during
    // WM_CREATE.
    CREATESTRUCTW cs{param, instance, menu, parent, int(w->rect.bottom - w->rect.top),
                     int(w->rect.right - w->rect.left), int(w->rect.top), int(w->rect.left),
                     LONG(style), windowName, className, exStyle};
    w->creating = true;
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // A window that refuses creation still receives WM_DESTROY and WM_NCDESTROY, so its
        // procedure must cope with them after a partial set-up.
        DestroyWindow(handle);
        return nullptr;
    }
    // Looked up afresh, since the WM_CREATE handler may have destroyed the window and w would then
    // dangle.
    if (Window* again = FindWindowRecord(handle)) {
        bool sized = !again->creating;  // a box raised during WM_CREATE laid it out already
        again->creating = false;
        if (!sized)
            SendMessageW(handle, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(again->rect.right - again->rect.left, again->rect.bottom - again->rect.top));
    }
    InvalidateWindowArea(handle, nullptr);
    // The WM_SIZE handler can destroy the window too, so the handle is checked once more before it
    // is given out.
    return FindWindowRecord(handle) ? handle : nullptr;
}

// The order is owned popups, WM_DESTROY, children, WM_NCDESTROY, then unlinking. The record and
// its state stay reachable through the last message. Handlers may destroy the window themselves
// along the way, hence the lookup after each stage; finding it gone counts as success.
BOOL DestroyWindow(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    // The flag makes a second call from inside the window's own WM_DESTROY handler return FALSE
    // instead of starting over.
    if (!w || w->destroying)
        return FALSE;
    WindowManager& wm = WM();
    // Owned popups go first, as their owner disappears.
    std::vector<HWND> owned;
    // Handles are collected first, because destroying a popup erases it from the very list being
    // walked.
    for (HWND h : wm.topLevel)
        if (Window* o = FindWindowRecord(h); o && o->owner == hwnd)
            owned.push_back(h);
    for (HWND h : owned)
        DestroyWindow(h);

    w = FindWindowRecord(hwnd);
    if (!w)
        return TRUE;
    // Measured while the window is still linked and visible; once the record is gone its rows
    // could not be worked out. They are marked at the end.
    RECT shown = ShownArea(hwnd, nullptr, false);
    w->destroying = true;
    // Cleared quietly, without the WM_CAPTURECHANGED that ReleaseCapture sends. A child holding
    // the capture loses it in its own destruction.
    if (wm.capture == hwnd)
        wm.capture = nullptr;
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    w = FindWindowRecord(hwnd);
    if (!w)
        return TRUE;
    // A copy, since each child erases itself from the parent's list as it goes.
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
    // For a child this finds nothing, as its link was in the parent's list.
    std::erase(wm.topLevel, hwnd);
    // Undoes the plus-one of the handle. The slot is emptied rather than erased, because removing
    // it would shift the windows behind it and break their handles.
    size_t index = (reinterpret_cast<uintptr_t>(hwnd) & 0xFFFFF) - 1;
    wm.slots[index].reset();
    InvalidateShown(shown);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) != nullptr; }

BOOL ShowWindow(HWND hwnd, int cmd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return FALSE;
    // The return value is the earlier visibility, not success: showing a hidden window yields
    // FALSE.
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (cmd == SW_HIDE)
        w->style &= ~WS_VISIBLE;
    else
        w->style |= WS_VISIBLE;
    // Marks rows only when the visibility really changes. The style is already updated, so after
    // hiding the area must be measured with the window's own flag ignored.
    if (bool(wasVisible) != (cmd != SW_HIDE))
        InvalidateShown(ShownArea(hwnd, nullptr, true));
    // Showing the main window activates it: it gets the focus and passes it on.
    if (cmd != SW_HIDE && !w->parent && !(w->style & WS_POPUP) && !WM().focus)
        SetFocus(hwnd);
    return wasVisible;
}

// Nothing is painted on request; marked rows wait for the next frame, and only the validity of the
// handle is reported.
BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return FALSE;
    width = std::max(0, width);
    height = std::max(0, height);
    bool resized = (w->rect.right - w->rect.left) != width || (w->rect.bottom - w->rect.top) != height;
    bool moved = w->rect.left != x || w->rect.top != y;
    // The old place is marked before the rectangle changes and the new one after, so that the rows
    // the window leaves are drawn again as well.
    InvalidateShown(ShownArea(hwnd, nullptr, false));
    w->rect = RECT{x, y, x + width, y + height};
    InvalidateWindowArea(hwnd, nullptr);
    // Messages go out after the rectangle is stored, so handlers read the new geometry. A pure
    // move sends no WM_SIZE. The WM_MOVE handler may destroy the window, which is why w is not
    // touched from here on.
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
    // A null handle stands for the whole screen.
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
    // Unlike TopLevelOf and IsDescendant, this reports an owner when there is no parent.
    return w->parent ? w->parent : w->owner;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* w = FindWindowRecord(dialog);
    if (!w)
        return nullptr;
    // Looks at direct children only; if two share an id, the one lower in the z-order is found.
    for (HWND c : w->children)
        if (Window* cw = FindWindowRecord(c); cw && cw->id == id)
            return c;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    // 0 can mean a stale handle as well as a window whose id is 0.
    return w ? w->id : 0;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Enabling an enabled window compares true with true and returns at once: no repaint and no
    // WM_ENABLE.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // A disabled window takes no mouse input: a list that held the button when its double
    // click opened a box must not keep the clicks meant for the box.
    HWND capture = GetCapture();
    // Checks descendants as well, because the capture may be held by a child of the window being
    // disabled.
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
    // Tests the window's own flag only; AcceptsInput also considers the ancestors.
    return w && !(w->style & WS_DISABLED);
}

BOOL IsWindowVisible(HWND hwnd)
{
    // A window counts as visible only if every window up to its top level has WS_VISIBLE.
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (!w->parent)
            return TRUE;
    }
    return FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE: return LONG_PTR(w->style);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case DWL_USER: return w->dialogUser;
    case DWL_MSGRESULT: return w->dialogResult;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Measured as if the window were visible, so setting or clearing WS_VISIBLE through the
        // style marks its rows either way.
        InvalidateShown(ShownArea(hwnd, nullptr, true));
        w->style = DWORD(value);
        InvalidateShown(ShownArea(hwnd, nullptr, true));
        break;
    case GWL_ID: w->id = int(value); break;
    case GWL_USERDATA: w->userData = value; break;
    // Takes effect with the next message. The old procedure is returned, so a subclassing caller
    // can pass messages on to it.
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case DWL_USER: w->dialogUser = value; break;
    case DWL_MSGRESULT: w->dialogResult = value; break;
    default: return 0;
    }
    return old;
}

// Where LONG is narrower than LONG_PTR the upper bits are lost, so pointers and procedures belong
// in the LONG_PTR calls.
LONG GetWindowLongW(HWND hwnd, int index) { return LONG(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return LONG(SetWindowLongPtrW(hwnd, index, value)); }

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Sent as a message so that a control which keeps its own text can answer; the result is
    // whatever its procedure returns.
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

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowRecord(hwnd);
    // A missing window simply answers 0. Code here relies on that when an earlier handler may have
    // destroyed the target.
    if (!w || !w->proc)
        return 0;
    // Whatever the window does, it marks what it redraws; where its caret stands is asked
    // again at the next frame.
    WM().caretStale = true;
    // A direct, synchronous call that can re-enter the window manager; w may be gone when it
    // returns.
    return w->proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        w->text = FromPointer(reinterpret_cast<LPCWSTR>(lParam));
        InvalidateWindowArea(hwnd, nullptr);
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        size_t capacity = size_t(wParam);
        if (!buffer || capacity == 0)
            return 0;
        // One place is kept for the terminator: with a capacity of 5, a text of 6 characters is
        // cut to 4, and 4 is returned.
        size_t n = std::min(w->text.size(), capacity - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        // The terminator is not counted, so a buffer for the full text needs one more.
        return LRESULT(w->text.size());
    case WM_CLOSE:
        // A window that wants to ask first must handle WM_CLOSE itself and not pass it on.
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
        // Windows reserves the low four bits of a system command, so they are masked off: 0xF063
        // still matches SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Goes through WM_CLOSE rather than straight to DestroyWindow, so the window's
            // procedure can refuse.
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_KEYMENU:
            ActivateMenuBar(TopLevelOf(hwnd), WCHAR(lParam));
            return 0;
        default:
            return 0;
        }
    case WMP_DISPLAYCHANGE:
        if (!w->parent && !(w->style & WS_POPUP)) {
            if (Display* d = CurrentDisplay())
                MoveWindow(hwnd, 0, 0, d->width(), d->height(), TRUE);
        }
        return 0;
    default:
        return 0;
    }
}

HWND SetFocus(HWND hwnd)
{
    WindowManager& wm = WM();
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    HWND old = wm.focus;
    // Setting the same focus again sends no messages.
    if (old == hwnd)
        return old;
    // Stored before either message, so a handler that calls GetFocus already sees the new window.
    // A null hwnd is valid and leaves nothing focused.
    wm.focus = hwnd;
    wm.caretStale = true;
    // The caret follows by itself; how the two windows draw the focus is theirs to mark, as
    // they are told of it (a push button marks its siblings too).
    if (old)
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The window may have moved the focus on from its kill-focus handler.
    if (hwnd && wm.focus == hwnd)
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    // Either handler may have destroyed the old window, so its handle is checked before it is
    // returned.
    return IsWindow(old) ? old : nullptr;
}

HWND GetFocus(void) { return IsWindow(WM().focus) ? WM().focus : nullptr; }

HWND SetCapture(HWND hwnd)
{
    HWND old = WM().capture;
    // A null or stale handle drops the capture. The previous holder is not notified, unlike in
    // ReleaseCapture.
    WM().capture = IsWindow(hwnd) ? hwnd : nullptr;
    return IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture(void)
{
    HWND old = WM().capture;
    // Cleared before the message, so the handler finds no capture and may take it again without
    // having it wiped afterwards.
    WM().capture = nullptr;
    if (old)
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture(void) { return IsWindow(WM().capture) ? WM().capture : nullptr; }

short GetKeyState(int vk)
{
    uint8_t mods = WM().modifiers;
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = mods & ModShift; break;
    case VK_CONTROL: down = mods & ModCtrl; break;
    case VK_MENU: down = mods & ModAlt; break;
    case VK_LBUTTON: down = WM().buttons & 1; break;
    default: break;
    }
    // The top bit makes the short negative, which is what callers test for. The low toggle bit is
    // not reported.
    return down ? short(0x8000) : 0;
}

BOOL MessageBeep(UINT) { return TRUE; }
