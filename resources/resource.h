// Command and control identifiers shared by tavro.rc and the program.
#pragma once

#define IDC_CMDBAR 1
#define IDC_EDIT 1

#define IDM_NEW 10
#define IDM_OPEN 11
#define IDM_SAVE 12
#define IDM_SAVEAS 13
#define IDM_EXIT 15
#define IDM_UNDO 20
#define IDM_CUT 21
#define IDM_COPY 22
#define IDM_PASTE 23
#define IDM_DELETE 24
#define IDM_SELECTALL 25
#define IDM_ABOUT 50
