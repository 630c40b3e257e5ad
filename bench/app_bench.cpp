// Start-up to the first frame, and the round trip of a control request that changes nothing, measured
// against the real program in an offscreen window.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::uint16_t free_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// One running program with its own empty config folder and a control connection.
struct Running {
    pid_t pid = 0;
    int fd = -1;
    std::string buf;
    fs::path dir;

    explicit Running(std::uint16_t port) {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("zelto-bench-" + std::to_string(rd()));
        fs::create_directories(dir);
        std::vector<std::string> mine = {"SDL_VIDEODRIVER=offscreen", "APPDATA=" + (dir / "appdata").string(),
                                         "HOME=" + dir.string(), "XDG_DATA_HOME=" + (dir / "data").string(),
                                         "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                         "ASAN_OPTIONS=detect_leaks=0"};
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e) {
            std::string_view v(*e);
            bool replaced = false;
            for (const auto& m : mine)
                if (v.substr(0, v.find('=') + 1) == m.substr(0, m.find('=') + 1)) replaced = true;
            if (!replaced) envs.emplace_back(v);
        }
        envs.insert(envs.end(), mine.begin(), mine.end());
        std::vector<char*> envp;
        for (auto& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string port_text = std::to_string(port);
        std::vector<char*> argv{const_cast<char*>(ZELTO_APP_PATH), const_cast<char*>("--control"), port_text.data(), nullptr};
        ::posix_spawn(&pid, ZELTO_APP_PATH, nullptr, nullptr, argv.data(), envp.data());
        for (int i = 0; i < 20000 && fd < 0; ++i) {
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                fd = s;
            } else {
                ::close(s);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
    }
    std::string ask(const std::string& line) {
        std::string l = line + "\n";
        ::send(fd, l.data(), l.size(), MSG_NOSIGNAL);
        for (;;) {
            if (auto nl = buf.find('\n'); nl != std::string::npos) {
                std::string r = buf.substr(0, nl);
                buf.erase(0, nl + 1);
                return r;
            }
            char b[4096];
            ssize_t n = ::recv(fd, b, sizeof b, 0);
            if (n <= 0) return {};
            buf.append(b, static_cast<std::size_t>(n));
        }
    }
    ~Running() {
        if (fd >= 0) {
            ask(R"({"method":"app.quit","params":{"force":true}})");
            ::close(fd);
        }
        if (pid > 0) {
            int status = 0;
            for (int i = 0; i < 500; ++i) {
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    pid = 0;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// From starting the process to the answer of the first request, which the first frame gives.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto t0 = Clock::now();
        Running app(free_port());
        std::string r = app.ask(R"({"id":1,"method":"app.title"})");
        auto t1 = Clock::now();
        if (r.empty()) state.SkipWithError("no answer");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ControlRoundTrip(benchmark::State& state) {
    Running app(free_port());
    if (app.ask(R"({"id":0,"method":"app.title"})").empty()) state.SkipWithError("no answer");
    // Let the start-up frames settle so the window is idle, as a tool would find it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (auto _ : state) {
        std::string r = app.ask(R"({"id":2,"method":"app.title"})");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ControlRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
