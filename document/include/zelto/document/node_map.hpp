#pragma once
// PersistentMap: an ordered map whose copies take constant time and share every chunk.
// It is a path-copying B+tree: a write copies only the chunks on the path to its key that other
// copies still hold, and changes chunks in place when this map is their sole holder. Chunk
// counts are atomic so copies can be read and dropped on other threads; the sole-holder test
// uses acquire ordering.
// A copied chunk borrows the entries it did not change (child chunks; `Shared` records) from the
// chunk it was copied from, holding that one instead of counting each entry again: writes spread
// over many chunks would otherwise spend most of their time on atomic counts of entries they never
// touch, once when copying and once when the older version goes.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelto/base/internal_error.hpp"
#include "zelto/document/shared.hpp"

namespace zelto {

// What a map with a `Tally` policy keeps besides its chunks: how many of its values
// `Tally::weight(value)` finds, exact after any write. A slot handed out writable may change after
// the map lets it go, so its key is kept with the weight it had then and is weighed again when the
// count is read; the other writes count at once.
template <class K, class Tally>
struct MapTally {
    struct Handed {
        K key;
        bool weight;
    };
    std::size_t settled = 0;  // the values not handed out that weigh one
    // Unsorted; a key's first entry holds its weight before it was first handed out. Shared by copies
    // and never written while shared.
    std::shared_ptr<std::vector<Handed>> handed;
    K top{};  // no key handed out above it, while any is
    bool any() const { return handed && !handed->empty(); }
};
template <class K>
struct MapTally<K, void> {};

template <class K, class V, int kLeafCap = 16, int kInnerCap = 16, class Tally = void>
class PersistentMap {
    static_assert(kLeafCap >= 4 && kInnerCap >= 4, "chunks too small");
    static_assert(kLeafCap <= 64 && kInnerCap <= 64, "a chunk's borrowed entries are one 64-bit mask");
    static_assert(std::is_default_constructible_v<V> && std::is_default_constructible_v<K>);

    static constexpr int kLeafMin = kLeafCap / 4;
    static constexpr int kInnerMin = kInnerCap / 4;
    // Height bound: every chunk below the root holds at least a quarter of its capacity.
    static constexpr int kMaxDepth = 48;

    struct Chunk {
        std::atomic<std::size_t> count{1};
        int n = 0;
        bool leaf;
        // Entries this chunk does not count: `donor`, a chunk it was copied from and holds, does.
        // A donor is never written again while lent from (its count includes each borrower) and has
        // no donor itself. Entries only ever move between chunks after `settle`.
        std::uint64_t borrowed = 0;
        Chunk* donor = nullptr;
        explicit Chunk(bool is_leaf) : leaf(is_leaf) {}
    };
    // Leaves lend `Shared` records; other values are copied.
    static constexpr bool kLendValues = kIsShared<V>;
    struct Leaf : Chunk {
        std::array<K, kLeafCap> keys{};
        std::array<V, kLeafCap> vals{};
        Leaf() : Chunk(true) {}
    };
    struct Inner : Chunk {
        std::array<K, kInnerCap> keys{};  // keys[i]: smallest key below kids[i]
        std::array<Chunk*, kInnerCap> kids{};
        Inner() : Chunk(false) {}
    };

    static Leaf* as_leaf(Chunk* c) { return static_cast<Leaf*>(c); }
    static const Leaf* as_leaf(const Chunk* c) { return static_cast<const Leaf*>(c); }
    static Inner* as_inner(Chunk* c) { return static_cast<Inner*>(c); }
    static const Inner* as_inner(const Chunk* c) { return static_cast<const Inner*>(c); }

    static void retain(Chunk* c) noexcept {
        if (c) c->count.fetch_add(1, std::memory_order_relaxed);
    }
    static constexpr std::uint64_t bit(int i) { return std::uint64_t{1} << i; }
    static bool lent(const Chunk* c, int i) { return (c->borrowed & bit(i)) != 0; }
    static std::uint64_t first_bits(int n) { return n >= 64 ? ~std::uint64_t{0} : bit(n) - 1; }

    static void release(Chunk* c) noexcept {
        if (!c || c->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        Chunk* donor = c->donor;
        if (c->leaf) {
            Leaf* l = as_leaf(c);
            if constexpr (kLendValues)
                for (int i = 0; i < l->n; ++i)
                    if (lent(l, i)) l->vals[i].forget_uncounted();
            delete l;
        } else {
            Inner* in = as_inner(c);
            for (int i = 0; i < in->n; ++i)
                if (!lent(in, i)) release(in->kids[i]);
            delete in;
        }
        release(donor);
    }
    // A copy of `c`. Unless `counted`, it borrows the entries `c` counts or borrowed from their lender
    // when half or more (a lender keeps those its borrowers replaced alive); it counts the rest.
    static Chunk* clone(const Chunk* c, bool counted = false) {
        const Chunk* lender = c->donor ? c->donor : c;
        std::uint64_t lend = c->donor ? c->borrowed : first_bits(c->n);
        if (counted || (c->leaf && !kLendValues) || std::popcount(lend) * 2 < c->n) lend = 0;
        Chunk* out;
        if (c->leaf) {
            const Leaf* l = as_leaf(c);
            Leaf* r = new Leaf();
            r->n = l->n;
            std::copy_n(l->keys.begin(), l->n, r->keys.begin());
            for (int i = 0; i < l->n; ++i) {
                if constexpr (kLendValues)
                    if (lend & bit(i)) {
                        r->vals[i] = l->vals[i].uncounted();
                        continue;
                    }
                r->vals[i] = l->vals[i];
            }
            out = r;
        } else {
            const Inner* in = as_inner(c);
            Inner* r = new Inner();
            r->n = in->n;
            std::copy_n(in->keys.begin(), in->n, r->keys.begin());
            for (int i = 0; i < in->n; ++i) {
                r->kids[i] = in->kids[i];
                if (!(lend & bit(i))) retain(r->kids[i]);
            }
            out = r;
        }
        if (lend) {
            out->borrowed = lend;
            out->donor = const_cast<Chunk*>(lender);
            retain(out->donor);
        }
        return out;
    }
    // Counts the borrowed entry `i` of a chunk solely ours, which then no longer borrows it.
    static void unlend(Chunk* c, int i) {
        if (!lent(c, i)) return;
        if (c->leaf) {
            if constexpr (kLendValues) as_leaf(c)->vals[i].count_again();
        } else {
            retain(as_inner(c)->kids[i]);
        }
        c->borrowed &= ~bit(i);
        if (!c->borrowed) release(std::exchange(c->donor, nullptr));
    }
    // Counts every borrowed entry of a chunk solely ours and lets its donor go, so that its entries
    // can move.
    static void settle(Chunk* c) {
        if (!c->donor) return;
        for (std::uint64_t b = c->borrowed; b; b &= b - 1) {
            const int i = std::countr_zero(b);
            if (c->leaf) {
                if constexpr (kLendValues) as_leaf(c)->vals[i].count_again();
            } else {
                retain(as_inner(c)->kids[i]);
            }
        }
        c->borrowed = 0;
        release(std::exchange(c->donor, nullptr));
    }
    // Points entry `i` of a chunk solely ours at `kid`, letting go of the one there before.
    static void replace_kid(Inner* in, int i, Chunk* kid) {
        if (lent(in, i)) {
            in->borrowed &= ~bit(i);
            in->kids[i] = kid;
            if (!in->borrowed) release(std::exchange(in->donor, nullptr));
        } else {
            release(std::exchange(in->kids[i], kid));
        }
    }
    // Makes the chunk in `slot` solely ours with every entry counted, copying it when another map
    // holds it. `slot` must count its chunk (the root, or a kid of a settled chunk).
    static Chunk* own(Chunk*& slot) {
        if (slot->count.load(std::memory_order_acquire) != 1) {
            Chunk* copy = clone(slot, true);
            release(slot);
            slot = copy;
        } else {
            settle(slot);
        }
        return slot;
    }
    static const V* find_below(const Chunk* c, const K& key) {
        while (!c->leaf) c = as_inner(c)->kids[child_index(as_inner(c), key)];
        const Leaf* l = as_leaf(c);
        int i = leaf_index(l, key);
        return i < l->n && !(key < l->keys[i]) ? &l->vals[i] : nullptr;
    }
    static const K& min_key(const Chunk* c) { return c->leaf ? as_leaf(c)->keys[0] : as_inner(c)->keys[0]; }

    // Index of the child whose range holds `key`: the last one whose smallest key is <= key, else 0.
    static int child_index(const Inner* in, const K& key) {
        int i = count_not_above(in->keys, in->n, key) - 1;
        return i < 0 ? 0 : i;
    }
    static int leaf_index(const Leaf* l, const K& key) { return count_below(l->keys, l->n, key); }

    // Chunks are small: counting over every key without branches beats a binary search, each of
    // whose steps is a branch the processor cannot guess when lookups jump about.
    template <std::size_t N>
    static int count_below(const std::array<K, N>& keys, int n, const K& key) {
        if constexpr (std::is_arithmetic_v<K>) {
            int c = 0;
            for (int i = 0; i < n; ++i) c += keys[i] < key;
            return c;
        } else {
            return static_cast<int>(std::lower_bound(keys.begin(), keys.begin() + n, key) - keys.begin());
        }
    }
    template <std::size_t N>
    static int count_not_above(const std::array<K, N>& keys, int n, const K& key) {
        if constexpr (std::is_arithmetic_v<K>) {
            int c = 0;
            for (int i = 0; i < n; ++i) c += !(key < keys[i]);
            return c;
        } else {
            return static_cast<int>(std::upper_bound(keys.begin(), keys.begin() + n, key) - keys.begin());
        }
    }

    // Splits the ascending keys [b, e) over the kids of `in`, calling f(kid index, run begin, run end).
    template <class F>
    static void split_keys(const Inner* in, const K* b, const K* e, F&& f) {
        while (b != e) {
            const int i = child_index(in, *b);
            const K* run_end = i + 1 < in->n ? std::lower_bound(b, e, in->keys[i + 1]) : e;
            f(i, b, run_end);
            b = run_end;
        }
    }
    template <class F>
    static void find_run(const Chunk* c, const K* first, const K* b, const K* e, F& f) {
        if (c->leaf) {
            // The keys ascend: one step along the leaf for all of them.
            const Leaf* l = as_leaf(c);
            int i = 0;
            for (const K* k = b; k != e; ++k) {
                while (i < l->n && l->keys[i] < *k) ++i;
                if (i == l->n) return;
                if (!(*k < l->keys[i])) f(static_cast<std::size_t>(k - first), l->vals[i]);
            }
            return;
        }
        split_keys(as_inner(c), b, e, [&](int i, const K* rb, const K* re) { find_run(as_inner(c)->kids[i], first, rb, re, f); });
    }
    // Writes the present keys of [b, e) below `c` and returns the chunk now standing for it: `c`
    // itself when it was written in place or nothing below it was present, else its copy. A chunk
    // another map holds, borrowed, or below such a chunk, is copied, and only when a key below it is
    // present.
    template <class F>
    static Chunk* write_run(Chunk* c, bool copy, const K* b, const K* e, F& f, std::size_t& written) {
        const bool shared = copy || c->count.load(std::memory_order_acquire) != 1;
        if (c->leaf) {
            Leaf* l = as_leaf(c);
            for (const K* k = b; k != e; ++k) {
                const int i = leaf_index(l, *k);
                if (i >= l->n || *k < l->keys[i]) continue;
                if (shared && l == c) l = as_leaf(clone(c));
                unlend(l, i);
                f(*k, l->vals[i]);
                ++written;
            }
            return l;
        }
        Inner* in = as_inner(c);
        Inner* out = shared ? nullptr : in;
        split_keys(in, b, e, [&](int i, const K* rb, const K* re) {
            Chunk* kid = in->kids[i];
            Chunk* now = write_run(kid, shared || lent(in, i), rb, re, f, written);
            if (now == kid) return;
            if (!out) out = as_inner(clone(in));
            replace_kid(out, i, now);
        });
        return out ? out : in;
    }

    struct Split {
        K key;
        Chunk* right;
    };

    static std::optional<Split> insert_rec(Chunk*& slot, const K& key, V&& val, std::optional<V>& old,
                                           bool rightmost) {
        Chunk* c = own(slot);
        if (c->leaf) {
            Leaf* l = as_leaf(c);
            int i = leaf_index(l, key);
            if (i < l->n && !(key < l->keys[i])) {
                old = std::exchange(l->vals[i], std::move(val));
                return std::nullopt;
            }
            if (l->n < kLeafCap) {
                leaf_put(l, i, key, std::move(val));
                return std::nullopt;
            }
            // Appending past the end of the whole map keeps the left chunk full, so building in
            // ascending order packs chunks tightly.
            int keep = rightmost && i == l->n ? kLeafCap : kLeafCap / 2;
            Leaf* r = new Leaf();
            r->n = l->n - keep;
            std::move(l->keys.begin() + keep, l->keys.begin() + l->n, r->keys.begin());
            std::move(l->vals.begin() + keep, l->vals.begin() + l->n, r->vals.begin());
            l->n = keep;
            if (i < keep || (i == keep && keep < kLeafCap))
                leaf_put(l, i, key, std::move(val));
            else
                leaf_put(r, i - keep, key, std::move(val));
            return Split{r->keys[0], r};
        }
        Inner* in = as_inner(c);
        int ci = child_index(in, key);
        std::optional<Split> s = insert_rec(in->kids[ci], key, std::move(val), old, rightmost && ci == in->n - 1);
        in->keys[ci] = min_key(in->kids[ci]);
        if (!s) return std::nullopt;
        int at = ci + 1;
        if (in->n < kInnerCap) {
            inner_put(in, at, s->key, s->right);
            return std::nullopt;
        }
        int keep = rightmost && at == in->n ? kInnerCap : kInnerCap / 2;
        Inner* r = new Inner();
        r->n = in->n - keep;
        std::move(in->keys.begin() + keep, in->keys.begin() + in->n, r->keys.begin());
        std::copy(in->kids.begin() + keep, in->kids.begin() + in->n, r->kids.begin());
        in->n = keep;
        if (at < keep || (at == keep && keep < kInnerCap))
            inner_put(in, at, s->key, s->right);
        else
            inner_put(r, at - keep, s->key, s->right);
        return Split{r->keys[0], r};
    }
    static void leaf_put(Leaf* l, int i, const K& key, V&& val) {
        std::move_backward(l->keys.begin() + i, l->keys.begin() + l->n, l->keys.begin() + l->n + 1);
        std::move_backward(l->vals.begin() + i, l->vals.begin() + l->n, l->vals.begin() + l->n + 1);
        l->keys[i] = key;
        l->vals[i] = std::move(val);
        ++l->n;
    }
    static void inner_put(Inner* in, int i, const K& key, Chunk* kid) {
        std::move_backward(in->keys.begin() + i, in->keys.begin() + in->n, in->keys.begin() + in->n + 1);
        std::copy_backward(in->kids.begin() + i, in->kids.begin() + in->n, in->kids.begin() + in->n + 1);
        in->keys[i] = key;
        in->kids[i] = kid;
        ++in->n;
    }

    // Erases a key known to be present below `slot`.
    static void erase_rec(Chunk*& slot, const K& key, std::optional<V>& out) {
        Chunk* c = own(slot);
        if (c->leaf) {
            Leaf* l = as_leaf(c);
            int i = leaf_index(l, key);
            out = std::move(l->vals[i]);
            std::move(l->keys.begin() + i + 1, l->keys.begin() + l->n, l->keys.begin() + i);
            std::move(l->vals.begin() + i + 1, l->vals.begin() + l->n, l->vals.begin() + i);
            --l->n;
            l->keys[l->n] = K{};
            l->vals[l->n] = V{};
            return;
        }
        Inner* in = as_inner(c);
        int ci = child_index(in, key);
        erase_rec(in->kids[ci], key, out);
        Chunk* kid = in->kids[ci];
        if (kid->n == 0) {
            release(kid);
            std::move(in->keys.begin() + ci + 1, in->keys.begin() + in->n, in->keys.begin() + ci);
            std::copy(in->kids.begin() + ci + 1, in->kids.begin() + in->n, in->kids.begin() + ci);
            --in->n;
            in->keys[in->n] = K{};
            return;
        }
        in->keys[ci] = min_key(kid);
        if (kid->n < (kid->leaf ? kLeafMin : kInnerMin) && in->n > 1) rebalance(in, ci);
    }
    // Merges or evens out the underfull child `ci` with a neighbour.
    static void rebalance(Inner* in, int ci) {
        int li = ci > 0 ? ci - 1 : ci;
        int ri = li + 1;
        Chunk* lc = own(in->kids[li]);
        Chunk* rc = own(in->kids[ri]);
        int cap = lc->leaf ? kLeafCap : kInnerCap;
        int total = lc->n + rc->n;
        if (total <= cap) {
            move_range(rc, 0, rc->n, lc, lc->n);
            lc->n = total;
            rc->n = 0;
            release(rc);
            std::move(in->keys.begin() + ri + 1, in->keys.begin() + in->n, in->keys.begin() + ri);
            std::copy(in->kids.begin() + ri + 1, in->kids.begin() + in->n, in->kids.begin() + ri);
            --in->n;
            in->keys[in->n] = K{};
            return;
        }
        int want_left = total / 2;
        if (lc->n > want_left) {
            int shift = lc->n - want_left;
            shift_right(rc, shift);
            move_range(lc, want_left, lc->n, rc, 0);
            lc->n = want_left;
            rc->n += shift;
        } else {
            int shift = want_left - lc->n;
            move_range(rc, 0, shift, lc, lc->n);
            lc->n = want_left;
            shift_left(rc, shift);
        }
        in->keys[ri] = min_key(rc);
    }
    // Moves entries [from, to) of `src` to `dst` starting at `at`; counts are the caller's.
    static void move_range(Chunk* src, int from, int to, Chunk* dst, int at) {
        if (src->leaf) {
            Leaf* s = as_leaf(src);
            Leaf* d = as_leaf(dst);
            for (int i = from; i < to; ++i) {
                d->keys[at + i - from] = std::move(s->keys[i]);
                d->vals[at + i - from] = std::move(s->vals[i]);
                s->vals[i] = V{};
            }
        } else {
            Inner* s = as_inner(src);
            Inner* d = as_inner(dst);
            for (int i = from; i < to; ++i) {
                d->keys[at + i - from] = std::move(s->keys[i]);
                d->kids[at + i - from] = std::exchange(s->kids[i], nullptr);
            }
        }
    }
    static void shift_right(Chunk* c, int by) {
        if (c->leaf) {
            Leaf* l = as_leaf(c);
            std::move_backward(l->keys.begin(), l->keys.begin() + l->n, l->keys.begin() + l->n + by);
            std::move_backward(l->vals.begin(), l->vals.begin() + l->n, l->vals.begin() + l->n + by);
        } else {
            Inner* in = as_inner(c);
            std::move_backward(in->keys.begin(), in->keys.begin() + in->n, in->keys.begin() + in->n + by);
            std::copy_backward(in->kids.begin(), in->kids.begin() + in->n, in->kids.begin() + in->n + by);
        }
    }
    static void shift_left(Chunk* c, int by) {
        if (c->leaf) {
            Leaf* l = as_leaf(c);
            std::move(l->keys.begin() + by, l->keys.begin() + l->n, l->keys.begin());
            std::move(l->vals.begin() + by, l->vals.begin() + l->n, l->vals.begin());
            l->n -= by;
            for (int i = l->n; i < l->n + by; ++i) l->vals[i] = V{};
        } else {
            Inner* in = as_inner(c);
            std::move(in->keys.begin() + by, in->keys.begin() + in->n, in->keys.begin());
            std::copy(in->kids.begin() + by, in->kids.begin() + in->n, in->kids.begin());
            in->n -= by;
        }
    }

    static constexpr bool kTallied = !std::is_void_v<Tally>;
    static bool weigh(const V& v) {
        if constexpr (kTallied) return Tally::weight(v);
        else return false;
    }
    // A write of `key` whose weight went from `was` to `now`: counted at once unless the key may be
    // handed out, whose first entry already holds its weight from before.
    void tally_write(const K& key, bool was, bool now) {
        if constexpr (kTallied) {
            if (!tally_.any() || tally_.top < key) {
                tally_.settled = tally_.settled + now - was;
                return;
            }
            tally_hand_out(key, was);
        }
    }
    void tally_hand_out(const K& key, bool was) {
        if constexpr (kTallied) {
            auto& h = tally_.handed;
            if (h && !h->empty() && !(h->back().key < key) && !(key < h->back().key)) return;
            if (!h) h = std::make_shared<std::vector<typename MapTally<K, Tally>::Handed>>();
            else if (h.use_count() != 1) h = std::make_shared<std::vector<typename MapTally<K, Tally>::Handed>>(*h);
            if (h->empty() || tally_.top < key) tally_.top = key;
            h->push_back({key, was});
        }
    }

public:
    using key_type = K;
    using mapped_type = V;

    class const_iterator {
        friend class PersistentMap;
        std::array<const Chunk*, kMaxDepth> chunk_{};
        std::array<int, kMaxDepth> idx_{};
        int depth_ = 0;  // 0: end

        void descend_first(const Chunk* c) {
            while (true) {
                chunk_[depth_] = c;
                idx_[depth_] = 0;
                ++depth_;
                if (c->leaf) return;
                c = as_inner(c)->kids[0];
            }
        }
        // Steps to the next entry after the subtree at `level` (0: root), or to the end.
        void advance_from(int level) {
            depth_ = level;
            while (depth_ > 0) {
                int d = depth_ - 1;
                if (++idx_[d] < chunk_[d]->n) {
                    if (chunk_[d]->leaf) return;
                    const Chunk* next = as_inner(chunk_[d])->kids[idx_[d]];
                    descend_first(next);
                    return;
                }
                --depth_;
            }
        }
        const Leaf* leaf() const { return as_leaf(chunk_[depth_ - 1]); }

    public:
        using value_type = std::pair<const K&, const V&>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        std::pair<const K&, const V&> operator*() const {
            const Leaf* l = leaf();
            int i = idx_[depth_ - 1];
            return {l->keys[i], l->vals[i]};
        }
        const K& key() const { return leaf()->keys[idx_[depth_ - 1]]; }
        const V& value() const { return leaf()->vals[idx_[depth_ - 1]]; }
        const_iterator& operator++() {
            int d = depth_ - 1;
            if (++idx_[d] < chunk_[d]->n) return *this;
            advance_from(d);
            return *this;
        }
        const_iterator operator++(int) {
            auto t = *this;
            ++*this;
            return t;
        }
        bool at_end() const { return depth_ == 0; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            if (a.depth_ == 0 || b.depth_ == 0) return a.depth_ == b.depth_;
            return a.chunk_[a.depth_ - 1] == b.chunk_[b.depth_ - 1] && a.idx_[a.depth_ - 1] == b.idx_[b.depth_ - 1];
        }
    };

    PersistentMap() = default;
    PersistentMap(const PersistentMap& o) noexcept : root_(o.root_), size_(o.size_), tally_(o.tally_) { retain(root_); }
    PersistentMap(PersistentMap&& o) noexcept
        : root_(std::exchange(o.root_, nullptr)), size_(std::exchange(o.size_, 0)), tally_(std::exchange(o.tally_, {})) {}
    PersistentMap& operator=(const PersistentMap& o) noexcept {
        retain(o.root_);
        release(root_);
        root_ = o.root_;
        size_ = o.size_;
        tally_ = o.tally_;
        return *this;
    }
    PersistentMap& operator=(PersistentMap&& o) noexcept {
        if (this != &o) {
            release(root_);
            root_ = std::exchange(o.root_, nullptr);
            size_ = std::exchange(o.size_, 0);
            tally_ = std::exchange(o.tally_, {});
        }
        return *this;
    }
    ~PersistentMap() { release(root_); }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    // Both maps are the very same stored tree.
    bool same_tree(const PersistentMap& o) const noexcept { return root_ == o.root_; }

    const V* find(const K& key) const { return root_ ? find_below(root_, key) : nullptr; }
    bool contains(const K& key) const { return find(key) != nullptr; }

    // Remembers the leaf of the last lookup: a key inside that leaf's range is found there without
    // the walk down, which makes lookups of ascending keys (a page's layers in order) cheap. Valid
    // only for the map it was used with, and only until that map is written.
    class Finder {
        friend class PersistentMap;
        const Leaf* leaf_ = nullptr;
    };
    const V* find(const K& key, Finder& finder) const {
        if (const Leaf* l = finder.leaf_; l && l->n > 0 && !(key < l->keys[0]) && !(l->keys[l->n - 1] < key)) {
            int i = leaf_index(l, key);
            return !(key < l->keys[i]) ? &l->vals[i] : nullptr;
        }
        const Chunk* c = root_;
        if (!c) return nullptr;
        while (!c->leaf) c = as_inner(c)->kids[child_index(as_inner(c), key)];
        const Leaf* l = as_leaf(c);
        finder.leaf_ = l;
        int i = leaf_index(l, key);
        return i < l->n && !(key < l->keys[i]) ? &l->vals[i] : nullptr;
    }

    // Writable slot of a present key; the chunks on its path become solely ours. None when absent
    // (and then nothing is copied).
    V* find_mut(const K& key) {
        if (!root_) return nullptr;
        Chunk** slot = &root_;
        Inner* parent = nullptr;
        int at = 0;
        bool checked = false;
        while (true) {
            // Chunks solely ours are walked as they are; before the first shared or borrowed one is
            // copied, the key must be known to exist, so a miss copies nothing.
            Chunk* c = *slot;
            const bool borrowed = parent && lent(parent, at);
            if (borrowed || c->count.load(std::memory_order_acquire) != 1) {
                if (!checked && !find_below(c, key)) return nullptr;
                checked = true;
                Chunk* copy = clone(c);
                if (parent)
                    replace_kid(parent, at, copy);
                else
                    release(std::exchange(root_, copy));
                c = copy;
            }
            if (c->leaf) {
                Leaf* l = as_leaf(c);
                int i = leaf_index(l, key);
                if (i >= l->n || key < l->keys[i]) return nullptr;
                unlend(l, i);
                if constexpr (kTallied) tally_hand_out(key, weigh(l->vals[i]));
                return &l->vals[i];
            }
            parent = as_inner(c);
            at = child_index(parent, key);
            slot = &parent->kids[at];
        }
    }

    // Calls f(key, writable slot) for each key of `keys` present in the map, in ascending order and
    // once per key; returns how many were. The keys may come in any order, repeated. Each chunk on
    // their paths is walked once and, when another map shares it, copied once; absent keys copy
    // nothing. `f` must leave the map itself alone.
    template <class F>
    std::size_t write_many(std::vector<K> keys, F&& f) {
        if (!root_ || keys.empty()) return 0;
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        std::size_t written = 0;
        Chunk* now = nullptr;
        if constexpr (kTallied) {
            // Each slot comes back before the next goes out: weighed before and after.
            auto weighed = [&](const K& k, V& v) {
                const bool was = weigh(v);
                f(k, v);
                tally_write(k, was, weigh(v));
            };
            now = write_run(root_, false, keys.data(), keys.data() + keys.size(), weighed, written);
        } else {
            now = write_run(root_, false, keys.data(), keys.data() + keys.size(), f, written);
        }
        if (now != root_) release(std::exchange(root_, now));
        return written;
    }

    // Calls f(position, value) for each key of the ascending `keys` present in the map, in order:
    // the chunks shared by their paths are walked once, not once per key.
    template <class F>
    void find_sorted(const std::vector<K>& keys, F&& f) const {
        if (!root_ || keys.empty()) return;
        zelto_assert(std::is_sorted(keys.begin(), keys.end()), "find_sorted: keys out of order");
        find_run(root_, keys.data(), keys.data(), keys.data() + keys.size(), f);
    }

    // Stores the value under the key; returns the value stored there before, if any.
    std::optional<V> insert(const K& key, V val) {
        std::optional<V> old;
        if constexpr (kTallied) {
            // Weighed before it moves in; the value it replaces after.
            const bool now = weigh(val);
            old = insert_untallied(key, std::move(val));
            tally_write(key, old && weigh(*old), now);
        } else {
            old = insert_untallied(key, std::move(val));
        }
        return old;
    }

    // Removes the key; returns its value when it was present.
    std::optional<V> erase(const K& key) {
        std::optional<V> out = erase_untallied(key);
        if constexpr (kTallied)
            if (out) tally_write(key, weigh(*out), false);
        return out;
    }

    // How many values the tally's weight finds: exact whatever was written, reading again those whose
    // slots were handed out.
    std::size_t tally() const
        requires kTallied
    {
        if (!tally_.any()) return tally_.settled;
        const auto& handed = *tally_.handed;
        std::ptrdiff_t count = static_cast<std::ptrdiff_t>(tally_.settled);
        const auto add = [&](const auto& h) {
            const V* v = find(h.key);
            count += static_cast<std::ptrdiff_t>(v && weigh(*v)) - h.weight;
        };
        const auto same = [](const auto& a, const auto& b) { return !(a.key < b.key) && !(b.key < a.key); };
        // An edit hands out a few: each key's first entry found among those before it, without a copy.
        constexpr std::size_t kFewHanded = 32;
        if (handed.size() <= kFewHanded) {
            for (std::size_t i = 0; i < handed.size(); ++i)
                if (std::none_of(handed.begin(), handed.begin() + static_cast<std::ptrdiff_t>(i),
                                 [&](const auto& h) { return same(h, handed[i]); }))
                    add(handed[i]);
            return static_cast<std::size_t>(count);
        }
        auto sorted = handed;
        std::ranges::stable_sort(sorted, [](const auto& a, const auto& b) { return a.key < b.key; });
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (i == 0 || !same(sorted[i - 1], sorted[i])) add(sorted[i]);
        return static_cast<std::size_t>(count);
    }
    // The same, and the slots handed out weighed for good: only where no slot handed out is still
    // being written.
    std::size_t settle_tally()
        requires kTallied
    {
        if (tally_.any()) tally_.settled = tally();
        // The list solely ours is kept for the next edit's keys.
        if (tally_.handed && tally_.handed.use_count() == 1) tally_.handed->clear();
        else tally_.handed.reset();
        return tally_.settled;
    }

private:
    std::optional<V> insert_untallied(const K& key, V val) {
        std::optional<V> old;
        if (!root_) {
            Leaf* l = new Leaf();
            leaf_put(l, 0, key, std::move(val));
            root_ = l;
            size_ = 1;
            return old;
        }
        std::optional<Split> s = insert_rec(root_, key, std::move(val), old, true);
        if (s) {
            Inner* r = new Inner();
            r->n = 2;
            r->keys[0] = min_key(root_);
            r->kids[0] = root_;
            r->keys[1] = s->key;
            r->kids[1] = s->right;
            root_ = r;
        }
        if (!old) ++size_;
        return old;
    }

    std::optional<V> erase_untallied(const K& key) {
        std::optional<V> out;
        if (!find(key)) return out;
        erase_rec(root_, key, out);
        --size_;
        if (root_->n == 0) {
            release(root_);
            root_ = nullptr;
        } else if (!root_->leaf && root_->n == 1) {
            Inner* in = as_inner(own(root_));
            Chunk* kid = std::exchange(in->kids[0], nullptr);
            in->n = 0;
            release(root_);
            root_ = kid;
        }
        return out;
    }

public:
    // Removes the keys of an ascending list, calling f(key, value) for each one present. When they
    // are half the map or more, the map is rebuilt from the entries that stay instead of taking a
    // walk down per key.
    template <class F>
    void erase_sorted(const std::vector<K>& keys, F&& f) {
        if (keys.empty() || !root_) return;
        if (keys.size() * 2 < size_) {
            for (const K& k : keys)
                if (std::optional<V> v = erase(k)) f(k, *v);
            return;
        }
        PersistentMap kept;
        std::size_t j = 0;
        for (const_iterator it = begin(); !it.at_end(); ++it) {
            while (j < keys.size() && keys[j] < it.key()) ++j;
            if (j < keys.size() && !(it.key() < keys[j]))
                f(it.key(), it.value());
            else
                kept.insert(it.key(), it.value());
        }
        *this = std::move(kept);
    }

    void clear() {
        release(root_);
        root_ = nullptr;
        size_ = 0;
        if constexpr (kTallied) tally_ = {};
    }

    const_iterator begin() const {
        const_iterator it;
        if (root_) it.descend_first(root_);
        return it;
    }
    const_iterator end() const { return {}; }

    // First entry whose key is not below `key`.
    const_iterator lower_bound(const K& key) const {
        const_iterator it;
        const Chunk* c = root_;
        if (!c) return it;
        while (true) {
            it.chunk_[it.depth_] = c;
            int i = c->leaf ? leaf_index(as_leaf(c), key) : child_index(as_inner(c), key);
            it.idx_[it.depth_] = i;
            ++it.depth_;
            if (c->leaf) {
                if (i >= c->n) it.advance_from(it.depth_ - 1);
                return it;
            }
            c = as_inner(c)->kids[i];
        }
    }

    std::optional<K> min_key() const {
        if (!root_) return std::nullopt;
        return min_key(root_);
    }
    std::optional<K> max_key() const {
        const Chunk* c = root_;
        if (!c) return std::nullopt;
        while (!c->leaf) c = as_inner(c)->kids[c->n - 1];
        return as_leaf(c)->keys[c->n - 1];
    }

    // Highest key in [lo, hi], in O(log n).
    std::optional<K> max_key_in(const K& lo, const K& hi) const {
        const Chunk* c = root_;
        if (!c || hi < min_key(c)) return std::nullopt;
        while (!c->leaf) c = as_inner(c)->kids[child_index(as_inner(c), hi)];
        const Leaf* l = as_leaf(c);
        int i = static_cast<int>(std::upper_bound(l->keys.begin(), l->keys.begin() + l->n, hi) - l->keys.begin()) - 1;
        if (i < 0 || l->keys[i] < lo) return std::nullopt;
        return l->keys[i];
    }

    // Keys present in only one map or whose values differ by `eq`, ascending. Both maps are walked
    // together a subtree at a time: a subtree both reach at the same point is skipped when it is
    // the same chunk, and entered only when it is not, so the work follows the chunks that differ,
    // not the map's size. More than `limit` differences give none.
    template <class Eq>
    std::optional<std::vector<K>> diff(const PersistentMap& other, std::uint64_t limit, Eq&& eq) const {
        std::vector<K> out;
        if (root_ == other.root_) return out;
        auto add = [&](const K& k) {
            out.push_back(k);
            return out.size() <= limit;
        };
        Walk a(root_);
        Walk b(other.root_);
        while (!a.at_end() && !b.at_end()) {
            if (a.whole && b.whole) {
                if (a.whole == b.whole) {
                    a.skip();
                    b.skip();
                    continue;
                }
                // Leaves lie at one depth in each map, so the taller subtree is the one nearer its root.
                int ha = a.height - a.depth;
                int hb = b.height - b.depth;
                if (ha >= hb) a.enter();
                if (hb >= ha) b.enter();
                continue;
            }
            const K& ka = a.key();
            const K& kb = b.key();
            if (ka < kb) {
                // A subtree whose first key lies beyond the other side's next key stays whole.
                if (a.whole) {
                    a.enter();
                    continue;
                }
                if (!add(ka)) return std::nullopt;
                a.next();
            } else if (kb < ka) {
                if (b.whole) {
                    b.enter();
                    continue;
                }
                if (!add(kb)) return std::nullopt;
                b.next();
            } else if (a.whole || b.whole) {
                if (a.whole) a.enter();
                if (b.whole) b.enter();
            } else {
                if (!eq(a.value(), b.value()) && !add(ka)) return std::nullopt;
                a.next();
                b.next();
            }
        }
        for (Walk* w : {&a, &b})
            for (; !w->at_end(); w->next()) {
                while (w->whole) w->enter();
                if (!add(w->key())) return std::nullopt;
            }
        return out;
    }

private:
    // A cursor that stands either at the start of a subtree it has not entered (`whole`) or at one
    // entry of a leaf. `chunk`/`idx` hold the entered chunks from the root down.
    struct Walk {
        std::array<const Chunk*, kMaxDepth> chunk{};
        std::array<int, kMaxDepth> idx{};
        int depth = 0;
        int height = 0;  // levels from the root to the leaves
        const Chunk* whole = nullptr;

        explicit Walk(const Chunk* root) : whole(root) {
            for (const Chunk* c = root; c; c = c->leaf ? nullptr : as_inner(c)->kids[0]) ++height;
        }
        bool at_end() const { return depth == 0 && !whole; }
        const K& key() const { return whole ? min_key(whole) : as_leaf(chunk[depth - 1])->keys[idx[depth - 1]]; }
        const V& value() const { return as_leaf(chunk[depth - 1])->vals[idx[depth - 1]]; }
        void enter() {
            chunk[depth] = whole;
            idx[depth] = 0;
            ++depth;
            whole = whole->leaf ? nullptr : as_inner(whole)->kids[0];
        }
        void skip() {
            whole = nullptr;
            next();
        }
        // Steps past the current entry or skipped subtree.
        void next() {
            while (depth > 0) {
                int d = depth - 1;
                if (++idx[d] < chunk[d]->n) {
                    if (!chunk[d]->leaf) whole = as_inner(chunk[d])->kids[idx[d]];
                    return;
                }
                --depth;
            }
        }
    };

    Chunk* root_ = nullptr;
    std::size_t size_ = 0;
    [[no_unique_address]] MapTally<K, Tally> tally_;
};

}  // namespace zelto
