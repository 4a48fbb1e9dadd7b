// Composition: the window tree drawn into one frame, bottom to top, each window's
// painter clipped to its rectangle and its parent's. Only the focus window may place
// the caret.
#include "display/canvas.h"
#include "display/display.h"
#include "user/window.h"
#include "user/window_manager.h"

namespace platform {
namespace {

void PaintTree(HWND hwnd, const Canvas& parent)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return;
    Canvas canvas = parent.sub(w->rect);
    canvas.allowCaret(hwnd == WM().focus);
    canvas.fill(U' ', Style{});
    if (w->paint)
        w->paint(hwnd, canvas);
    // The painter may not destroy windows, but copy the list all the same: it is cheap.
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        PaintTree(child, canvas);
}

}  // namespace

const CellScreen& ComposeFrame()
{
    WindowManager& wm = WM();
    Display* display = CurrentDisplay();
    int width = display ? display->width() : 80;
    int height = display ? display->height() : 24;
    if (wm.frame.width() != width || wm.frame.height() != height)
        wm.frame.resize(width, height);
    else
        wm.frame.clear();
    Canvas root(wm.frame, POINT{0, 0}, RECT{0, 0, width, height});
    std::vector<HWND> tops = wm.topLevel;
    for (HWND top : tops)
        PaintTree(top, root);
    wm.frameDirty = false;
    return wm.frame;
}

}  // namespace platform
