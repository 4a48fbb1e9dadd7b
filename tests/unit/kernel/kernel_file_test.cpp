// The kernel's file calls against real files: opening refuses everything but a regular
// file without blocking, reads report what they got, handles are checked, sizes that do
// not fit are refused, and a replacing (CREATE_ALWAYS) handle commits only on a clean close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <windows.h>

#include "kernel/host_io.h"
#include "kernel/path_conversion.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

using namespace tavro_test;

namespace {

// Goes through the same conversion the application uses, so even a temporary folder whose name is
// not valid UTF-8 can be named.
std::u16string Wide(const std::string& hostPath)
{
    return platform::FromHostBytes(hostPath);
}

HANDLE OpenForReading(const std::string& hostPath)
{
    return CreateFileW(Wide(hostPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// CREATE_ALWAYS gives the replacing kind of handle. The file at the path changes only when
// CloseHandle returns TRUE, so tests that save must check the close as well as the writes.
HANDLE OpenForSaving(const std::string& hostPath)
{
    return CreateFileW(Wide(hostPath).c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The planned faults are static state shared by every test in the process. They are cleared on
// both sides of a test, so a fault left armed by a test that stopped at a failed ASSERT cannot hit
// the next one. Each test gets its own fixture object and with it its own folder.
class KernelFileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::FileFaults::Reset(); }
    void TearDown() override { platform::FileFaults::Reset(); }
    TempFolder folder;
};

// Each of these must be refused at once: blocking here would hang the editor, and reading
// them could never end. The open runs in a child so that a hang fails instead of hanging.
TEST_F(KernelFileTest, RefusesAnythingButARegularFileWithoutBlocking)
{
    // A plain open of a FIFO for reading waits until some process opens it for writing, and nobody
    // does here.
    std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::string socketPath = folder.file("socket");
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array. The path must be strictly shorter than it, so that a zero from
    // the cleared struct is left to end the string.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    // It is bind that creates the socket's entry in the folder; the row needs that entry to exist.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    // The link sits in an ordinary folder but leads to a device, so the refusal has to depend on
    // what the link points at, not on the name given.
    std::string linkToZero = folder.file("zero-link");
    ASSERT_EQ(::symlink("/dev/zero", linkToZero.c_str()), 0);

    struct Row {
        const char* name;
        std::string path;
    };
    const Row rows[] = {
        {"FIFO without a writer", fifo},
        {"directory", folder.path()},
        {"/dev/zero", "/dev/zero"},
        {"/dev/urandom", "/dev/urandom"},
        {"/dev/null", "/dev/null"},
        {"socket", socketPath},
        {"symbolic link to /dev/zero", linkToZero},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // OPEN_ALWAYS may create a missing file, but all of these exist, so it must refuse them
        // with the same error as OPEN_EXISTING.
        for (DWORD disposition : {DWORD(OPEN_EXISTING), DWORD(OPEN_ALWAYS)}) {
            ChildOutcome outcome = RunInChild([&] {
                HANDLE h = CreateFileW(Wide(row.path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, disposition,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
                // The error code is checked inside the child, where the call was made; the parent
                // gets only the outcome.
                return h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED;
            });
            EXPECT_EQ(outcome, ChildOutcome::Passed) << ToString(outcome) << ", disposition " << disposition;
        }
        // Saving over any of them is refused the same way, and it stays what it was.
        ChildOutcome outcome = RunInChild([&] { return OpenForSaving(row.path) == INVALID_HANDLE_VALUE; });
        EXPECT_EQ(outcome, ChildOutcome::Passed) << ToString(outcome) << " (saving)";
    }
    // lstat does not follow links, so it sees the link itself. Had a save put a regular file in
    // place of the FIFO or the link, the type bits would show it.
    struct stat st;
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(linkToZero.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ::close(sock);
}

TEST_F(KernelFileTest, MissingFileAndUnconvertiblePathFail)
{
    HANDLE h = OpenForReading(folder.file("absent"));
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    // A high surrogate with nothing after it has no host form, so there is no path to open. The
    // empty and the null name must fail the same way, with INVALID_HANDLE_VALUE and no crash.
    const WCHAR loneHigh[] = {u'a', 0xD800, 0};
    EXPECT_EQ(CreateFileW(loneHigh, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileW(u"", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(KernelFileTest, ReadsReportWhatTheyGotAndPositionsMove)
{
    std::string path = folder.file("ten");
    WriteBytes(path, "0123456789");
    HANDLE h = OpenForReading(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);

    char buffer[16] = {};
    // Starts at a value no read here can return, so a call that leaves the count alone is noticed.
    DWORD got = 99;
    ASSERT_TRUE(ReadFile(h, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Asking past the end is no error: the count says how much came.
    ASSERT_TRUE(ReadFile(h, buffer, 16, &got, nullptr));
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    ASSERT_TRUE(ReadFile(h, buffer, 16, &got, nullptr));
    EXPECT_EQ(got, 0u);

    // The three origins in turn: 0 from the start gives 0, 3 from there gives 3, and -2 from the
    // end of 10 bytes gives 8, which leaves "89" to read. A target before the start is refused.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_CURRENT), 3u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 8u);
    ASSERT_TRUE(ReadFile(h, buffer, 16, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "89");
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);

    // A read-only handle cannot write.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadBytes(path), "0123456789");
}

TEST_F(KernelFileTest, AFileThatShrinksOrGrowsWhileReadIsReadAsItIs)
{
    std::string path = folder.file("moving");
    WriteBytes(path, std::string(3000, 'a'));
    HANDLE h = OpenForReading(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string buffer(4000, '\0');
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buffer.data(), 1000, &got, nullptr));
    EXPECT_EQ(got, 1000u);

    // The position is 1000 after the first read. Cutting the file to 1500 leaves 500 bytes to get,
    // although the file had 3000 when it was opened, and the size is asked afresh too.
    ASSERT_EQ(::truncate(path.c_str(), 1500), 0);
    ASSERT_TRUE(ReadFile(h, buffer.data(), 1000, &got, nullptr));
    EXPECT_EQ(got, 500u);
    EXPECT_EQ(GetFileSize(h, nullptr), 1500u);

    // The position is now 1500, so of the 2500 new bytes the last 1000 are read. The open handle
    // follows the file as it is rewritten in place.
    WriteBytes(path, std::string(2500, 'b'));  // truncated and rewritten behind our back
    ASSERT_TRUE(ReadFile(h, buffer.data(), 4000, &got, nullptr));
    EXPECT_EQ(got, 1000u);
    EXPECT_EQ(buffer.substr(0, got), std::string(1000, 'b'));
    EXPECT_TRUE(CloseHandle(h));
}

TEST_F(KernelFileTest, ASizePastThirtyTwoBitsNeedsTheHighPart)
{
    std::string path = folder.file("sparse");
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 2^32 + 7 splits into a high part of 1 and a low part of 7. ftruncate makes the file sparse,
    // so it takes next to no disk space.
    const off_t size = (off_t(1) << 32) + 7;
    if (::ftruncate(fd, size) != 0) {
        ::close(fd);
        GTEST_SKIP() << "the temporary folder's file system has no sparse files of 4 GiB";
    }
    ::close(fd);
    HANDLE h = OpenForReading(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Handing back the low 32 bits (7) would make a huge file look small.
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(h, &high), 7u);
    EXPECT_EQ(high, 1u);
    // The new position has the same problem as the size: without a place for the high part it
    // cannot be reported, so the call fails. With one, the low part 7 is returned and the high
    // part 1 is stored.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    LONG moveHigh = 0;
    EXPECT_EQ(SetFilePointer(h, 0, &moveHigh, FILE_END), 7u);
    EXPECT_EQ(moveHigh, 1);
    EXPECT_TRUE(CloseHandle(h));
}

TEST_F(KernelFileTest, StaleAndForgedHandlesFindNothing)
{
    std::string path = folder.file("f");
    WriteBytes(path, "abc");
    HANDLE h = OpenForReading(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
    // The same path is opened right after the close, when reuse of the number would be most
    // likely. A reused number would let the stale handle reach the new file.
    HANDLE again = OpenForReading(path);  // never hands out the old number again
    EXPECT_NE(again, h);

    char buffer[4];
    DWORD got = 99;
    for (HANDLE bad : {h, HANDLE(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(uintptr_t(0x1234567))}) {
        // Cleared on every round, so that ERROR_INVALID_HANDLE left by the previous bad handle
        // cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(ReadFile(bad, buffer, 3, &got, nullptr));
        // The count is set to 0 on failure too. The first round shows it, as got comes in as 99.
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(WriteFile(bad, buffer, 3, &got, nullptr));
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
        EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_FALSE(CloseHandle(bad));
    }
    // The live handle still closes, so none of the bad ones reached it.
    EXPECT_TRUE(CloseHandle(again));
}

TEST_F(KernelFileTest, ReadWriteOpenAndDelete)
{
    std::string path = folder.file("rw");
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &count, nullptr));
    EXPECT_EQ(count, 11u);
    // SetEndOfFile cuts at the current position, so moving to 5 first turns "hello world" into
    // "hello".
    EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadBytes(path), "hello");

    // CREATE_NEW only ever makes a file; now that the path exists, the same call that worked above
    // has to fail.
    EXPECT_EQ(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));

    EXPECT_TRUE(DeleteFileW(Wide(path).c_str()));
    EXPECT_FALSE(DeleteFileW(Wide(path).c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A directory is not deleted through this call, not even the test's own folder.
    EXPECT_FALSE(DeleteFileW(Wide(folder.path()).c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
}

// A replacing handle puts its text in place only when closed after clean writes.
TEST_F(KernelFileTest, ReplacingHandleCommitsOnlyOnACleanClose)
{
    std::string path = folder.file("doc");
    WriteBytes(path, "old");

    HANDLE h = OpenForSaving(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadBytes(path), "old");  // nothing is replaced while the save runs
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(h, "new text", 8, &count, nullptr));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadBytes(path), "new text");

    // Closed without a write: abandoned, the file as it was.
    h = OpenForSaving(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // CloseHandle returns FALSE here although the handle was valid: for a replacing handle the
    // result tells whether the file was replaced.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANCELLED));
    EXPECT_EQ(ReadBytes(path), "new text");

    // A failed write poisons the handle: the close discards even after later writes work.
    h = OpenForSaving(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The count starts when the fault is set: earlier writes in this test have already gone
    // through, and 1 means the next one.
    platform::FileFaults::FailNth(platform::FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(WriteFile(h, "abc", 3, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    // The fault hits one call only, so this write works. The handle itself must remember the
    // earlier failure, and the close reports that first error, not ERROR_CANCELLED.
    EXPECT_TRUE(WriteFile(h, "abc", 3, &count, nullptr));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(ReadBytes(path), "new text");

    // A short write is reported as such, with the count that did get written.
    h = OpenForSaving(path);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Half of the 6 bytes are written before the error, so count is 3 while WriteFile still
    // returns FALSE. A caller cannot take a nonzero count for success.
    platform::FileFaults::ShortWriteNth(1, EIO);
    EXPECT_FALSE(WriteFile(h, "abcdef", 6, &count, nullptr));
    EXPECT_EQ(count, 3u);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(ReadBytes(path), "new text");
    // Only the document is left: any working file from the abandoned saves would appear in this
    // list.
    EXPECT_EQ(folder.entries(), std::set<std::string>{"doc"});

    // An abandoned save of a new file leaves no file behind: only a clean close makes one.
    h = OpenForSaving(folder.file("fresh"));
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(folder.entries(), std::set<std::string>{"doc"});
}

TEST_F(KernelFileTest, NewFileGetsTheUsualModeAndReplacedFileKeepsItsOwn)
{
    // The mask belongs to the whole process, so it is set to a known value for the save and put
    // back afterwards. A new file's usual 0666 without the bits of 022 gives 0644.
    mode_t mask = ::umask(022);
    std::string fresh = folder.file("fresh");
    HANDLE h = OpenForSaving(fresh);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(h, "x", 1, &count, nullptr));
    ASSERT_TRUE(CloseHandle(h));
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    std::string script = folder.file("script");
    WriteBytes(script, "old");
    // 0751 has execute bits that a newly made file would not get, so finding it after the save
    // proves that the mode was carried over from the replaced file.
    ASSERT_EQ(::chmod(script.c_str(), 0751), 0);
    h = OpenForSaving(script);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(h, "new", 3, &count, nullptr));
    ASSERT_TRUE(CloseHandle(h));
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    EXPECT_EQ(ReadBytes(script), "new");
}

// Names that are not valid UTF-8 reach the application as lone surrogates and open the
// very same file again.
TEST_F(KernelFileTest, UndecodableFileNamesRoundTripThroughTheApi)
{
    // "ok-\xC3\xA9" is valid UTF-8 and stands among the others as the ordinary case. The last name
    // is a surrogate encoded in three bytes, which UTF-8 does not allow.
    const std::string names[] = {"caf\xE9.txt", "\xFF\xFE", "a\x80z", "ok-\xC3\xA9", "\xED\xA0\x80"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each file holds its own name, so opening the wrong one shows in the content.
        WriteBytes(folder.file(name), "content of " + name);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::string hostName = entry.path().filename().string();
        SCOPED_TRACE(hostName);
        // For the name with byte E9 the text holds the lone surrogate U+DCE9, and CreateFileW has
        // to turn it back into that single byte to find the file.
        std::u16string wide = platform::FromHostBytes(folder.path() + "/" + hostName);
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        char buffer[64];
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(h, buffer, sizeof(buffer), &got, nullptr));
        EXPECT_EQ(std::string(buffer, got), "content of " + hostName);
        EXPECT_TRUE(CloseHandle(h));
    }
}

}  // namespace
