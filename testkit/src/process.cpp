#include "zelto/testkit/process.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unistd.h>

extern char** environ;

namespace zelto::testkit {

namespace {

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        bool changed = false;
        for (const auto& c : changes) changed = changed || name_of(v) == name_of(c);
        if (!changed) out.emplace_back(v);
    }
    for (const auto& c : changes)
        if (c.find('=') != std::string::npos) out.push_back(c);
    return out;
}

std::size_t open_descriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        lines.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

ProgramOutput run_with_input(const std::string& program, const std::filesystem::path& input) {
    ProgramOutput r;
    const std::string cmd = program + " < '" + input.string() + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::filesystem::path& err, int out) {
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<std::string> env_text = environment_with(env);
    std::vector<char*> argv, envp;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string err_path = err.string();
    const pid_t parent = ::getpid();
    // Between fork and exec the child of a many-threaded parent makes system calls only.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so whatever it starts ends with it.
        (void)::setpgid(0, 0);
        // It ends when the test does, also when the test aborts and no destructor runs: else it would
        // live on and hold what the test runner waits on.
        (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        if (!err_path.empty()) {
            const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) ::_exit(127);
            if (fd != 2) {
                ::dup2(fd, 2);
                ::close(fd);
            }
        }
        // The test's own standard output is the test runner's pipe: a child (or a grandchild it leaves
        // behind) holding it makes the runner wait for it after the test has ended.
        ::dup2(out >= 0 ? out : 2, 1);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0) return;
    // Also set here, so a kill of the group right after this cannot miss it.
    (void)::setpgid(pid, pid);
    pid_ = pid;
    group_ = pid;
}

bool wait_child(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // A process descriptor wakes us the moment the child ends; the timed poll is only for kernels
    // without one.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            ended = true;
            break;
        }
        if (got < 0) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            (void)::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
    if (fd >= 0) ::close(fd);
    return ended;
}

int ChildProcess::wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    int status = 0;
    if (!wait_child(pid_, limit, status)) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
}

ChildProcess::~ChildProcess() {
    // The whole group, also after the child itself was waited for: what it started may still run.
    if (group_ > 0) ::kill(-group_, SIGKILL);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The state follows the command's closing parenthesis and a space.
    const auto paren = all.rfind(')');
    return paren != std::string::npos && paren + 2 < all.size() ? all[paren + 2] : '\0';
}

double process_cpu_secs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.empty()) return 0;
    // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th of the line.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace zelto::testkit
