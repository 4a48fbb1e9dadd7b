// Basic types, handles and macros of the platform API, as the application sees them.
// Our own declarations: WCHAR is UTF-16 (char16_t), since Linux wchar_t is 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int32_t LONG;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef WORD ATOM;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY

#define TEXT(s) u##s

// Handles are opaque: the platform owns what they name and checks each on use.
#define DECLARE_TAVRO_HANDLE(name)                                                                                     \
    struct name##__ {                                                                                                  \
        int unused;                                                                                                    \
    };                                                                                                                 \
    typedef struct name##__* name
DECLARE_TAVRO_HANDLE(HWND);
DECLARE_TAVRO_HANDLE(HMENU);
DECLARE_TAVRO_HANDLE(HINSTANCE);
DECLARE_TAVRO_HANDLE(HICON);
DECLARE_TAVRO_HANDLE(HFONT);
DECLARE_TAVRO_HANDLE(HBRUSH);
DECLARE_TAVRO_HANDLE(HACCEL);
DECLARE_TAVRO_HANDLE(HRSRC);
DECLARE_TAVRO_HANDLE(HCURSOR);
DECLARE_TAVRO_HANDLE(HDC);
#undef DECLARE_TAVRO_HANDLE
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HGDIOBJ;
typedef HINSTANCE HMODULE;

#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((ULONG_PTR)(w)) & 0xff))
#define MAKELONG(lo, hi)                                                                                               \
    ((LONG)(((WORD)(((ULONG_PTR)(lo)) & 0xffff)) | ((DWORD)((WORD)(((ULONG_PTR)(hi)) & 0xffff))) << 16))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))
// Signed coordinates packed in an LPARAM (mouse messages).
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

#define MAX_PATH 260

// Resource names: a string, or an integer id carried in the pointer.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE;
