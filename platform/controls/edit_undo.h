// The edit control's undo history: each step is one replacement of text at a position,
// with the selection before and after it. Consecutive typing joins one open step; the
// history keeps every step that fits a fixed memory budget, dropping the oldest first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace platform {

// The selection as the view keeps it: the caret is the end that moves.
struct Selection {
    size_t anchor = 0;
    size_t caret = 0;
    size_t start() const { return std::min(anchor, caret); }
    size_t end() const { return std::max(anchor, caret); }
    bool empty() const { return anchor == caret; }
    bool operator==(const Selection&) const = default;
};

struct UndoStep {
    size_t pos = 0;
    std::u16string removed;   // what stood at pos before the edit
    std::u16string inserted;  // what stands at pos after it
    Selection before;
    Selection after;
    size_t units() const { return removed.size() + inserted.size(); }
    // What the step costs the history: the record and the text it holds.
    size_t bytes() const { return sizeof(UndoStep) + units() * sizeof(char16_t); }
};

enum class Grouping {
    Separate,  // a step of its own (paste, cut, Enter ...)
    Typing,    // joins the open step when it adjoins it: typed characters, Backspace, Delete
};

class UndoHistory {
public:
    // 4 MiB: some 40,000 typed words, or a 64,000-character text replaced whole 30 times,
    // while a history that is never filled costs nothing.
    static constexpr size_t kBudgetBytes = size_t(4) << 20;

    explicit UndoHistory(size_t budgetBytes = kBudgetBytes) : budget_(budgetBytes) {}

    // Records an edit already made to the text and forgets what could be redone.
    // Strong guarantee: when memory runs out nothing has changed (the caller, whose text
    // did change, then clears the history).
    void record(UndoStep step, Grouping grouping);
    // The next edit starts a step of its own (the caret moved, the view lost the focus).
    void closeGroup() { open_ = false; }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    const UndoStep& nextUndo() const { return undo_.back(); }
    const UndoStep& nextRedo() const { return redo_.back(); }

    // Pre: canUndo() / canRedo(). apply(step) changes the text; when it throws, the
    // history is as it was.
    template <class Apply> void undo(Apply&& apply)
    {
        redo_.reserve(redo_.size() + 1);
        apply(undo_.back());
        redo_.push_back(std::move(undo_.back()));
        undo_.pop_back();
        open_ = false;
    }
    template <class Apply> void redo(Apply&& apply)
    {
        // The deque cannot reserve: its new slot is made before the text changes.
        undo_.emplace_back();
        try {
            apply(redo_.back());
        } catch (...) {
            undo_.pop_back();
            throw;
        }
        undo_.back() = std::move(redo_.back());
        redo_.pop_back();
        open_ = false;
    }

    void clear();

    size_t undoDepth() const { return undo_.size(); }
    size_t redoDepth() const { return redo_.size(); }
    size_t bytes() const { return bytes_; }  // what every step held costs, as UndoStep::bytes

private:
    bool merge(const UndoStep& step);
    void trim();

    size_t budget_;
    std::deque<UndoStep> undo_;   // oldest first, dropped from the front when over budget
    std::vector<UndoStep> redo_;  // the next to redo last
    size_t bytes_ = 0;
    bool open_ = false;
};

}  // namespace platform
