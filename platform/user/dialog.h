// The dialog manager's inside: the dialog box class, running a box modally, and the
// keyboard rules the API's IsDialogMessageW applies. DialogBoxIndirectParamW builds boxes
// from templates; the message box and the file dialogs build theirs directly in cells and
// run them through the same RunDialogBox, so every box behaves alike.
//
// A dialog box is a WS_POPUP top-level window without a non-client area: its frame (and
// the title, when it has WS_CAPTION) is drawn on its outer ring of cells, and its children
// are placed inside that ring.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "user/window.h"

namespace platform {

// The private class of dialog boxes. Its window procedure hands each message to the dialog
// procedure first and does the default dialog handling for what that leaves.
inline constexpr std::u16string_view kDialogClassName = u"#32770";
// Registers the class; called from RegisterBuiltinClasses.
void RegisterDialogClass();

// What the dialog manager keeps for each dialog box.
class DialogState : public WindowState {
public:
    DLGPROC proc = nullptr;
    bool ended = false;        // EndDialog was called
    INT_PTR result = 0;        // its value
    int defaultId = 0;         // set by DM_SETDEFID; 0: the BS_DEFPUSHBUTTON child decides
    HWND lastFocus = nullptr;  // the control that had the focus when the box last lost it
};

// Creates a hidden dialog box of the dialog class at rect (screen cells), owned by owner's
// top-level window (none for a null owner), whose messages go to proc first. The caller
// creates the children, then runs it with RunDialogBox.
HWND CreateDialogBox(HWND owner, DWORD style, std::u16string_view title, RECT rect, DLGPROC proc);

// Runs a dialog box made by CreateDialogBox: disables the owner, sends WM_INITDIALOG with
// initParam (and, when the procedure returns TRUE, puts the focus on the first tab stop),
// shows the box above everything, and pumps messages through IsDialogMessageW until
// EndDialog. Then it destroys the box, enables the owner again and gives it the focus.
// Returns the EndDialog value, or nothing when the box was abandoned: WM_QUIT arrived (it
// is passed on to the outer loop), the input hung up, or the box was destroyed.
std::optional<INT_PTR> RunDialogBox(HWND dialog, LPARAM initParam);

// Places a dialog box in the middle of the display (at the top left when it is larger).
void CentreDialogBox(HWND dialog);

// The first enabled, visible child with WS_TABSTOP, or nullptr.
HWND FirstTabStop(HWND dialog);

// Whether hwnd is a push button (class "button"), which Enter presses when it has the focus.
bool IsPushButton(HWND hwnd);

}  // namespace platform
