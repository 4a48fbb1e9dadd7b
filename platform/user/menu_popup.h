// Menu popups: the framed box that lists a popup menu's items under its bar title. A popup
// is a top-level WS_POPUP window of a private class, owned by the menu's owner window; it
// draws the menu model every frame (so state changes show at once) and knows which item is
// selected. The menu loop (menu_tracking.cpp) creates, drives and destroys it.
//
// Look: one row per item, " Label    Key " between the frame's sides; the mnemonic is
// underlined, the key name (the text after the tab) right-aligned, separators are lines
// across the box, greyed items dim, the selected item reversed.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform {

inline constexpr std::u16string_view kMenuPopupClassName = u"#menupopup";
// Registers the class; called from RegisterBuiltinClasses.
void RegisterMenuPopupClass();

// Creates and shows the popup for menu with its top-left corner at `at` (screen cells),
// moved left or up as far as needed to stay on the display.
HWND CreateMenuPopup(HWND owner, HMENU menu, POINT at);

// The menu a popup shows.
HMENU MenuPopupMenu(HWND popup);
// The selected item's position, or -1 for none.
int MenuPopupSelection(HWND popup);
void SetMenuPopupSelection(HWND popup, int position);
// The item under a screen cell (a separator included), or -1 (the frame, or outside).
int MenuPopupItemAt(HWND popup, POINT screen);

}  // namespace platform
