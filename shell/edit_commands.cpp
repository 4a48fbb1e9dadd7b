// The Edit menu's commands and item state.
#include "shell/edit_commands.h"

#include "resources/resource.h"
#include "shell/main_window.h"

// Turns Edit menu identifiers into messages for the text view in hwndEdit, and greys the items by
// asking that view and the clipboard what is possible. No state is kept here, so the answers are
// fetched afresh at each update.
int EditCommand(int id)
{
    switch (id) {
    case IDM_UNDO:
        SendMessageW(hwndEdit, WM_UNDO, 0, 0);
        break;
    case IDM_CUT:
        SendMessageW(hwndEdit, WM_CUT, 0, 0);
        break;
    case IDM_COPY:
        SendMessageW(hwndEdit, WM_COPY, 0, 0);
        break;
    case IDM_PASTE:
        SendMessageW(hwndEdit, WM_PASTE, 0, 0);
        break;
    case IDM_DELETE:
        SendMessageW(hwndEdit, WM_CLEAR, 0, 0);
        break;
    case IDM_SELECTALL:
        // A start of 0 with an end of -1 selects the whole text.
        SendMessageW(hwndEdit, EM_SETSEL, 0, -1);
        break;
    }
    return 0;
}

static UINT EnabledWhen(BOOL condition)
{
    return condition ? MF_ENABLED : MF_GRAYED;
}

int UpdateEditMenu(HMENU hmenu, LPARAM lParam)
{
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    BOOL fSelection;

    if (lParam != 1)
        return 0;
    EnableMenuItem(hmenu, IDM_UNDO, MF_BYCOMMAND | EnabledWhen(SendMessageW(hwndEdit, EM_CANUNDO, 0, 0) != 0));
    EnableMenuItem(hmenu, IDM_PASTE, MF_BYCOMMAND | EnabledWhen(IsClipboardFormatAvailable(CF_TEXT)));
    SendMessageW(hwndEdit, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    // Equal ends mean a bare caret: 5 and 5 grey Cut, Copy and Delete, while 5 and 9 enable them.
    fSelection = dwStart != dwEnd;
    EnableMenuItem(hmenu, IDM_CUT, MF_BYCOMMAND | EnabledWhen(fSelection));
    EnableMenuItem(hmenu, IDM_COPY, MF_BYCOMMAND | EnabledWhen(fSelection));
    EnableMenuItem(hmenu, IDM_DELETE, MF_BYCOMMAND | EnabledWhen(fSelection));
    return 0;
}
