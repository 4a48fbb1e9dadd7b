// The edit control's test program (see edit_host.h).
#include "support/edit_host.h"

#include "user/window.h"

namespace tavro_test {

using namespace platform;

namespace {

constexpr int kEditId = 1;

// The one host program of the process; tests run one at a time.
struct HostRecord {
    // Set by the EditHost constructor before the session starts, because HostProgram receives no
    // style argument and reads it from here.
    DWORD style = 0;
    HWND host = nullptr;
    HWND edit = nullptr;
    std::vector<WORD> notices;
    std::function<void(WORD)> hook;
} g_host;

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A non-null lParam marks a notification from a control rather than a menu command. Codes
        // sent while the control is still being created don't match, since g_host.edit is assigned
        // only after CreateWindowExW returns.
        if (lParam && reinterpret_cast<HWND>(lParam) == g_host.edit && LOWORD(wParam) == kEditId) {
            g_host.notices.push_back(HIWORD(wParam));
            if (g_host.hook)
                g_host.hook(HIWORD(wParam));
        }
        return 0;
    case WM_SIZE:
        if (g_host.edit)
            MoveWindow(g_host.edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (g_host.edit)
            SetFocus(g_host.edit);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int HostProgram(std::u16string)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"EditHost";
    RegisterClassW(&wc);
    g_host.host = CreateWindowExW(0, u"EditHost", nullptr, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, ProgramInstance(), nullptr);
    RECT r{};
    GetClientRect(g_host.host, &r);
    // Sized from the finished host's client area, because a WM_SIZE during the host's creation
    // finds no child to move.
    g_host.edit = CreateWindowExW(0, u"edit", nullptr, g_host.style, 0, 0, r.right, r.bottom, g_host.host,
                                  reinterpret_cast<HMENU>(intptr_t(kEditId)), ProgramInstance(), nullptr);
    ShowWindow(g_host.host, SW_SHOW);
    SetFocus(g_host.edit);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

std::string TrimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

}  // namespace

EditHost::EditHost(DWORD style, int width, int height) : session_(width, height)
{
    // Clears the handles, notices and hook left by an earlier EditHost. The style must be stored
    // before start, which is given HostProgram to run.
    g_host = HostRecord{};
    g_host.style = style;
    session_.start(u"", HostProgram);
}

EditHost::~EditHost()
{
    // The destructor body runs before session_ is destroyed, so notifications sent while the
    // program ends can't call a hook whose captured test variables are already gone.
    g_host.hook = nullptr;
}

HWND EditHost::edit() const
{
    return g_host.edit;
}
HWND EditHost::host() const
{
    return g_host.host;
}

// Queued input is handled first, so the message meets the state that earlier typing or clicks led
// to.
LRESULT EditHost::send(UINT message, WPARAM wParam, LPARAM lParam)
{
    sync();
    return SendMessageW(g_host.edit, message, wParam, lParam);
}

void EditHost::setText(std::u16string_view text)
{
    // A string_view need not end in a null character, which WM_SETTEXT relies on, so the text is
    // copied.
    std::u16string s(text);
    send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

std::u16string EditHost::text()
{
    LRESULT n = send(WM_GETTEXTLENGTH);
    // WM_GETTEXT takes a size that includes the terminator but returns a count without it: for
    // "abc", n is 3, the buffer holds 4, and the resize to 3 drops the terminator.
    std::u16string s(size_t(n) + 1, u'\0');
    LRESULT got = SendMessageW(g_host.edit, WM_GETTEXT, WPARAM(s.size()), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(got));
    return s;
}

void EditHost::select(long anchor, long caret)
{
    send(EM_SETSEL, WPARAM(anchor), LPARAM(caret));
}

EditControl& EditHost::state()
{
    sync();
    return *GetWindowState<EditControl>(g_host.edit);
}

std::vector<WORD> EditHost::notices()
{
    sync();
    return std::exchange(g_host.notices, {});
}

void EditHost::onNotice(std::function<void(WORD)> hook)
{
    g_host.hook = std::move(hook);
}

void EditHost::sync()
{
    // An event that changes nothing after the queued input: the program handles that
    // input, draws, and waits again, instead of taking an empty queue for a hang-up.
    session_.push(FocusEvent{true});
    session_.settle();
}

std::vector<std::string> EditHost::screen()
{
    sync();
    std::vector<std::string> rows;
    for (int y = 0; y < session_.display().height(); ++y)
        rows.push_back(TrimRight(session_.display().row(y)));
    return rows;
}

// Reads the last drawn screen without a sync, so input queued since then doesn't show in it.
CaretPos EditHost::caret()
{
    return session_.display().screen().caret;
}

const Cell& EditHost::cell(int x, int y)
{
    return session_.display().screen().at(x, y);
}

}  // namespace tavro_test
