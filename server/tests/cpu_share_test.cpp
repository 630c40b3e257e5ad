// The pool's default size: the cores the process may run on, under its control group's CPU quota,
// which may be set on the group itself or on any above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cpu_share.hpp"
#include "server_test_dir.hpp"

namespace zelto::server {
namespace {

TEST(CpuShare, QuotasReadAsCoresAndThreadsFollowTheSmallerOfQuotaAndAffinity) {
    EXPECT_EQ(cpu_quota_v2("150000 100000\n"), 1.5);
    EXPECT_EQ(cpu_quota_v2("max 100000\n"), std::nullopt);
    EXPECT_EQ(cpu_quota_v2(""), std::nullopt);
    EXPECT_EQ(cpu_quota_v2("100000"), std::nullopt);
    EXPECT_EQ(cpu_quota_v1("50000\n", "100000\n"), 0.5);
    EXPECT_EQ(cpu_quota_v1("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(cpu_quota_v1("50000", "0"), std::nullopt);
    struct Case {
        unsigned allowed;
        std::optional<double> quota;
        unsigned want;
    };
    for (const Case& k : {Case{13, std::nullopt, 13}, Case{13, 1.0, 1}, Case{13, 1.5, 2}, Case{13, 0.2, 1},
                          Case{2, 8.0, 2}, Case{0, std::nullopt, 1}, Case{4, 1e300, 4}})
        EXPECT_EQ(cpu_share_threads(k.allowed, k.quota), k.want) << k.allowed << " cores";
}

TEST(CpuShare, TheSmallestQuotaFromTheGroupUpToTheRootCounts) {
    test::TempDir dir;
    const std::filesystem::path root = dir.path;
    const auto write = [](const std::filesystem::path& p, std::string_view text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    };
    // v2: none on the service's own group, one core on the slice above it.
    write(root / "system.slice/zelto.service/cpu.max", "max 100000\n");
    write(root / "system.slice/cpu.max", "100000 100000\n");
    EXPECT_EQ(cpu_quota_of(root, "0::/system.slice/zelto.service\n"), 1.0);
    // A tighter one below wins.
    write(root / "system.slice/zelto.service/cpu.max", "50000 100000\n");
    EXPECT_EQ(cpu_quota_of(root, "0::/system.slice/zelto.service\n"), 0.5);
    // None anywhere, or no group file at all: no quota.
    EXPECT_EQ(cpu_quota_of(root, "0::/elsewhere\n"), std::nullopt);
    EXPECT_EQ(cpu_quota_of(root, ""), std::nullopt);
    // v1: the cpu controller's own hierarchy, other controllers' lines passed over.
    write(root / "cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "200000\n");
    write(root / "cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(cpu_quota_of(root, "12:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n"), 2.0);
}

}  // namespace
}  // namespace zelto::server
