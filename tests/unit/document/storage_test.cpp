// The document file forms against real files and a real text view: what loads (bytes ->
// result, view text, fUnicode), what is written (text, form -> bytes), the limits, and
// the files that must be refused without blocking or reading without bound.
#include "support/storage_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "controls/edit_text.h"
#include "support/child_process.h"

using namespace tavro_test;

namespace {

const std::u16string kOldText = u"text already in the view";

// A pattern that crosses chunk boundaries and holds every byte value but zero.
std::string PatternBytes(size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(1 + i % 255);
    return bytes;
}

std::u16string PatternText(size_t count)
{
    std::u16string text(count, u'\0');
    for (size_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(0x20 + i % 0xD000);  // no zero, no surrogate
    return text;
}

struct LoadRow {
    const char* name;
    std::string bytes;
    int result;
    std::u16string text;  // the view afterwards (kOldText when the load fails)
    BOOL unicode;         // fUnicode afterwards
};

TEST_F(StorageTest, LoadsEachFormAndRefusesWhatIsTooLong)
{
    const std::u16string longText = PatternText(63999);
    // A table laid out by hand, a case a line:
    // clang-format off
    const LoadRow rows[] = {
        {"empty file is 8-bit and empty", "", 0, u"", FALSE},
        {"1-byte file is 8-bit", "A", 0, u"A", FALSE},
        {"just the mark is empty UTF-16", "\xFF\xFE", 0, u"", TRUE},
        {"FF 41 is 8-bit", "\xFF\x41", 0, u"\u00FF" u"A", FALSE},
        {"FE FF is 8-bit", "\xFE\xFFz", 0, u"\u00FE\u00FFz", FALSE},
        {"high bytes are U+0080..U+00FF", "\x80\x9B\xA9\xFF", 0, u"\u0080\u009B\u00A9\u00FF", FALSE},
        {"line ends pass through", "a\r\nb\nc\rd", 0, u"a\r\nb\nc\rd", FALSE},
        {"8-bit stops at a zero byte", std::string("ab\0cd", 5), 0, u"ab", FALSE},
        {"UTF-16 text", Utf16File(u"h\u00E9\u20AC\U0001F600"), 0, u"h\u00E9\u20AC\U0001F600", TRUE},
        {"UTF-16 lone surrogates pass through", Utf16File(u"a\xD800" u"b\xDC00"), 0, u"a\xD800" u"b\xDC00", TRUE},
        {"UTF-16 stops at a zero unit", Utf16File(std::u16string(u"A\0B", 3)), 0, u"A", TRUE},
        {"UTF-16 of 7 bytes drops the odd byte", Utf16File(u"AB") + "C", 0, u"AB", TRUE},
        {"UTF-16 of 3 bytes is empty", "\xFF\xFE\x41", 0, u"", TRUE},
        {"8-bit across chunks", PatternBytes(3000), 0, Widened(PatternBytes(3000)), FALSE},
        {"UTF-16 across chunks, odd size", Utf16File(PatternText(1500)) + "x", 0, PatternText(1500), TRUE},
        {"8-bit of 63999 bytes loads", std::string(63999, 'x'), 0, std::u16string(63999, u'x'), FALSE},
        {"8-bit of 64000 bytes is refused", std::string(64000, 'x'), -2, kOldText, FALSE},
        {"UTF-16 of 63999 units loads", Utf16File(longText), 0, longText, TRUE},
        {"UTF-16 of 63999 units and an odd byte loads", Utf16File(longText) + "z", 0, longText, TRUE},
        {"UTF-16 of 64000 units is refused", Utf16File(PatternText(64000)), -2, kOldText, TRUE},
    };
    // clang-format on
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (BOOL before : {FALSE, TRUE}) {
            WriteBytes(folder.file("in"), row.bytes);
            SetViewText(kOldText);
            fUnicode = before;
            EXPECT_EQ(Load("in"), row.result);
            EXPECT_EQ(ViewText(), row.text);
            EXPECT_EQ(fUnicode, row.unicode);
        }
    }
}

TEST_F(StorageTest, AFileThatCannotBeOpenedChangesNothing)
{
    std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::mkdir(folder.file("dir").c_str(), 0700);
    ASSERT_EQ(::symlink("/dev/zero", folder.file("zero").c_str()), 0);
    const char* names[] = {"absent", "fifo", "dir", "zero"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (BOOL before : {FALSE, TRUE}) {
            ChildOutcome outcome = RunInChild([&] {
                SetViewText(kOldText);
                fUnicode = before;
                return Load(name) == -1 && ViewText() == kOldText && fUnicode == before;
            });
            EXPECT_EQ(outcome, ChildOutcome::Passed) << ToString(outcome);
        }
    }
    const WCHAR loneSurrogate[] = {u'x', 0xD811, 0};
    EXPECT_EQ(LoadTextFile(hwndEdit, loneSurrogate), -1);
}

// A huge sparse file is refused from its size alone, without reading it or allocating
// for it.
TEST_F(StorageTest, AHugeFileIsRefusedBySize)
{
    std::string path = folder.file("huge");
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 1000000000), 0);
    ::close(fd);
    SetViewText(kOldText);
    EXPECT_EQ(Load("huge"), -2);
    EXPECT_EQ(ViewText(), kOldText);

    // Past 4 GiB the size does not fit the call the reader makes; it is refused all the
    // same rather than read as the small file its low 32 bits describe.
    fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, (off_t(1) << 32) + 10) != 0) {
        ::close(fd);
        GTEST_SKIP() << "the temporary folder's file system has no sparse files of 4 GiB";
    }
    ::close(fd);
    EXPECT_LT(Load("huge"), 0);
    EXPECT_EQ(ViewText(), kOldText);
}

TEST_F(StorageTest, AFailedCallWhileReadingLeavesTheViewAndDescribesTheFile)
{
    using platform::FileOp;
    constexpr int kLast = -1;
    struct Row {
        const char* name;
        std::string bytes;
        FileOp op;
        int failing;  // the nth call of op (the probe is read 1), or kLast: the last one a
                      // clean load makes (for stat, the size, after the walk to the file)
        BOOL unicode;
    };
    const Row rows[] = {
        {"8-bit, first chunk", PatternBytes(3000), FileOp::Read, 2, FALSE},
        {"8-bit, last chunk", PatternBytes(3000), FileOp::Read, 4, FALSE},
        {"UTF-16, second chunk", Utf16File(PatternText(1500)), FileOp::Read, 3, TRUE},
        {"8-bit, back to the start after the probe", PatternBytes(3000), FileOp::Seek, 1, FALSE},
        {"8-bit, the size", PatternBytes(3000), FileOp::Stat, kLast, FALSE},
        {"UTF-16, the size", Utf16File(PatternText(1500)), FileOp::Stat, kLast, TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(folder.file("in"), row.bytes);
        int failing = row.failing;
        if (failing == kLast) {
            platform::FileFaults::Reset();
            ASSERT_EQ(Load("in"), 0);
            failing = platform::FileFaults::Calls(row.op);
        }
        SetViewText(kOldText);
        fUnicode = !row.unicode;
        platform::FileFaults::Reset();
        platform::FileFaults::FailNth(row.op, failing, EIO);
        EXPECT_EQ(Load("in"), -5);
        EXPECT_EQ(ViewText(), kOldText);
        EXPECT_EQ(fUnicode, row.unicode);
    }
    // A failed probe is no error: the file is read as 8-bit from the start.
    WriteBytes(folder.file("in"), Utf16File(u"AB"));
    platform::FileFaults::Reset();
    platform::FileFaults::FailNth(platform::FileOp::Read, 1, EIO);
    EXPECT_EQ(Load("in"), 0);
    EXPECT_EQ(ViewText(), u"\u00FF\u00FEA");  // stops at the zero byte after 'A'
    EXPECT_FALSE(fUnicode);
}

// A view that has no memory for the text keeps the old one; the load must not then be
// taken for a success, or the file's name would go with the old text and a Save would
// write that over the file.
TEST_F(StorageTest, AViewWithoutMemoryForTheTextFailsTheLoad)
{
    WriteBytes(folder.file("in"), PatternBytes(3000));
    SetViewText(kOldText);
    platform::EditText::SetMemoryCeilingForTesting(1000);
    int result = Load("in");
    platform::EditText::SetMemoryCeilingForTesting(0);
    EXPECT_EQ(result, -4);
    EXPECT_EQ(ViewText(), kOldText);
}

struct SaveRow {
    const char* name;
    std::u16string text;
    BOOL unicode;
    std::string bytes;
};

TEST_F(StorageTest, SavesTheTextInTheFormOfTheFlag)
{
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high.push_back(static_cast<char>(b));
    // A table laid out by hand, a case a line:
    // clang-format off
    const SaveRow rows[] = {
        {"empty 8-bit is 0 bytes", u"", FALSE, ""},
        {"empty UTF-16 is just the mark", u"", TRUE, "\xFF\xFE"},
        {"8-bit keeps the low byte", u"a\u20ACb", FALSE, "a\xAC" "b"},
        {"8-bit high characters", Widened(high), FALSE, high},
        {"line ends pass through", u"a\r\nb\nc\r", FALSE, "a\r\nb\nc\r"},
        {"UTF-16 is little-endian without terminator", u"AB", TRUE, Utf16File(u"AB")},
        {"UTF-16 keeps pairs and lone surrogates", u"\U0001F600\xDC00", TRUE, Utf16File(u"\U0001F600\xDC00")},
        {"64000 characters save", std::u16string(64000, u'y'), FALSE, std::string(64000, 'y')},
        {"64000 units in UTF-16", PatternText(64000), TRUE, Utf16File(PatternText(64000))},
    };
    // clang-format on
    for (const SaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool existing : {false, true}) {
            SCOPED_TRACE(existing ? "over an existing file" : "new file");
            ::unlink(folder.file("out").c_str());
            if (existing)
                WriteBytes(folder.file("out"), "previous contents, longer than some of the texts");
            SetViewText(row.text);
            ASSERT_EQ(ViewText(), row.text);
            fUnicode = row.unicode;
            EXPECT_EQ(Save("out"), 0);
            EXPECT_EQ(ReadBytes(folder.file("out")), row.bytes);
            EXPECT_EQ(fUnicode, row.unicode);  // saving never changes the form
            EXPECT_EQ(folder.entries(), std::set<std::string>{"out"});
        }
    }
}

TEST_F(StorageTest, WhatIsSavedLoadsBack)
{
    // An 8-bit file without zero bytes survives a load and a save unchanged.
    std::string bytes = PatternBytes(5000);
    WriteBytes(folder.file("doc"), bytes);
    ASSERT_EQ(Load("doc"), 0);
    ASSERT_EQ(Save("copy"), 0);
    EXPECT_EQ(ReadBytes(folder.file("copy")), bytes);

    // A marked file saved again is marked; just the mark stays just the mark.
    WriteBytes(folder.file("marked"), "\xFF\xFE");
    ASSERT_EQ(Load("marked"), 0);
    ASSERT_EQ(Save("marked"), 0);
    EXPECT_EQ(ReadBytes(folder.file("marked")), "\xFF\xFE");

    // A document at the view's capacity saves, and that file is then too long to open.
    SetViewText(std::u16string(64000, u'z'));
    fUnicode = FALSE;
    ASSERT_EQ(Save("full"), 0);
    SetViewText(kOldText);
    EXPECT_EQ(Load("full"), -2);
    EXPECT_EQ(ViewText(), kOldText);
}

TEST_F(StorageTest, WidenAndNarrowInPlace)
{
    const BYTE bytes[] = {0x00, 0x41, 0x80, 0xFF};
    WCHAR wide[4];
    EXPECT_EQ(WidenBytes(wide, bytes, 4), wide);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\0A\u0080\u00FF", 4));

    WCHAR buffer[] = {u'a', 0x20AC, 0x01FF, u'z', 0x1234};
    BYTE* narrowed = NarrowInPlace(buffer, 4);
    EXPECT_EQ(static_cast<void*>(narrowed), static_cast<void*>(buffer));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(narrowed), 4), "a\xAC\xFFz");
    EXPECT_EQ(buffer[4], 0x1234);  // nothing past count is touched
}

}  // namespace
