// The display the window manager draws on and reads input from.
#include "text/display.h"

namespace platform {
namespace {
Display* g_display = nullptr;
}

void SetDisplay(Display* display)
{
    g_display = display;
}
Display* CurrentDisplay()
{
    return g_display;
}

}  // namespace platform
