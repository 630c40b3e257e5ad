/*
 * Works out how many threads the process should run from the cores it may be scheduled on and the
 * CPU quota its cgroups set. The text of the process's cgroup list picks the folders to read,
 * under cgroup v2 or v1, and the smallest quota found on the way up wins. Quotas travel as
 * optional core counts, where nullopt means no limit, so a file that is missing or unreadable
 * never lowers the result.
 */
#include "cpu_share.hpp"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "zelto/base/saturate.hpp"

namespace zelto::server {

namespace {

// The whole text must be one integer once trailing newlines and spaces are gone. "max" and the
// empty text of a missing file both give nullopt, which callers take as no quota.
std::optional<double> cpu_number(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<double>(n);
}

std::optional<double> cpu_quota_cores(std::optional<double> quota, std::optional<double> period) {
    // The v1 files write -1 for no limit, and a zero period would divide by zero.
    if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
    return *quota / *period;
}

std::string cpu_read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<double> cpu_smaller(std::optional<double> a, std::optional<double> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace

// "150000 100000" gives 1.5 cores; "max 100000" gives nullopt.
std::optional<double> cpu_quota_v2(std::string_view cpu_max) {
    const std::size_t space = cpu_max.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    return cpu_quota_cores(cpu_number(cpu_max.substr(0, space)), cpu_number(cpu_max.substr(space + 1)));
}

std::optional<double> cpu_quota_v1(std::string_view quota_us, std::string_view period_us) {
    return cpu_quota_cores(cpu_number(quota_us), cpu_number(period_us));
}

std::optional<double> cpu_quota_of(const std::filesystem::path& root, std::string_view self_cgroup) {
    std::optional<double> least;
    std::istringstream lines{std::string(self_cgroup)};
    for (std::string line; std::getline(lines, line);) {
        // "hierarchy:controllers:path": v2's has no controllers, v1's names cpu among them.
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? std::string::npos : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::filesystem::path group = line.substr(second + 1);
        const bool v2 = line.substr(0, first) == "0" && controllers.empty();
        std::filesystem::path base = root;
        if (!v2) {
            std::istringstream names(controllers);
            bool cpu = false;
            for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
            if (!cpu) continue;
            base /= controllers;
            // Where no folder has the joined controller names, such as "cpu,cpuacct", the one
            // named cpu is read.
            if (!std::filesystem::exists(base)) base = root / "cpu";
        }
        // Up from the group to the root: a quota on any group above holds this one too. A path that
        // climbs out of the hierarchy isn't followed.
        for (std::filesystem::path at = group.relative_path();; at = at.parent_path()) {
            const std::filesystem::path dir = base / at;
            least = cpu_smaller(least, v2 ? cpu_quota_v2(cpu_read(dir / "cpu.max"))
                                          : cpu_quota_v1(cpu_read(dir / "cpu.cfs_quota_us"), cpu_read(dir / "cpu.cfs_period_us")));
            // Tested after the read, so the hierarchy's own root counts too: "/a/b" reads a/b, a,
            // then base itself.
            if (at.empty() || at == at.parent_path()) break;
        }
    }
    return least;
}

unsigned cpu_share_threads(unsigned allowed, std::optional<double> quota) {
    unsigned n = std::max(1U, allowed);
    // Rounded up, so 1.5 cores give 2 threads and 0.2 gives 1, but never above the allowed cores.
    if (quota && *quota > 0) n = std::clamp(saturating_cast<unsigned>(std::ceil(*quota)), 1U, n);
    return n;
}

unsigned cpu_share_of_process() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int allowed = ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    // hardware_concurrency may return 0 when it can't tell; cpu_share_threads raises that to 1.
    const unsigned count = allowed > 0 ? static_cast<unsigned>(allowed) : std::thread::hardware_concurrency();
    return cpu_share_threads(count, cpu_quota_of("/sys/fs/cgroup", cpu_read("/proc/self/cgroup")));
}

}  // namespace zelto::server
