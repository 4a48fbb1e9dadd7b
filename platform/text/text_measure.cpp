// Labels and their mnemonics (see text_measure.h).
#include "text/text_measure.h"

#include "text/glyphs.h"
#include "text/unicode.h"

#include <algorithm>

namespace platform {

// Drops the '&' markers and notes where the mnemonic lands in the shown text, not in the label:
// "Save && &Exit" shows "Save & Exit" with the mnemonic at 7. The first marked character wins, and
// a lone '&' at the end disappears.
MnemonicLabel ParseMnemonic(std::u16string_view label)
{
    MnemonicLabel parsed;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == u'&') {
            if (++i == label.size())
                break;
            if (label[i] != u'&' && parsed.mnemonic == std::u16string::npos)
                parsed.mnemonic = parsed.shown.size();
        }
        parsed.shown.push_back(label[i]);
    }
    return parsed;
}

char32_t MnemonicKey(char32_t ch)
{
    return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch;
}

char32_t MnemonicOf(std::u16string_view label)
{
    MnemonicLabel parsed = ParseMnemonic(label);
    if (parsed.mnemonic == std::u16string::npos)
        return 0;
    size_t at = parsed.mnemonic;
    // Decoded from the shown text, so a surrogate pair counts as one character.
    return MnemonicKey(NextCodePoint(parsed.shown, at));
}

int LabelWidth(std::u16string_view label)
{
    return TextWidth(ParseMnemonic(label).shown);
}

int ButtonWidth(std::u16string_view label)
{
    return LabelWidth(label) + 4;
}

int TextWidth(std::u16string_view s)
{
    int w = 0;
    size_t i = 0;
    while (i < s.size())
        w += GlyphWidth(NextCodePoint(s, i));
    return w;
}

// Keeps a head and a tail around the dots. "C:/work/notes.txt" in 12 cells with a tail of 5 leaves
// room for 9: the tail takes "s.txt", the head "C:/w", giving "C:/w...s.txt".
std::u16string Shortened(std::u16string_view text, int width, int tailWidth)
{
    if (TextWidth(text) <= width)
        return std::u16string(text);
    constexpr std::u16string_view kEllipsis = u"...";
    // Held at 0 for widths below 3, as clamp needs its upper bound no lower than its lower one.
    int room = std::max(0, width - int(kEllipsis.size()));
    tailWidth = std::clamp(tailWidth, 0, room);
    size_t tailStart = text.size();
    int tailUsed = 0;
    while (tailStart > 0) {
        size_t before = tailStart - 1;
        // Walking backwards, a surrogate pair is taken whole so that the cut never splits it.
        if (before > 0 && IsLowSurrogate(text[before]) && IsHighSurrogate(text[before - 1]))
            --before;
        int w = TextWidth(text.substr(before, tailStart - before));
        if (tailUsed + w > tailWidth)
            break;
        tailUsed += w;
        tailStart = before;
    }
    size_t headEnd = 0;
    int headUsed = 0;
    while (headEnd < tailStart) {
        size_t next = headEnd;
        int w = GlyphWidth(NextCodePoint(text, next));
        // The head is measured against the cells the tail really used, so a cell left over by a
        // wide character goes to the head.
        if (next > tailStart || headUsed + tailUsed + w > room)
            break;
        headUsed += w;
        headEnd = next;
    }
    std::u16string out(text.substr(0, headEnd));
    out += kEllipsis;
    out += text.substr(tailStart);
    return out;
}

}  // namespace platform
