// Changes to the edit control's text: the capacity, typing, undo and redo, the clipboard
// and the terminal's paste. Every change goes through replaceRange, which keeps the
// history, the caret and the scroll position in step with the text.
#include <algorithm>
#include <new>

#include "controls/edit_control.h"
#include "user/clipboard.h"

namespace platform {
namespace {

// How much of s to insert when only room units fit: never half a surrogate pair, never
// CR without its LF.
size_t CutPoint(std::u16string_view s, size_t room, bool crlfIsOne)
{
    size_t n = room;
    if (n == 0 || n >= s.size())
        return std::min(n, s.size());
    if (IsHighSurrogate(s[n - 1]) && IsLowSurrogate(s[n]))
        --n;
    else if (crlfIsOne && s[n - 1] == u'\r' && s[n] == u'\n')
        --n;
    return n;
}

// A single-line control takes text only up to its first line break.
std::u16string_view FirstLine(std::u16string_view s)
{
    size_t end = s.find_first_of(u"\r\n");
    return end == std::u16string_view::npos ? s : s.substr(0, end);
}

}  // namespace

std::u16string_view EditControl::lineBreak() const
{
    std::u16string_view first = text.firstLineBreak();
    return first.empty() ? std::u16string_view(u"\n") : first;
}

void EditControl::replaceRange(size_t from, size_t to, std::u16string_view s, Grouping grouping, Undoable undoable,
                               EditOutcome& out)
{
    UndoStep step;
    if (undoable == Undoable::Yes) {
        step.pos = from;
        step.removed.assign(text.view(from, to));
        step.inserted.assign(s);
        step.before = sel;
    }
    text.replace(from, to, s);  // the only step that changes anything; may throw
    // The edit may have joined a CR to an LF, or a high surrogate to a low one, around
    // the caret's place: it goes after the new pair.
    size_t caret = text.snap(from + s.size(), Bias::Forward);
    sel = Selection{caret, caret};
    out.changed = true;
    if (undoable == Undoable::Yes) {
        step.after = sel;
        try {
            history.record(std::move(step), grouping);
        } catch (const std::bad_alloc&) {
            // The text did change; a history that lacks this step would undo wrongly.
            history.clear();
            out.noMemory = true;
        }
    } else {
        history.clear();
    }
    noteEdit(from, from + s.size());
    wantColumn = -1;
    pendingHigh = 0;
    ensureCaretVisible();
}

void EditControl::replaceSelection(std::u16string_view s, Grouping grouping, Undoable undoable, EditOutcome& out)
{
    size_t from = sel.start(), to = sel.end();
    size_t kept = text.size() - (to - from);
    size_t room = limit > kept ? limit - kept : 0;
    if (s.size() > room) {
        out.truncated = true;
        s = s.substr(0, CutPoint(s, room, multiline()));
        if (s.empty())
            return;
    }
    if (s.empty() && from == to)
        return;
    replaceRange(from, to, s, grouping, undoable, out);
}

void EditControl::setText(std::u16string_view s)
{
    text.assign(s);
    history.clear();
    sel = Selection{};
    wantColumn = -1;
    pendingHigh = 0;
    topLine = 0;
    leftColumn = 0;
    widestValid_ = false;
    replacedAll_ = true;
}

void EditControl::typeCharacter(char16_t unit, EditOutcome& out)
{
    // A character beyond the BMP arrives as two WM_CHARs; it is inserted whole.
    if (IsHighSurrogate(unit)) {
        pendingHigh = unit;
        return;
    }
    if (IsLowSurrogate(unit)) {
        if (!pendingHigh)
            return;
        const char16_t pair[2] = {pendingHigh, unit};
        pendingHigh = 0;
        replaceSelection(std::u16string_view(pair, 2), Grouping::Typing, Undoable::Yes, out);
        return;
    }
    pendingHigh = 0;
    replaceSelection(std::u16string_view(&unit, 1), Grouping::Typing, Undoable::Yes, out);
}

void EditControl::keepBreaksApart(std::u16string& s) const
{
    // A lone LF put right after a lone CR (or a CR right before an LF) would join it into
    // one CR LF, and the line the user asked for would not appear. CR LF never joins.
    if (s.empty())
        return;
    size_t from = sel.start(), to = sel.end();
    if (s.front() == u'\n' && from > 0 && text[from - 1] == u'\r')
        s.insert(s.begin(), u'\r');
    if (s.back() == u'\r' && to < text.size() && text[to] == u'\n')
        s.push_back(u'\n');
}

void EditControl::insertLineBreak(EditOutcome& out)
{
    std::u16string br(lineBreak());
    keepBreaksApart(br);
    replaceSelection(br, Grouping::Typing, Undoable::Yes, out);
    // Each line typed is a step of its own.
    history.closeGroup();
}

void EditControl::backspace(EditOutcome& out)
{
    if (!sel.empty()) {
        replaceRange(sel.start(), sel.end(), u"", Grouping::Separate, Undoable::Yes, out);
        return;
    }
    if (sel.caret == 0)
        return;
    replaceRange(text.prev(sel.caret), sel.caret, u"", Grouping::Typing, Undoable::Yes, out);
}

void EditControl::deleteForward(EditOutcome& out)
{
    if (!sel.empty()) {
        replaceRange(sel.start(), sel.end(), u"", Grouping::Separate, Undoable::Yes, out);
        return;
    }
    if (sel.caret >= text.size())
        return;
    replaceRange(sel.caret, text.next(sel.caret), u"", Grouping::Typing, Undoable::Yes, out);
}

bool EditControl::canUndo() const
{
    if (!history.canUndo())
        return false;
    // Undo never makes the text grow beyond the capacity (it may have been lowered).
    const UndoStep& step = history.nextUndo();
    size_t after = text.size() - step.inserted.size() + step.removed.size();
    return after <= limit || after <= text.size();
}

void EditControl::undo(EditOutcome& out)
{
    if (!history.canUndo())
        return;
    if (!canUndo()) {
        out.truncated = true;
        return;
    }
    const UndoStep& next = history.nextUndo();
    size_t pos = next.pos, restored = next.removed.size();
    Selection before = next.before;
    history.undo([&](const UndoStep& step) { text.replace(step.pos, step.pos + step.inserted.size(), step.removed); });
    sel = before;
    out.changed = true;
    noteEdit(pos, pos + restored);
    wantColumn = -1;
    pendingHigh = 0;
    ensureCaretVisible();
}

void EditControl::redo(EditOutcome& out)
{
    if (!history.canRedo())
        return;
    const UndoStep& next = history.nextRedo();
    size_t after = text.size() - next.removed.size() + next.inserted.size();
    if (after > limit && after > text.size()) {
        out.truncated = true;
        return;
    }
    size_t pos = next.pos, inserted = next.inserted.size();
    Selection afterSel = next.after;
    history.redo([&](const UndoStep& step) { text.replace(step.pos, step.pos + step.removed.size(), step.inserted); });
    sel = afterSel;
    out.changed = true;
    noteEdit(pos, pos + inserted);
    wantColumn = -1;
    pendingHigh = 0;
    ensureCaretVisible();
}

void EditControl::copy()
{
    if (!sel.empty())
        SetClipboardText(text.view(sel.start(), sel.end()));
}

void EditControl::cut(EditOutcome& out)
{
    if (sel.empty())
        return;
    copy();
    replaceRange(sel.start(), sel.end(), u"", Grouping::Separate, Undoable::Yes, out);
}

void EditControl::paste(EditOutcome& out)
{
    ClipboardSource source = ClipboardSource::Program;
    const std::u16string* clip = ClipboardText(&source);
    if (!clip || clip->empty())
        return;
    if (source == ClipboardSource::Desktop) {
        std::u16string pasted = *clip;
        terminalPaste(pasted, out);
        return;
    }
    // Copied: the parent may change the clipboard while it is told of the change.
    std::u16string s = multiline() ? *clip : std::u16string(FirstLine(*clip));
    replaceSelection(s, Grouping::Separate, Undoable::Yes, out);
}

void EditControl::clear(EditOutcome& out)
{
    if (!sel.empty())
        replaceRange(sel.start(), sel.end(), u"", Grouping::Separate, Undoable::Yes, out);
}

void EditControl::terminalPaste(std::u16string_view pasted, EditOutcome& out)
{
    if (!multiline()) {
        replaceSelection(FirstLine(pasted), Grouping::Separate, Undoable::Yes, out);
        return;
    }
    // Terminals send line breaks as CR (or whatever the source had); the text keeps its own.
    std::u16string_view br = lineBreak();
    std::u16string s;
    s.reserve(pasted.size());
    for (size_t i = 0; i < pasted.size(); ++i) {
        char16_t u = pasted[i];
        if (u == u'\r' || u == u'\n') {
            if (u == u'\r' && i + 1 < pasted.size() && pasted[i + 1] == u'\n')
                ++i;
            s += br;
        } else {
            s += u;
        }
    }
    keepBreaksApart(s);
    replaceSelection(s, Grouping::Separate, Undoable::Yes, out);
}

}  // namespace platform
