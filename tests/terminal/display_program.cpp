// A small program on the terminal display, for end-to-end tests of the backend on its own:
// tavro_tests started with TAVRO_DISPLAY_PROGRAM=<mode> in its environment runs this
// instead of the tests (from a static initializer, before the test framework starts).
//
// It shows "ready WxH" on the first row, then the events it received, numbered, one per
// row ("#3 key vk=41 ch=61 mods=0"), newest last. Keys: q quits (exit code 0), ! raises
// SIGSEGV, $ writes to a page it may not write, % overflows the stack, @ calls abort(), &
// throws an exception no one catches, * writes a last word to standard error and aborts,
// # offers "copied ✓" to the clipboard. A hang-up ends it
// with 129. Mode "hostile" also draws, on the last row, cells that hold control
// characters and escape sequences, which must reach the terminal as '?'.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>

#include "terminal/terminal_display.h"

using namespace platform;

namespace {

std::string Hex(unsigned value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", value);
    return buf;
}

std::string Describe(const InputEvent& event)
{
    static const char* const kActions[] = {"press",     "release",   "move",      "wheelup",
                                           "wheeldown", "wheelleft", "wheelright"};
    static const char* const kButtons[] = {"left", "middle", "right", "none"};
    if (const auto* k = std::get_if<KeyEvent>(&event))
        return "key vk=" + Hex(k->vk) + " ch=" + Hex(unsigned(k->ch)) + " mods=" + std::to_string(k->mods);
    if (const auto* m = std::get_if<MouseEvent>(&event))
        return std::string("mouse ") + kActions[int(m->action)] + " " + kButtons[int(m->button)] + " " +
               std::to_string(m->x) + " " + std::to_string(m->y) + " mods=" + std::to_string(m->mods);
    if (const auto* p = std::get_if<PasteEvent>(&event)) {
        std::string s = "paste ";
        for (unsigned char c : p->text)
            s += (c >= 0x20 && c < 0x7F) ? std::string(1, char(c)) : "\\x" + Hex(c);
        return s;
    }
    if (const auto* r = std::get_if<ResizeEvent>(&event))
        return "resize " + std::to_string(r->cols) + "x" + std::to_string(r->rows);
    if (const auto* f = std::get_if<FocusEvent>(&event))
        return f->gained ? "focus in" : "focus out";
    if (const auto* s = std::get_if<SignalEvent>(&event))
        return s->kind == SignalKind::Close    ? "signal close"
               : s->kind == SignalKind::Redraw ? "signal redraw"
                                               : "signal hangup";
    return "?";
}

// Cells that must never reach the terminal as themselves.
const std::u32string kHostile = U"\x1b\x9b\x9d\x07\x7f\u202eOK\x1b]52;c;aGk=\x07\x1b[2J";

void Text(CellScreen& frame, int y, std::u32string_view text)
{
    for (int x = 0; x < frame.width() && size_t(x) < text.size(); ++x)
        frame.at(x, y).ch = text[size_t(x)];
}

void Text(CellScreen& frame, int y, std::string_view text)
{
    Text(frame, y, std::u32string(text.begin(), text.end()));
}

volatile bool g_deeper = true;

// Recurses until the stack runs out (the compiler cannot see that it never stops).
int Overflow(int depth)
{
    volatile char pad[4096];
    pad[0] = char(depth);
    return g_deeper ? Overflow(depth + 1) + pad[0] : 0;
}

enum class CrashKind { Raise, ProtectedWrite, StackOverflow, Abort, Uncaught, LastWord };

void Crash(CrashKind kind)
{
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    switch (kind) {
    case CrashKind::Raise:
        raise(SIGSEGV);
        break;
    case CrashKind::ProtectedWrite: {
        // A real fault from an instruction (a null pointer would be caught earlier by
        // the undefined-behaviour sanitizer in that build).
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        break;
    }
    case CrashKind::StackOverflow:
        Overflow(0);
        break;
    case CrashKind::Abort:
        std::abort();
    case CrashKind::Uncaught:
        throw std::runtime_error("display program gave up");
    case CrashKind::LastWord:
        // As a failed assertion does.
        std::fputs("display program: last word before abort\n", stderr);
        std::abort();
    }
}

int RunDisplayProgram(std::string_view mode)
{
    std::setlocale(LC_ALL, "");
    std::string error;
    std::unique_ptr<TerminalDisplay> display = TerminalDisplay::Open(error);
    if (!display) {
        std::fprintf(stderr, "display program: %s\n", error.c_str());
        return 2;
    }
    std::deque<std::string> log;
    int count = 0;
    for (;;) {
        int w = display->width();
        int h = display->height();
        CellScreen frame(w, h);
        if (h > 0) {
            std::string ready = "ready " + std::to_string(w) + "x" + std::to_string(h);
            Text(frame, 0, ready);
            frame.caret = CaretPos{int(ready.size()) < w, int(ready.size()), 0};
        }
        size_t logRows = size_t(std::max(0, mode == "hostile" ? h - 2 : h - 1));
        size_t first = log.size() > logRows ? log.size() - logRows : 0;
        for (size_t i = first; i < log.size(); ++i)
            Text(frame, int(1 + i - first), log[i]);
        if (mode == "hostile" && h > 1)
            Text(frame, h - 1, kHostile);
        display->present(frame);

        InputEvent event;
        display->nextEvent(event, Wait::Block);
        if (const auto* s = std::get_if<SignalEvent>(&event); s && s->kind == SignalKind::Hangup)
            return 129;
        log.push_back("#" + std::to_string(++count) + " " + Describe(event));
        if (const auto* k = std::get_if<KeyEvent>(&event)) {
            if (k->ch == U'q')
                return 0;
            if (k->ch == U'!')
                Crash(CrashKind::Raise);
            if (k->ch == U'$')
                Crash(CrashKind::ProtectedWrite);
            if (k->ch == U'%')
                Crash(CrashKind::StackOverflow);
            if (k->ch == U'@')
                Crash(CrashKind::Abort);
            if (k->ch == U'&')
                Crash(CrashKind::Uncaught);
            if (k->ch == U'*')
                Crash(CrashKind::LastWord);
            if (k->ch == U'#')
                display->offerClipboard(u"copied \u2713");
        }
    }
}

[[maybe_unused]] const bool kRunsAsDisplayProgram = [] {
    if (const char* mode = std::getenv("TAVRO_DISPLAY_PROGRAM"))
        _exit(RunDisplayProgram(mode));
    return false;
}();

}  // namespace
