// The desktop's selections for the window: CLIPBOARD, which Cut and Copy make the window
// own and Paste asks the owner for, and PRIMARY, which selecting text makes the window own
// and a middle click pastes. The window serves UTF8_STRING, STRING (Latin-1), TEXT and
// TARGETS, sends large texts in INCR pieces and takes them so too, and at exit hands what it
// owns to a clipboard manager where one runs (SAVE_TARGETS), so a copy outlives the editor.
//
// Asking never blocks for long: an owner gets kAnswerTime to answer each step and a whole
// transfer kTransferTime; one that does not answer has nothing to paste. Meanwhile the
// window's other events are handed to the caller, so it stays live.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Selections {
public:
    static constexpr std::chrono::milliseconds kAnswerTime{300};
    static constexpr std::chrono::milliseconds kTransferTime{2000};

    // other: where events that are not the selections' go while the window waits.
    Selections(::Display* dpy, Window window, std::function<void(XEvent&)> other);

    // Makes the window the owner of selection (CLIPBOARD or PRIMARY) with text (UTF-8), as
    // of the time of the user's last key or click.
    void own(Atom selection, std::string text, Time time);
    // The text of selection as UTF-8: the window's own, or the owner's answer; nullopt when
    // there is no owner, it offers no text, or it does not answer in time.
    std::optional<std::string> text(Atom selection);
    bool owns(Atom selection) const;
    // Whether selection's owner offers text (the window, or another that says so in time).
    bool offersText(Atom selection);
    // Serves requests and notices lost ownership; true when the event was the selections'.
    bool handle(XEvent& event);
    // Hands what the window owns of CLIPBOARD to a clipboard manager, waiting at most
    // kTransferTime, for a window about to go away.
    void handOver();

    Atom clipboard() const { return clipboard_; }
    Atom primary() const { return primary_; }

private:
    struct Outgoing {  // an INCR transfer to a requestor
        Window requestor;
        Atom property;
        Atom type;
        std::string data;
        size_t sent = 0;
    };

    void serve(const XSelectionRequestEvent& request);
    bool answer(const XSelectionRequestEvent& request, Atom target, Atom property);
    void continueOutgoing(const XPropertyEvent& event);
    std::optional<XEvent> waitFor(int type, Atom selection, std::chrono::steady_clock::time_point deadline);
    struct Property {
        Atom type;
        std::string bytes;
    };
    enum class Removal { Keep, Remove };
    // The window's own transfer property as the owner left it, removed where asked.
    std::optional<Property> takeProperty(Removal removal);
    std::optional<std::string> convert(Atom selection, Atom target);
    std::optional<std::string> readIncremental(std::chrono::steady_clock::time_point deadline);

    ::Display* dpy_;
    Window window_;
    std::function<void(XEvent&)> other_;
    Atom clipboard_, primary_, targets_, utf8_, text_, string_, incr_, timestamp_, property_;
    Atom manager_, saveTargets_;
    std::map<Atom, std::string> owned_;  // selection -> its text, while the window owns it
    std::map<Atom, Time> ownedSince_;
    std::vector<Outgoing> outgoing_;
    size_t chunk_;  // the most bytes one property change may carry
};

}  // namespace platform
