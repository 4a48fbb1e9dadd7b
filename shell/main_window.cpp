// Program entry, the main window and its window procedure: the command bar with the
// menu, the text view below it, and the dispatch of commands by identifier.
#include "shell/main_window.h"

#include <commctrl.h>
#include <string.h>

#include "document/document.h"
#include "document/storage.h"
#include "resources/resource.h"
#include "shell/about.h"
#include "shell/edit_commands.h"
#include "shell/file_dialogs.h"
#include "shell/message_boxes.h"

// Runs the editor's window from creation to exit. WinMain registers the class, creates the window
// and pumps messages until WM_QUIT. During creation MainWndProc builds the bar and the text view
// and stores them in the globals below, which the later layout, focus and command handling rely
// on. Menu choices, accelerators and the view's notifications all arrive as WM_COMMAND and are
// sorted in OnCommand.
HINSTANCE hInst;
HWND hwndCB;
int cyCommandBar;
HWND hwndEdit;

static const WCHAR szAppName[] = TEXT("Tavro");

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    WNDCLASSW wc;
    HWND hwnd;
    HACCEL hAccel;
    MSG msg;

    (void)hPrevInstance;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconW(hInstance, szAppName);
    wc.hCursor = NULL;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = szAppName;
    RegisterClassW(&wc);

    // WM_CREATE is handled inside this call, so the contents exist before it returns. The command
    // line travels as the creation parameter and comes out in CreateContents.
    hwnd = CreateWindowExW(0, szAppName, NULL, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           NULL, NULL, hInstance, lpCmdLine);
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);

    hAccel = LoadAcceleratorsW(hInstance, szAppName);
    while (GetMessageW(&msg, NULL, 0, 0)) {
        // A translated accelerator has already been sent to the window as WM_COMMAND; dispatching
        // the key as well would also hand it to the view.
        if (!TranslateAcceleratorW(hwnd, hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return (int)msg.wParam;
}

static void CreateContents(HWND hwnd, const CREATESTRUCTW* cs)
{
    LOGFONTW lf;
    HFONT hFont;

    hInst = cs->hInstance;

    hwndCB = CommandBar_Create(hInst, hwnd, IDC_CMDBAR);
    CommandBar_InsertMenubarEx(hwndCB, hInst, (LPWSTR)szAppName, 0);
    CommandBar_AddAdornments(hwndCB, 0, 0);
    cyCommandBar = CommandBar_Height(hwndCB);

    // Created with no size; the WM_SIZE handler gives it its place below the bar. ES_NOHIDESEL
    // keeps the selection visible while the focus is elsewhere.
    hwndEdit = CreateWindowExW(0, TEXT("edit"), NULL,
                               WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                   ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                               0, 0, 0, 0, hwnd, (HMENU)IDC_EDIT, hInst, NULL);

    memset(&lf, 0, sizeof lf);
    lf.lfHeight = 14;
    lf.lfWidth = 8;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    hFont = CreateFontIndirectW(&lf);
    SendMessageW(hwndEdit, WM_SETFONT, (WPARAM)hFont, FALSE);

    InitFileDialogs(hwnd);
    SendMessageW(hwndEdit, EM_LIMITTEXT, MAX_TEXT_CHARS, 0);

    // Stays last, so that the view, its text limit and the dialog record are ready before a
    // document is opened.
    OpenAtStartup(hwnd, (LPCWSTR)cs->lpCreateParams);
}

static void LayOut(LPARAM lParam)
{
    int width = LOWORD(lParam);
    int height = HIWORD(lParam);
    // Clamped so the height never goes negative: with a bar of 24, a client height of 200 leaves
    // 176, and one of 10 leaves 0.
    int viewHeight = height > cyCommandBar ? height - cyCommandBar : 0;

    MoveWindow(hwndEdit, 0, cyCommandBar, width, viewHeight, TRUE);
}

// Notifications from the text view; anything else is a command by identifier.
static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // Control notifications carry the control's handle in lParam, while menu and accelerator
    // commands carry 0, so the two cannot be confused even if identifiers coincide.
    if (lParam != 0 && LOWORD(wParam) == IDC_EDIT) {
        switch (HIWORD(wParam)) {
        case EN_UPDATE:
            NoteEdited();
            return 0;
        case EN_ERRSPACE:
        case EN_MAXTEXT:
            ShowOutOfSpace(hwnd);
            return 0;
        default:
            return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
        }
    }

    switch (LOWORD(wParam)) {
    case IDM_NEW:
        return NewDocument(hwnd);
    case IDM_OPEN:
        return OpenDocument(hwnd);
    case IDM_SAVE:
        return SaveDocument(hwnd);
    case IDM_SAVEAS:
        return SaveDocumentAs(hwnd);
    case IDM_EXIT:
        // Takes the same route as closing the window, so MayClose is asked here too.
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case IDM_UNDO:
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_DELETE:
    case IDM_SELECTALL:
        return EditCommand(LOWORD(wParam));
    case IDM_ABOUT:
        return ShowAboutBox(hwnd);
    default:
        return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
    }
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateContents(hwnd, (const CREATESTRUCTW*)lParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        LayOut(lParam);
        return 0;
    case WM_SETFOCUS:
        SetFocus(hwndEdit);
        return 0;
    // Never passed to DefWindowProcW, which would destroy the window even when MayClose returns
    // zero.
    case WM_CLOSE:
        if (MayClose(hwnd))
            DestroyWindow(hwnd);
        return 0;
    case WM_COMMAND:
        return OnCommand(hwnd, wParam, lParam);
    case WM_INITMENUPOPUP:
        return UpdateEditMenu((HMENU)wParam, lParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
