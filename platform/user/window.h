// Platform-internal view of the window manager: the window table, classes with painters,
// per-window state for the platform's own controls, hit testing and modal loops.
// The application never includes this; it uses the API in platform/include.
#pragma once

#include <windows.h>

#include "text/cell.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Canvas;

// Private messages the window manager sends the platform's own windows.
enum : UINT {
    // A terminal paste for the focus window. lParam points to a std::u16string with the
    // pasted text (line breaks as the terminal sent them). Edit controls insert it as one
    // replacement of the selection; other windows ignore it.
    WMP_TERMINALPASTE = 0x7F00,
    // The display changed size. Sent to every top-level window; the default handler makes a
    // non-popup top-level window cover the display, dialogs re-centre themselves.
    WMP_DISPLAYCHANGE = 0x7F01,
};

// Draws a window's own content into its client area. Children are drawn after it.
using PaintFn = void (*)(HWND hwnd, Canvas& canvas);

// Behaviour a platform control keeps per window (the edit control's text, a button's
// state). Owned by the window; destroyed after WM_NCDESTROY.
class WindowState {
public:
    virtual ~WindowState() = default;
};

struct Window {
    std::u16string className;
    WNDPROC proc = nullptr;
    PaintFn paint = nullptr;
    UINT classStyle = 0;
    HWND parent = nullptr;       // child windows only
    HWND owner = nullptr;        // popups: the window that owns them
    std::vector<HWND> children;  // in z-order, the last one on top
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;            // child id (the hMenu argument of CreateWindowExW)
    HMENU menu = nullptr;  // top-level windows: their menu, if any
    RECT rect{};           // in the parent's client cells (screen cells for top-level windows);
                           // there is no non-client area: the client area is the whole window
    std::u16string text;
    HFONT font = nullptr;
    LONG_PTR userData = 0;      // GWL_USERDATA
    LONG_PTR dialogUser = 0;    // DWL_USER
    LONG_PTR dialogResult = 0;  // DWL_MSGRESULT
    std::unique_ptr<WindowState> state;
    bool creating = false;  // inside its WM_CREATE: not yet given its first WM_SIZE
    bool destroying = false;
};

// Registers one of the platform's own classes ("edit", "static", ...) with its painter.
void RegisterPlatformClass(std::u16string_view name, WNDPROC proc, PaintFn paint, UINT style = 0);

// The window a handle names, or nullptr for a stale or invalid handle. Its fields are for
// reading: a window changes through the API or the setters below, which mark what it
// draws for composing again.
Window* FindWindowRecord(HWND hwnd);

// Gives a window still inside its WM_CREATE the WM_SIZE it would get once created (a box
// raised then lays out over it); nothing for a window sized already.
void SendFirstSize(HWND hwnd);
// Stores the text the window record keeps, as WM_SETTEXT does in DefWindowProcW, without
// sending anything: for a control that keeps its text itself.
void StoreWindowText(HWND hwnd, std::u16string_view text);

void SetWindowState(HWND hwnd, std::unique_ptr<WindowState> state);
WindowState* GetWindowStateRaw(HWND hwnd);
template <class T> T* GetWindowState(HWND hwnd)
{
    return dynamic_cast<T*>(GetWindowStateRaw(hwnd));
}

// Top-level windows in z-order, the last one on top.
const std::vector<HWND>& TopLevelWindows();
HWND TopLevelOf(HWND hwnd);
// Whether hwnd lies inside ancestor (a child, a child's child...); an owner is no ancestor.
bool IsDescendant(HWND ancestor, HWND hwnd);
// The window's rectangle in screen cells.
RECT ScreenRect(HWND hwnd);
// The first visible non-popup top-level window: the program's main window.
HWND MainWindow();
// Whether the window and all its ancestors (and, for popups, nothing above) accept input.
bool AcceptsInput(HWND hwnd);
// The topmost visible window under a screen cell that accepts input, or nullptr.
HWND WindowFromPoint(int x, int y);
// Brings a top-level window to the top of the z-order.
void BringToTop(HWND hwnd);

// The size of the screen windows are laid out in, in cells: the display's as it was when
// first asked for, then as ApplyDisplaySize last took it.
SIZE ScreenSize();
// Takes the display's new size: room for frames of it, then every top-level window laid out
// again (WMP_DISPLAYCHANGE, and so WM_SIZE). Should memory run out on the way, the screen
// keeps the size it had and its windows are laid out at that again: a resize never ends the
// program. Returns whether the new size was taken.
bool ApplyDisplaySize(int width, int height);

// Marks the whole frame as needing composition before the loop next waits for input.
void InvalidateFrame();
// Marks the part of hwnd's client rectangle `rect` that shows on screen (nullptr: the whole
// window) as needing composition. Nothing for a window that is hidden. A window that changes
// what it draws must say so, or the screen keeps showing the old drawing.
void InvalidateWindowArea(HWND hwnd, const RECT* rect);
// Composes the window tree into a frame now (normally done by GetMessageW when idle): only the
// rows marked since the last frame are painted again; the caret is asked of the focus window
// every frame.
const CellScreen& ComposeFrame();
// For tests: while enabled, every ComposeFrame also composes the whole tree afresh and compares
// the two; CompositionMismatch() describes the first difference (a missed invalidation), or is
// empty. Enabling clears it.
void SetCompositionCheck(bool enabled);
std::string CompositionMismatch();

// Key state as of the input message being handled: ModShift | ModCtrl | ModAlt.
uint8_t CurrentModifiers();

// Runs a nested message loop on this thread until done() is true or WM_QUIT arrives
// (which is posted again so that the outer loop ends too). filter, when given, sees
// each message first and returns true when it has handled it (dialog keyboard rules).
// Returns false when the loop ended by WM_QUIT.
bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& filter = {});

// Opens the menu bar of a top-level window from the keyboard: mnemonic is the letter
// typed with Alt, or 0 for F10. Returns false when the window has no menu bar.
// Defined by the menu code (platform/user/menu_activation.cpp).
bool ActivateMenuBar(HWND topLevel, WCHAR mnemonic);

// Exit code given by a hang-up (input closed or SIGHUP): the loops end without saving.
constexpr int kHangupExitCode = 129;
// Whether the input has hung up: modal boxes then answer as if cancelled.
bool HungUp();

// The instance handle start-up passes to WinMain.
HINSTANCE ProgramInstance();

// Puts the window manager back as it was at start-up (tests run many programs): forgets
// every window, the classes the program registered, queued messages, focus, every menu,
// accelerator table, icon and font, and the clipboard; the platform's own classes stay.
void ResetWindowManager();

}  // namespace platform
