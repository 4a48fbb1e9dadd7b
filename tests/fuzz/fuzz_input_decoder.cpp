// libFuzzer target for the terminal input decoder: arbitrary bytes, fed whole and split at
// points taken from the input. Checks that splitting changes nothing, that a quiet flush
// always leaves the decoder idle, that no control character is ever typed as text, and
// that pastes stay within their cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <windows.h>

#include "display/input_decoder.h"

using namespace platform;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<InputEvent> Whole(std::string_view bytes)
{
    InputDecoder decoder;
    std::vector<InputEvent> out;
    decoder.feed(bytes, out);
    decoder.flushTimeout(out);
    Check(decoder.idle());
    return out;
}

// Splits at lengths drawn from the bytes themselves, so the fuzzer explores splits too.
std::vector<InputEvent> Split(std::string_view bytes)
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
    decoder.flushTimeout(out);
    Check(decoder.idle());
    return out;
}

void CheckEvents(const std::vector<InputEvent>& events)
{
    for (const InputEvent& e : events) {
        if (const auto* k = std::get_if<KeyEvent>(&e)) {
            if (k->ch != 0 && k->ch < 0x20) {
                bool named = k->vk == VK_BACK || k->vk == VK_TAB || k->vk == VK_RETURN || k->vk == VK_ESCAPE ||
                             (k->mods & ModCtrl);
                Check(named);
            }
            Check(!(k->ch >= 0x7F && k->ch <= 0x9F));
            Check(k->ch <= 0x10FFFF && !(k->ch >= 0xD800 && k->ch <= 0xDFFF));
        } else if (const auto* p = std::get_if<PasteEvent>(&e)) {
            Check(p->text.size() <= InputDecoder::kMaxPasteBytes);
        } else if (const auto* m = std::get_if<MouseEvent>(&e)) {
            Check(m->x >= 0 && m->y >= 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<InputEvent> whole = Whole(bytes);
    CheckEvents(whole);
    Check(Split(bytes) == whole);
    return 0;
}
