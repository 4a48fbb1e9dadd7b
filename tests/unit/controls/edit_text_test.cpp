// The edit control's text model against a naive model (a std::u16string whose lines are
// found by scanning it whole), under random edits; then its characters and word motions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "controls/edit_text.h"

using namespace platform;

namespace {

// The naive model: every line start found by a fresh scan.
std::vector<size_t> NaiveLineStarts(const std::u16string& s)
{
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            starts.push_back(i + 2);
            ++i;
        } else if (s[i] == u'\r' || s[i] == u'\n') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

bool NaiveBoundary(const std::u16string& s, size_t pos, bool crlf)
{
    if (pos == 0 || pos >= s.size())
        return true;
    bool pair = s[pos - 1] >= 0xD800 && s[pos - 1] <= 0xDBFF && s[pos] >= 0xDC00 && s[pos] <= 0xDFFF;
    return !pair && !(crlf && s[pos - 1] == u'\r' && s[pos] == u'\n');
}

// Units chosen to make the interesting neighbours common: CR next to LF, surrogate halves
// next to each other, and plain letters.
const char16_t kAlphabet[] = {u'a', u'b', u' ', u'\r', u'\n', 0xD83D, 0xDE00, u'\t', u'.', 0x00E9};

std::u16string RandomText(std::mt19937& rng, size_t maxLength)
{
    std::uniform_int_distribution<size_t> len(0, maxLength);
    std::uniform_int_distribution<size_t> pick(0, std::size(kAlphabet) - 1);
    std::u16string s(len(rng), u'a');
    for (char16_t& c : s)
        c = kAlphabet[pick(rng)];
    return s;
}

void ExpectSameAsModel(const EditText& text, const std::u16string& model)
{
    // Unit by unit first: reading units leaves the room for edits where it is, so the next
    // edit starts from wherever the last one left it.
    ASSERT_EQ(text.size(), model.size());
    for (size_t pos = 0; pos < model.size(); ++pos)
        ASSERT_EQ(text[pos], model[pos]) << "pos " << pos;
    std::vector<size_t> starts = NaiveLineStarts(model);
    ASSERT_EQ(text.lineCount(), starts.size());
    for (size_t line = 0; line < starts.size(); ++line) {
        ASSERT_EQ(text.lineStart(line), starts[line]) << "line " << line;
        size_t end = line + 1 < starts.size() ? starts[line + 1] : model.size();
        if (line + 1 < starts.size())
            end -= (end >= 2 && model[end - 2] == u'\r' && model[end - 1] == u'\n') ? 2 : 1;
        ASSERT_EQ(text.lineEnd(line), end) << "line " << line;
    }
    for (size_t pos = 0; pos <= model.size(); ++pos) {
        size_t line = size_t(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
        ASSERT_EQ(text.lineOf(pos), line) << "pos " << pos;
        ASSERT_EQ(text.isBoundary(pos), NaiveBoundary(model, pos, true)) << "pos " << pos;
    }
    std::u16string first;
    if (starts.size() > 1) {
        size_t end = text.lineEnd(0);
        first = model.substr(end, starts[1] - end);
    }
    ASSERT_EQ(std::u16string(text.firstLineBreak()), first);
}

// The whole text read as one run (which moves the room for edits to the end).
void ExpectSameText(const EditText& text, const std::u16string& model)
{
    ASSERT_EQ(std::u16string(text.text()), model);
}

}  // namespace

TEST(EditTextTest, RandomEditsMatchTheNaiveModel)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 40; ++round) {
        EditText text;
        std::u16string model;
        for (int step = 0; step < 60; ++step) {
            std::uniform_int_distribution<size_t> at(0, model.size());
            size_t a = at(rng), b = at(rng);
            if (a > b)
                std::swap(a, b);
            std::u16string s = RandomText(rng, 6);
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " replace [" +
                         std::to_string(a) + ", " + std::to_string(b) + ") with " + std::to_string(s.size()) +
                         " units");
            text.replace(a, b, s);
            model.replace(a, b - a, s);
            ExpectSameAsModel(text, model);
            if (step % 7 == 6)
                ExpectSameText(text, model);
            if (HasFatalFailure())
                return;
        }
    }
}

// Edits as a person makes them: runs of typing, line breaks and deletions near one place,
// then a jump elsewhere; views of parts of the text in between. The room for edits and the
// deferred shift of the line index follow every pattern.
TEST(EditTextTest, TypingRunsMatchTheNaiveModel)
{
    std::mt19937 rng(20261215);
    EditText text;
    std::u16string model = u"first line\nsecond\r\nthird\rfourth";
    text.assign(model);
    size_t caret = 3;
    for (int step = 0; step < 3000; ++step) {
        unsigned action = rng() % 12;
        std::u16string s;
        size_t from = caret, to = caret;
        if (action < 6) {
            s = std::u16string(1, char16_t(u'a' + rng() % 26));
        } else if (action == 6) {
            s = (rng() % 3 == 0) ? u"\r\n" : (rng() % 2 ? u"\n" : u"\r");
        } else if (action == 7 && caret > 0) {
            from = caret - 1;  // Backspace
        } else if (action == 8 && caret < model.size()) {
            to = caret + 1;  // Delete
        } else if (action == 9) {
            caret = rng() % (model.size() + 1);  // the caret jumps
            continue;
        } else if (action == 10) {
            size_t a = rng() % (model.size() + 1), b = rng() % (model.size() + 1);
            ASSERT_EQ(std::u16string(text.view(std::min(a, b), std::max(a, b))),
                      model.substr(std::min(a, b), std::max(a, b) - std::min(a, b)));
            continue;
        } else {
            s = u"pasted\nlines\n";
        }
        SCOPED_TRACE("step " + std::to_string(step) + " replace [" + std::to_string(from) + ", " + std::to_string(to) +
                     ")");
        text.replace(from, to, s);
        model.replace(from, to - from, s);
        caret = from + s.size();
        if (step % 10 == 0 || model.size() < 200)
            ExpectSameAsModel(text, model);
        if (HasFatalFailure())
            return;
    }
    ExpectSameAsModel(text, model);
    ExpectSameText(text, model);
}

TEST(EditTextTest, ReplacementTakenFromTheTextItself)
{
    EditText text;
    text.assign(u"ab\ncd\r\nef");
    text.replace(0, 0, text.text());  // the view is into the text being changed
    ExpectSameAsModel(text, u"ab\ncd\r\nefab\ncd\r\nef");
    text.replace(4, 4, text.view(1, 9));  // and so is this one, with the room inside it
    ExpectSameAsModel(text, u"ab\ncb\ncd\r\nefd\r\nefab\ncd\r\nef");
}

TEST(EditTextTest, SingleLineModeKeepsOneLine)
{
    EditText text(EditText::Lines::Single);
    text.assign(u"a\r\nb\rc\n");
    EXPECT_EQ(text.lineCount(), 1u);
    EXPECT_EQ(text.lineEnd(0), text.size());
    EXPECT_TRUE(text.isBoundary(2)) << "CR and LF are plain characters in one line";
    EXPECT_TRUE(text.firstLineBreak().empty());
}

TEST(EditTextTest, MemoryCeilingFailsGrowthAndLeavesTheTextAlone)
{
    EditText text;
    text.assign(u"one\ntwo");
    EditText::SetMemoryCeilingForTesting(8);
    EXPECT_THROW(text.replace(3, 3, u"\nthree"), std::bad_alloc);
    EXPECT_NO_THROW(text.replace(0, 3, u"1"));  // shrinking still works
    EditText::SetMemoryCeilingForTesting(0);
    ExpectSameAsModel(text, u"1\ntwo");
}

TEST(EditTextTest, CharacterSteps)
{
    EditText text;
    // 0:a 1-2:pair 3-4:CR LF 5:lone CR 6:lone low surrogate 7:b
    text.assign(
        u"a\U0001F600\r\n\r\xDC80"
        u"b");
    struct Row {
        size_t pos, next, prev, snapBack, snapForward;
    };
    const Row rows[] = {
        {0, 1, 0, 0, 0}, {1, 3, 0, 1, 1}, {2, 3, 0, 1, 3},  // inside the pair
        {3, 5, 1, 3, 3}, {4, 5, 1, 3, 5},                   // inside CR LF
        {5, 6, 3, 5, 5}, {6, 7, 5, 6, 6}, {7, 8, 6, 7, 7}, {8, 8, 7, 8, 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("pos " + std::to_string(r.pos));
        if (text.isBoundary(r.pos)) {
            EXPECT_EQ(text.next(r.pos), r.next);
            EXPECT_EQ(text.prev(r.pos), r.prev);
        }
        EXPECT_EQ(text.snap(r.pos, Bias::Backward), r.snapBack);
        EXPECT_EQ(text.snap(r.pos, Bias::Forward), r.snapForward);
    }
    EXPECT_EQ(text.codePointAt(1), char32_t(0x1F600));
    EXPECT_EQ(text.codePointBefore(3), char32_t(0x1F600));
    EXPECT_EQ(text.codePointAt(6), char32_t(0xDC80)) << "a lone surrogate is itself";
}

TEST(EditTextTest, WordMotions)
{
    EditText text;
    //           0         1         2
    //           0123456789012345678901234
    text.assign(u"foo_bar  baz, qux\r\nnext line");
    struct Row {
        size_t pos, right, left;
    };
    const Row rows[] = {
        {0, 9, 0},     // start of a word: right skips the word and the spaces after it
        {3, 9, 0},     // inside a word
        {7, 9, 0},     // on the spaces: right goes to the next word, left to this word's start
        {9, 12, 0},    // start of "baz": left goes back over the spaces to "foo_bar"
        {12, 14, 9},   // on the comma
        {14, 17, 12},  // "qux": right stops at the line's end
        {17, 19, 14},  // at the line end: right goes past the break
        {19, 24, 17},  // at a line start: left goes to the previous line's end
        {28, 28, 24},  // the text's end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("pos " + std::to_string(r.pos));
        EXPECT_EQ(text.wordRight(r.pos), r.right);
        EXPECT_EQ(text.wordLeft(r.pos), r.left);
    }
}

TEST(EditTextTest, WordAtSelectsRunsOfLikeCharacters)
{
    EditText text;
    text.assign(u"héllo wörld..  x\nz");
    struct Row {
        size_t pos, start, end;
    };
    const Row rows[] = {
        {0, 0, 5},                // a word with a non-ASCII letter
        {4, 0, 5},    {5, 5, 6},  // the space between words
        {8, 6, 11},               // "wörld"
        {11, 11, 13},             // punctuation run
        {13, 13, 15},             // two spaces
        {16, 15, 16},             // at the line end: the run before it
        {17, 17, 18},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("pos " + std::to_string(r.pos));
        auto [a, b] = text.wordAt(r.pos);
        EXPECT_EQ(a, r.start);
        EXPECT_EQ(b, r.end);
    }
}
