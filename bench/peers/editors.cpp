// The lineup of editors with their keys for typing and quitting, and their versions.
#include "editors.h"

#include <unistd.h>

namespace peers {
Lineup FindEditors(const std::string& tavroBinary, const std::string& echoLoopBinary, const std::string& sourceDir,
                   const std::vector<std::string>& env)
{
    Lineup lineup;

    if (::access(tavroBinary.c_str(), X_OK) == 0) {
        Editor tavro;
        tavro.name = "tavro";
        tavro.role = Role::Subject;
        tavro.command = {tavroBinary};
        // File menu (Alt+F) and its Exit item, typed ahead as mg's C-x C-c is: the menu
        // takes the x as soon as it opens. The unsaved-changes box is answered No.
        tavro.quit = {{"", "\033fx"}};
        tavro.prompts = {{"Save current changes", "n"}};
        tavro.version = TavroVersion(tavroBinary, TAVRO_BINARY, sourceDir);
        lineup.editors.push_back(tavro);
    } else {
        lineup.missing.push_back("tavro: no program at " + tavroBinary);
    }

    struct Known {
        Editor editor;
        std::string versionCommand;
    };
    // A table laid out by hand, a case a line:
    // clang-format off
    std::vector<Known> known = {
        {{"nano", Role::Peer, {"nano"}, "", "", "", {{"", "\x18"}}, {{"Save modified buffer", "n"}},
          {}, ""},
         "nano --version | head -1"},
        // vim reads its defaults.vim when there is no vimrc, as a first-time user gets.
        {{"vim", Role::Peer, {"vim"}, "i", "\x1b", "", {{"", ":q!\r"}}, {}, {}, ""},
         "vim --version | head -1"},
        // Go's runtime reads the clock with RDTSCP when the processor offers it; valgrind's
        // model of the processor offers it even where the host lacks it and then cannot run
        // it, so micro is told not to use it under valgrind.
        {{"micro", Role::Peer, {"micro"}, "", "", "", {{"", "\x11"}}, {{"Save changes to", "n"}},
          {"GODEBUG=cpu.rdtscp=off"}, ""},
         "micro -version | head -1"},
        {{"mg", Role::Peer, {"mg"}, "", "", "", {{"", "\x18\x03"}},
          {{"Save file", "n"}, {"really exit", "yes\r"}}, {}, ""},
         "echo mg $(dpkg-query -W -f='${Version}' mg) '(Debian package)'"},
        // The editors with menus and dialogs that Tavro's users would otherwise pick.
        // tilde draws its own caret and parks the terminal's cursor in the status line. On a
        // first start it asks how the terminal's Meta key behaves and takes no keys until
        // answered; the configuration holds its default answer (Esc and a letter stand for
        // Meta and the letter) for the comparison's terminal.
        {{"tilde", Role::Peer, {"tilde"}, "", "", "C: ", {{"", "\x11"}}, {{"Save changes to", "n"}},
          {}, "",
          {{".config/tilde/config",
            "config_version = 1\n%terminals {\n\tname = \"xterm-256color\"\n\tkey_timeout = -100\n}\n"}}},
         "echo tilde $(dpkg-query -W -f='${Version}' tilde) '(Debian package)'"},
        {{"mcedit", Role::Peer, {"mcedit"}, "", "", "", {{"", "\x1b[21~"}},
          {{"Save before close", "n"}}, {}, ""},
         "mcedit --version | head -1"},
        {{"ne", Role::Peer, {"ne"}, "", "", "", {{"", "\x11"}}, {{"are you sure", "y"}}, {}, ""},
         "echo ne $(dpkg-query -W -f='${Version}' ne) '(Debian package)'"},
        {{"jed", Role::Peer, {"jed"}, "", "", "", {{"", "\x18\x03"}}, {{"Save it?", "n"}}, {}, ""},
         "echo jed $(dpkg-query -W -f='${Version}' jed) '(Debian package)'"},
        {{"dte", Role::Peer, {"dte"}, "", "", "", {{"", "\x11"}}, {{"Quit without saving", "y"}},
          {}, ""},
         "dte -V | head -1"},
        {{"head", Role::StartupBaseline, {"head"}, "", "", "", {}, {}, {}, ""},
         "head --version | head -1"},
    };
    // clang-format on
    for (auto& k : known) {
        if (!OnPath(k.editor.command[0], env)) {
            lineup.missing.push_back(k.editor.name + ": not installed");
            continue;
        }
        k.editor.version = FirstLineOf(k.versionCommand);
        if (k.editor.name == "micro" && k.editor.version.starts_with("Version: "))
            k.editor.version = "micro " + k.editor.version.substr(9);
        lineup.editors.push_back(k.editor);
    }
    if (::access(echoLoopBinary.c_str(), X_OK) == 0) {
        lineup.editors.push_back({"echo loop",
                                  Role::TypingBaseline,
                                  {echoLoopBinary},
                                  "",
                                  "",
                                  "",
                                  {{"", "\x11"}},
                                  {},
                                  {},
                                  "the comparison's own (bench/peers/baseline)"});
    } else {
        lineup.missing.push_back("echo loop: no program at " + echoLoopBinary);
    }
    return lineup;
}

}  // namespace peers
