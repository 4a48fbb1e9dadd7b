// The files both comparisons open, and the run folder each run gets: a fresh copy of the
// file and an empty HOME, so that every editor starts with its own defaults.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace peers {

struct TestFile {
    std::string name;   // file name inside the run folder
    std::string title;  // how the report names it
    std::string bytes;
    std::string needle;  // the start of the first line; empty: wait for anything visible
};

// 839 lines of 75 or 76 characters and an LF each, 63,999 bytes in all.
TestFile FileOfLines();
// The file of lines without its last three, so that typed letters stay within tavro's
// limit of 64,000 characters.
TestFile FileForTyping(const TestFile& lines);
TestFile FileOfOneLine();
TestFile EmptyFile();

// PATH, LANG=C.UTF-8, SHELL, USER and LOGNAME, and a HOME each run replaces.
std::vector<std::string> CleanEnvironment();

// A folder (removed with the object) holding a HOME with nothing but `homeFiles` (a path
// under HOME, its contents) and a copy of the file; Env() is `env` with HOME pointing there.
class RunFolder {
public:
    RunFolder(const std::string& workDir, const std::vector<std::string>& env, const TestFile& file,
              const std::vector<std::pair<std::string, std::string>>& homeFiles = {});
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    std::string Path() const { return path_.string(); }
    const std::vector<std::string>& Env() const { return env_; }

private:
    std::filesystem::path path_;
    std::vector<std::string> env_;
};

}  // namespace peers
