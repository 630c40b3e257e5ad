#pragma once
// The distribution's proxy in front of several server processes on loopback, as the cluster test and
// the cluster benchmark run it, and a plain GET of a process's pages.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/testkit/loopback.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/wait_until.hpp"

extern char** environ;

namespace zelto::server {

// A socket connected to a loopback port, or one that isn't (the caller closes it either way).
inline int cluster_connect(std::uint16_t port, bool& connected) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    return fd;
}

// A GET of `path` from a loopback port; the whole answer, empty when nothing answers.
// A `limit` gives up on a server that doesn't answer (nothing comes back) instead of waiting on it.
inline std::string cluster_http_get(std::uint16_t port, std::string_view path,
                                    std::optional<std::chrono::seconds> limit = std::nullopt) {
    bool connected = false;
    const int fd = cluster_connect(port, connected);
    std::string out;
    if (connected) {
        if (limit) {
            timeval tv{static_cast<time_t>(limit->count()), 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        }
        const std::string req = fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", path);
        if (::write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
            char buf[4096];
            for (ssize_t n = 0; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return out;
}

// Whether something listens on a loopback port.
inline bool cluster_port_open(std::uint16_t port) {
    bool connected = false;
    ::close(cluster_connect(port, connected));
    return connected;
}

// The proxy's own answers as scripts/server-cluster.sh ships them, in the server's words.
inline constexpr std::string_view kClusterProxyPages = ZELTO_SOURCE_DIR "/scripts/cluster-proxy";

// The distribution's proxy in front of the processes, on a port of its own, health-checking each.
class ClusterProxy {
public:
    // Each process is health-checked as scripts/server-cluster.sh ships it: a quicker check takes a
    // process busy with a burst of joins for one that is down and turns its guests away. With `tls_pem`
    // (certificate and key) the proxy ends TLS, as the script ships it. An X-Forwarded-For from outside
    // is dropped and the proxy's own sent, as the script does for processes that trust it. A file
    // stays with the process whose upgrade answer first said it holds the file's lease.
    // `expire`: how long the table keeps a file no request has named (the script's is 10 minutes).
    // On `listen` when given, else on a free port.
    static std::unique_ptr<ClusterProxy> start(const std::string& dir, const std::vector<std::uint16_t>& servers,
                                               const std::string& tls_pem = {}, std::string_view expire = "10m",
                                               std::uint16_t listen = 0) {
        constexpr std::string_view check = "check inter 500ms fall 2 rise 2";
        const char* bin = "/usr/sbin/haproxy";
        if (!std::filesystem::exists(bin)) return nullptr;
        auto p = std::unique_ptr<ClusterProxy>(new ClusterProxy());
        p->port = listen != 0 ? listen : testkit::free_loopback_port();
        const std::string cfg = dir + "/haproxy.cfg";
        std::ofstream f(cfg);
        p->stats_ = dir + "/haproxy.sock";
        p->cfg_ = cfg;
        p->log_ = dir + "/haproxy.log";
        f << "global\n  maxconn 2000\n  stats socket " << p->stats_ << " level admin\n"
          << "defaults\n  mode http\n  timeout connect 2s\n  timeout client 120s\n  timeout server 120s\n"
          << "  timeout tunnel 120s\n  retries 3\n  option redispatch\n"
          << "  errorfile 502 " << kClusterProxyPages << "/502.http\n"
          << "  errorfile 503 " << kClusterProxyPages << "/503.http\n"
          << "  errorfile 504 " << kClusterProxyPages << "/504.http\n"
          << "frontend zelto\n  bind 127.0.0.1:" << p->port << (tls_pem.empty() ? "" : " ssl crt " + tls_pem)
          << "\n  http-request del-header X-Forwarded-For\n  option forwardfor\n  default_backend servers\n"
          << "backend servers\n  balance url_param file\n  hash-type consistent\n"
          << "  stick-table type string len 64 size 100k expire " << expire << "\n  http-request set-var(txn.file) url_param(file)\n"
          << "  http-request set-var(txn.placed) url_param(file),in_table(servers)\n"
          << "  stick match url_param(file)\n"
          << "  stick store-response var(txn.file) if { res.hdr(zelto-lease) -m str held } !{ var(txn.placed) -m bool }\n"
          << "  stick store-response var(txn.file) if { res.hdr(zelto-lease-place) -m str here }\n"
          << "  option httpchk GET /healthz\n  http-check expect status 200\n";
        for (std::size_t i = 0; i < servers.size(); ++i)
            f << "  server s" << i << " 127.0.0.1:" << servers[i] << " " << check << "\n";
        f.close();
        if (!p->spawn({})) return nullptr;
        // Ready once it answers a health check through to a process (over TLS: once it listens).
        const bool ready = testkit::wait_until(
            [&] {
                return tls_pem.empty() ? cluster_http_get(p->port, "/healthz").find(" 200 ") != std::string::npos
                                       : cluster_port_open(p->port);
            },
            std::chrono::seconds(30));
        return ready ? std::move(p) : nullptr;
    }
    ~ClusterProxy() {
        finishing_.push_back(pid_);
        for (pid_t p : finishing_)
            if (p > 0) {
                ::kill(p, SIGTERM);
                ::waitpid(p, nullptr, 0);
            }
    }
    std::uint16_t port = 0;
    pid_t pid() const { return pid_; }

    // A soft reload, as a change of its configuration does: a new proxy takes the port, with a table
    // of its own (empty), and the old one finishes its connections and ends.
    bool reload() {
        const pid_t old = pid_;
        if (!spawn({"-sf", std::to_string(old)})) return false;
        // The old one ends once its tunnels have (reaped with the proxy); it takes no one new once it
        // has let go of the port.
        finishing_.push_back(old);
        if (!testkit::wait_until([&] { return !listens(old, port); }, std::chrono::seconds(30))) return false;
        return testkit::wait_until([&] { return cluster_http_get(port, "/healthz").find(" 200 ") != std::string::npos; },
                                   std::chrono::seconds(30));
    }
    // The entries of the proxy's table, from its admin socket: one line each.
    std::string table() const { return ask("show table servers\n"); }

    // How the proxy sees process `i` (in the order started), from its stats socket: "UP", "DOWN", or
    // on the way between ("UP 1/2"); empty when the socket doesn't answer.
    std::string server_state(std::size_t i) const {
        const std::string out = ask("show stat\n");
        // One CSV line a server: proxy, server, ... and the state in the 18th field.
        const std::string head = fmt::format("\nservers,s{},", i);
        const std::size_t at = out.find(head);
        if (at == std::string::npos) return {};
        std::string_view line(out);
        line = line.substr(at + 1, line.find('\n', at + 1) - at - 1);
        for (int k = 0; k < 17; ++k) {
            const std::size_t comma = line.find(',');
            if (comma == std::string_view::npos) return {};
            line.remove_prefix(comma + 1);
        }
        return std::string(line.substr(0, line.find(',')));
    }

private:
    ClusterProxy() = default;
    // The proxy on the configuration, `more` on its command line.
    bool spawn(std::vector<std::string> more) {
        const char* bin = "/usr/sbin/haproxy";
        std::vector<std::string> args{bin, "-f", cfg_, "-db"};
        for (auto& m : more) args.push_back(std::move(m));
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int rc = ::posix_spawn(&pid_, bin, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0;
    }
    // Whether process `pid` holds a socket listening on loopback `p`: its descriptors' inodes against
    // the system's table of listening sockets.
    static bool listens(pid_t pid, std::uint16_t p) {
        std::set<std::string> inodes;
        std::ifstream tcp("/proc/net/tcp");
        const std::string local = fmt::format("0100007F:{:04X}", p);
        for (std::string line; std::getline(tcp, line);) {
            std::istringstream in(line);
            std::string slot, here, remote, state, queues, timer, retr, uid, timeout, inode;
            in >> slot >> here >> remote >> state >> queues >> timer >> retr >> uid >> timeout >> inode;
            if (here == local && state == "0A") inodes.insert(inode);
        }
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid), ec)) {
            const std::string to = std::filesystem::read_symlink(fd.path(), ec).string();
            if (to.starts_with("socket:[") && inodes.contains(to.substr(8, to.size() - 9))) return true;
        }
        return false;
    }
    // A command to the admin socket and its whole answer; empty when the socket doesn't answer.
    std::string ask(std::string_view command) const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        stats_.copy(a.sun_path, sizeof a.sun_path - 1);
        std::string out;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::write(fd, command.data(), command.size()) == static_cast<ssize_t>(command.size())) {
            char buf[4096];
            for (ssize_t n = 0; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return out;
    }
    pid_t pid_ = -1;
    std::vector<pid_t> finishing_;
    std::string stats_;
    std::string cfg_;
    std::string log_;
};

}  // namespace zelto::server
