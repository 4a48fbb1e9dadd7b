// Everything the editor says to the user, apart from the About box: four modal boxes
// with the caption "Tavro", owned by the main window.
#pragma once

#include <windows.h>

// Formatted texts are built in a buffer of this many units; a 259-character path in the
// longest text needs 285.
#define MESSAGE_BUFFER_CHARS 324

// Shows format (with one %s) filled with path, in the exclamation box with OK.
void ReportFileError(HWND owner, LPCWSTR format, LPCWSTR path);
// Asks "Save current changes in %s?" with Yes, No and Cancel; returns IDYES, IDNO or IDCANCEL.
int ShowSavePrompt(HWND owner, LPCWSTR path);
// Shows "Edit control out of space." in the stop-sign box.
void ShowOutOfSpace(HWND owner);
