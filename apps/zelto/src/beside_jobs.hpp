#pragma once
// Work handed off the frame loop: run in order on one thread of its own, started with the first job and
// joined by the owner. A job that waits for a child process ends when the platform's stop ends the child.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zelto {

class BesideJobs {
public:
    explicit BesideJobs(std::string thread_name) : name_(std::move(thread_name)) {}
    BesideJobs(const BesideJobs&) = delete;
    BesideJobs& operator=(const BesideJobs&) = delete;
    // The jobs posted so far are finished first (the platform's stop ends the waits among them).
    ~BesideJobs();

    // False when the job was not taken (the owner is going, or no thread could start): it never runs.
    bool post(std::function<void()> job);

private:
    void run();

    std::string name_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace zelto
