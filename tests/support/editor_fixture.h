// A fixture for whole-program tests of the editor: a fresh temporary folder, helpers to
// write and read files in it, and a session running the real WinMain on the in-memory
// display.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/program_session.h"

namespace tavro_test {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the editor on a command line (UTF-8), on a screen of the given size.
    ProgramSession& start(const std::string& commandLine = "", int width = 100, int height = 30);
    ProgramSession& session() { return *session_; }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    bool exists(const std::string& name) const
    {
        if (session_)
            session_->settle();
        return std::filesystem::exists(dir_ / name);
    }

    // The text view's whole text, as UTF-8 (from the edit control itself).
    std::string viewText();
    // The document's modified flag and name.
    bool modified();
    std::string fileName();

    // The File menu's commands through their keys and the menu.
    void chooseMenu(char menuLetter, char itemLetter);
    void exitEditor() { chooseMenu('f', 'x'); }
    // Types a path into the file dialog's name field, replacing what is there, and confirms.
    void answerFileDialog(const std::string& path);

    std::filesystem::path dir_;
    std::unique_ptr<ProgramSession> session_;
};

}  // namespace tavro_test
