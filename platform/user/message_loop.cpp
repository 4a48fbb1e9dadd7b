// The message queue and input routing. GetMessageW returns posted messages first, then
// turns display input into messages: keys to the focus window, mouse to the window under
// the pointer (or the capture), a paste straight to the focus window. When there is
// nothing left to do it composes one frame (the rows windows marked dirty, and the caret),
// shows it, and only then blocks.
#include <windows.h>

#include <chrono>

#include "text/display.h"
#include "text/unicode.h"
#include "user/key_message.h"
#include "user/window.h"
#include "user/window_manager.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);

DWORD NowMs()
{
    static const Clock::time_point start = Clock::now();
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WM().queue.push_back(MSG{hwnd, message, wParam, lParam, NowMs(), WM().mouse});
}

// Where keyboard input goes: the focus window, or the topmost window that takes input.
HWND KeyboardTarget()
{
    HWND focus = GetFocus();
    if (focus)
        return focus;
    const auto& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (AcceptsInput(*it))
            return *it;
    return nullptr;
}

void DeliverKey(const KeyEvent& key)
{
    WM().modifiers = key.mods;
    HWND target = KeyboardTarget();
    if (!target)
        return;
    bool alt = (key.mods & ModAlt) != 0;
    LPARAM lParam = WithKeyCharacter(1 | (alt ? KF_ALTDOWN_LPARAM : 0), key.ch);
    // Alt combinations and F10 are system keys, as they drive the menu bar.
    UINT message = (alt || key.vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    Post(target, message, key.vk, lParam);
}

WPARAM MouseKeyFlags(uint8_t mods, uint8_t buttons)
{
    WPARAM flags = 0;
    if (buttons & 1)
        flags |= MK_LBUTTON;
    if (buttons & 2)
        flags |= MK_MBUTTON;
    if (buttons & 4)
        flags |= MK_RBUTTON;
    if (mods & ModShift)
        flags |= MK_SHIFT;
    if (mods & ModCtrl)
        flags |= MK_CONTROL;
    return flags;
}

uint8_t ButtonBit(MouseButton b)
{
    switch (b) {
    case MouseButton::Left:
        return 1;
    case MouseButton::Middle:
        return 2;
    case MouseButton::Right:
        return 4;
    default:
        return 0;
    }
}

void DeliverMouse(const MouseEvent& m)
{
    WindowManager& wm = WM();
    wm.modifiers = m.mods;
    wm.mouse = POINT{m.x, m.y};
    bool wheel = m.action >= MouseAction::WheelUp;
    HWND target = (!wheel && GetCapture()) ? GetCapture() : WindowFromPoint(m.x, m.y);

    if (m.action == MouseAction::Press)
        wm.buttons |= ButtonBit(m.button);
    uint8_t released = 0;
    if (m.action == MouseAction::Release) {
        // Some encodings do not say which button went up: take the one held.
        released = m.button == MouseButton::None ? wm.buttons : ButtonBit(m.button);
        wm.buttons &= uint8_t(~released);
    }
    if (!target)
        return;

    RECT r = ScreenRect(target);
    if (wheel) {
        short delta = (m.action == MouseAction::WheelUp || m.action == MouseAction::WheelRight) ? WHEEL_DELTA
                                                                                                : -WHEEL_DELTA;
        UINT message = (m.action == MouseAction::WheelUp || m.action == MouseAction::WheelDown) ? WM_MOUSEWHEEL
                                                                                                : WM_MOUSEHWHEEL;
        Post(target, message, MAKEWPARAM(MouseKeyFlags(m.mods, wm.buttons), WORD(delta)), MAKELPARAM(m.x, m.y));
        return;
    }
    LPARAM pos = MAKELPARAM(WORD(short(m.x - r.left)), WORD(short(m.y - r.top)));
    WPARAM flags = MouseKeyFlags(m.mods, wm.buttons);
    switch (m.action) {
    case MouseAction::Press: {
        Window* w = FindWindowRecord(target);
        auto now = Clock::now();
        LastClick& last = wm.lastClick;
        bool isDouble = w && (w->classStyle & CS_DBLCLKS) && last.button == m.button && last.x == m.x &&
                        last.y == m.y && now - last.time < kDoubleClickTime;
        // A third click starts over, so triple clicks are a double click and a click.
        last = isDouble ? LastClick{} : LastClick{now, m.x, m.y, m.button};
        UINT message = WM_LBUTTONDOWN;
        if (m.button == MouseButton::Right)
            message = WM_RBUTTONDOWN;
        else if (m.button == MouseButton::Middle)
            message = WM_MBUTTONDOWN;
        else if (isDouble)
            message = WM_LBUTTONDBLCLK;
        Post(target, message, flags, pos);
        break;
    }
    case MouseAction::Release: {
        UINT message = (released & 4) ? WM_RBUTTONUP : (released & 2) ? WM_MBUTTONUP : WM_LBUTTONUP;
        Post(target, message, flags, pos);
        break;
    }
    case MouseAction::Move:
        Post(target, WM_MOUSEMOVE, flags, pos);
        break;
    default:
        break;
    }
}

void DeliverPaste(const PasteEvent& paste)
{
    HWND target = GetFocus();
    if (!target || !AcceptsInput(target))
        return;
    // An open menu holds the mouse capture; what is pasted then is not for the text under it.
    HWND capture = GetCapture();
    if (capture && capture != target)
        return;
    std::u16string text = Utf8ToUtf16(paste.text);
    SendMessageW(target, WMP_TERMINALPASTE, 0, reinterpret_cast<LPARAM>(&text));
}

void DeliverResize(const ResizeEvent& resize)
{
    ApplyDisplaySize(resize.cols, resize.rows);
}

void DeliverSignal(const SignalEvent& signal)
{
    WindowManager& wm = WM();
    switch (signal.kind) {
    case SignalKind::Close: {
        // A polite request to close goes through the program's own close handling, so an
        // unsaved document is still offered for saving. While a modal box is up the main
        // window takes no input, and the request waits until the box is closed.
        wm.closePending = true;
        break;
    }
    case SignalKind::Hangup:
        wm.quitPending = true;
        wm.quitCode = kHangupExitCode;
        wm.hungUp = true;
        break;
    case SignalKind::Redraw:
        InvalidateFrame();
        break;
    }
}

void Deliver(const InputEvent& event)
{
    if (const auto* key = std::get_if<KeyEvent>(&event))
        DeliverKey(*key);
    else if (const auto* mouse = std::get_if<MouseEvent>(&event))
        DeliverMouse(*mouse);
    else if (const auto* paste = std::get_if<PasteEvent>(&event))
        DeliverPaste(*paste);
    else if (const auto* resize = std::get_if<ResizeEvent>(&event))
        DeliverResize(*resize);
    else if (const auto* signal = std::get_if<SignalEvent>(&event))
        DeliverSignal(*signal);
    // Focus in and out of the terminal change nothing.
}

}  // namespace

uint8_t CurrentModifiers()
{
    return WM().modifiers;
}

bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& filter)
{
    MSG msg;
    while (!done()) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        if (filter && filter(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool HungUp()
{
    return WM().hungUp;
}

}  // namespace platform

using namespace platform;

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    Post(hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    WM().quitPending = true;
    // A hang-up's code wins over a quit posted while the loops unwind.
    if (!WM().hungUp)
        WM().quitCode = exitCode;
}

BOOL GetMessageW(LPMSG msg, HWND, UINT, UINT)
{
    WindowManager& wm = WM();
    for (;;) {
        if (!wm.queue.empty()) {
            *msg = wm.queue.front();
            wm.queue.pop_front();
            // Messages for windows destroyed since they were posted are dropped.
            if (msg->hwnd && !IsWindow(msg->hwnd))
                continue;
            // Whatever the message does, windows mark what they change; only the caret is
            // asked for again after every message.
            wm.caretStale = true;
            return msg->message != WM_QUIT;
        }
        if (wm.closePending) {
            HWND main = MainWindow();
            if (!main || AcceptsInput(main)) {
                wm.closePending = false;
                if (main) {
                    Post(main, WM_CLOSE, 0, 0);
                    continue;
                }
            }
        }
        if (wm.quitPending) {
            wm.quitPending = false;
            *msg = MSG{nullptr, WM_QUIT, WPARAM(wm.quitCode), 0, NowMs(), wm.mouse};
            return FALSE;
        }
        Display* display = CurrentDisplay();
        if (!display) {
            DeliverSignal(SignalEvent{SignalKind::Hangup});
            continue;
        }
        InputEvent event;
        if (display->nextEvent(event, Wait::Poll)) {
            Deliver(event);
            continue;
        }
        if (!wm.dirty.empty() || wm.caretStale)
            display->present(ComposeFrame());
        if (display->nextEvent(event, Wait::Block))
            Deliver(event);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    char32_t ch = KeyCharacterOf(msg->lParam);
    if (ch == 0)
        return FALSE;
    UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    LPARAM lParam = KeyFlagsOf(msg->lParam);
    // The character comes next, before anything posted meanwhile; a character beyond
    // the BMP comes as its two surrogates, high first.
    auto& queue = WM().queue;
    if (Utf16Length(ch) == 2) {
        queue.push_front(MSG{msg->hwnd, message, WPARAM(LowSurrogateOf(ch)), lParam, msg->time, msg->pt});
        queue.push_front(MSG{msg->hwnd, message, WPARAM(HighSurrogateOf(ch)), lParam, msg->time, msg->pt});
    } else {
        queue.push_front(MSG{msg->hwnd, message, WPARAM(ch), lParam, msg->time, msg->pt});
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
