// The test files, made from deterministic words, and the per-run folder.
#include "test_files.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace peers {
namespace {

namespace fs = std::filesystem;

// Deterministic words of 2..9 letters (the last fills up to `length`), separated by single
// spaces.
class WordSource {
public:
    explicit WordSource(std::uint32_t seed) : state_(seed) {}
    std::string Words(size_t length)
    {
        std::string text;
        // A word and its space take at most 10 characters, so going on only while more than 10 are
        // missing leaves 1 to 10 for the last word. The text thus has exactly the length asked for
        // and never ends in a space.
        while (length - text.size() > 10) {
            text += Word(2 + Next() % 8);
            text += ' ';
        }
        text += Word(length - text.size());
        return text;
    }

private:
    std::uint32_t Next()
    {
        // Unsigned arithmetic wraps at 32 bits, which gives the same sequence on every machine.
        // The upper half is returned because the low bits of such a generator repeat after short
        // periods.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 16;
    }
    std::string Word(size_t n)
    {
        std::string w;
        for (size_t i = 0; i < n; ++i)
            w += static_cast<char>('a' + Next() % 26);
        return w;
    }
    std::uint32_t state_;
};

constexpr size_t kFileBytes = 63999;
constexpr size_t kLines = 839;
constexpr size_t kNeedle = 40;

}  // namespace

TestFile FileOfLines()
{
    WordSource words(20261215);
    size_t longLines = kFileBytes - kLines * 76;  // lines of 76 characters plus LF
    std::string bytes;
    for (size_t i = 0; i < kLines; ++i) {
        // Spreads the longer lines evenly: 63,999 - 839 * 76 leaves 235 bytes, and the quotient
        // steps up 235 times over the loop. The first step is at i = 3, where 4 * 235 / 839
        // becomes 1.
        bool isLong = (i + 1) * longLines / kLines != i * longLines / kLines;
        bytes += words.Words(isLong ? 76 : 75) + '\n';
    }
    return {"lines.txt", "63,999-byte file of 839 lines", bytes, bytes.substr(0, kNeedle)};
}

// Expects more than three lines, each ended by an LF. The needle carries over because the first
// line stays.
TestFile FileForTyping(const TestFile& lines)
{
    std::string bytes = lines.bytes;
    // Searching from the last but one byte skips the final LF and finds the one before it, so each
    // pass removes one whole line. For FileOfLines this takes 76 + 76 + 77 bytes and leaves
    // 63,770.
    for (int i = 0; i < 3; ++i)
        bytes.erase(bytes.rfind('\n', bytes.size() - 2) + 1);
    size_t count = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    std::string size = std::to_string(bytes.size());
    // Puts in a single comma, which suits sizes of four to six digits: 63770 becomes 63,770.
    size.insert(size.size() - 3, ",");
    return {"typing.txt", "file of lines without its last 3 (" + size + " bytes, " + std::to_string(count) + " lines)",
            bytes, lines.needle};
}

TestFile FileOfOneLine()
{
    WordSource words(64000);
    std::string bytes = words.Words(kFileBytes - 1) + '\n';
    return {"line.txt", "63,999-byte single line", bytes, bytes.substr(0, kNeedle)};
}

TestFile EmptyFile()
{
    return {"empty.txt", "empty file", "", ""};
}

std::vector<std::string> CleanEnvironment()
{
    std::vector<std::string> env = {
        "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
        "HOME=/nonexistent",  // replaced per run
        "LANG=C.UTF-8",
        "SHELL=/bin/sh",
    };
    for (const char* name : {"USER", "LOGNAME"}) {
        if (const char* value = ::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    }
    return env;
}

// Names in homeFiles must be relative, since joining an absolute path would discard the run
// folder. HOME is only replaced where env has an entry for it, never added.
RunFolder::RunFolder(const std::string& workDir, const std::vector<std::string>& env, const TestFile& file,
                     const std::vector<std::pair<std::string, std::string>>& homeFiles)
{
    static int counter = 0;
    path_ = fs::path(workDir) / ("run-" + std::to_string(++counter));
    fs::create_directories(path_ / "home");
    for (const auto& [name, contents] : homeFiles) {
        fs::path at = path_ / "home" / name;
        fs::create_directories(at.parent_path());
        std::ofstream(at, std::ios::binary) << contents;
    }
    // The temporary stream closes at the end of the statement, so the file is written out before
    // the constructor returns.
    std::ofstream(path_ / file.name, std::ios::binary) << file.bytes;
    env_ = env;
    for (auto& e : env_) {
        if (e.starts_with("HOME="))
            e = "HOME=" + (path_ / "home").string();
    }
}

RunFolder::~RunFolder()
{
    // With an error code remove_all reports a failure there instead of throwing, which in a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace peers
