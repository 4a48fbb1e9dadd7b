// Runs a program (the editor's WinMain, or any entry function) on the in-memory display
// and lets a test drive it like a person: keys, clicks, pastes, resizes in; screen text
// out. The program runs on its own thread, but only one side runs at a time: the program
// until it waits for input, then the test until it asks to see the result.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <windows.h>

#include "text/memory_display.h"
#include "support/keys.h"

namespace tavro_test {

using Entry = std::function<int(std::u16string commandLine)>;

// Runs the editor's WinMain with the command line, as start-up does.
int RunWinMain(std::u16string commandLine);

class ProgramSession {
public:
    explicit ProgramSession(int width = 80, int height = 24);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Starts the program and runs it until it first waits for input.
    void start(std::u16string commandLine = u"", Entry entry = RunWinMain);

    // Input. Each call queues events; the program sees them at the next observation.
    void key(unsigned vk, uint8_t mods = platform::ModNone, char32_t ch = 0);
    void ctrl(char letter);               // Ctrl+letter: the control character 1..26
    void alt(char letter);                // Alt+letter
    void shift(unsigned vk);              // Shift+key
    void type(std::u16string_view text);  // characters as typed, one key each
    void type(std::string_view utf8);
    void enter() { push(Pressed(VK_RETURN)); }
    void escape() { push(Pressed(VK_ESCAPE)); }
    void tab() { push(Pressed(VK_TAB)); }
    void click(int x, int y, uint8_t mods = platform::ModNone);
    void doubleClick(int x, int y);
    void rightClick(int x, int y);
    void drag(int fromX, int fromY, int toX, int toY);
    void wheel(int x, int y, platform::MouseAction direction);
    void paste(std::string utf8);
    void resize(int width, int height);
    void signal(platform::SignalKind kind);
    void push(platform::InputEvent event);

    // Runs the program until it waits for input (or ends). Observations call it.
    void settle();

    // Observation.
    std::string row(int y);
    std::string screenText();
    bool screenContains(std::string_view text);
    // The screen cell at (x, y) of the last frame shown.
    const platform::Cell& cell(int x, int y);
    platform::CaretPos caret();
    bool finished();
    int exitCode();
    platform::MemoryDisplay& display() { return display_; }

private:
    void programIdle();  // on the program's thread

    platform::MemoryDisplay display_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable turnChanged_;
    bool programTurn_ = false;
    bool running_ = false;
    bool done_ = false;
    int exitCode_ = -1;
    std::u16string commandLine_;
};

// Resets the program's process-wide records between runs in one test process (each
// real run is a fresh process). Defined in app_reset.cpp.
void ResetApplicationState();
// Starts a whole-program run from scratch: the platform's state (ResetWindowManager, the
// built-in classes) and the program's records as at start-up, and every frame checked
// against a full composition. Defined in app_reset.cpp.
void StartFreshProgram();

}  // namespace tavro_test
