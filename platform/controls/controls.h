// The registration of the platform's small control classes, called by
// RegisterBuiltinClasses (startup/builtin_classes.h).
#pragma once

namespace platform {

void RegisterStaticClass();
void RegisterButtonClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();

}  // namespace platform
