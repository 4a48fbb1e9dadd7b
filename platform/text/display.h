// The display backend interface: the window manager composes frames into a CellScreen
// and hands them here; input comes back as events. The terminal backend and the
// in-memory backend (tests) both implement it.
#pragma once

#include <memory>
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

    // Hands copied text to the host's clipboard where the backend can (OSC 52).
    virtual void offerClipboard(std::u16string_view text) { (void)text; }
};

// The display the window manager uses. Set once by start-up (or by a test) before
// WinMain runs; the window manager does not own it.
void SetDisplay(Display* display);
Display* CurrentDisplay();

}  // namespace platform
