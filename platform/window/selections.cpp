// The desktop's selections for the window (see selections.h).
#include "window/selections.h"

#include "text/unicode.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// UTF-8 to Latin-1, for STRING: a character beyond it becomes '?'.
std::string Latin1Of(std::string_view utf8)
{
    std::string out;
    // U+00E9 fits and becomes the byte 0xE9; U+20AC is past 0xFF and becomes '?'. The loss is
    // confined to STRING answers, as the stored text stays UTF-8.
    for (char32_t cp : Utf8ToUtf32(utf8))
        out.push_back(cp <= 0xFF ? char(cp) : '?');
    return out;
}

std::string Utf8OfLatin1(const std::string& latin1)
{
    std::string out;
    // A Latin-1 byte is its own code point, so 0xE9 is U+00E9. Reading it as unsigned matters: a
    // signed char would turn it into a negative number before the conversion.
    for (unsigned char byte : latin1)
        AppendUtf8(out, byte);
    return out;
}

}  // namespace

Selections::Selections(::Display* dpy, Window window, std::function<void(XEvent&)> other)
    : dpy_(dpy), window_(window), other_(std::move(other))
{
    clipboard_ = XInternAtom(dpy, "CLIPBOARD", False);
    primary_ = XA_PRIMARY;
    targets_ = XInternAtom(dpy, "TARGETS", False);
    utf8_ = XInternAtom(dpy, "UTF8_STRING", False);
    text_ = XInternAtom(dpy, "TEXT", False);
    string_ = XA_STRING;
    incr_ = XInternAtom(dpy, "INCR", False);
    timestamp_ = XInternAtom(dpy, "TIMESTAMP", False);
    // Each conversion the window asks for arrives in this one property of its own window, so
    // convert() clears it before asking and waitFor() watches it for pieces.
    property_ = XInternAtom(dpy, "TAVRO_SELECTION", False);
    manager_ = XInternAtom(dpy, "CLIPBOARD_MANAGER", False);
    saveTargets_ = XInternAtom(dpy, "SAVE_TARGETS", False);
    // A quarter of the largest request (counted in four-byte units) leaves room for the
    // request's own header; texts past 64 KiB go in pieces.
    long units = XExtendedMaxRequestSize(dpy) ? XExtendedMaxRequestSize(dpy) : XMaxRequestSize(dpy);
    // The unit count is used directly as a byte count: 16384 units, a 64 KiB request, give pieces
    // of 16384 bytes. The floor is 1024 bytes, the ceiling 65536.
    chunk_ = size_t(std::max(1024L, units));
    chunk_ = std::min<size_t>(chunk_, 64 * 1024);
}

void Selections::own(Atom selection, std::string text, Time time)
{
    XSetSelectionOwner(dpy_, selection, window_, time);
    // XSetSelectionOwner does not say whether the server accepted the claim, so ownership is asked
    // back before any text is stored.
    if (XGetSelectionOwner(dpy_, selection) != window_)
        return;  // refused (an older time than the owner's)
    owned_[selection] = std::move(text);
    // Kept to answer TIMESTAMP requests, which want the time ownership was taken with.
    ownedSince_[selection] = time;
}

bool Selections::owns(Atom selection) const
{
    return owned_.count(selection) != 0;
}

bool Selections::handle(XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        serve(event.xselectionrequest);
        return true;
    case SelectionClear:
        // Dropping the text is what ends ownership here: owns(), text() and answer() all go by the
        // entry in owned_.
        owned_.erase(event.xselectionclear.selection);
        return true;
    case PropertyNotify:
        // Changes on other windows are reported because answer() selected them on a requestor, so
        // they drive outgoing transfers. The window's own are left to the caller; waitFor() looks
        // for the ones it wants before it calls this.
        if (event.xproperty.window != window_) {
            continueOutgoing(event.xproperty);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Selections::serve(const XSelectionRequestEvent& request)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // An obsolete requestor names no property: the target is the property then.
    Atom property = request.property ? request.property : request.target;
    // The property must be written before the notification goes out, as the requestor reads it on
    // being told. A property of 0 in the reply is the refusal.
    reply.property = answer(request, request.target, property) ? property : 0;
    XSendEvent(dpy_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy_);
}

bool Selections::answer(const XSelectionRequestEvent& request, Atom target, Atom property)
{
    auto owned = owned_.find(request.selection);
    if (owned == owned_.end())
        return false;
    if (target == targets_) {
        // Atoms are longs in memory, which is the layout Xlib expects for format 32 even where a
        // long has 64 bits.
        Atom offered[] = {targets_, timestamp_, utf8_, text_, string_};
        XChangeProperty(dpy_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered), int(std::size(offered)));
        return true;
    }
    if (target == timestamp_) {
        long since = long(ownedSince_[request.selection]);
        XChangeProperty(dpy_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&since), 1);
        return true;
    }
    Atom type = 0;
    std::string data;
    if (target == utf8_ || target == text_) {
        type = utf8_;
        data = owned->second;
    } else if (target == string_) {
        type = string_;
        data = Latin1Of(owned->second);
    } else {
        return false;  // MULTIPLE and the rest are not offered
    }
    if (data.size() <= chunk_) {
        XChangeProperty(dpy_, request.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        return true;
    }
    // Too large for one request: INCR, a piece each time the requestor deletes the last.
    XSelectInput(dpy_, request.requestor, PropertyChangeMask);
    long size = long(data.size());
    XChangeProperty(dpy_, request.requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    // No text is sent yet. The entry holds its own copy of the data, so a later own() or a lost
    // selection does not disturb a transfer under way.
    outgoing_.push_back(Outgoing{request.requestor, property, type, std::move(data)});
    return true;
}

void Selections::continueOutgoing(const XPropertyEvent& event)
{
    if (event.state != PropertyDelete)
        return;
    for (auto it = outgoing_.begin(); it != outgoing_.end(); ++it) {
        if (it->requestor != event.window || it->property != event.atom)
            continue;
        // With chunk_ at 65536, a text of 100000 bytes goes as 65536, then 34464, then 0 bytes,
        // one for each deletion by the requestor.
        size_t piece = std::min(chunk_, it->data.size() - it->sent);
        XChangeProperty(dpy_, it->requestor, it->property, it->type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(it->data.data() + it->sent), int(piece));
        it->sent += piece;
        // The last piece is empty: the transfer ends with it.
        if (piece == 0) {
            XSelectInput(dpy_, it->requestor, NoEventMask);
            outgoing_.erase(it);
        }
        XFlush(dpy_);
        return;
    }
}

std::optional<XEvent> Selections::waitFor(int type, Atom selection, Clock::time_point deadline)
{
    XFlush(dpy_);
    for (;;) {
        // Xlib may already have read events into its own queue, where poll() on the socket would
        // not see them, so the queue is emptied before each sleep and before the deadline is
        // checked.
        while (XPending(dpy_) > 0) {
            XEvent event;
            XNextEvent(dpy_, &event);
            // For PropertyNotify the selection is ignored. The window's own deletions of the
            // property are reported too, and the state test keeps them from passing for a new
            // piece.
            bool wanted = event.type == type && event.xany.window == window_ &&
                          (type == SelectionNotify
                               ? event.xselection.selection == selection
                               : event.xproperty.atom == property_ && event.xproperty.state == PropertyNewValue);
            if (wanted)
                return event;
            if (!handle(event))
                other_(event);  // keys, clicks and the rest wait in the window's queue
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
        // An interrupted poll goes round again with the time left worked out afresh from the fixed
        // deadline, so signals do not lengthen the wait.
        if (poll(&fd, 1, int(left)) < 0 && errno != EINTR)
            return std::nullopt;
    }
}

std::optional<Selections::Property> Selections::takeProperty(Removal removal)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, window_, property_, 0, LONG_MAX / 4, removal == Removal::Remove, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success)
        return std::nullopt;
    // Xlib hands 32-bit items over as longs.
    size_t item = format == 32 ? sizeof(long) : size_t(format / 8);
    // The length is in bytes as Xlib laid them out: five atoms with 8-byte longs make 40, not 20.
    Property property{type, std::string(reinterpret_cast<char*>(data), count * item)};
    XFree(data);
    return property;
}

std::optional<std::string> Selections::readIncremental(Clock::time_point deadline)
{
    std::string text;
    for (;;) {
        // Each piece gets its own kAnswerTime, but none runs past the deadline of the whole
        // transfer. When one is late, the text gathered so far is dropped.
        auto step = std::min(deadline, Clock::now() + kAnswerTime);
        if (!waitFor(PropertyNotify, 0, step))
            return std::nullopt;
        // Removing the piece as it is read is what asks the owner for the next one.
        std::optional<Property> piece = takeProperty(Removal::Remove);
        if (!piece)
            return std::nullopt;
        // An empty piece ends the transfer. Its type decides the conversion, done once over the
        // joined text.
        if (piece->bytes.empty())
            return piece->type == string_ ? Utf8OfLatin1(text) : text;
        text += piece->bytes;
    }
}

std::optional<std::string> Selections::convert(Atom selection, Atom target)
{
    auto deadline = Clock::now() + kTransferTime;
    // Clears what an earlier, abandoned transfer may have left, so it cannot be taken for this
    // answer.
    XDeleteProperty(dpy_, window_, property_);
    XConvertSelection(dpy_, selection, target, property_, window_, CurrentTime);
    std::optional<XEvent> notified = waitFor(SelectionNotify, selection,
                                             std::min(deadline, Clock::now() + kAnswerTime));
    // A property of 0 is the owner's refusal of this target.
    if (!notified || notified->xselection.property == 0)
        return std::nullopt;
    // Read without removing, because for INCR the deletion is the signal to start sending and is
    // made below once the type is known.
    std::optional<Property> answer = takeProperty(Removal::Keep);
    if (!answer)
        return std::nullopt;
    Atom type = answer->type;
    std::string value = std::move(answer->bytes);
    if (type == incr_) {
        XDeleteProperty(dpy_, window_, property_);  // asks for the first piece
        return readIncremental(deadline);
    }
    XDeleteProperty(dpy_, window_, property_);
    // A TARGETS answer is an array of atoms, not text, and goes back as raw bytes for offersText()
    // to read.
    if (target == targets_)
        return value;
    return type == string_ ? Utf8OfLatin1(value) : value;
}

std::optional<std::string> Selections::text(Atom selection)
{
    if (auto owned = owned_.find(selection); owned != owned_.end())
        return owned->second;
    if (XGetSelectionOwner(dpy_, selection) == 0)
        return std::nullopt;
    // Any failure leads to the second request, a timeout included, so a silent owner costs about
    // two waits of kAnswerTime, 600 ms.
    if (std::optional<std::string> text = convert(selection, utf8_))
        return text;
    return convert(selection, string_);  // an owner that speaks only Latin-1
}

bool Selections::offersText(Atom selection)
{
    if (owned_.count(selection))
        return true;
    if (XGetSelectionOwner(dpy_, selection) == 0)
        return false;
    std::optional<std::string> offered = convert(selection, targets_);
    if (!offered)
        return false;
    const Atom* atoms = reinterpret_cast<const Atom*>(offered->data());
    // Counted in longs, matching takeProperty(): 40 bytes with 8-byte longs are five atoms.
    size_t count = offered->size() / sizeof(long);
    for (size_t i = 0; i < count; ++i)
        if (atoms[i] == utf8_ || atoms[i] == string_ || atoms[i] == text_)
            return true;
    return false;
}

void Selections::handOver()
{
    // Nothing to wait for when CLIPBOARD is not the window's or no manager runs, so exit is not
    // delayed then.
    if (!owned_.count(clipboard_) || XGetSelectionOwner(dpy_, manager_) == 0)
        return;
    XConvertSelection(dpy_, manager_, saveTargets_, property_, window_, CurrentTime);
    // The manager asks for the text meanwhile; its answer says it has it.
    waitFor(SelectionNotify, manager_, Clock::now() + kTransferTime);
}

}  // namespace platform
