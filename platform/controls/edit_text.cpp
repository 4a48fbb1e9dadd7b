// The edit control's text model (see edit_text.h).
#include "controls/edit_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <functional>
#include <new>

namespace platform {
namespace {

size_t g_memoryCeiling = 0;

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char32_t Combine(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

}  // namespace

CharClass ClassOf(char32_t cp)
{
    if (cp == u'\r' || cp == u'\n')
        return CharClass::Break;
    if (cp == u' ' || cp == u'\t')
        return CharClass::Space;
    if (cp < 0x80) {
        bool word = (cp >= u'a' && cp <= u'z') || (cp >= u'A' && cp <= u'Z') || (cp >= u'0' && cp <= u'9') ||
                    cp == u'_';
        return word ? CharClass::Word : CharClass::Other;
    }
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return CharClass::Other;
    switch (utf8proc_get_property(utf8proc_int32_t(cp))->category) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return CharClass::Word;
    case UTF8PROC_CATEGORY_ZS:
        return CharClass::Space;
    default:
        return CharClass::Other;
    }
}

EditText::EditText(Lines mode) : mode_(mode), starts_{0} {}

void EditText::SetMemoryCeilingForTesting(size_t units) { g_memoryCeiling = units; }

size_t EditText::lineEnd(size_t line) const
{
    if (line + 1 >= starts_.size())
        return text_.size();
    size_t next = starts_[line + 1];
    if (next >= 2 && text_[next - 2] == u'\r' && text_[next - 1] == u'\n')
        return next - 2;
    return next - 1;
}

size_t EditText::lineOf(size_t pos) const
{
    auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return size_t(it - starts_.begin()) - 1;
}

void EditText::replace(size_t from, size_t to, std::u16string_view s)
{
    size_t oldSize = text_.size();
    size_t newSize = oldSize - (to - from) + s.size();
    if (g_memoryCeiling && newSize > g_memoryCeiling && newSize > oldSize)
        throw std::bad_alloc();

    // Reserving below may move the text; a replacement taken from the text itself is
    // copied out first.
    std::u16string own;
    std::less_equal<const char16_t*> le;
    if (!s.empty() && le(text_.data(), s.data()) && le(s.data(), text_.data() + oldSize)) {
        own.assign(s);
        s = own;
    }

    // Everything that can fail happens before the text changes: the new line starts of
    // the edited region, and room for the text and the index.
    std::vector<size_t> fresh;
    size_t lo = 0, hi = 0;
    if (mode_ == Lines::Broken) {
        auto newAt = [&](size_t q) -> char16_t {
            if (q < from)
                return text_[q];
            if (q < from + s.size())
                return s[q - from];
            return text_[q - from - s.size() + to];
        };
        // A line start at q depends on the units at q - 1 and q, so the starts from
        // `from` to the end of the inserted text are recomputed; those after keep their
        // place, moved by the change in length.
        auto breakEndsAt = [&](char16_t c, size_t q) {
            return c == u'\n' || (c == u'\r' && (q == newSize || newAt(q) != u'\n'));
        };
        if (from > 0 && breakEndsAt(text_[from - 1], from))
            fresh.push_back(from);
        for (size_t i = 0; i < s.size(); ++i) {
            char16_t c = s[i];
            if ((c == u'\n' || c == u'\r') && breakEndsAt(c, from + i + 1))
                fresh.push_back(from + i + 1);
        }
        lo = size_t(std::lower_bound(starts_.begin() + 1, starts_.end(), from) - starts_.begin());
        hi = size_t(std::upper_bound(starts_.begin(), starts_.end(), to) - starts_.begin());
        hi = std::max(hi, lo);
        starts_.reserve(starts_.size() - (hi - lo) + fresh.size());
    }
    text_.reserve(newSize);

    // From here on nothing allocates.
    text_.replace(from, to - from, s.data(), s.size());
    if (mode_ == Lines::Broken) {
        for (size_t i = hi; i < starts_.size(); ++i)
            starts_[i] = starts_[i] - (to - from) + s.size();
        starts_.erase(starts_.begin() + std::ptrdiff_t(lo), starts_.begin() + std::ptrdiff_t(hi));
        starts_.insert(starts_.begin() + std::ptrdiff_t(lo), fresh.begin(), fresh.end());
    }
}

std::u16string_view EditText::firstLineBreak() const
{
    if (starts_.size() < 2)
        return {};
    size_t end = lineEnd(0);
    return std::u16string_view(text_).substr(end, starts_[1] - end);
}

bool EditText::isBoundary(size_t pos) const
{
    if (pos == 0 || pos >= text_.size())
        return true;
    char16_t before = text_[pos - 1], after = text_[pos];
    if (IsHigh(before) && IsLow(after))
        return false;
    return !(mode_ == Lines::Broken && before == u'\r' && after == u'\n');
}

size_t EditText::snap(size_t pos, Bias bias) const
{
    pos = std::min(pos, text_.size());
    if (isBoundary(pos))
        return pos;
    return bias == Bias::Backward ? pos - 1 : pos + 1;
}

size_t EditText::next(size_t pos) const
{
    if (pos >= text_.size())
        return text_.size();
    ++pos;
    return isBoundary(pos) ? pos : pos + 1;
}

size_t EditText::prev(size_t pos) const
{
    if (pos == 0)
        return 0;
    pos = std::min(pos, text_.size()) - 1;
    return isBoundary(pos) ? pos : pos - 1;
}

char32_t EditText::codePointBefore(size_t pos) const
{
    char16_t u = text_[pos - 1];
    if (IsLow(u) && pos >= 2 && IsHigh(text_[pos - 2]))
        return Combine(text_[pos - 2], u);
    return u;
}

CharClass EditText::classAt(size_t pos) const
{
    CharClass c = ClassOf(codePointAt(pos));
    return (c == CharClass::Break && mode_ == Lines::Single) ? CharClass::Other : c;
}

size_t EditText::wordRight(size_t pos) const
{
    if (pos >= text_.size())
        return text_.size();
    size_t end = lineEnd(lineOf(pos));
    if (pos == end)
        return next(pos);
    CharClass c = classAt(pos);
    if (c != CharClass::Space)
        while (pos < end && classAt(pos) == c)
            pos = next(pos);
    while (pos < end && classAt(pos) == CharClass::Space)
        pos = next(pos);
    return pos;
}

size_t EditText::wordLeft(size_t pos) const
{
    if (pos == 0)
        return 0;
    pos = std::min(pos, text_.size());
    size_t line = lineOf(pos);
    size_t start = lineStart(line);
    if (pos == start)
        return lineEnd(line - 1);
    auto classBefore = [&](size_t p) { return classAt(prev(p)); };
    while (pos > start && classBefore(pos) == CharClass::Space)
        pos = prev(pos);
    if (pos > start) {
        CharClass c = classBefore(pos);
        while (pos > start && classBefore(pos) == c)
            pos = prev(pos);
    }
    return pos;
}

std::pair<size_t, size_t> EditText::wordAt(size_t pos) const
{
    pos = std::min(pos, text_.size());
    size_t line = lineOf(pos);
    size_t start = lineStart(line), end = lineEnd(line);
    if (start == end)
        return {start, start};
    if (pos >= end)
        pos = prev(end);
    CharClass c = classAt(pos);
    size_t a = pos, b = pos;
    while (a > start && classAt(prev(a)) == c)
        a = prev(a);
    while (b < end && classAt(b) == c)
        b = next(b);
    return {a, b};
}

}  // namespace platform
