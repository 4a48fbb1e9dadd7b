// The main window: entry point, window procedure and the process-wide handles set
// while the window is created.
#pragma once

#include <windows.h>

extern HINSTANCE hInst;   // the program's instance, from the main window's creation data
extern HWND hwndCB;       // the command bar (IDC_CMDBAR)
extern int cyCommandBar;  // the command bar's height, read once after it is built
extern HWND hwndEdit;     // the text view (IDC_EDIT), the only holder of the document's text

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
