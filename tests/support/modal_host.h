// A small program for testing modal boxes: one plain main window that runs the test's
// action (a message box, a dialog, a file dialog) when the test posts kRunAction to it, and
// keeps what each run returned. The main window logs the input it receives, so a test can
// tell that nothing reached it while a box was up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "support/program_session.h"

namespace tavro_test {

constexpr UINT kRunAction = WM_USER + 100;

struct ModalHost {
    std::function<INT_PTR(HWND main)> action;
    std::vector<INT_PTR> results;  // one per finished run of the action
    // What the main window got: "key N", "char N", "click X,Y", "command ID CODE".
    std::vector<std::string> mainLog;
    bool mainEnabledAfter = false;  // as each run of the action returned
    bool mainFocusedAfter = false;
    HWND main = nullptr;
};

ModalHost& Host();

// Starts the host program in session with action and runs the action once; returns when
// the program waits for input (the box is up, or the action has finished).
void StartModalHost(ProgramSession& session, std::function<INT_PTR(HWND main)> action);
// Runs the action again (it must not be running).
void RunActionAgain(ProgramSession& session);

// The cell (column, row) where text (UTF-8) first appears on the screen, row by row.
std::optional<POINT> FindOnScreen(ProgramSession& session, std::string_view text);
// The row of the screen where text first appears, or -1.
int RowOf(ProgramSession& session, std::string_view text);
// Clicks the first cell of text on the screen; false when it is not shown.
bool ClickText(ProgramSession& session, std::string_view text);

}  // namespace tavro_test
