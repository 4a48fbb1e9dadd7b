// The measured runs: what is sent, what is waited for, and what is read off the screen.
#include "measure.h"

#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/pty_terminal.h"

namespace peers {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tavro_test::PtyTerminal;

// How long to wait for things; everything is far slower under valgrind.
struct Limits {
    Clock::duration show;    // for the file to show
    Clock::duration quiet;   // silence that counts as quiet
    Clock::duration settle;  // silence between typed keys
    Clock::duration echo;    // for one key's echo
    Clock::duration exit;    // for quitting
};

Limits NativeLimits(const Settings& s)
{
    return {10s, s.quiet, s.settle, 2s, 5s};
}
Limits ValgrindLimits()
{
    return {120s, 1s, 50ms, 30s, 60s};
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Starts the editor on the run's copy of the file (behind prefix, a program such as
// valgrind, when given); throws when no pseudo-terminal can be had.
void Start(PtyTerminal& screen, const std::vector<std::string>& prefix, const Editor& editor, const TestFile& file,
           const RunFolder& folder)
{
    std::vector<std::string> argv = prefix;
    argv.insert(argv.end(), editor.command.begin(), editor.command.end());
    argv.push_back(file.name);
    PtyTerminal::Options options;
    options.cwd = folder.Path();
    options.env = folder.Env();
    options.asJob = false;  // the editor alone is timed, without a stand-in shell before it
    if (!prefix.empty())
        options.env.insert(options.env.end(), editor.valgrindEnv.begin(), editor.valgrindEnv.end());
    if (!screen.start(argv, options))
        throw std::runtime_error("no pseudo-terminal for " + argv[0]);
}

// Reads output until done() holds or the timeout passes: when the chunk came after which
// done() first held.
std::optional<Clock::time_point> WaitUntil(PtyTerminal& screen, const std::function<bool()>& done,
                                           Clock::duration timeout)
{
    if (!screen.waitFor(done, timeout))
        return std::nullopt;
    return screen.lastOutput();
}

// The character in a cell of the screen; 0 for an empty cell or a wide character's right half.
char32_t CellChar(const PtyTerminal& screen, int row, int col)
{
    uint32_t c = screen.cell(col, row).chars[0];
    return c == uint32_t(-1) ? 0 : static_cast<char32_t>(c);
}

// Whether some cell holds a character that is not blank.
bool AnyVisible(const PtyTerminal& screen)
{
    for (int row = 0; row < screen.rows(); ++row) {
        for (int col = 0; col < screen.cols(); ++col) {
            char32_t c = CellChar(screen, row, col);
            if (c != 0 && c != U' ')
                return true;
        }
    }
    return false;
}

std::uint64_t BytesOut(const PtyTerminal& screen)
{
    return screen.output().size();
}

std::optional<Clock::time_point> WaitShown(PtyTerminal& screen, const TestFile& file, Clock::duration timeout)
{
    if (file.needle.empty())
        return WaitUntil(
            screen, [&] { return AnyVisible(screen); }, timeout);
    return WaitUntil(
        screen, [&] { return screen.contains(file.needle); }, timeout);
}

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

// Processor time used so far by all of the program's threads (from the scheduler's
// nanosecond counters, which other load on the machine does not inflate); -1 if it ended.
double ProcessorMs(pid_t pid)
{
    // The process's CPU-time clock counts a thread that is running right now up to this
    // moment; /proc's schedstat holds only what was counted when a thread last left the
    // processor, which for an editor still busy drawing can be most of its time short.
    clockid_t clock;
    timespec ts{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &ts) != 0)
        return -1;
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// When the quit keys went out, and how long of that the comparison itself paused between
// steps (from the editor's last output until the next keys), which is not the editor's time.
struct QuitKeysSent {
    Clock::time_point first;
    Clock::duration paused{};
};

// Sends the editor's quit keys, step by step; kills it when a step's text never shows.
bool SendQuitKeys(PtyTerminal& screen, const Editor& editor, const Limits& limits, QuitKeysSent& sent,
                  std::string& error)
{
    Clock::time_point previous;
    for (size_t i = 0; i < editor.quit.size(); ++i) {
        const QuitStep& step = editor.quit[i];
        if (i > 0)
            screen.waitQuiet(150ms, limits.exit);
        if (!step.waitFor.empty() && !WaitUntil(
                                         screen, [&] { return screen.contains(step.waitFor); }, limits.exit)) {
            error = "quitting: \"" + step.waitFor + "\" never showed";
            screen.kill();
            return false;
        }
        auto now = Clock::now();
        if (i == 0)
            sent.first = now;
        else
            sent.paused += now - std::max(previous, screen.lastOutput());
        previous = now;
        screen.send(step.keys);
    }
    return true;
}

// Waits until the editor has gone, answering its questions with "do not save"; kills it if
// it will not go.
bool AnswerUntilGone(PtyTerminal& screen, const Editor& editor, const Limits& limits, std::string& error)
{
    std::vector<bool> answered(editor.prompts.size(), false);
    auto deadline = Clock::now() + limits.exit;
    while (!screen.waitExit(0s)) {
        auto left = deadline - Clock::now();
        if (left <= 0s) {
            error = "did not quit";
            screen.kill();
            return false;
        }
        std::optional<size_t> asked;
        WaitUntil(
            screen,
            [&] {
                if (!screen.running())
                    return true;
                for (size_t i = 0; i < editor.prompts.size(); ++i) {
                    if (!answered[i] && screen.contains(editor.prompts[i].text)) {
                        asked = i;
                        return true;
                    }
                }
                return false;
            },
            std::min<Clock::duration>(left, 20ms));
        if (asked) {
            answered[*asked] = true;
            screen.send(editor.prompts[*asked].reply);
        }
    }
    return true;
}

// Quits without saving, answering the editor's questions; kills it if it will not go.
bool Quit(PtyTerminal& screen, const Editor& editor, const Limits& limits, std::string& error)
{
    QuitKeysSent sent;
    return SendQuitKeys(screen, editor, limits, sent, error) && AnswerUntilGone(screen, editor, limits, error);
}

// Quits an unmodified file by the editor's keys alone and times it: from the quit keys until
// the process has ended, less the pauses between steps. The end is seen by a thread blocked
// on a pidfd, which wakes within microseconds, while this one keeps reading the output (an
// editor restoring the screen must not block on a full terminal). `quitMs` stays -1, with
// `quitError` set, when the editor did not go by its keys alone; it is then quit as usual.
bool TimedQuit(PtyTerminal& screen, const Editor& editor, const Limits& limits, StartupSample& sample)
{
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, screen.pid(), 0));
    if (pidfd < 0) {
        sample.quitError = std::string("no pidfd: ") + std::strerror(errno);
        return Quit(screen, editor, limits, sample.error);
    }
    Clock::time_point gone;
    // Every way out below ends the process (it quits or is killed), so the wait ends.
    std::thread watcher([&] {
        pollfd fd{pidfd, POLLIN, 0};
        while (::poll(&fd, 1, -1) < 0 && errno == EINTR) {}
        gone = Clock::now();
    });
    QuitKeysSent sent;
    bool ok = SendQuitKeys(screen, editor, limits, sent, sample.error);
    bool byKeys = ok && screen.waitExit(limits.exit).has_value();
    if (ok && !byKeys) {
        sample.quitError = "still running " + std::to_string(static_cast<int>(Ms(limits.exit))) +
                           " ms after its quit keys, on the unmodified file";
        ok = AnswerUntilGone(screen, editor, limits, sample.error);
    }
    watcher.join();
    ::close(pidfd);
    if (byKeys)
        sample.quitMs = Ms(gone - sent.first - sent.paused);
    return ok;
}

// The key typed as the i-th: consecutive keys always differ, so an echo is never mistaken
// for the one before.
char KeyAt(int i)
{
    return static_cast<char>('a' + i % 26);
}

bool StepBack(const PtyTerminal& screen, VTermPos& p)
{
    if (p.col > 0) {
        --p.col;
        return true;
    }
    if (p.row > 0) {
        --p.row;
        p.col = screen.cols() - 1;  // the line wrapped
        return true;
    }
    return false;
}

// The key just typed stands left of the cursor, and left of it (if a letter is there) the
// key before: the typed letters are contiguous at the start of the first line, whether the
// editor wraps the line, scrolls it, or shows a gutter or marker in front of it. Where the
// editor parks the cursor elsewhere, its status line shows the caret's new column.
bool EchoShown(const PtyTerminal& screen, const Editor& editor, int i)
{
    if (!editor.caretColumn.empty())
        return screen.contains(editor.caretColumn + std::to_string(i + 2) + " ");
    VTermPos p = screen.cursor();
    if (!StepBack(screen, p) || CellChar(screen, p.row, p.col) != static_cast<char32_t>(KeyAt(i)))
        return false;
    if (i == 0 || !StepBack(screen, p))
        return true;
    char32_t before = CellChar(screen, p.row, p.col);
    if (before >= U'a' && before <= U'z')
        return before == static_cast<char32_t>(KeyAt(i - 1));
    return true;
}

// Output counted from the first typed key: until key FirstKeys() has echoed and settled,
// and until the screen is quiet after the last.
struct TypedBytes {
    std::uint64_t first = 0;
    std::uint64_t all = 0;
};

// Types the keys one by one, each after the echo of the one before and a short silence,
// between the editor's keys that begin and end typing. Optionally reports each key's round
// trip, and the output counted from the first key.
bool TypeKeys(PtyTerminal& screen, const Editor& editor, const Settings& settings, const Limits& limits,
              std::vector<double>* roundTrips, TypedBytes* bytes, std::string& error)
{
    if (!editor.beginTyping.empty()) {
        screen.send(editor.beginTyping);
        screen.waitQuiet(limits.quiet, limits.exit);
    }
    std::uint64_t start = BytesOut(screen);
    for (int i = 0; i < settings.keys; ++i) {
        std::uint64_t before = BytesOut(screen);
        auto sent = Clock::now();
        screen.send(std::string(1, KeyAt(i)));
        auto echoed = WaitUntil(
            screen, [&] { return BytesOut(screen) != before && EchoShown(screen, editor, i); }, limits.echo);
        if (!echoed) {
            error = "no echo for key " + std::to_string(i + 1) + " ('" + KeyAt(i) + "')";
            return false;
        }
        if (roundTrips)
            roundTrips->push_back(Ms(*echoed - sent));
        screen.waitQuiet(limits.settle, limits.exit);
        // Read after the settle, just before the next key goes out, so that the early
        // figure is the same count as the whole one, stopped sooner.
        if (bytes && i + 1 == FirstKeys(settings))
            bytes->first = BytesOut(screen) - start;
    }
    screen.waitQuiet(limits.quiet, limits.exit);
    if (bytes)
        bytes->all = BytesOut(screen) - start;
    if (!editor.endTyping.empty()) {
        screen.send(editor.endTyping);
        screen.waitQuiet(limits.quiet, limits.exit);  // a lone Esc is not read with what follows
    }
    return true;
}

std::uint64_t ParseInstructions(const std::string& logPath)
{
    std::ifstream log(logPath);
    std::string line;
    while (std::getline(log, line)) {
        auto at = line.find("I   refs:");
        if (at == std::string::npos)
            continue;
        std::uint64_t value = 0;
        for (char c : line.substr(at + 9)) {
            if (c >= '0' && c <= '9')
                value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return value;
    }
    return 0;
}

}  // namespace

StartupSample MeasureStartup(const Editor& editor, const TestFile& file, const Settings& settings)
{
    StartupSample sample;
    Limits limits = NativeLimits(settings);
    RunFolder folder(settings.workDir, settings.env, file, editor.homeFiles);
    PtyTerminal screen;
    Start(screen, {}, editor, file, folder);
    auto shown = WaitShown(screen, file, limits.show);
    if (!shown) {
        sample.error = "the file never showed";
        screen.kill();
        return sample;
    }
    sample.firstMs = Ms(*shown - screen.started());
    sample.cpuMs = ProcessorMs(screen.pid());
    if (!screen.waitQuiet(limits.quiet, 5s)) {
        sample.error = "the screen never fell quiet";
        screen.kill();
        return sample;
    }
    sample.quietMs = Ms(screen.lastOutput() - screen.started());
    if (!!screen.running()) {
        // All it took to draw the screen: an editor that puts something up early and goes
        // on working is not caught half way.
        sample.cpuMs = ProcessorMs(screen.pid());
        sample.hwmKiB = PeakResidentKiB(screen.pid());
    }
    sample.queries = screen.queries();
    sample.ok = editor.quit.empty() ? Quit(screen, editor, limits, sample.error)
                                    : TimedQuit(screen, editor, limits, sample);
    return sample;
}

TypingSample MeasureTyping(const Editor& editor, const TestFile& file, const Settings& settings)
{
    TypingSample sample;
    Limits limits = NativeLimits(settings);
    RunFolder folder(settings.workDir, settings.env, file, editor.homeFiles);
    PtyTerminal screen;
    Start(screen, {}, editor, file, folder);
    if (!WaitShown(screen, file, limits.show)) {
        sample.error = "the file never showed";
        return sample;
    }
    screen.waitQuiet(limits.quiet, 5s);
    TypedBytes bytes;
    if (!TypeKeys(screen, editor, settings, limits, &sample.roundTripMs, &bytes, sample.error))
        return sample;
    sample.bytesPerKey = static_cast<double>(bytes.all) / settings.keys;
    sample.bytesPerFirstKey = static_cast<double>(bytes.first) / FirstKeys(settings);
    sample.ok = Quit(screen, editor, limits, sample.error);
    return sample;
}

InstructionSample MeasureInstructions(const Editor& editor, const TestFile& file, Scenario scenario,
                                      const Settings& settings, const std::string& profile)
{
    InstructionSample sample;
    Limits limits = ValgrindLimits();
    RunFolder folder(settings.workDir, settings.env, file, editor.homeFiles);
    std::string log = folder.Path() + "/valgrind.log";
    std::vector<std::string> prefix = {settings.valgrind, "--log-file=" + log};
    if (profile.empty()) {
        prefix.insert(prefix.end(), {"--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null"});
    } else {
        prefix.insert(prefix.end(), {"--tool=callgrind", "--callgrind-out-file=" + profile});
    }
    {
        PtyTerminal screen;
        Start(screen, prefix, editor, file, folder);
        if (!WaitShown(screen, file, limits.show)) {
            sample.error = "the file never showed under valgrind";
            return sample;
        }
        screen.waitQuiet(limits.quiet, limits.show);
        if (scenario == Scenario::Type && !TypeKeys(screen, editor, settings, limits, nullptr, nullptr, sample.error))
            return sample;
        if (scenario == Scenario::Idle)
            screen.waitFor([] { return false; }, settings.idle);  // reads what it draws meanwhile
        screen.waitQuiet(limits.quiet, limits.show);
        if (!Quit(screen, editor, limits, sample.error))
            return sample;
    }
    sample.instructions = ParseInstructions(log);
    if (sample.instructions == 0) {
        sample.error = "no instruction count in valgrind's log";
        return sample;
    }
    sample.ok = true;
    return sample;
}

int Probe(const Editor& editor, const TestFile& file, const Settings& settings)
{
    Limits limits = NativeLimits(settings);
    RunFolder folder(settings.workDir, settings.env, file, editor.homeFiles);
    PtyTerminal screen;
    Start(screen, {}, editor, file, folder);
    auto dump = [&](const std::string& what) {
        std::cout << "---- " << what << " (" << BytesOut(screen) << " bytes so far, cursor " << screen.cursor().row
                  << "," << screen.cursor().col << ")\n";
        for (int row = 0; row < screen.rows(); ++row)
            std::cout << '|' << screen.row(row) << "|\n";
    };
    bool shown = WaitShown(screen, file, limits.show).has_value();
    screen.waitQuiet(limits.quiet, 5s);
    dump(shown ? "opened" : "opened, but the file did not show");
    for (const auto& q : screen.queries())
        std::cout << "query: " << q << '\n';
    std::string error;
    std::uint64_t before = BytesOut(screen);
    bool typed = TypeKeys(screen, editor, settings, limits, nullptr, nullptr, error);
    screen.waitQuiet(limits.quiet, 5s);
    dump(typed ? "typed " + std::to_string(settings.keys) + " keys, " + std::to_string(BytesOut(screen) - before) +
                     " bytes"
               : "typing failed: " + error);
    for (const auto& step : editor.quit) {
        screen.waitQuiet(150ms, 5s);
        if (!step.waitFor.empty())
            WaitUntil(
                screen, [&] { return screen.contains(step.waitFor); }, 5s);
        screen.send(step.keys);
        screen.waitQuiet(limits.quiet, 5s);
        dump("after quit keys");
    }
    for (const auto& prompt : editor.prompts) {
        if (WaitUntil(
                screen, [&] { return screen.contains(prompt.text); }, 2s)) {
            screen.send(prompt.reply);
            screen.waitQuiet(limits.quiet, 5s);
            dump("answered \"" + prompt.text + "\"");
        }
    }
    auto status = screen.waitExit(5s);
    if (status)
        std::cout << "exited, status " << *status << '\n';
    else
        std::cout << "still running\n";
    return status ? 0 : 1;
}

}  // namespace peers
