// The edit control's text model: UTF-16 code units exactly as stored, with an index of
// line starts. It knows characters, line breaks and words, and nothing of the screen
// (columns, scrolling and the caret belong to the view).
//
// Line breaks: CR LF, a lone LF and a lone CR each end a line. A position is a code-unit
// offset 0..size(); a boundary is a position not inside a surrogate pair or a CR LF.
//
// The units live in a gap buffer: free room sits where the last edit was, so an edit moves
// only the units between the last edit and this one, and typing costs the same in any size
// of text. The line index defers the shift of the lines after the last edit in the same way
// (one pending offset), so it too is touched only between one edit and the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/unicode.h"

namespace platform {

enum class Bias { Backward, Forward };

// How a word motion sees a character.
enum class CharClass { Word, Space, Break, Other };

class EditText {
public:
    // Broken: line breaks split lines (multi-line controls). Single: the text is one line
    // and CR and LF are ordinary characters (single-line controls).
    enum class Lines { Broken, Single };

    explicit EditText(Lines mode = Lines::Broken);

    Lines mode() const { return mode_; }
    size_t size() const { return buf_.size() - (gapEnd_ - gapStart_); }
    char16_t operator[](size_t pos) const { return buf_[pos < gapStart_ ? pos : pos + (gapEnd_ - gapStart_)]; }
    // The whole text as one run of units, for copying it out: the room for edits moves to
    // the end first, which costs a move of the units after it. view() gives [from, to) the
    // same way, moving the room only when it lies inside. Either view is valid until the
    // next change or the next call of text() or view().
    std::u16string_view text() const { return view(0, size()); }
    std::u16string_view view(size_t from, size_t to) const;
    // The units from `from` up to `to` or the room for edits, whichever comes first, without
    // moving anything: scanning a range run by run costs no moves. Empty when from >= to.
    std::u16string_view run(size_t from, size_t to) const
    {
        if (from >= to)
            return {};
        if (from < gapStart_)
            return std::u16string_view(buf_.data() + from, std::min(to, gapStart_) - from);
        return std::u16string_view(buf_.data() + from + (gapEnd_ - gapStart_), to - from);
    }

    // Lines: at least one. lineStart(line) is where a line's text begins, lineEnd(line)
    // where it ends (where its break begins, or size() for the last line).
    // Counts the changes: equal numbers mean the same text.
    uint64_t version() const { return version_; }

    size_t lineCount() const { return starts_.size(); }
    size_t lineStart(size_t line) const { return starts_[line] + (line >= shiftFrom_ ? shift_ : 0); }
    size_t lineEnd(size_t line) const;
    // The line a position lies on; the position of a break belongs to the line it ends.
    size_t lineOf(size_t pos) const;

    // Replaces the units [from, to) with s. Pre: from <= to <= size(). s may view this text.
    // Strong guarantee: when memory runs out (std::bad_alloc) nothing has changed.
    void replace(size_t from, size_t to, std::u16string_view s);
    void assign(std::u16string_view s) { replace(0, size(), s); }

    // The text's first line break ("\r\n", "\n" or "\r"), or empty when it has none.
    std::u16string_view firstLineBreak() const;

    // Characters: a surrogate pair is one character, and in Broken mode so is CR LF.
    bool isBoundary(size_t pos) const;
    // The nearest boundary in the given direction (pos is clamped to size() first).
    size_t snap(size_t pos, Bias bias) const;
    size_t next(size_t pos) const;  // the boundary after the character at pos
    size_t prev(size_t pos) const;  // the boundary before pos
    // The code point at pos / just before pos; a lone surrogate comes back as itself.
    char32_t codePointAt(size_t pos) const
    {
        char16_t u = (*this)[pos];
        if (IsHighSurrogate(u) && pos + 1 < size() && IsLowSurrogate((*this)[pos + 1]))
            return CombineSurrogates(u, (*this)[pos + 1]);
        return u;
    }
    char32_t codePointBefore(size_t pos) const;

    // Words (Ctrl+Left/Right and double-click). A line break stops every motion.
    CharClass classAt(size_t pos) const;
    size_t wordRight(size_t pos) const;  // start of the next word, or past the line's end
    size_t wordLeft(size_t pos) const;   // start of this or the previous word
    // The run of like characters (word, spaces, punctuation) around pos on its line.
    std::pair<size_t, size_t> wordAt(size_t pos) const;

    // Makes every later growth of the text fail with std::bad_alloc once it would hold
    // more than units code units in total (0 lifts the ceiling). For tests of the
    // out-of-memory path, which real memory cannot reach reliably.
    static void SetMemoryCeilingForTesting(size_t units);

private:
    // The steps of replace. Only the first two allocate, and neither changes the text
    // when it fails.
    struct IndexSpan {
        size_t first = 0;  // the line index entries [first, end) an edit replaces
        size_t end = 0;
    };
    // Collects the edit's new line starts in fresh_ and makes room for them in starts_.
    IndexSpan newLineStarts(size_t from, size_t to, std::u16string_view s);
    void writeUnits(size_t from, size_t to, std::u16string_view s);  // into the gap buffer
    // Puts fresh_ in place of `replaced`; the lines after move by growth (modulo 2^64).
    void spliceLineStarts(IndexSpan replaced, size_t growth);
    void moveGap(size_t pos) const;
    // The first line from `begin` whose start is at least / beyond pos.
    size_t firstLineAtOrAfter(size_t pos, size_t begin) const;
    size_t firstLineAfter(size_t pos) const;

    Lines mode_;
    // The units, with unused room at [gapStart_, gapEnd_). Moving the room changes no
    // position, so it may happen in const functions.
    mutable std::u16string buf_;
    mutable size_t gapStart_ = 0;
    mutable size_t gapEnd_ = 0;
    // Line starts, ascending, starts_[0] == 0; those from shiftFrom_ on still need shift_
    // added (modulo 2^64: a shift to the left wraps).
    std::vector<size_t> starts_;
    size_t shiftFrom_ = 1;
    size_t shift_ = 0;
    std::vector<size_t> fresh_;  // the new line starts of an edit, kept for the next
    uint64_t version_ = 0;
};

CharClass ClassOf(char32_t cp);

}  // namespace platform
