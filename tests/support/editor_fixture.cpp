// The whole-program fixture (see editor_fixture.h).
#include "support/editor_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "display/glyphs.h"
#include "display/memory_display.h"
#include "document/document.h"
#include "shell/main_window.h"

namespace tavro_test {

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size())
        platform::AppendUtf8(out, platform::NextCodePoint(text, i));
    return out;
}

namespace {
std::u16string FromUtf8(const std::string& s)
{
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : (c & (0x3F >> (len - 1)));
        for (size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}
}  // namespace

void EditorTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void EditorTest::TearDown()
{
    session_.reset();
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
}

ProgramSession& EditorTest::start(const std::string& commandLine, int width, int height)
{
    session_ = std::make_unique<ProgramSession>(width, height);
    session_->start(FromUtf8(commandLine));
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
    return ToUtf8(text);
}

bool EditorTest::modified()
{
    session_->settle();
    return DocumentState.fModified != FALSE;
}

std::string EditorTest::fileName()
{
    session_->settle();
    return ToUtf8(DocumentState.szFileName);
}

void EditorTest::chooseMenu(char menuLetter, char itemLetter)
{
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
