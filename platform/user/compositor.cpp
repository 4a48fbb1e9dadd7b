// Composition: the window tree drawn into the frame, bottom to top, each window's painter
// clipped to its rectangle and its parent's. The frame is kept between frames and only the
// rows marked dirty since the last one are painted again (cleared, then every window that
// shows in them painted in z-order, limited to them), so a keystroke costs the rows it
// changed, not the screen. Only the focus window may place the caret; it is asked every
// frame, so moving the caret needs no repaint.
#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "text/canvas.h"
#include "text/display.h"
#include "text/rect.h"
#include "user/window.h"
#include "user/window_manager.h"

namespace platform {
namespace {

bool Covers(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Whether a visible child covers all of `clip` (client cells): it blanks that itself.
bool CoveredByChild(const Window& w, const RECT& clip)
{
    for (HWND child : w.children) {
        Window* c = FindWindowRecord(child);
        if (c && (c->style & WS_VISIBLE) && Covers(c->rect, clip))
            return true;
    }
    return false;
}

void PaintTree(HWND hwnd, const Canvas& parent, HWND focus, bool& focusPainted)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return;
    Canvas canvas = parent.sub(w->rect);
    RECT clip = canvas.clipRect();
    // Children lie inside their parent: nothing of this tree is being repainted.
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    canvas.allowCaret(hwnd == focus);
    if (hwnd == focus)
        focusPainted = true;
    // A window's painter draws on blanks; a window without one under a child that fills
    // what is being repainted would only be blanked twice.
    if (w->paint || !CoveredByChild(*w, clip))
        canvas.fill(U' ', Style{});
    if (w->paint)
        w->paint(hwnd, canvas);
    // Painters may not create or destroy windows; indices stay safe even if one did.
    for (size_t i = 0; i < w->children.size(); ++i)
        PaintTree(w->children[i], canvas, focus, focusPainted);
}

// The canvas of a window as the composition would give it, or false when the window or an
// ancestor is hidden.
bool WindowCanvas(HWND hwnd, const Canvas& root, Canvas& out)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return false;
    if (w->parent) {
        if (!WindowCanvas(w->parent, root, out))
            return false;
        out = out.sub(w->rect);
    } else {
        out = root.sub(w->rect);
    }
    return true;
}

// The focus window not repainted this frame still says where its caret stands: its painter
// runs with nothing to draw.
void AskCaret(CellScreen& frame, HWND focus)
{
    Window* w = FindWindowRecord(focus);
    if (!w || !w->paint)
        return;
    Canvas root(frame, POINT{0, 0}, RECT{0, 0, frame.width(), frame.height()});
    Canvas canvas = root;
    if (!WindowCanvas(focus, root, canvas))
        return;
    canvas.restrictDrawing(RECT{0, 0, 0, 0});
    canvas.allowCaret(true);
    w->paint(focus, canvas);
}

// A window drawn above the focus window's own (an open menu, say) hides the caret under it.
void HideCoveredCaret(CaretPos& caret, HWND focus)
{
    if (!caret.visible)
        return;
    const auto& tops = WM().topLevel;
    auto own = std::find(tops.begin(), tops.end(), TopLevelOf(focus));
    if (own == tops.end())
        return;
    for (auto above = own + 1; above != tops.end(); ++above) {
        Window* w = FindWindowRecord(*above);
        if (w && (w->style & WS_VISIBLE) && PointInRect(w->rect, caret.x, caret.y)) {
            caret.visible = false;
            return;
        }
    }
}

// Paints the rows listed, and the caret.
void Compose(CellScreen& frame, const std::vector<RowRange>& rows)
{
    WindowManager& wm = WM();
    HWND focus = FindWindowRecord(wm.focus) ? wm.focus : nullptr;
    bool focusPainted = false;
    frame.caret = {};
    int width = frame.width();
    // Rows under no window are blank; the bottom window, when it spans them, blanks them
    // as it is painted.
    Window* bottom = wm.topLevel.empty() ? nullptr : FindWindowRecord(wm.topLevel.front());
    for (const RowRange& r : rows) {
        bool covered = bottom && (bottom->style & WS_VISIBLE) && Covers(bottom->rect, RECT{0, r.top, width, r.bottom});
        if (width > 0 && !covered) {
            Cell* first = &frame.at(0, r.top);
            std::fill(first, first + size_t(width) * size_t(r.bottom - r.top), Cell{});
        }
        Canvas root(frame, POINT{0, 0}, RECT{0, 0, width, frame.height()});
        root.restrictDrawing(RECT{0, r.top, width, r.bottom});
        for (size_t i = 0; i < wm.topLevel.size(); ++i)
            PaintTree(wm.topLevel[i], root, focus, focusPainted);
    }
    if (focus && !focusPainted)
        AskCaret(frame, focus);
    if (focus)
        HideCoveredCaret(frame.caret, focus);
}

std::string RowText(const CellScreen& s, int y)
{
    std::string out;
    for (int x = 0; x < s.width(); ++x) {
        char32_t ch = s.at(x, y).ch;
        out += ch >= 0x20 && ch < 0x7F ? char(ch) : ch == 0 ? '_' : '?';
    }
    return out;
}

// Composes everything afresh and records the first way the frame differs from it.
void CheckComposition(const CellScreen& frame)
{
    WindowManager& wm = WM();
    if (!wm.compositionMismatch.empty())
        return;
    CellScreen& full = wm.checkFrame;
    full.resize(frame.width(), frame.height());
    Compose(full, std::vector<RowRange>{RowRange{0, frame.height()}});
    if (full == frame)
        return;
    std::string where = "frame " + std::to_string(frame.serial) + ": ";
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (!(full.at(x, y) == frame.at(x, y))) {
                wm.compositionMismatch = where + "row " + std::to_string(y) + " differs from column " +
                                         std::to_string(x) + "\n  composed: \"" + RowText(frame, y) +
                                         "\"\n  in full:  \"" + RowText(full, y) + "\"";
                return;
            }
        }
    }
    auto caret = [](const CaretPos& c) {
        if (!c.visible)
            return std::string("hidden");
        std::string at = "(";
        at += std::to_string(c.x);
        at += ',';
        at += std::to_string(c.y);
        at += ')';
        return at;
    };
    wm.compositionMismatch = where + "caret " + caret(frame.caret) + ", in full " + caret(full.caret);
}

}  // namespace

SIZE ScreenSize()
{
    WindowManager& wm = WM();
    if (!wm.screen) {
        // The display's size when first asked (the first window or the first frame); after
        // that only ApplyDisplaySize changes it, so it knows what to go back to.
        Display* display = CurrentDisplay();
        if (!display)
            return SIZE{80, 24};
        wm.screen = SIZE{display->width(), display->height()};
    }
    return *wm.screen;
}

// The one place a new size is applied. Everything sized by the screen is made on the way:
// the frame (and the check frame), then whatever each window's WM_SIZE handler builds. The
// old frame is let go only once all of it is in place.
bool ApplyDisplaySize(int width, int height)
{
    WindowManager& wm = WM();
    const SIZE before = ScreenSize();
    auto layOut = [] {
        std::vector<HWND> tops = TopLevelWindows();  // a handler may raise or close a window
        for (HWND top : tops)
            SendMessageW(top, WMP_DISPLAYCHANGE, 0, 0);
    };
    InvalidateFrame();
    CellScreen previous;
    bool swapped = false;
    try {
        CellScreen next(width, height);
        if (wm.checkComposition)
            wm.checkFrame.resize(width, height);
        previous = std::exchange(wm.frame, std::move(next));
        swapped = true;
        wm.screen = SIZE{width, height};
        layOut();
        return true;
    } catch (const std::bad_alloc&) {
        if (swapped)
            wm.frame = std::move(previous);
        wm.screen = before;
    }
    // Smaller than what failed; should even this run out, the windows stay as they are,
    // drawn clipped to the frame.
    try {
        layOut();
    } catch (const std::bad_alloc&) {
    }
    return false;
}

const CellScreen& ComposeFrame()
{
    WindowManager& wm = WM();
    SIZE screen = ScreenSize();
    int width = screen.cx;
    int height = screen.cy;
    if (wm.frame.width() != width || wm.frame.height() != height) {
        wm.frame.resize(width, height);
        wm.dirty.addAll();
    }
    wm.dirty.collect(height, wm.frame.changedRows);
    wm.dirty.clear();
    wm.caretStale = false;
    wm.frame.serial = ++wm.frameSerial;
    Compose(wm.frame, wm.frame.changedRows);
    if (wm.checkComposition)
        CheckComposition(wm.frame);
    return wm.frame;
}

void SetCompositionCheck(bool enabled)
{
    WM().checkComposition = enabled;
    if (enabled)
        WM().compositionMismatch.clear();
}

std::string CompositionMismatch()
{
    return WM().compositionMismatch;
}

}  // namespace platform
