// Fonts and stock objects: the platform's side of the GDI functions in wingdi.h.
#pragma once

#include <windows.h>

namespace platform {

// Deletes every font (tests run many programs; see ResetWindowManager).
void ForgetFonts();

}  // namespace platform
