// The dialog box class, modal dialog boxes and DialogBoxIndirectParamW. The keyboard
// rules (IsDialogMessageW) live in dialog_keyboard.cpp, the units-to-cells arithmetic in
// dialog_layout.cpp.
#include "user/dialog.h"

#include <algorithm>
#include <string>

#include "text/canvas.h"
#include "text/display.h"
#include "user/dialog_layout.h"
#include "user/dialog_template.h"

namespace platform {
namespace {

constexpr Style kFrameStyle{Attr::Bold};

void PaintDialog(HWND hwnd, Canvas& canvas)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w)
        return;
    RECT all{0, 0, canvas.width(), canvas.height()};
    canvas.frame(all, kFrameStyle);
    if ((w->style & WS_CAPTION) == WS_CAPTION && !w->text.empty() && canvas.width() > 4) {
        // The title sits in the top frame line, clipped before the corner.
        Canvas title = canvas.sub(RECT{2, 0, canvas.width() - 2, 1});
        int end = title.text(1, 0, w->text, kFrameStyle);
        title.put(0, 0, U' ', kFrameStyle);
        title.put(end, 0, U' ', kFrameStyle);
    }
}

// Gives the BS_DEFPUSHBUTTON look to the button with id and takes it from the others.
void MarkDefaultButton(HWND dialog, int id)
{
    Window* w = FindWindowRecord(dialog);
    if (!w)
        return;
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        if (!IsPushButton(child))
            continue;
        LONG style = GetWindowLongW(child, GWL_STYLE);
        bool isDefault = (style & 0x0F) == BS_DEFPUSHBUTTON;
        bool shouldBe = GetDlgCtrlID(child) == id;
        if (isDefault != shouldBe)
            SendMessageW(child, BM_SETSTYLE, shouldBe ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

LRESULT DefaultIdOf(HWND dialog)
{
    auto* state = GetWindowState<DialogState>(dialog);
    if (state && state->defaultId)
        return MAKELRESULT(state->defaultId, DC_HASDEFID);
    if (Window* w = FindWindowRecord(dialog)) {
        for (HWND child : w->children) {
            if (IsPushButton(child) && (GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
                return MAKELRESULT(GetDlgCtrlID(child), DC_HASDEFID);
        }
    }
    return 0;
}

// What a dialog box does with the messages its procedure leaves.
LRESULT DefaultDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Closing a box is cancelling it; the procedure decides what that means.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return DefaultIdOf(hwnd);
    case DM_SETDEFID:
        if (auto* state = GetWindowState<DialogState>(hwnd))
            state->defaultId = int(wParam);
        MarkDefaultButton(hwnd, int(wParam));
        return TRUE;
    case WM_SETFOCUS: {
        // Coming back to a box puts the focus where it was.
        auto* state = GetWindowState<DialogState>(hwnd);
        HWND target = state ? state->lastFocus : nullptr;
        if (!target || !IsDescendant(hwnd, target) || !AcceptsInput(target))
            target = FirstTabStop(hwnd);
        if (target)
            SetFocus(target);
        return 0;
    }
    case WMP_DISPLAYCHANGE:
        CentreDialogBox(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK DialogWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = GetWindowState<DialogState>(hwnd);
    DLGPROC proc = state ? state->proc : nullptr;
    if (proc) {
        INT_PTR handled = proc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG)
            return handled;
        if (handled)
            return GetWindowLongPtrW(hwnd, DWL_MSGRESULT);
        if (!IsWindow(hwnd))
            return 0;
    }
    return DefaultDialogProc(hwnd, message, wParam, lParam);
}

// Keeps the owner disabled while a box runs, and enables it again however the box ends.
class OwnerDisabled {
public:
    explicit OwnerDisabled(HWND owner) : owner_(owner)
    {
        if (owner_ && IsWindowEnabled(owner_)) {
            EnableWindow(owner_, FALSE);
            disabled_ = true;
        }
    }
    ~OwnerDisabled()
    {
        if (disabled_ && IsWindow(owner_))
            EnableWindow(owner_, TRUE);
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND owner_;
    bool disabled_ = false;
};

// A control's window text from its template. An icon named by number is asked for as
// "#n", which the resource lookup reads as that ordinal.
std::u16string ItemText(const TemplateName& name)
{
    if (!name.ordinal)
        return name.text;
    std::u16string text = u"#";
    for (char c : std::to_string(*name.ordinal))
        text.push_back(char16_t(c));
    return text;
}

bool IsInputMessage(UINT message)
{
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEHWHEEL);
}

bool DialogEnded(HWND dialog)
{
    auto* state = GetWindowState<DialogState>(dialog);
    return !state || state->ended;
}

}  // namespace

void RegisterDialogClass()
{
    RegisterPlatformClass(kDialogClassName, DialogWndProc, PaintDialog);
}

HWND CreateDialogBox(HWND owner, DWORD style, std::u16string_view title, RECT rect, DLGPROC proc)
{
    std::u16string text(title);
    // A box is always a hidden popup until it runs; WS_CHILD would make no sense here.
    style = (style | WS_POPUP) & ~(WS_CHILD | WS_VISIBLE);
    HWND dialog = CreateWindowExW(0, std::u16string(kDialogClassName).c_str(), text.c_str(), style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, TopLevelOf(owner), nullptr,
                                  ProgramInstance(), nullptr);
    if (!dialog)
        return nullptr;
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    SetWindowState(dialog, std::move(state));
    return dialog;
}

void CentreDialogBox(HWND dialog)
{
    Window* w = FindWindowRecord(dialog);
    if (!w || !CurrentDisplay())
        return;
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    SIZE screen = ScreenSize();
    MoveWindow(dialog, std::max(0, int(screen.cx - width) / 2), std::max(0, int(screen.cy - height) / 2), width, height,
               TRUE);
}

HWND FirstTabStop(HWND dialog)
{
    Window* w = FindWindowRecord(dialog);
    if (!w)
        return nullptr;
    // The box itself may not be shown yet (WM_INITDIALOG): look at the controls alone.
    for (HWND child : w->children) {
        Window* c = FindWindowRecord(child);
        if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
            return child;
    }
    return nullptr;
}

bool IsPushButton(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || w->className.size() != 6)
        return false;
    std::u16string name = w->className;
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return name == u"button";
}

std::optional<INT_PTR> RunDialogBox(HWND dialog, LPARAM initParam)
{
    Window* w = FindWindowRecord(dialog);
    if (!w || !GetWindowState<DialogState>(dialog))
        return std::nullopt;
    HWND owner = w->owner;
    HWND previousFocus = GetFocus();
    if (HungUp()) {
        // Nobody is there to answer: the box ends at once, as if cancelled.
        DestroyWindow(dialog);
        return std::nullopt;
    }
    // An owner that is a box itself gets its focus back where it was.
    if (auto* ownerState = GetWindowState<DialogState>(owner)) {
        HWND focus = GetFocus();
        if (focus && IsDescendant(owner, focus))
            ownerState->lastFocus = focus;
    }

    // A box raised while its owner is still being created (a start-up file that cannot be
    // read) first gives the owner the WM_SIZE it would get once created, so that the box
    // stands over the laid-out window rather than over a bar and an empty screen.
    SendFirstSize(owner);

    std::optional<INT_PTR> result;
    {
        OwnerDisabled ownerDisabled(owner);
        CentreDialogBox(dialog);
        HWND first = FirstTabStop(dialog);
        if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(dialog)) {
            first = FirstTabStop(dialog);  // the procedure may have changed the controls
            SetFocus(first ? first : dialog);
        }
        if (IsWindow(dialog) && !DialogEnded(dialog)) {
            ShowWindow(dialog, SW_SHOW);
            BringToTop(dialog);
            if (!GetFocus() || TopLevelOf(GetFocus()) != dialog)
                SetFocus(dialog);
            RunModalLoop([dialog] { return !IsWindow(dialog) || DialogEnded(dialog); },
                         [dialog](MSG& msg) {
                             // Input that reached a window before the box took over (the
                             // character of the key that opened it) is not for it now.
                             if (IsInputMessage(msg.message) && msg.hwnd && !AcceptsInput(msg.hwnd))
                                 return true;
                             return IsDialogMessageW(dialog, &msg) != FALSE;
                         });
        }
        if (auto* state = GetWindowState<DialogState>(dialog); state && state->ended)
            result = state->result;
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }
    if (IsWindow(owner))
        SetFocus(owner);
    else if (IsWindow(previousFocus))
        SetFocus(previousFocus);
    return result;
}

}  // namespace platform

using namespace platform;

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam)
{
    std::optional<DialogTemplate> tmpl = ParseDialogTemplate(dialogTemplate);
    if (!tmpl)
        return -1;
    if (!instance)
        instance = ProgramInstance();
    DialogLayout layout = LayoutDialog(*tmpl, ScreenSize().cx, instance);
    HWND dialog = CreateDialogBox(parent, tmpl->style, tmpl->title, RECT{0, 0, layout.box.cx, layout.box.cy}, proc);
    if (!dialog)
        return -1;
    for (size_t i = 0; i < tmpl->items.size(); ++i) {
        const DialogItemTemplate& item = tmpl->items[i];
        const RECT& r = layout.items[i];
        std::u16string text = ItemText(item.text);
        DWORD style = (item.style | WS_CHILD) & ~WS_POPUP;
        HWND control = CreateWindowExW(
            item.exStyle, item.className.c_str(), text.c_str(), style, r.left, r.top, r.right - r.left,
            r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance,
            item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
        if (!control) {
            // A box with a control we cannot make would not work as its author meant.
            DestroyWindow(dialog);
            return -1;
        }
    }
    // A box that ends without EndDialog (the input hung up, the program quit) is cancelled.
    return RunDialogBox(dialog, initParam).value_or(IDCANCEL);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto* state = GetWindowState<DialogState>(dialog);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = result;
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount)
{
    if (buffer && maxCount > 0)
        buffer[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(GetWindowTextW(control, buffer, maxCount)) : 0;
}
