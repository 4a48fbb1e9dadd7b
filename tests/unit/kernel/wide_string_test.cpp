// The WCHAR string functions and wsprintfW, as tables of calls and expected results.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include <windows.h>

namespace {

TEST(WideStringTest, CopyCompareAndSearch)
{
    EXPECT_EQ(wcslen(u""), 0u);
    // The length counts UTF-16 units: the euro sign is one unit here, though it takes three bytes
    // in UTF-8.
    EXPECT_EQ(wcslen(u"ab\u20AC"), 3u);

    WCHAR buffer[8];
    EXPECT_EQ(wcscpy(buffer, u"path"), buffer);
    EXPECT_EQ(std::u16string(buffer), u"path");

    // wcsncpy pads with zeros when the source is shorter, and does not terminate when not.
    std::u16string padded(6, u'#');
    wcsncpy(padded.data(), u"ab", 5);
    // The explicit length 6 keeps the zeros inside the literal, which would otherwise end it at
    // "ab". The last # shows that the padding stops at the count of 5.
    EXPECT_EQ(padded, std::u16string(u"ab\0\0\0#", 6));
    std::u16string cut(4, u'#');
    wcsncpy(cut.data(), u"abcdef", 3);
    EXPECT_EQ(cut, u"abc#");

    const WCHAR* path = u"/home/user/file.txt";
    // The slashes are at 0, 5 and 10, and the last one wins. The terminator, at 19, counts as part
    // of the string and can be searched for.
    EXPECT_EQ(wcsrchr(path, u'/'), path + 10);
    EXPECT_EQ(wcsrchr(path, u'?'), nullptr);
    EXPECT_EQ(wcsrchr(path, u'\0'), path + 19);

    EXPECT_EQ(wcscmp(u"abc", u"abc"), 0);
    EXPECT_LT(wcscmp(u"ab", u"abc"), 0);
    EXPECT_GT(wcscmp(u"b", u"abc"), 0);
    EXPECT_GT(wcscmp(u"\xFFFF", u"a"), 0);  // units compare unsigned
}

// One call and its result. The call is wrapped in a function that takes only the buffer, because
// the variadic arguments differ in number and type from row to row.
struct FormatRow {
    const char* name;
    std::function<int(WCHAR*)> call;
    std::u16string expected;
};

TEST(WideStringTest, WsprintfFormats)
{
    const WCHAR* nullString = nullptr;
    // Precision sets the least number of digits and width pads the whole field: -7 under %5.3d
    // becomes 007, then -007, then one space in front to make five. With %05d the sign comes
    // before the zeros and counts in the width, so -42 gives -0042. The # prefix is left out for
    // zero, and a lone % at the end of the format yields nothing.
    const FormatRow rows[] = {
        {"plain", [](WCHAR* b) { return wsprintfW(b, u"no conversions"); }, u"no conversions"},
        {"%s", [](WCHAR* b) { return wsprintfW(b, u"File %s cannot be read!", u"a\u20ACb.txt"); },
         u"File a\u20ACb.txt cannot be read!"},
        {"%s width", [](WCHAR* b) { return wsprintfW(b, u"[%5s]", u"ab"); }, u"[   ab]"},
        {"%s left", [](WCHAR* b) { return wsprintfW(b, u"[%-5s]", u"ab"); }, u"[ab   ]"},
        {"%s precision", [](WCHAR* b) { return wsprintfW(b, u"[%.2s]", u"abcdef"); }, u"[ab]"},
        {"%s null", [&](WCHAR* b) { return wsprintfW(b, u"%s", nullString); }, u"(null)"},
        {"%c", [](WCHAR* b) { return wsprintfW(b, u"%c%c", u'x', u'\u00E9'); }, u"x\u00E9"},
        {"%d", [](WCHAR* b) { return wsprintfW(b, u"%d %i", -42, 17); }, u"-42 17"},
        {"%d extremes", [](WCHAR* b) { return wsprintfW(b, u"%d %d", INT_MIN, INT_MAX); }, u"-2147483648 2147483647"},
        {"%d zero pad", [](WCHAR* b) { return wsprintfW(b, u"%05d|%05d", -42, 42); }, u"-0042|00042"},
        {"%d width", [](WCHAR* b) { return wsprintfW(b, u"[%4d][%-4d]", 7, 7); }, u"[   7][7   ]"},
        {"%d precision", [](WCHAR* b) { return wsprintfW(b, u"[%.3d][%5.3d]", 7, -7); }, u"[007][ -007]"},
        {"%ld", [](WCHAR* b) { return wsprintfW(b, u"%ld", LONG(-5)); }, u"-5"},
        {"%u", [](WCHAR* b) { return wsprintfW(b, u"%u", 4294967295u); }, u"4294967295"},
        {"%x %X", [](WCHAR* b) { return wsprintfW(b, u"%x %X", 0xBEEFu, 0xBEEFu); }, u"beef BEEF"},
        {"%#x", [](WCHAR* b) { return wsprintfW(b, u"%#x %#X %#x", 255u, 255u, 0u); }, u"0xff 0XFF 0"},
        {"%08X", [](WCHAR* b) { return wsprintfW(b, u"%08X", 0xABCu); }, u"00000ABC"},
        {"%%", [](WCHAR* b) { return wsprintfW(b, u"100%%"); }, u"100%"},
        {"trailing %", [](WCHAR* b) { return wsprintfW(b, u"50%"); }, u"50"},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.name);
        WCHAR buffer[1024];
        int n = row.call(buffer);
        EXPECT_EQ(std::u16string(buffer), row.expected);
        // The returned count leaves out the terminator.
        EXPECT_EQ(n, static_cast<int>(row.expected.size()));
    }
}

// Whatever the arguments, nothing is written past the 1024th unit, which is the terminator.
TEST(WideStringTest, WsprintfNeverWritesPast1024Units)
{
    std::u16string longText(5000, u'a');
    // Each row asks for more than 1023 units. The expected text stays empty because the loop below
    // checks only the count, the terminator and the units behind it. The twenty-digit width does
    // not even fit in 64 bits, yet must end in the same cut.
    const FormatRow rows[] = {
        {"long %s", [&](WCHAR* b) { return wsprintfW(b, u"File %s cannot be read!", longText.c_str()); }, u""},
        {"wide field", [](WCHAR* b) { return wsprintfW(b, u"%3000d", 5); }, u""},
        {"huge width digits", [](WCHAR* b) { return wsprintfW(b, u"%99999999999999999999d", 5); }, u""},
        {"huge precision", [](WCHAR* b) { return wsprintfW(b, u"%.5000d", 5); }, u""},
        {"long format", [&](WCHAR* b) { return wsprintfW(b, longText.c_str()); }, u""},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The 76 units beyond the limit of 1024 keep their # unless a call writes too far.
        std::u16string buffer(1100, u'#');
        int n = row.call(buffer.data());
        EXPECT_EQ(n, 1023);
        EXPECT_EQ(buffer[1023], u'\0');
        EXPECT_EQ(buffer.substr(1024), std::u16string(1100 - 1024, u'#'));
    }
}

TEST(WideStringTest, LocalAllocAndFree)
{
    auto* zeroed = static_cast<unsigned char*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(zeroed[i], 0);
    // Null means that the block was freed.
    EXPECT_EQ(LocalFree(zeroed), nullptr);
    // A pointer that is not a live block is handed back, not freed.
    EXPECT_EQ(LocalFree(zeroed), HLOCAL(zeroed));
    // This allocation must follow the second free of the old pointer: a new block could get the
    // same address and make that pointer live again. A size of zero still gives a pointer that can
    // be freed.
    HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(LocalFree(empty), nullptr);
}

}  // namespace
