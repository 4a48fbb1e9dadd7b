// The dialog manager's keyboard rules: IsDialogMessageW. Tab and Shift+Tab move between
// tab stops, arrows within a group, Enter presses the focused or default push button, Esc
// asks the procedure to cancel, and a control's underlined letter (Alt+letter, or the
// letter alone where the focus does not take characters) presses or focuses it. A control
// that asks for keys through WM_GETDLGCODE gets them instead.
#include <windows.h>

#include "text/text_measure.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {
namespace {

bool IsInDialog(HWND dialog, HWND hwnd)
{
    for (HWND h = hwnd; h; h = GetParent(h)) {
        if (h == dialog)
            return true;
        Window* w = FindWindowRecord(h);
        if (!w || !w->parent)
            return false;
    }
    return false;
}

// The dialog's direct child that holds hwnd, or nullptr.
HWND DirectChild(HWND dialog, HWND hwnd)
{
    for (HWND h = hwnd; h; h = GetParent(h)) {
        Window* w = FindWindowRecord(h);
        if (!w || !w->parent)
            return nullptr;
        if (w->parent == dialog)
            return h;
    }
    return nullptr;
}

LRESULT DialogCode(HWND hwnd, const MSG* msg)
{
    return SendMessageW(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool CanFocus(HWND hwnd)
{
    return AcceptsInput(hwnd) && !(DialogCode(hwnd, nullptr) & DLGC_STATIC);
}

// Moves the focus as the keyboard does: an edit control coming into focus has its text
// selected, so typing replaces it.
void FocusControl(HWND control)
{
    SetFocus(control);
    if (GetFocus() == control && (DialogCode(control, nullptr) & DLGC_HASSETSEL))
        SendMessageW(control, EM_SETSEL, 0, -1);
}

enum class Direction { Forward, Backward };

HWND NextTabStop(HWND dialog, HWND from, Direction direction)
{
    Window* w = FindWindowRecord(dialog);
    if (!w || w->children.empty())
        return nullptr;
    const std::vector<HWND>& children = w->children;
    size_t n = children.size();
    size_t start = n - 1;  // so that the first step forward lands on child 0
    for (size_t i = 0; i < n; ++i)
        if (children[i] == from)
            start = i;
    if (!from && direction == Direction::Backward)
        start = 0;
    for (size_t step = 1; step <= n; ++step) {
        size_t i = direction == Direction::Forward ? (start + step) % n : (start + n - step) % n;
        Window* c = FindWindowRecord(children[i]);
        if (c && (c->style & WS_TABSTOP) && CanFocus(children[i]))
            return children[i];
    }
    return nullptr;
}

// The next control within from's group (a group starts at a WS_GROUP control and runs to
// the next one), wrapping around inside the group.
HWND NextInGroup(HWND dialog, HWND from, Direction direction)
{
    Window* w = FindWindowRecord(dialog);
    if (!w || !from)
        return nullptr;
    const std::vector<HWND>& children = w->children;
    size_t n = children.size();
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (children[i] == from)
            at = i;
    if (at == n)
        return nullptr;
    auto startsGroup = [&](size_t i) {
        Window* c = FindWindowRecord(children[i]);
        return c && (c->style & WS_GROUP);
    };
    size_t first = at;
    while (first > 0 && !startsGroup(first))
        --first;
    size_t end = at + 1;
    while (end < n && !startsGroup(end))
        ++end;
    size_t size = end - first;
    for (size_t step = 1; step < size; ++step) {
        size_t offset = at - first;
        size_t i = first + (direction == Direction::Forward ? (offset + step) % size : (offset + size - step) % size);
        if (CanFocus(children[i]))
            return children[i];
    }
    return nullptr;
}

void PressButton(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Enter: the push button that has the focus, else the default one, else IDOK.
void PressDefault(HWND dialog, HWND focus)
{
    HWND child = DirectChild(dialog, focus);
    if (child && child == focus && IsPushButton(child)) {
        PressButton(dialog, GetDlgCtrlID(child));
        return;
    }
    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    PressButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
}

bool HandleKey(HWND dialog, const MSG& msg)
{
    LRESULT code = DialogCode(msg.hwnd, &msg);
    if (code & DLGC_WANTALLKEYS)
        return false;
    HWND focus = GetFocus();
    HWND current = DirectChild(dialog, focus);
    switch (msg.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return false;
        Direction dir = (GetKeyState(VK_SHIFT) & 0x8000) ? Direction::Backward : Direction::Forward;
        if (HWND next = NextTabStop(dialog, current, dir))
            FocusControl(next);
        return true;
    }
    case VK_RETURN:
        PressDefault(dialog, focus);
        return true;
    case VK_ESCAPE:
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS)
            return false;
        Direction dir = (msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN) ? Direction::Forward : Direction::Backward;
        if (HWND next = NextInGroup(dialog, current, dir))
            FocusControl(next);
        return true;
    }
    default:
        return false;
    }
}

// The control whose underlined letter is ch, searching after the focus first so that a
// letter used twice moves between its owners.
HWND FindMnemonic(HWND dialog, HWND current, char32_t ch)
{
    ch = MnemonicKey(ch);
    Window* w = FindWindowRecord(dialog);
    if (!w || ch == 0)
        return nullptr;
    const std::vector<HWND>& children = w->children;
    size_t n = children.size();
    size_t start = n - 1;
    for (size_t i = 0; i < n; ++i)
        if (children[i] == current)
            start = i;
    for (size_t step = 1; step <= n; ++step) {
        HWND child = children[(start + step) % n];
        Window* c = FindWindowRecord(child);
        if (!c || !AcceptsInput(child))
            continue;
        LRESULT code = DialogCode(child, nullptr);
        bool hasLabel = (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ||
                        ((code & DLGC_STATIC) && !(c->style & SS_NOPREFIX) && (c->style & 0x1F) != SS_ICON);
        if (hasLabel && MnemonicOf(c->text) == ch)
            return child;
    }
    return nullptr;
}

bool HandleMnemonic(HWND dialog, const MSG& msg, bool alt)
{
    if (!alt) {
        LRESULT code = DialogCode(msg.hwnd, &msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            return false;
    }
    HWND current = DirectChild(dialog, GetFocus());
    HWND target = FindMnemonic(dialog, current, char32_t(msg.wParam));
    if (!target) {
        // Alt+letter in a box never reaches a menu bar; a plain letter goes to the control.
        return alt;
    }
    if (DialogCode(target, nullptr) & DLGC_STATIC) {
        // A label's letter leads to the control after it.
        if (HWND next = NextTabStop(dialog, target, Direction::Forward))
            FocusControl(next);
        return true;
    }
    FocusControl(target);
    if (IsPushButton(target))
        PressButton(dialog, GetDlgCtrlID(target));
    return true;
}

}  // namespace
}  // namespace platform

using namespace platform;

BOOL IsDialogMessageW(HWND dialog, LPMSG msg)
{
    if (!msg || !IsWindow(dialog) || !msg->hwnd || !IsInDialog(dialog, msg->hwnd))
        return FALSE;
    if (auto* state = GetWindowState<DialogState>(dialog)) {
        HWND focus = GetFocus();
        if (focus && focus != dialog && IsInDialog(dialog, focus))
            state->lastFocus = focus;
    }
    bool handled = false;
    switch (msg->message) {
    case WM_KEYDOWN:
        handled = HandleKey(dialog, *msg);
        break;
    case WM_CHAR:
        handled = HandleMnemonic(dialog, *msg, false);
        break;
    case WM_SYSCHAR:
        handled = HandleMnemonic(dialog, *msg, true);
        break;
    default:
        break;
    }
    if (!handled) {
        // The dialog's own messages are delivered here, as the caller must not.
        TranslateMessage(msg);
        DispatchMessageW(msg);
    }
    return TRUE;
}
