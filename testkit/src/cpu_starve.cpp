#include "zelto/testkit/cpu_starve.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace zelto::testkit {

namespace {

// The last core this process may run on: a test pinned to cores (taskset) keeps to them.
int last_allowed_core() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    for (int c = CPU_SETSIZE - 1; c >= 0; --c)
        if (CPU_ISSET(c, &set)) return c;
    return -1;
}

}  // namespace

CpuStarve::CpuStarve(pid_t pid, int busy) {
    const int core = last_allowed_core();
    if (core < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    for (int i = 0; i < busy; ++i)
        busy_.emplace_back([this, one] {
            (void)::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    // Thread by thread: affinity and priority are each thread's own. A thread started later takes its
    // starter's.
    std::error_code ec;
    bool all = true, any = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        const bool moved = ::sched_setaffinity(tid, sizeof one, &one) == 0 &&
                           ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19) == 0;
        all = all && moved;
        any = true;
    }
    held_ = !ec && any && all;
}

CpuStarve::~CpuStarve() {
    stop_.store(true);
    for (std::thread& t : busy_) t.join();
}

}  // namespace zelto::testkit
