#pragma once
// A copy of this test program run as a helper process: it runs one test (chosen by a filter) told
// what to do by an environment variable, reports lines on fd 3 and reads a go byte on fd 4.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.hpp"
#include "raw_socket.hpp"

extern char** environ;

namespace zelto::test {

inline constexpr int kChildOut = 3;
inline constexpr int kChildGo = 4;

// In the helper process: one line to the parent.
inline void child_say(const std::string& line) {
    const std::string l = line + "\n";
    (void)::write(kChildOut, l.data(), l.size());
}

struct Child {
    pid_t pid = -1;
    UniqueFd out;
    UniqueFd go;
    LineReader lines;

    // The next line it reports, or nothing at its end or after a minute of silence.
    std::optional<std::string> line() { return lines.next(out.get()); }
    int wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            wait();
        }
    }
};

// Runs this program's test `test_name` with `variable`=`plan` in its environment.
inline std::unique_ptr<Child> spawn_child(std::string_view variable, const std::string& plan,
                                          std::string_view test_name) {
    int out[2];
    int go[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(go, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], kChildOut);
    posix_spawn_file_actions_adddup2(&fa, go[0], kChildGo);
    std::vector<std::string> env_text{std::string(variable) + "=" + plan};
    // Not the parent's shard or output settings: the child runs its one test whatever share this is.
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("GTEST_")) env_text.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + std::string(test_name);
    char* argv[] = {exe.data(), filter.data(), nullptr};
    auto c = std::make_unique<Child>();
    EXPECT_EQ(::posix_spawn(&c->pid, exe.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(go[0]);
    c->out = UniqueFd(out[0]);
    c->go = UniqueFd(go[1]);
    return c;
}

}  // namespace zelto::test
