#pragma once
// A private PostgreSQL cluster for one test: initdb into the test's own folder (as the postgres
// user when the tests run as root, which initdb refuses), started on a free loopback port, stopped
// and removed with the test, or by its watchdog when the test program dies first. Absent when the
// machine has no PostgreSQL.
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "server_test_dir.hpp"
#include "zelto/testkit/loopback.hpp"

extern char** environ;

namespace zelto::server::test {

class PgCluster {
public:
    // On `port` when given, else on a free one that stays its own while a test stops and starts it.
    static std::unique_ptr<PgCluster> start(std::uint16_t port = 0) {
        // The distribution keeps the server's programs under its major version.
        std::string bin;
        std::error_code ec;
        for (const auto& v : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(v.path() / "bin" / "initdb")) bin = (v.path() / "bin").string();
        if (bin.empty()) return nullptr;
        auto c = std::unique_ptr<PgCluster>(new PgCluster());
        c->bin_ = bin;
        c->data_ = c->dir_.path + "/pg";
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (pw == nullptr) return nullptr;
            c->as_ = "runuser -u postgres -- ";
            if (::chown(c->dir_.path.c_str(), pw->pw_uid, pw->pw_gid) != 0) return nullptr;
        }
        if (!c->watch()) return nullptr;
        if (!c->sh(fmt::format("{}/initdb -D {} -A trust -U zelto --no-sync --no-instructions", bin, c->data_))) return nullptr;
        c->port_ = port != 0 ? port : testkit::lasting_loopback_port();
        if (!c->sh(fmt::format("{}/pg_ctl -D {} -l {}/log -w -o \"-p {} -k {} -c listen_addresses=127.0.0.1 -c fsync=off\" start",
                               bin, c->data_, c->dir_.path, c->port_, c->dir_.path)))
            return nullptr;
        c->running_ = true;
        return c;
    }
    ~PgCluster() {
        stop();
        if (watch_ >= 0) {
            // Stopped and about to be removed here: the watchdog only exits.
            (void)!::write(watch_, "done\n", 5);
            ::close(watch_);
        }
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    std::string url() const { return fmt::format("postgresql://zelto@127.0.0.1:{}/postgres", port_); }
    const std::string& folder() const { return dir_.path; }
    // The running postmaster's pid, from its lock file.
    std::optional<pid_t> postmaster() const {
        std::ifstream in(data_ + "/postmaster.pid");
        long pid = 0;
        if (!(in >> pid) || pid <= 0) return std::nullopt;
        return static_cast<pid_t>(pid);
    }
    bool stop() {
        if (!running_) return true;
        running_ = false;
        return sh(fmt::format("{}/pg_ctl -D {} -m fast -w stop", bin_, data_));
    }
    // Stopped at once, as on a crash: no checkpoint, every session cut.
    bool stop_now() {
        if (!running_) return true;
        running_ = false;
        return sh(fmt::format("{}/pg_ctl -D {} -m immediate -w stop", bin_, data_));
    }
    bool restart() {
        running_ = sh(fmt::format("{}/pg_ctl -D {} -l {}/log -w -o \"-p {} -k {} -c listen_addresses=127.0.0.1 -c fsync=off\" start",
                                  bin_, data_, dir_.path, port_, dir_.path));
        return running_;
    }

private:
    PgCluster() = default;
    bool sh(const std::string& cmd) const { return std::system((as_ + cmd + " >/dev/null 2>&1").c_str()) == 0; }

    // The cluster outlives a test program killed outright (SIGKILL, a time-out): pg_ctl starts postgres
    // in a session of its own. So a watchdog shell waits on a pipe that only this process holds open
    // (close-on-exec, so neither postgres nor any other child keeps it): at its end-of-file, however
    // this process ended, it stops the cluster at once and removes the folder. It runs in a session of
    // its own and leaves its short-lived parent at once, so neither a terminal's signals nor a kill of
    // this program's process tree reach it.
    bool watch() {
        static constexpr const char* kWatch =
            "( read -r word <&3; [ \"$word\" = done ] && exit 0\n"
            "  if [ -n \"$1\" ]; then runuser -u \"$1\" -- \"$2/pg_ctl\" -D \"$3\" -m immediate -w stop\n"
            "  else \"$2/pg_ctl\" -D \"$3\" -m immediate -w stop; fi\n"
            "  rm -rf \"$4\" ) >/dev/null 2>&1 &";
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, fds[0], 3);
        posix_spawn_file_actions_addclosefrom_np(&fa, 4);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        std::string user = as_.empty() ? "" : "postgres";
        std::string sh = "/bin/sh", c = "-c", script = kWatch, name = "zelto-pg-watch";
        char* argv[] = {sh.data(), c.data(), script.data(), name.data(), user.data(), bin_.data(), data_.data(),
                        dir_.path.data(), nullptr};
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, sh.c_str(), &fa, &attr, argv, environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[0]);
        int status = 0;
        if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ::close(fds[1]);
            return false;
        }
        watch_ = fds[1];
        return true;
    }

    TempDir dir_;
    std::string bin_;
    std::string data_;
    std::string as_;
    std::uint16_t port_ = 0;
    bool running_ = false;
    int watch_ = -1;
};

}  // namespace zelto::server::test
