// Dialog templates read into C++ values: the standard in-memory layout (DLGTEMPLATE, then the
// menu, class and title, the font fields when DS_SETFONT is set, then each DLGITEMTEMPLATE
// with its class, text and creation data, every item DWORD-aligned). The dialog manager
// builds its windows from the parsed value and never reads the raw bytes itself.
// Only the classic (non-extended) template is read; it is what a resource script's DIALOG
// statement produces.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A name in a template that may be a string or a 16-bit ordinal (menu, class, item text).
// Both empty: the field was absent (a zero WORD in the template).
struct TemplateName {
    std::u16string text;          // the string, when not an ordinal
    std::optional<WORD> ordinal;  // set when the template gave 0xFFFF followed by an ordinal

    bool empty() const { return !ordinal && text.empty(); }
    bool operator==(const TemplateName&) const = default;
};

struct DialogItemTemplate {
    DWORD style = 0;  // WS_CHILD, WS_VISIBLE, WS_TABSTOP, WS_GROUP, SS_*/BS_*/ES_* ...
    DWORD exStyle = 0;
    short x = 0;  // position and size in dialog units, relative to the box's client area
    short y = 0;
    short cx = 0;
    short cy = 0;
    // The control id as the template stores it: a WORD, so -1 (the usual id of statics)
    // reads as 0xFFFF, which is also what GetDlgCtrlID reports for such a control.
    WORD id = 0;
    // The window class, lowercase: the predefined atoms 0x0080..0x0085 come back as
    // "button", "edit", "static", "listbox", "scrollbar", "combobox"; a class given by
    // name keeps the template's spelling (class names compare without case anyway).
    std::u16string className;
    // The window text. For an SS_ICON static this names the icon: a string ("Tavro") or an
    // ordinal (a resource id).
    TemplateName text;
    std::vector<BYTE> creationData;  // bytes passed to WM_CREATE, usually none
};

struct DialogTemplate {
    DWORD style = 0;  // WS_POPUP, WS_DLGFRAME, WS_CAPTION, DS_SETFONT, DS_MODALFRAME ...
    DWORD exStyle = 0;
    short x = 0;  // dialog units
    short y = 0;
    short cx = 0;
    short cy = 0;
    TemplateName menu;
    TemplateName windowClass;  // empty: the standard dialog class
    std::u16string title;
    // Present only with DS_SETFONT. On a terminal every font is the terminal's; kept so the
    // dialog manager can honour the request in spirit (and for tests).
    bool hasFont = false;
    WORD pointSize = 0;
    std::u16string faceName;
    std::vector<DialogItemTemplate> items;  // in template order, which is the tab order
};

// Parses size bytes at data. Returns nothing when the bytes are not a complete classic
// template (truncated, an extended template, or a string running past the end); never
// reads outside [data, data + size).
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size);

// Parses a template the application handed over by pointer (DialogBoxIndirectParamW).
// When the pointer lies inside a loaded resource the parse is bounded by that resource;
// otherwise the caller's memory is trusted to hold a complete template, as the API's
// contract says, and reading stops where the template's own structure ends.
std::optional<DialogTemplate> ParseDialogTemplate(LPCDLGTEMPLATEW tmpl);

}  // namespace platform
