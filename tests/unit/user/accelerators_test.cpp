// The program's accelerator table as TranslateAcceleratorW applies it: which key messages
// with which Shift, Ctrl and Alt state become which command, and what is left alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "text/input_event.h"
#include "resources/resource.h"
#include "user/accelerators.h"
#include "user/window.h"

using namespace platform;

namespace {

// Calls the copy function twice: with a null destination it only reports the entry count, which
// sizes the vector that the second call fills. MatchAccelerator can then be tested on a plain
// copy, without a window.
std::vector<ACCEL> ProgramTable()
{
    HACCEL table = LoadAcceleratorsW(nullptr, u"Tavro");
    std::vector<ACCEL> entries(size_t(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, entries.data(), int(entries.size()));
    return entries;
}

struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    uint8_t mods;
    int command;  // -1: not translated
};

// A control character is its letter's place in the alphabet: N is the 14th letter, so Ctrl+N
// arrives as WM_CHAR 14. Virtual-key codes and characters share numbers, 46 being both VK_DELETE
// and '.', so the kind of message has to decide which entries are compared.
const Row kRows[] = {
    // Character entries match the character, whatever produced it.
    {"Ctrl+N", WM_CHAR, 14, ModCtrl, IDM_NEW},
    {"Ctrl+O", WM_CHAR, 15, ModCtrl, IDM_OPEN},
    {"Ctrl+S", WM_CHAR, 19, ModCtrl, IDM_SAVE},
    {"Ctrl+Z", WM_CHAR, 26, ModCtrl, IDM_UNDO},
    {"Ctrl+X", WM_CHAR, 24, ModCtrl, IDM_CUT},
    {"Ctrl+C", WM_CHAR, 3, ModCtrl, IDM_COPY},
    {"Ctrl+V", WM_CHAR, 22, ModCtrl, IDM_PASTE},
    {"Ctrl+Shift+S gives the same character", WM_CHAR, 19, ModCtrl | ModShift, IDM_SAVE},
    {"character 14 without Ctrl", WM_CHAR, 14, ModNone, IDM_NEW},
    {"letter n", WM_CHAR, 'n', ModNone, -1},
    {"letter N", WM_CHAR, 'N', ModShift, -1},
    {"character 14 as a system character", WM_SYSCHAR, 14, ModAlt, -1},
    {"key N with Ctrl: the character decides", WM_KEYDOWN, 'N', ModCtrl, -1},
    {"key code 3 is not character 3", WM_KEYDOWN, 3, ModNone, -1},
    // Virtual-key entries need exactly their Shift, Ctrl and Alt state.
    {"Alt+Backspace", WM_SYSKEYDOWN, VK_BACK, ModAlt, IDM_UNDO},
    {"Backspace", WM_KEYDOWN, VK_BACK, ModNone, -1},
    {"Alt+Shift+Backspace", WM_SYSKEYDOWN, VK_BACK, ModAlt | ModShift, -1},
    {"Backspace character", WM_CHAR, 8, ModNone, -1},
    {"Shift+Delete", WM_KEYDOWN, VK_DELETE, ModShift, IDM_CUT},
    {"Delete", WM_KEYDOWN, VK_DELETE, ModNone, IDM_DELETE},
    {"Ctrl+Delete", WM_KEYDOWN, VK_DELETE, ModCtrl, -1},
    {"Alt+Delete", WM_SYSKEYDOWN, VK_DELETE, ModAlt, -1},
    {"Ctrl+Shift+Delete", WM_KEYDOWN, VK_DELETE, ModCtrl | ModShift, -1},
    {"Delete released", WM_KEYUP, VK_DELETE, ModNone, -1},
    {"'.' has Delete's code as a character", WM_CHAR, VK_DELETE, ModNone, -1},
    {"Ctrl+Insert", WM_KEYDOWN, VK_INSERT, ModCtrl, IDM_COPY},
    {"Shift+Insert", WM_KEYDOWN, VK_INSERT, ModShift, IDM_PASTE},
    {"Insert", WM_KEYDOWN, VK_INSERT, ModNone, -1},
    {"Ctrl+Shift+Insert", WM_KEYDOWN, VK_INSERT, ModCtrl | ModShift, -1},
    {"'-' has Insert's code as a character", WM_CHAR, VK_INSERT, ModNone, -1},
};

TEST(AcceleratorsTest, KeyMessagesAndModifiersToCommands)
{
    std::vector<ACCEL> table = ProgramTable();
    ASSERT_EQ(table.size(), 12u);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // An empty result means no entry matched. It is turned into -1 below, which no WORD
        // command can equal once widened to int.
        std::optional<WORD> command = MatchAccelerator(table, row.message, row.wParam, row.mods);
        EXPECT_EQ(command ? int(*command) : -1, row.command);
    }
}

// A window procedure is a plain function pointer and can't capture, so what it sees goes into this
// global. The test clears it before creating its window.
std::vector<MSG> g_received;

LRESULT CALLBACK CommandRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keeps only the commands; other messages, such as those of window creation, would upset the
    // count the test checks.
    if (message == WM_COMMAND)
        g_received.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(AcceleratorsTest, TranslationSendsTheCommandAsFromAnAccelerator)
{
    ResetWindowManager();
    g_received.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = CommandRecorder;
    wc.lpszClassName = u"AccelTarget";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND hwnd = CreateWindowExW(0, u"AccelTarget", u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    HACCEL table = LoadAcceleratorsW(nullptr, u"Tavro");

    // The 1 in lParam is the repeat count of an ordinary key press. No modifier is given, so the
    // bare Delete entry has to match.
    MSG del{hwnd, WM_KEYDOWN, VK_DELETE, 1, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(hwnd, table, &del), 1);
    // Alt may come only in the key message's lParam.
    MSG altBack{hwnd, WM_SYSKEYDOWN, VK_BACK, 1 | KF_ALTDOWN_LPARAM, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(hwnd, table, &altBack), 1);
    // Ctrl is not stated anywhere in this message: character 19 alone is enough for a character
    // entry.
    MSG ctrlS{hwnd, WM_CHAR, 19, 1, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(hwnd, table, &ctrlS), 1);
    MSG letter{hwnd, WM_CHAR, 'a', 1, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(hwnd, table, &letter), 0);
    // Without a table or a window nothing is translated, even for the Delete message that matched
    // above. The count of three below also proves that these calls sent no command.
    EXPECT_EQ(TranslateAcceleratorW(hwnd, nullptr, &del), 0);
    EXPECT_EQ(TranslateAcceleratorW(nullptr, table, &del), 0);

    // Stops here on a wrong count, because the loop indexes three elements.
    ASSERT_EQ(g_received.size(), 3u);
    const WORD commands[] = {IDM_DELETE, IDM_UNDO, IDM_SAVE};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_received[i].hwnd, hwnd);
        // The high word 1 marks a command as coming from an accelerator; a menu choice carries 0
        // there. The low word is the command itself, and lParam is 0 since no control sent it.
        EXPECT_EQ(g_received[i].wParam, MAKEWPARAM(commands[i], 1));
        EXPECT_EQ(g_received[i].lParam, 0);
    }
    DestroyWindow(hwnd);
    ResetWindowManager();
}

}  // namespace
