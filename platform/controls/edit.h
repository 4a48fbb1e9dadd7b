// The edit control, window class "edit": the editor's text view and the dialogs' text
// fields. Applications use it only through messages:
//   text      WM_SETTEXT (no EN_UPDATE; empties the undo history), WM_GETTEXT,
//             WM_GETTEXTLENGTH, EM_REPLACESEL (wParam TRUE: undoable), EM_LIMITTEXT
//             (0: the largest), EM_GETLIMITTEXT, EM_GETLINECOUNT
//   selection EM_SETSEL (0, -1 selects all; a start of -1 removes the selection),
//             EM_GETSEL (start and end through the DWORD pointers and packed in the
//             result), EM_SCROLLCARET
//   editing   WM_UNDO / EM_UNDO, EM_CANUNDO, EM_EMPTYUNDOBUFFER, WM_CUT, WM_COPY, WM_PASTE,
//             WM_CLEAR; Ctrl+Y in the control redoes
//   other     WM_SETFONT, WM_GETFONT, WM_SETFOCUS, WM_KILLFOCUS, WM_SIZE, WM_GETDLGCODE,
//             WM_VSCROLL, WM_HSCROLL
// It tells its parent with WM_COMMAND(MAKEWPARAM(id, code), hwnd): EN_UPDATE when editing
// changed the text (before the redraw), EN_MAXTEXT when an insertion was cut short at the
// capacity, EN_ERRSPACE when memory ran out.
//
// Styles: ES_MULTILINE (without it: one line, Enter, Tab and Esc left to the dialog),
// ES_NOHIDESEL (the selection stays shown without the focus), WS_VSCROLL and WS_HSCROLL
// (scroll bars usable with the mouse). Lines never wrap; a terminal has no room for a
// border, so WS_BORDER draws none (a single-line field is underlined instead).
#pragma once

namespace platform {

// Registers the class "edit". Called from RegisterBuiltinClasses.
void RegisterEditClass();

}  // namespace platform
