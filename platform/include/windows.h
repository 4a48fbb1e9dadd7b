// The platform API the application includes: everything it calls, in one header.
#pragma once

#include "wintypes.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"

// The application's entry point, called by the platform's start-up code with the
// command line (the program's arguments joined by single spaces). Its result is the
// process exit code.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
