// The open and save dialogs and the folder memory.
#include "shell/file_dialogs.h"

// Runs the open and save dialogs from one shared record and keeps the folder they start in.
// InitFileDialogs must run first, since later calls refresh only the owner, path buffer, title,
// folder and flags. The record points at szInitialDir itself, so a folder stored by RememberFolder
// reaches the next dialog.
OPENFILENAMEW ofnShared;
WCHAR szInitialDir[MAX_PATH];

// Label and pattern pairs, the list ended by an empty string.
static const WCHAR szFilter[] = TEXT("All Files (*.*)\0*.*\0") TEXT("Text Files (*.TXT)\0*.txt\0")
    TEXT("ASCII Files (*.ASC)\0*.asc\0");

// The record's size on the handheld platform, where its pointers are 32 bits wide.
#define OFN_RECORD_SIZE 76

void InitFileDialogs(HWND owner)
{
    ofnShared.lStructSize = OFN_RECORD_SIZE;
    ofnShared.hwndOwner = owner;
    ofnShared.hInstance = NULL;
    ofnShared.lpstrFilter = szFilter;
    ofnShared.lpstrCustomFilter = NULL;
    ofnShared.nMaxCustFilter = 0;
    ofnShared.nFilterIndex = 0;
    ofnShared.lpstrFile = NULL;
    ofnShared.nMaxFile = MAX_PATH;
    ofnShared.lpstrFileTitle = NULL;
    ofnShared.nMaxFileTitle = MAX_PATH;
    ofnShared.lpstrInitialDir = szInitialDir;
    ofnShared.lpstrTitle = NULL;
    ofnShared.Flags = 0;
    ofnShared.nFileOffset = 0;
    ofnShared.nFileExtension = 0;
    ofnShared.lpstrDefExt = NULL;
    ofnShared.lCustData = 0;
    ofnShared.lpfnHook = NULL;
    ofnShared.lpTemplateName = NULL;
}

// nMaxFile stays MAX_PATH from InitFileDialogs, so pathBuffer must hold that many characters and
// start as a terminated string, which the dialog reads as its initial name.
static void PrepareDialog(HWND owner, LPWSTR pathBuffer, DWORD flags)
{
    ofnShared.hwndOwner = owner;
    ofnShared.lpstrFile = pathBuffer;
    ofnShared.lpstrFileTitle = NULL;
    ofnShared.lpstrInitialDir = szInitialDir;
    ofnShared.Flags = flags;
}

// FALSE means cancelled or failed.
BOOL AskOpenFileName(HWND owner, LPWSTR pathBuffer)
{
    PrepareDialog(owner, pathBuffer, OFN_HIDEREADONLY | OFN_CREATEPROMPT);
    return GetOpenFileNameW(&ofnShared);
}

BOOL AskSaveFileName(HWND owner, LPWSTR pathBuffer)
{
    PrepareDialog(owner, pathBuffer, OFN_OVERWRITEPROMPT);
    return GetSaveFileNameW(&ofnShared);
}

// Without a '/' in path the earlier folder stays.
LPWSTR RememberFolder(LPCWSTR path)
{
    const WCHAR* separator = wcsrchr(path, TEXT('/'));
    if (separator != NULL) {
        size_t k = (size_t)(separator - path);
        wcsncpy(szInitialDir, path, k);
        // wcsncpy stops before the separator and adds no terminator: "/docs/a.txt" gives k = 5 and
        // leaves "/docs".
        szInitialDir[k] = 0;
    }
    return szInitialDir;
}
