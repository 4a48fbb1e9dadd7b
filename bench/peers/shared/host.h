// What the comparisons learn about the machine and the programs on it: the machine's line in
// a report's header, its load, the time, and a program's version line.
#pragma once

#include <string>
#include <vector>

namespace peers {

// "15 cores (nproc), <processor model>, Linux <release>"
std::string MachineLine();
// The three figures of /proc/loadavg: other work on the machine skews the times.
std::string LoadAverage();
std::string UtcNow();
// Runs a shell command and returns its first line of output (empty if it failed).
std::string FirstLineOf(const std::string& shellCommand);
// How a report names the tavro it measured: the source tree's commit when it is the program
// built with the comparison (`built`), else its path, as a build given with --tavro may be of
// any commit.
std::string TavroVersion(const std::string& measured, const std::string& built, const std::string& sourceDir);
// Whether `program` is an executable in a folder of env's PATH (/usr/bin:/bin without one).
bool OnPath(const std::string& program, const std::vector<std::string>& env);

}  // namespace peers
