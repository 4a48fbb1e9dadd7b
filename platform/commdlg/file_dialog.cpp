// GetOpenFileNameW and GetSaveFileNameW: one modal box over OPENFILENAMEW. It shows the
// folder's path, its entries (folders with a trailing '/' first, then the files the chosen
// filter matches), a file-name field and the filter choice. A person moves through the
// list with the keys or the mouse, enters folders (Enter or a double click; "../" goes up),
// types a name or a relative or absolute path, and confirms with Enter or OK. The dialog
// asks its own questions (create a missing file, replace an existing one) and refuses a
// path longer than the caller's buffer; the buffer changes only when a path is confirmed.
#include <commdlg.h>
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commdlg/folder_listing.h"
#include "text/canvas.h"
#include "text/text_measure.h"
#include "user/dialog.h"
#include "user/message_box.h"
#include "user/window.h"

namespace platform {
namespace {

enum : int {
    kFolderId = 100,
    kListId,
    kNameLabelId,
    kNameId,
    kTypeLabelId,
    kTypeId,
};

constexpr std::u16string_view kFolderPrefix = u"Folder: ";
constexpr std::u16string_view kNameLabel = u"File &name:";
constexpr std::u16string_view kTypeLabel = u"&Type:";
constexpr std::u16string_view kOkLabel = u"OK";
constexpr std::u16string_view kCancelLabel = u"Cancel";
constexpr int kFieldColumn = 12;  // where the name field and the filter choice start

enum class DialogKind { Open, Save };

// Everything one run of the dialog works with; the dialog procedure finds it in DWL_USER.
struct FileDialogSession {
    OPENFILENAMEW* ofn = nullptr;
    DialogKind kind = DialogKind::Open;
    std::u16string title;
    std::vector<FileFilter> filters;  // never empty: an implicit "all files" when none given
    bool callerFilters = false;       // whether filters came from lpstrFilter
    size_t filter = 0;
    std::u16string folder;           // absolute, resolved
    std::vector<FolderEntry> shown;  // the list's items in order, "../" first below the root
    bool readable = true;
    std::u16string initialName;
    std::u16string result;  // the confirmed absolute path
};

FileDialogSession* SessionOf(HWND dialog)
{
    return reinterpret_cast<FileDialogSession*>(GetWindowLongPtrW(dialog, DWL_USER));
}

HWND CreateControl(HWND dialog, LPCWSTR className, std::u16string_view text, DWORD style, int id)
{
    std::u16string t(text);
    return CreateWindowExW(0, className, t.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), ProgramInstance(), nullptr);
}

std::u16string WindowText(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    std::u16string text(size_t(std::max(0, length)) + 1, u'\0');
    int got = GetWindowTextW(hwnd, text.data(), int(text.size()));
    text.resize(size_t(std::max(0, got)));
    return text;
}

void ShowFolderLine(HWND dialog, const FileDialogSession& s)
{
    HWND line = GetDlgItem(dialog, kFolderId);
    RECT r{};
    GetClientRect(line, &r);
    std::u16string_view note = s.readable ? u"" : u"  (cannot be read)";
    int room = std::max<int>(4, r.right - TextWidth(kFolderPrefix) - TextWidth(note));
    // The end of a long path tells more than its start.
    std::u16string text = std::u16string(kFolderPrefix) + Shortened(s.folder, room, room) + std::u16string(note);
    SetWindowTextW(line, text.c_str());
}

// Lists a folder and selects the entry named select, if it is there.
void Navigate(HWND dialog, FileDialogSession& s, std::u16string folder, std::u16string_view select = {})
{
    s.folder = std::move(folder);
    FolderListing listing = ListFolder(s.folder, s.filters[s.filter].pattern);
    s.readable = listing.readable;
    s.shown.clear();
    if (s.folder != u"/")
        s.shown.push_back({u"..", true});
    s.shown.insert(s.shown.end(), listing.entries.begin(), listing.entries.end());

    HWND list = GetDlgItem(dialog, kListId);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int selectIndex = -1;
    for (size_t i = 0; i < s.shown.size(); ++i) {
        std::u16string item = s.shown[i].name;
        if (s.shown[i].folder)
            item += u'/';
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        if (!select.empty() && s.shown[i].name == select && selectIndex < 0)
            selectIndex = int(i);
    }
    SendMessageW(list, LB_SETCURSEL, WPARAM(selectIndex), 0);
    ShowFolderLine(dialog, s);
}

// Places a control, or shrinks it to nothing where the box has no row for it: a box too
// small for all shows what fits, its buttons first, and nothing over its frame. A control
// without room keeps its place in the keyboard's order (hidden, it could not hold the focus
// that Esc and Enter reach the dialog through).
void Place(HWND dialog, int id, int x, int y, int width, int height, int boxHeight)
{
    bool fits = y >= 1 && y + height <= boxHeight - 1 && width > 0;
    MoveWindow(GetDlgItem(dialog, id), fits ? x : 1, fits ? y : 1, fits ? width : 0, fits ? height : 0, TRUE);
}

void Layout(HWND dialog, FileDialogSession& s)
{
    SIZE screen = ScreenSize();
    int dw = screen.cx;
    int dh = screen.cy;
    int width = std::min(dw, std::max(40, std::min(76, dw - 4)));
    int height = std::min(dh, std::max(12, std::min(22, dh - 2)));
    MoveWindow(dialog, 0, 0, width, height, TRUE);

    // From the bottom up: the buttons, a blank row where there is room, the type, the name;
    // the list takes the rows left above them, and goes where fewer than three are left.
    int buttonsRow = height - 2;
    int typeRow = buttonsRow - (height >= 12 ? 2 : 1);
    int nameRow = typeRow - 1;
    int listRows = nameRow - 2;
    int cancelWidth = ButtonWidth(kCancelLabel), okWidth = ButtonWidth(kOkLabel);
    // A column of air each side, and two between the buttons, while they fit.
    int air = okWidth + 2 + cancelWidth <= width - 4 ? 2 : 1;
    int left = air, right = width - air;
    int fieldLeft = std::min(left + kFieldColumn, right);
    Place(dialog, kFolderId, left, 1, right - left, 1, height);
    Place(dialog, kListId, left, 2, right - left, listRows >= 3 ? listRows : 0, height);
    Place(dialog, kNameLabelId, left, nameRow, fieldLeft - left, 1, height);
    Place(dialog, kNameId, fieldLeft, nameRow, right - fieldLeft, 1, height);
    Place(dialog, kTypeLabelId, left, typeRow, fieldLeft - left, 1, height);
    Place(dialog, kTypeId, fieldLeft, typeRow, right - fieldLeft, 1, height);
    int cancelLeft = right - cancelWidth;
    Place(dialog, IDCANCEL, cancelLeft, buttonsRow, cancelWidth, 1, height);
    Place(dialog, IDOK, std::max(left, cancelLeft - air - okWidth), buttonsRow, okWidth, 1, height);
    CentreDialogBox(dialog);
    ShowFolderLine(dialog, s);
}

// The dialog's own questions and refusals, captioned with its title; a name and the words
// about it stand on lines of their own, whatever the name holds.
int Ask(HWND dialog, const FileDialogSession& s, std::initializer_list<std::u16string> lines, UINT type)
{
    return MessageBoxLines(dialog, std::span(lines.begin(), lines.size()), s.title.c_str(), type);
}

std::u16string Number(size_t n)
{
    std::u16string digits;
    for (char c : std::to_string(n))
        digits.push_back(char16_t(c));
    return digits;
}

// After a question answered No or a refusal, the name is there to be typed over.
void ReturnToName(HWND dialog)
{
    if (!IsWindow(dialog))
        return;
    HWND name = GetDlgItem(dialog, kNameId);
    SetFocus(name);
    SendMessageW(name, EM_SETSEL, 0, -1);
}

// The typed name taken as far as it goes: a folder is entered, a file checked against the
// flags and the buffer, and the dialog ends when the path is confirmed.
void ConfirmTyped(HWND dialog, FileDialogSession& s, std::u16string_view typed)
{
    if (typed.empty())
        return;
    std::u16string path = ResolvePath(s.folder, typed);
    PathKind kind = KindOf(path);
    if (kind == PathKind::Folder) {
        Navigate(dialog, s, path);
        SetDlgItemTextW(dialog, kNameId, u"");
        return;
    }
    if (typed.back() == u'/' || KindOf(ParentFolder(path)) != PathKind::Folder) {
        std::u16string folder = typed.back() == u'/' ? path : ParentFolder(path);
        Ask(dialog, s, {folder, u"This folder does not exist."}, MB_OK | MB_ICONEXCLAMATION);
        ReturnToName(dialog);
        return;
    }
    if (kind == PathKind::Unreachable) {
        Ask(dialog, s, {path, u"This file cannot be reached: a folder on the way may not be opened."},
            MB_OK | MB_ICONEXCLAMATION);
        ReturnToName(dialog);
        return;
    }
    const OPENFILENAMEW& ofn = *s.ofn;
    if (path.size() + 1 > ofn.nMaxFile) {
        Ask(dialog, s,
            {u"This path is too long: at most " + Number(ofn.nMaxFile > 0 ? ofn.nMaxFile - 1 : 0) + u" characters fit.",
             path},
            MB_OK | MB_ICONEXCLAMATION);
        ReturnToName(dialog);
        return;
    }
    if (kind == PathKind::Missing) {
        if (ofn.Flags & OFN_FILEMUSTEXIST) {
            Ask(dialog, s, {path, u"This file does not exist."}, MB_OK | MB_ICONEXCLAMATION);
            ReturnToName(dialog);
            return;
        }
        if ((ofn.Flags & OFN_CREATEPROMPT) && Ask(dialog, s, {path, u"This file does not exist.", u"Create the file?"},
                                                  MB_YESNO | MB_ICONQUESTION) != IDYES) {
            ReturnToName(dialog);
            return;
        }
    } else if ((ofn.Flags & OFN_OVERWRITEPROMPT) &&
               // No is the default: Enter, Enter on a highlighted name must not replace a file.
               Ask(dialog, s, {path + u" already exists.", u"Do you want to replace it?"},
                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
        ReturnToName(dialog);
        return;
    }
    if (!IsWindow(dialog))
        return;
    s.result = path;
    EndDialog(dialog, TRUE);
}

int SelectedEntry(HWND dialog, const FileDialogSession& s)
{
    LRESULT i = SendDlgItemMessageW(dialog, kListId, LB_GETCURSEL, 0, 0);
    return (i >= 0 && size_t(i) < s.shown.size()) ? int(i) : -1;
}

void EnterFolder(HWND dialog, FileDialogSession& s, const FolderEntry& entry)
{
    if (entry.name == u"..") {
        std::u16string from(BaseName(s.folder));
        Navigate(dialog, s, ParentFolder(s.folder), from);
    } else {
        Navigate(dialog, s, ResolvePath(s.folder, entry.name));
        // The list keeps a place to go on from: ".." first, so Enter steps straight back.
        SendDlgItemMessageW(dialog, kListId, LB_SETCURSEL, 0, 0);
    }
}

// OK and Enter: the folder chosen in the list when the list has the focus, else the
// typed name.
void OnOk(HWND dialog, FileDialogSession& s)
{
    HWND list = GetDlgItem(dialog, kListId);
    int selected = SelectedEntry(dialog, s);
    if (selected >= 0 && s.shown[size_t(selected)].folder && GetFocus() == list) {
        EnterFolder(dialog, s, s.shown[size_t(selected)]);
        return;
    }
    std::u16string typed = WindowText(GetDlgItem(dialog, kNameId));
    if (!typed.empty()) {
        ConfirmTyped(dialog, s, typed);
        return;
    }
    if (selected >= 0 && s.shown[size_t(selected)].folder)
        EnterFolder(dialog, s, s.shown[size_t(selected)]);
}

void OnListCommand(HWND dialog, FileDialogSession& s, WORD code)
{
    int selected = SelectedEntry(dialog, s);
    if (selected < 0)
        return;
    // Copy: entering a folder replaces the list the entry lives in.
    FolderEntry entry = s.shown[size_t(selected)];
    if (code == LBN_SELCHANGE && !entry.folder) {
        SetDlgItemTextW(dialog, kNameId, entry.name.c_str());
    } else if (code == LBN_DBLCLK) {
        if (entry.folder)
            EnterFolder(dialog, s, entry);
        else
            ConfirmTyped(dialog, s, entry.name);
    }
}

void InitDialog(HWND dialog, FileDialogSession& s)
{
    Layout(dialog, s);
    HWND type = GetDlgItem(dialog, kTypeId);
    for (const FileFilter& f : s.filters)
        SendMessageW(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.label.c_str()));
    SendMessageW(type, CB_SETCURSEL, s.filter, 0);
    if (!s.callerFilters)
        EnableWindow(type, FALSE);
    Navigate(dialog, s, s.folder, s.initialName);
    HWND name = GetDlgItem(dialog, kNameId);
    SetWindowTextW(name, s.initialName.c_str());
    SetFocus(name);
    SendMessageW(name, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWL_USER, lParam);
        InitDialog(dialog, *reinterpret_cast<FileDialogSession*>(lParam));
        return FALSE;
    }
    FileDialogSession* s = SessionOf(dialog);
    if (!s)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(dialog, *s);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, FALSE);
            return TRUE;
        case kListId:
            OnListCommand(dialog, *s, HIWORD(wParam));
            return TRUE;
        case kTypeId:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                LRESULT chosen = SendDlgItemMessageW(dialog, kTypeId, CB_GETCURSEL, 0, 0);
                if (chosen >= 0 && size_t(chosen) < s->filters.size()) {
                    s->filter = size_t(chosen);
                    int selected = SelectedEntry(dialog, *s);
                    std::u16string keep = selected >= 0 ? s->shown[size_t(selected)].name : u"";
                    Navigate(dialog, *s, s->folder, keep);
                }
            }
            return TRUE;
        default:
            return FALSE;
        }
    case WMP_DISPLAYCHANGE:
        Layout(dialog, *s);
        return TRUE;
    default:
        return FALSE;
    }
}

// Where the dialog opens and with which name: the initial folder when there is one, else
// the folder the program was started in. The name is the buffer's path, shown relative to
// that folder when it lies inside it and whole otherwise; a relative path in the buffer
// counts from the program's folder. Either way, confirming the name as it stands names the
// file the buffer named.
void ChooseStart(FileDialogSession& s)
{
    const OPENFILENAMEW& ofn = *s.ofn;
    std::u16string buffer;
    for (DWORD i = 0; ofn.lpstrFile && i < ofn.nMaxFile && ofn.lpstrFile[i]; ++i)
        buffer.push_back(ofn.lpstrFile[i]);
    std::u16string cwd = CurrentFolder();
    s.folder = (ofn.lpstrInitialDir && ofn.lpstrInitialDir[0]) ? ResolvePath(cwd, ofn.lpstrInitialDir) : cwd;
    s.initialName = buffer;
    if (buffer.empty())
        return;
    std::u16string full = ResolvePath(cwd, buffer);
    std::u16string inside = s.folder == u"/" ? s.folder : s.folder + u"/";
    if (full.size() > inside.size() && full.starts_with(inside))
        s.initialName = full.substr(inside.size());
    else if (buffer.front() != u'/')
        s.initialName = full;
}

void WriteBack(OPENFILENAMEW& ofn, const FileDialogSession& s)
{
    const std::u16string& path = s.result;
    std::copy(path.begin(), path.end(), ofn.lpstrFile);
    ofn.lpstrFile[path.size()] = 0;
    size_t nameStart = path.rfind(u'/') + 1;
    size_t dot = path.rfind(u'.');
    size_t extension = (dot != std::u16string::npos && dot >= nameStart) ? dot + 1 : path.size();
    ofn.nFileOffset = WORD(std::min<size_t>(nameStart, 0xFFFF));
    ofn.nFileExtension = WORD(std::min<size_t>(extension, 0xFFFF));
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        std::u16string_view name = std::u16string_view(path).substr(nameStart);
        size_t n = std::min<size_t>(name.size(), ofn.nMaxFileTitle - 1);
        std::copy_n(name.begin(), n, ofn.lpstrFileTitle);
        ofn.lpstrFileTitle[n] = 0;
    }
    if (s.callerFilters)
        ofn.nFilterIndex = DWORD(s.filter + 1);
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, DialogKind kind)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    FileDialogSession s;
    s.ofn = ofn;
    s.kind = kind;
    s.title = (ofn->lpstrTitle && ofn->lpstrTitle[0]) ? ofn->lpstrTitle
              : kind == DialogKind::Open              ? u"Open"
                                                      : u"Save As";
    s.filters = ParseFilterList(ofn->lpstrFilter);
    s.callerFilters = !s.filters.empty();
    if (s.filters.empty())
        s.filters.push_back({u"All Files", u"*"});
    // Index 0 (no custom filter) and 1 both mean the first; an index past the end too.
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= s.filters.size())
        s.filter = ofn->nFilterIndex - 1;
    ChooseStart(s);

    HWND dialog = CreateDialogBox(ofn->hwndOwner, WS_POPUP | WS_CAPTION, s.title, RECT{0, 0, 0, 0}, FileDialogProc);
    if (!dialog)
        return FALSE;
    CreateControl(dialog, u"static", u"", SS_LEFT | SS_NOPREFIX, kFolderId);
    CreateControl(dialog, u"listbox", u"", WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, kListId);
    CreateControl(dialog, u"static", kNameLabel, SS_LEFT | WS_GROUP, kNameLabelId);
    CreateControl(dialog, u"edit", u"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kNameId);
    CreateControl(dialog, u"static", kTypeLabel, SS_LEFT | WS_GROUP, kTypeLabelId);
    CreateControl(dialog, u"combobox", u"", WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, kTypeId);
    CreateControl(dialog, u"button", kOkLabel, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK);
    CreateControl(dialog, u"button", kCancelLabel, WS_TABSTOP, IDCANCEL);

    std::optional<INT_PTR> answer = RunDialogBox(dialog, reinterpret_cast<LPARAM>(&s));
    if (!answer || *answer == FALSE)
        return FALSE;
    WriteBack(*ofn, s);
    return TRUE;
}

}  // namespace
}  // namespace platform

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn)
{
    return platform::RunFileDialog(ofn, platform::DialogKind::Open);
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn)
{
    return platform::RunFileDialog(ofn, platform::DialogKind::Save);
}
