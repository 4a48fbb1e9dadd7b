// The edit control's text model (see edit_text.h).
#include "controls/edit_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <functional>
#include <new>

namespace platform {
namespace {

size_t g_memoryCeiling = 0;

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
    if (IsSurrogate(cp))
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

void EditText::SetMemoryCeilingForTesting(size_t units)
{
    g_memoryCeiling = units;
}

size_t EditText::lineEnd(size_t line) const
{
    if (line + 1 >= starts_.size())
        return size();
    size_t next = lineStart(line + 1);
    if (next >= 2 && (*this)[next - 2] == u'\r' && (*this)[next - 1] == u'\n')
        return next - 2;
    return next - 1;
}

size_t EditText::firstLineAtOrAfter(size_t pos, size_t begin) const
{
    size_t lo = begin, hi = starts_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (lineStart(mid) < pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

size_t EditText::firstLineAfter(size_t pos) const
{
    size_t lo = 0, hi = starts_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (lineStart(mid) <= pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

size_t EditText::lineOf(size_t pos) const
{
    return firstLineAfter(pos) - 1;
}

void EditText::moveGap(size_t pos) const
{
    size_t gap = gapEnd_ - gapStart_;
    char16_t* b = buf_.data();
    if (pos < gapStart_)
        std::char_traits<char16_t>::move(b + pos + gap, b + pos, gapStart_ - pos);
    else if (pos > gapStart_)
        std::char_traits<char16_t>::move(b + gapStart_, b + gapEnd_, pos - gapStart_);
    gapStart_ = pos;
    gapEnd_ = pos + gap;
}

std::u16string_view EditText::view(size_t from, size_t to) const
{
    if (from < gapStart_ && to > gapStart_)
        moveGap(to - from <= size() - to ? from : to);  // the nearer side: less to move
    size_t at = from < gapStart_ ? from : from + (gapEnd_ - gapStart_);
    return std::u16string_view(buf_.data() + at, to - from);
}

void EditText::replace(size_t from, size_t to, std::u16string_view s)
{
    size_t oldSize = size();
    size_t newSize = oldSize - (to - from) + s.size();
    if (g_memoryCeiling && newSize > g_memoryCeiling && newSize > oldSize)
        throw std::bad_alloc();
    ++version_;  // (a failed edit changes nothing but this; a new number is harmless)

    // Growing below may move the units; a replacement taken from the text itself is
    // copied out first.
    std::u16string own;
    std::less_equal<const char16_t*> le;
    if (!s.empty() && le(buf_.data(), s.data()) && le(s.data(), buf_.data() + buf_.size())) {
        own.assign(s);
        s = own;
    }

    // Everything that can fail happens before the text changes: the new line starts of
    // the edited region, and room for the text and the index.
    IndexSpan replaced = mode_ == Lines::Broken ? newLineStarts(from, to, s) : IndexSpan{};
    writeUnits(from, to, s);
    if (mode_ == Lines::Broken)
        spliceLineStarts(replaced, s.size() - (to - from));
}

EditText::IndexSpan EditText::newLineStarts(size_t from, size_t to, std::u16string_view s)
{
    size_t newSize = size() - (to - from) + s.size();
    std::vector<size_t>& fresh = fresh_;  // kept: typing allocates nothing
    fresh.clear();
    auto newAt = [&](size_t q) -> char16_t {
        if (q < from)
            return (*this)[q];
        if (q < from + s.size())
            return s[q - from];
        return (*this)[q - from - s.size() + to];
    };
    // A line start at q depends on the units at q - 1 and q, so the starts from
    // `from` to the end of the inserted text are recomputed; those after keep their
    // place, moved by the change in length.
    auto breakEndsAt = [&](char16_t c, size_t q) {
        return c == u'\n' || (c == u'\r' && (q == newSize || newAt(q) != u'\n'));
    };
    if (from > 0 && breakEndsAt((*this)[from - 1], from))
        fresh.push_back(from);
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c > u'\r')  // nearly every unit: not a line break
            continue;
        if ((c == u'\n' || c == u'\r') && breakEndsAt(c, from + i + 1))
            fresh.push_back(from + i + 1);
    }
    IndexSpan replaced;
    replaced.first = firstLineAtOrAfter(from, 1);
    replaced.end = std::max(firstLineAfter(to), replaced.first);
    if (fresh.size() > replaced.end - replaced.first)
        starts_.reserve(starts_.size() - (replaced.end - replaced.first) + fresh.size());
    return replaced;
}

void EditText::writeUnits(size_t from, size_t to, std::u16string_view s)
{
    size_t oldSize = size();
    size_t gap = gapEnd_ - gapStart_;
    if (s.size() > gap + (to - from)) {
        // Out of room: a new buffer, the room at the edit, with some to spare for what
        // follows. The old one is left as it was until the new one is complete.
        size_t newSize = oldSize - (to - from) + s.size();
        size_t spare = std::max<size_t>(newSize / 16, 256);
        std::u16string grown;
        grown.reserve(newSize + spare);
        const char16_t* all = view(0, oldSize).data();  // the text as one run
        grown.append(all, from);
        grown.append(s);
        grown.append(spare, u'\0');
        grown.append(all + to, oldSize - to);
        buf_.swap(grown);
        gapStart_ = from + s.size();
        gapEnd_ = gapStart_ + spare;
    } else {
        // From here on nothing allocates.
        moveGap(from);
        gapEnd_ += to - from;
        std::char_traits<char16_t>::copy(buf_.data() + gapStart_, s.data(), s.size());
        gapStart_ += s.size();
    }
}

void EditText::spliceLineStarts(IndexSpan replaced, size_t growth)
{
    size_t lo = replaced.first, hi = replaced.end;
    // Lines from hi on move by the change in length: the pending shift moves its
    // boundary to hi (settling the lines it passes) and takes the change.
    if (shiftFrom_ < hi) {
        for (size_t i = shiftFrom_; i < hi; ++i)
            starts_[i] += shift_;
    } else {
        for (size_t i = hi; i < std::min(shiftFrom_, starts_.size()); ++i)
            starts_[i] -= shift_;
    }
    shift_ += growth;
    if (fresh_.size() == hi - lo) {
        std::copy(fresh_.begin(), fresh_.end(), starts_.begin() + std::ptrdiff_t(lo));
    } else {
        starts_.erase(starts_.begin() + std::ptrdiff_t(lo), starts_.begin() + std::ptrdiff_t(hi));
        starts_.insert(starts_.begin() + std::ptrdiff_t(lo), fresh_.begin(), fresh_.end());
    }
    shiftFrom_ = lo + fresh_.size();
}

std::u16string_view EditText::firstLineBreak() const
{
    if (starts_.size() < 2)
        return {};
    size_t end = lineEnd(0);
    return view(end, lineStart(1));
}

bool EditText::isBoundary(size_t pos) const
{
    if (pos == 0 || pos >= size())
        return true;
    char16_t before = (*this)[pos - 1], after = (*this)[pos];
    if (IsHighSurrogate(before) && IsLowSurrogate(after))
        return false;
    return !(mode_ == Lines::Broken && before == u'\r' && after == u'\n');
}

size_t EditText::snap(size_t pos, Bias bias) const
{
    pos = std::min(pos, size());
    if (isBoundary(pos))
        return pos;
    return bias == Bias::Backward ? pos - 1 : pos + 1;
}

size_t EditText::next(size_t pos) const
{
    if (pos >= size())
        return size();
    ++pos;
    return isBoundary(pos) ? pos : pos + 1;
}

size_t EditText::prev(size_t pos) const
{
    if (pos == 0)
        return 0;
    pos = std::min(pos, size()) - 1;
    return isBoundary(pos) ? pos : pos - 1;
}

char32_t EditText::codePointBefore(size_t pos) const
{
    char16_t u = (*this)[pos - 1];
    if (IsLowSurrogate(u) && pos >= 2 && IsHighSurrogate((*this)[pos - 2]))
        return CombineSurrogates((*this)[pos - 2], u);
    return u;
}

CharClass EditText::classAt(size_t pos) const
{
    CharClass c = ClassOf(codePointAt(pos));
    return (c == CharClass::Break && mode_ == Lines::Single) ? CharClass::Other : c;
}

size_t EditText::wordRight(size_t pos) const
{
    if (pos >= size())
        return size();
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
    pos = std::min(pos, size());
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
    pos = std::min(pos, size());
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
