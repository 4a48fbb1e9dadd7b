// The in-memory display (see memory_display.h).
#include "text/memory_display.h"

#include "text/unicode.h"

namespace platform {

MemoryDisplay::MemoryDisplay(int width, int height) : width_(width), height_(height), shown_(width, height) {}

void MemoryDisplay::present(const CellScreen& frame)
{
    if (onPresent)
        onPresent(frame);
    shown_ = frame;
    ++frames_;
}

bool MemoryDisplay::nextEvent(InputEvent& event, Wait wait)
{
    if (input_.empty() && wait == Wait::Block && onIdle)
        onIdle();
    if (input_.empty()) {
        // With a script attached, an idle turn that queued nothing is a spurious wake-up
        // (the script may have posted messages instead); without one, input has ended.
        if (wait == Wait::Poll || onIdle)
            return false;
        event = SignalEvent{SignalKind::Hangup};
        return true;
    }
    event = std::move(input_.front());
    input_.pop_front();
    return true;
}

void MemoryDisplay::resize(int width, int height)
{
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    push(ResizeEvent{width_, height_});
}

std::string MemoryDisplay::row(int y) const
{
    std::string out;
    if (y < 0 || y >= shown_.height())
        return out;
    for (int x = 0; x < shown_.width(); ++x) {
        const Cell& c = shown_.at(x, y);
        if (c.width == 0)
            continue;
        AppendUtf8(out, c.ch);
        for (char32_t m : c.marks)
            if (m)
                AppendUtf8(out, m);
    }
    return out;
}

std::string MemoryDisplay::text() const
{
    std::string out;
    for (int y = 0; y < shown_.height(); ++y) {
        out += row(y);
        out += '\n';
    }
    return out;
}

}  // namespace platform
