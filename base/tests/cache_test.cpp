/*
 * Exercises a keyed cache with limits on bytes, entries and entries per hash, and then the byte
 * key used for hashing. Order matters in these tests: a find that hits also makes its entry the
 * most recent, so lookups decide what is dropped next. The threaded test checks totals that must
 * hold however the threads interleave.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zelto/base/byte_key.hpp"
#include "zelto/base/cache.hpp"

namespace zelto {
namespace {

// Widens the standard hash to the 64-bit result the cache is given here.
struct StrHash {
    std::uint64_t operator()(const std::string& s) const { return std::hash<std::string>{}(s); }
};
// Every key lands on one hash: only the full comparison tells them apart.
struct SameHash {
    std::uint64_t operator()(const std::string&) const { return 42; }
};

using StrCache = Cache<std::string, int, StrHash>;

TEST(Cache, ByteBudgetDropsTheLeastRecentlyUsed) {
    StrCache c({.bytes = 100});
    c.insert("a", 1, 30);
    c.insert("b", 2, 30);
    c.insert("c", 3, 30);
    // Without this lookup "a" would be the oldest entry and would go instead of "b".
    EXPECT_EQ(c.find("a"), 1);  // a is now the most recent
    c.insert("d", 4, 30);       // over 100 bytes: b goes
    EXPECT_EQ(c.find("b"), std::nullopt);
    EXPECT_EQ(c.find("a"), 1);
    EXPECT_EQ(c.find("c"), 3);
    EXPECT_EQ(c.find("d"), 4);
    // Three entries of 30 are left; the fourth would have made 120.
    EXPECT_EQ(c.stats().bytes, 90u);
    // Larger than the whole budget: handed back, not kept, nothing else dropped.
    EXPECT_EQ(c.insert("huge", 5, 101), 5);
    EXPECT_EQ(c.find("huge"), std::nullopt);
    EXPECT_EQ(c.stats().entries, 3u);
}

TEST(Cache, EntryLimitAndTheShareKeptWhenFull) {
    // keep is the share of the limit that survives when a full cache takes another entry. At 0.5
    // four of the eight old entries stay beside the new one, at 0.0 none does, and at 1.0 one is
    // dropped to make room.
    struct Case {
        double keep;
        std::size_t after;  // entries once the ninth is in
    };
    for (Case k : {Case{1.0, 8}, Case{0.5, 5}, Case{0.0, 1}}) {
        StrCache c({.entries = 8, .keep_when_full = k.keep});
        for (int i = 0; i < 8; ++i) c.insert(std::to_string(i), i, 1);
        EXPECT_EQ(c.stats().entries, 8u);
        c.insert("new", 9, 1);
        EXPECT_EQ(c.stats().entries, k.after) << k.keep;
        EXPECT_EQ(c.find("new"), 9);
        EXPECT_EQ(c.find("0"), std::nullopt);  // the oldest always goes
    }
}

// With every hash equal, a lookup that trusted the hash alone would return the wrong stroke.
TEST(Cache, KeysWithOneHashStayApart) {
    Cache<std::string, int, SameHash> c({});
    c.insert("stroke a", 1, 1);
    c.insert("stroke b", 2, 1);
    EXPECT_EQ(c.find("stroke a"), 1);
    EXPECT_EQ(c.find("stroke b"), 2);
    EXPECT_EQ(c.find("stroke c"), std::nullopt);
    // A second insert under an equal key keeps the first value (a racing builder shares it).
    EXPECT_EQ(c.insert("stroke a", 7, 1), 1);
    EXPECT_EQ(c.stats().entries, 2u);

    // A cap on one hash's chain drops that chain's least recently used entry only.
    Cache<std::string, int, SameHash> capped({.per_hash = 2});
    capped.insert("x", 1, 1);
    capped.insert("y", 2, 1);
    // Refreshes "x", which leaves "y" as the least recently used of the chain.
    capped.find("x");
    capped.insert("z", 3, 1);
    EXPECT_EQ(capped.find("y"), std::nullopt);
    EXPECT_EQ(capped.find("x"), 1);
    EXPECT_EQ(capped.find("z"), 3);
}

TEST(Cache, CountsAndClear) {
    // Each value weighs 4, so two fit into 10 bytes and the third pushes out the oldest.
    StrCache c({.bytes = 10});
    int builds = 0;
    // Counts its own runs, so the value returned shows whether a lookup built anew or found the
    // entry.
    auto build = [&] { return std::pair{++builds, std::size_t(4)}; };
    EXPECT_EQ(c.get_or_build("a", build), 1);
    EXPECT_EQ(c.get_or_build("a", build), 1);
    EXPECT_EQ(c.get_or_build("b", build), 2);
    EXPECT_EQ(c.get_or_build("c", build), 3);  // 12 bytes: a goes
    CacheStats s = c.stats();
    // Four lookups: the second "a" hits, the other three miss and insert.
    EXPECT_EQ(s.hits, 1u);
    EXPECT_EQ(s.misses, 3u);
    EXPECT_EQ(s.inserts, 3u);
    EXPECT_EQ(s.evictions, 1u);
    EXPECT_EQ(s.entries, 2u);
    EXPECT_EQ(s.bytes, 8u);

    auto held = std::make_shared<int>(5);
    Cache<std::string, std::shared_ptr<int>, StrHash> shared({});
    shared.insert("p", held, 1);
    shared.clear();
    EXPECT_EQ(shared.stats().entries, 0u);
    EXPECT_EQ(shared.stats().bytes, 0u);
    EXPECT_EQ(shared.find("p"), std::nullopt);
    EXPECT_EQ(*held, 5);  // holders keep their values
    // Back to one owner, so clear really released the cache's share.
    EXPECT_EQ(held.use_count(), 1);
}

// There are 300 possible keys of 64 bytes each but room for 100, so entries are evicted while
// other threads look them up.
TEST(Cache, ManyThreadsShareShardsAndKeepTheBudget) {
    Cache<std::string, std::shared_ptr<const std::string>, StrHash> c({.bytes = 64 * 100, .shards = 8});
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    constexpr int kLookups = 4000;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLookups; ++i) {
                // Stepping by 7 and shifting by t makes the threads meet on the same keys at
                // different times.
                std::string key = std::to_string((i * 7 + t) % 300);
                auto v = c.get_or_build(key, [&] {
                    return std::pair{std::make_shared<const std::string>("v" + key), std::size_t(64)};
                });
                // The value is derived from its key, so a mix-up between keys shows. The shared
                // pointer keeps it readable after an eviction.
                if (!v || *v != "v" + key) ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    CacheStats s = c.stats();
    // Each lookup is counted once, as a hit or as a miss: 32,000 in all.
    EXPECT_EQ(s.hits + s.misses, 8u * kLookups);
    EXPECT_LE(s.bytes, 64u * 100u);
    EXPECT_EQ(s.bytes, s.entries * 64);
    // Holds because nothing here clears the cache: what went in and was not evicted is still
    // there.
    EXPECT_EQ(s.inserts - s.evictions, s.entries);
}

TEST(ByteKey, ComparesInFullAndHashesWithSipHash13) {
    ByteKey a, b;
    a.f64(1.5);
    a.text("ab");
    b.f64(1.5);
    b.text("ab");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    // A single zero byte at the end must still change both the key and its hash.
    b.u8(0);
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
    // Whole words and single bytes give one hash.
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // Seventeen bytes make two whole 8-byte words and one byte left over, so both the word path
    // and the tail are compared.
    detail::SipHasher<1, 3> whole, piecewise;
    whole.write(bytes, sizeof bytes);
    for (std::uint8_t v : bytes) piecewise.write_u8(v);
    EXPECT_EQ(whole.finish(), piecewise.finish());
    ByteKey empty;
    EXPECT_EQ(empty.hash(), (detail::SipHasher<1, 3>().finish()));
    // Eight bytes end exactly on a word and nine spill into the next, which checks the tail at the
    // boundary.
    detail::SipHasher<1, 3> eight, nine;
    eight.write(bytes, 8);
    nine.write(bytes, 9);
    EXPECT_NE(eight.finish(), nine.finish());
}

}  // namespace
}  // namespace zelto
