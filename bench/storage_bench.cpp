// Load and save of the largest documents in each form: 63999 characters loaded (the most
// that opens) and 64000 saved (the view's capacity). Saving includes flushing to disk.
#include <benchmark/benchmark.h>

#include <string>

#include <windows.h>

#include "document/storage.h"
#include "kernel/path_conversion.h"
#include "support/temp_folder.h"
#include "startup/builtin_classes.h"
#include "user/window.h"

namespace {

// A text view in a fresh window manager: the platform's multi-line edit control.
HWND CreateTextView()
{
    // The reset comes first, so each benchmark registers its classes and builds its windows anew.
    platform::ResetWindowManager();
    platform::RegisterBuiltinClasses();
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = DefWindowProcW;
    frameClass.lpszClassName = u"StorageBenchFrame";
    RegisterClassW(&frameClass);
    // The frame is 24 rows high; the view leaves its top row free and fills the other 23.
    HWND frame = CreateWindowExW(0, u"StorageBenchFrame", u"", WS_VISIBLE, 0, 0, 80, 24, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND view = CreateWindowExW(0, u"edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 1, 80, 23, frame, nullptr,
                                nullptr, nullptr);
    SendMessageW(view, EM_LIMITTEXT, MAX_TEXT_CHARS, 0);
    return view;
}

// One character short of MAX_TEXT_CHARS, as LoadTextFile refuses 64000. That makes 63999 bytes in
// the 8-bit form and 2 + 2 * 63999 = 128000 in UTF-16.
std::string LargestFile(bool unicode)
{
    std::string bytes = unicode ? std::string("\xFF\xFE") : std::string();
    for (int i = 0; i < MAX_TEXT_CHARS - 1; ++i) {
        char c = static_cast<char>(i % 79 == 78 ? '\n' : 'a' + i % 26);
        bytes.push_back(c);
        // The high byte follows the low one, as the form is little-endian: i = 0 gives 61 04,
        // which is U+0461.
        if (unicode)
            bytes.push_back(static_cast<char>(i % 7 == 0 ? 0x04 : 0x00));  // some Cyrillic
    }
    return bytes;
}

// The form is not set here: LoadTextFile finds it from the first two bytes and leaves it in
// fUnicode.
void Load(benchmark::State& state, bool unicode)
{
    tavro_test::TempFolder folder;
    std::string bytes = LargestFile(unicode);
    tavro_test::WriteBytes(folder.file("doc"), bytes);
    std::u16string path = platform::FromHostBytes(folder.file("doc"));
    HWND view = CreateTextView();
    for (auto _ : state) {
        if (LoadTextFile(view, path.c_str()) != 0)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    platform::ResetWindowManager();
}

void Save(benchmark::State& state, bool unicode)
{
    tavro_test::TempFolder folder;
    std::u16string path = platform::FromHostBytes(folder.file("doc"));
    HWND view = CreateTextView();
    // Every unit is overwritten below; a zero left among them would end the text early in
    // SetWindowTextW.
    std::u16string text(MAX_TEXT_CHARS, u'\0');
    // In the UTF-16 form every seventh letter comes from U+0430 on, so i = 7 gives U+0437. In the
    // 8-bit form all units are below 0x100, and narrowing loses nothing.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(i % 79 == 78 ? u'\n' : (unicode && i % 7 == 0 ? 0x0430 : u'a') + i % 26);
    SetWindowTextW(view, text.c_str());
    // SaveTextFile takes the form from this global, so it is set for the run and put back
    // afterwards.
    BOOL saved = fUnicode;
    fUnicode = unicode ? TRUE : FALSE;
    for (auto _ : state) {
        if (SaveTextFile(view, path.c_str()) != 0)
            state.SkipWithError("save failed");
    }
    fUnicode = saved;
    // Counts the text alone, without the two bytes of the UTF-16 mark.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * MAX_TEXT_CHARS * (unicode ? 2 : 1));
    platform::ResetWindowManager();
}

void BM_LoadLargest8Bit(benchmark::State& state)
{
    Load(state, false);
}
void BM_LoadLargestUtf16(benchmark::State& state)
{
    Load(state, true);
}
void BM_SaveLargest8Bit(benchmark::State& state)
{
    Save(state, false);
}
void BM_SaveLargestUtf16(benchmark::State& state)
{
    Save(state, true);
}

BENCHMARK(BM_LoadLargest8Bit);
BENCHMARK(BM_LoadLargestUtf16);
// Saves are reported in microseconds, while the loads keep the library's default of nanoseconds.
BENCHMARK(BM_SaveLargest8Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLargestUtf16)->Unit(benchmark::kMicrosecond);

}  // namespace
