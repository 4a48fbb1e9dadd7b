// Terminal input decoding (see input_decoder.h).
#include "terminal/input_decoder.h"

#include "terminal/sequences.h"
#include "terminal/terminal_keys.h"
#include "text/unicode.h"

#include <array>
#include <cstring>

#include <windows.h>

namespace platform {

// Parameters of a control sequence: up to 8, each with up to 4 ':' sub-parameters.
struct CsiParams {
    static constexpr int kMax = 8;
    static constexpr int kSubMax = 4;
    char prefix = 0;  // '<', '=', '>' or '?' when the sequence is a private one
    int count = 0;
    std::array<std::array<int, kSubMax>, kMax> values{};  // -1 where omitted

    int get(int index, int def, int sub = 0) const
    {
        if (index >= count || values[size_t(index)][size_t(sub)] < 0)
            return def;
        return values[size_t(index)][size_t(sub)];
    }
};

namespace {

using seq::kEsc;
using seq::kPasteEnd;
constexpr int kParamMax = 0x7FFFFF;  // saturates numbers; no code point or coordinate is larger

bool Between(unsigned char b, unsigned char lo, unsigned char hi)
{
    return b >= lo && b <= hi;
}

// A sequence that has run past kMaxSequenceBytes at `from` is dropped the way the
// skipping state drops one that arrived in pieces (the result must not depend on how the
// input was split): parameter and intermediate bytes up to a final byte, which goes too.
// 0 when the input ends first.
size_t SkipOverLong(std::string_view in, size_t from)
{
    size_t k = from;
    while (k < in.size() && Between(uint8_t(in[k]), 0x20, 0x3F))
        ++k;
    if (k == in.size())
        return 0;
    return Between(uint8_t(in[k]), 0x40, 0x7E) ? k + 1 : k;
}

// Where the parts of a CSI or SS3 sequence end. ECMA-48 orders them parameter bytes
// (0x30..0x3F), intermediate bytes (0x20..0x2F), final byte (0x40..0x7E); a sequence that
// mixes the first two is malformed but still runs to its final byte and is dropped there,
// so none of its bytes become text.
struct SequenceBody {
    size_t paramsEnd = 0;    // the end of the leading parameter bytes
    size_t finalAt = 0;      // the first byte that is neither: the final byte, or in.size()
    bool wellFormed = true;  // no parameter byte after an intermediate one
};

// rxvt ends a Shift+key with '$', in ECMA-48 terms an intermediate byte.
enum class DollarEnds { Never, IfPlainParameters };

SequenceBody ScanBody(std::string_view in, size_t start, DollarEnds dollar)
{
    SequenceBody body;
    size_t j = start;
    while (j < in.size() && Between(uint8_t(in[j]), 0x30, 0x3F))
        ++j;
    body.paramsEnd = j;
    bool privateForm = j > start && Between(uint8_t(in[start]), '<', '?');
    if (dollar == DollarEnds::IfPlainParameters && !privateForm && j < in.size() && in[j] == '$') {
        body.finalAt = j;
        return body;
    }
    while (j < in.size() && Between(uint8_t(in[j]), 0x20, 0x3F)) {
        if (Between(uint8_t(in[j]), 0x30, 0x3F))
            body.wellFormed = false;
        ++j;
    }
    body.finalAt = j;
    return body;
}

// Returns false for a parameter string that is not one (a private marker in the middle).
bool ParseParams(std::string_view text, CsiParams& p)
{
    for (auto& v : p.values)
        v.fill(-1);
    size_t i = 0;
    if (!text.empty() && Between(uint8_t(text[0]), '<', '?')) {
        p.prefix = text[0];
        i = 1;
    }
    if (i == text.size())
        return true;
    int index = 0;
    int sub = 0;
    p.count = 1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (index < CsiParams::kMax && sub < CsiParams::kSubMax) {
                int& v = p.values[size_t(index)][size_t(sub)];
                v = v < 0 ? 0 : v;
                v = v > kParamMax / 10 ? kParamMax : v * 10 + (c - '0');
            }
        } else if (c == ';') {
            ++index;
            sub = 0;
            if (index < CsiParams::kMax)
                p.count = index + 1;
        } else if (c == ':') {
            ++sub;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out)
{
    std::string joined;
    std::string_view in = bytes;
    if (!pending_.empty()) {
        joined.swap(pending_);
        joined.append(bytes);
        in = joined;
    }
    size_t pos = 0;
    while (pos < in.size()) {
        std::string_view rest = in.substr(pos);
        if (inPaste_) {
            pos += consumePaste(rest, out);
            continue;
        }
        if (skipping_) {
            pos += skipLongSequence(rest);
            continue;
        }
        bool wasString = inString_;
        size_t used = wasString ? consumeString(rest) : parseOne(rest, out);
        if (used == 0 && wasString && !inString_)
            continue;  // the string ended just before an ESC
        if (used == 0) {
            if (rest.size() <= kMaxSequenceBytes) {
                pending_.assign(rest);
                return;
            }
            // Only a control sequence grows this long unfinished: drop it to its end.
            skipping_ = true;
            used = rest.size();
        }
        pos += used;
    }
}

int InputDecoder::timeoutMs() const
{
    // A paste waits for its closing sequence however long the link stalls.
    if (inPaste_)
        return -1;
    if (skipping_ || inString_)
        return kSequenceTimeoutMs;
    if (pending_.empty())
        return -1;
    // ESC alone, or before a string's introducer, is most likely a key typed on its own:
    // a terminal sends its replies in one piece.
    bool escAlone = pending_.size() == 1 && pending_[0] == kEsc;
    bool beforeString = pending_.size() == 2 && pending_[0] == kEsc &&
                        (pending_[1] == kEsc || std::string_view("]P_").find(pending_[1]) != std::string_view::npos);
    if (escAlone || beforeString)
        return kEscTimeoutMs;
    return kSequenceTimeoutMs;
}

void InputDecoder::endOfInput(std::vector<InputEvent>& out)
{
    if (inPaste_) {
        appendPaste(kPasteEnd.substr(0, pasteMatched_));
        endPaste(out);
    }
    flushTimeout(out);
}

void InputDecoder::flushTimeout(std::vector<InputEvent>& out)
{
    if (inPaste_)
        return;  // nothing else is pending inside a paste
    skipping_ = false;
    if (inString_) {
        inString_ = false;
        pending_.clear();
        return;
    }
    std::string_view rest = pending_;
    if (rest.size() >= 2 && rest[0] == kEsc && rest[1] == kEsc) {
        out.push_back(KeyForChar(0x1B, ModNone));
        rest.remove_prefix(1);
    }
    if (rest.size() == 1 && rest[0] == kEsc)
        out.push_back(KeyForChar(0x1B, ModNone));
    else if (rest.size() == 2 && rest[0] == kEsc && std::string_view("[O]P_").find(rest[1]) != std::string_view::npos)
        out.push_back(KeyForChar(char32_t(rest[1]), ModAlt));  // ESC [, ESC O, ESC ] ... alone
    else if (!rest.empty() && rest[0] != kEsc)
        out.push_back(KeyForChar(0xFFFD, ModNone));  // a character cut short
    pending_.clear();
}

size_t InputDecoder::parseOne(std::string_view in, std::vector<InputEvent>& out)
{
    unsigned char b = uint8_t(in[0]);
    if (b == 0x1B)
        return parseEscape(in, out);
    if (b < 0x80) {
        out.push_back(KeyForChar(b, ModNone));
        return 1;
    }
    char32_t cp = 0;
    size_t used = DecodeUtf8(in, cp);
    if (used && TypableCode(cp))
        out.push_back(KeyForChar(cp, ModNone));
    return used;
}

size_t InputDecoder::parseEscape(std::string_view in, std::vector<InputEvent>& out)
{
    if (in.size() < 2)
        return 0;
    unsigned char b = uint8_t(in[1]);
    if (b == '[')
        return parseCsi(in, 2, ModNone, out);
    if (b == 'O')
        return parseSs3(in, 2, ModNone, out);
    if (b == ']' || b == 'P' || b == '_') {
        // OSC, DCS or APC, the strings terminals reply with: dropped up to the terminator.
        // (PM and SOS never come from a terminal: ESC ^ and ESC X are Alt keys.)
        if (in.size() < 3)
            return 0;
        inString_ = true;
        stringIsOsc_ = b == ']';
        return 2;
    }
    if (b == 0x1B) {
        // ESC ESC [ ... is Alt with a key sequence (rxvt and others); otherwise the first
        // ESC is the Esc key on its own.
        if (in.size() < 3)
            return 0;
        if (in[2] == '[')
            return parseCsi(in, 3, ModAlt, out);
        if (in[2] == 'O')
            return parseSs3(in, 3, ModAlt, out);
        out.push_back(KeyForChar(0x1B, ModNone));
        return 1;
    }
    // Alt as an ESC prefix: ESC x is Alt+x, ESC DEL is Alt+Backspace.
    if (b < 0x80) {
        out.push_back(KeyForChar(b, ModAlt));
        return 2;
    }
    char32_t cp = 0;
    size_t used = DecodeUtf8(in.substr(1), cp);
    if (!used)
        return 0;
    if (TypableCode(cp))
        out.push_back(KeyForChar(cp, ModAlt));
    return used + 1;
}

size_t InputDecoder::parseCsi(std::string_view in, size_t start, uint8_t extraMods, std::vector<InputEvent>& out)
{
    if (in.size() <= start)
        return 0;
    if (in[start] == '[')
        return parseLinuxFunctionKey(in, start + 1, extraMods, out);
    if (in[start] == 'M')
        return parseX10Mouse(in, start + 1, out);

    SequenceBody body = ScanBody(in, start, DollarEnds::IfPlainParameters);
    size_t j = body.finalAt;
    if (j > kMaxSequenceBytes)
        return SkipOverLong(in, j);
    if (j == in.size())
        return 0;
    unsigned char final = uint8_t(in[j]);
    if (!Between(final, 0x40, 0x7E) && final != '$')
        return j;  // broken off by a byte that belongs to no sequence: drop what came before it
    size_t used = j + 1;

    CsiParams p;
    if (!body.wellFormed || body.paramsEnd != j || !ParseParams(in.substr(start, j - start), p))
        return used;  // malformed or with intermediate bytes: no key we know, dropped whole
    decodeCsi(p, char(final), extraMods, out);
    return used;
}

size_t InputDecoder::parseLinuxFunctionKey(std::string_view in, size_t start, uint8_t extraMods,
                                           std::vector<InputEvent>& out)
{
    // The Linux console's F1..F5: ESC [ [ A..E.
    if (in.size() <= start)
        return 0;
    char c = in[start];
    if (c >= 'A' && c <= 'E') {
        out.push_back(SpecialKey(unsigned(VK_F1 + (c - 'A')), extraMods));
        return start + 1;
    }
    return Between(uint8_t(c), 0x20, 0x7E) ? start + 1 : start;
}

void InputDecoder::decodeCsi(const CsiParams& p, char final, uint8_t extraMods, std::vector<InputEvent>& out)
{
    if (p.prefix == '<') {
        if (final == 'M' || final == 'm')
            csiMouse(p, final, out);
        return;
    }
    if (p.prefix)
        return;  // replies to queries we never send
    switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
    case 'Z':
    case 'a':
    case 'b':
    case 'c':
    case 'd':
        csiCursorKey(p, final, extraMods, out);
        return;
    case '~':
    case '^':
    case '@':
    case '$':
        csiTildeKey(p, final, extraMods, out);
        return;
    case 'u':
        csiKittyKey(p, extraMods, out);
        return;
    case 'I':
    case 'O':
        if (p.count == 0)
            out.push_back(FocusEvent{final == 'I'});
        return;
    case 'M':
        csiMouse(p, final, out);
        return;
    default:
        return;
    }
}

void InputDecoder::csiMouse(const CsiParams& p, char final, std::vector<InputEvent>& out)
{
    if (p.count != 3)
        return;
    if (p.prefix == '<')
        mouse(p.get(0, 0), p.get(1, 1), p.get(2, 1), final == 'm', out);  // SGR (1006), m for a release
    else
        mouse(p.get(0, 0) - 32, p.get(1, 1), p.get(2, 1), false, out);  // urxvt (1015): CSI button+32 ; x ; y M
}

void InputDecoder::csiCursorKey(const CsiParams& p, char final, uint8_t extraMods, std::vector<InputEvent>& out) const
{
    if (final == 'Z') {
        out.push_back(KeyEvent{VK_TAB, 9, uint8_t(ModShift | ModsFromParam(p.get(1, 1)) | extraMods)});
    } else if (final >= 'a' && final <= 'd') {
        // rxvt: Shift with the arrows.
        static constexpr unsigned kArrows[] = {VK_UP, VK_DOWN, VK_RIGHT, VK_LEFT};
        out.push_back(SpecialKey(kArrows[final - 'a'], uint8_t(ModShift | extraMods)));
    } else {
        // CSI 1;m X; a lone parameter (CSI m X) is an older way to send the modifier.
        int modParam = p.count >= 2 ? p.get(1, 1) : p.get(0, 1);
        out.push_back(SpecialKey(LetterKey(final), uint8_t(ModsFromParam(modParam) | extraMods)));
    }
}

void InputDecoder::csiTildeKey(const CsiParams& p, char final, uint8_t extraMods, std::vector<InputEvent>& out)
{
    int n = p.get(0, 0);
    uint8_t mods = uint8_t(ModsFromParam(p.get(1, 1)) | extraMods);
    if (final == '^')
        mods |= ModCtrl;
    else if (final == '@')
        mods |= ModCtrl | ModShift;
    else if (final == '$')
        mods |= ModShift;
    if (final == '~' && n == 200 && p.count == 1) {
        beginPaste();
        return;
    }
    if (final == '~' && n == 27 && p.count >= 3) {
        // xterm modifyOtherKeys: CSI 27 ; modifiers ; character ~
        int code = p.get(2, 0);
        if (TypableCode(code))
            out.push_back(KeyForChar(char32_t(code), mods));
        return;
    }
    if (unsigned vk = TildeKey(n))
        out.push_back(SpecialKey(vk, mods));
}

void InputDecoder::csiKittyKey(const CsiParams& p, uint8_t extraMods, std::vector<InputEvent>& out) const
{
    // kitty and fixterms: CSI code[:shifted[:base]] ; modifiers[:event] [; text] u
    if (p.count == 0)
        return;
    if (p.get(1, 1, 1) == 3)
        return;  // a key release
    int code = p.get(0, 0);
    uint8_t mods = uint8_t(ModsFromParam(p.get(1, 1)) | extraMods);
    KeyEvent key;
    if (KittyFunctionalKey(code, key, mods)) {
        out.push_back(key);
        return;
    }
    if ((mods & ModShift) && p.get(0, -1, 1) > 0)
        code = p.get(0, 0, 1);
    bool privateUse = (code >= 0xE000 && code <= 0xF8FF) || code >= 0xF0000;
    if (TypableCode(code) && !privateUse)
        out.push_back(KeyForChar(char32_t(code), mods));
}

size_t InputDecoder::parseSs3(std::string_view in, size_t start, uint8_t extraMods, std::vector<InputEvent>& out)
{
    SequenceBody body = ScanBody(in, start, DollarEnds::Never);
    size_t j = body.finalAt;
    if (j > kMaxSequenceBytes)
        return SkipOverLong(in, j);
    if (j == in.size())
        return 0;
    char final = in[j];
    if (!Between(uint8_t(final), 0x40, 0x7E))
        return j;
    CsiParams p;
    if (!body.wellFormed || body.paramsEnd != j || !ParseParams(in.substr(start, j - start), p) || p.prefix)
        return j + 1;  // malformed or with intermediate bytes: dropped whole
    // Some terminals put the modifier here: SS3 m X or SS3 1;m X.
    uint8_t mods = uint8_t(ModsFromParam(p.count ? p.get(p.count - 1, 1) : 1) | extraMods);
    if (unsigned vk = LetterKey(final)) {
        out.push_back(SpecialKey(vk, mods));
    } else if (final >= 'a' && final <= 'd') {
        // rxvt: Ctrl with the arrows.
        static constexpr unsigned kArrows[] = {VK_UP, VK_DOWN, VK_RIGHT, VK_LEFT};
        out.push_back(SpecialKey(kArrows[final - 'a'], uint8_t(mods | ModCtrl)));
    } else if (final == 'M') {
        out.push_back(KeyForChar('\r', mods));  // the keypad's Enter
    } else if (char32_t c = KeypadChar(final)) {
        out.push_back(KeyForChar(c, mods));
    }
    return j + 1;
}

size_t InputDecoder::parseX10Mouse(std::string_view in, size_t start, std::vector<InputEvent>& out)
{
    // ESC [ M b x y, each byte the value plus 32; coordinates are 1-based.
    if (in.size() < start + 3)
        return 0;
    int b = uint8_t(in[start]) - 32;
    int x = uint8_t(in[start + 1]) - 32;
    int y = uint8_t(in[start + 2]) - 32;
    if (b >= 0 && x >= 1 && y >= 1)
        mouse(b, x, y, false, out);
    return start + 3;
}

void InputDecoder::mouse(int cb, int x, int y, bool release, std::vector<InputEvent>& out)
{
    if (cb < 0 || (cb & 128))
        return;  // buttons 8 and up (back, forward): nothing uses them
    MouseEvent e;
    e.x = x > 1 ? x - 1 : 0;
    e.y = y > 1 ? y - 1 : 0;
    if (cb & 4)
        e.mods |= ModShift;
    if (cb & 8)
        e.mods |= ModAlt;
    if (cb & 16)
        e.mods |= ModCtrl;
    int low = cb & 3;
    static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                               MouseButton::None};
    if (cb & 64) {
        if (release)
            return;  // some terminals report the end of a wheel step; it carries nothing
        static constexpr MouseAction kWheel[] = {MouseAction::WheelUp, MouseAction::WheelDown, MouseAction::WheelLeft,
                                                 MouseAction::WheelRight};
        e.action = kWheel[low];
        e.button = MouseButton::None;
    } else if (cb & 32) {
        e.action = MouseAction::Move;
        e.button = kButtons[low];
    } else if (release || low == 3) {
        // SGR says which button went up; X10 does not, so it is the one pressed last.
        e.action = MouseAction::Release;
        e.button = release ? kButtons[low] : held_;
        held_ = MouseButton::None;
    } else {
        e.action = MouseAction::Press;
        e.button = kButtons[low];
        held_ = e.button;
    }
    out.push_back(e);
}

size_t InputDecoder::consumePaste(std::string_view in, std::vector<InputEvent>& out)
{
    size_t i = 0;
    while (i < in.size()) {
        if (pasteMatched_ == 0) {
            const void* esc = std::memchr(in.data() + i, kEsc, in.size() - i);
            size_t stop = esc ? size_t(static_cast<const char*>(esc) - in.data()) : in.size();
            appendPaste(in.substr(i, stop - i));
            i = stop;
            if (!esc)
                break;
            pasteMatched_ = 1;
            ++i;
            continue;
        }
        if (in[i] == kPasteEnd[pasteMatched_]) {
            ++i;
            if (++pasteMatched_ == kPasteEnd.size()) {
                endPaste(out);
                return i;
            }
            continue;
        }
        // Not the closing sequence after all: what matched so far is text; look at this
        // byte again from the start.
        appendPaste(kPasteEnd.substr(0, pasteMatched_));
        pasteMatched_ = 0;
    }
    return i;
}

size_t InputDecoder::consumeString(std::string_view in)
{
    // Ends at ST (ESC backslash), at BEL for OSC, or before any other ESC, which starts something new.
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == 0x07 && stringIsOsc_) {
            inString_ = false;
            return i + 1;
        }
        if (in[i] == kEsc) {
            if (i + 1 == in.size())
                return i;  // 0 when the ESC is all there is: wait for the byte after it
            inString_ = false;
            return in[i + 1] == '\\' ? i + 2 : i;
        }
    }
    return in.size();
}

size_t InputDecoder::skipLongSequence(std::string_view in)
{
    size_t i = 0;
    while (i < in.size() && Between(uint8_t(in[i]), 0x20, 0x3F))
        ++i;
    if (i == in.size())
        return i;
    skipping_ = false;
    return Between(uint8_t(in[i]), 0x40, 0x7E) ? i + 1 : i;
}

void InputDecoder::beginPaste()
{
    inPaste_ = true;
    pasteMatched_ = 0;
    paste_.clear();
}

void InputDecoder::appendPaste(std::string_view bytes)
{
    size_t room = kMaxPasteBytes - paste_.size();
    paste_.append(bytes.substr(0, bytes.size() < room ? bytes.size() : room));
}

void InputDecoder::endPaste(std::vector<InputEvent>& out)
{
    out.push_back(PasteEvent{std::move(paste_)});
    paste_.clear();
    inPaste_ = false;
    pasteMatched_ = 0;
}

}  // namespace platform
