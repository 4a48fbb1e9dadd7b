// The command bar: a child window (class "commandbar") one row high across the top of its
// parent, showing a menu bar (the titles of the menu's popups, mnemonics underlined) and,
// with CommandBar_AddAdornments, a close button at the right end. It keeps the parent's
// width by watching the parent's WM_SIZE. A click on a title, or the keyboard through
// ActivateMenuBar, runs the menu loop (user/menu_tracking.h).
//
// The API functions (CommandBar_Create ...) are declared in commctrl.h; this header is
// what the rest of the platform needs of a bar.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform {

inline constexpr std::u16string_view kCommandBarClassName = u"commandbar";
// Registers the class; called from RegisterBuiltinClasses.
void RegisterCommandBarClass();

// The command bar among a window's children (the first one with a menu), or nullptr.
HWND FindCommandBar(HWND parent);

// The number of titles on the bar, and the title under a screen cell (-1 for none).
int CommandBarTitleCount(HWND bar);
int CommandBarTitleAt(HWND bar, POINT screen);
// A title's cells on the screen; empty for an invalid index.
RECT CommandBarTitleRect(HWND bar, int index);
// The title the menu loop shows as active (highlighted), or -1 for none.
void SetCommandBarActiveTitle(HWND bar, int index);

}  // namespace platform
