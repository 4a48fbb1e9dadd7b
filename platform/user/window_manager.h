// The window manager's process-wide state, shared by the window*.cpp files, message_loop.cpp
// and compositor.cpp only. Everything else goes through window.h or the API.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/cell.h"
#include "text/input_event.h"
#include "text/ring_queue.h"
#include "kernel/handle_table.h"
#include "user/dirty_rows.h"
#include "user/window.h"

namespace platform {

struct WindowClassInfo {
    std::u16string name;
    WNDPROC proc = nullptr;
    PaintFn paint = nullptr;
    UINT style = 0;
};

struct LastClick {
    std::chrono::steady_clock::time_point time{};
    int x = -1;
    int y = -1;
    MouseButton button = MouseButton::None;
};

// Everything the window manager keeps between calls. ResetWindowManager gives it a fresh
// value (keeping only the platform's own classes), so a field added here is reset with the
// rest.
struct WindowManager {
    HandleTable<Window, HWND, HandleKind::Window> windows;
    std::vector<HWND> topLevel;                         // z-order, last on top
    std::map<std::u16string, WindowClassInfo> classes;  // by lowercase name

    RingQueue<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    bool hungUp = false;
    bool closePending = false;  // a request to close that came while a modal box was up

    HWND focus = nullptr;
    HWND capture = nullptr;
    uint8_t modifiers = 0;  // as of the input message being handled
    uint8_t buttons = 0;    // bit 0 left, 1 middle, 2 right: held down
    POINT mouse{};
    LastClick lastClick;

    DirtyRows dirty;         // what the next frame must compose again
    bool caretStale = true;  // a message ran since the last frame: the caret may have moved
    CellScreen frame;        // the frame composed last, kept between frames
    // The size windows are laid out in and frames composed at (see ScreenSize); none until
    // it is first asked for.
    std::optional<SIZE> screen;
    uint64_t frameSerial = 0;
    bool checkComposition = false;    // tests: compare each frame with a full composition
    std::string compositionMismatch;  // the first difference found, "" when none
    CellScreen checkFrame;            // the full composition it is compared with
};

WindowManager& WM();

// Shared by the window*.cpp files.

// The class registered under a name (compared without regard to case), or nullptr (also for
// a null name).
const WindowClassInfo* FindWindowClass(LPCWSTR name);

// Where hwnd's client rectangle `rect` (nullptr: all of it) shows on screen: clipped by the
// window and every ancestor; empty when an ancestor is hidden. A hidden hwnd itself shows
// nothing, or with WhenHidden::Area the area it would show in.
enum class WhenHidden { Nothing, Area };
RECT ShownArea(HWND hwnd, const RECT* rect, WhenHidden whenHidden);
// Marks a screen area (from ShownArea) as needing composition.
void InvalidateShown(const RECT& area);

}  // namespace platform
