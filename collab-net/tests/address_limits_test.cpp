/*
 * Checks how many connections one address, and the IPv6 networks around it, may hold at once. An
 * address maps to buckets, admission takes a slot in each, and the slots kept in a test's `held`
 * vector are what keeps the counts up, so clearing it stands for every connection closing. The
 * last test covers the counters that addresses of one group share.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "zelto/collab_net/hub/address_limits.hpp"

using namespace zelto;

namespace {

// Dereferences without a check, so pass only literals that parse.
IpAddress ip(std::string_view text) { return *parse_ip_address(text); }

// Admits one connection from `from`; its guards are kept in `held` while it lasts.
bool admit(const std::shared_ptr<ConnTable>& table, std::vector<std::vector<ConnSlot>>& held, std::string_view from,
           std::uint64_t per_address, std::uint64_t max_connections = 64) {
    auto g = address_admit(table, ip(from), per_address, max_connections);
    if (!g) return false;
    held.push_back(std::move(*g));
    return true;
}

// The pattern must hold exactly one int conversion such as %x; a result over 63 characters would
// be cut to fit.
std::string fmt_v6(const char* pattern, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, i);
    return buf;
}

std::uint64_t count_of(ConnTable& table, const AddressBucket& b) { return conn_slot_count(table, b.key); }

}  // namespace

// An IPv4 address has one bucket, itself; an IPv6 address has three, narrowest first. The tests
// below rely on that order when they index [0], [1] and [2].
TEST(AddressLimits, BucketsOfEachFamily) {
    const auto v4 = address_buckets(ip("203.0.113.9"));
    ASSERT_EQ(v4.size(), 1U);
    EXPECT_EQ(ip_address_text(v4[0].key.ip), "203.0.113.9");
    EXPECT_EQ(v4[0].key.kind, 32);
    EXPECT_EQ(v4[0].weight, 1U);

    const auto v6 = address_buckets(ip("2001:db8:aaaa:bbcc:1:2:3:4"));
    ASSERT_EQ(v6.size(), 3U);
    const std::vector<std::tuple<std::string, int, std::uint32_t>> want{
        {"2001:db8:aaaa:bbcc::", 64, 1}, {"2001:db8:aaaa:bb00::", 56, 2}, {"2001:db8:aaaa::", 48, 4}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ip_address_text(v6[i].key.ip), std::get<0>(want[i]));
        EXPECT_EQ(v6[i].key.kind, std::get<1>(want[i]));
        EXPECT_EQ(v6[i].weight, std::get<2>(want[i]));
        EXPECT_TRUE(v6[i].key.ip.v6);
    }
    EXPECT_EQ(ip_address_text(address_group_key(ip("2001:db8:aaaa:bbcc:1:2:3:4")).ip), "2001:db8:aaaa::");
    // 60 bits end in the middle of a byte: of bbff only the last four bits are cleared, which
    // gives bbf0.
    EXPECT_EQ(ip_address_text(ip_masked(ip("2001:db8:aaaa:bbff::1"), 60)), "2001:db8:aaaa:bbf0::");

    struct Limit {
        std::uint64_t per_address, total;
        std::uint64_t v64, v56, v48;
    };
    // The expected limits fit per_address times weight, capped for the /56 at total/16 and for the
    // /48 at total/8, but at least 1. With 2 and 64 that is 2, min(4, 4) and min(8, 8). With a
    // total of 8, 8/16 is 0 and is raised to 1, so a small hub still admits someone. The /64 isn't
    // capped by the total: 1000 stays 1000.
    for (const Limit l : {Limit{2, 64, 2, 4, 8}, Limit{1000, 64, 1000, 4, 8}, Limit{1, 8, 1, 1, 1},
                          Limit{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0} / 16,
                                ~std::uint64_t{0} / 8}}) {
        EXPECT_EQ(address_bucket_limit(v6[0], l.per_address, l.total), l.v64) << l.per_address;
        EXPECT_EQ(address_bucket_limit(v6[1], l.per_address, l.total), l.v56) << l.per_address;
        EXPECT_EQ(address_bucket_limit(v6[2], l.per_address, l.total), l.v48) << l.per_address;
    }
}

TEST(AddressLimits, NestedPrefixesRefuseAndGiveBack) {
    auto table = std::make_shared<ConnTable>();
    std::vector<std::vector<ConnSlot>> held;
    // IPv4 with a limit of 2: the third from one address is refused, another address isn't.
    EXPECT_TRUE(admit(table, held, "192.0.2.7", 2));
    EXPECT_TRUE(admit(table, held, "192.0.2.7", 2));
    EXPECT_FALSE(admit(table, held, "192.0.2.7", 2));
    EXPECT_TRUE(admit(table, held, "192.0.2.8", 2));
    held.clear();
    // A bucket whose count falls to zero leaves the map, so addresses that have gone don't pile up
    // in it.
    EXPECT_TRUE(table->counts.empty());

    // One /64: the third is refused.
    EXPECT_TRUE(admit(table, held, "2001:db8:1:1::1", 2));
    EXPECT_TRUE(admit(table, held, "2001:db8:1:1::2", 2));
    EXPECT_FALSE(admit(table, held, "2001:db8:1:1::3", 2));
    held.clear();

    // One /56 across its /64 networks: the fifth is refused.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(admit(table, held, fmt_v6("2001:db8:1:%x::1", i), 2)) << i;
    EXPECT_FALSE(admit(table, held, "2001:db8:1:4::1", 2));
    held.clear();

    // One /48 across its /56 networks: the ninth is refused, and that refusal gives back what the
    // /64 and /56 buckets had taken.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(admit(table, held, fmt_v6("2001:db8:1:%x00::1", i), 2)) << i;
    const auto ninth = address_buckets(ip("2001:db8:1:900::1"));
    EXPECT_FALSE(admit(table, held, "2001:db8:1:900::1", 2));
    EXPECT_EQ(count_of(*table, ninth[0]), 0U);
    EXPECT_EQ(count_of(*table, ninth[1]), 0U);
    EXPECT_EQ(count_of(*table, ninth[2]), 8U);
    held.clear();
    EXPECT_TRUE(table->counts.empty());

    // No limit: nothing refused, yet every bucket counted while its connection lasts.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(admit(table, held, "2001:db8:2::1", 0));
    EXPECT_EQ(table->counts.size(), 3U);
    EXPECT_EQ(count_of(*table, address_buckets(ip("2001:db8:2::1"))[2]), 20U);
    held.clear();
    EXPECT_TRUE(table->counts.empty());
}

TEST(AddressLimits, GroupsShareCountersAndAreSweptLater) {
    AddressGroups groups;
    auto a = groups.join(ip("2001:db8:aaaa:1::1"));
    auto b = groups.join(ip("2001:db8:aaaa:ffff::9"));
    auto c = groups.join(ip("203.0.113.9"));
    EXPECT_EQ(a.queued, b.queued);
    EXPECT_EQ(a.unread, b.unread);
    EXPECT_NE(a.queued, c.queued);
    EXPECT_EQ(groups.size(), 2U);
    // With a and b gone nobody holds the 2001:db8:aaaa::/48 group. c has to stay alive here: it
    // keeps its own group through the sweep, so that d finds the same counters.
    a = {};
    b = {};
    // Still there until the next join sweeps it.
    EXPECT_EQ(groups.size(), 2U);
    auto d = groups.join(ip("203.0.113.9"));
    EXPECT_EQ(d.queued, c.queued);
    EXPECT_EQ(groups.size(), 1U);
}
