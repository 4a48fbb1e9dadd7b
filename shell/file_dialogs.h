// The open and save dialogs: one shared record, filled once, and the folder that the
// next dialog starts in.
#pragma once

#include <windows.h>
#include <commdlg.h>

extern OPENFILENAMEW ofnShared;
extern WCHAR szInitialDir[MAX_PATH];

// Fills every field of the shared record; called once while the main window is created.
void InitFileDialogs(HWND owner);
// Show the dialog with pathBuffer (MAX_PATH units) as the initial name. Nonzero when the
// user confirmed a path, which is then in pathBuffer; zero with the buffer unchanged.
BOOL AskOpenFileName(HWND owner, LPWSTR pathBuffer);
BOOL AskSaveFileName(HWND owner, LPWSTR pathBuffer);
// Notes the folder of a confirmed path (everything before its last '/') as the dialogs'
// next starting folder; a path without '/' leaves it unchanged.
LPWSTR RememberFolder(LPCWSTR path);
