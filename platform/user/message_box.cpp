// MessageBoxW: a modal box with a caption, an icon marker, the text wrapped to fit the
// display, and a row of push buttons, run by the dialog manager like any other box.
// Buttons answer to their underlined letter, Enter presses the focused (at first the
// default) one, and Esc, closing the box or a hang-up give IDCANCEL where there is a
// Cancel button, IDOK in an OK box and IDNO in a Yes/No box.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/text_wrap.h"
#include "display/canvas.h"
#include "display/display.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {
namespace {

constexpr int kTextId = 0xFFF0;
constexpr int kIconId = 0xFFF1;
constexpr std::u16string_view kIconClass = u"TavroMessageIcon";

// Texts wider than this wrap even on a wide display: long lines are hard to read.
constexpr int kMaxTextWidth = 60;
constexpr int kButtonGap = 2;
constexpr int kIconWidth = 3;  // " ? "
constexpr int kIconGap = 2;

struct ButtonSpec {
    int id;
    std::u16string_view label;
};

struct MessageBoxSpec {
    std::u16string text;
    std::u16string caption;
    UINT type = MB_OK;
    std::vector<ButtonSpec> buttons;
    size_t defaultButton = 0;
    int cancelResult = IDOK;  // Esc, close, hang-up
    char32_t icon = 0;        // the marker, 0 for none

    bool hasButton(int id) const
    {
        return std::any_of(buttons.begin(), buttons.end(), [id](const ButtonSpec& b) { return b.id == id; });
    }
};

MessageBoxSpec MakeSpec(LPCWSTR text, LPCWSTR caption, UINT type)
{
    MessageBoxSpec spec;
    spec.text = text ? text : u"";
    spec.caption = caption ? caption : u"Error";
    spec.type = type;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        spec.buttons = {{IDOK, u"&OK"}, {IDCANCEL, u"&Cancel"}};
        spec.cancelResult = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        spec.buttons = {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"&Cancel"}};
        spec.cancelResult = IDCANCEL;
        break;
    case MB_YESNO:
        spec.buttons = {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
        spec.cancelResult = IDNO;
        break;
    default:
        spec.buttons = {{IDOK, u"&OK"}};
        spec.cancelResult = IDOK;
        break;
    }
    size_t def = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
    spec.defaultButton = std::min(def, spec.buttons.size() - 1);
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: spec.icon = U'X'; break;
    case MB_ICONQUESTION: spec.icon = U'?'; break;
    case MB_ICONEXCLAMATION: spec.icon = U'!'; break;
    case MB_ICONASTERISK: spec.icon = U'i'; break;
    default: break;
    }
    return spec;
}

LRESULT CALLBACK IconProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_STATIC;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The marker stands out in reverse video, which reads on any terminal.
void PaintIcon(HWND hwnd, Canvas& canvas)
{
    Window* w = FindWindowRecord(hwnd);
    if (!w || w->text.empty())
        return;
    Style style{Attr::Reverse | Attr::Bold};
    canvas.put(0, 0, U' ', style);
    canvas.text(1, 0, w->text, style);
    canvas.put(2, 0, U' ', style);
}

int ButtonRowWidth(const MessageBoxSpec& spec)
{
    int width = 0;
    for (const ButtonSpec& b : spec.buttons)
        width += ButtonWidth(b.label);
    return width + kButtonGap * int(spec.buttons.size() - 1);
}

// Sizes and places the box and its controls for the current display.
void LayoutMessageBox(HWND dialog, const MessageBoxSpec& spec)
{
    Display* display = CurrentDisplay();
    int displayWidth = display ? display->width() : 80;
    int displayHeight = display ? display->height() : 24;
    int iconWidth = spec.icon ? kIconWidth + kIconGap : 0;

    // Frame and one column of padding on each side, and a column of air beside the box.
    int room = std::max(1, displayWidth - 2 - 4 - iconWidth);
    int wrapWidth = std::min(room, kMaxTextWidth);
    int textWidth = std::max(1, WrappedWidth(spec.text, wrapWidth));
    int lines = int(WrapText(spec.text, textWidth).size());
    int content = std::max({iconWidth + textWidth, ButtonRowWidth(spec), TextWidth(spec.caption) + 4});
    int width = std::min(content + 4, displayWidth);

    // Blank rows around the text when there is room for them.
    int height = lines + 5;
    int textTop = 2;
    if (height > displayHeight) {
        height = std::max(lines + 3, 4);
        textTop = 1;
    }
    int buttonRow = textTop + lines + (textTop == 2 ? 1 : 0);
    height = std::min(height, std::max(displayHeight, 4));
    buttonRow = std::min(buttonRow, height - 2);

    MoveWindow(dialog, 0, 0, width, height, TRUE);
    int left = 2 + (content - (iconWidth + textWidth)) / 2;
    if (HWND icon = GetDlgItem(dialog, kIconId))
        MoveWindow(icon, left, textTop, kIconWidth, 1, TRUE);
    if (HWND text = GetDlgItem(dialog, kTextId))
        MoveWindow(text, left + iconWidth, textTop, textWidth, std::min(lines, buttonRow - textTop), TRUE);
    int x = 2 + (content - ButtonRowWidth(spec)) / 2;
    for (const ButtonSpec& b : spec.buttons) {
        int w = ButtonWidth(b.label);
        if (HWND button = GetDlgItem(dialog, b.id))
            MoveWindow(button, x, buttonRow, w, 1, TRUE);
        x += w + kButtonGap;
    }
    CentreDialogBox(dialog);
}

const MessageBoxSpec* SpecOf(HWND dialog)
{
    return reinterpret_cast<const MessageBoxSpec*>(GetWindowLongPtrW(dialog, DWL_USER));
}

INT_PTR CALLBACK MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWL_USER, lParam);
        const auto* spec = reinterpret_cast<const MessageBoxSpec*>(lParam);
        LayoutMessageBox(dialog, *spec);
        SetFocus(GetDlgItem(dialog, spec->buttons[spec->defaultButton].id));
        return FALSE;
    }
    case WM_COMMAND: {
        const MessageBoxSpec* spec = SpecOf(dialog);
        if (!spec)
            return FALSE;
        int id = LOWORD(wParam);
        // Esc (and closing the box) ask for IDCANCEL; a box without Cancel answers its own way.
        if (id == IDCANCEL && !spec->hasButton(IDCANCEL))
            id = spec->cancelResult;
        if (spec->hasButton(id))
            EndDialog(dialog, id);
        return TRUE;
    }
    case WMP_DISPLAYCHANGE:
        if (const MessageBoxSpec* spec = SpecOf(dialog))
            LayoutMessageBox(dialog, *spec);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND CreateControl(HWND dialog, LPCWSTR className, std::u16string_view text, DWORD style, int id)
{
    std::u16string t(text);
    return CreateWindowExW(0, className, t.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), ProgramInstance(), nullptr);
}

}  // namespace
}  // namespace platform

using namespace platform;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    MessageBoxSpec spec = MakeSpec(text, caption, type);
    RegisterPlatformClass(kIconClass, IconProc, PaintIcon);
    HWND dialog = CreateDialogBox(owner, WS_POPUP | WS_CAPTION, spec.caption, RECT{0, 0, 0, 0}, MessageBoxProc);
    if (!dialog)
        return 0;
    if (spec.icon) {
        std::u16string marker(1, char16_t(spec.icon));
        CreateControl(dialog, std::u16string(kIconClass).c_str(), marker, 0, kIconId);
    }
    CreateControl(dialog, u"static", spec.text, SS_LEFT | SS_NOPREFIX | WS_GROUP, kTextId);
    for (size_t i = 0; i < spec.buttons.size(); ++i) {
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == spec.defaultButton ? BS_DEFPUSHBUTTON : 0);
        CreateControl(dialog, u"button", spec.buttons[i].label, style, spec.buttons[i].id);
    }
    return int(RunDialogBox(dialog, reinterpret_cast<LPARAM>(&spec)).value_or(spec.cancelResult));
}
