// The edit control's window procedure: routes each message to the control's operations
// and, once the control is consistent again, tells the parent what changed. Memory
// failures end in EN_ERRSPACE; nothing is ever thrown out of the procedure.
#include "controls/edit.h"

#include <new>
#include <stdexcept>

#include "controls/edit_control.h"

namespace platform {
namespace {

// Sends the notifications an operation earned, in the order the parent expects: the
// change first, then the reasons the change fell short. The parent may destroy the
// control in between.
void Notify(HWND hwnd, const EditOutcome& out)
{
    auto send = [hwnd](WORD code) {
        HWND parent = GetParent(hwnd);
        if (!IsWindow(hwnd) || !parent)
            return;
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
    };
    if (out.changed)
        send(EN_UPDATE);
    if (out.truncated)
        send(EN_MAXTEXT);
    if (out.noMemory)
        send(EN_ERRSPACE);
}

LRESULT OnKeyDown(EditControl& e, HWND hwnd, UINT vk, EditOutcome& out)
{
    uint8_t mods = CurrentModifiers();
    bool shift = mods & ModShift, ctrl = mods & ModCtrl;
    if (e.handleNavigationKey(vk, mods))
        return 0;
    switch (vk) {
    case VK_DELETE:
        if (shift)
            e.cut(out);
        else if (!ctrl)
            e.deleteForward(out);
        return 0;
    case VK_INSERT:
        if (ctrl && !shift)
            e.copy();
        else if (shift && !ctrl)
            e.paste(out);
        return 0;
    default:
        // Characters come as WM_CHAR; everything else is not the control's.
        return 0;
    }
}

LRESULT OnChar(EditControl& e, WCHAR ch, EditOutcome& out)
{
    switch (ch) {
    case 8:
        e.backspace(out);
        return 0;
    case 9:
        if (e.multiline())
            e.typeCharacter(u'\t', out);
        return 0;
    case 13:
        if (e.multiline())
            e.insertLineBreak(out);
        return 0;
    case 25:  // Ctrl+Y
        e.redo(out);
        return 0;
    default:
        break;
    }
    // No other control character is ever typed into the text: they are commands (or
    // nothing) and stay out of it, C1 included.
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F))
        return 0;
    e.typeCharacter(ch, out);
    return 0;
}

LRESULT OnGetText(const EditControl& e, WPARAM capacity, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    if (!buffer || capacity == 0)
        return 0;
    std::u16string_view s = e.text.text();
    size_t n = std::min(s.size(), size_t(capacity) - 1);
    std::copy_n(s.data(), n, buffer);
    buffer[n] = 0;
    return LRESULT(n);
}

LRESULT OnGetSel(const EditControl& e, WPARAM wParam, LPARAM lParam)
{
    size_t start = e.sel.start(), end = e.sel.end();
    if (auto* p = reinterpret_cast<DWORD*>(wParam))
        *p = DWORD(start);
    if (auto* p = reinterpret_cast<DWORD*>(lParam))
        *p = DWORD(end);
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return MAKELRESULT(start, end);
}

LRESULT Handle(EditControl& e, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, EditOutcome& out)
{
    switch (message) {
    case WM_SETTEXT:
        e.setText(lParam ? std::u16string_view(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string_view());
        return TRUE;
    case WM_GETTEXT:
        return OnGetText(e, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(e.text.size());
    case WM_SETFONT:
        e.font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e.font);
    case WM_SIZE:
        e.width = LOWORD(lParam);
        e.height = HIWORD(lParam);
        e.scrollTo(e.topLine, e.leftColumn);
        if (e.width > 0 && e.height > 0)
            e.ensureCaretVisible();
        return 0;
    case WM_SETFOCUS:
        e.focused = true;
        return 0;
    case WM_KILLFOCUS:
        e.focused = false;
        e.history.closeGroup();
        e.pendingHigh = 0;
        e.buttonUp();
        return 0;
    case WM_ENABLE:
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (e.multiline() ? DLGC_WANTALLKEYS : 0);

    case WM_KEYDOWN:
        return OnKeyDown(e, hwnd, UINT(wParam), out);
    case WM_CHAR:
        return OnChar(e, WCHAR(wParam), out);

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
            // Taking the focus ran other windows' code; the control may be gone.
            if (GetWindowState<EditControl>(hwnd) != &e)
                return 0;
        }
        e.buttonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam,
                     message == WM_LBUTTONDBLCLK ? Clicks::Double : Clicks::Single);
        return 0;
    case WM_MBUTTONDOWN:
        e.middleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        e.mouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        e.buttonUp();
        return 0;
    case WM_CAPTURECHANGED:
        e.drag = DragMode::None;
        return 0;
    case WM_MOUSEWHEEL:
        // Shift turns the wheel sideways, as in most editors: down goes right.
        if (LOWORD(wParam) & MK_SHIFT)
            e.wheel(-GET_WHEEL_DELTA_WPARAM(wParam), Axis::Horizontal);
        else
            e.wheel(GET_WHEEL_DELTA_WPARAM(wParam), Axis::Vertical);
        return 0;
    case WM_MOUSEHWHEEL:
        e.wheel(GET_WHEEL_DELTA_WPARAM(wParam), Axis::Horizontal);
        return 0;
    case WM_VSCROLL:
        e.verticalScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_HSCROLL:
        e.horizontalScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;

    case WM_UNDO:
    case EM_UNDO:
        e.undo(out);
        return out.changed ? TRUE : FALSE;
    case EM_CANUNDO:
        return e.canUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        e.history.clear();
        return 0;
    case WM_CUT:
        e.cut(out);
        return 0;
    case WM_COPY:
        e.copy();
        return 0;
    case WM_PASTE:
        e.paste(out);
        return 0;
    case WM_CLEAR:
        e.clear(out);
        return 0;
    case EM_REPLACESEL: {
        auto s = lParam ? std::u16string_view(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string_view();
        e.replaceSelection(s, Grouping::Separate, wParam ? Undoable::Yes : Undoable::No, out);
        return 0;
    }
    case WMP_TERMINALPASTE:
        if (const auto* pasted = reinterpret_cast<const std::u16string*>(lParam))
            e.terminalPaste(*pasted, out);
        return 0;

    case EM_SETSEL:
        e.setSelection(long(LPARAM(wParam)), long(lParam));
        return 0;
    case EM_GETSEL:
        return OnGetSel(e, wParam, lParam);
    case EM_SCROLLCARET:
        e.ensureCaretVisible();
        return TRUE;
    case EM_GETLINECOUNT:
        return LRESULT(e.text.lineCount());
    case EM_LIMITTEXT:
        e.limit = wParam == 0 ? kEditMaxLimit : std::min<size_t>(size_t(wParam), kEditMaxLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(e.limit);

    default:
        // Alt keys (menus) and everything else take the default road.
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCTW* cs)
{
    auto state = std::make_unique<EditControl>(hwnd, (cs->style & ES_MULTILINE) != 0);
    if (cs->lpszName)
        state->setText(cs->lpszName);
    SetWindowState(hwnd, std::move(state));
    // The control holds the text; the window record keeps no second copy.
    StoreWindowText(hwnd, u"");
    return 0;
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        try {
            return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
        } catch (const std::bad_alloc&) {
            return -1;
        } catch (const std::length_error&) {
            return -1;
        }
    }
    auto* e = GetWindowState<EditControl>(hwnd);
    if (!e)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    EditOutcome out;
    LRESULT result = 0;
    ViewState before = e->viewState();
    try {
        result = Handle(*e, hwnd, message, wParam, lParam, out);
    } catch (const std::bad_alloc&) {
        // Every operation changes the text last or not at all: the control is as it was.
        out.noMemory = true;
        result = message == WM_SETTEXT ? FALSE : 0;
    } catch (const std::length_error&) {
        out.noMemory = true;
        result = message == WM_SETTEXT ? FALSE : 0;
    }
    // The message may have run other windows' code, which may have destroyed the control.
    if (GetWindowState<EditControl>(hwnd) == e)
        e->invalidateChanges(before);
    Notify(hwnd, out);
    return result;
}

}  // namespace

void RegisterEditClass()
{
    RegisterPlatformClass(u"edit", EditProc, PaintEdit, CS_DBLCLKS);
}

}  // namespace platform
