// The edit control's text model: UTF-16 code units exactly as stored, with an index of
// line starts. It knows characters, line breaks and words, and nothing of the screen
// (columns, scrolling and the caret belong to the view).
//
// Line breaks: CR LF, a lone LF and a lone CR each end a line. A position is a code-unit
// offset 0..size(); a boundary is a position not inside a surrogate pair or a CR LF.
// Every edit costs one move of the text after the edit point plus one pass over the
// line index, so even a 64000-unit document edits in microseconds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    std::u16string_view text() const { return text_; }
    size_t size() const { return text_.size(); }
    char16_t operator[](size_t pos) const { return text_[pos]; }

    // Lines: at least one. lineStart(line) is where a line's text begins, lineEnd(line)
    // where it ends (where its break begins, or size() for the last line).
    size_t lineCount() const { return starts_.size(); }
    size_t lineStart(size_t line) const { return starts_[line]; }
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
        char16_t u = text_[pos];
        if (u >= 0xD800 && u <= 0xDBFF && pos + 1 < text_.size()) {
            char16_t v = text_[pos + 1];
            if (v >= 0xDC00 && v <= 0xDFFF)
                return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(v) - 0xDC00);
        }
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
    Lines mode_;
    std::u16string text_;
    std::vector<size_t> starts_;  // ascending; starts_[0] == 0
};

CharClass ClassOf(char32_t cp);

}  // namespace platform
