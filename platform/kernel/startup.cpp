// Process start-up: main() has writes past a limit fail instead of ending the process,
// checks that it runs in a terminal, joins its arguments into the command line, engages the
// terminal and calls WinMain; the terminal is restored when WinMain returns (and on every
// other way out, see display/terminal_modes.h).
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include <windows.h>

#include "display/terminal_display.h"
#include "kernel/path_conversion.h"
#include "user/window.h"

namespace {

// A write past the file-size limit (SIGXFSZ) or into a closed pipe (SIGPIPE) fails with an
// error (EFBIG, EPIPE) instead of ending the process: a save then reports that it could not
// write the file and the editor goes on, the terminal still in its hands. Set first, for
// the whole process, so it holds for every write, also the message on standard error when
// there is no terminal. The editor starts no other program, so no one inherits it.
void IgnoreWriteSignals()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    IgnoreWriteSignals();

    // Only the character type matters: the terminal's codeset decides between UTF-8 and
    // ASCII drawing. Numbers, messages and sorting are the editor's own, so the other
    // categories are not loaded at all.
    std::setlocale(LC_CTYPE, "");

    // Refuse before touching anything: a program that draws a screen and reads keys has
    // nothing to do when its input or output goes elsewhere.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "tavro: standard input and output must be a terminal\n");
        return 1;
    }

    // The arguments joined by single spaces; bytes that are not UTF-8 survive as lone
    // surrogates, so any file name given can be opened.
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            arguments += ' ';
        arguments += argv[i];
    }
    std::u16string commandLine = platform::FromHostBytes(arguments);

    std::string error;
    std::unique_ptr<platform::TerminalDisplay> display = platform::TerminalDisplay::Open(error);
    if (!display) {
        std::fprintf(stderr, "tavro: %s\n", error.c_str());
        return 1;
    }
    platform::SetDisplay(display.get());
    int result = WinMain(platform::ProgramInstance(), nullptr, commandLine.data(), SW_SHOW);
    platform::SetDisplay(nullptr);
    return result;
}
