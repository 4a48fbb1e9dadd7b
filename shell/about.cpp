// The About box.
#include "shell/about.h"

#include "shell/main_window.h"

// Runs the About box as a modal dialog built from the ABOUTBOX resource, with a procedure that
// closes it on IDOK.
INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        // TRUE leaves setting the initial focus to the dialog manager.
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

int ShowAboutBox(HWND owner)
{
    HRSRC hrsrc = FindResourceW(hInst, TEXT("ABOUTBOX"), RT_DIALOG);
    HGLOBAL hTemplate = LoadResource(hInst, hrsrc);
    DialogBoxIndirectParamW(hInst, (LPCDLGTEMPLATEW)hTemplate, owner, AboutDlgProc, 0);
    return 0;
}
