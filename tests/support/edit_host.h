// A tiny program holding only an edit control, for the control's tests: a top-level window
// whose one child is the edit control filling it, with the focus, and a log of the
// WM_COMMAND notifications the parent receives. Tests type, click and paste through the
// ProgramSession, send messages directly while the program waits, and read the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "controls/edit_control.h"
#include "support/program_session.h"

namespace tavro_test {

// The text view's styles, as the editor creates it.
constexpr DWORD kTextViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                 ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL;
// A dialog's one-line field.
constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;

class EditHost {
public:
    explicit EditHost(DWORD style = kTextViewStyle, int width = 40, int height = 10);
    ~EditHost();

    ProgramSession& session() { return session_; }
    HWND edit() const;
    HWND host() const;

    // Messages to the control, sent while the program waits for input.
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void setText(std::u16string_view text);  // WM_SETTEXT
    std::u16string text();                   // WM_GETTEXT
    void select(long anchor, long caret);    // EM_SETSEL
    // The control's own state (caret, anchor, scroll position).
    platform::EditControl& state();

    // Notification codes the parent received since the last call, oldest first.
    std::vector<WORD> notices();
    // Called on each notification, inside the parent's window procedure.
    void onNotice(std::function<void(WORD code)> hook);

    // Runs pending input, lets the program draw, and returns the screen's rows with
    // trailing blanks removed. Keeps the program running for more input.
    std::vector<std::string> screen();
    platform::CaretPos caret();                // after screen()
    const platform::Cell& cell(int x, int y);  // after screen()

    // Runs the queued input until the program waits again (every call above does).
    void sync();

private:
    ProgramSession session_;
};

}  // namespace tavro_test
