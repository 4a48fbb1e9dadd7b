// Labels and their mnemonics (see text_measure.h).
#include "display/text_measure.h"

#include "display/canvas.h"
#include "display/unicode.h"

namespace platform {

// Splits a label into the text shown and the position of its mnemonic, which the width and key
// helpers build on. "E&xit" gives "Exit" and position 1, an index into the shown text, not the
// label. "&&" shows one ampersand, a lone one at the end is dropped, and only the first mnemonic
// counts.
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

char32_t MnemonicKey(char32_t ch) { return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch; }

char32_t MnemonicOf(std::u16string_view label)
{
    MnemonicLabel parsed = ParseMnemonic(label);
    if (parsed.mnemonic == std::u16string::npos)
        return 0;
    size_t at = parsed.mnemonic;
    return MnemonicKey(NextCodePoint(parsed.shown, at));
}

int LabelWidth(std::u16string_view label) { return TextWidth(ParseMnemonic(label).shown); }

int ButtonWidth(std::u16string_view label) { return LabelWidth(label) + 4; }

}  // namespace platform
