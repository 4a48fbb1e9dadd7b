// The display in an X11 window (through XWayland on a Wayland desktop too): frames are
// painted by the CellPainter into a pixmap on the server, only the cells that changed, in
// row strips, and copied to the window; an Expose copies again from the pixmap without a
// new frame. Input comes from the X connection and the signal pipe.
//
// Events: keys (through the input method, opened after the first frame, so compose and
// dead keys give their characters) as the terminal's key events; the mouse in cells; focus;
// a size in whole cells as ResizeEvent (what is beyond whole cells shows the background);
// the window manager's close (WM_DELETE_WINDOW; a second one before any key or click is
// the same request), SIGTERM and SIGINT as SignalKind::Close; SIGHUP as SignalKind::Hangup;
// SIGCONT as SignalKind::Redraw, the next frame painted whole. A lost connection to the
// server ends the process at once, writing nothing, as a hang-up would.
#pragma once

// Ours first: X's headers define None, which our enumerations name.
#include "text/display.h"
#include "text/signal_pipe.h"
#include "window/window_backend.h"
#include "window/cell_painter.h"
#include "window/selections.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <deque>
#include <memory>
#include <string>

namespace platform {

class WindowDisplay final : public Display {
public:
    // The window's first size, in cells.
    static constexpr int kStartCols = 80;
    static constexpr int kStartRows = 30;
    // The smallest the window manager may make it.
    static constexpr int kMinCols = 20;
    static constexpr int kMinRows = 6;
    // The exit status when the server goes away.
    static constexpr int kLostServerStatus = 129;

    static std::unique_ptr<WindowDisplay> Open(const WindowRequest& request, std::string& error);
    ~WindowDisplay() override;
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    int width() const override { return cols_; }
    int height() const override { return rows_; }
    void present(const CellScreen& frame) override;
    bool nextEvent(InputEvent& event, Wait wait) override;
    // The desktop's CLIPBOARD and PRIMARY (selections.h).
    void offerClipboard(std::u16string_view text) override;
    bool hasHostClipboard() const override { return true; }
    std::optional<std::u16string> hostClipboardText() override;
    bool hostClipboardHasText() override;
    void offerSelection(std::u16string_view text) override;
    void beforeExit() override;

private:
    WindowDisplay(::Display* dpy, std::unique_ptr<CellPainter> painter);
    bool createWindow(const WindowRequest& request, std::string& error);
    void makePixmap(int width, int height);
    void fillBackground(int x, int y, int width, int height);
    void paintSpan(const CellScreen& frame, int y, int x0, int x1);
    void settleFirstExposures();
    void openInputMethod();
    void readServer();
    void handle(XEvent& event);
    void onKey(XKeyEvent& event);
    void onButton(const XButtonEvent& event, bool press);
    void onMotion(const XMotionEvent& event);
    void onConfigure(int width, int height);
    void onClientMessage(const XClientMessageEvent& event);
    void handleSignals();
    int cellX(int px) const;
    int cellY(int py) const;

    ::Display* dpy_;
    int screen_;
    Window window_ = 0;
    Pixmap pixmap_ = 0;  // what the window shows: an Expose copies from here
    GC gc_ = nullptr;
    std::unique_ptr<CellPainter> painter_;
    std::unique_ptr<Selections> selections_;
    std::u16string copied_;             // what the window put on CLIPBOARD, while it owns it
    Time lastInputTime_ = CurrentTime;  // of the last key or click: selections are owned as of it
    SignalPipe signals_;
    XIM im_ = nullptr;
    XIC ic_ = nullptr;
    bool imTried_ = false;
    Atom wmProtocols_ = 0;
    Atom wmDeleteWindow_ = 0;
    Atom netWmPing_ = 0;
    int cols_ = kStartCols;
    int rows_ = kStartRows;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    CellScreen shown_;  // the frame the pixmap shows: its cells, caret and serial
    bool shownValid_ = false;
    bool closeUnanswered_ = false;  // a close request passed on, and no key or click since
    int lastMotionX_ = -1;
    int lastMotionY_ = -1;
    std::deque<InputEvent> queue_;
};

}  // namespace platform
