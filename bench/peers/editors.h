// The editors compared: how each is started, how text is typed into it, how it is quit
// without saving, and which version is installed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shared/host.h"

namespace peers {

// A question an editor may ask while quitting, and the keys that answer "do not save".
struct Prompt {
    std::string text;
    std::string reply;
};

// One quitting step: wait until `waitFor` is on screen (if set), then send `keys`. Steps
// after the first also wait for the screen to fall quiet, so that a lone ESC is not read
// as the start of a longer key sequence.
struct QuitStep {
    std::string waitFor;
    std::string keys;
};

// A baseline is no peer: `head` printing the file is what merely starting a program costs
// (start-up only), the echo loop what a typed key's round trip costs a program that does
// nothing else (typing only).
enum class Role { Subject, Peer, StartupBaseline, TypingBaseline };
inline bool IsBaseline(Role r)
{
    return r == Role::StartupBaseline || r == Role::TypingBaseline;
}

struct Editor {
    std::string name;
    Role role = Role::Peer;
    std::vector<std::string> command;  // program and fixed arguments; the file goes last
    std::string beginTyping;           // keys that start inserting text ("i" in vim)
    std::string endTyping;             // keys that stop it again, before quitting (Esc in vim)
    // For an editor that leaves the terminal's cursor away from its caret: the status-line
    // label before the caret's column (1-based), as in "C: 4 ". An echo is then seen when
    // the status line shows the column after the key just typed.
    std::string caretColumn;
    std::vector<QuitStep> quit;
    std::vector<Prompt> prompts;
    std::vector<std::string> valgrindEnv;  // extra "NAME=value" when run under valgrind
    std::string version;
    // Files put in the run's empty HOME first (a path under HOME, its contents): settings a
    // first start would otherwise stop to ask for.
    std::vector<std::pair<std::string, std::string>> homeFiles = {};
};

// The candidates in report order: tavro (at `tavroBinary`), nano, vim, micro, mg, tilde,
// mcedit, ne, jed, dte, and the baselines `head` and the echo loop (at `echoLoopBinary`).
// Each entry says whether it was found; `missing` collects why not.
struct Lineup {
    std::vector<Editor> editors;
    std::vector<std::string> missing;
};
Lineup FindEditors(const std::string& tavroBinary, const std::string& echoLoopBinary, const std::string& sourceDir,
                   const std::vector<std::string>& env);

}  // namespace peers
