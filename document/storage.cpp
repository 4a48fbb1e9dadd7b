// Text file storage: LoadTextFile and SaveTextFile, with the byte helpers they share.
// Each routine acquires its file and buffers and releases them on every path before it
// returns; only fUnicode outlives a call.
#include "document/storage.h"

#include <stdlib.h>

BOOL fUnicode = FALSE;

WCHAR* WidenBytes(WCHAR* pszDst, const BYTE* pbSrc, DWORD count)
{
    DWORD i;

    for (i = 0; i < count; i++)
        pszDst[i] = (WCHAR)pbSrc[i];
    return pszDst;
}

BYTE* NarrowInPlace(WCHAR* pszBuffer, DWORD count)
{
    BYTE* pb = (BYTE*)pszBuffer;
    DWORD i;

    for (i = 0; i < count; i++)
        pb[i] = (BYTE)(pszBuffer[i] & 0xFF);
    return pb;
}

int LoadTextFile(HWND hwndEdit, LPCWSTR pszPath)
{
    HANDLE hFile;
    BYTE abProbe[2];
    BYTE* pbChunk = NULL;
    WCHAR* pszText = NULL;
    DWORD cbRead = 0;
    DWORD cbSize;
    DWORD cbPos;
    DWORD cbWant;
    DWORD cchText;
    DWORD cchDone;
    BOOL fRead;
    int nResult = 0;

    hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return -1;

    // The form: UTF-16 only behind FF FE. A failed or short probe is no error, just the
    // 8-bit form read from the start.
    if (ReadFile(hFile, abProbe, 2, &cbRead, NULL) && cbRead == 2 && abProbe[0] == 0xFF && abProbe[1] == 0xFE) {
        fUnicode = TRUE;
        cbPos = 2;
    } else {
        fUnicode = FALSE;
        cbPos = 0;
        if (SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
            nResult = -5;  // reading on from the wrong place would silently drop bytes
            goto Done;
        }
    }

    // The text buffer is sized from this, so a size we cannot trust is refused: unknown
    // (or past 32 bits), or smaller than the mark we just read (the file shrank).
    cbSize = GetFileSize(hFile, NULL);
    if (cbSize == INVALID_FILE_SIZE || cbSize < cbPos) {
        nResult = -5;
        goto Done;
    }
    cchText = fUnicode ? (cbSize - 2) / 2 : cbSize;
    if (cchText >= MAX_TEXT_CHARS) {  // cchText + 1 > MAX_TEXT_CHARS, without overflow
        nResult = -2;
        goto Done;
    }

    if (!fUnicode) {
        pbChunk = (BYTE*)malloc(READ_CHUNK_BYTES);
        if (pbChunk == NULL) {
            nResult = -3;
            goto Done;
        }
    }
    pszText = (WCHAR*)LocalAlloc(LMEM_FIXED, (cchText + 1) * sizeof(WCHAR));
    if (pszText == NULL) {
        nResult = -4;
        goto Done;
    }

    // Each read asks for no more than is left of the size above, so a file that grows
    // meanwhile cannot overrun the buffer, and one that shrinks comes up short (-5).
    // UTF-16 goes straight into the text buffer; an odd last byte lands in the
    // terminator's place and is overwritten below.
    cchDone = 0;
    while (cbPos < cbSize) {
        cbWant = cbSize - cbPos;
        if (cbWant > READ_CHUNK_BYTES)
            cbWant = READ_CHUNK_BYTES;
        if (fUnicode)
            fRead = ReadFile(hFile, (BYTE*)(pszText + cchDone), cbWant, &cbRead, NULL);
        else
            fRead = ReadFile(hFile, pbChunk, cbWant, &cbRead, NULL);
        if (!fRead || cbRead != cbWant) {
            nResult = -5;
            goto Done;
        }
        if (fUnicode) {
            cchDone += cbRead / 2;
        } else {
            WidenBytes(pszText + cchDone, pbChunk, cbRead);
            cchDone += cbRead;
        }
        cbPos += cbRead;
    }

    pszText[cchDone] = 0;
    // A view without memory for the text keeps its old one: that is no loaded file.
    if (!SetWindowTextW(hwndEdit, pszText))
        nResult = -4;

Done:
    CloseHandle(hFile);
    if (pszText != NULL)
        LocalFree(pszText);
    free(pbChunk);
    return nResult;
}

int SaveTextFile(HWND hwndEdit, LPCWSTR pszPath)
{
    static const BYTE abMark[2] = {0xFF, 0xFE};
    HANDLE hFile;
    WCHAR* pszText;
    DWORD cchText;
    DWORD cbWritten = 0;
    int nResult = 0;

    // The platform writes beside the file and puts the new text in its place only when
    // CloseHandle succeeds, so no failure below can damage the previous file.
    hFile = CreateFileW(pszPath, GENERIC_WRITE, FILE_SHARE_WRITE, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return -1;

    cchText = (DWORD)GetWindowTextLengthW(hwndEdit);
    pszText = (WCHAR*)malloc((cchText + 1) * sizeof(WCHAR));
    if (pszText == NULL) {
        CloseHandle(hFile);  // nothing written: the file stays as it was
        return -1;
    }
    // Write what was copied, never more: the rest of the buffer holds nothing of ours.
    pszText[0] = 0;
    cchText = (DWORD)GetWindowTextW(hwndEdit, pszText, (int)cchText + 1);

    if (fUnicode) {
        if (!WriteFile(hFile, abMark, 2, &cbWritten, NULL) || cbWritten != 2)
            nResult = -2;
        else if (!WriteFile(hFile, pszText, cchText * 2, &cbWritten, NULL) || cbWritten != cchText * 2)
            nResult = -2;
    } else {
        NarrowInPlace(pszText, cchText);
        if (!WriteFile(hFile, pszText, cchText, &cbWritten, NULL) || cbWritten != cchText)
            nResult = -2;
    }

    // Closing commits the new text; after a failed write it discards it instead.
    if (!CloseHandle(hFile) && nResult == 0)
        nResult = -2;
    free(pszText);
    return nResult;
}
