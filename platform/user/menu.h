// The menu model: menus are owned by a handle table and named by checked HMENU handles
// (a stale or made-up handle finds nothing). A menu is a list of items; a popup item owns
// its submenu, which DestroyMenu destroys with it. The command bar shows a menu bar and
// menu_popup.cpp shows its popups; both read the model each frame, so a change made while
// a popup is open (EnableMenuItem from WM_INITMENUPOPUP) shows at once.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "user/resource_formats.h"

namespace platform {

struct MenuItem {
    UINT id = 0;              // command id; 0 for popups and separators
    std::u16string text;      // with '&' before the mnemonic and '\t' before the key name
    UINT flags = 0;           // MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR
    HMENU submenu = nullptr;  // popups only; owned by this item

    bool isSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool isPopup() const { return (flags & MF_POPUP) != 0 && submenu != nullptr; }
    // Greyed and disabled items are shown but cannot be chosen.
    bool isEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

struct Menu {
    std::vector<MenuItem> items;
};

// The menu a handle names, or nullptr for a destroyed or invalid handle.
Menu* FindMenu(HMENU menu);

// Destroys every menu (tests run many programs; see ResetWindowManager).
void ForgetMenus();

// Builds a menu (and its submenus) from a parsed template. Never fails.
HMENU CreateMenuFromTemplate(const std::vector<MenuTemplateItem>& items);

// The item text before the tab, and the key name after it (empty when there is no tab).
std::u16string_view MenuItemLabel(std::u16string_view text);
std::u16string_view MenuItemKeyName(std::u16string_view text);
}  // namespace platform
