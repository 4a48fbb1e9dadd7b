// Frames to terminal bytes (see frame_encoder.h).
#include "terminal/frame_encoder.h"

namespace platform {

void FrameEncoder::encode(const CellScreen& frame, std::string& out)
{
    // The compositor's list of changed rows holds against the frame composed just before.
    bool followsShown = writer_.cellsKnown() && frame.serial != 0 && frame.serial == shownSerial_ + 1;
    shownSerial_ = frame.serial;
    FramePass(writer_, frame, plan_).run(followsShown, out);
}

void FrameEncoder::reserve(int width, int height)
{
    writer_.reserve(width, height);
    plan_.row.reserve(size_t(width > 0 ? width : 0));
}

}  // namespace platform
