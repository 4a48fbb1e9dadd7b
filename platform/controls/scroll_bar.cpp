// The scroll bar's arithmetic, hit test and drawing, shared by the edit control and the
// list box so that their thumbs agree at the same proportions.
#include "controls/scroll_bar.h"

#include <algorithm>

namespace platform {

Thumb ThumbOf(int track, size_t visible, size_t position, size_t maxPosition)
{
    if (track <= 0)
        return Thumb{};
    if (maxPosition == 0)
        return Thumb{0, track};
    // In doubles: a range near SIZE_MAX neither overflows nor loses the thumb.
    double total = double(maxPosition) + double(visible);
    int length = std::clamp(int(double(track) * double(visible) / total), 1, track);
    int start = int((double(track - length) * double(std::min(position, maxPosition))) / double(maxPosition) + 0.5);
    return Thumb{start, length};
}

Thumb ScrollBar::thumb() const
{
    return ThumbOf(track(), visible, position, maxPosition);
}

BarHit ScrollBar::hitAt(int along) const
{
    if (ends == BarEnds::Arrows) {
        if (length < 2)
            return BarHit{};
        if (along == 0)
            return BarHit{BarPart::LineBack};
        if (along == length - 1)
            return BarHit{BarPart::LineForward};
    }
    int cell = trackCellAt(along);
    Thumb t = thumb();
    BarPart part = cell < t.start               ? BarPart::PageBack
                   : cell >= t.start + t.length ? BarPart::PageForward
                                                : BarPart::Thumb;
    return BarHit{part, cell};
}

std::optional<size_t> ScrollBar::positionForThumbAt(int trackCell) const
{
    int free = track() - thumb().length;
    if (free <= 0)
        return std::nullopt;
    return size_t((double(std::clamp(trackCell, 0, free)) * double(maxPosition)) / double(free) + 0.5);
}

void ScrollBar::draw(Canvas& canvas, int x, int y, const BarLook& look) const
{
    bool vertical = axis == Axis::Vertical;
    RECT clip = canvas.clipRect();
    int from = 0, to = length;  // the bar's cells being repainted
    if (vertical) {
        from = std::max(0, int(clip.top) - y);
        to = std::min(length, int(clip.bottom) - y);
    } else if (y < clip.top || y >= clip.bottom) {
        return;
    }
    // Cells [a, b) of the bar, all drawn with ch.
    auto run = [&](int a, int b, char32_t ch, Style style) {
        a = std::max(a, from);
        b = std::min(b, to);
        if (a < b)
            canvas.fill(vertical ? RECT{x, y + a, x + 1, y + b} : RECT{x + a, y, x + b, y + 1}, ch, style);
    };
    int first = 0, end = length;  // the track's cells
    if (ends == BarEnds::Arrows) {
        if (length < 2) {
            run(0, length, look.track, look.trackStyle);
            return;
        }
        run(0, 1, look.back, look.trackStyle);
        run(length - 1, length, look.forward, look.trackStyle);
        first = 1;
        end = length - 1;
    }
    // The track in three runs: before the thumb, the thumb, after it.
    Thumb t = thumb();
    int thumbFrom = first + std::max(0, t.start);
    int thumbTo = std::min(end, first + t.start + t.length);
    run(first, std::min(thumbFrom, end), look.track, look.trackStyle);
    run(thumbFrom, thumbTo, look.thumb, look.thumbStyle);
    run(std::max(thumbTo, first), end, look.track, look.trackStyle);
}

}  // namespace platform
