// The editor's message boxes.
#include "shell/message_boxes.h"

static const WCHAR szCaption[] = TEXT("Tavro");

// A path that would not fit the message buffer is shown shortened, never written past
// the buffer's end; only a path that no file can have (longer than MAX_PATH - 1) is.
static LPCWSTR FitPath(LPCWSTR path, WCHAR* shortened)
{
    if (wcslen(path) < MAX_PATH)
        return path;
    wcsncpy(shortened, path, MAX_PATH - 4);
    wcscpy(shortened + MAX_PATH - 4, TEXT("..."));
    return shortened;
}

void ReportFileError(HWND owner, LPCWSTR format, LPCWSTR path)
{
    WCHAR szText[MESSAGE_BUFFER_CHARS];
    WCHAR szShort[MAX_PATH];

    wsprintfW(szText, format, FitPath(path, szShort));
    MessageBoxW(owner, szText, szCaption, MB_OK | MB_ICONEXCLAMATION);
}

int ShowSavePrompt(HWND owner, LPCWSTR path)
{
    WCHAR szText[MESSAGE_BUFFER_CHARS];
    WCHAR szShort[MAX_PATH];

    wsprintfW(szText, TEXT("Save current changes in %s?"), FitPath(path, szShort));
    return MessageBoxW(owner, szText, szCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
}

void ShowOutOfSpace(HWND owner)
{
    MessageBoxW(owner, TEXT("Edit control out of space."), szCaption, MB_OK | MB_ICONHAND);
}
