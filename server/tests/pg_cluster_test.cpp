// A test program killed outright leaves no PostgreSQL cluster behind: a copy of this program starts
// one and is killed, and its postmaster and folder must go.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pg_cluster.hpp"
#include "test_child.hpp"

namespace zelto::server {
namespace {

constexpr const char* kPlan = "ZELTO_PG_CLUSTER_CHILD";

// Alive and not yet a zombie: a process left to an ancestor that never reaps it stays listed.
bool alive(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto paren = line.rfind(')');
    return paren == std::string::npos || line.size() < paren + 3 || line[paren + 2] != 'Z';
}

int ms_left(std::chrono::steady_clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits until a process that isn't this one's child has ended (a zombie counts as ended), or the time
// runs out: its pid descriptor becomes readable at its end.
bool ended_by(pid_t pid, std::chrono::steady_clock::time_point until) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return !alive(pid);
    pollfd p{fd, POLLIN, 0};
    const bool ended = ::poll(&p, 1, ms_left(until)) == 1;
    ::close(fd);
    return ended;
}

// Waits until the folder is gone, or the time runs out: its parent is watched before the folder is
// looked at, so a removal in between is still seen.
bool removed_by(const std::string& folder, std::chrono::steady_clock::time_point until) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return !std::filesystem::exists(folder);
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    const bool watched = ::inotify_add_watch(fd, parent.c_str(), IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF) >= 0;
    bool gone = !std::filesystem::exists(folder);
    while (watched && !gone) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms_left(until)) != 1) break;
        char events[4096];
        while (::read(fd, events, sizeof events) > 0) {
        }
        gone = !std::filesystem::exists(folder);
    }
    ::close(fd);
    return gone;
}

}  // namespace

TEST(PgClusterDeath, Child) {
    if (!std::getenv(kPlan)) GTEST_SKIP() << "runs only as a helper process of PgClusterDeath tests";
    auto pg = test::PgCluster::start();
    if (!pg) return zelto::test::child_say("none");
    const auto pid = pg->postmaster();
    if (!pid) return zelto::test::child_say("no postmaster pid");
    zelto::test::child_say(fmt::format("{} {}", *pid, pg->folder()));
    // Held until the parent kills this process.
    char go = 0;
    (void)!::read(zelto::test::kChildGo, &go, 1);
}

TEST(PgClusterDeath, AKilledTestProgramLeavesNoClusterRunningNorItsFolder) {
    auto child = zelto::test::spawn_child(kPlan, "hold", "PgClusterDeath.Child");
    const auto said = child->line();
    ASSERT_TRUE(said) << "the helper said nothing";
    if (*said == "none") GTEST_SKIP() << "no PostgreSQL on this machine";
    std::istringstream in(*said);
    pid_t pid = 0;
    std::string folder;
    ASSERT_TRUE(in >> pid >> folder) << *said;
    ASSERT_TRUE(alive(pid));
    ASSERT_TRUE(std::filesystem::exists(folder));

    ::kill(child->pid, SIGKILL);
    child->wait();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    EXPECT_TRUE(ended_by(pid, until)) << "the postmaster " << pid << " still runs";
    EXPECT_TRUE(removed_by(folder, until)) << folder << " is still there";

    // Whatever the outcome, this test leaves nothing of its own behind.
    if (alive(pid)) ::kill(pid, SIGQUIT);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace zelto::server
