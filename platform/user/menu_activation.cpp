// Keyboard activation of a window's menu bar (Alt+letter, F10): the window manager's
// DefWindowProcW calls ActivateMenuBar for WM_SYSCOMMAND SC_KEYMENU.
#include <windows.h>

#include "text/text_measure.h"
#include "user/menu.h"
#include "user/menu_bar.h"
#include "user/menu_tracking.h"
#include "user/window.h"

namespace platform {

bool ActivateMenuBar(HWND topLevel, WCHAR mnemonic)
{
    HWND bar = FindMenuBar(topLevel);
    if (!bar || MenuLoopActive() || !AcceptsInput(bar))
        return false;
    if (mnemonic == 0) {
        TrackMenuBar(bar, 0, MenuStart::Bar, MenuInput::Keyboard);
        return true;
    }
    Menu* menu = FindMenu(MenuBarMenu(bar));
    if (!menu)
        return false;
    char32_t key = MnemonicKey(mnemonic);
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (MnemonicOf(menu->items[i].text) == key) {
            TrackMenuBar(bar, int(i), MenuStart::Popup, MenuInput::Keyboard);
            return true;
        }
    }
    return false;
}

}  // namespace platform
