// A test program killed outright leaves no PostgreSQL cluster behind: a copy of this program starts
// one and is killed, and its postmaster and folder must go.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
    while ((alive(pid) || std::filesystem::exists(folder)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(alive(pid)) << "the postmaster " << pid << " still runs";
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " is still there";

    // Whatever the outcome, this test leaves nothing of its own behind.
    if (alive(pid)) ::kill(pid, SIGQUIT);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace zelto::server
