// The desktop editors compared: how each is started, where its text is, how it is quit, and
// which version is installed.
#pragma once

#include <string>
#include <vector>

#include "shared/table.h"
#include "x_watch.h"

namespace peers {

struct WindowEditor {
    std::string name;
    RowKind kind = RowKind::Peer;
    std::vector<std::string> command;  // program and fixed arguments; the file goes last
    std::vector<KeyStroke> quit;       // none: it is closed through WM_DELETE_WINDOW
    std::vector<KeyStroke> save;       // for --probe, to see the typed letters reach the file
    double textX = 0.5;                // where the pointer rests, as a fraction of the window:
    double textY = 0.5;                // over the text view, for toolkits whose focus follows it
    std::string version;
};

struct WindowLineup {
    std::vector<WindowEditor> editors;
    std::vector<std::string> missing;
};
// tavro (`tavroBinary --window`), xedit, nedit, geany and gedit, those found.
WindowLineup FindWindowEditors(const std::string& tavroBinary, const std::string& sourceDir,
                               const std::vector<std::string>& env);

}  // namespace peers
