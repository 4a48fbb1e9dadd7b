// The "listbox" control: a single-selection list of strings with a scroll bar when they do
// not all fit, and a frame when it has WS_BORDER. Arrows, PgUp/PgDn, Home/End and a typed
// letter move the selection; a click selects, a double click reports LBN_DBLCLK, the wheel
// scrolls. With LBS_NOTIFY, changes a person makes are reported to the parent as
// LBN_SELCHANGE; changes made by messages (LB_SETCURSEL) are not.
#include <windows.h>

#include <utf8proc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/scroll_bar.h"
#include "text/canvas.h"
#include "text/text_measure.h"
#include "text/glyphs.h"
#include "text/unicode.h"
#include "user/window.h"

namespace platform {
namespace {

// Keeps a window's strings, selection and scroll offset in one ListBoxState, which ListBoxProc
// creates on WM_CREATE and fetches for later messages. Keyboard and mouse handlers change the
// selection through SelectByUser, which clamps, scrolls, repaints and then notifies; LB_ messages
// go to HandleListMessage, which edits the same state without notifying. No layout is stored:
// Geometry works it out afresh from the window record and the item count, so scrolling, hit
// testing and PaintListBox share one answer. Code that removes items or moves top must leave top
// within the range ClampTop enforces.
constexpr int kWheelLines = 3;

class ListBoxState : public WindowState {
public:
    std::vector<std::u16string> items;
    // An index into items, or -1 for no selection. Insertions and deletions shift it so that it
    // stays on the same string.
    int selected = -1;
    // The index of the item on the first visible row.
    int top = 0;
    bool tracking = false;  // the left button is held after a press on the items
};

// Where things are inside the control, from its size and item count.
struct ListGeometry {
    RECT items{};  // the rows of items (client coordinates)
    bool scrollBar = false;
    int barX = 0;  // the scroll bar's column
    int rows() const { return std::max<int>(0, items.bottom - items.top); }
};

// A window that is gone gives an empty geometry with no rows, which is why callers that page or
// divide by rows raise the count to at least 1.
ListGeometry Geometry(HWND hwnd, size_t count)
{
    ListGeometry g;
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return g;
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    // A framed list keeps a column of air between the frame and its text.
    if ((w->style & WS_BORDER) && r.right >= 4 && r.bottom >= 3)
        r = RECT{1, 1, r.right - 1, r.bottom - 1};
    g.items = r;
    // The bar takes the last column inside the frame, and only when a column is left for text. A
    // framed 20 by 10 list has items {1, 1, 19, 9}, so 8 rows; with 9 items barX is 18 and the
    // items end at column 18.
    if (int(count) > g.rows() && r.right - r.left >= 2) {
        g.scrollBar = true;
        g.barX = r.right - 1;
        g.items.right -= 1;
    }
    return g;
}

// The scroll bar: all track (a click pages towards it), as long as the rows of items.
ScrollBar BarOf(const ListGeometry& g, int count, int top)
{
    int rows = g.rows();
    return ScrollBar{.axis = Axis::Vertical,
                     .length = rows,
                     .ends = BarEnds::Plain,
                     .visible = size_t(std::max(1, rows)),
                     .position = size_t(std::max(0, top)),
                     .maxPosition = size_t(std::max(0, count - rows))};
}

char32_t FoldedFirst(std::u16string_view s)
{
    // Zero matches no typed letter, because WM_CHAR lets through only values from 0x20 up.
    if (s.empty())
        return 0;
    size_t i = 0;
    return char32_t(utf8proc_tolower(utf8proc_int32_t(NextCodePoint(s, i))));
}

// Compares by code point after lowercasing, so the order follows code point values and not a
// language's collation.
bool LessIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto ca = utf8proc_tolower(utf8proc_int32_t(NextCodePoint(a, i)));
        auto cb = utf8proc_tolower(utf8proc_int32_t(NextCodePoint(b, j)));
        if (ca != cb)
            return ca < cb;
    }
    // One string has run out here, so the one with nothing left sorts first: "app" comes before
    // "Apple" (0 < 2). Strings equal but for case give false both ways, as std::upper_bound needs.
    return (a.size() - i) < (b.size() - j);
}

void ClampTop(HWND hwnd, ListBoxState& s)
{
    int rows = Geometry(hwnd, s.items.size()).rows();
    // The last page stays full: 9 items in 8 rows allow a top of 0 or 1. A list that fits is held
    // at 0.
    int maxTop = std::max(0, int(s.items.size()) - std::max(1, rows));
    s.top = std::clamp(s.top, 0, maxTop);
}

// Moves top by the least that shows the selection. With 8 rows and top 0, selecting item 10 sets
// top to 3, which puts it on the last row. With no selection only the clamp applies.
void ScrollIntoView(HWND hwnd, ListBoxState& s)
{
    int rows = std::max(1, Geometry(hwnd, s.items.size()).rows());
    if (s.selected >= 0) {
        if (s.selected < s.top)
            s.top = s.selected;
        else if (s.selected >= s.top + rows)
            s.top = s.selected - rows + 1;
    }
    ClampTop(hwnd, s);
}

void Notify(HWND hwnd, WORD code)
{
    Window* w = FindWindowRecord(hwnd);
    if (w && w->parent && (w->style & LBS_NOTIFY))
        SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(hwnd));
}

// Selects index as a person did: scrolls to it and reports a change.
void SelectByUser(HWND hwnd, ListBoxState& s, int index)
{
    if (s.items.empty())
        return;
    // Callers pass indexes beyond either end and rely on this clamp, so Up on the first item or
    // PgDn near the end stops at the edge.
    index = std::clamp(index, 0, int(s.items.size()) - 1);
    bool changed = index != s.selected;
    s.selected = index;
    ScrollIntoView(hwnd, s);
    InvalidateWindowArea(hwnd, nullptr);
    // The parent is told last, when the state is already consistent, because its handler may send
    // messages back to this list or destroy it. Selecting the same item again reports nothing.
    if (changed)
        Notify(hwnd, LBN_SELCHANGE);
}

void HandleKey(HWND hwnd, ListBoxState& s, WPARAM vk)
{
    int rows = std::max(1, Geometry(hwnd, s.items.size()).rows());
    int current = s.selected;
    switch (vk) {
    case VK_UP:
        SelectByUser(hwnd, s, current < 0 ? 0 : current - 1);
        break;
    case VK_DOWN:
        SelectByUser(hwnd, s, current + 1);
        break;
    case VK_PRIOR:
        SelectByUser(hwnd, s, std::max(current, 0) - (rows - 1));
        break;
    case VK_NEXT:
        SelectByUser(hwnd, s, std::max(current, 0) + (rows - 1));
        break;
    case VK_HOME:
        SelectByUser(hwnd, s, 0);
        break;
    case VK_END:
        SelectByUser(hwnd, s, int(s.items.size()) - 1);
        break;
    default:
        break;
    }
}

// A typed letter selects the next item that starts with it, wrapping around.
void JumpToLetter(HWND hwnd, ListBoxState& s, char32_t ch)
{
    char32_t folded = char32_t(utf8proc_tolower(utf8proc_int32_t(ch)));
    int n = int(s.items.size());
    for (int step = 1; step <= n; ++step) {
        // The search begins after the selection and comes back to it last, so repeating a letter
        // cycles through its matches. With 5 items and item 3 selected the order is 4, 0, 1, 2, 3;
        // with none selected it starts at 0.
        int i = ((s.selected < 0 ? -1 : s.selected) + step) % n;
        if (FoldedFirst(s.items[size_t(i)]) == folded) {
            SelectByUser(hwnd, s, i);
            return;
        }
    }
}

// The item at a client row, or -1 below the last item.
int ItemAt(HWND hwnd, const ListBoxState& s, int y)
{
    ListGeometry g = Geometry(hwnd, s.items.size());
    // With top 5 and the first row at y 1, a click at y 3 is item 7.
    int index = s.top + (y - g.items.top);
    return (index >= 0 && index < int(s.items.size())) ? index : -1;
}

void HandleButtonDown(HWND hwnd, ListBoxState& s, LPARAM lParam, bool doubleClick)
{
    SetFocus(hwnd);
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    ListGeometry g = Geometry(hwnd, s.items.size());
    if (g.scrollBar && x == g.barX) {
        // A click on the bar pages towards it.
        int rows = std::max(1, g.rows());
        BarPart part = BarOf(g, int(s.items.size()), s.top).hitAt(y - g.items.top).part;
        if (part == BarPart::PageBack)
            s.top -= rows;
        else if (part == BarPart::PageForward)
            s.top += rows;
        ClampTop(hwnd, s);
        InvalidateWindowArea(hwnd, nullptr);
        return;
    }
    int index = ItemAt(hwnd, s, y);
    if (index < 0)
        return;
    SetCapture(hwnd);
    s.tracking = true;
    SelectByUser(hwnd, s, index);
    if (doubleClick && IsWindow(hwnd))
        Notify(hwnd, LBN_DBLCLK);
}

void HandleDrag(HWND hwnd, ListBoxState& s, LPARAM lParam)
{
    ListGeometry g = Geometry(hwnd, s.items.size());
    int y = GET_Y_LPARAM(lParam);
    // Dragging past an edge scrolls one item at a time.
    int index = s.top + (y - g.items.top);
    // Above the rows the target is the item just before top, below them the one just after the
    // last row, and ScrollIntoView then shifts top by one. With top 5 and 8 rows, dragging below
    // selects item 13 and top becomes 6.
    if (y < g.items.top)
        index = s.top - 1;
    else if (y >= g.items.bottom)
        index = s.top + g.rows();
    if (!s.items.empty())
        SelectByUser(hwnd, s, index);
}

void HandleButtonUp(ListBoxState& s)
{
    if (s.tracking) {
        s.tracking = false;
        ReleaseCapture();
    }
}

// The wheel scrolls without moving the selection.
void HandleWheel(HWND hwnd, ListBoxState& s, int delta)
{
    s.top += delta > 0 ? -kWheelLines : kWheelLines;
    ClampTop(hwnd, s);
    InvalidateWindowArea(hwnd, nullptr);
}

// Puts item at index `at` (at most the count), keeping the selection on its entry.
LRESULT InsertItemAt(HWND hwnd, ListBoxState& s, size_t at, std::u16string item)
{
    s.items.insert(s.items.begin() + std::ptrdiff_t(at), std::move(item));
    if (s.selected >= int(at))
        ++s.selected;
    InvalidateWindowArea(hwnd, nullptr);
    return LRESULT(at);
}

// LB_ADDSTRING: at the end, or in order in a sorted list.
LRESULT AddItem(HWND hwnd, ListBoxState& s, LPCWSTR text)
{
    if (!text)
        return LB_ERR;
    std::u16string item(text);
    size_t at = s.items.size();
    Window* w = FindWindowRecord(hwnd);
    if (w && (w->style & LBS_SORT))
        at = size_t(std::upper_bound(s.items.begin(), s.items.end(), item, LessIgnoringCase) - s.items.begin());
    return InsertItemAt(hwnd, s, at, std::move(item));
}

// LB_INSERTSTRING: before entry `index`, or at the end for -1; never sorted.
LRESULT InsertItem(HWND hwnd, ListBoxState& s, WPARAM index, LPCWSTR text)
{
    if (!text)
        return LB_ERR;
    size_t at = s.items.size();
    if (int(index) != -1) {
        if (index > s.items.size())
            return LB_ERR;
        at = index;
    }
    return InsertItemAt(hwnd, s, at, std::u16string(text));
}

LRESULT DeleteItem(HWND hwnd, ListBoxState& s, WPARAM index)
{
    if (index >= s.items.size())
        return LB_ERR;
    s.items.erase(s.items.begin() + std::ptrdiff_t(index));
    if (s.selected == int(index))
        s.selected = -1;
    else if (s.selected > int(index))
        --s.selected;
    ClampTop(hwnd, s);
    InvalidateWindowArea(hwnd, nullptr);
    return LRESULT(s.items.size());
}

LRESULT ResetContent(HWND hwnd, ListBoxState& s)
{
    s.items.clear();
    s.selected = -1;
    s.top = 0;
    InvalidateWindowArea(hwnd, nullptr);
    return 0;
}

// LB_SETCURSEL: a program's choice, scrolled into view but not reported.
LRESULT SetSelection(HWND hwnd, ListBoxState& s, WPARAM index)
{
    InvalidateWindowArea(hwnd, nullptr);
    if (index >= s.items.size()) {
        s.selected = -1;
        return LB_ERR;
    }
    s.selected = int(index);
    ScrollIntoView(hwnd, s);
    return s.selected;
}

// LB_GETTEXT: copies entry `index` with its terminator to buffer (when given).
LRESULT GetItemText(const ListBoxState& s, WPARAM index, LPWSTR buffer)
{
    if (index >= s.items.size())
        return LB_ERR;
    const std::u16string& item = s.items[index];
    if (buffer) {
        std::copy(item.begin(), item.end(), buffer);
        buffer[item.size()] = 0;
    }
    return LRESULT(item.size());
}

LRESULT SetTopIndex(HWND hwnd, ListBoxState& s, WPARAM index)
{
    if (index >= s.items.size() && !(index == 0 && s.items.empty()))
        return LB_ERR;
    s.top = int(index);
    ClampTop(hwnd, s);
    InvalidateWindowArea(hwnd, nullptr);
    return 0;
}

LRESULT HandleListMessage(HWND hwnd, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LB_ADDSTRING:
        return AddItem(hwnd, s, reinterpret_cast<LPCWSTR>(lParam));
    case LB_INSERTSTRING:
        return InsertItem(hwnd, s, wParam, reinterpret_cast<LPCWSTR>(lParam));
    case LB_DELETESTRING:
        return DeleteItem(hwnd, s, wParam);
    case LB_RESETCONTENT:
        return ResetContent(hwnd, s);
    case LB_SETCURSEL:
        return SetSelection(hwnd, s, wParam);
    case LB_GETCURSEL:
        return s.selected >= 0 ? s.selected : LB_ERR;
    case LB_GETTEXT:
        return GetItemText(s, wParam, reinterpret_cast<LPWSTR>(lParam));
    case LB_GETTEXTLEN:
        return wParam < s.items.size() ? LRESULT(s.items[wParam].size()) : LB_ERR;
    case LB_GETCOUNT:
        return LRESULT(s.items.size());
    case LB_SETTOPINDEX:
        return SetTopIndex(hwnd, s, wParam);
    case LB_GETTOPINDEX:
        return s.top;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        SetWindowState(hwnd, std::make_unique<ListBoxState>());
        return 0;
    }
    auto* s = GetWindowState<ListBoxState>(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        HandleKey(hwnd, *s, wParam);
        return 0;
    case WM_CHAR:
        if (wParam >= 0x20 && wParam != 0x7F && !s->items.empty())
            JumpToLetter(hwnd, *s, char32_t(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        HandleButtonDown(hwnd, *s, lParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking && (wParam & MK_LBUTTON))
            HandleDrag(hwnd, *s, lParam);
        return 0;
    case WM_LBUTTONUP:
        HandleButtonUp(*s);
        return 0;
    case WM_CAPTURECHANGED:
        s->tracking = false;
        return 0;
    case WM_MOUSEWHEEL:
        HandleWheel(hwnd, *s, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_SIZE:
        ScrollIntoView(hwnd, *s);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateWindowArea(hwnd, nullptr);
        return 0;
    default:
        return HandleListMessage(hwnd, *s, message, wParam, lParam);
    }
}

void PaintListBox(HWND hwnd, Canvas& canvas)
{
    Window* w = FindWindowRecord(hwnd);
    auto* s = GetWindowState<ListBoxState>(hwnd);
    if (!w || !s)
        return;
    if ((w->style & WS_BORDER) && canvas.width() >= 3 && canvas.height() >= 3)
        canvas.frame(RECT{0, 0, canvas.width(), canvas.height()}, Style{});
    ListGeometry g = Geometry(hwnd, s->items.size());
    bool focused = GetFocus() == hwnd;
    Style normal;
    if (w->style & WS_DISABLED)
        normal = Greyed(normal);
    // The selection is reversed while the list has the focus, underlined otherwise.
    Style selected{focused ? Attr::Reverse : Attr::Underline};
    Canvas rows = canvas.sub(g.items);
    int textLeft = (w->style & WS_BORDER) && rows.width() > 2 ? 1 : 0;
    for (int row = 0; row < g.rows(); ++row) {
        int index = s->top + row;
        if (index >= int(s->items.size()))
            break;
        bool isSelected = index == s->selected;
        if (isSelected)
            rows.fill(RECT{0, row, rows.width(), row + 1}, U' ', selected);
        // A long item keeps its end (an extension, a folder's "/") as well as its start.
        int textWidth = rows.width() - textLeft;
        rows.sub(RECT{textLeft, row, rows.width(), row + 1})
            .text(0, 0, Shortened(s->items[size_t(index)], textWidth, textWidth / 3), isSelected ? selected : normal);
    }
    if (focused)
        rows.setCaret(textLeft, std::clamp(s->selected - s->top, 0, std::max(0, g.rows() - 1)));
    if (g.scrollBar) {
        BarLook look{.track = UnicodeLines() ? U'\u2591' : U':',
                     .trackStyle = Style{Attr::Dim},
                     .thumbStyle = Style{Attr::Reverse}};
        BarOf(g, int(s->items.size()), s->top).draw(canvas, g.barX, g.items.top, look);
    }
}

}  // namespace

void RegisterListBoxClass()
{
    RegisterPlatformClass(u"listbox", ListBoxProc, PaintListBox, CS_DBLCLKS);
}

}  // namespace platform
