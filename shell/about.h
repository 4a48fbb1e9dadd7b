// The About box: the icon, the program's name, a description, a notice and OK.
#pragma once

#include <windows.h>

INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the About box modally over owner. Returns 0.
int ShowAboutBox(HWND owner);
