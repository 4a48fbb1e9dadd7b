// The command bar: a child window (class "commandbar") one row high across the top of its
// parent, showing a menu bar (the titles of the menu's popups, mnemonics underlined) and,
// with CommandBar_AddAdornments, a close button at the right end. It keeps the parent's
// width by watching the parent's WM_SIZE. A click on a title, or the keyboard through
// ActivateMenuBar, runs the menu loop (user/menu_tracking.h). The titles are laid out, and
// the menu loop talks to the bar, as user/menu_bar.h says.
//
// The API functions (CommandBar_Create ...) are declared in commctrl.h; this header is
// what the start-up needs of a bar.
#pragma once

namespace platform {

// Registers the class; called from RegisterBuiltinClasses.
void RegisterCommandBarClass();

}  // namespace platform
