// libFuzzer target for the whole editor: the input is read as a script of keys, mouse
// events, pastes, resizes and signals, fed in batches to the real WinMain on the in-memory
// display, all on one thread. Whenever the program waits for input the harness checks:
//   - the text view holds at most the capacity;
//   - both ends of the selection lie inside the text, never between CR and LF nor between
//     the halves of a surrogate pair;
//   - the document's modified flag: it may be TRUE with the text unchanged, but never FALSE
//     while the text differs from what the last New, Open or Save left;
//   - the screen: no control, surrogate or invisible format character in any cell, only
//     combining marks on top of a cell, wide characters whole, the caret on the screen;
//     and each frame equals the whole window tree composed afresh (no missed invalidation);
// and at the end of the input it hangs up: the program must then end, with no stray file.
//
// Nothing may touch the host's files. The program starts with no file and its open dialog
// in a scratch folder. Every Save and Save As command passes through a hook on the main
// window: when one begins, the input still queued is dropped, and while it runs the harness
// answers every wait with Esc, so the save dialog and any question are cancelled. A plain
// Save that would write outside the scratch folder (a document opened from elsewhere) is
// refused before it starts.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <utf8proc.h>
#include <windows.h>

#include "controls/edit_control.h"
#include "text/display.h"
#include "text/memory_display.h"
#include "terminal/terminal_keys.h"
#include "document/document.h"
#include "document/storage.h"
#include "kernel/path_conversion.h"
#include "resources/resource.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "startup/builtin_classes.h"
#include "support/keys.h"
#include "support/program_session.h"
#include "user/window.h"

using namespace platform;

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "editor: %s\n", what);
        std::abort();
    }
}

// ---- The scratch folder the open dialog starts in ----

// Files the dialog finds: both forms, every line end, a zero byte (so the document is
// incomplete and Save asks for a name), lone surrogates that an edit can bring together,
// a file over the capacity, and a folder to walk into and out of.
struct ScratchFile {
    const char* name;
    std::string bytes;
};

std::string Utf16(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return bytes;
}

const std::vector<ScratchFile>& ScratchFiles()
{
    static const std::vector<ScratchFile> files = {
        {"lines.txt", "first\r\nsecond\nthird\rfourth\r\n\r\n\ttabbed \x9B[2J caf\xE9\njoin\r-\nend\r\n"},
        {"wide.txt", Utf16(u"h\u00E9llo \U0001F600 \u4E2D\u6587\r\nx\u0301y\r\nlone \xD800-\xDC00 end\r\n")},
        {"zero.asc", std::string("before\0after\r\n", 14)},
        {"big.txt", std::string(MAX_TEXT_CHARS, 'x')},
        {"sub/inner.txt", "inner\n"},
    };
    return files;
}

class Scratch {
public:
    Scratch()
    {
        std::filesystem::path parent = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "tavro-fuzz-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
        folder_ = std::filesystem::canonical(pattern);
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    const std::filesystem::path& folder() const { return folder_; }

    // Puts its files back as they were and removes anything else.
    void reset() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directory(folder_ / "sub");
        for (const ScratchFile& file : ScratchFiles()) {
            std::ofstream out(folder_ / file.name, std::ios::binary | std::ios::trunc);
            out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
            Check(out.good(), "cannot write a scratch file");
        }
    }

    // Whether only its files are there: a save leaves no file of its own behind.
    bool holdsOnlyScratchFiles() const
    {
        std::set<std::string> expected{"sub"};
        for (const ScratchFile& file : ScratchFiles())
            expected.insert(file.name);
        std::set<std::string> found;
        for (auto it = std::filesystem::recursive_directory_iterator(folder_);
             it != std::filesystem::recursive_directory_iterator(); ++it)
            found.insert(std::filesystem::relative(it->path(), folder_).string());
        return found == expected;
    }

    // Whether a save of path would write inside the scratch folder.
    bool contains(LPCWSTR path) const
    {
        std::optional<std::string> host = ToHostPath(path);
        if (!host)
            return false;
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::canonical(std::filesystem::path(*host).parent_path(), ec);
        if (ec)
            return false;
        std::string p = parent.string(), f = folder_.string();
        return p == f || p.rfind(f + "/", 0) == 0;
    }

private:
    std::filesystem::path folder_;
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

// ---- The script ----

// The input, read a byte at a time; past the end every read is 0.
class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string bytes(size_t n)
    {
        n = std::min(n, size_ - pos_);
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

constexpr unsigned kKeys[16] = {VK_LEFT, VK_RIGHT,  VK_UP,     VK_DOWN, VK_HOME,   VK_END,    VK_PRIOR, VK_NEXT,
                                VK_BACK, VK_DELETE, VK_RETURN, VK_TAB,  VK_ESCAPE, VK_INSERT, VK_F10,   VK_F1};

// Characters worth typing beyond ASCII: accents, combining marks, wide and astral
// characters, invisible and bidirectional format characters, the replacement character.
constexpr char32_t kCharacters[16] = {0x00E9, 0x0301, 0x4E2D, 0xFF21,  0x1F600, 0x200D, 0x202E,   0xFEFF,
                                      0xFFFD, 0x00A0, 0x0627, 0x1F1EB, 0x2028,  0x00FF, 0x10FFFF, 0x0E3F};

// A code point a key can type: no control character and no surrogate.
char32_t Typable(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return c + 0x100;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c + 0x10000;
    return c;
}

// ---- The run ----

struct Run {
    MemoryDisplay* display = nullptr;
    Script* script = nullptr;
    uint8_t pendingMods = ModNone;

    HWND main = nullptr;
    WNDPROC mainProc = nullptr;  // the procedure the hook wraps (the editor's, maybe wrapped too)
    int saveDepth = 0;           // Save or Save As commands running
    int escapesInSave = 0;       // Esc keys answered while one runs
    int hangups = 0;
    bool trace = false;

    // The modified flag's model.
    unsigned fileCommands = 0;  // New, Open, Save and Save As begun or ended
    unsigned commandsSeen = 0;  // fileCommands at the last check
    std::u16string baseline;    // the text the last file command left unmodified
};

Run* g_run = nullptr;

std::u16string ViewText()
{
    int length = GetWindowTextLengthW(hwndEdit);
    Check(length >= 0, "negative text length");
    std::u16string text(size_t(length) + 1, u'\0');
    int copied = GetWindowTextW(hwndEdit, text.data(), length + 1);
    Check(copied == length, "the view copied another length than it reported");
    text.resize(size_t(copied));
    return text;
}

bool High(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool Low(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

void CheckPosition(const std::u16string& text, size_t pos)
{
    Check(pos <= text.size(), "the selection lies past the end of the text");
    if (pos == 0 || pos == text.size())
        return;
    Check(!(text[pos - 1] == u'\r' && text[pos] == u'\n'), "the selection stands between CR and LF");
    Check(!(High(text[pos - 1]) && Low(text[pos])), "the selection stands inside a surrogate pair");
}

// What no cell may hold, whatever the document or a file name holds: controls, surrogates,
// code points past Unicode, bidirectional and invisible format characters and line or
// paragraph separators are drawn as placeholders instead. Marks sit on a base character,
// and a wide character's second cell is its continuation.
bool Hidden(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0x061C || c == 0xFEFF || c == 0x2028 || c == 0x2029;
}

void CheckScreen(const CellScreen& screen)
{
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const Cell& cell = screen.at(x, y);
            if (cell.width == 0) {
                Check(x > 0 && screen.at(x - 1, y).width == 2, "a continuation cell without its wide character");
                continue;
            }
            Check(!Hidden(cell.ch), "a control or invisible character reached the screen");
            Check(cell.width == 1 || (cell.width == 2 && x + 1 < screen.width() && screen.at(x + 1, y).width == 0),
                  "a wide character without its continuation cell");
            for (char32_t mark : cell.marks) {
                if (mark == 0)
                    continue;
                Check(!Hidden(mark), "a control or invisible character reached the screen as a mark");
                // Hangul vowel and final jamo are letters, but join the syllable before them
                // in no cell of their own (glibc's wcwidth gives them none).
                auto category = utf8proc_category(utf8proc_int32_t(mark));
                bool jamo = (mark >= 0x1160 && mark <= 0x11FF) || (mark >= 0xD7B0 && mark <= 0xD7FF);
                bool combining = category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME || jamo;
                if (!combining)
                    std::fprintf(stderr, "mark U+%04X (category %d) on U+%04X at %d,%d\n", unsigned(mark),
                                 int(category), unsigned(cell.ch), x, y);
                Check(combining, "a cell's mark is not a combining mark");
            }
        }
    }
    const CaretPos& caret = screen.caret;
    Check(!caret.visible || screen.contains(caret.x, caret.y), "the caret lies outside the screen");
}

void CheckInvariants(Run& run)
{
    CheckScreen(run.display->screen());
    std::string mismatch = CompositionMismatch();
    if (!mismatch.empty())
        std::fprintf(stderr, "%s\n", mismatch.c_str());
    Check(mismatch.empty(), "the frame differs from the windows composed afresh (a missed invalidation)");

    if (!hwndEdit || !IsWindow(hwndEdit))
        return;
    std::u16string text = ViewText();
    Check(text.size() <= MAX_TEXT_CHARS, "the view holds more than the capacity");

    DWORD start = 0, end = 0;
    SendMessageW(hwndEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    Check(start <= end, "the selection's start lies after its end");
    CheckPosition(text, start);
    CheckPosition(text, end);
    const EditControl* edit = GetWindowState<EditControl>(hwndEdit);
    Check(edit != nullptr, "the text view has no state");
    Check(edit->sel.start() == start && edit->sel.end() == end, "EM_GETSEL disagrees with the selection");
    CheckPosition(text, edit->sel.caret);

    if (run.fileCommands != run.commandsSeen) {
        run.commandsSeen = run.fileCommands;
        if (!DocumentState.fModified)
            run.baseline = text;
    } else if (!DocumentState.fModified) {
        Check(text == run.baseline, "the text changed but the document is not marked modified");
    }
}

// Drops the script's input still queued when a save begins, so that none of it reaches
// the save dialog; changes of the terminal's size stay, since the display has them already.
void DropQueuedInput(Run& run)
{
    std::vector<InputEvent> kept;
    InputEvent e;
    while (run.display->hasInput() && run.display->nextEvent(e, Wait::Poll)) {
        if (std::holds_alternative<ResizeEvent>(e) || std::holds_alternative<FocusEvent>(e))
            kept.push_back(std::move(e));
    }
    for (InputEvent& k : kept)
        run.display->push(std::move(k));
}

// The main window's procedure, wrapped: file commands are counted, and saves are kept
// inside the scratch folder.
LRESULT CALLBACK HookedMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Run& run = *g_run;
    // Commands come from the menu, the accelerators and the save prompt; the text view's
    // notifications pass untouched.
    if (message != WM_COMMAND || reinterpret_cast<HWND>(lParam) == hwndEdit)
        return run.mainProc(hwnd, message, wParam, lParam);
    WORD id = LOWORD(wParam);
    if (id != IDM_NEW && id != IDM_OPEN && id != IDM_SAVE && id != IDM_SAVEAS)
        return run.mainProc(hwnd, message, wParam, lParam);

    bool saving = id == IDM_SAVE || id == IDM_SAVEAS;
    bool writesAtOnce = id == IDM_SAVE && DocumentState.szFileName[0] != 0 && !DocumentState.fTextIncomplete;
    if (writesAtOnce && !TheScratch().contains(DocumentState.szFileName))
        return 0;  // as if the save had failed: the host's file is not ours to write
    ++run.fileCommands;
    if (saving && run.saveDepth++ == 0) {
        run.escapesInSave = 0;
        DropQueuedInput(run);
    }
    std::u16string nameBefore = DocumentState.szFileName;
    LRESULT result = run.mainProc(hwnd, message, wParam, lParam);
    if (saving) {
        --run.saveDepth;
        // A save that picked a name went through a dialog the harness meant to cancel.
        Check(nameBefore == DocumentState.szFileName, "a save dialog was confirmed");
    }
    ++run.fileCommands;
    return result;
}

// Reads one item of the script into events (a resize is queued at once, in its place
// among them). Returns false at a batch's end.
bool ReadEvents(Run& run, std::vector<InputEvent>& out)
{
    Script& s = *run.script;
    uint8_t op = s.next();
    uint8_t mods = run.pendingMods;
    run.pendingMods = ModNone;
    int w = run.display->width(), h = run.display->height();
    auto coordinate = [&s](int limit) { return int(s.next()) % (limit + 2); };

    if (op < 0x5F) {  // printable ASCII, typed
        out.push_back(KeyForChar(char32_t(0x20 + op), mods));
        return true;
    }
    switch (op >> 4) {
    case 0x5:  // 0x5F
        out.push_back(tavro_test::Pressed(VK_RETURN, mods));
        return true;
    case 0x6:  // a named key with the pending modifiers
        out.push_back(tavro_test::Pressed(kKeys[op & 15], mods));
        return true;
    case 0x7:  // a named key with Shift
        out.push_back(tavro_test::Pressed(kKeys[op & 15], uint8_t(mods | ModShift)));
        return true;
    case 0x8:  // a named key with Ctrl
        out.push_back(tavro_test::Pressed(kKeys[op & 15], uint8_t(mods | ModCtrl)));
        return true;
    case 0x9:  // modifiers for the next key; Ctrl+letter and Alt+letter
        if (op < 0x98) {
            run.pendingMods = uint8_t(op & 7);
            return true;
        }
        out.push_back(KeyForChar(char32_t('a' + s.next() % 26), (op & 1) ? ModAlt : ModCtrl));
        return true;
    case 0xA:  // a character beyond ASCII
        if (op < 0xA8)
            out.push_back(KeyForChar(kCharacters[(op & 7) * 2 + (s.next() & 1)], mods));
        else {
            char32_t c = char32_t(s.next()) << 8 | s.next();
            if (op & 1)
                c += 0x10000;
            out.push_back(KeyForChar(Typable(c), mods));
        }
        return true;
    case 0xB: {  // the mouse
        int x = coordinate(w), y = coordinate(h);
        MouseButton button = (op & 8) ? MouseButton::Right : MouseButton::Left;
        switch (op & 7) {
        case 0:  // a click
        case 1:  // a double click
            for (int i = 0; i <= (op & 1); ++i) {
                out.push_back(MouseEvent{MouseAction::Press, button, x, y, mods});
                out.push_back(MouseEvent{MouseAction::Release, button, x, y, mods});
            }
            break;
        case 2: {  // a drag
            int toX = coordinate(w), toY = coordinate(h);
            out.push_back(MouseEvent{MouseAction::Press, button, x, y, mods});
            out.push_back(MouseEvent{MouseAction::Move, button, (x + toX) / 2, (y + toY) / 2, mods});
            out.push_back(MouseEvent{MouseAction::Move, button, toX, toY, mods});
            out.push_back(MouseEvent{MouseAction::Release, button, toX, toY, mods});
            break;
        }
        case 3:
        case 4:
        case 5:
        case 6: {  // the wheel
            static constexpr MouseAction kWheel[] = {MouseAction::WheelUp, MouseAction::WheelDown,
                                                     MouseAction::WheelLeft, MouseAction::WheelRight};
            out.push_back(MouseEvent{kWheel[(op & 7) - 3], MouseButton::None, x, y, mods});
            break;
        }
        default: {  // any single event
            uint8_t b = s.next();
            auto action = MouseAction(b % 3);
            auto any = MouseButton(b / 3 % 4);
            if (action == MouseAction::Press && any == MouseButton::None)
                any = MouseButton::Middle;
            out.push_back(MouseEvent{action, any, x, y, mods});
            break;
        }
        }
        return true;
    }
    case 0xC:  // a terminal paste of the next bytes, as they are
        out.push_back(PasteEvent{s.bytes(size_t(op & 15) << 8 | s.next() % 64)});
        return true;
    case 0xD: {  // a paste as long as the capacity or longer, of a short pattern
        std::string pattern = s.bytes(1 + op % 8);
        size_t length = size_t(s.next()) * 300;
        std::string text;
        while (!pattern.empty() && text.size() < length)
            text += pattern;
        out.push_back(PasteEvent{std::move(text)});
        return true;
    }
    case 0xE:  // Ctrl+letter with the letter in op, a function key
        if (op < 0xEC)
            out.push_back(KeyForChar(char32_t("nosazxcvyhpq"[op & 15]), ModCtrl));
        else
            out.push_back(tavro_test::Pressed(unsigned(VK_F1 + s.next() % 12), mods));
        return true;
    default:
        break;
    }
    switch (op) {
    case 0xF0:  // the batch ends: the program runs it, then the harness checks
        return false;
    case 0xF1: {  // the terminal changes size, tiny sizes included
        int width = s.next() % 140;
        int height = s.next() % 50;
        run.display->resize(width, height);
        return true;
    }
    case 0xF2:
        out.push_back(FocusEvent{true});
        return true;
    case 0xF3:
        out.push_back(FocusEvent{false});
        return true;
    case 0xF4:
        out.push_back(SignalEvent{SignalKind::Redraw});
        return true;
    case 0xF5:
        out.push_back(SignalEvent{SignalKind::Close});
        return true;
    case 0xF6:
        out.push_back(KeyForChar('f', ModAlt));
        return true;
    case 0xF7:
        out.push_back(KeyForChar('e', ModAlt));
        return true;
    case 0xF8:
        out.push_back(KeyForChar('h', ModAlt));
        return true;
    default:  // Alt with the named keys
        out.push_back(tavro_test::Pressed(kKeys[op & 15], uint8_t(mods | ModAlt)));
        return true;
    }
}

// Queues the events of one item of the script; returns how many, or -1 at a batch's end.
int ReadItem(Run& run)
{
    std::vector<InputEvent> out;
    if (!ReadEvents(run, out))
        return -1;
    for (InputEvent& e : out)
        run.display->push(std::move(e));
    return int(out.size());
}

// With TAVRO_FUZZ_TRACE set, each check prints the program's state and screen, for
// reading what a reproducer does.
void Trace(const Run& run)
{
    DWORD start = 0, end = 0;
    if (hwndEdit && IsWindow(hwndEdit))
        SendMessageW(hwndEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::fprintf(stderr, "---- length %d, selection %u..%u, modified %d, saving %d, name \"%s\"\n%s",
                 hwndEdit ? GetWindowTextLengthW(hwndEdit) : -1, unsigned(start), unsigned(end),
                 int(DocumentState.fModified), run.saveDepth,
                 ToHostBytes(DocumentState.szFileName).value_or("?").c_str(), run.display->text().c_str());
}

constexpr int kBatchLimit = 16;
constexpr int kEscapeLimit = 40;
constexpr int kHangupLimit = 20;

// The program waits for input: check it, then give it the next batch.
void OnIdle(Run& run)
{
    if (!run.main && hwndEdit && IsWindow(hwndEdit)) {
        run.main = GetParent(hwndEdit);
        run.mainProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(run.main, GWL_WNDPROC));
        Check(run.mainProc != nullptr, "the main window has no procedure");
        SetWindowLongPtrW(run.main, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedMainProc));
    }
    CheckInvariants(run);
    if (run.trace)
        Trace(run);

    if (run.saveDepth > 0) {
        Check(++run.escapesInSave <= kEscapeLimit, "a save's dialogs do not give way to Esc");
        run.display->push(tavro_test::Pressed(VK_ESCAPE, ModNone));
        return;
    }
    if (!run.script->more()) {
        Check(++run.hangups <= kHangupLimit, "the program does not end when the input hangs up");
        run.display->push(SignalEvent{SignalKind::Hangup});
        return;
    }
    // A batch that queued nothing (only modifiers) is a wake-up: the program waits again.
    int queued = 0;
    while (run.script->more() && queued < kBatchLimit) {
        int n = ReadItem(run);
        if (n < 0)
            break;
        queued += n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scratch& scratch = TheScratch();
    scratch.reset();

    tavro_test::StartFreshProgram();
    // The open dialog starts where a previous Open would have left it: in the scratch folder.
    std::u16string folder = FromHostBytes(scratch.folder().string());
    Check(folder.size() < MAX_PATH, "the scratch folder's path is too long");
    std::copy(folder.begin(), folder.end(), szInitialDir);
    szInitialDir[folder.size()] = 0;

    Script script(data, size);
    MemoryDisplay display(80, 24);
    Run run;
    run.display = &display;
    run.script = &script;
    run.trace = std::getenv("TAVRO_FUZZ_TRACE") != nullptr;
    g_run = &run;
    SetDisplay(&display);
    display.onIdle = [&run] { OnIdle(run); };

    std::u16string commandLine;
    int code = WinMain(ProgramInstance(), nullptr, commandLine.data(), SW_SHOW);
    Check(code == 0 || code == kHangupExitCode, "the program ended with an unexpected code");

    display.onIdle = nullptr;
    SetDisplay(nullptr);
    SetCompositionCheck(false);
    ResetWindowManager();
    g_run = nullptr;
    Check(scratch.holdsOnlyScratchFiles(), "a file appeared or vanished in the scratch folder");
    return 0;
}
