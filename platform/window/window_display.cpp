// The display in an X11 window (see window_display.h).
#include "text/unicode.h"
#include "window/window_keys.h"
#include "window/window_display.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

// X's None is our enumerations' too: X's is spelled 0 below.
#undef None

namespace platform {

namespace {

// Terminus is exactly 8 x 14 at 14 pixels; any monospace font fontconfig has serves else.
constexpr char kFontFamily[] = "Terminus,monospace";

constexpr long kEventMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | ExposureMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;

// Xlib ends the process after this returns anyway; nothing is written on the way, as on a
// hang-up, and the user's file stays as it was.
int OnLostServer(::Display*)
{
    _exit(WindowDisplay::kLostServerStatus);
}

// A request that failed on the server (most often an answer to a selection's requestor that
// has gone meanwhile) is no reason to end: Xlib's own handler would end the editor with the
// user's text.
int OnRequestFailed(::Display*, XErrorEvent*)
{
    return 0;
}

// Xft.dpi as the desktop sets it (xrdb), or 96.
double DpiOf(::Display* dpy)
{
    const char* value = XGetDefault(dpy, "Xft", "dpi");
    double dpi = value ? std::strtod(value, nullptr) : 0;
    return dpi >= 24 && dpi <= 960 ? dpi : 96;
}

bool Listed(const std::vector<RowRange>& bands, int y)
{
    return std::any_of(bands.begin(), bands.end(),
                       [y](const RowRange& band) { return y >= band.top && y < band.bottom; });
}

}  // namespace

WindowDisplay::WindowDisplay(::Display* dpy, std::unique_ptr<CellPainter> painter)
    : dpy_(dpy), screen_(DefaultScreen(dpy)), painter_(std::move(painter))
{
}

std::unique_ptr<WindowDisplay> WindowDisplay::Open(const WindowRequest& request, std::string& error)
{
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        const char* name = XDisplayName(nullptr);
        error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return nullptr;
    }
    XSetIOErrorHandler(OnLostServer);
    XSetErrorHandler(OnRequestFailed);
    std::unique_ptr<CellPainter> painter = CellPainter::Create(dpy, DefaultScreen(dpy), DpiOf(dpy), kFontFamily, error);
    if (!painter) {
        XCloseDisplay(dpy);
        return nullptr;
    }
    std::unique_ptr<WindowDisplay> display(new WindowDisplay(dpy, std::move(painter)));
    if (!display->signals_.ok()) {
        error = "cannot set up signal handling";
        return nullptr;
    }
    if (!display->createWindow(request, error))
        return nullptr;
    return display;
}

WindowDisplay::~WindowDisplay()
{
    if (ic_)
        XDestroyIC(ic_);
    if (im_)
        XCloseIM(im_);
    painter_.reset();
    if (pixmap_)
        XFreePixmap(dpy_, pixmap_);
    if (gc_)
        XFreeGC(dpy_, gc_);
    if (window_)
        XDestroyWindow(dpy_, window_);
    XCloseDisplay(dpy_);
}

bool WindowDisplay::createWindow(const WindowRequest& request, std::string& error)
{
    CellSize cell = painter_->cell();
    pixelWidth_ = kStartCols * cell.width;
    pixelHeight_ = kStartRows * cell.height;
    Window root = RootWindow(dpy_, screen_);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(dpy_, screen_);  // the class's white brush
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kEventMask;
    window_ = XCreateWindow(dpy_, root, 0, 0, unsigned(pixelWidth_), unsigned(pixelHeight_), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWBackPixel | CWBitGravity | CWEventMask, &attributes);
    if (!window_) {
        error = "cannot create a window";
        return false;
    }
    // The window steps by whole cells, as a terminal does.
    XSizeHints* size = XAllocSizeHints();
    size->flags = PResizeInc | PMinSize | PBaseSize;
    size->width_inc = cell.width;
    size->height_inc = cell.height;
    size->base_width = 0;
    size->base_height = 0;
    size->min_width = kMinCols * cell.width;
    size->min_height = kMinRows * cell.height;
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint | StateHint;
    wm->input = True;
    wm->initial_state = NormalState;
    XClassHint* names = XAllocClassHint();
    names->res_name = const_cast<char*>("tavro");
    names->res_class = const_cast<char*>("Tavro");
    XTextProperty title{};
    char* titleText = const_cast<char*>(request.title);
    Xutf8TextListToTextProperty(dpy_, &titleText, 1, XUTF8StringStyle, &title);
    XSetWMProperties(dpy_, window_, &title, &title, nullptr, 0, size, wm, names);
    XFree(title.value);
    XFree(size);
    XFree(wm);
    XFree(names);
    Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(request.title),
                    int(std::char_traits<char>::length(request.title)));
    long pid = long(getpid());
    XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    if (!request.icon.empty())
        XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(request.icon.data()), int(request.icon.size()));
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    wmDeleteWindow_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    netWmPing_ = XInternAtom(dpy_, "_NET_WM_PING", False);
    Atom protocols[] = {wmDeleteWindow_, netWmPing_};
    XSetWMProtocols(dpy_, window_, protocols, 2);
    gc_ = XCreateGC(dpy_, window_, 0, nullptr);
    XSetGraphicsExposures(dpy_, gc_, False);
    makePixmap(pixelWidth_, pixelHeight_);
    selections_ = std::make_unique<Selections>(dpy_, window_, [this](XEvent& event) { handle(event); });
    XMapWindow(dpy_, window_);
    XFlush(dpy_);
    return true;
}

void WindowDisplay::makePixmap(int width, int height)
{
    Pixmap fresh = XCreatePixmap(dpy_, window_, unsigned(std::max(1, width)), unsigned(std::max(1, height)),
                                 unsigned(DefaultDepth(dpy_, screen_)));
    painter_->setTarget(fresh);
    painter_->fillBackground(0, 0, width, height);
    // What was shown stays shown until the next frame.
    if (pixmap_) {
        XCopyArea(dpy_, pixmap_, fresh, gc_, 0, 0, unsigned(std::max(1, width)), unsigned(std::max(1, height)), 0, 0);
        XFreePixmap(dpy_, pixmap_);
    }
    pixmap_ = fresh;
}

void WindowDisplay::fillBackground(int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        painter_->fillBackground(x, y, width, height);
}

void WindowDisplay::paintSpan(const CellScreen& frame, int y, int x0, int x1)
{
    // The painter keeps to the span's cells (cell_painter.h), so no ink stays behind in
    // cells a later frame need not paint again: the window equals the frame painted whole.
    CellSize cell = painter_->cell();
    painter_->paintSpan(frame, y, x0, x1);
    XCopyArea(dpy_, pixmap_, window_, gc_, x0 * cell.width, y * cell.height, unsigned((x1 - x0) * cell.width),
              unsigned(cell.height), x0 * cell.width, y * cell.height);
}

void WindowDisplay::present(const CellScreen& frame)
{
    CellSize cell = painter_->cell();
    bool whole = !shownValid_ || shown_.width() != frame.width() || shown_.height() != frame.height();
    // The frame after the one shown differs from it only in the rows the compositor lists
    // (text/cell.h): the others are not compared, nor copied, again.
    bool follows = !whole && frame.serial != 0 && frame.serial == shown_.serial + 1;
    bool caretMoved = !(shown_.caret == frame.caret);
    int cols = std::min(frame.width(), cols_);
    int rows = std::min(frame.height(), rows_);
    for (int y = 0; y < rows; ++y) {
        bool caretRow = caretMoved && (shown_.caret.y == y || frame.caret.y == y);
        if (follows && !caretRow && !Listed(frame.changedRows, y))
            continue;
        int x0 = whole ? 0 : cols;
        int x1 = whole ? cols : 0;
        if (!whole) {
            for (int x = 0; x < cols; ++x) {
                if (!(frame.at(x, y) == shown_.at(x, y))) {
                    x0 = std::min(x0, x);
                    x1 = x + 1;
                }
            }
            // The caret is drawn in its cell: where it left and where it went are painted again.
            for (const CaretPos& caret : {shown_.caret, frame.caret}) {
                if (caret.visible && caret.y == y && caret.x < cols && caretMoved) {
                    x0 = std::min(x0, caret.x);
                    x1 = std::max(x1, caret.x + 1);
                }
            }
        }
        if (x0 >= x1)
            continue;
        if (x0 > 0 && frame.at(x0, y).width == 0)
            --x0;
        if (x1 < cols && frame.at(x1 - 1, y).width == 2)
            ++x1;
        paintSpan(frame, y, x0, x1);
    }
    if (whole) {
        // Beyond the frame and beyond whole cells: the background.
        fillBackground(cols * cell.width, 0, pixelWidth_ - cols * cell.width, pixelHeight_);
        fillBackground(0, rows * cell.height, pixelWidth_, pixelHeight_ - rows * cell.height);
        XCopyArea(dpy_, pixmap_, window_, gc_, 0, 0, unsigned(pixelWidth_), unsigned(pixelHeight_), 0, 0);
    }
    if (follows) {
        for (const RowRange& band : frame.changedRows)
            for (int y = std::max(0, band.top); y < std::min(band.bottom, frame.height()); ++y)
                std::copy_n(&frame.at(0, y), frame.width(), &shown_.at(0, y));
        shown_.caret = frame.caret;
        shown_.serial = frame.serial;
    } else {
        shown_ = frame;
    }
    shownValid_ = true;
    XFlush(dpy_);
    // The input method only once the first frame is up: start-up does not wait for it.
    if (!imTried_) {
        settleFirstExposures();
        openInputMethod();
    }
}

// The exposures that came before the first whole frame was copied to the window are answered
// by that copy; opening the input method takes milliseconds, and they must not wait behind
// it to be answered again. One round trip tells which came before.
void WindowDisplay::settleFirstExposures()
{
    XSync(dpy_, False);
    XEvent event;
    while (XCheckTypedWindowEvent(dpy_, window_, Expose, &event)) {}
}

void WindowDisplay::openInputMethod()
{
    imTried_ = true;
    XSetLocaleModifiers("");
    im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
    if (!im_) {
        XSetLocaleModifiers("@im=none");  // the built-in one: compose and dead keys
        im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
    }
    if (!im_)
        return;
    ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window_, XNFocusWindow,
                    window_, nullptr);
    if (!ic_)
        return;
    long filtered = 0;
    XGetICValues(ic_, XNFilterEvents, &filtered, nullptr);
    XSelectInput(dpy_, window_, kEventMask | filtered);
    XSetICFocus(ic_);
}

bool WindowDisplay::nextEvent(InputEvent& event, Wait wait)
{
    for (int round = 0;; ++round) {
        if (queue_.empty()) {
            readServer();
            handleSignals();
        }
        if (!queue_.empty()) {
            event = std::move(queue_.front());
            queue_.pop_front();
            return true;
        }
        if (wait == Wait::Poll || round > 0)
            return false;
        XFlush(dpy_);
        pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
        while (poll(fds, 2, -1) < 0 && errno == EINTR) {}
    }
}

void WindowDisplay::readServer()
{
    while (XPending(dpy_) > 0) {
        XEvent event;
        XNextEvent(dpy_, &event);
        if (XFilterEvent(&event, 0))
            continue;  // the input method's
        handle(event);
    }
}

void WindowDisplay::handle(XEvent& event)
{
    if (selections_ && selections_->handle(event))
        return;
    switch (event.type) {
    case KeyPress:
        onKey(event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        onButton(event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify:
        while (XCheckTypedWindowEvent(dpy_, window_, MotionNotify, &event)) {}
        onMotion(event.xmotion);
        break;
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        XCopyArea(dpy_, pixmap_, window_, gc_, e.x, e.y, unsigned(e.width), unsigned(e.height), e.x, e.y);
        break;
    }
    case ConfigureNotify:
        while (XCheckTypedWindowEvent(dpy_, window_, ConfigureNotify, &event)) {}
        onConfigure(event.xconfigure.width, event.xconfigure.height);
        break;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab)
            break;
        if (ic_)
            event.type == FocusIn ? XSetICFocus(ic_) : XUnsetICFocus(ic_);
        queue_.push_back(FocusEvent{event.type == FocusIn});
        break;
    case ClientMessage:
        onClientMessage(event.xclient);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    default:
        break;
    }
}

void WindowDisplay::onKey(XKeyEvent& event)
{
    lastInputTime_ = event.time;
    char buffer[64];
    KeySym keysym = NoSymbol;
    std::string text;
    if (ic_) {
        Status status = 0;
        int n = Xutf8LookupString(ic_, &event, buffer, sizeof buffer, &keysym, &status);
        if (status == XBufferOverflow) {
            std::vector<char> larger(size_t(n) + 1);
            n = Xutf8LookupString(ic_, &event, larger.data(), n, &keysym, &status);
            text.assign(larger.data(), size_t(std::max(0, n)));
        } else if (status == XLookupChars || status == XLookupBoth) {
            text.assign(buffer, size_t(std::max(0, n)));
        }
        if (status == XLookupChars)
            keysym = NoSymbol;
    } else {
        // Without an input method the text is Latin-1, a byte a character.
        int n = XLookupString(&event, buffer, sizeof buffer, &keysym, nullptr);
        for (int i = 0; i < n; ++i)
            AppendUtf8(text, char32_t(static_cast<unsigned char>(buffer[i])));
    }
    for (const KeyEvent& key : KeysOfPress(keysym, event.state, Utf8ToUtf32(text))) {
        queue_.push_back(key);
        closeUnanswered_ = false;
    }
}

int WindowDisplay::cellX(int px) const
{
    return std::clamp(px / painter_->cell().width, 0, std::max(0, cols_ - 1));
}

int WindowDisplay::cellY(int py) const
{
    return std::clamp(py / painter_->cell().height, 0, std::max(0, rows_ - 1));
}

void WindowDisplay::onButton(const XButtonEvent& event, bool press)
{
    lastInputTime_ = event.time;
    MouseEvent mouse;
    mouse.x = cellX(event.x);
    mouse.y = cellY(event.y);
    mouse.mods = ModsFromXState(event.state);
    switch (event.button) {
    case Button1:
        mouse.button = MouseButton::Left;
        break;
    case Button2:
        mouse.button = MouseButton::Middle;
        break;
    case Button3:
        mouse.button = MouseButton::Right;
        break;
    case Button4:
    case Button5:
    case 6:
    case 7: {
        if (!press)
            return;  // a wheel step is its press
        static constexpr MouseAction kWheel[] = {MouseAction::WheelUp, MouseAction::WheelDown, MouseAction::WheelLeft,
                                                 MouseAction::WheelRight};
        mouse.action = kWheel[event.button - Button4];
        mouse.button = MouseButton::None;
        queue_.push_back(mouse);
        return;
    }
    default:
        return;
    }
    mouse.action = press ? MouseAction::Press : MouseAction::Release;
    if (press)
        closeUnanswered_ = false;
    lastMotionX_ = mouse.x;
    lastMotionY_ = mouse.y;
    queue_.push_back(mouse);
    // A middle click pastes PRIMARY where it is, as in every X program.
    if (press && mouse.button == MouseButton::Middle) {
        if (std::optional<std::string> text = selections_->text(selections_->primary()))
            queue_.push_back(PasteEvent{std::move(*text)});
    }
}

void WindowDisplay::onMotion(const XMotionEvent& event)
{
    MouseEvent mouse;
    mouse.action = MouseAction::Move;
    mouse.x = cellX(event.x);
    mouse.y = cellY(event.y);
    mouse.mods = ModsFromXState(event.state);
    if (event.state & Button1Mask)
        mouse.button = MouseButton::Left;
    else if (event.state & Button2Mask)
        mouse.button = MouseButton::Middle;
    else if (event.state & Button3Mask)
        mouse.button = MouseButton::Right;
    else
        return;
    // A drag within one cell moves nothing the editor sees.
    if (mouse.x == lastMotionX_ && mouse.y == lastMotionY_)
        return;
    lastMotionX_ = mouse.x;
    lastMotionY_ = mouse.y;
    queue_.push_back(mouse);
}

void WindowDisplay::onConfigure(int width, int height)
{
    if (width == pixelWidth_ && height == pixelHeight_)
        return;
    pixelWidth_ = width;
    pixelHeight_ = height;
    makePixmap(width, height);
    CellSize cell = painter_->cell();
    int cols = std::max(1, width / cell.width);
    int rows = std::max(1, height / cell.height);
    // The part that is not whole cells shows the background.
    fillBackground(cols * cell.width, 0, width - cols * cell.width, height);
    fillBackground(0, rows * cell.height, width, height - rows * cell.height);
    if (cols != cols_ || rows != rows_) {
        cols_ = cols;
        rows_ = rows;
        queue_.push_back(ResizeEvent{cols, rows});
    }
}

void WindowDisplay::onClientMessage(const XClientMessageEvent& event)
{
    if (event.message_type != wmProtocols_ || event.format != 32)
        return;
    Atom protocol = Atom(event.data.l[0]);
    if (protocol == wmDeleteWindow_) {
        // As the command bar's close button. A second request before the user did anything
        // (a second click on the window manager's close button while the save prompt is
        // up) is the same request: were it passed on, it would wait for the prompt and ask
        // again after Cancel.
        if (closeUnanswered_)
            return;
        closeUnanswered_ = true;
        queue_.push_back(SignalEvent{SignalKind::Close});
    } else if (protocol == netWmPing_) {
        XEvent reply{};
        reply.xclient = event;
        Window root = RootWindow(dpy_, screen_);
        reply.xclient.window = root;
        XSendEvent(dpy_, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        XFlush(dpy_);
    }
}

void WindowDisplay::offerClipboard(std::u16string_view text)
{
    copied_ = std::u16string(text);
    selections_->own(selections_->clipboard(), Utf16ToUtf8(text), lastInputTime_);
}

std::optional<std::u16string> WindowDisplay::hostClipboardText()
{
    // The window's own copy comes back as it went, lone surrogates and all.
    if (selections_->owns(selections_->clipboard()))
        return copied_;
    std::optional<std::string> text = selections_->text(selections_->clipboard());
    if (!text)
        return std::nullopt;
    return Utf8ToUtf16(*text);
}

bool WindowDisplay::hostClipboardHasText()
{
    return selections_->offersText(selections_->clipboard());
}

void WindowDisplay::offerSelection(std::u16string_view text)
{
    selections_->own(selections_->primary(), Utf16ToUtf8(text), lastInputTime_);
}

void WindowDisplay::beforeExit()
{
    selections_->handOver();
    XFlush(dpy_);
}

void WindowDisplay::handleSignals()
{
    for (int signal : signals_.drain()) {
        switch (signal) {
        case SIGTERM:
        case SIGINT:
            queue_.push_back(SignalEvent{SignalKind::Close});
            break;
        case SIGHUP:
            queue_.push_back(SignalEvent{SignalKind::Hangup});
            break;
        case SIGCONT:
            // Continued after a stop: the next frame is painted whole, as the terminal
            // sends everything again.
            shownValid_ = false;
            queue_.push_back(SignalEvent{SignalKind::Redraw});
            break;
        case SIGTSTP:
            SignalPipe::StopProcess();
            break;
        default:
            break;
        }
    }
}

}  // namespace platform

extern "C" platform::Display* TavroOpenWindow(const platform::WindowRequest& request, std::string& error)
{
    return platform::WindowDisplay::Open(request, error).release();
}
