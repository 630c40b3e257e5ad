#pragma once
// The headless runner as a child with its standard input and output on pipes, asked one line at a
// time, for the tests that run live sessions between real processes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::test {

#ifdef ZELTO_RUN_PATH
class Runner {
public:
    // `env`: "NAME=value" entries set in the child only, e.g. its own config folder; `log`: a file that
    // takes its standard error.
    explicit Runner(std::vector<std::string> args = {}, std::vector<std::string> env = {}, std::string log = {})
        : serves_on_(!args.empty()) {
        int in[2], out[2];
        // Closed on exec: a runner started later must not hold this one's input open past its end.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<char*> argv{const_cast<char*>(ZELTO_RUN_PATH)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            if (!log.empty())
                if (const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); fd >= 0) ::dup2(fd, 2);
            ::close(in[1]);
            ::close(out[0]);
            for (std::string& v : env) ::putenv(v.data());
            ::execv(ZELTO_RUN_PATH, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;
    ~Runner() {
        close_input();
        // A host serves on after its input ends: a failed test still ends it.
        if (serves_on_) signal(SIGTERM);
        wait();
        if (from_ >= 0) ::close(from_);
    }
    // The command's result, or the whole reply when it failed.
    Json run(std::string_view command, const Json& params = Json::object()) {
        const std::string line =
            Json{{"id", ++id_}, {"method", "engine.execute"}, {"params", {{"command", command}, {"params", params}}}}
                .dump() + "\n";
        if (to_ < 0 || ::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return nullptr;
        const Json reply = json_parse(read_line());
        return reply.value("ok", false) ? reply["result"] : reply;
    }
    // The next line the runner wrote ("null" once its output ended).
    std::string read_line() {
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            char chunk[4096];
            const ssize_t n = ::read(from_, chunk, sizeof chunk);
            if (n <= 0) return "null";
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void close_input() {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
    }
    void signal(int sig) const {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    // Its process id until it was waited for.
    pid_t pid() const { return pid_; }
    // Its exit status once it ended (-1 when it was killed by a signal or never started).
    int wait() {
        if (pid_ <= 0) return status_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    int id_ = 0;
    int status_ = -1;
    bool serves_on_ = false;
    std::string buffer_;
};

// Asks until `done` holds for the answer; the two minutes are only there for a run that fails.
template <class Done>
Json ask_until(Runner& r, std::string_view command, const Json& params, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    Json last;
    do {
        last = r.run(command, params);
        if (done(last)) return last;
    } while (!last.is_null() && std::chrono::steady_clock::now() < deadline);
    return last;
}
#endif

}  // namespace zelto::test
