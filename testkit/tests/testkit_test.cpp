#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "zelto/testkit/loopback.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::testkit {
namespace {

using namespace std::chrono_literals;

TEST(Process, EnvironmentChangesReplaceAddAndRemove) {
    ::setenv("ZELTO_TESTING_A", "old", 1);
    ::setenv("ZELTO_TESTING_B", "gone", 1);
    ::unsetenv("ZELTO_TESTING_C");
    const auto env = environment_with({"ZELTO_TESTING_A=new", "ZELTO_TESTING_B", "ZELTO_TESTING_C=added"});
    auto count = [&](std::string_view prefix) {
        return std::count_if(env.begin(), env.end(), [&](const std::string& e) { return e.starts_with(prefix); });
    };
    EXPECT_EQ(count("ZELTO_TESTING_A="), 1);
    EXPECT_EQ(count("ZELTO_TESTING_A=new"), 1);
    EXPECT_EQ(count("ZELTO_TESTING_B="), 0);
    EXPECT_EQ(count("ZELTO_TESTING_C=added"), 1);
    EXPECT_EQ(count("PATH="), std::getenv("PATH") ? 1 : 0);  // the rest is inherited
}

TEST(Process, TextLines) {
    EXPECT_EQ(text_lines("a\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(text_lines("a\n\nlast"), (std::vector<std::string>{"a", "", "last"}));
    EXPECT_TRUE(text_lines("").empty());
}

TEST(Process, RunsOnAnInputFileAndGivesItsOutputAndStatus) {
    const auto in = std::filesystem::path(zelto::test::scratch_dir()) / "zelto_testing_in.txt";
    std::ofstream(in, std::ios::binary) << "one\ntwo\n";
    const ProgramOutput cat = run_with_input("cat", in);
    EXPECT_EQ(cat.status, 0);
    EXPECT_EQ(cat.out, "one\ntwo\n");
    EXPECT_EQ(run_with_input("sh -c 'exit 3'", in).status, 3);
    std::filesystem::remove(in);
}

TEST(Process, ChildSeesItsEnvironmentAndIsKilledWhenDropped) {
    ::setenv("ZELTO_TESTING_GONE", "1", 1);
    ChildProcess ok("/bin/sh", {"-c", R"(test "$ZELTO_TESTING_X" = y && test -z "${ZELTO_TESTING_GONE+set}")"},
                    {"ZELTO_TESTING_X=y", "ZELTO_TESTING_GONE"});
    ASSERT_TRUE(ok.started());
    EXPECT_EQ(ok.wait(10s), 0);
    ChildProcess code("/bin/sh", {"-c", "exit 7"}, {});
    EXPECT_EQ(code.wait(10s), 7);
    {
        ChildProcess slow("/bin/sleep", {"30"}, {});
        ASSERT_TRUE(slow.started());
        EXPECT_EQ(slow.wait(50ms), -1);  // still running: the time limit passes
    }  // killed here, so the test does not wait for it
    ChildProcess missing("/nonexistent/program", {}, {});
    // Read before the wait, which forgets the process: the order a call's arguments are evaluated in is the
    // compiler's to choose.
    const bool missing_started = missing.started();
    EXPECT_EQ(missing.wait(10s), missing_started ? 127 : -1);
}

std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gone, or ended and waiting only to be reaped by whoever adopted it.
bool process_gone(pid_t pid) {
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    const std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

template <typename F>
bool within(std::chrono::milliseconds limit, F done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A child that leaves a grandchild running: the test's standard output (the test runner's pipe) is held by
// neither, and both end with the child's group when the ChildProcess goes.
TEST(Process, ChildrenLeaveTheTestsOutputAloneAndEndWithTheirGroup) {
    test::TempDir dir("zelto-process");
    const auto err = dir.path / "err.txt";
    const auto pid_file = dir.path / "grandchild";
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    std::fflush(stdout);
    const int saved_out = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(saved_out, 0);
    ::dup2(pipe_fds[1], 1);  // the child starts with this pipe as the test's standard output
    ::close(pipe_fds[1]);
    pid_t grandchild = 0;
    {
        ChildProcess child("/bin/sh", {"-c", "sleep 300 & echo $! > \"$0\"; echo said; wait", pid_file.string()}, {}, err);
        ::dup2(saved_out, 1);
        ::close(saved_out);
        ASSERT_TRUE(child.started());
        EXPECT_EQ(::getpgid(child.pid()), child.pid());
        ASSERT_TRUE(within(10s, [&] { return file_text(err).find("said") != std::string::npos; })) << file_text(err);
        grandchild = std::stoi(file_text(pid_file));
        EXPECT_FALSE(process_gone(grandchild));
        // Nobody else holds the pipe's writing end: it reads as ended at once.
        ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
        char c;
        EXPECT_EQ(::read(pipe_fds[0], &c, 1), 0) << "the child holds the test's standard output";
    }
    ::close(pipe_fds[0]);
    EXPECT_TRUE(within(10s, [&] { return process_gone(grandchild); }));
    if (!process_gone(grandchild)) ::kill(grandchild, SIGKILL);
}

// A test that aborts runs no destructor: what it started still ends with it, so the test runner is not
// left waiting on a program, a screen or a bus nobody owns any more.
TEST(Process, ChildrenEndWithATestThatEndsWithoutCleaningUp) {
    test::TempDir dir("zelto-process");
    const auto pid_file = dir.path / "child";
    const auto err = dir.path / "err.txt";
    std::fflush(nullptr);
    const pid_t aborting = ::fork();
    ASSERT_GE(aborting, 0);
    if (aborting == 0) {
        auto* child = new ChildProcess("/bin/sleep", {"300"}, {}, err);
        std::ofstream(pid_file) << child->pid();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(aborting, &status, 0), aborting);
    const std::string text = file_text(pid_file);
    ASSERT_FALSE(text.empty());
    const pid_t child = std::stoi(text);
    EXPECT_TRUE(within(10s, [&] { return process_gone(child); })) << "the child outlived the test that started it";
    if (!process_gone(child)) ::kill(child, SIGKILL);
}

// A listener on a loopback port the system picks: its descriptor and address, the descriptor -1 when it failed.
int loopback_listener(sockaddr_in& a) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    a = sockaddr_in{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) == 0 && ::listen(listener, 1) == 0)
        return listener;
    if (listener >= 0) ::close(listener);
    return -1;
}

TEST(Loopback, LineConnectionAsksAndSeesTheServerClose) {
    sockaddr_in a{};
    const int listener = loopback_listener(a);
    ASSERT_GE(listener, 0);
    // Answers two lines sent at once with two replies in one write, then closes.
    std::thread server([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        std::string got;
        char b[256];
        while (std::count(got.begin(), got.end(), '\n') < 2) {
            const ssize_t n = ::recv(c, b, sizeof b, 0);
            if (n <= 0) break;
            got.append(b, static_cast<std::size_t>(n));
        }
        const std::string reply = "first\nsecond\n";
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    });
    {
        LineConnection conn(ntohs(a.sin_port), 10, 10ms);
        ASSERT_TRUE(conn.connected());
        // "a\nb" is two lines: the server answers only once both came.
        EXPECT_EQ(conn.ask("a\nb"), "first");
        EXPECT_EQ(conn.ask("c"), "second");  // already read, kept for the next ask
        EXPECT_EQ(conn.ask("d"), std::nullopt);
    }
    server.join();
    ::close(listener);

    const std::uint16_t port = free_loopback_port();
    EXPECT_NE(port, 0);
    LineConnection none(port, 2, 1ms);
    EXPECT_FALSE(none.connected());
    EXPECT_EQ(none.ask("x"), std::nullopt);
}

// A port for a listener that goes and comes back lies below the range port-0 binds and outgoing
// connections are handed, and is free to listen on.
TEST(Loopback, ALastingPortIsFreeAndOutsideTheRangeTheSystemHandsOut) {
    unsigned low = 32768;
    if (std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range"); range) range >> low;
    if (low <= 21000) GTEST_SKIP() << "the system hands out every port from " << low;
    for (int i = 0; i < 20; ++i) {
        const std::uint16_t port = lasting_loopback_port();
        EXPECT_GE(port, 20000u);
        EXPECT_LT(port, low) << "a port the system may hand another socket while the listener is down";
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << port;
        EXPECT_EQ(::listen(fd, 1), 0);
        ::close(fd);
    }
}

// A read with a deadline gives up at it, and the line that comes later is still the next one read.
TEST(Loopback, AReadGivesUpAtItsDeadlineAndTheLateLineIsReadNext) {
    sockaddr_in a{};
    const int listener = loopback_listener(a);
    ASSERT_GE(listener, 0);
    std::atomic<bool> answer{false};
    std::jthread server([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        while (!answer.load()) std::this_thread::yield();
        const std::string reply = "late\n";
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    });
    LineConnection conn(ntohs(a.sin_port), 10, 10ms);
    ASSERT_TRUE(conn.connected());
    ASSERT_TRUE(conn.send("asked\n"));
    EXPECT_EQ(conn.read_line(std::chrono::steady_clock::now() + 100ms), std::nullopt);
    answer.store(true);
    EXPECT_EQ(conn.read_line(std::chrono::steady_clock::now() + 60s), "late");
    server.join();
    ::close(listener);
}

}  // namespace
}  // namespace zelto::testkit
