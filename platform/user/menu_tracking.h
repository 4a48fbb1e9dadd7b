// The menu loop: while a command bar's menu is in use, a nested modal loop on the program's
// thread takes every key and mouse message before any window sees it. It opens popups
// under the bar titles (sending WM_INITMENUPOPUP to the owner first), moves the selection,
// and ends when an item is chosen or the menu is left. A chosen item's command is posted
// to the owner as WM_COMMAND, MAKEWPARAM(id, 0), 0 after everything has closed.
//
// Keys: Left/Right move between titles (opening the neighbour when a popup is open),
// Up/Down/Home/End between items (separators skipped), a letter picks by mnemonic, Enter
// chooses, Esc closes the popup (back to the bar when opened from the keyboard) and then the
// menu, F10 leaves. Mouse: press on a title opens its popup (on the open one's title,
// closes it), release on an item chooses it, a press anywhere else leaves.
#pragma once

#include <windows.h>

namespace platform {

enum class MenuStart {
    Bar,    // the title is highlighted, no popup open (F10)
    Popup,  // the title's popup opens at once (Alt+letter, a click)
};

enum class MenuInput { Keyboard, Mouse };

// Runs the loop for the command bar's menu, starting at title index. Returns the command
// chosen (also posted), or 0 when the menu was left without a choice.
UINT TrackMenuBar(HWND bar, int index, MenuStart start, MenuInput input);

// Whether a menu loop is running (the window manager's own code may want to know).
bool MenuLoopActive();

}  // namespace platform
