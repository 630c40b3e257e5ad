#pragma once
// A private PostgreSQL cluster for one test: initdb into the test's own folder (as the postgres
// user when the tests run as root, which initdb refuses), started on a free loopback port, stopped
// and removed with the test. Absent when the machine has no PostgreSQL.
#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "server_test_dir.hpp"
#include "zelto/testkit/loopback.hpp"

namespace zelto::server::test {

class PgCluster {
public:
    static std::unique_ptr<PgCluster> start() {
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
        if (!c->sh(fmt::format("{}/initdb -D {} -A trust -U zelto --no-sync --no-instructions", bin, c->data_))) return nullptr;
        c->port_ = testkit::free_loopback_port();
        if (!c->sh(fmt::format("{}/pg_ctl -D {} -l {}/log -w -o \"-p {} -k {} -c listen_addresses=127.0.0.1 -c fsync=off\" start",
                               bin, c->data_, c->dir_.path, c->port_, c->dir_.path)))
            return nullptr;
        c->running_ = true;
        return c;
    }
    ~PgCluster() { stop(); }

    std::string url() const { return fmt::format("postgresql://zelto@127.0.0.1:{}/postgres", port_); }
    bool stop() {
        if (!running_) return true;
        running_ = false;
        return sh(fmt::format("{}/pg_ctl -D {} -m fast -w stop", bin_, data_));
    }
    bool restart() {
        running_ = sh(fmt::format("{}/pg_ctl -D {} -l {}/log -w -o \"-p {} -k {} -c listen_addresses=127.0.0.1 -c fsync=off\" start",
                                  bin_, data_, dir_.path, port_, dir_.path));
        return running_;
    }

private:
    PgCluster() = default;
    bool sh(const std::string& cmd) const { return std::system((as_ + cmd + " >/dev/null 2>&1").c_str()) == 0; }

    TempDir dir_;
    std::string bin_;
    std::string data_;
    std::string as_;
    std::uint16_t port_ = 0;
    bool running_ = false;
};

}  // namespace zelto::server::test
