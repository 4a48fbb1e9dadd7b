// The whole-program fixture (see editor_fixture.h).
#include "support/editor_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "text/memory_display.h"
#include "text/unicode.h"
#include "document/document.h"
#include "shell/main_window.h"

namespace tavro_test {

void EditorTest::SetUp()
{
    // mkdtemp overwrites the X characters in place, so pattern must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void EditorTest::TearDown()
{
    // The session goes first, so that the program is finished with the folder before it is
    // removed.
    session_.reset();
    std::error_code ec;
    // A test may have taken rights away from the folder; without them remove_all couldn't list or
    // delete its contents. Errors land in ec, so a failed cleanup doesn't throw.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
}

ProgramSession& EditorTest::start(const std::string& commandLine, int width, int height)
{
    // A second call in one test destroys the previous session, so references returned earlier must
    // not be used again.
    session_ = std::make_unique<ProgramSession>(width, height);
    session_->start(platform::Utf8ToUtf16(commandLine));
    return *session_;
}

void EditorTest::writeFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
}

std::string EditorTest::readFile(const std::string& name) const
{
    // What the program was told to do happens before its files are looked at.
    if (session_)
        session_->settle();
    // A missing file reads as an empty string, just like an empty file; exists() tells them apart.
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string EditorTest::viewText()
{
    session_->settle();
    int length = GetWindowTextLengthW(hwndEdit);
    std::u16string text(size_t(length) + 1, u'\0');
    GetWindowTextW(hwndEdit, text.data(), length + 1);
    text.resize(size_t(length));
    return platform::Utf16ToUtf8(text);
}

bool EditorTest::modified()
{
    session_->settle();
    return DocumentState.fModified != FALSE;
}

std::string EditorTest::fileName()
{
    session_->settle();
    return platform::Utf16ToUtf8(DocumentState.szFileName);
}

void EditorTest::chooseMenu(char menuLetter, char itemLetter)
{
    // Alt with the menu letter opens the menu, then the bare item letter picks the command:
    // exitEditor sends Alt+F, then x.
    session_->alt(menuLetter);
    session_->type(std::u16string(1, char16_t(itemLetter)));
}

void EditorTest::answerFileDialog(const std::string& path)
{
    // The name field has the focus and holds the current path: replace it.
    session_->key(VK_HOME);
    session_->key(VK_END, platform::ModShift);
    session_->type(std::string_view(path));
    session_->enter();
}

}  // namespace tavro_test
