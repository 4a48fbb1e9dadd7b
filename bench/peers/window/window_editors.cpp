// The lineup of desktop editors with their keys.
#include "window_editors.h"

#include <unistd.h>

#include "shared/host.h"

namespace peers {

WindowLineup FindWindowEditors(const std::string& tavroBinary, const std::string& sourceDir,
                               const std::vector<std::string>& env)
{
    WindowLineup lineup;
    const KeyStroke ctrlQ{{"Control_L"}, "q"};
    const KeyStroke ctrlS{{"Control_L"}, "s"};
    if (::access(tavroBinary.c_str(), X_OK) == 0) {
        // File menu (Alt+F) and its Exit item, as in the terminal comparison.
        lineup.editors.push_back({"tavro",
                                  RowKind::Subject,
                                  {tavroBinary, "--window"},
                                  {{{"Alt_L"}, "f"}, {{}, "x"}},
                                  {ctrlS},
                                  0.5,
                                  0.5,
                                  TavroVersion(tavroBinary, TAVRO_BINARY, sourceDir)});
    } else {
        lineup.missing.push_back("tavro: no program at " + tavroBinary);
    }
    struct Known {
        WindowEditor editor;
        std::string package;
    };
    std::vector<Known> known = {
        // xedit has a Quit button but no quit key; its window takes WM_DELETE_WINDOW. Its
        // keyboard focus follows the pointer, which rests in the text below the buttons.
        {{"xedit", RowKind::Peer, {"xedit"}, {}, {{{"Control_L"}, "x"}, {{"Control_L"}, "s"}}, 0.5, 0.6, ""},
         "x11-apps"},
        {{"nedit", RowKind::Peer, {"nedit"}, {ctrlQ}, {ctrlS}, 0.5, 0.5, ""}, "nedit"},
        {{"geany", RowKind::Peer, {"geany"}, {ctrlQ}, {ctrlS}, 0.6, 0.4, ""}, "geany"},
        {{"gedit", RowKind::Peer, {"gedit"}, {ctrlQ}, {ctrlS}, 0.5, 0.5, ""}, "gedit"},
    };
    for (auto& k : known) {
        if (!OnPath(k.editor.command[0], env)) {
            lineup.missing.push_back(k.editor.name + ": not installed (apt-get install -y " + k.package + ")");
            continue;
        }
        k.editor.version = k.editor.name + " " + FirstLineOf("dpkg-query -W -f='${Version}' " + k.package) +
                           " (Debian package " + k.package + ")";
        lineup.editors.push_back(k.editor);
    }
    return lineup;
}

}  // namespace peers
