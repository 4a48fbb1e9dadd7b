// Another X client on the desktop's selections, for the clipboard checks (scripts/
// test-clipboard): what xclip cannot be.
//   selection_peer incr FILE     owns CLIPBOARD and gives FILE's bytes as UTF8_STRING, always
//                                in INCR pieces of 4096 bytes
//   selection_peer silent        owns CLIPBOARD and never answers
//   selection_peer manager FILE  is the clipboard manager: on SAVE_TARGETS it takes the
//                                owner's UTF8_STRING, writes it to FILE, and says it is done
// Each prints "ready" once it is, and runs until killed (the manager, until it has saved).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Runs one of three selection roles on the default display, picked by the first argument. Each
// role makes its own window, takes ownership of a selection with it, prints its line and then
// works only from the X event queue. The incremental owner keeps the state of one transfer between
// events and lets the requestor's property deletions pace it. The manager handles a single
// request, reading the clipboard through a property on its own window, and then ends the process
// with 0.
constexpr size_t kPiece = 4096;

// The window is never mapped; it only owns a selection and holds properties. Selection events
// arrive without being selected for, so the mask covers property changes alone.
Window MakeWindow(Display* dpy)
{
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, w, PropertyChangeMask);
    return w;
}

// Answers a request by echoing its fields, so the requestor can match the reply to what it asked.
// A property of 0 (None) tells it the conversion was refused.
void Reply(Display* dpy, const XSelectionRequestEvent& request, Atom property)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = property;
    reply.time = request.time;
    XSendEvent(dpy, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    // Manager returns right after its reply, so the event must leave Xlib's buffer here.
    XFlush(dpy);
}

int OwnIncr(Display* dpy, const std::string& data)
{
    Window w = MakeWindow(dpy);
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    Atom targets = XInternAtom(dpy, "TARGETS", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom incr = XInternAtom(dpy, "INCR", False);
    XSetSelectionOwner(dpy, clipboard, w, CurrentTime);
    std::puts("ready");
    // The loop below never returns, so a piped stdout would otherwise hold the line back.
    std::fflush(stdout);
    Window requestor = 0;
    Atom property = 0;
    size_t sent = 0;
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == SelectionRequest) {
            const XSelectionRequestEvent& r = e.xselectionrequest;
            if (r.target == targets) {
                Atom offered[] = {targets, utf8};
                XChangeProperty(dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(offered), 2);
                Reply(dpy, r, r.property);
            } else if (r.target == utf8) {
                requestor = r.requestor;
                property = r.property;
                sent = 0;
                // Deletions in another client's window are reported only if selected for, and this
                // must precede the reply, or the first deletion could be missed.
                XSelectInput(dpy, requestor, PropertyChangeMask);
                // Xlib reads format 32 data as an array of long, even where long has 64 bits.
                long size = long(data.size());
                XChangeProperty(dpy, requestor, property, incr, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&size), 1);
                Reply(dpy, r, r.property);
            } else {
                Reply(dpy, r, 0);
            }
        } else if (e.type == PropertyNotify && e.xproperty.window == requestor && e.xproperty.atom == property &&
                   e.xproperty.state == PropertyDelete) {
            // Each deletion means the last piece was taken. 10000 bytes go out as 4096, 4096, 1808
            // and then 0; the empty piece marks the end, and empty data sends just that one.
            // Clearing requestor then keeps the deletion of the empty piece from starting another.
            size_t piece = std::min(kPiece, data.size() - sent);
            XChangeProperty(dpy, requestor, property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data() + sent), int(piece));
            sent += piece;
            if (piece == 0)
                requestor = 0;
            XFlush(dpy);
        }
    }
}

int OwnSilent(Display* dpy)
{
    Window w = MakeWindow(dpy);
    XSetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False), w, CurrentTime);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);  // requests are read and never answered
    }
}

int Manager(Display* dpy, const char* out)
{
    Window w = MakeWindow(dpy);
    Atom manager = XInternAtom(dpy, "CLIPBOARD_MANAGER", False);
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom saved = XInternAtom(dpy, "SAVED_TEXT", False);
    XSetSelectionOwner(dpy, manager, w, CurrentTime);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != SelectionRequest)
            continue;
        // Copied because the inner loop reuses e while waiting for the SelectionNotify.
        XSelectionRequestEvent request = e.xselectionrequest;
        XConvertSelection(dpy, clipboard, utf8, saved, w, CurrentTime);
        XFlush(dpy);
        for (;;) {
            XNextEvent(dpy, &e);
            if (e.type == SelectionNotify)
                break;
        }
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so LONG_MAX / 4 asks for the whole property without
        // overflowing in bytes. True deletes it once read.
        XGetWindowProperty(dpy, w, saved, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        // The temporary stream closes at the end of this statement, so the file is written before
        // the requestor hears of it.
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<char*>(data), std::streamsize(count));
        XFree(data);
        Reply(dpy, request, request.property);
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || argc < 2)
        return 2;
    std::string mode = argv[1];
    if (mode == "incr" && argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        return OwnIncr(dpy, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    if (mode == "silent")
        return OwnSilent(dpy);
    if (mode == "manager" && argc == 3)
        return Manager(dpy, argv[2]);
    // An unknown mode or a wrong argument count exits with 2, as does a display that cannot be
    // opened.
    return 2;
}
