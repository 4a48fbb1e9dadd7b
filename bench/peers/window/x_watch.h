// The comparison's own connection to the desktop: it sees an editor's top-level window
// appear, hears of every drawing on it through XDamage, types to it through XTEST and asks
// it to close as a window manager would (WM_DELETE_WINDOW). There is no window manager: the
// connection gives the window the keyboard focus itself.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace peers {

using Clock = std::chrono::steady_clock;

// One key with the modifiers held for it, as keysym names ("Control_L", "q").
struct KeyStroke {
    std::vector<std::string> modifiers;
    std::string key;
};

class XWatch {
public:
    // Connects and checks for the DAMAGE and XTEST extensions; nullptr with why in error.
    static std::unique_ptr<XWatch> Connect(const std::string& display, std::string& error);
    ~XWatch();
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    // From now on every new top-level window is watched for damage from its creation, so
    // that none of its drawing is missed. Call before starting the editor; Reset() forgets
    // them again.
    void Reset();

    // The first top-level window mapped since Reset(), once it is; nullopt at the deadline.
    std::optional<Window> WaitMapped(Clock::time_point deadline);

    // Waits until `window` has been damaged and then stayed undamaged for `quiet`: the time
    // of the last damage before that quiet. nullopt when it was never damaged, or was still
    // being drawn, at the deadline.
    std::optional<Clock::time_point> WaitSettled(Window window, Clock::duration quiet, Clock::time_point deadline);

    // The next damage of `window` after now; nullopt at the deadline.
    std::optional<Clock::time_point> WaitDamage(Window window, Clock::time_point deadline);

    // Gives `window` the keyboard focus and puts the pointer at the point (fractions of its
    // width and height), where the editor's text is.
    void Focus(Window window, double fx, double fy);

    // Presses and releases the key (inside its modifiers) through XTEST; returns when the
    // requests have left, the moment the stroke counts from. false when a keysym is unknown.
    bool Type(const KeyStroke& stroke);

    // Sends WM_DELETE_WINDOW, as a window manager does for its close button.
    void Close(Window window);

private:
    explicit XWatch(::Display* dpy) : dpy_(dpy) {}
    // Reads what the server has sent; damage of watched windows stamps lastDamage_.
    void Pump();
    // Waits for events until the deadline or until any arrive.
    void WaitEvents(Clock::time_point deadline);

    ::Display* dpy_;
    Atom wmProtocols_ = None;
    Atom wmDeleteWindow_ = None;
    int damageEvent_ = 0;
    int damageError_ = 0;
    std::map<Window, Damage> watched_;
    std::optional<Window> mapped_;
    std::map<Window, Clock::time_point> lastDamage_;
    std::map<Window, unsigned long> damageCount_;
};

}  // namespace peers
