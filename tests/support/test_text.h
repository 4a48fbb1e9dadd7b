// Texts and file bytes the tests build again and again.
#pragma once

#include <string>
#include <string_view>

namespace tavro_test {

// A file in the UTF-16 form: FF FE (unless unmarked), then the code units little-endian.
inline std::string Utf16File(std::u16string_view text, bool marked = true)
{
    std::string bytes = marked ? std::string("\xFF\xFE") : std::string();
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// "0\n1\n2..." up to count - 1: lines that say where they are.
inline std::u16string NumberedLines(int count)
{
    std::u16string s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += u'\n';
        for (char c : std::to_string(i))
            s += char16_t(c);
    }
    return s;
}

}  // namespace tavro_test
