#pragma once
// How many cores the process actually gets: those it may run on (its affinity set), fewer where its
// control group's CPU quota allows less (a container held to one core on a machine of fifteen).
#include <filesystem>
#include <optional>
#include <string_view>

namespace zelto::server {

// The cores a quota of `quota` microseconds in each `period` comes to (1.5 for 150000 in 100000).
// The quota as the control group's files give it: cgroup v2's cpu.max ("150000 100000", "max 100000"
// for none) or v1's cpu.cfs_quota_us and cpu.cfs_period_us ("-1" for none).
[[nodiscard]] std::optional<double> cpu_quota_v2(std::string_view cpu_max);
[[nodiscard]] std::optional<double> cpu_quota_v1(std::string_view quota_us, std::string_view period_us);

// The smallest quota on the way from the process's group up to the hierarchy's root, under `root`
// (/sys/fs/cgroup) as `self_cgroup` (/proc/self/cgroup's text) names the group; none without one.
[[nodiscard]] std::optional<double> cpu_quota_of(const std::filesystem::path& root, std::string_view self_cgroup);

// Threads for `allowed` cores (the affinity set's count) under `quota` cores: at least one, and a
// part of a core counts as one (1.5 cores: two).
[[nodiscard]] unsigned cpu_share_threads(unsigned allowed, std::optional<double> quota);

// The pool's default size for this process: its affinity set under its control group's quota.
[[nodiscard]] unsigned cpu_share_of_process();

}  // namespace zelto::server
