// The window manager's message rules that the program relies on: creation parameters,
// synchronous and re-entrant sends, posted order, quit codes, focus, input routing and
// composition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "support/program_session.h"
#include "user/clipboard.h"
#include "user/icons.h"
#include "user/menu.h"
#include "user/window.h"

using namespace platform;
using tavro_test::ProgramSession;

namespace {

// Shared by the window procedure and the tests. Tests that look only at later messages clear it
// again after start(), because creation has already logged entries by then.
std::vector<std::string> g_log;
void* g_createParam = nullptr;

// The return value is what SendMessageW hands back to a sender, so WM_USER answers with a number
// the tests can check. WM_CLOSE has no case here: DefWindowProcW destroys the window, which brings
// WM_DESTROY and the quit code.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The CREATESTRUCTW may be used only while this message is handled, so the pointer inside
        // it is kept rather than the structure's address.
        g_createParam = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        g_log.push_back("create");
        return 0;
    case WM_USER:
        g_log.push_back("user " + std::to_string(wParam));
        // Re-entrant: a send from inside a handler runs at once, before this one returns.
        if (wParam == 1)
            SendMessageW(hwnd, WM_USER, 2, 0);
        // For wParam 1 the nested send has logged "user 2" and "end 2" by now. The nested call has
        // wParam 2 and sends nothing further, so the recursion stops there.
        g_log.push_back("end " + std::to_string(wParam));
        return LRESULT(wParam * 10);
    case WM_KEYDOWN:
        g_log.push_back("keydown " + std::to_string(wParam));
        return 0;
    case WM_CHAR:
        g_log.push_back("char " + std::to_string(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        g_log.push_back("lbuttondown " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                        std::to_string(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_SETFOCUS:
        g_log.push_back("setfocus");
        return 0;
    case WM_SIZE:
        // The low word of lParam is the width and the high word the height, so a display of 40 by
        // 10 logs "size 40x10".
        g_log.push_back("size " + std::to_string(LOWORD(lParam)) + "x" + std::to_string(HIWORD(lParam)));
        return 0;
    case WM_DESTROY:
        g_log.push_back("destroy");
        // Makes GetMessageW return 0 in RecordingProgram, with 7 as the message's wParam. An exit
        // code of 7 therefore shows that the window was really destroyed.
        PostQuitMessage(7);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Keeps its value after the window is gone, and SetUp does not reset it; tests use that to try a
// handle whose window no longer exists.
HWND g_main = nullptr;

// The command line is taken by value and lives until the message loop ends, so the pointer passed
// as the creation parameter stays valid while the program runs.
int RecordingProgram(std::u16string commandLine)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"Recorder";
    RegisterClassW(&wc);
    // WM_CREATE is sent before this call returns, so g_main is not yet set when the procedure
    // first runs; the procedure must use its own hwnd.
    g_main = CreateWindowExW(0, u"Recorder", nullptr, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, ProgramInstance(), commandLine.data());
    ShowWindow(g_main, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        // Queues the WM_CHAR that belongs to a key press. Without it the log would hold keydown
        // entries but no char entries for typed text.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

class WindowManagerTest : public ::testing::Test {
protected:
    // The globals outlive each test, so they are emptied before the next one starts a program.
    void SetUp() override
    {
        g_log.clear();
        g_createParam = nullptr;
    }
};

TEST_F(WindowManagerTest, CreationSeesParameterThenSizeThenFocus)
{
    ProgramSession session(40, 10);
    session.start(u"file.txt", RecordingProgram);
    // Read while the session is still alive, because the text belongs to the running program's
    // commandLine.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(g_createParam)), u"file.txt");
    std::vector<std::string> expected{"create", "size 40x10", "setfocus"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(WindowManagerTest, SendIsSynchronousAndReentrant)
{
    ProgramSession session;
    session.start(u"", RecordingProgram);
    g_log.clear();
    // The result is that of the outer message, 1 * 10 = 10, and not the 20 that the nested send
    // returned.
    EXPECT_EQ(SendMessageW(g_main, WM_USER, 1, 0), 10);
    std::vector<std::string> expected{"user 1", "user 2", "end 2", "end 1"};
    EXPECT_EQ(g_log, expected);
    // No window has this handle, so the send gives 0; had the message reached the procedure, the
    // result would be 10.
    EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(uintptr_t(0x12345)), WM_USER, 1, 0), 0);
}

TEST_F(WindowManagerTest, PostedMessagesArriveInOrderAndQuitEndsWithItsCode)
{
    ProgramSession session;
    session.start(u"", RecordingProgram);
    g_log.clear();
    PostMessageW(g_main, WM_USER, 3, 0);
    PostMessageW(g_main, WM_USER, 4, 0);
    PostMessageW(g_main, WM_CLOSE, 0, 0);
    // An assertion that stops the test, since the exit code means something only once the program
    // has ended.
    ASSERT_TRUE(session.finished());
    std::vector<std::string> expected{"user 3", "end 3", "user 4", "end 4", "destroy"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(session.exitCode(), 7);
    EXPECT_FALSE(IsWindow(g_main));
}

TEST_F(WindowManagerTest, KeysBecomeKeyDownThenCharForTheFocusWindow)
{
    ProgramSession session;
    session.start(u"", RecordingProgram);
    g_log.clear();
    session.type(u"a");
    session.ctrl('s');
    session.key(VK_DELETE);
    session.type(u"\U0001F600");
    session.settle();
    // Ctrl+S gives character 19, the control code of S, and Delete gives no character. The emoji
    // has no virtual key, hence keydown 0, and arrives as two UTF-16 halves: 0xD83D is 55357 and
    // 0xDE00 is 56832.
    std::vector<std::string> expected{"keydown 65", "char 97",   "keydown 83", "char 19",
                                      "keydown 46", "keydown 0", "char 55357", "char 56832"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(WindowManagerTest, MouseGoesToTheWindowUnderThePointerInItsCoordinates)
{
    ProgramSession session;
    session.start(u"", RecordingProgram);
    g_log.clear();
    session.click(5, 3);
    session.settle();
    ASSERT_FALSE(g_log.empty());
    // Only the first entry is compared, so messages that follow the press do not matter.
    EXPECT_EQ(g_log.front(), "lbuttondown 5,3");
}

TEST_F(WindowManagerTest, ResizeMovesTheMainWindowOverTheDisplay)
{
    ProgramSession session(80, 24);
    session.start(u"", RecordingProgram);
    g_log.clear();
    session.resize(100, 30);
    session.settle();
    // The whole log is compared, so a second size message or a repeated focus message would fail
    // the test.
    std::vector<std::string> expected{"size 100x30"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(WindowManagerTest, HangupEndsTheProgramWithoutClosing)
{
    ProgramSession session;
    session.start(u"", RecordingProgram);
    g_log.clear();
    session.signal(SignalKind::Hangup);
    ASSERT_TRUE(session.finished());
    EXPECT_EQ(session.exitCode(), kHangupExitCode);
    // An empty log means WM_DESTROY never reached the procedure, unlike the path through WM_CLOSE.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(WindowManagerTest, CloseSignalPostsCloseToTheMainWindow)
{
    ProgramSession session;
    session.start(u"", RecordingProgram);
    session.signal(SignalKind::Close);
    ASSERT_TRUE(session.finished());
    EXPECT_EQ(session.exitCode(), 7);
}

TEST_F(WindowManagerTest, StaleHandlesFindNothing)
{
    ProgramSession session;
    session.start(u"", RecordingProgram);
    HWND first = g_main;
    PostMessageW(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(session.finished());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetWindowTextLengthW(first), 0);
    EXPECT_FALSE(MoveWindow(first, 0, 0, 1, 1, TRUE));
}

// Each test process runs many programs: none may find what the one before left behind.
TEST_F(WindowManagerTest, TheResetForgetsWhatTheLastProgramLeft)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Leftover";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"Leftover", nullptr, 0, 0, 0, 10, 5, nullptr, nullptr, ProgramInstance(),
                                  nullptr);
    HMENU menu = LoadMenuW(nullptr, u"Tavro");
    HACCEL accelerators = LoadAcceleratorsW(nullptr, u"Tavro");
    HICON icon = LoadIconW(nullptr, u"Tavro");
    SetClipboardText(u"text");
    // Everything must exist before the reset; otherwise the checks below would pass without
    // proving anything.
    ASSERT_TRUE(window && menu && accelerators && icon);

    ResetWindowManager();

    struct Row {
        const char* what;
        bool found;
    };
    // The found values are computed as this array is built, after the reset. A class cannot be
    // looked up by handle, so its row tries to create a window of it.
    const Row rows[] = {
        {"the window", IsWindow(window) != FALSE},
        {"the window class", CreateWindowExW(0, u"Leftover", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr,
                                             ProgramInstance(), nullptr) != nullptr},
        {"the menu", FindMenu(menu) != nullptr},
        {"the accelerator table", CopyAcceleratorTableW(accelerators, nullptr, 0) != 0},
        {"the icon", FindIconImage(icon, 16) != nullptr},
        {"the clipboard's text", ClipboardText() != nullptr},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(row.found) << row.what;
    // The class row creates a window if the class survived, so a second reset keeps that from
    // reaching the next test.
    ResetWindowManager();
}

}  // namespace
