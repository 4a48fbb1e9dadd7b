// libFuzzer target for the terminal input decoder: arbitrary bytes, fed whole, split at a
// point the input chooses, split into many small pieces, and with the input going quiet
// (the timeout flush) at the chosen point, each run ended by the end of input. Checks that
// splitting changes nothing, that a quiet flush leaves nothing due but an open paste, that
// the end of input always leaves the decoder idle, and that every event is well formed: no
// control character is ever typed as text, keys carry a key or a character, modifiers and
// mouse fields hold values the decoder defines, and pastes stay within their cap and never
// hold their own closing sequence.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <windows.h>

#include "terminal/input_decoder.h"

using namespace platform;

namespace {

constexpr std::string_view kPasteEnd = "\x1b[201~";
// Numbers in sequences saturate below this, so no coordinate is larger.
constexpr int kLargestCoordinate = 0x7FFFFF;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "input decoder: %s\n", what);
        std::abort();
    }
}

std::vector<InputEvent> Whole(std::string_view bytes)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    decoder.feed(bytes, out);
    decoder.endOfInput(out);
    Check(decoder.idle(), "not idle at the end of input");
    return out;
}

// The bytes in two reads, split at `at`.
std::vector<InputEvent> SplitAt(std::string_view bytes, size_t at)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    decoder.feed(bytes.substr(0, at), out);
    decoder.feed(bytes.substr(at), out);
    decoder.endOfInput(out);
    Check(decoder.idle(), "not idle at the end of input");
    return out;
}

// Splits at lengths drawn from the bytes themselves, so the fuzzer explores splits too.
std::vector<InputEvent> Pieces(std::string_view bytes)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    size_t pos = 0;
    size_t seed = bytes.empty() ? 0 : uint8_t(bytes[0]);
    while (pos < bytes.size()) {
        size_t n = 1 + (seed + pos * 31) % 7;
        decoder.feed(bytes.substr(pos, n), out);
        seed = seed * 1103515245u + 12345u;
        pos += n;
    }
    decoder.endOfInput(out);
    Check(decoder.idle(), "not idle at the end of input");
    return out;
}

// The input goes quiet at `at` (the backend's timeout fires there), then goes on.
std::vector<InputEvent> QuietAt(std::string_view bytes, size_t at)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    decoder.feed(bytes.substr(0, at), out);
    decoder.flushTimeout(out);
    Check(decoder.timeoutMs() < 0, "a timeout still due after a quiet flush mid-input");
    decoder.feed(bytes.substr(at), out);
    decoder.endOfInput(out);
    Check(decoder.idle(), "not idle at the end of input");
    return out;
}

bool Typable(char32_t ch)
{
    return ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF) && !(ch >= 0x7F && ch <= 0x9F);
}

void CheckEvents(const std::vector<InputEvent>& events)
{
    for (const InputEvent& e : events) {
        if (const auto* k = std::get_if<KeyEvent>(&e)) {
            Check(k->vk != 0 || k->ch != 0, "a key with neither key code nor character");
            Check(k->mods <= (ModShift | ModCtrl | ModAlt), "unknown modifier bits");
            if (k->ch != 0 && k->ch < 0x20) {
                bool named = k->vk == VK_BACK || k->vk == VK_TAB || k->vk == VK_RETURN || k->vk == VK_ESCAPE ||
                             (k->mods & ModCtrl);
                Check(named, "a control character typed as text");
            }
            Check(Typable(k->ch), "a key typing DEL, a C1 control, a surrogate or no character");
        } else if (const auto* p = std::get_if<PasteEvent>(&e)) {
            Check(p->text.size() <= InputDecoder::kMaxPasteBytes, "a paste over its cap");
            Check(p->text.find(kPasteEnd) == std::string::npos, "a paste holding its closing sequence");
        } else if (const auto* m = std::get_if<MouseEvent>(&e)) {
            Check(m->x >= 0 && m->y >= 0 && m->x <= kLargestCoordinate && m->y <= kLargestCoordinate,
                  "mouse coordinates out of range");
            Check(m->mods <= (ModShift | ModCtrl | ModAlt), "unknown modifier bits");
            Check(m->action <= MouseAction::WheelRight && m->button <= MouseButton::None, "unknown mouse action");
            bool wheel = m->action >= MouseAction::WheelUp;
            Check(!wheel || m->button == MouseButton::None, "a wheel step with a button");
            Check(m->action != MouseAction::Press || m->button != MouseButton::None, "a press of no button");
        } else {
            Check(std::holds_alternative<FocusEvent>(e), "an event only the backend makes");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The split point comes from the first two bytes, which are decoded like the rest.
    size_t at = size < 2 ? size : (size_t(data[0]) << 8 | data[1]) % (size + 1);

    std::vector<InputEvent> whole = Whole(bytes);
    CheckEvents(whole);
    Check(SplitAt(bytes, at) == whole, "a split changed the events");
    Check(Pieces(bytes) == whole, "splitting into pieces changed the events");
    CheckEvents(QuietAt(bytes, at));
    return 0;
}
