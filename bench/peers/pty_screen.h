// An editor running in a pseudo-terminal the comparison owns, seen through a modelled screen
// (libvterm). It answers the terminal queries editors send at start-up, so that none of them
// waits for a reply that never comes, and it records what it answered.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace peers {

using Clock = std::chrono::steady_clock;

struct Launch {
    std::vector<std::string> argv;  // argv[0] is looked up in env's PATH
    std::string cwd;
    std::vector<std::string> env;   // "NAME=value", the whole environment
    int rows = 24;
    int cols = 80;
};

struct CursorPos {
    int row = 0;
    int col = 0;
};

class PtyScreen {
public:
    // Starts the program; throws std::runtime_error if no pseudo-terminal can be had.
    explicit PtyScreen(const Launch& launch);
    ~PtyScreen();  // kills and reaps the program if it still runs
    PtyScreen(const PtyScreen&) = delete;
    PtyScreen& operator=(const PtyScreen&) = delete;

    pid_t Pid() const { return pid_; }
    Clock::time_point Started() const { return started_; }
    // Time of the most recent chunk of output (Started() before any output).
    Clock::time_point LastOutput() const { return lastOutput_; }
    std::uint64_t BytesOut() const { return bytesOut_; }
    // True once the program has closed the terminal (it ended, or is ending).
    bool Closed() const { return closed_; }

    // Reads output until done() holds (checked after every chunk) or the timeout passes.
    // Returns the arrival time of the chunk after which done() first held.
    std::optional<Clock::time_point> WaitUntil(const std::function<bool()>& done,
                                               Clock::duration timeout);
    // Reads until no output came for `quiet`, the terminal closed, or the timeout passed.
    // Returns false on timeout (the program never fell quiet).
    bool WaitQuiet(Clock::duration quiet, Clock::duration timeout);
    // Reads and models output for the whole duration.
    void Pump(Clock::duration duration);
    void Send(std::string_view bytes);

    // Waits for the program to end, reading its output meanwhile; the exit status, or
    // nothing on timeout.
    std::optional<int> WaitExit(Clock::duration timeout);
    void Kill();

    // The modelled screen.
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    std::string RowText(int row) const;      // UTF-8, one entry per cell, blanks as spaces
    char32_t CellChar(int row, int col) const;  // 0 for an empty cell
    bool Contains(std::string_view text) const;
    bool AnyVisible() const;                 // some cell holds a non-blank character
    CursorPos Cursor() const;

    // What the program asked the terminal and what it was told, one line per kind.
    const std::vector<std::string>& Queries() const { return queries_; }

    // Called by the libvterm hooks (public so the C callbacks can reach them).
    void Reply(std::string_view bytes) { reply_.append(bytes); }
    void Note(const std::string& query);

private:
    bool ReadOnce(int timeoutMs);  // one poll and read; false if nothing came
    bool Reap(bool block);

    pid_t pid_ = -1;
    int master_ = -1;
    bool closed_ = false;
    bool reaped_ = false;
    int status_ = 0;
    int rows_;
    int cols_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    Clock::time_point started_;
    Clock::time_point lastOutput_;
    std::uint64_t bytesOut_ = 0;
    std::string reply_;
    std::vector<std::string> queries_;
};

}  // namespace peers
