// The server's door under one hostile address, measured from outside on a real zelto-server: from one
// loopback address and with no token, `--half-open N` upgrades that each send the head of a large first
// frame and two bytes of it, or `--idle N` plain TCP connections that send nothing, all held, and what the
// server closes opened again at once. Meanwhile a guest with the file's edit link joins from another address
// and an operator asks `/healthz`, one after the other without pause. Prints the slowest and median join
// and probe, those that failed, the server's CPU over the run and the machine's load.
// Not among the benchmarks CI runs once (a run holds tens of thousands of connections); by hand, on a
// Release build, for example:
//   bench_server_door --half-open 10000 --seconds 30
//   bench_server_door --idle 20000 --seconds 30
// The flood runs in child processes of this program (`--flood`), each under its own descriptor limit.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "join_socket.hpp"
#include "server_process.hpp"
#include "server_test_dir.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/document.hpp"

namespace {

using namespace zelto;
using namespace zelto::server;
using DoorClock = std::chrono::steady_clock;

constexpr std::uint32_t kHostileAddress = 0x7F000003;  // 127.0.0.3
constexpr std::uint32_t kGuestAddress = 0x7F000002;    // 127.0.0.2
// Connections one flood process holds: under the usual hard limit of 20,000 descriptors with room to spare.
constexpr std::size_t kPerFlooder = 8000;

double door_ms(DoorClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string door_loadavg() {
    std::ifstream in("/proc/loadavg");
    std::string l;
    std::getline(in, l);
    return l;
}

void door_raise_descriptors() {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0) return;
    r.rlim_cur = r.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &r);
}

// One hostile connection: idle from accept, or upgraded with a hello that never ends.
std::unique_ptr<JoinSocket> door_hostile(std::uint16_t port, bool half_open) {
    auto s = std::make_unique<JoinSocket>(port, kHostileAddress);
    if (!s->ok()) return nullptr;
    if (!half_open) return s;
    if (!s->upgrade_to(port, "/")) return nullptr;
    // The head of a masked 16,000-byte binary frame and two bytes of it.
    const unsigned char head[] = {0x82, 0x80 | 126, 0x3E, 0x80, 1, 2, 3, 4, 0x10, 0x20};
    if (!s->send_raw(std::string_view(reinterpret_cast<const char*>(head), sizeof head))) return nullptr;
    return s;
}

// A flood process: opens `count` connections, says "open" on its standard output, then until `seconds`
// have passed opens again every one the server closed, and prints what it did.
int door_flood(std::uint16_t port, bool half_open, std::size_t count, int seconds) {
    door_raise_descriptors();
    std::vector<std::unique_ptr<JoinSocket>> held(count);
    std::size_t opened = 0;
    std::size_t refused = 0;
    for (auto& h : held) {
        h = door_hostile(port, half_open);
        h ? ++opened : ++refused;
    }
    std::printf("open %zu\n", opened);
    std::fflush(stdout);
    const auto end = DoorClock::now() + std::chrono::seconds(seconds);
    std::size_t reopened = 0;
    std::vector<pollfd> polls;
    while (DoorClock::now() < end) {
        polls.clear();
        for (const auto& h : held)
            if (h) polls.push_back({h->fd(), POLLIN, 0});
        if (::poll(polls.data(), polls.size(), 50) < 0) break;
        std::size_t at = 0;
        for (auto& h : held) {
            // A closed one (or one that never opened) is opened again.
            if (h && !(polls[at++].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            h = door_hostile(port, half_open);
            h ? ++reopened : ++refused;
            if (DoorClock::now() >= end) break;
        }
    }
    const auto still = static_cast<std::size_t>(std::count_if(held.begin(), held.end(), [](const auto& h) { return h != nullptr; }));
    std::printf("done opened %zu reopened %zu failed %zu held %zu\n", opened, reopened, refused, still);
    std::fflush(stdout);
    return 0;
}

// A flood process of this program's own, read through a pipe.
struct Flooder {
    pid_t pid = -1;
    FILE* out = nullptr;

    static std::optional<Flooder> start(std::uint16_t port, bool half_open, std::size_t count, int seconds) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        std::vector<std::string> args{"/proc/self/exe", "--flood", half_open ? "half-open" : "idle", std::to_string(port),
                                      std::to_string(count), std::to_string(seconds)};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        Flooder f;
        const int rc = ::posix_spawn(&f.pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            return std::nullopt;
        }
        f.out = ::fdopen(fds[0], "r");
        return f;
    }
    std::string line() {
        char buf[256];
        if (out == nullptr || std::fgets(buf, sizeof buf, out) == nullptr) return {};
        std::string l(buf);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        return l;
    }
    void finish() {
        if (out != nullptr) std::fclose(out);
        out = nullptr;
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
        pid = -1;
    }
};

// How long one probe took; none when it failed.
struct DoorProbes {
    std::vector<double> ms;
    std::size_t failed = 0;

    void add(std::optional<DoorClock::duration> d) {
        d ? ms.push_back(door_ms(*d)) : static_cast<void>(++failed);
    }
    std::string summary() {
        std::sort(ms.begin(), ms.end());
        if (ms.empty()) return fmt::format("0 answered, {} failed", failed);
        return fmt::format("{} answered, {} failed, median {:.1f} ms, slowest {:.1f} ms", ms.size(), failed,
                           ms[ms.size() / 2], ms.back());
    }
};

// A guest from another address with the edit link, welcomed.
std::optional<DoorClock::duration> door_join(std::uint16_t port, const Hello& hello) {
    const auto t0 = DoorClock::now();
    JoinSocket g(port, kGuestAddress);
    if (!g.ok() || !g.upgrade(port, hello.file) || !g.send(hello)) return std::nullopt;
    while (auto m = g.next(10'000)) {
        if (std::holds_alternative<Welcome>(*m)) return DoorClock::now() - t0;
        if (std::holds_alternative<Refused>(*m)) return std::nullopt;
    }
    return std::nullopt;
}

// `GET /healthz` from another address, answered 200.
std::optional<DoorClock::duration> door_health(std::uint16_t port) {
    const auto t0 = DoorClock::now();
    JoinSocket c(port, kGuestAddress);
    if (!c.ok() || !c.send_raw("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return std::nullopt;
    std::string got;
    char buf[4096];
    while (got.find("\r\n") == std::string::npos) {
        pollfd p{c.fd(), POLLIN, 0};
        if (::poll(&p, 1, 10'000) <= 0) return std::nullopt;
        const ssize_t n = ::recv(c.fd(), buf, sizeof buf, 0);
        if (n <= 0) return std::nullopt;
        got.append(buf, static_cast<std::size_t>(n));
    }
    if (got.find(" 200 ") == std::string::npos) return std::nullopt;
    return DoorClock::now() - t0;
}

int door_usage(const char* why) {
    std::fprintf(stderr, "%s\nusage: bench_server_door (--half-open N | --idle N) [--seconds S]\n", why);
    return 2;
}

std::optional<long> door_number(std::string_view s) {
    long v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p != s.data() + s.size() || v <= 0) return std::nullopt;
    return v;
}

int door_run(bool half_open, std::size_t count, int seconds) {
    door_raise_descriptors();
    const test::TempDir dir;
    const std::string data = dir.path + "/data";
    const auto key = test::server_key_of(data);
    if (!key) return door_usage("zelto-server key failed");
    const std::string config = dir.path + "/server.conf";
    std::ofstream(config) << "";
    // The server's log goes to a file of its own: a line per refused connection would bury the figures.
    const std::string log = dir.path + "/server.log";
    const int saved = ::dup(2);
    const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(log_fd, 2);
    auto server = test::ServerProcess::start(data, {"--config", config});
    ::dup2(saved, 2);
    ::close(saved);
    ::close(log_fd);
    if (!server) return door_usage("zelto-server didn't start");
    ManageTarget target;
    target.server = ServerAddress{"127.0.0.1:" + std::to_string(server->port), "/", false};
    const auto up = manage_upload(target, *key, "Door", doc_new_document("Door"));
    if (!up) return door_usage(up.error().text.c_str());
    Hello hello;
    hello.file = up->join_file;
    hello.token = up->join_token;
    hello.name = "Ann";
    hello.version = "0.5.1 signals hosting secrets";
    const pid_t pid = server->run->pid;
    std::printf("%s from 127.0.0.3: %zu, held %d s; load before: %s\n", half_open ? "half-open upgrades" : "idle TCP connections",
                count, seconds, door_loadavg().c_str());

    std::atomic<bool> stop{false};
    DoorProbes joins;
    DoorProbes health;
    std::thread prober([&] {
        while (!stop.load()) {
            joins.add(door_join(server->port, hello));
            health.add(door_health(server->port));
        }
    });
    const double cpu0 = testkit::process_cpu_secs(pid);
    const auto t0 = DoorClock::now();
    std::vector<Flooder> flooders;
    for (std::size_t left = count; left > 0;) {
        const std::size_t n = std::min(left, kPerFlooder);
        if (auto f = Flooder::start(server->port, half_open, n, seconds)) flooders.push_back(std::move(*f));
        left -= n;
    }
    std::size_t opened = 0;
    for (auto& f : flooders) {
        const std::string l = f.line();
        if (l.starts_with("open ")) opened += std::stoul(l.substr(5));
    }
    const double open_s = std::chrono::duration<double>(DoorClock::now() - t0).count();
    // Past the address's share the server closes them as they come: a flooder opens those again at once.
    std::printf("first round: %zu opened in %.1f s\n", opened, open_s);
    for (auto& f : flooders) std::printf("  flooder: %s\n", f.line().c_str());
    const double run_s = std::chrono::duration<double>(DoorClock::now() - t0).count();
    const double cpu = testkit::process_cpu_secs(pid) - cpu0;
    const std::string load_after = door_loadavg();
    for (auto& f : flooders) f.finish();
    stop = true;
    prober.join();
    std::printf("joins from 127.0.0.2: %s\n", joins.summary().c_str());
    std::printf("/healthz from 127.0.0.2: %s\n", health.summary().c_str());
    std::printf("server CPU: %.2f s over %.1f s (%.0f%% of a core); load after: %s\n", cpu, run_s, 100 * cpu / run_s,
                load_after.c_str());
    return joins.failed + health.failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "--flood") {
        const auto port = door_number(args[2]);
        const auto count = door_number(args[3]);
        const auto seconds = door_number(args[4]);
        if (!port || !count || !seconds) return 2;
        return door_flood(static_cast<std::uint16_t>(*port), args[1] == "half-open", static_cast<std::size_t>(*count),
                          static_cast<int>(*seconds));
    }
    std::optional<bool> half_open;
    long count = 0;
    long seconds = 20;
    // Options and their values in pairs.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return door_usage("every option takes a value");
        const auto v = door_number(args[i + 1]);
        if (!v) return door_usage("a value is a positive number");
        if (args[i] == "--half-open" || args[i] == "--idle") {
            if (half_open) return door_usage("one of --half-open and --idle");
            half_open = args[i] == "--half-open";
            count = *v;
        } else if (args[i] == "--seconds") {
            seconds = *v;
        } else {
            return door_usage("unknown option");
        }
    }
    if (!half_open) return door_usage("one of --half-open and --idle");
    return door_run(*half_open, static_cast<std::size_t>(count), static_cast<int>(seconds));
}
