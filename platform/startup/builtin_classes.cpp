// Registration of the platform's own window classes (see builtin_classes.h). Each class's
// file provides its Register function; only this room knows them all.
#include "startup/builtin_classes.h"

#include "controls/command_bar.h"
#include "controls/controls.h"
#include "controls/edit.h"
#include "user/dialog.h"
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
