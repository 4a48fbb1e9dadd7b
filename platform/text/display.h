// The display backend interface: the window manager composes frames into a CellScreen
// and hands them here; input comes back as events. The terminal backend and the
// in-memory backend (tests) both implement it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/cell.h"
#include "text/input_event.h"

namespace platform {

enum class Wait { Poll, Block };

class Display {
public:
    virtual ~Display() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Shows a complete frame. The backend sends only what differs from the last one.
    virtual void present(const CellScreen& frame) = 0;

    // Next input event. With Wait::Poll returns false at once when none is ready;
    // with Wait::Block waits until one is (a closed input yields SignalKind::Hangup), or
    // may return false after a wake-up that brought none.
    virtual bool nextEvent(InputEvent& event, Wait wait) = 0;

    // Hands copied text to the host's clipboard where the backend can (OSC 52, or the
    // desktop's CLIPBOARD selection in a window).
    virtual void offerClipboard(std::u16string_view text) { (void)text; }

    // The desktop's clipboard, where the backend reaches it both ways (a window). Then
    // Paste asks it, and what it answers is what there is to paste: hostClipboardText gives
    // the text (nullopt: none, or an owner that did not answer in time), hostClipboardHasText
    // whether there is some. Without one (a terminal) the platform's own clipboard serves.
    virtual bool hasHostClipboard() const { return false; }
    virtual std::optional<std::u16string> hostClipboardText() { return std::nullopt; }
    virtual bool hostClipboardHasText() { return false; }

    // Text the user selected, for the desktop's PRIMARY selection where there is one.
    virtual void offerSelection(std::u16string_view text) { (void)text; }

    // The process ends next: what outlives it is handed over (the terminal's settings and
    // screen, the desktop's clipboard).
    virtual void beforeExit() {}
};

// The display the window manager uses. Set once by start-up (or by a test) before
// WinMain runs; the window manager does not own it.
void SetDisplay(Display* display);
Display* CurrentDisplay();

}  // namespace platform
