// Process start-up: main() has writes past a limit fail instead of ending the process,
// answers --help and --version, chooses the display (a terminal, or a window with --window
// or when there is no terminal: startup/backends.h), joins its arguments into the command
// line, registers the platform's window classes and calls WinMain; the terminal is restored
// when WinMain returns (and on every other way out, see terminal/terminal_modes.h).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <windows.h>

#include "kernel/path_conversion.h"
#include "startup/backends.h"
#include "startup/builtin_classes.h"
#include "terminal/terminal_display.h"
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

constexpr char kUsage[] =
    "Usage: tavro [--window] [FILE]\n"
    "       tavro [--window] -- FILE\n"
    "Edits FILE in the terminal; without one, a new document that has no name yet.\n"
    "With --window, or when standard input or output is no terminal (started from a\n"
    "desktop), it opens a window on the X display instead.\n"
    "After --, the rest is the file's name, even when it begins with a dash.\n"
    "\n"
    "  Ctrl+S saves (Save As... is in the File menu), Ctrl+O opens another file.\n"
    "  Ctrl+Z undoes, Ctrl+Y redoes.\n"
    "  Alt+F, X quits (or F10, Enter, X; or click the close button at the top right).\n"
    "\n"
    "  --window     edit in a window on the X display ($DISPLAY)\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n";

constexpr char kVersion[] = "tavro " TAVRO_VERSION "\n";

enum class StartAction { Edit, ShowUsage, ShowVersion, RefuseOption };

struct StartRequest {
    StartAction action = StartAction::Edit;
    // for Edit: the command line WinMain gets, as host bytes; for RefuseOption, why
    std::string commandLine;
    bool window = false;  // for Edit: --window
};

std::string JoinArguments(int first, int argc, char** argv)
{
    std::string joined;
    for (int i = first; i < argc; ++i) {
        if (i > first)
            joined += ' ';
        joined += argv[i];
    }
    return joined;
}

// The options count only as the one argument; any other arguments are joined by single
// spaces into the command line, whatever they begin with.
StartRequest ReadArguments(int argc, char** argv)
{
    // --window comes first; the rest is read as without it.
    if (argc >= 2 && std::string_view(argv[1]) == "--window") {
        StartRequest request = ReadArguments(argc - 1, argv + 1);
        if (request.action == StartAction::Edit)
            request.window = true;
        return request;
    }
    std::string_view first = argc >= 2 ? argv[1] : "";
    bool help = first == "--help" || first == "-h";
    if (help || first == "--version") {
        if (argc > 2)
            return {StartAction::RefuseOption, std::string(first) + " takes no other arguments"};
        return {help ? StartAction::ShowUsage : StartAction::ShowVersion, {}};
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--") {
        // WinMain takes a command line enclosed in double quotes as the name between them,
        // so quoting hands it every name unchanged, one that has quotes of its own too.
        std::string name = JoinArguments(2, argc, argv);
        return {StartAction::Edit, name.empty() ? name : '"' + name + '"'};
    }
    // A mistyped option is an error, not the name of a file that Ctrl+S would create.
    if (first.size() > 1 && first[0] == '-')
        return {StartAction::RefuseOption, "unknown option " + std::string(first) + " (tavro -- " + std::string(first) +
                                               " opens a file of that name)"};
    return {StartAction::Edit, JoinArguments(1, argc, argv)};
}

// Writes text to standard output, a terminal or not, and returns the exit status: a write
// that fails (a full disk, a closed pipe) is an error, not a success.
int PrintText(const char* text)
{
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tavro: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    IgnoreWriteSignals();

    // Only the character type matters: the terminal's codeset decides between UTF-8 and
    // ASCII drawing. Numbers, messages and sorting are the editor's own, so the other
    // categories are not loaded at all.
    std::setlocale(LC_CTYPE, "");

    StartRequest request = ReadArguments(argc, argv);
    if (request.action == StartAction::ShowUsage)
        return PrintText(kUsage);
    if (request.action == StartAction::ShowVersion)
        return PrintText(kVersion);
    if (request.action == StartAction::RefuseOption) {
        std::fprintf(stderr, "tavro: %s; see tavro --help\n", request.commandLine.c_str());
        return 2;
    }

    // Bytes that are not UTF-8 survive as lone surrogates, so any file name given can be
    // opened.
    std::u16string commandLine = platform::FromHostBytes(request.commandLine);

    bool inTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    const char* displayName = std::getenv("DISPLAY");
    bool displayNamed = displayName && *displayName;
    platform::Backend backend = platform::ChooseBackend(request.window, inTerminal, displayNamed);
    std::string error;
    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::TerminalDisplay> terminal;
    // Refused before anything is touched: a program that draws a screen and reads keys has
    // nothing to do with neither a terminal nor a window.
    if (backend == platform::Backend::None) {
        std::fprintf(stderr, "tavro: standard input and output must be a terminal\n");
        return 1;
    }
    if (backend == platform::Backend::Window && !displayNamed) {
        std::fprintf(stderr, "tavro: no X display to open a window on (DISPLAY is not set)\n");
        return 1;
    }
    if (backend == platform::Backend::Terminal) {
        terminal = platform::TerminalDisplay::Open(error);
        if (!terminal) {
            std::fprintf(stderr, "tavro: %s\n", error.c_str());
            return 1;
        }
    } else {
        display = platform::OpenWindowBackend(platform::MakeWindowRequest(), error);
        if (!display) {
            if (backend == platform::Backend::Window)
                std::fprintf(stderr, "tavro: %s\n", error.c_str());
            else
                std::fprintf(stderr, "tavro: standard input and output must be a terminal (%s)\n", error.c_str());
            return 1;
        }
    }
    platform::Display* shown = terminal ? static_cast<platform::Display*>(terminal.get()) : display.get();
    platform::SetDisplay(shown);
    platform::RegisterBuiltinClasses();
    int result = WinMain(platform::ProgramInstance(), nullptr, commandLine.data(), SW_SHOW);
    platform::SetDisplay(nullptr);
    // The process ends here, so the terminal (or, in a window, the desktop's clipboard) is
    // all there is to give back. Undoing the rest by hand (a system call for each of some
    // sixty signal handlers, closing descriptors) would only make the user wait for what
    // the kernel does at the end anyway; exit() still flushes output and runs the exit
    // handlers.
    shown->beforeExit();
    std::exit(result);
}
