// The Edit menu's commands, carried out by the text view, and the menu's item state.
#pragma once

#include <windows.h>

// Forwards command id (IDM_UNDO..IDM_SELECTALL) to the text view as one message.
int EditCommand(int id);
// Greys the Edit menu's items that cannot act now; only for the popup at position 1.
int UpdateEditMenu(HMENU hmenu, LPARAM lParam);
