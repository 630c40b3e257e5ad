#include "zelto/document/node_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "zelto/document/shared.hpp"

namespace zelto {
namespace {

template <class M>
std::map<std::uint64_t, int> to_std(const M& m) {
    std::map<std::uint64_t, int> out;
    std::uint64_t prev = 0;
    bool first = true;
    for (auto [k, v] : m) {
        EXPECT_TRUE(first || prev < k) << "keys out of order";
        first = false;
        prev = k;
        out.emplace(k, v);
    }
    return out;
}

std::optional<std::vector<std::uint64_t>> std_diff(const std::map<std::uint64_t, int>& a,
                                                   const std::map<std::uint64_t, int>& b, std::uint64_t limit) {
    std::vector<std::uint64_t> out;
    auto ia = a.begin();
    auto ib = b.begin();
    while (ia != a.end() || ib != b.end()) {
        if (ib == b.end() || (ia != a.end() && ia->first < ib->first)) {
            out.push_back((ia++)->first);
        } else if (ia == a.end() || ib->first < ia->first) {
            out.push_back((ib++)->first);
        } else {
            if (ia->second != ib->second) out.push_back(ia->first);
            ++ia;
            ++ib;
        }
    }
    if (out.size() > limit) return std::nullopt;
    return out;
}

// Random operation sequences against std::map, with old versions kept and re-checked.
template <int kCap>
void run_model(unsigned seed, std::uint64_t key_range, int steps) {
    using M = PersistentMap<std::uint64_t, int, kCap, kCap>;
    std::mt19937_64 rng(seed);
    M m;
    std::map<std::uint64_t, int> ref;
    std::vector<std::pair<M, std::map<std::uint64_t, int>>> versions;
    for (int step = 0; step < steps; ++step) {
        std::uint64_t k = rng() % key_range;
        int v = static_cast<int>(rng() % 1000);
        switch (rng() % 6) {
            case 0:
            case 1:
            case 2: {
                auto old = m.insert(k, v);
                auto it = ref.find(k);
                ASSERT_EQ(old.has_value(), it != ref.end());
                if (old) {
                    ASSERT_EQ(*old, it->second);
                }
                ref[k] = v;
                break;
            }
            case 3:
            case 4: {
                auto old = m.erase(k);
                auto it = ref.find(k);
                ASSERT_EQ(old.has_value(), it != ref.end());
                if (old) {
                    ASSERT_EQ(*old, it->second);
                    ref.erase(it);
                }
                break;
            }
            case 5: {
                if (int* p = m.find_mut(k)) {
                    *p = v;
                    ref[k] = v;
                } else {
                    ASSERT_EQ(ref.count(k), 0u);
                }
                break;
            }
        }
        ASSERT_EQ(m.size(), ref.size());
        if (step % 97 == 0) versions.emplace_back(m, ref);
        if (step % 211 == 0) {
            std::uint64_t lo = rng() % key_range;
            std::uint64_t hi = lo + rng() % (key_range / 4 + 1);
            auto got = m.max_key_in(lo, hi);
            auto it = ref.upper_bound(hi);
            std::optional<std::uint64_t> want;
            if (it != ref.begin() && std::prev(it)->first >= lo) want = std::prev(it)->first;
            ASSERT_EQ(got, want) << lo << ".." << hi;
            auto lb = m.lower_bound(lo);
            auto rlb = ref.lower_bound(lo);
            ASSERT_EQ(lb == m.end(), rlb == ref.end());
            if (rlb != ref.end()) {
                ASSERT_EQ(lb.key(), rlb->first);
            }
        }
    }
    ASSERT_EQ(to_std(m), ref);
    for (auto& [old, old_ref] : versions) {
        ASSERT_EQ(to_std(old), old_ref) << "an old version changed";
        for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{3}, ~std::uint64_t{0}}) {
            auto got = m.diff(old, limit, [](int a, int b) { return a == b; });
            ASSERT_EQ(got, std_diff(ref, old_ref, limit));
        }
    }
}

TEST(NodeMap, MatchesStdMapOnRandomOperations) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        run_model<4>(seed, 300, 6000);
        run_model<4>(seed + 100, 1u << 20, 6000);
        run_model<32>(seed + 200, 5000, 20000);
    }
}

TEST(NodeMap, AscendingAndDescendingBuildsThenDrain) {
    PersistentMap<std::uint64_t, int, 8, 8> m;
    for (int i = 0; i < 5000; ++i) m.insert(static_cast<std::uint64_t>(i) * 2, i);
    for (int i = 4999; i >= 0; --i) m.insert(static_cast<std::uint64_t>(i) * 2 + 1, -i);
    ASSERT_EQ(m.size(), 10000u);
    std::uint64_t want = 0;
    for (auto [k, v] : m) {
        ASSERT_EQ(k, want);
        ASSERT_EQ(v, k % 2 ? -static_cast<int>(k / 2) : static_cast<int>(k / 2));
        ++want;
    }
    PersistentMap<std::uint64_t, int, 8, 8> keep = m;
    for (std::uint64_t k = 0; k < 10000; ++k) ASSERT_TRUE(m.erase(k));
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.begin(), m.end());
    EXPECT_EQ(keep.size(), 10000u);
    EXPECT_EQ(*keep.find(9999), -4999);
}

// A map of small chunks (deep trees) filled with up to `most` inserts of keys below a range of up to
// `widest`, and the same entries in a std::map.
struct RandomMap {
    PersistentMap<std::uint64_t, int, 4, 4> map;
    std::map<std::uint64_t, int> ref;
    std::uint64_t range = 0;
};

RandomMap random_map(std::mt19937_64& rng, std::uint64_t widest, std::uint64_t most) {
    RandomMap r;
    r.range = 1 + rng() % widest;
    for (int i = 0, n = static_cast<int>(rng() % most); i < n; ++i) {
        const std::uint64_t k = rng() % r.range;
        r.map.insert(k, i);
        r.ref[k] = i;
    }
    return r;
}

// Lookups through a finder and removals of sorted key lists, on maps of many shapes, against std::map;
// a copy taken before the removal keeps every entry.
TEST(NodeMap, FinderAndSortedEraseMatchStdMap) {
    using M = PersistentMap<std::uint64_t, int, 4, 4>;
    std::mt19937_64 rng(11);
    for (int round = 0; round < 60; ++round) {
        RandomMap made = random_map(rng, 600, 500);
        M& m = made.map;
        std::map<std::uint64_t, int>& ref = made.ref;
        const std::uint64_t range = made.range;
        M::Finder finder;
        std::vector<std::uint64_t> probes;
        for (std::uint64_t k = 0; k <= range; ++k) probes.push_back(k);
        for (int i = 0; i < 200; ++i) probes.push_back(rng() % (range + 2));
        for (std::uint64_t k : probes) {
            const int* got = m.find(k, finder);
            auto it = ref.find(k);
            ASSERT_EQ(got != nullptr, it != ref.end()) << k;
            if (got) {
                ASSERT_EQ(*got, it->second);
            }
        }

        // From a few keys to nearly all, some absent, some twice.
        std::vector<std::uint64_t> gone;
        const std::uint64_t remove_one_in = 1 + rng() % 8;
        for (std::uint64_t k = 0; k <= range; ++k)
            if (rng() % remove_one_in == 0) gone.push_back(k);
        if (!gone.empty() && rng() % 2) gone.push_back(gone.back());
        const M before = m;
        const std::map<std::uint64_t, int> ref_before = ref;
        std::map<std::uint64_t, int> seen;
        m.erase_sorted(gone, [&](std::uint64_t k, const int& v) { ASSERT_TRUE(seen.emplace(k, v).second) << k; });
        std::map<std::uint64_t, int> want_seen;
        for (std::uint64_t k : gone)
            if (auto it = ref.find(k); it != ref.end()) {
                want_seen.insert(*it);
                ref.erase(it);
            }
        ASSERT_EQ(seen, want_seen);
        ASSERT_EQ(m.size(), ref.size());
        ASSERT_EQ(to_std(m), ref);
        ASSERT_EQ(to_std(before), ref_before);
        m.insert(range + 1, 1);
        ref[range + 1] = 1;
        ASSERT_EQ(to_std(m), ref);
    }
}

// A value that counts its copies: a chunk copy copies each value it holds.
int counted_copies = 0;
struct Counted {
    int v = 0;
    Counted() = default;
    explicit Counted(int x) : v(x) {}
    Counted(const Counted& o) : v(o.v) { ++counted_copies; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted& o) {
        v = o.v;
        ++counted_copies;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
};

template <class M>
std::map<std::uint64_t, int> counted_to_std(const M& m) {
    std::map<std::uint64_t, int> out;
    for (auto [k, v] : m) out.emplace(k, v.v);
    return out;
}

// Many keys written in one pass into a map another version shares: each present key once, in order,
// the other version unchanged, and no more chunk copies than writing the keys one at a time.
TEST(NodeMap, WriteManyCopiesEachChunkOnceAndLeavesTheOlderVersion) {
    using M = PersistentMap<std::uint64_t, Counted>;
    M base;
    std::map<std::uint64_t, int> base_ref;
    for (std::uint64_t k = 0; k < 1000; ++k) {
        base.insert(k, Counted(static_cast<int>(k)));
        base_ref[k] = static_cast<int>(k);
    }
    std::vector<std::uint64_t> every;
    for (std::uint64_t k = 1000; k-- > 0;) every.push_back(k);
    struct Case {
        const char* name;
        std::vector<std::uint64_t> keys;
        bool shared;
    };
    const std::vector<Case> cases = {
        {"keys in one chunk", {18, 16, 20, 31}, true},
        {"keys across chunks", {999, 0, 100, 500, 998}, true},
        {"absent keys only", {1000, 5000, 123456}, true},
        {"absent keys among present ones", {1000, 3, 77777, 40}, true},
        {"repeated keys", {7, 7, 300, 7, 300}, true},
        {"every key, descending", every, true},
        {"a map held by no other", {999, 0, 100, 500, 998}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint64_t> want;
        for (std::uint64_t k : c.keys)
            if (base_ref.contains(k)) want.push_back(k);
        std::sort(want.begin(), want.end());
        want.erase(std::unique(want.begin(), want.end()), want.end());

        // The copies writing the keys one at a time makes.
        M one_by_one = base;
        counted_copies = 0;
        for (std::uint64_t k : want) one_by_one.find_mut(k)->v = -1;
        const int copies_one_by_one = counted_copies;

        M m = base;
        if (!c.shared) {
            m = M();
            for (std::uint64_t k = 0; k < 1000; ++k) m.insert(k, Counted(static_cast<int>(k)));
        }
        std::vector<std::uint64_t> seen;
        counted_copies = 0;
        const std::size_t written = m.write_many(c.keys, [&](std::uint64_t k, Counted& v) {
            seen.push_back(k);
            v.v = -v.v - 1;
        });
        EXPECT_EQ(seen, want) << c.name;
        EXPECT_EQ(written, want.size()) << c.name;
        if (c.shared) {
            EXPECT_LE(counted_copies, copies_one_by_one) << c.name;
        } else {
            EXPECT_EQ(counted_copies, 0) << c.name << ": a sole holder is written in place";
        }
        std::map<std::uint64_t, int> ref = base_ref;
        for (std::uint64_t k : want) ref[k] = -ref[k] - 1;
        EXPECT_EQ(counted_to_std(m), ref) << c.name;
        EXPECT_EQ(counted_to_std(base), base_ref) << c.name << ": the older version changed";
        if (c.shared) {
            EXPECT_EQ(m.diff(base, ~std::uint64_t{0}, [](const Counted& a, const Counted& b) { return a.v == b.v; }), want)
                << c.name;
            EXPECT_EQ(m.same_tree(base), want.empty()) << c.name << ": a miss copies nothing";
        }
    }
    // One chunk: one leaf copied, not one per key.
    M m = base;
    counted_copies = 0;
    m.write_many({16, 17, 18, 19, 20}, [](std::uint64_t, Counted& v) { v.v = 0; });
    EXPECT_LE(counted_copies, 16);
    EXPECT_EQ(M().write_many({1, 2}, [](std::uint64_t, Counted&) { ADD_FAILURE() << "an empty map has no keys"; }), 0u);
}

// Random maps of small chunks (deep trees), versions kept: batch writes and batch reads against
// std::map and against single lookups.
TEST(NodeMap, WriteManyAndFindSortedMatchStdMap) {
    using M = PersistentMap<std::uint64_t, int, 4, 4>;
    std::mt19937_64 rng(23);
    for (int round = 0; round < 40; ++round) {
        RandomMap made = random_map(rng, 3000, 2000);
        M& m = made.map;
        std::map<std::uint64_t, int>& ref = made.ref;
        const std::uint64_t range = made.range;
        std::vector<std::pair<M, std::map<std::uint64_t, int>>> versions;
        for (int pass = 0; pass < 4; ++pass) {
            if (rng() % 2) versions.emplace_back(m, ref);
            std::vector<std::uint64_t> keys;
            for (int i = 0, n = static_cast<int>(rng() % 300); i < n; ++i) keys.push_back(rng() % (range + 10));
            const int add = static_cast<int>(rng() % 100);
            std::uint64_t last = 0;
            bool first = true;
            m.write_many(keys, [&](std::uint64_t k, int& v) {
                EXPECT_TRUE(first || last < k) << "keys out of order or twice";
                first = false;
                last = k;
                v += add;
            });
            for (std::uint64_t k : std::set<std::uint64_t>(keys.begin(), keys.end()))
                if (auto it = ref.find(k); it != ref.end()) it->second += add;
            ASSERT_EQ(to_std(m), ref);

            std::sort(keys.begin(), keys.end());
            std::vector<const int*> got(keys.size(), nullptr);
            m.find_sorted(keys, [&](std::size_t i, const int& v) {
                EXPECT_EQ(got[i], nullptr);
                got[i] = &v;
            });
            for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(got[i], m.find(keys[i])) << keys[i];
        }
        for (auto& [old, old_ref] : versions) ASSERT_EQ(to_std(old), old_ref) << "an older version changed";
    }
}

TEST(NodeMap, CopiesShareUntilWritten) {
    PersistentMap<std::uint64_t, Shared<std::string>> a;
    for (std::uint64_t k = 1; k <= 1000; ++k) a.insert(k, Shared<std::string>::make(std::to_string(k)));
    PersistentMap<std::uint64_t, Shared<std::string>> b = a;
    EXPECT_TRUE(a.same_tree(b));
    EXPECT_EQ(a.diff(b, 0, [](auto&, auto&) { return false; }), std::vector<std::uint64_t>{});

    Shared<std::string>* slot = b.find_mut(500);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->unique()) << "the record is still held by the first map";
    slot->make_mut() = "changed";
    EXPECT_EQ(**a.find(500), "500");
    EXPECT_EQ(**b.find(500), "changed");
    EXPECT_TRUE(a.find(499)->same(*b.find(499)));
    // A second write through the same copy writes in place.
    const std::string* before = b.find(500)->get();
    b.find_mut(500)->make_mut() += "!";
    EXPECT_EQ(b.find(500)->get(), before);

    auto eq = [](const Shared<std::string>& x, const Shared<std::string>& y) { return x.same(y) || *x == *y; };
    EXPECT_EQ(a.diff(b, 5, eq), std::vector<std::uint64_t>{500});
    b.erase(7);
    b.insert(2000, Shared<std::string>::make("new"));
    EXPECT_EQ(a.diff(b, 5, eq), (std::vector<std::uint64_t>{7, 500, 2000}));
    EXPECT_EQ(a.diff(b, 2, eq), std::nullopt);
    EXPECT_EQ(b.find_mut(123456), nullptr);
}

TEST(NodeMap, DiffSkipsSharedChunks) {
    // Comparing shared chunks must not call eq at all; only the written path is looked at.
    PersistentMap<std::uint64_t, int> a;
    for (std::uint64_t k = 0; k < 100000; ++k) a.insert(k, 1);
    auto b = a;
    *b.find_mut(77777) = 2;
    int calls = 0;
    auto got = a.diff(b, 10, [&](int x, int y) {
        ++calls;
        return x == y;
    });
    EXPECT_EQ(got, std::vector<std::uint64_t>{77777});
    EXPECT_LE(calls, 64);
}

// Maps that share all but a few chunks: the diff names exactly the keys changed, inserted or
// removed, also where edits split or merge chunks at their edges, and compares few values.
template <int kCap>
void check_few_changes(std::uint64_t count) {
    using M = PersistentMap<std::uint64_t, int, kCap, kCap>;
    using Edit = void (*)(M&, std::map<std::uint64_t, int>&, std::uint64_t);
    auto set = [](M& m, std::map<std::uint64_t, int>& r, std::uint64_t k) {
        *m.find_mut(k) += 1;
        r[k] += 1;
    };
    auto put = [](M& m, std::map<std::uint64_t, int>& r, std::uint64_t k) {
        m.insert(k, 7);
        r[k] = 7;
    };
    auto drop = [](M& m, std::map<std::uint64_t, int>& r, std::uint64_t k) {
        m.erase(k);
        r.erase(k);
    };
    struct Case {
        const char* name;
        std::vector<std::pair<Edit, std::uint64_t>> edits;
    };
    // Keys are even, so odd keys insert between neighbours; kCap * n are chunk edges of the
    // ascending build.
    const std::uint64_t e = 2 * kCap;
    const std::vector<Case> cases = {
        {"one value", {{set, 2 * (count / 2)}}},
        {"values spread over the map", {{set, 0}, {set, 2 * (count / 3)}, {set, 2 * (count - 1)}}},
        {"the last key of a chunk and the first of the next", {{set, 10 * e - 2}, {set, 10 * e}}},
        {"inserts that split a full chunk", {{put, 5 * e + 1}, {put, 5 * e + 3}, {put, 5 * e + 5}}},
        {"an insert before everything and after everything", {{put, 0}, {drop, 0}, {put, 2 * count + 1}}},
        {"removals that empty and merge chunks",
         {{drop, 3 * e}, {drop, 3 * e + 2}, {drop, 3 * e + 4}, {drop, 3 * e + 6}, {drop, 3 * e + 8}}},
        {"removal and insert at one chunk edge", {{drop, 8 * e}, {put, 8 * e - 1}, {put, 8 * e + 1}}},
        {"a run of inserts across several chunks", {}},
    };
    M base;
    std::map<std::uint64_t, int> base_ref;
    for (std::uint64_t k = 0; k < count; ++k) {
        base.insert(2 * k, static_cast<int>(k));
        base_ref[2 * k] = static_cast<int>(k);
    }
    for (const Case& c : cases) {
        M m = base;
        std::map<std::uint64_t, int> ref = base_ref;
        for (auto [edit, key] : c.edits) edit(m, ref, key);
        if (c.edits.empty())
            for (std::uint64_t k = 20 * e + 1; k < 24 * e; k += 2) put(m, ref, k);
        auto want = std_diff(ref, base_ref, ~std::uint64_t{0});
        ASSERT_TRUE(want.has_value());
        int calls = 0;
        auto eq = [&](int x, int y) {
            ++calls;
            return x == y;
        };
        EXPECT_EQ(m.diff(base, ~std::uint64_t{0}, eq), want) << c.name;
        EXPECT_EQ(base.diff(m, ~std::uint64_t{0}, eq), want) << c.name << " (the other way)";
        // Only chunks on edited paths are opened: a few leaves per edit, not the map.
        const std::size_t edits = c.edits.empty() ? 2 * kCap : c.edits.size();
        EXPECT_LE(static_cast<std::size_t>(calls), 2 * 3 * 2 * kCap * edits) << c.name;
        EXPECT_EQ(m.diff(base, want->size() - (want->empty() ? 0 : 1), eq),
                  want->empty() ? want : std::nullopt)
            << c.name << ": one difference past the limit";
    }
}

TEST(NodeMap, DiffOfMapsSharingAllButAFewChunksNamesTheChangedKeys) {
    check_few_changes<4>(20000);
    check_few_changes<16>(100000);
}

TEST(NodeMap, HighestKeyInRange) {
    PersistentMap<std::uint64_t, int> m;
    const std::uint64_t space2 = std::uint64_t{2} << 32;
    for (std::uint64_t k : {std::uint64_t{5}, space2 + 8, space2 + 3, std::uint64_t{3} << 32})
        m.insert(k, 0);
    EXPECT_EQ(m.max_key_in(space2, space2 + 0xFFFFFFFF), space2 + 8);
    EXPECT_EQ(m.max_key_in(std::uint64_t{1} << 32, (std::uint64_t{2} << 32) - 1), std::nullopt);
    EXPECT_EQ(m.max_key_in(0, ~std::uint64_t{0}), std::uint64_t{3} << 32);
    EXPECT_EQ(m.max_key_in(0, 4), std::nullopt);
    EXPECT_EQ((PersistentMap<std::uint64_t, int>{}.max_key_in(0, 10)), std::nullopt);
}

// Records that count how many of them are alive, to see that versions sharing them drop each once.
int live_records = 0;
struct Live {
    int v = 0;
    explicit Live(int x) : v(x) { ++live_records; }
    Live(const Live& o) : v(o.v) { ++live_records; }
    ~Live() { --live_records; }
};

template <class M>
std::map<std::uint64_t, int> live_to_std(const M& m) {
    std::map<std::uint64_t, int> out;
    for (auto [k, v] : m) out.emplace(k, v->v);
    return out;
}

// A chain of versions, each copied from the last and written in place of records (through
// `find_mut` and `make_mut`, and `write_many`) or by inserts and erases, dropped in random order:
// a copy that borrows what it did not change must never write a record or chunk another version
// still reads, and every record must go exactly once.
template <int kCap>
void run_versions(unsigned seed) {
    using M = PersistentMap<std::uint64_t, Shared<Live>, kCap, kCap>;
    std::mt19937_64 rng(seed);
    live_records = 0;
    {
        const std::uint64_t range = 1200;
        M m;
        std::map<std::uint64_t, int> ref;
        for (std::uint64_t k = 0; k < range; k += 2) {
            m.insert(k, Shared<Live>::make(static_cast<int>(k)));
            ref[k] = static_cast<int>(k);
        }
        std::vector<std::pair<M, std::map<std::uint64_t, int>>> kept;
        for (int step = 0; step < 200; ++step) {
            kept.emplace_back(m, ref);
            const int value = step * 10000;
            switch (rng() % 5) {
                case 0:
                case 1: {
                    // Spread over many chunks, or next to each other at the ends of chunks.
                    const std::uint64_t from = rng() % range;
                    const std::uint64_t stride = rng() % 2 ? 97 : 2;
                    for (std::uint64_t k = from, i = 0; i < 12; ++i, k = (k + stride) % range) {
                        Shared<Live>* slot = m.find_mut(k);
                        ASSERT_EQ(slot != nullptr, ref.contains(k)) << k;
                        if (!slot) continue;
                        slot->make_mut().v = value;
                        ref[k] = value;
                    }
                    break;
                }
                case 2: {
                    std::vector<std::uint64_t> keys;
                    for (int i = 0; i < 40; ++i) keys.push_back(rng() % range);
                    m.write_many(keys, [&](std::uint64_t k, Shared<Live>& v) {
                        v.make_mut().v = value + 1;
                        ref[k] = value + 1;
                    });
                    break;
                }
                case 3:
                    for (int i = 0; i < 20; ++i) {
                        const std::uint64_t k = rng() % range;
                        m.insert(k, Shared<Live>::make(value + 2));
                        ref[k] = value + 2;
                    }
                    break;
                case 4:
                    for (int i = 0; i < 30; ++i) {
                        const std::uint64_t k = rng() % range;
                        ASSERT_EQ(m.erase(k).has_value(), ref.erase(k) == 1) << k;
                    }
                    break;
            }
            ASSERT_EQ(live_to_std(m), ref) << "step " << step;
            // Drop a few versions anywhere in the chain: the newer ones may still borrow from them.
            while (kept.size() > 6 || (!kept.empty() && rng() % 3 == 0))
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(rng() % kept.size()));
            for (const auto& [old, old_ref] : kept) {
                ASSERT_EQ(live_to_std(old), old_ref) << "an older version changed at step " << step;
                auto same = [](const Shared<Live>& a, const Shared<Live>& b) { return a.same(b); };
                auto got = m.diff(old, ~std::uint64_t{0}, same);
                ASSERT_TRUE(got.has_value());
                // Every key whose value differs is named (a record written with its value again
                // differs by identity alone).
                const auto want = std_diff(ref, old_ref, ~std::uint64_t{0});
                ASSERT_TRUE(std::ranges::includes(*got, *want)) << "step " << step;
            }
        }
        EXPECT_GT(live_records, 0);
    }
    EXPECT_EQ(live_records, 0) << "records kept or dropped twice";
}

TEST(NodeMap, VersionsSharingChunksWrittenAndDroppedInAnyOrder) {
    run_versions<4>(5);
    run_versions<4>(6);
    run_versions<16>(7);
}

// Odd values weigh one.
struct OddTally {
    static bool weight(const Shared<int>& v) noexcept { return v && *v % 2 != 0; }
};

// The tally matches a count over the values after every kind of write: a slot handed out and written
// later (after other keys went out, after a copy was taken), inserts over handed-out keys, removals,
// writes of many, removals of many (one by one and by a rebuild), clears; copies keep their own.
TEST(NodeMap, TallyMatchesACountOfItsValuesThroughEveryWrite) {
    using M = PersistentMap<std::uint64_t, Shared<int>, 4, 4, OddTally>;
    const auto counted = [](const M& m) {
        std::size_t n = 0;
        for (auto [k, v] : m) n += OddTally::weight(v);
        return n;
    };
    std::mt19937 rng(7);
    M m;
    std::vector<M> kept;
    std::vector<std::pair<std::uint64_t, Shared<int>*>> held;  // slots handed out, written later
    const auto check = [&](int step) {
        ASSERT_EQ(m.tally(), counted(m)) << "step " << step;
        for (const M& k : kept) ASSERT_EQ(k.tally(), counted(k)) << "a copy, step " << step;
    };
    // Few keys, so that writes meet keys handed out before; settles and whole-map writes rare.
    constexpr std::uint64_t kKeys = 64;
    for (int step = 0; step < 20000; ++step) {
        const std::uint64_t key = rng() % kKeys;
        const int value = static_cast<int>(rng() % 8);
        const int op = static_cast<int>(rng() % 12);
        // Slots handed out are written before the map is written again, as a command does.
        const bool writes_map = op != 2 && op != 9 && op != 10;
        if (writes_map) {
            for (auto& [k, slot] : held) slot->make_mut() = static_cast<int>(k % 3);
            held.clear();
        }
        switch (op) {
            case 0:
            case 1: m.insert(key, Shared<int>::make(value)); break;
            case 2:
                if (Shared<int>* slot = m.find_mut(key)) held.emplace_back(key, slot);
                break;
            case 3:
                if (Shared<int>* slot = m.find_mut(key)) slot->make_mut() = value;
                break;
            case 4: m.erase(key); break;
            case 5: {
                std::vector<std::uint64_t> keys;
                for (int i = 0; i < 6; ++i) keys.push_back(rng() % kKeys);
                m.write_many(keys, [&](std::uint64_t k, Shared<int>& v) { v.make_mut() = static_cast<int>(k + step) % 5; });
                break;
            }
            case 6: {
                // Few keys go one by one, most of the map by a rebuild.
                std::vector<std::uint64_t> keys;
                const int n = rng() % 8 == 0 ? 60 : 2;
                for (int i = 0; i < n; ++i) keys.push_back(rng() % kKeys);
                std::ranges::sort(keys);
                keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
                m.erase_sorted(keys, [](std::uint64_t, const Shared<int>&) {});
                break;
            }
            case 7:
                if (kept.size() < 4) kept.push_back(m);
                else kept[rng() % kept.size()] = m;
                break;
            case 8:
                if (!kept.empty()) {
                    // A copy written while it shares the list of handed-out keys.
                    M& k = kept[rng() % kept.size()];
                    if (Shared<int>* slot = k.find_mut(key)) slot->make_mut() = value;
                }
                break;
            case 9: break;
            case 10:
                if (held.empty() && rng() % 4 == 0) {
                    EXPECT_EQ(m.settle_tally(), counted(m));
                }
                break;
            case 11:
                if (rng() % 8 != 0) break;
                if (rng() % 4 == 0) m.clear();
                else m = kept.empty() ? m : kept[rng() % kept.size()];
                break;
        }
        if (held.empty()) check(step);
    }
}

TEST(NodeMap, CopiesReadAndDroppedOnOtherThreads) {
    PersistentMap<std::uint64_t, Shared<int>> m;
    for (std::uint64_t k = 0; k < 20000; ++k) m.insert(k, Shared<int>::make(static_cast<int>(k)));
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([copy = m]() mutable {
            long sum = 0;
            for (int round = 0; round < 3; ++round)
                for (auto [k, v] : copy) sum += *v;
            EXPECT_EQ(sum, 3L * 19999 * 20000 / 2);
            copy.clear();
        });
    }
    for (std::uint64_t k = 0; k < 20000; k += 7) m.find_mut(k)->make_mut() = -1;
    for (std::uint64_t k = 1; k < 20000; k += 7) m.erase(k);
    for (auto& t : readers) t.join();
    EXPECT_EQ(*m.find(7)->get(), -1);

    // Each version written from the one before borrows from it; every version is read and dropped
    // on a thread of its own while the next ones are written.
    std::vector<std::thread> holders;
    for (int round = 0; round < 6; ++round) {
        holders.emplace_back([copy = m, round]() mutable {
            long sum = 0;
            for (auto [k, v] : copy) sum += *v;
            EXPECT_NE(sum, 0) << round;
            copy.clear();
        });
        for (std::uint64_t k = static_cast<std::uint64_t>(round) * 3; k < 20000; k += 500)
            if (Shared<int>* slot = m.find_mut(k)) slot->make_mut() = round;
    }
    for (auto& t : holders) t.join();
    EXPECT_EQ(*m.find(4 * 3)->get(), 4);
}

}  // namespace
}  // namespace zelto
