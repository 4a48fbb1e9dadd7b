// The one document record and the file commands that act on it: New, Open, Save,
// Save As, closing, the file named on the command line, and the save-changes prompt
// that guards every command which would discard unsaved edits.
#pragma once

#include <windows.h>

typedef struct {
    WCHAR szFileName[MAX_PATH];  // path of the document; empty when it has no name yet
    BOOL fModified;              // the view reported a change since the flag was cleared
    // TRUE while szFileName names an existing file whose text the view does not hold
    // whole (it was refused, or cut at a zero character): a plain Save would replace
    // the user's file with less than it held, so Save asks through the save dialog.
    BOOL fTextIncomplete;
} DOCUMENTSTATE;

// The encoding flag, the third part of the document, is fUnicode in storage.h.
extern DOCUMENTSTATE DocumentState;

void NoteEdited(void);
int AskSaveChanges(HWND owner);
int NewDocument(HWND owner);
int OpenDocument(HWND owner);
int SaveDocument(HWND owner);
int SaveDocumentAs(HWND owner);
BOOL MayClose(HWND owner);
void OpenAtStartup(HWND owner, LPCWSTR commandLine);
