// Shared set-up for the storage tests: a fresh window manager with a text view (the
// platform's multi-line "edit" control, at the editor's capacity), a fresh temporary
// folder, no armed file faults, and fUnicode at its start value.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "document/storage.h"
#include "kernel/host_io.h"
#include "kernel/path_conversion.h"
#include "support/temp_folder.h"
#include "support/test_text.h"
#include "user/window.h"

namespace tavro_test {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowManager();
        platform::FileFaults::Reset();
        fUnicode = FALSE;
        WNDCLASSW frameClass{};
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.lpszClassName = u"StorageTestFrame";
        RegisterClassW(&frameClass);
        hwndFrame = CreateWindowExW(0, u"StorageTestFrame", u"", WS_VISIBLE, 0, 0, 80, 24, nullptr, nullptr, nullptr,
                                    nullptr);
        ASSERT_NE(hwndFrame, nullptr);
        hwndEdit = CreateWindowExW(0, u"edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 1, 80, 23, hwndFrame,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(hwndEdit, nullptr);
        SendMessageW(hwndEdit, EM_LIMITTEXT, MAX_TEXT_CHARS, 0);
    }
    void TearDown() override
    {
        platform::FileFaults::Reset();
        fUnicode = FALSE;
        platform::ResetWindowManager();
    }

    std::u16string ViewText() const
    {
        int length = GetWindowTextLengthW(hwndEdit);
        std::u16string text(static_cast<size_t>(length) + 1, u'\0');
        int copied = GetWindowTextW(hwndEdit, text.data(), length + 1);
        text.resize(static_cast<size_t>(copied));
        return text;
    }
    void SetViewText(const std::u16string& text) const { SetWindowTextW(hwndEdit, text.c_str()); }

    // A file in this test's folder, as the application names it.
    std::u16string WidePath(const std::string& name) const { return platform::FromHostBytes(folder.file(name)); }
    int Load(const std::string& name) const { return LoadTextFile(hwndEdit, WidePath(name).c_str()); }
    int Save(const std::string& name) const { return SaveTextFile(hwndEdit, WidePath(name).c_str()); }

    TempFolder folder;
    HWND hwndFrame = nullptr;
    HWND hwndEdit = nullptr;
};

// The 8-bit text of bytes: each byte the code unit of its value.
inline std::u16string Widened(const std::string& bytes)
{
    std::u16string text;
    for (unsigned char b : bytes)
        text.push_back(static_cast<char16_t>(b));
    return text;
}

}  // namespace tavro_test
