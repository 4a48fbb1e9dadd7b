// The desktop the window comparison runs on: its own Xvfb (started with -noreset, so that a
// client's connection does not wait for the server to reset after the last one left) and a
// session bus, as a desktop has, for the editors that look for one. Both end with the object.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace peers {

class Desktop {
public:
    // Starts both; nullptr with the step that failed in error.
    static std::unique_ptr<Desktop> Start(std::string& error);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const std::string& display() const { return display_; }  // ":N"
    const std::string& busAddress() const { return bus_; }   // empty when none could be had

private:
    Desktop() = default;
    pid_t xvfb_ = -1;
    pid_t busDaemon_ = -1;
    std::string display_;
    std::string bus_;
};

}  // namespace peers
