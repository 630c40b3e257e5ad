#pragma once
// A real zelto-server for a benchmark: forked with its own data folder and settings file on a port the
// system hands out, its log to `log` (or nowhere), and stopped with SIGTERM. ZELTO_BENCH_SERVER names
// another build's program in its place, to compare two in one run; ZELTO_SERVER_PATH is the target's own.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace zelto::bench {

struct ServerChild {
    pid_t pid = -1;
    std::uint16_t port = 0;
    std::FILE* said = nullptr;  // its standard output, kept open until it stops

    ServerChild() = default;
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;
    ~ServerChild() { stop(); }

    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (said != nullptr) std::fclose(std::exchange(said, nullptr));
    }
};

// False when it didn't start or didn't say its port (the child is stopped then).
inline bool server_child_start(ServerChild& child, const std::string& data, const std::string& conf,
                               const char* log = nullptr) {
    int out[2];
    if (::pipe(out) != 0) return false;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        // Its log line per join isn't the benchmark's output.
        const int quiet = ::open(log != nullptr ? log : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (quiet >= 0) ::dup2(quiet, 2);
        const char* program = std::getenv("ZELTO_BENCH_SERVER");
        if (program == nullptr || *program == '\0') program = ZELTO_SERVER_PATH;
        ::execl(program, program, "--data", data.c_str(), "--port", "0", "--config", conf.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    if (child.pid < 0) {
        ::close(out[0]);
        return false;
    }
    child.said = ::fdopen(out[0], "r");
    char line[256] = {};
    unsigned port = 0;
    if (child.said == nullptr || std::fgets(line, sizeof line, child.said) == nullptr ||
        std::sscanf(line, "zelto-server listening on ws://127.0.0.1:%u/", &port) != 1) {
        child.stop();
        return false;
    }
    child.port = static_cast<std::uint16_t>(port);
    return true;
}

// The same in `dir`: its data in dir/data, `settings` written to dir/server.conf first.
inline bool server_child_start_in(ServerChild& child, const std::string& dir, const char* settings,
                                  const char* log = nullptr) {
    const std::string conf = dir + "/server.conf";
    std::FILE* f = std::fopen(conf.c_str(), "w");
    if (f == nullptr) return false;
    const bool written = std::fputs(settings, f) >= 0;
    if (std::fclose(f) != 0 || !written) return false;
    return server_child_start(child, dir + "/data", conf, log);
}

}  // namespace zelto::bench
