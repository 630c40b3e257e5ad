#pragma once
// A process held to a sliver of one core, as on a machine far busier than the test's: every thread of
// it moves to one core at the lowest priority, beside busy threads of the test's own on that core.
// What a wall-clock bound inside the process assumed of the machine shows then, every run.
#include <atomic>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace zelto::testkit {

class CpuStarve {
public:
    // `busy`: the test's threads spinning on that core.
    explicit CpuStarve(pid_t pid, int busy = 2);
    CpuStarve(const CpuStarve&) = delete;
    CpuStarve& operator=(const CpuStarve&) = delete;
    // The busy threads end; the process keeps its core and priority (its threads can't be raised again
    // without privileges), so it is one about to end.
    ~CpuStarve();

    // Every thread of the process was moved.
    bool holds() const { return held_; }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> busy_;
    bool held_ = false;
};

}  // namespace zelto::testkit
