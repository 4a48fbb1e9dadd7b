// How text and labels are read and measured: the columns text takes, the '&' that marks a
// label's mnemonic (the letter drawn underlined that a key picks), the cells a label or a
// push button takes, and text shortened to fit.
// Menus, dialogs, buttons and statics all read their labels here, so what is drawn
// underlined is the letter that works, and the width laid out is the width drawn.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A label as drawn: "&&" shows one '&', a single '&' takes no cell and marks the character
// after it; only the first such mark is the mnemonic. A '&' at the very end marks nothing
// and shows nothing. The mnemonic is a whole character (a surrogate pair too).
struct MnemonicLabel {
    std::u16string shown;
    size_t mnemonic = std::u16string::npos;  // index in shown of the marked character
};
MnemonicLabel ParseMnemonic(std::u16string_view label);

// A character as mnemonics compare it: ASCII letters upper-cased, everything else itself.
char32_t MnemonicKey(char32_t ch);
// The mnemonic of a label as MnemonicKey gives it, or 0 when it has none.
char32_t MnemonicOf(std::u16string_view label);

// Columns that text takes when drawn plain (Canvas::text).
int TextWidth(std::u16string_view text);
// Cells a label takes drawn with its mnemonic marked.
int LabelWidth(std::u16string_view label);
// Cells a push button takes to show its label: "[ OK ]", "< OK >".
int ButtonWidth(std::u16string_view label);

// Text that fits in width columns: when it is wider, "..." stands for its middle, with up
// to tailWidth columns of its end kept (an extension, a folder's "/", a path's last names)
// and as much of its start as still fits. Characters are never split.
std::u16string Shortened(std::u16string_view text, int width, int tailWidth);

}  // namespace platform
