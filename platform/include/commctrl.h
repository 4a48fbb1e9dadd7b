// The command bar: one row at the top of a window holding a menu bar and adornments.
#pragma once

#include "wintypes.h"

#define CMDBAR_HELP 0x0001
#define CMDBAR_OK 0x0002

HWND CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar);
BOOL CommandBar_InsertMenubarEx(HWND hwndCB, HINSTANCE hInst, LPCWSTR pszMenu, WORD iButton);
BOOL CommandBar_AddAdornments(HWND hwndCB, DWORD dwFlags, DWORD dwReserved);
int CommandBar_Height(HWND hwndCB);
HMENU CommandBar_GetMenu(HWND hwndCB, WORD iButton);
