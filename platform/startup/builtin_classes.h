// The platform's own window classes ("edit", "static", "button", the command bar, dialogs,
// menu popups, ...). main() registers them before WinMain; a test or a benchmark that starts
// the program's windows without main() does the same first. The window manager keeps them
// when it is reset.
#pragma once

namespace platform {

// Registers every built-in class; registering again changes nothing.
void RegisterBuiltinClasses();

}  // namespace platform
