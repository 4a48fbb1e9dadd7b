// The measured runs: start the editor, watch its window, type, quit.
#include "window_measure.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace peers {
namespace {

using namespace std::chrono_literals;

// Keeps the fraction: 1,500 microseconds come out as 1.5, not 1.
double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The editor's process, in a process group of its own (killed whole with the object, so
// that no helper it started outlives the run), with its output in the run folder's log.
class Launched {
public:
    Launched(const WindowEditor& editor, const TestFile& file, const RunFolder& folder)
        : log_(folder.Path() + "/editor.log")
    {
        // The pointers in args and envp point into the strings of argv and env, so neither vector
        // may change once they are filled. Both lists end with the null pointer execve requires.
        std::vector<std::string> argv = editor.command;
        argv.push_back(file.name);
        std::vector<std::string> env = folder.Env();
        std::vector<char*> args, envp;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string cwd = folder.Path();
        // Taken before the fork, so the start-up time includes the fork and the exec as well as
        // the editor's own work.
        started_ = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            int null = ::open("/dev/null", O_RDONLY);
            int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(null, 0);
            ::dup2(log, 1);
            ::dup2(log, 2);
            // A command without a leading slash is run from /usr/bin, with no search of PATH:
            // xedit becomes /usr/bin/xedit. If chdir or execve fails, the child leaves with 127
            // and the parent sees an editor that ended at once.
            if (::chdir(cwd.c_str()) == 0)
                ::execve(args[0][0] == '/' ? args[0] : ("/usr/bin/" + argv[0]).c_str(), args.data(), envp.data());
            ::_exit(127);
        }
        // Parent and child both call setpgid, so the group exists whichever of them runs first;
        // the destructor's kill of -pid_ depends on it.
        if (pid_ > 0) {
            ::setpgid(pid_, pid_);
            pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        }
    }
    ~Launched()
    {
        // The group is signalled even when the editor itself has already ended, since helpers may
        // remain in it. Only the wait is skipped then, as the process has been collected already.
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            if (!reaped_)
                ::waitpid(pid_, nullptr, 0);
        }
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }
    bool ok() const { return pid_ > 0 && pidfd_ >= 0; }
    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }

    // When the process ended, if it did by the deadline (seen on its pidfd, which wakes
    // within microseconds).
    std::optional<Clock::time_point> WaitGone(Clock::time_point deadline)
    {
        pollfd fd{pidfd_, POLLIN, 0};
        for (;;) {
            // Rounded up, so that 0.3 ms left polls for 1 ms instead of spinning on a timeout of
            // 0. A deadline already past becomes 0, which still notices a process that has ended.
            int left = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
            int n = ::poll(&fd, 1, std::max(0, left));
            if (n > 0) {
                // The time is read before waitpid, so that collecting the process is not counted
                // in it.
                auto gone = Clock::now();
                ::waitpid(pid_, nullptr, 0);
                reaped_ = true;
                return gone;
            }
            // Zero means the deadline passed. A negative result, such as a poll interrupted by a
            // signal, goes round again with the remaining time worked out afresh.
            if (n == 0)
                return std::nullopt;
        }
    }
    // Asks with a deadline of now, so it does not block. It is not a pure query: an editor found
    // to have ended is reaped here.
    bool running() { return !WaitGone(Clock::now()); }

    // The last line the editor wrote, to say why a run failed.
    std::string LastWords() const
    {
        // Blank lines are passed over and the text is cut at 200 bytes. With no output the result
        // is empty, so callers append it without a test.
        std::ifstream in(log_);
        std::string line, last;
        while (std::getline(in, line)) {
            if (!line.empty())
                last = line;
        }
        return last.empty() ? "" : " (it said: " + last.substr(0, 200) + ")";
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    bool reaped_ = false;
    Clock::time_point started_;
};

// A line such as "VmHWM:    5120 kB" gives 5120: stol skips the leading blanks and stops at the
// unit. It must be read while the editor lives; without the line the result is -1, which the
// report leaves out. Helper processes are not included.
long PeakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

// Starts the editor and waits until its window is up and settled.
struct Opened {
    // Callers test settled alone: it is set only after window is, so a settled result always has a
    // window to dereference. Otherwise error says which step failed.
    std::optional<Window> window;
    std::optional<Clock::time_point> settled;
    std::string error;
};
// Each of the two waits has its own 10 s, so a slow editor can take up to 20 s before it is given
// up.
Opened OpenAndSettle(XWatch& x, Launched& editor, const WindowSettings& settings)
{
    Opened opened;
    if (!editor.ok()) {
        opened.error = "could not start";
        return opened;
    }
    opened.window = x.WaitMapped(Clock::now() + 10s);
    if (!opened.window) {
        // Tells an editor that ended early from one that still runs but never showed a window.
        opened.error = std::string("no window within 10 s") + (editor.running() ? "" : ": it ended") +
                       editor.LastWords();
        return opened;
    }
    opened.settled = x.WaitSettled(*opened.window, settings.quiet, Clock::now() + 10s);
    if (!opened.settled)
        opened.error = "the window did not settle within 10 s" + editor.LastWords();
    return opened;
}

// Stops at the first stroke that cannot be typed; those before it have already been sent. An empty
// list succeeds.
bool TypeAll(XWatch& x, const std::vector<KeyStroke>& strokes, std::string& error)
{
    for (const auto& stroke : strokes) {
        if (!x.Type(stroke)) {
            error = "no key for " + stroke.key;
            return false;
        }
    }
    return true;
}

// The i-th typed letter: consecutive keys always differ.
std::string LetterAt(int i)
{
    // 0 gives a, 25 gives z, and 26 starts again at a.
    return std::string(1, static_cast<char>('a' + i % 26));
}

}  // namespace

WindowStartupSample MeasureWindowStartup(XWatch& x, const WindowEditor& editor, const TestFile& file,
                                         const WindowSettings& settings)
{
    WindowStartupSample sample;
    // Declared before the editor and so destroyed after it: the process group is killed before the
    // folder object goes.
    RunFolder folder(settings.workDir, settings.env, file);
    x.Reset();
    Launched running(editor, file, folder);
    Opened opened = OpenAndSettle(x, running, settings);
    if (!opened.settled) {
        sample.error = opened.error;
        return sample;
    }
    sample.settledMs = Ms(*opened.settled - running.started());
    // Read before the focus and the quit keys, so the peak covers only starting up and opening the
    // file.
    sample.hwmKiB = PeakResidentKiB(running.pid());
    // Quit keys go to the focus window, as a person's would.
    x.Focus(*opened.window, editor.textX, editor.textY);
    // Lets drawing caused by the focus change die down. The result is not checked: after 2 s the
    // quit is sent anyway.
    x.WaitSettled(*opened.window, settings.quiet, Clock::now() + 2s);
    // The clock starts before the first stroke, so a quit of two strokes, such as Alt+F and x, is
    // timed whole.
    auto sent = Clock::now();
    if (editor.quit.empty())
        x.Close(*opened.window);
    else if (!TypeAll(x, editor.quit, sample.error))
        return sample;
    auto gone = running.WaitGone(sent + 5s);
    if (gone)
        sample.quitMs = Ms(*gone - sent);
    else
        sample.quitError = "still running 5 s after its quit, on the unmodified file";
    // A quit that timed out still leaves the run ok: its settled time and memory count, while
    // quitMs stays -1 and quitError carries the reason.
    sample.ok = true;
    return sample;
}

WindowTypingSample MeasureWindowTyping(XWatch& x, const WindowEditor& editor, const TestFile& file,
                                       const WindowSettings& settings)
{
    WindowTypingSample sample;
    RunFolder folder(settings.workDir, settings.env, file);
    x.Reset();
    Launched running(editor, file, folder);
    Opened opened = OpenAndSettle(x, running, settings);
    if (!opened.settled) {
        sample.error = opened.error;
        return sample;
    }
    Window window = *opened.window;
    x.Focus(window, editor.textX, editor.textY);
    for (int i = 0; i < settings.keys; ++i) {
        // Without this pause, late drawing from the previous letter could be taken for this key's.
        // It is given at most 2 s, then the key is typed regardless.
        x.WaitSettled(window, settings.settle, Clock::now() + 2s);
        auto sent = Clock::now();
        if (!x.Type({{}, LetterAt(i)})) {
            sample.error = "no key for " + LetterAt(i);
            return sample;
        }
        // A key without damage ends the run with ok false, and the times gathered so far are not
        // used by the caller.
        auto drawn = x.WaitDamage(window, sent + 2s);
        if (!drawn) {
            sample.error = "no damage within 2 s of key " + std::to_string(i + 1) + running.LastWords();
            return sample;
        }
        sample.keyMs.push_back(Ms(*drawn - sent));
    }
    // The text is modified: the run ends by killing the editor, with its process group.
    sample.ok = true;
    return sample;
}

// Returns 0 only when the editor opened and was gone within 5 s of its quit. Whether the letters
// were drawn and saved shows only in the printed lines.
int ProbeWindow(XWatch& x, const WindowEditor& editor, const TestFile& file, const WindowSettings& settings)
{
    RunFolder folder(settings.workDir, settings.env, file);
    x.Reset();
    Launched running(editor, file, folder);
    Opened opened = OpenAndSettle(x, running, settings);
    if (!opened.settled) {
        std::cout << "open failed: " << opened.error << '\n';
        return 1;
    }
    std::cout << "settled after " << Ms(*opened.settled - running.started()) << " ms, window 0x" << std::hex
              << *opened.window << std::dec << '\n';
    x.Focus(*opened.window, editor.textX, editor.textY);
    std::string error;
    for (int i = 0; i < 3; ++i) {
        x.WaitSettled(*opened.window, settings.settle, Clock::now() + 2s);
        auto sent = Clock::now();
        x.Type({{}, LetterAt(i)});
        auto drawn = x.WaitDamage(*opened.window, sent + 2s);
        std::cout << "key " << LetterAt(i) << ": " << (drawn ? std::to_string(Ms(*drawn - sent)) + " ms" : "no damage")
                  << '\n';
    }
    x.WaitSettled(*opened.window, settings.quiet, Clock::now() + 2s);
    TypeAll(x, editor.save, error);
    // The file is read next, so the save gets a longer quiet than a key does.
    x.WaitSettled(*opened.window, 500ms, Clock::now() + 5s);
    std::ifstream saved(folder.Path() + "/" + file.name);
    std::string start(40, '\0');
    saved.read(start.data(), 40);
    // A file shorter than 40 bytes would otherwise leave null characters at the end of the printed
    // text.
    start.resize(static_cast<size_t>(saved.gcount()));
    std::cout << "file starts: \"" << start << "\"" << (start.starts_with("abc") ? " (typed and saved)" : "") << '\n';
    auto sent = Clock::now();
    if (editor.quit.empty())
        x.Close(*opened.window);
    else
        TypeAll(x, editor.quit, error);
    auto gone = running.WaitGone(sent + 5s);
    std::cout << (gone ? "quit after " + std::to_string(Ms(*gone - sent)) + " ms" : "still running 5 s after quit")
              << running.LastWords() << '\n';
    return gone ? 0 : 1;
}

}  // namespace peers
