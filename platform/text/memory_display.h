// The in-memory display: input comes from a script, frames are kept for reading as
// text. Whole-program tests and benchmarks run the real program on it.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "text/display.h"

namespace platform {

class MemoryDisplay : public Display {
public:
    MemoryDisplay(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void present(const CellScreen& frame) override;
    bool nextEvent(InputEvent& event, Wait wait) override;
    void offerClipboard(std::u16string_view text) override { offered_ = std::u16string(text); }

    // Queues input for the program.
    void push(InputEvent event) { input_.push_back(std::move(event)); }
    bool hasInput() const { return !input_.empty(); }
    // Changes the size and tells the program, as a terminal resize would.
    void resize(int width, int height);

    // Called when the program waits for input and none is queued; it may queue some.
    // Without it, an empty queue means the input has hung up.
    std::function<void()> onIdle;
    // Called with each frame as it is presented, before it is kept.
    std::function<void(const CellScreen&)> onPresent;

    const CellScreen& screen() const { return shown_; }
    int framesShown() const { return frames_; }
    // A row of the last frame shown, as UTF-8 (wide characters once, marks after them).
    std::string row(int y) const;
    // All rows, each ended by a newline.
    std::string text() const;
    const std::u16string& offeredClipboard() const { return offered_; }

private:
    int width_;
    int height_;
    std::deque<InputEvent> input_;
    CellScreen shown_;
    int frames_ = 0;
    std::u16string offered_;
};

}  // namespace platform
