#pragma once
// Quitting has a bound: once the unsaved work is on disk, the process is gone within the limit
// whatever is still being taken down (a hung plugin, a network close). Past it, the stage that was
// running is logged and the process ends at once (status 1).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelto {

class ExitDeadline {
public:
    explicit ExitDeadline(std::chrono::milliseconds limit) : limit_(limit) {}
    ExitDeadline(const ExitDeadline&) = delete;
    ExitDeadline& operator=(const ExitDeadline&) = delete;
    // The teardown ended in time: the watch stops and is joined.
    ~ExitDeadline();

    // Starts the watch (once; later calls do nothing).
    void start();
    // What the teardown does now, named in the log should the limit pass (a literal).
    void stage(const char* what) { stage_.store(what); }

private:
    std::chrono::milliseconds limit_;
    std::atomic<const char*> stage_{"ending"};
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread watch_;
};

}  // namespace zelto
