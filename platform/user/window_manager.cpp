// The window manager's state and its reset, the window table and the per-window state of
// the platform's controls.
#include "user/window_manager.h"

#include "user/accelerators.h"
#include "user/clipboard.h"
#include "user/gdi.h"
#include "user/icons.h"
#include "user/menu.h"

namespace platform {

WindowManager& WM()
{
    static WindowManager manager;
    return manager;
}

Window* FindWindowRecord(HWND hwnd)
{
    return WM().windows.find(hwnd);
}

void SetWindowState(HWND hwnd, std::unique_ptr<WindowState> state)
{
    if (Window* w = FindWindowRecord(hwnd))
        w->state = std::move(state);
}

WindowState* GetWindowStateRaw(HWND hwnd)
{
    Window* w = FindWindowRecord(hwnd);
    return w ? w->state.get() : nullptr;
}

HINSTANCE ProgramInstance()
{
    static struct {
        int unused;
    } instance;
    return reinterpret_cast<HINSTANCE>(&instance);
}

void ResetWindowManager()
{
    // The platform's own classes (those with a painter) stay registered, as at start-up.
    std::map<std::u16string, WindowClassInfo> classes = std::move(WM().classes);
    std::erase_if(classes, [](const auto& entry) { return entry.second.paint == nullptr; });
    WM() = WindowManager{};
    WM().classes = std::move(classes);
    ForgetMenus();
    ForgetAcceleratorTables();
    ForgetIcons();
    ForgetFonts();
    ClearClipboard();
}

}  // namespace platform
