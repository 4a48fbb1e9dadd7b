// Line breaking for statics and message boxes (see text_wrap.h).
#include "text/text_wrap.h"

#include <algorithm>

#include "text/canvas.h"
#include "text/glyphs.h"
#include "text/unicode.h"

namespace platform {
namespace {

// The longest prefix of text from pos that fits in width cells; at least one character.
size_t FitEnd(std::u16string_view text, size_t pos, int width)
{
    int cells = 0;
    size_t i = pos;
    while (i < text.size()) {
        size_t before = i;
        int w = GlyphWidth(NextCodePoint(text, i));
        if (cells + w > width && before > pos)
            return before;
        cells += w;
    }
    return i;
}

std::u16string_view TrimTrailingSpaces(std::u16string_view s)
{
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    return s;
}

void WrapParagraph(std::u16string_view para, int width, std::vector<std::u16string_view>& out)
{
    if (para.empty()) {
        out.push_back(para);
        return;
    }
    size_t pos = 0;
    while (pos < para.size()) {
        size_t fit = FitEnd(para, pos, width);
        if (fit == para.size()) {
            out.push_back(para.substr(pos));
            return;
        }
        // Prefer a soft break: at the space that did not fit, or after the last space that did.
        size_t space = fit;
        if (para[fit] != u' ') {
            size_t found = para.substr(pos, fit - pos).rfind(u' ');
            space = found == std::u16string_view::npos ? found : pos + found;
        }
        std::u16string_view line;
        size_t next = fit;
        if (space != std::u16string_view::npos) {
            line = TrimTrailingSpaces(para.substr(pos, space - pos));
            next = space;
            while (next < para.size() && para[next] == u' ')
                ++next;
        }
        if (line.empty()) {  // no space, or only spaces before it: break inside the word
            line = para.substr(pos, fit - pos);
            next = fit;
        }
        out.push_back(line);
        pos = next;
    }
}

}  // namespace

std::vector<std::u16string_view> WrapText(std::u16string_view text, int width)
{
    width = std::max(1, width);
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find_first_of(u"\r\n", start);
        WrapParagraph(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start),
                      width, lines);
        if (end == std::u16string_view::npos)
            break;
        start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

std::vector<std::u16string_view> WrapLine(std::u16string_view line, int width)
{
    std::vector<std::u16string_view> lines;
    WrapParagraph(line, std::max(1, width), lines);
    return lines;
}

}  // namespace platform
