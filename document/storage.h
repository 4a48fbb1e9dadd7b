// Text file storage: the document file's two forms and the routines that move a whole
// document between a file and the text view.
//
// 8-bit form: one byte per character (U+0000..U+00FF), nothing else in the file.
// UTF-16 form: the bytes FF FE, then the text as little-endian code units.
#pragma once

#include <windows.h>

#define MAX_TEXT_CHARS 64000   // texts of this many characters or more are not loaded
#define READ_CHUNK_BYTES 1024  // largest read asked of the file at once

// TRUE when the document is in the UTF-16 form, FALSE for the 8-bit form. Only
// LoadTextFile changes it (from the file it opened, even when the text is then refused);
// saving writes the form it names.
extern BOOL fUnicode;

// Replaces the text view's whole text with the file's. Returns 0, or on failure (the view
// unchanged): -1 cannot be opened, -2 text of MAX_TEXT_CHARS or more, -3 no memory for
// the chunk buffer, -4 no memory for the text buffer, -5 a read failed or came up short.
int LoadTextFile(HWND hwndEdit, LPCWSTR pszPath);

// Writes the text view's text to the file in the form fUnicode names. The previous file
// survives any failure. Returns 0, or -1 when the file cannot be created or there is no
// memory for the copy of the text, -2 when writing or committing the file failed.
int SaveTextFile(HWND hwndEdit, LPCWSTR pszPath);

// Writes count code units to pszDst, the i-th being the i-th byte of pbSrc. Returns pszDst.
WCHAR* WidenBytes(WCHAR* pszDst, const BYTE* pbSrc, DWORD count);

// Stores the low byte of each of the first count code units at byte i of the same
// buffer, front to back (byte i never lies past code unit i). Returns the buffer.
BYTE* NarrowInPlace(WCHAR* pszBuffer, DWORD count);
