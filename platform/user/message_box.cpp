// MessageBoxW: a modal box with a caption, an icon marker, the text wrapped to fit the
// display, and a row of push buttons, run by the dialog manager like any other box.
// Buttons answer to their underlined letter, Enter presses the focused (at first the
// default) one, and Esc, closing the box or a hang-up give IDCANCEL where there is a
// Cancel button, IDOK in an OK box and IDNO in a Yes/No box.
//
// The text's lines break only where the caller said so, never at a character of the text:
// a file name formatted into a message may hold a line break (or any control), and from
// the finished text no one can tell it from a break the caller meant. So MessageBoxW shows
// its text as one line, wrapped at spaces, every control in it (CR and LF too) as its
// placeholder; the platform's own boxes that want several lines hand them over apart
// (MessageBoxLines).
#include "user/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/canvas.h"
#include "text/text_measure.h"
#include "text/text_wrap.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {
namespace {

constexpr int kTextId = 0xFFF0;
constexpr int kIconId = 0xFFF1;
constexpr std::u16string_view kIconClass = u"TavroMessageIcon";
constexpr std::u16string_view kTextClass = u"TavroMessageText";

// Texts wider than this wrap even on a wide display: long lines are hard to read.
constexpr int kMaxTextWidth = 60;
constexpr int kButtonGap = 2;
constexpr int kIconWidth = 3;  // " ? "
constexpr int kIconGap = 2;

struct ButtonChoice {
    int id;
    std::u16string_view label;
};

struct MessageBoxContent {
    std::vector<std::u16string> lines;  // each shown whole: its line breaks are characters
    std::u16string caption;
    UINT type = MB_OK;
    std::vector<ButtonChoice> buttons;
    size_t defaultButton = 0;
    int cancelResult = IDOK;  // Esc, close, hang-up
    char32_t icon = 0;        // the marker, 0 for none

    bool hasButton(int id) const
    {
        return std::any_of(buttons.begin(), buttons.end(), [id](const ButtonChoice& b) { return b.id == id; });
    }
};

MessageBoxContent MakeContent(std::span<const std::u16string> lines, LPCWSTR caption, UINT type)
{
    MessageBoxContent box;
    box.lines.assign(lines.begin(), lines.end());
    box.caption = caption ? caption : u"Error";
    box.type = type;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.buttons = {{IDOK, u"&OK"}, {IDCANCEL, u"&Cancel"}};
        box.cancelResult = IDCANCEL;
        break;
    case MB_YESNOCANCEL:
        box.buttons = {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"&Cancel"}};
        box.cancelResult = IDCANCEL;
        break;
    case MB_YESNO:
        box.buttons = {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
        box.cancelResult = IDNO;
        break;
    default:
        box.buttons = {{IDOK, u"&OK"}};
        box.cancelResult = IDOK;
        break;
    }
    size_t def = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
    box.defaultButton = std::min(def, box.buttons.size() - 1);
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        box.icon = U'X';
        break;
    case MB_ICONQUESTION:
        box.icon = U'?';
        break;
    case MB_ICONEXCLAMATION:
        box.icon = U'!';
        break;
    case MB_ICONASTERISK:
        box.icon = U'i';
        break;
    default:
        break;
    }
    return box;
}

// The lines as the screen shows them in width cells: each of the text's lines wrapped
// at spaces, nowhere broken at a character of its own.
std::vector<std::u16string_view> ShownLines(const MessageBoxContent& box, int width)
{
    std::vector<std::u16string_view> shown;
    for (const std::u16string& line : box.lines)
        for (std::u16string_view part : WrapLine(line, width))
            shown.push_back(part);
    return shown;
}

const MessageBoxContent* ContentOf(HWND dialog)
{
    return reinterpret_cast<const MessageBoxContent*>(GetWindowLongPtrW(dialog, DWL_USER));
}

// Marker and text take no focus and no keys: like statics.
LRESULT CALLBACK StaticPartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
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

void PaintText(HWND hwnd, Canvas& canvas)
{
    const MessageBoxContent* box = ContentOf(GetParent(hwnd));
    if (!box)
        return;
    int y = 0;
    for (std::u16string_view line : ShownLines(*box, canvas.width())) {
        if (y >= canvas.height())
            break;
        canvas.text(0, y++, line, Style{});
    }
}

int ButtonRowWidth(const MessageBoxContent& box)
{
    int width = 0;
    for (const ButtonChoice& b : box.buttons)
        width += ButtonWidth(b.label);
    return width + kButtonGap * int(box.buttons.size() - 1);
}

// Sizes and places the box and its controls for the current display.
void LayoutMessageBox(HWND dialog, const MessageBoxContent& box)
{
    SIZE screen = ScreenSize();
    int displayWidth = screen.cx;
    int displayHeight = screen.cy;
    int iconWidth = box.icon ? kIconWidth + kIconGap : 0;

    // Frame and one column of padding on each side, and a column of air beside the box.
    int room = std::max(1, displayWidth - 2 - 4 - iconWidth);
    int wrapWidth = std::min(room, kMaxTextWidth);
    int textWidth = 1;
    for (std::u16string_view line : ShownLines(box, wrapWidth))
        textWidth = std::max(textWidth, TextWidth(line));
    int lines = int(ShownLines(box, textWidth).size());
    int content = std::max({iconWidth + textWidth, ButtonRowWidth(box), TextWidth(box.caption) + 4});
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
    int x = 2 + (content - ButtonRowWidth(box)) / 2;
    for (const ButtonChoice& b : box.buttons) {
        int w = ButtonWidth(b.label);
        if (HWND button = GetDlgItem(dialog, b.id))
            MoveWindow(button, x, buttonRow, w, 1, TRUE);
        x += w + kButtonGap;
    }
    CentreDialogBox(dialog);
}

INT_PTR CALLBACK MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWL_USER, lParam);
        const auto* box = reinterpret_cast<const MessageBoxContent*>(lParam);
        LayoutMessageBox(dialog, *box);
        SetFocus(GetDlgItem(dialog, box->buttons[box->defaultButton].id));
        return FALSE;
    }
    case WM_COMMAND: {
        const MessageBoxContent* box = ContentOf(dialog);
        if (!box)
            return FALSE;
        int id = LOWORD(wParam);
        // Esc (and closing the box) ask for IDCANCEL; a box without Cancel answers its own way.
        if (id == IDCANCEL && !box->hasButton(IDCANCEL))
            id = box->cancelResult;
        if (box->hasButton(id))
            EndDialog(dialog, id);
        return TRUE;
    }
    case WMP_DISPLAYCHANGE:
        if (const MessageBoxContent* box = ContentOf(dialog))
            LayoutMessageBox(dialog, *box);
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

int MessageBoxLines(HWND owner, std::span<const std::u16string> lines, LPCWSTR caption, UINT type)
{
    MessageBoxContent box = MakeContent(lines, caption, type);
    RegisterPlatformClass(kIconClass, StaticPartProc, PaintIcon);
    RegisterPlatformClass(kTextClass, StaticPartProc, PaintText);
    HWND dialog = CreateDialogBox(owner, WS_POPUP | WS_CAPTION, box.caption, RECT{0, 0, 0, 0}, MessageBoxProc);
    if (!dialog)
        return 0;
    if (box.icon) {
        std::u16string marker(1, char16_t(box.icon));
        CreateControl(dialog, std::u16string(kIconClass).c_str(), marker, 0, kIconId);
    }
    CreateControl(dialog, std::u16string(kTextClass).c_str(), u"", WS_GROUP, kTextId);
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == box.defaultButton ? BS_DEFPUSHBUTTON : 0);
        CreateControl(dialog, u"button", box.buttons[i].label, style, box.buttons[i].id);
    }
    return int(RunDialogBox(dialog, reinterpret_cast<LPARAM>(&box)).value_or(box.cancelResult));
}

}  // namespace platform

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::u16string line = text ? text : u"";
    return platform::MessageBoxLines(owner, std::span(&line, 1), caption, type);
}
