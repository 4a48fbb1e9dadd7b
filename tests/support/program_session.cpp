// The whole-program test harness (see program_session.h).
#include "support/program_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "text/display.h"
#include "text/unicode.h"
#include "user/window.h"

namespace tavro_test {

using namespace platform;

namespace {
// A program that does not wait for input within this long is stuck: the test cannot go on.
constexpr auto kProgramTimeout = std::chrono::seconds(20);
}  // namespace

// The by-value string gives WinMain a writable, null-terminated buffer that lives until it
// returns.
int RunWinMain(std::u16string commandLine)
{
    return WinMain(ProgramInstance(), nullptr, commandLine.data(), SW_SHOW);
}

ProgramSession::ProgramSession(int width, int height) : display_(width, height) {}

ProgramSession::~ProgramSession()
{
    // A session that was never started has no thread to end. One that was started must be joined
    // even when the program has already finished, because destroying a joinable std::thread
    // terminates the process.
    if (running_) {
        // Hang up until the program ends: its loops end without saving anything.
        while (!finished()) {
            // Each pass queues one hang-up and lets the program run to its next wait, so nested
            // input loops can each take one. Once done_ is set, finished() ends the loop.
            display_.push(SignalEvent{SignalKind::Hangup});
            settle();
        }
        thread_.join();
    }
    // display_ is about to be destroyed, so the global pointer to it is cleared, and only after
    // the join, when the program's thread can no longer draw.
    SetDisplay(nullptr);
}

void ProgramSession::start(std::u16string commandLine, Entry entry)
{
    // Every frame is also composed in full and compared (see settle).
    StartFreshProgram();
    SetDisplay(&display_);
    display_.onIdle = [this] { programIdle(); };
    commandLine_ = std::move(commandLine);
    running_ = true;
    // Set before the thread exists, so that the wait below cannot see a false left from
    // construction and return before the program has run.
    programTurn_ = true;
    thread_ = std::thread([this, entry = std::move(entry)] {
        // The program runs without the mutex, since programIdle() locks it on this same thread at
        // each wait for input.
        int code = entry(commandLine_);
        std::lock_guard lock(mutex_);
        exitCode_ = code;
        done_ = true;
        // A program that ends gives the turn back just as an idle one does, which releases a
        // start() or settle() still waiting.
        programTurn_ = false;
        turnChanged_.notify_all();
    });
    std::unique_lock lock(mutex_);
    if (!turnChanged_.wait_for(lock, kProgramTimeout, [this] { return !programTurn_; })) {
        std::fprintf(stderr, "program did not become idle after start\n");
        std::abort();
    }
}

// Called through display_.onIdle on the program's thread. It gives the turn to the test and blocks
// until settle() gives it back; the predicate makes spurious wake-ups harmless.
void ProgramSession::programIdle()
{
    std::unique_lock lock(mutex_);
    programTurn_ = false;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return programTurn_; });
}

void ProgramSession::settle()
{
    std::unique_lock lock(mutex_);
    // With no program thread left, or none yet, nobody would hand the turn back and the wait below
    // would run into its timeout.
    if (done_ || !running_)
        return;
    programTurn_ = true;
    turnChanged_.notify_all();
    if (!turnChanged_.wait_for(lock, kProgramTimeout, [this] { return !programTurn_; })) {
        // Ends the whole test process, because a stuck thread cannot be joined and the destructor
        // would wait on it.
        std::fprintf(stderr, "program did not become idle\n");
        std::abort();
    }
    // A frame that differs from a full composition shows a window that changed its drawing
    // without marking it: the screen would keep stale cells.
    if (std::string mismatch = CompositionMismatch(); !mismatch.empty()) {
        // Records a failure without leaving the function, so the test goes on to its own checks.
        ADD_FAILURE() << "stale screen: " << mismatch;
        SetCompositionCheck(true);
    }
}

void ProgramSession::push(InputEvent event)
{
    display_.push(std::move(event));
}

void ProgramSession::key(unsigned vk, uint8_t mods, char32_t ch)
{
    // KeyEvent takes the character before the modifiers, the reverse of this method's parameters.
    push(KeyEvent{vk, ch, mods});
}

void ProgramSession::ctrl(char letter)
{
    push(CtrlLetter(letter));
}

void ProgramSession::alt(char letter)
{
    push(AltLetter(letter));
}

void ProgramSession::shift(unsigned vk)
{
    push(KeyEvent{vk, 0, ModShift});
}

void ProgramSession::type(std::u16string_view text)
{
    size_t i = 0;
    // NextCodePoint moves i forward, so a surrogate pair becomes one key event, not two.
    while (i < text.size())
        push(Typed(NextCodePoint(text, i)));
}

void ProgramSession::type(std::string_view utf8)
{
    std::u16string text;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 0xE2 >> 4 is 14, so three bytes.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F, leaving 2; the two
        // continuation bytes then make it 0x20AC.
        char32_t cp = len == 1 ? c : (c & (0x3F >> (len - 1)));
        for (size_t k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and
            // 0xDE00.
            text.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            text.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            text.push_back(char16_t(cp));
        }
    }
    type(std::u16string_view(text));
}

void ProgramSession::click(int x, int y, uint8_t mods)
{
    push(MouseEvent{MouseAction::Press, MouseButton::Left, x, y, mods});
    push(MouseEvent{MouseAction::Release, MouseButton::Left, x, y, mods});
}

void ProgramSession::doubleClick(int x, int y)
{
    click(x, y);
    click(x, y);
}

void ProgramSession::rightClick(int x, int y)
{
    push(MouseEvent{MouseAction::Press, MouseButton::Right, x, y, ModNone});
    push(MouseEvent{MouseAction::Release, MouseButton::Right, x, y, ModNone});
}

void ProgramSession::drag(int fromX, int fromY, int toX, int toY)
{
    push(MouseEvent{MouseAction::Press, MouseButton::Left, fromX, fromY, ModNone});
    // The pointer jumps to the target in a single move; no cells in between are reported.
    push(MouseEvent{MouseAction::Move, MouseButton::Left, toX, toY, ModNone});
    push(MouseEvent{MouseAction::Release, MouseButton::Left, toX, toY, ModNone});
}

void ProgramSession::wheel(int x, int y, MouseAction direction)
{
    push(MouseEvent{direction, MouseButton::None, x, y, ModNone});
}

void ProgramSession::paste(std::string utf8)
{
    push(PasteEvent{std::move(utf8)});
}

void ProgramSession::resize(int width, int height)
{
    // Goes straight to the display instead of through push().
    display_.resize(width, height);
}

void ProgramSession::signal(SignalKind kind)
{
    push(SignalEvent{kind});
}

std::string ProgramSession::row(int y)
{
    settle();
    return display_.row(y);
}

std::string ProgramSession::screenText()
{
    settle();
    return display_.text();
}

bool ProgramSession::screenContains(std::string_view text)
{
    return screenText().find(text) != std::string::npos;
}

const Cell& ProgramSession::cell(int x, int y)
{
    settle();
    return display_.screen().at(x, y);
}

CaretPos ProgramSession::caret()
{
    settle();
    return display_.screen().caret;
}

bool ProgramSession::finished()
{
    // Must come before the lock below, as settle() takes the same non-recursive mutex.
    settle();
    std::lock_guard lock(mutex_);
    return done_;
}

int ProgramSession::exitCode()
{
    settle();
    std::lock_guard lock(mutex_);
    // Stays -1 until the program's entry function has returned.
    return exitCode_;
}

}  // namespace tavro_test
