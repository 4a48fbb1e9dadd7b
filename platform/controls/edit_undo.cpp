// The edit control's undo history (see edit_undo.h).
#include "controls/edit_undo.h"

namespace platform {

bool UndoHistory::merge(const UndoStep& step)
{
    if (!open_ || undo_.empty())
        return false;
    UndoStep& last = undo_.back();
    size_t lastEnd = last.pos + last.inserted.size();
    size_t before = last.bytes();
    if (step.removed.empty() && !step.inserted.empty()) {
        // Typing on at the end of what the step inserted.
        if (step.pos != lastEnd)
            return false;
        last.inserted += step.inserted;
    } else if (step.inserted.empty() && !step.removed.empty()) {
        size_t end = step.pos + step.removed.size();
        if (end == lastEnd && step.pos >= last.pos) {
            // Backspace over what was just typed.
            last.inserted.erase(step.pos - last.pos);
        } else if (end == last.pos) {
            // Backspace on past the start: the step now replaces more of the old text.
            last.removed.insert(0, step.removed);
            last.pos = step.pos;
        } else if (step.pos == lastEnd) {
            // Delete after the step.
            last.removed += step.removed;
        } else {
            return false;
        }
    } else {
        return false;
    }
    last.after = step.after;
    bytes_ = bytes_ - before + last.bytes();
    // Typing that was all taken back again leaves nothing to undo.
    if (last.removed.empty() && last.inserted.empty()) {
        bytes_ -= last.bytes();
        undo_.pop_back();
        open_ = false;
    }
    return true;
}

void UndoHistory::record(UndoStep step, Grouping grouping)
{
    bool join = grouping == Grouping::Typing && redo_.empty();
    if (!(join && merge(step))) {
        undo_.push_back(std::move(step));
        bytes_ += undo_.back().bytes();
        open_ = grouping == Grouping::Typing;
    }
    for (const UndoStep& s : redo_)
        bytes_ -= s.bytes();
    redo_.clear();
    trim();
}

void UndoHistory::trim()
{
    // The newest step stays even when it alone exceeds the budget: its size is bounded
    // by the text's, and losing it would make the last edit impossible to undo.
    while (undo_.size() > 1 && bytes_ > budget_) {
        bytes_ -= undo_.front().bytes();
        undo_.pop_front();
    }
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    open_ = false;
}

}  // namespace platform
