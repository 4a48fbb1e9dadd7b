// libFuzzer target for the file reader: arbitrary bytes written to a real file, once as
// they are (8-bit, or UTF-16 when they happen to begin with FF FE) and once behind the
// mark FF FE, each loaded with LoadTextFile into a real text view. Checks the result code
// (0 or a documented failure), fUnicode against the file's first two bytes, the capacity,
// and the view's text against a plain model of the two forms: the text up to its first
// zero character when it fits, the old text untouched when it does not.
//
// The first input byte picks a mode; with its top four bits set the rest of the input is
// tiled up to a length near the capacity, so the limit is exercised at every run rather
// than only when the fuzzer grows inputs to 64 KB.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <windows.h>

#include "document/storage.h"
#include "kernel/path_conversion.h"
#include "startup/builtin_classes.h"
#include "user/window.h"

namespace {

const std::u16string kOldText = u"the text before the load";

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "file reader: %s\n", what);
        std::abort();
    }
}

// One folder for the whole run, removed at exit. /dev/shm keeps the writes off the disk.
struct Scratch {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::u16string widePath;
    Scratch()
    {
        std::filesystem::path parent = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "tavro-fuzz-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
        folder = pattern;
        file = folder / "document";
        widePath = platform::FromHostBytes(file.string());
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

void WriteFile(const std::string& bytes)
{
    std::ofstream out(TheScratch().file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    Check(out.good(), "cannot write the scratch file");
}

struct Expected {
    int result;
    BOOL unicode;
    std::u16string text;  // when result is 0
};

// The two forms, written out plainly.
Expected Model(const std::string& bytes)
{
    Expected e{0, FALSE, {}};
    e.text.reserve(bytes.size());
    size_t start = 0;
    size_t count = bytes.size();
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        e.unicode = TRUE;
        start = 2;
        count = (bytes.size() - 2) / 2;
    }
    if (count >= MAX_TEXT_CHARS) {
        e.result = -2;
        return e;
    }
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = e.unicode ? char16_t(uint8_t(bytes[start + 2 * i]) | uint8_t(bytes[start + 2 * i + 1]) << 8)
                                  : char16_t(uint8_t(bytes[i]));
        if (unit == 0)
            break;
        e.text.push_back(unit);
    }
    return e;
}

std::u16string ViewText(HWND edit)
{
    int length = GetWindowTextLengthW(edit);
    Check(length >= 0, "negative text length");
    std::u16string text(size_t(length) + 1, u'\0');
    int copied = GetWindowTextW(edit, text.data(), length + 1);
    Check(copied == length, "the view copied another length than it reported");
    text.resize(size_t(copied));
    return text;
}

void LoadAndCheck(HWND edit, const std::string& bytes, BOOL unicodeBefore)
{
    WriteFile(bytes);
    SetWindowTextW(edit, kOldText.c_str());
    fUnicode = unicodeBefore;
    int result = LoadTextFile(edit, TheScratch().widePath.c_str());
    Check(result >= -5 && result <= 0, "a result code out of range");

    Expected expected = Model(bytes);
    Check(fUnicode == expected.unicode, "fUnicode does not match the file's first two bytes");
    Check(result == expected.result, "an unexpected result code");
    std::u16string text = ViewText(edit);
    Check(text.size() < MAX_TEXT_CHARS, "the view holds more than the capacity");
    if (result == 0)
        Check(text == expected.text, "the view does not hold the file's text");
    else
        Check(text == kOldText, "a failed load changed the view");
}

// The input's payload tiled to about the capacity, in the form's size: 8-bit files of
// 63990..64009 bytes, UTF-16 files of as many units, sometimes with an odd last byte.
std::string NearCapacity(std::string_view payload, uint8_t lengthByte, bool unicode)
{
    size_t units = MAX_TEXT_CHARS - 10 + lengthByte % 20;
    size_t bytes = unicode ? 2 * units + (lengthByte >> 7) : units;
    std::string out(payload.empty() ? std::string_view("x") : payload);
    while (out.size() < bytes)
        out += out;
    out.resize(bytes);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    uint8_t mode = size > 0 ? data[0] : 0;
    std::string_view payload = size > 0 ? input.substr(1) : input;

    platform::ResetWindowManager();
    platform::RegisterBuiltinClasses();
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = DefWindowProcW;
    frameClass.lpszClassName = u"FuzzFrame";
    RegisterClassW(&frameClass);
    HWND frame = CreateWindowExW(0, u"FuzzFrame", u"", WS_VISIBLE, 0, 0, 80, 24, nullptr, nullptr, nullptr, nullptr);
    Check(frame != nullptr, "cannot create the frame");
    HWND edit = CreateWindowExW(0, u"edit", u"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                    ES_AUTOHSCROLL | ES_NOHIDESEL,
                                0, 1, 80, 23, frame, nullptr, nullptr, nullptr);
    Check(edit != nullptr, "cannot create the text view");
    SendMessageW(edit, EM_LIMITTEXT, MAX_TEXT_CHARS, 0);

    std::string plain;
    std::string marked = "\xFF\xFE";
    if ((mode & 0xF0) == 0xF0) {
        uint8_t lengthByte = payload.empty() ? 0 : uint8_t(payload[0]);
        std::string_view tile = payload.empty() ? payload : payload.substr(1);
        plain = NearCapacity(tile, lengthByte, false);
        marked += NearCapacity(tile, lengthByte, true);
    } else {
        plain = std::string(payload);
        marked += payload;
    }
    BOOL before = (mode & 1) ? TRUE : FALSE;
    LoadAndCheck(edit, plain, before);
    LoadAndCheck(edit, marked, before);

    platform::ResetWindowManager();
    fUnicode = FALSE;
    return 0;
}
