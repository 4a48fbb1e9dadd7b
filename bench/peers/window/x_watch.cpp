// XDamage, XTEST and the ICCCM close on the comparison's connection.
#include "x_watch.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace peers {
namespace {

// A damage object of a window that has already gone raises BadDamage or BadWindow: harmless
// here, as such a window has nothing more to report.
int IgnoreErrors(::Display*, XErrorEvent*)
{
    // Xlib ignores this value. What counts is that the handler returns, as Xlib's default one ends
    // the process.
    return 0;
}

}  // namespace

std::unique_ptr<XWatch> XWatch::Connect(const std::string& display, std::string& error)
{
    ::Display* dpy = nullptr;
    // Xvfb has told its number before it listens on every transport; give it a moment.
    for (int i = 0; i < 100 && !dpy; ++i) {
        // Up to 100 tries with 20 ms between them, so about two seconds of waiting at most,
        // besides the time the tries take.
        dpy = XOpenDisplay(display.c_str());
        if (!dpy)
            ::poll(nullptr, 0, 20);
    }
    if (!dpy) {
        error = "cannot connect to " + display;
        return nullptr;
    }
    // From here the object owns the connection, so the early returns below close it through the
    // destructor.
    std::unique_ptr<XWatch> watch(new XWatch(dpy));
    int major = 0, minor = 0, event = 0, xtestError = 0;
    if (!XDamageQueryExtension(dpy, &watch->damageEvent_, &watch->damageError_)) {
        error = "the X server has no DAMAGE extension";
        return nullptr;
    }
    // The DAMAGE protocol wants the version exchanged before its other requests; the numbers
    // themselves are not used.
    XDamageQueryVersion(dpy, &major, &minor);
    if (!XTestQueryExtension(dpy, &event, &xtestError, &major, &minor)) {
        error = "the X server has no XTEST extension";
        return nullptr;
    }
    watch->wmProtocols_ = XInternAtom(dpy, "WM_PROTOCOLS", False);
    watch->wmDeleteWindow_ = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(IgnoreErrors);
    // Reports creation, mapping and destruction of the root's direct children, which is how Pump()
    // learns of top-level windows.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    // Waits until the server has taken the selection, so a window created after Connect() returns
    // is reported.
    XSync(dpy, False);
    return watch;
}

XWatch::~XWatch()
{
    XCloseDisplay(dpy_);
}

// The maps are cleared last because the second Pump() may itself stamp damage or set mapped_.
void XWatch::Reset()
{
    Pump();
    for (auto& [window, damage] : watched_)
        XDamageDestroy(dpy_, damage);
    XSync(dpy_, False);
    // Events of the windows just forgotten may still be queued.
    Pump();
    watched_.clear();
    lastDamage_.clear();
    damageCount_.clear();
    mapped_.reset();
}

void XWatch::Pump()
{
    while (XPending(dpy_) > 0) {
        XEvent event;
        XNextEvent(dpy_, &event);
        // Damage is stamped with the time it is read here, not with a server time, so a wait must
        // keep pumping for its result to be close.
        auto now = Clock::now();
        if (event.type == CreateNotify) {
            const XCreateWindowEvent& e = event.xcreatewindow;
            // Override-redirect windows, such as menus and tooltips, are passed over, so they
            // cannot become mapped_ either.
            if (e.parent == DefaultRootWindow(dpy_) && !e.override_redirect && !watched_.count(e.window)) {
                // Raw rectangles report each drawing without the damage having to be subtracted
                // first.
                watched_[e.window] = XDamageCreate(dpy_, e.window, XDamageReportRawRectangles);
                XFlush(dpy_);
            }
        } else if (event.type == MapNotify) {
            const XMapEvent& e = event.xmap;
            // The first watched window mapped wins; later ones leave mapped_ alone until Reset().
            if (!mapped_ && watched_.count(e.window))
                mapped_ = e.window;
        } else if (event.type == DestroyNotify) {
            // The server frees the damage object with its window, so Reset() must not find it
            // here. The window's stamp and count stay until then.
            watched_.erase(event.xdestroywindow.window);
        } else if (event.type == damageEvent_ + XDamageNotify) {
            const auto& e = reinterpret_cast<const XDamageNotifyEvent&>(event);
            lastDamage_[e.drawable] = now;
            ++damageCount_[e.drawable];
        }
    }
}

void XWatch::WaitEvents(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    // Events Xlib has already read into its queue no longer make the socket readable, so sleeping
    // on it with some pending could last until the deadline.
    if (left.count() <= 0 || XPending(dpy_) > 0)
        return;
    XFlush(dpy_);
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    // Splits microseconds into seconds and nanoseconds: 1,250,000 gives 1 s and 250,000,000 ns.
    timespec ts{static_cast<time_t>(left.count() / 1000000), static_cast<long>(left.count() % 1000000) * 1000};
    ::ppoll(&fd, 1, &ts, nullptr);
}

std::optional<Window> XWatch::WaitMapped(Clock::time_point deadline)
{
    for (;;) {
        Pump();
        if (mapped_ || Clock::now() >= deadline)
            return mapped_;
        WaitEvents(deadline);
    }
}

std::optional<Clock::time_point> XWatch::WaitSettled(Window window, Clock::duration quiet, Clock::time_point deadline)
{
    for (;;) {
        Pump();
        auto now = Clock::now();
        auto last = lastDamage_.find(window);
        // Tested before the deadline, and damage from before the call counts too. With quiet at 50
        // ms and the last damage at 100 ms, the wait ends at about 150 ms and returns the 100 ms
        // stamp; new damage at 130 ms moves the end to 180 ms.
        if (last != lastDamage_.end() && now - last->second >= quiet)
            return last->second;
        if (now >= deadline)
            return std::nullopt;
        auto until = last == lastDamage_.end() ? deadline : std::min(deadline, last->second + quiet);
        WaitEvents(until);
    }
}

std::optional<Clock::time_point> XWatch::WaitDamage(Window window, Clock::time_point deadline)
{
    // Takes in damage already queued, so that it goes into the count to compare with and is not
    // mistaken for new. A window not seen yet counts from zero.
    Pump();
    unsigned long before = damageCount_[window];
    for (;;) {
        Pump();
        if (damageCount_[window] != before)
            return lastDamage_[window];
        if (Clock::now() >= deadline)
            return std::nullopt;
        WaitEvents(deadline);
    }
}

void XWatch::Focus(Window window, double fx, double fy)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(dpy_, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy_, window, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    // XTEST takes root coordinates: a window at (100, 50) of 800 by 600 with fractions 0.5 and
    // 0.25 puts the pointer at (500, 200).
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x + int(fx * attributes.width), y + int(fy * attributes.height),
                         CurrentTime);
    XSetInputFocus(dpy_, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy_, False);
}

bool XWatch::Type(const KeyStroke& stroke)
{
    // All names are turned into key codes before anything is sent, so an unknown one returns false
    // with no key left down.
    std::vector<KeyCode> held;
    for (const auto& name : stroke.modifiers) {
        KeySym sym = XStringToKeysym(name.c_str());
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
        if (!code)
            return false;
        held.push_back(code);
    }
    KeySym sym = XStringToKeysym(stroke.key.c_str());
    // Only the key is looked up, not the shift state its keysym needs: a capital letter needs a
    // Shift among the modifiers.
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
    if (!code)
        return false;
    for (KeyCode c : held)
        XTestFakeKeyEvent(dpy_, c, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    // Released in reverse order, so Control_L with q goes Control_L down, q down, q up, Control_L
    // up.
    for (auto c = held.rbegin(); c != held.rend(); ++c)
        XTestFakeKeyEvent(dpy_, *c, False, CurrentTime);
    XFlush(dpy_);
    return true;
}

void XWatch::Close(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(wmDeleteWindow_);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(dpy_, window, False, NoEventMask, &event);
    XFlush(dpy_);
}

}  // namespace peers
