// The machine's description and version queries.
#include "host.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>

namespace peers {
namespace {

// Gathers what a report says about the machine and its programs, by reading /proc, making system
// calls and running shell commands. The functions keep no state between calls. Each private helper
// serves one public function: CpuModel supplies MachineLine, Trim tidies the result of
// FirstLineOf, and PathOf gives OnPath its folders. TavroVersion goes through FirstLineOf to ask
// git for a commit. A lookup that finds nothing yields a fallback text or an empty string.
std::string CpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.starts_with("model name")) {
            auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

std::string Trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// The first PATH entry wins. The default applies only when there is no entry; "PATH=" gives an
// empty list, in which OnPath finds nothing.
std::string PathOf(const std::vector<std::string>& env)
{
    for (const auto& e : env) {
        if (e.starts_with("PATH="))
            return e.substr(5);
    }
    return "/usr/bin:/bin";
}

}  // namespace

std::string MachineLine()
{
    utsname host{};
    ::uname(&host);
    return std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " cores (nproc), " + CpuModel() + ", Linux " +
           host.release;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string UtcNow()
{
    char date[64];
    std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return date;
}

std::string FirstLineOf(const std::string& shellCommand)
{
    // A throw-away HOME keeps version queries from creating files in the real one.
    std::string command = "cd /tmp && HOME=/nonexistent " + shellCommand + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char line[512] = {};
    std::string first;
    if (std::fgets(line, sizeof line, pipe))
        first = line;
    // Reads the rest of the output so that the command can finish writing instead of being killed
    // by a closed pipe. The rest of a line longer than 511 characters is dropped here too.
    while (std::fgets(line, sizeof line, pipe)) {}
    ::pclose(pipe);
    return Trim(first);
}

bool OnPath(const std::string& program, const std::vector<std::string>& env)
{
    std::stringstream dirs(PathOf(env));
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::string TavroVersion(const std::string& measured, const std::string& built, const std::string& sourceDir)
{
    std::error_code error;
    // equivalent() compares the files themselves, so two spellings of one path match. With the
    // error argument a missing file gives false instead of an exception, and the path is reported.
    if (!std::filesystem::equivalent(measured, built, error))
        return "the program at " + measured + " (its commit is not known here)";
    // FirstLineOf changes to /tmp first, so sourceDir has to be an absolute path.
    std::string commit = FirstLineOf("git -C '" + sourceDir + "' describe --always --dirty");
    return commit.empty() ? std::string("commit unknown") : "commit " + commit;
}

}  // namespace peers
