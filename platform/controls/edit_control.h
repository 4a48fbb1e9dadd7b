// The edit control's per-window state and operations, shared by its files:
//   edit.cpp          the window procedure: messages, keys, notifications
//   edit_editing.cpp  changes to the text: capacity, undo and redo, clipboard, paste
//   edit_view.cpp     columns, scrolling, caret motion, the mouse and the scroll bars
//   edit_paint.cpp    drawing
//   edit_repaint.cpp  which rows of the view a message changed, to be drawn again
// The text model (edit_text.h) and the history (edit_undo.h) know nothing of the screen;
// this object keeps the caret, the selection and the scroll position, and draws both.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "controls/edit_text.h"
#include "controls/edit_undo.h"
#include "controls/scroll_bar.h"
#include "text/input_event.h"
#include "user/window.h"

namespace platform {

// The most text a control takes when EM_LIMITTEXT is given 0, and what it takes before
// any EM_LIMITTEXT.
constexpr size_t kEditMaxLimit = 0x7FFFFFFE;
constexpr size_t kEditDefaultLimit = 32767;

enum class SelectMode { Move, Extend };
enum class Undoable { No, Yes };
enum class Rounding { Down, Nearest };  // a column inside a wide character: before it, or the nearer side
enum class Clicks { Single, Double };

// What a message did to the text, for the notifications sent once the control is
// consistent again (the parent may do anything in response, even send more messages).
struct EditOutcome {
    bool changed = false;    // EN_UPDATE
    bool truncated = false;  // EN_MAXTEXT: an insertion was cut short at the capacity
    bool noMemory = false;   // EN_ERRSPACE
};

enum class DragMode { None, Text, VerticalThumb, HorizontalThumb };

// Where the client area's cells go: text, then a scroll bar column and row.
struct EditLayout {
    int textWidth = 0;
    int textHeight = 0;
    bool verticalBar = false;
    bool horizontalBar = false;
    int page() const { return textHeight > 1 ? textHeight - 1 : 1; }  // lines PgUp/PgDn move
};

// The vertical bar for a text of `lines` lines shown from line `top`, and the horizontal
// bar for a widest line of `widest` columns shown from column `left` (edit_view.cpp).
ScrollBar VerticalBar(const EditLayout& l, size_t top, size_t lines);
ScrollBar HorizontalBar(const EditLayout& l, int left, int widest);

// What the view showed before a message, compared afterwards to repaint only what changed.
struct ViewState {
    size_t topLine = 0;
    int leftColumn = 0;
    int width = 0;
    int height = 0;
    DWORD style = 0;
    size_t lineCount = 0;
    size_t selStart = 0;  // the selection as drawn (empty when hidden)
    size_t selEnd = 0;
    size_t selFirstLine = 0;  // the lines it is drawn on
    size_t selLastLine = 0;
    int widest = -1;  // the widest line's columns, -1 when not known
};

class EditControl final : public WindowState {
public:
    EditControl(HWND hwnd, bool multiline);

    const HWND hwnd;
    EditText text;
    UndoHistory history;
    Selection sel;
    size_t limit = kEditDefaultLimit;
    HFONT font = nullptr;
    bool focused = false;
    char16_t pendingHigh = 0;  // a typed high surrogate waiting for its low half
    int wantColumn = -1;       // the column Up and Down keep to, -1 when none
    size_t topLine = 0;        // first line shown
    int leftColumn = 0;        // first column shown
    int width = 0;             // client size in cells
    int height = 0;
    DragMode drag = DragMode::None;
    int thumbGrab = 0;  // where in the thumb the pointer holds it

    bool multiline() const { return text.mode() == EditText::Lines::Broken; }
    DWORD style() const;  // the window's current style bits

    // ---- Changing the text (edit_editing.cpp) ----
    // Replaces the selection with s, cut at the capacity without splitting a surrogate
    // pair or CR LF; when nothing of a non-empty s fits the text stays as it is. The
    // caret ends after the insertion.
    void replaceSelection(std::u16string_view s, Grouping grouping, Undoable undoable, EditOutcome& out);
    // Replaces [from, to) with s as one edit (no capacity check).
    void replaceRange(size_t from, size_t to, std::u16string_view s, Grouping grouping, Undoable undoable,
                      EditOutcome& out);
    void setText(std::u16string_view s);  // WM_SETTEXT: no notification, history emptied
    void typeCharacter(char16_t unit, EditOutcome& out);
    void insertLineBreak(EditOutcome& out);
    void backspace(EditOutcome& out);
    void deleteForward(EditOutcome& out);
    bool canUndo() const;
    void undo(EditOutcome& out);
    void redo(EditOutcome& out);
    void copy();
    void cut(EditOutcome& out);
    void paste(EditOutcome& out);
    void clear(EditOutcome& out);
    void terminalPaste(std::u16string_view pasted, EditOutcome& out);
    // Makes a line break at either end of s, about to replace the selection, CR LF where
    // it would otherwise join a lone CR or LF beside the selection into one break.
    void keepBreaksApart(std::u16string& s) const;
    // The line break Enter and pastes insert: the text's own first one, or LF.
    std::u16string_view lineBreak() const;

    // ---- Repainting (edit_repaint.cpp) ----
    ViewState viewState() const;
    // Marks for repainting the rows that differ from `before`: the lines edited since (see
    // noteEdit), selection changes, scrolling, the scroll bars. The caret needs nothing: the
    // compositor asks for it every frame.
    void invalidateChanges(const ViewState& before);

    // ---- The view (edit_view.cpp) ----
    EditLayout layout() const;
    int columnOf(size_t pos) const;  // remembers the last answer until the text changes
    size_t positionAtColumn(size_t line, int column, Rounding rounding) const;
    int widestLine();  // columns of the widest line (cached between edits)
    size_t maxTopLine() const;
    int maxLeftColumn();
    void scrollTo(size_t line, int column);  // clamped to the scroll range
    void scrollBy(long lines, long columns);
    void ensureCaretVisible();
    // Records that [from, insertedEnd) now holds new text, in place of what was there.
    void noteEdit(size_t from, size_t insertedEnd);
    void moveCaret(size_t pos, SelectMode mode);
    void setSelection(long start, long end);  // EM_SETSEL rules
    bool handleNavigationKey(UINT vk, uint8_t mods);
    void verticalScroll(int code, int position);    // WM_VSCROLL codes
    void horizontalScroll(int code, int position);  // WM_HSCROLL codes
    void wheel(int delta, Axis axis);
    void buttonDown(int x, int y, WPARAM flags, Clicks clicks);
    void barButtonDown(const ScrollBar& bar, int along);  // a press on bar cell `along`
    void mouseMove(int x, int y);
    void buttonUp();
    // A selection made with the mouse, offered to the desktop as its PRIMARY selection.
    void offerSelection();
    // A middle click: where it pastes (a window), the caret goes to the pointer first.
    void middleClick(int x, int y);

private:
    // Every line's columns, kept in step with the text by noteEdit, and the widest of them
    // with how many lines are that wide; when none is left, the next widest is found in
    // lineWidths_ without measuring the text again. All unknown until first asked for
    // after setText.
    std::vector<int> lineWidths_{0};
    int widest_ = 0;
    size_t widestCount_ = 1;
    bool widestValid_ = true;
    // columnOf's last answer: the caret's column is asked for several times per key.
    mutable size_t columnPos_ = size_t(-1);
    mutable uint64_t columnVersion_ = 0;
    mutable int column_ = 0;
    // Edits since the last invalidateChanges: how many, and the lines they touched (as the
    // text stood after each); all of it after setText.
    int edits_ = 0;
    size_t editFirstLine_ = 0;
    size_t editLastLine_ = 0;
    bool replacedAll_ = false;
};

// Draws the control (edit_paint.cpp).
void PaintEdit(HWND hwnd, Canvas& canvas);

}  // namespace platform
