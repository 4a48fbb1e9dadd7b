// The document record and the file commands.
#include "document/document.h"

#include "document/storage.h"
#include "resources/resource.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"

DOCUMENTSTATE DocumentState;

static const WCHAR szReadFailed[] = TEXT("File %s cannot be read!");
static const WCHAR szWriteFailed[] = TEXT("Could not write file %s");

// Whether the file at path holds more text than the view took from it: its text stops
// at the first zero character, so a plain save would cut the file there.
static BOOL FileHoldsMoreThanView(LPCWSTR path)
{
    HANDLE hFile;
    DWORD size;
    DWORD chars;

    hFile = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    size = GetFileSize(hFile, NULL);
    CloseHandle(hFile);
    if (size == INVALID_FILE_SIZE)
        return TRUE;
    chars = fUnicode ? (size >= 2 ? (size - 2) / 2 : 0) : size;
    return (DWORD)GetWindowTextLengthW(hwndEdit) < chars;
}

// Reads path into the view; on failure reports it. Returns the storage result and
// notes whether the view now holds less than the named file.
static int ReadDocument(HWND owner, LPCWSTR path)
{
    int result = LoadTextFile(hwndEdit, path);
    if (result < 0) {
        ReportFileError(owner, szReadFailed, path);
        DocumentState.fTextIncomplete = GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
    } else {
        DocumentState.fTextIncomplete = FileHoldsMoreThanView(path);
    }
    return result;
}

// The guard of New, Open and closing: TRUE when the command may go on.
static BOOL GuardChanges(HWND owner)
{
    return !DocumentState.fModified || AskSaveChanges(owner) != IDCANCEL;
}

int AskSaveChanges(HWND owner)
{
    int answer = ShowSavePrompt(owner, DocumentState.szFileName);
    if (answer == IDYES) {
        if (SendMessageW(owner, WM_COMMAND, MAKEWPARAM(IDM_SAVE, 0), 0) == 0)
            answer = IDCANCEL;
    }
    return answer;
}

void NoteEdited(void)
{
    DocumentState.fModified = TRUE;
}

int NewDocument(HWND owner)
{
    if (!GuardChanges(owner))
        return 0;
    SetWindowTextW(hwndEdit, TEXT(""));
    DocumentState.szFileName[0] = 0;
    DocumentState.fModified = FALSE;
    DocumentState.fTextIncomplete = FALSE;
    return 0;
}

int OpenDocument(HWND owner)
{
    if (!GuardChanges(owner))
        return 0;
    if (AskOpenFileName(owner, DocumentState.szFileName)) {
        RememberFolder(DocumentState.szFileName);
        if (ReadDocument(owner, DocumentState.szFileName) < 0) {
            DocumentState.szFileName[0] = 0;
            DocumentState.fTextIncomplete = FALSE;
        }
    }
    DocumentState.fModified = FALSE;
    return 0;
}

// Writes the view to the document's path. Returns 1 when saved, 0 otherwise.
static int WriteDocument(HWND owner)
{
    if (SaveTextFile(hwndEdit, DocumentState.szFileName) < 0) {
        ReportFileError(owner, szWriteFailed, DocumentState.szFileName);
        return 0;
    }
    DocumentState.fModified = FALSE;
    DocumentState.fTextIncomplete = FALSE;
    return 1;
}

int SaveDocument(HWND owner)
{
    if (DocumentState.szFileName[0] != 0 && !DocumentState.fTextIncomplete)
        return WriteDocument(owner);
    return SaveDocumentAs(owner);
}

int SaveDocumentAs(HWND owner)
{
    if (!AskSaveFileName(owner, DocumentState.szFileName))
        return 0;
    return WriteDocument(owner);
}

BOOL MayClose(HWND owner)
{
    return GuardChanges(owner);
}

void OpenAtStartup(HWND owner, LPCWSTR commandLine)
{
    size_t length = wcslen(commandLine);
    LPCWSTR path = commandLine;
    size_t pathLength = length;

    if (length == 0)
        return;
    if (length > 2 && commandLine[0] == TEXT('"') && commandLine[length - 1] == TEXT('"')) {
        path = commandLine + 1;
        pathLength = length - 2;
    }
    if (pathLength >= MAX_PATH) {
        // A shortened path would name another file: report it and keep no name.
        ReportFileError(owner, szReadFailed, path);
        return;
    }
    wcsncpy(DocumentState.szFileName, path, pathLength);
    DocumentState.szFileName[pathLength] = 0;
    ReadDocument(owner, DocumentState.szFileName);
}
