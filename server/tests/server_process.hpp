#pragma once
// A zelto-server process of a test's own: started on a free port with its own data folder, its
// listening line read back, stopped by signal when the test is done with it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto_test_paths.hpp"

extern char** environ;

namespace zelto::server::test {

// Runs the server program with `args`, the key variable taken out of its environment; its first
// line of standard output (and of its errors too, with `errors`), or nothing when it ends or a
// minute goes by without one.
struct ServerRun {
    pid_t pid = -1;
    int out = -1;

    // `nofile`: the child's descriptor limit, set in the child alone.
    static std::unique_ptr<ServerRun> spawn(const std::vector<std::string>& args, const std::vector<std::string>& env_add = {},
                                            bool errors = false, const rlimit* nofile = nullptr) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        if (errors) posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
        std::vector<std::string> argv_s{ZELTO_SERVER_PATH};
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_s;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "ZELTO_SERVER_KEY=", 17) != 0) env_s.emplace_back(*e);
        env_s.insert(env_s.end(), env_add.begin(), env_add.end());
        std::vector<char*> envp;
        for (auto& e : env_s) envp.push_back(e.data());
        envp.push_back(nullptr);
        auto run = std::make_unique<ServerRun>();
        int rc = 0;
        if (nofile == nullptr) {
            rc = ::posix_spawn(&run->pid, argv[0], &fa, nullptr, argv.data(), envp.data());
        } else {
            // Only calls that are safe between fork and exec in a process with threads.
            run->pid = ::fork();
            if (run->pid == 0) {
                ::dup2(fds[1], 1);
                if (errors) ::dup2(fds[1], 2);
                if (::setrlimit(RLIMIT_NOFILE, nofile) != 0) ::_exit(126);
                ::execve(argv[0], argv.data(), envp.data());
                ::_exit(127);
            }
            rc = run->pid < 0 ? errno : 0;
        }
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            return nullptr;
        }
        run->out = fds[0];
        return run;
    }

    std::optional<std::string> line() {
        std::string got;
        for (;;) {
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, 60'000) <= 0) return std::nullopt;
            char c = 0;
            if (::read(out, &c, 1) != 1) return got.empty() ? std::nullopt : std::optional<std::string>(got);
            if (c == '\n') return got;
            got.push_back(c);
        }
    }

    int stop(int sig) {
        if (pid <= 0) return -1;
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    ~ServerRun() {
        stop(SIGKILL);
        if (out >= 0) ::close(out);
    }
};

// A listening server: its port read from the line it prints.
struct ServerProcess {
    std::unique_ptr<ServerRun> run;
    std::uint16_t port = 0;

    // `file_limit`: the largest file the server may write, in bytes (0: none), as on a disk that is full.
    // With `log`, its log comes after the listening line in `run->line()`.
    static std::optional<ServerProcess> start(const std::string& data, std::vector<std::string> extra = {},
                                              std::uint16_t port = 0, std::uint64_t file_limit = 0, bool log = false,
                                              const rlimit* nofile = nullptr) {
        std::vector<std::string> args{"--data", data, "--port", std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        ServerProcess p;
        // The child takes the limit with it; this process has its own back at once.
        rlimit was{};
        ::getrlimit(RLIMIT_FSIZE, &was);
        if (file_limit != 0) {
            rlimit lower = was;
            lower.rlim_cur = file_limit;
            ::setrlimit(RLIMIT_FSIZE, &lower);
        }
        p.run = ServerRun::spawn(args, {}, log, nofile);
        if (file_limit != 0) ::setrlimit(RLIMIT_FSIZE, &was);
        if (!p.run) return std::nullopt;
        auto l = p.run->line();
        for (std::string_view scheme : {"ws", "wss"}) {
            const std::string head = "zelto-server listening on " + std::string(scheme) + "://127.0.0.1:";
            if (!l || l->rfind(head, 0) != 0) continue;
            p.port = static_cast<std::uint16_t>(std::stoul(l->substr(head.size())));
            p.secure = scheme == "wss";
            return p;
        }
        return std::nullopt;
    }

    std::string url(std::string_view query = {}) const {
        return std::string(secure ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port) + "/" + std::string(query);
    }
    bool secure = false;
};

// What `zelto-server key --data DIR` prints.
inline std::optional<std::string> server_key_of(const std::string& data) {
    auto run = ServerRun::spawn({"key", "--data", data});
    if (!run) return std::nullopt;
    auto l = run->line();
    const int status = run->stop(0);
    (void)status;
    return l;
}

}  // namespace zelto::server::test
