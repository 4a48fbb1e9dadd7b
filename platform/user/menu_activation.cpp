// Keyboard activation of a window's menu bar (Alt+letter, F10).
#include "user/window.h"

namespace platform {

bool ActivateMenuBar(HWND topLevel, WCHAR mnemonic)
{
    (void)topLevel;
    (void)mnemonic;
    return false;
}

}  // namespace platform
