// The C wide-string functions for WCHAR (UTF-16 code units). Linux's own work on 32-bit
// wchar_t, so these are overloads of ours with the usual contracts.
#include <windows.h>

size_t wcslen(const WCHAR* s)
{
    const WCHAR* p = s;
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src)
{
    WCHAR* d = dst;
    while ((*d++ = *src++) != 0) {}
    return dst;
}

// Copies at most count units; pads with zeros when src is shorter and leaves dst
// unterminated when it is not.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count)
{
    size_t i = 0;
    for (; i < count && src[i] != 0; ++i)
        dst[i] = src[i];
    for (; i < count; ++i)
        dst[i] = 0;
    return dst;
}

// The last c in s; the terminator itself is found when c is 0.
WCHAR* wcsrchr(const WCHAR* s, WCHAR c)
{
    const WCHAR* found = nullptr;
    do {
        if (*s == c)
            found = s;
    } while (*s++ != 0);
    return const_cast<WCHAR*>(found);
}

int wcscmp(const WCHAR* a, const WCHAR* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return (*a > *b) - (*a < *b);
}
