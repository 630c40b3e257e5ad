// The window tests' own support, run in a copy of this test program: a helper's skip or fatal failure ends
// the test that called it, and what a test's programs started in turn ends when the test is killed.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "process_guard.hpp"
#include "test_dir.hpp"
#include "test_step.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto {
namespace {

constexpr const char* kPlan = "ZELTO_TEST_SUPPORT_CHILD";

void skipping_helper() { GTEST_SKIP() << "not here"; }
void failing_helper() { ASSERT_TRUE(false) << "the helper's own check"; }

// Runs only as a copy started by the tests below, told what to do by kPlan.
TEST(TestSupportChild, Child) {
    const char* plan = std::getenv(kPlan);
    if (!plan) GTEST_SKIP() << "runs only as a helper process of TestSupport";
    const std::string what = plan;
    if (what == "skip") ZELTO_STEP(skipping_helper());
    if (what == "fail") ZELTO_STEP(failing_helper());
    if (what == "skip" || what == "fail") {
        std::puts("the test went on");
        ADD_FAILURE() << "the test went on";
        return;
    }
    // "orphan": a program whose own child outlives it, as a bus launcher's daemon would.
    testkit::ChildProcess shell("/bin/sh", {"-c", "sleep 600 & echo $! > " + what + "; wait"}, {});
    std::string pid;
    ASSERT_TRUE(testkit::wait_until([&] { return !(pid = test::read(what)).empty() && pid.back() == '\n'; },
                                    std::chrono::seconds(60)));
    test::end_with_this_process({shell.pid()});
    std::printf("orphan %s", pid.c_str());
    std::fflush(stdout);
    for (;;) ::pause();
}

// A copy of this program running TestSupportChild.Child with `plan`, its output in `out`.
testkit::ChildProcess child(const std::string& plan, const std::filesystem::path& out) {
    return testkit::ChildProcess("/proc/self/exe", {"--gtest_filter=TestSupportChild.Child"},
                                 {std::string(kPlan) + "=" + plan, "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                                  "GTEST_OUTPUT", "GTEST_FILTER"},
                                 out);
}

TEST(TestSupport, AHelpersSkipOrFatalFailureEndsTheTestThatCalledIt) {
    test::TempDir dir;
    for (const std::string plan : {"skip", "fail"}) {
        const auto out = dir.path / (plan + ".txt");
        int code = -2;
        {
            testkit::ChildProcess run = child(plan, out);
            code = run.wait(std::chrono::minutes(2));
        }
        const std::string said = test::read(out);
        EXPECT_EQ(said.find("the test went on"), std::string::npos) << said;
        if (plan == "skip") {
            EXPECT_EQ(code, 0) << said;
            EXPECT_NE(said.find("[  SKIPPED ]"), std::string::npos) << said;
        } else {
            EXPECT_EQ(code, 1) << said;
        }
    }
}

// The copy's process group is killed, as a test runner's time limit does: the program its shell started
// ends too, though it is in no group of the test's and nothing of the test ran after the kill.
TEST(TestSupport, WhatATestsProgramsStartedEndsWhenTheTestIsKilled) {
    test::TempDir dir;
    const auto out = dir.path / "out.txt";
    testkit::ChildProcess run = child((dir.path / "orphan.pid").string(), out);
    long orphan = 0;
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            const std::string said = test::read(out);
            const auto at = said.find("orphan ");
            return at != std::string::npos && std::sscanf(said.c_str() + at, "orphan %ld", &orphan) == 1 && orphan > 0;
        },
        std::chrono::minutes(2)))
        << test::read(out);
    const int fd = test::pidfd_open(static_cast<pid_t>(orphan));
    ASSERT_GE(fd, 0) << "the orphan-to-be ended early";
    ASSERT_EQ(::kill(-run.pid(), SIGKILL), 0);
    pollfd ended{fd, POLLIN, 0};
    const bool gone = ::poll(&ended, 1, 60'000) == 1;
    EXPECT_TRUE(gone) << "process " << orphan << " outlived the killed test";
    if (!gone) (void)::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    ::close(fd);
}

}  // namespace
}  // namespace zelto
