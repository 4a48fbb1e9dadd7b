// Which rows of the edit control a message changed. The window procedure takes a ViewState
// before each message and hands it to invalidateChanges afterwards, so every way the text,
// the selection or the scroll position can change is covered in one place: typing repaints
// its line, a new line repaints from there down, a selection change repaints the lines whose
// highlight changed, scrolling repaints the view, and moving the caret repaints nothing.
#include <algorithm>

#include "controls/edit_control.h"

namespace platform {
ViewState EditControl::viewState() const
{
    // Only what is cheap to take: this runs around every message.
    ViewState v;
    v.topLine = topLine;
    v.leftColumn = leftColumn;
    v.width = width;
    v.height = height;
    v.style = style();
    v.lineCount = text.lineCount();
    v.widest = widestValid_ && widestCount_ > 0 ? widest_ : -1;
    if (!sel.empty() && (focused || (v.style & ES_NOHIDESEL))) {
        v.selStart = sel.start();
        v.selEnd = sel.end();
        v.selFirstLine = text.lineOf(v.selStart);
        v.selLastLine = text.lineOf(v.selEnd);
    }
    return v;
}

void EditControl::invalidateChanges(const ViewState& before)
{
    ViewState now = viewState();
    int edits = edits_;
    bool replacedAll = replacedAll_;
    size_t editFirst = editFirstLine_, editLast = editLastLine_;
    edits_ = 0;
    replacedAll_ = false;

    if (replacedAll || now.topLine != before.topLine || now.leftColumn != before.leftColumn ||
        now.width != before.width || now.height != before.height || now.style != before.style) {
        InvalidateWindowArea(hwnd, nullptr);
        return;
    }
    EditLayout l = layout();
    // Lines [first, last] of the text, as rows of the view.
    auto lines = [&](size_t first, size_t last) {
        if (last < topLine || first >= topLine + size_t(l.textHeight))
            return;
        LONG top = LONG(std::max(first, topLine) - topLine);
        LONG bottom = LONG(std::min(last, topLine + size_t(l.textHeight) - 1) - topLine) + 1;
        RECT rows{0, top, width, bottom};
        InvalidateWindowArea(hwnd, &rows);
    };
    size_t lastVisible = topLine + size_t(std::max(1, l.textHeight)) - 1;

    if (edits > 0) {
        // Lines added or removed move every line below; several edits may have moved the
        // lines of the earlier ones.
        bool moved = now.lineCount != before.lineCount || edits > 1;
        lines(editFirst, moved ? std::max(lastVisible, editLast) : editLast);
        // The widest line, and with it the horizontal bar, may have changed (when it is not
        // known now, it is measured as the bar is drawn).
        bool sameThumb = before.widest >= 0 && now.widest >= 0;
        if (sameThumb && now.widest != before.widest)
            sameThumb = HorizontalBar(l, leftColumn, before.widest).thumb() ==
                        HorizontalBar(l, leftColumn, now.widest).thumb();
        if (l.horizontalBar && !sameThumb) {
            RECT bar{0, height - 1, width, height};
            InvalidateWindowArea(hwnd, &bar);
        }
    }

    bool hadSel = before.selStart != before.selEnd, hasSel = now.selStart != now.selEnd;
    if (edits > 0) {
        // Positions from before the edit mean nothing now: the old highlight goes by lines.
        if (hadSel)
            lines(before.selFirstLine, before.selLastLine);
        if (hasSel)
            lines(now.selFirstLine, now.selLastLine);
    } else if (hadSel != hasSel) {
        if (hadSel)
            lines(before.selFirstLine, before.selLastLine);
        else
            lines(now.selFirstLine, now.selLastLine);
    } else if (hasSel) {
        // Only the stretches between the old and the new ends changed their highlight.
        auto span = [&](size_t a, size_t b) {
            if (a != b)
                lines(text.lineOf(std::min(a, b)), text.lineOf(std::max(a, b)));
        };
        span(before.selStart, now.selStart);
        span(before.selEnd, now.selEnd);
    }

    if (l.verticalBar && now.lineCount != before.lineCount) {
        if (VerticalBar(l, topLine, before.lineCount).thumb() != VerticalBar(l, topLine, now.lineCount).thumb()) {
            RECT bar{width - 1, 0, width, l.textHeight};
            InvalidateWindowArea(hwnd, &bar);
        }
    }
}

}  // namespace platform
