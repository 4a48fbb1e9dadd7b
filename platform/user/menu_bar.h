// A menu bar: the titles of a menu's popups in one row, each drawn " Label " one after the
// other from the second cell. The command bar control shows it and hands clicks on it to
// the menu loop; the menu loop finds titles here to open popups under them. The loop
// reaches the bar's window only through the messages below, which the bar answers.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform {

// The class of the windows that show a menu bar (the command bar).
inline constexpr std::u16string_view kCommandBarClassName = u"commandbar";

// Returns the bar's menu as an HMENU, 0 for none.
constexpr UINT kMenuBarGetMenu = WM_USER + 0x100;
// wParam: the title the menu loop shows as active (highlighted), or -1 for none.
constexpr UINT kMenuBarSetActiveTitle = WM_USER + 0x101;

// A title's cells in the bar's client area, laid out from the menu; empty for an invalid index.
RECT MenuBarTitleRect(HMENU menu, int index);

// The menu bar among a window's children (a command bar that has a menu), or nullptr.
HWND FindMenuBar(HWND parent);
HMENU MenuBarMenu(HWND bar);
// The number of titles on the bar, and the title under a screen cell (-1 for none).
int MenuBarTitleCount(HWND bar);
int MenuBarTitleAt(HWND bar, POINT screen);
// A title's cells on the screen; empty for an invalid index.
RECT MenuBarTitleScreenRect(HWND bar, int index);
void SetMenuBarActiveTitle(HWND bar, int index);

}  // namespace platform
