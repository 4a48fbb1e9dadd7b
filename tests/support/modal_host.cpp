// The modal-box test host (see modal_host.h).
#include "support/modal_host.h"

#include "text/memory_display.h"
#include "text/unicode.h"
#include "user/window.h"

namespace tavro_test {

using namespace platform;

namespace {

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModalHost& host = Host();
    switch (message) {
    case kRunAction: {
        // A modal action returns only after its box closes, so this handler stays active meanwhile
        // and a result appears only for a finished run. Input that reaches the main window in
        // between enters HostProc again and is logged.
        INT_PTR result = host.action ? host.action(hwnd) : 0;
        host.results.push_back(result);
        // Sampled before the handler returns to the message loop, to show whether the main window
        // is enabled and focused again. A later run overwrites both flags, while results grows.
        host.mainEnabledAfter = IsWindowEnabled(hwnd) != FALSE;
        host.mainFocusedAfter = GetFocus() == hwnd;
        return 0;
    }
    case WM_KEYDOWN:
        host.mainLog.push_back("key " + std::to_string(wParam));
        return 0;
    case WM_CHAR:
        host.mainLog.push_back("char " + std::to_string(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        host.mainLog.push_back("click " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                               std::to_string(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_COMMAND:
        host.mainLog.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void PaintHost(HWND, Canvas&) {}

int HostProgram(std::u16string)
{
    RegisterPlatformClass(u"ModalHost", HostProc, PaintHost);
    HWND main = CreateWindowExW(0, u"ModalHost", nullptr, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, ProgramInstance(), nullptr);
    Host().main = main;
    ShowWindow(main, SW_SHOW);
    // Posted rather than sent, so the action starts from the message loop below, once Host().main
    // is set and the window shown.
    PostMessageW(main, kRunAction, 0, 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

}  // namespace

ModalHost& Host()
{
    static ModalHost host;
    return host;
}

void StartModalHost(ProgramSession& session, std::function<INT_PTR(HWND main)> action)
{
    // Drops the results, log and handle of an earlier test. The action must be in place before
    // start, since HostProgram posts kRunAction itself.
    Host() = ModalHost{};
    Host().action = std::move(action);
    session.start(u"", HostProgram);
}

void RunActionAgain(ProgramSession& session)
{
    PostMessageW(Host().main, kRunAction, 0, 0);
    session.settle();
}

std::optional<POINT> FindOnScreen(ProgramSession& session, std::string_view text)
{
    session.settle();
    const CellScreen& screen = session.display().screen();
    for (int y = 0; y < screen.height(); ++y) {
        std::string row;
        std::vector<int> columnOfByte;
        for (int x = 0; x < screen.width(); ++x) {
            const Cell& c = screen.at(x, y);
            // A wide character's second cell carries no text; skipping it keeps neighbouring
            // characters adjacent in row, so a search can match them.
            if (c.width == 0)
                continue;
            size_t before = row.size();
            AppendUtf8(row, c.ch);
            for (char32_t m : c.marks)
                if (m)
                    AppendUtf8(row, m);
            // Each byte of a cell's text maps to its column, since find returns a byte offset.
            // With a wide three-byte character at column 0 and x after it, the map is 0, 0, 0, 2,
            // so x at byte 3 gives column 2.
            columnOfByte.insert(columnOfByte.end(), row.size() - before, x);
        }
        size_t at = row.find(text);
        if (at != std::string::npos)
            return POINT{columnOfByte[at], y};
    }
    return std::nullopt;
}

int RowOf(ProgramSession& session, std::string_view text)
{
    std::optional<POINT> p = FindOnScreen(session, text);
    return p ? int(p->y) : -1;
}

bool ClickText(ProgramSession& session, std::string_view text)
{
    std::optional<POINT> p = FindOnScreen(session, text);
    if (!p)
        return false;
    session.click(p->x, p->y);
    return true;
}

}  // namespace tavro_test
