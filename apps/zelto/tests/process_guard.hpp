#pragma once
// Programs a test starts run in process groups of their own and die with the test's thread, but what they
// start in turn (a bus launcher's bus daemon) is orphaned when the test is killed: a kill of the test's
// process group reaches none of it, and no destructor runs. A watcher process outside that group ends
// them by process descriptor once the test process is gone, however it went; a descriptor names one
// process, so a number reused meanwhile is never signalled.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace zelto::test {

// The parent of each running process, read from /proc.
inline std::map<pid_t, pid_t> parents_now() {
    std::map<pid_t, pid_t> parent;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state ppid …": the name may hold spaces and parentheses, so read after the last one.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2)
            parent[static_cast<pid_t>(std::stol(name))] = static_cast<pid_t>(ppid);
    }
    return parent;
}

// `root` and every process it started, directly or not, as they run now.
inline std::vector<pid_t> process_tree(pid_t root) {
    const std::map<pid_t, pid_t> parent = parents_now();
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, ppid] : parent)
            if (ppid == tree[i] && std::find(tree.begin(), tree.end(), pid) == tree.end()) tree.push_back(pid);
    return tree;
}

inline int pidfd_open(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Ends the trees of `roots` (each process as started by now) when this process ends: asked with SIGTERM,
// then killed after five seconds. Processes that have ended by then are left alone.
inline void end_with_this_process(const std::vector<pid_t>& roots) {
    std::vector<int> targets;
    for (pid_t root : roots) {
        if (root <= 0) continue;
        const std::vector<pid_t> tree = process_tree(root);
        for (std::size_t i = 0; i < tree.size(); ++i) {
            const int fd = pidfd_open(tree[i]);
            if (fd < 0) continue;
            // A process that ended between the listing and the open could have had its number reused.
            if (i > 0) {
                const std::map<pid_t, pid_t> parent = parents_now();
                const auto it = parent.find(tree[i]);
                if (it == parent.end() || std::find(tree.begin(), tree.end(), it->second) == tree.end()) {
                    ::close(fd);
                    continue;
                }
            }
            targets.push_back(fd);
        }
    }
    const int self = pidfd_open(::getpid());
    rlimit files{};
    const int max_fd = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536 ? int(files.rlim_cur) : 65536;
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (self >= 0 && null_fd >= 0 && !targets.empty()) {
        const pid_t watcher = ::fork();
        if (watcher == 0) {
            // Only calls safe after a fork of a threaded process from here on.
            (void)::setpgid(0, 0);
            for (int std_fd = 0; std_fd < 3; ++std_fd) (void)::dup2(null_fd, std_fd);
            // Nothing of the test's kept open here: its output pipes (the runner waits for their end), sockets.
            for (int fd = 3; fd < max_fd; ++fd)
                if (fd != self && std::find(targets.begin(), targets.end(), fd) == targets.end()) (void)::close(fd);
            pollfd gone{self, POLLIN, 0};
            while (::poll(&gone, 1, -1) < 0 && errno == EINTR) {
            }
            for (int fd : targets) (void)::syscall(SYS_pidfd_send_signal, fd, SIGTERM, nullptr, 0);
            for (int fd : targets) {
                pollfd ended{fd, POLLIN, 0};
                if (::poll(&ended, 1, 5000) == 0) (void)::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
            }
            ::_exit(0);
        }
        // Out of the test's group before this returns, or a kill of the group right after would take the
        // watcher too (the child's own call may not have run yet on a busy machine).
        if (watcher > 0) (void)::setpgid(watcher, watcher);
    }
    for (int fd : targets) ::close(fd);
    if (self >= 0) ::close(self);
    if (null_fd >= 0) ::close(null_fd);
}

}  // namespace zelto::test
