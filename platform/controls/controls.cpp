// Registration of the platform's own window classes, done once before the first window
// is created. Each control's file provides its Register function.
#include "user/window.h"

#include "controls/controls.h"
#include "user/dialog.h"
#include "controls/command_bar.h"
#include "controls/edit.h"
#include "user/menu_popup.h"

namespace platform {

void RegisterBuiltinClasses()
{
    RegisterDialogClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterButtonClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterCommandBarClass();
    RegisterMenuPopupClass();
}

}  // namespace platform
