/*
 * Builds a Json tree from a run of open, key, value and close calls. Finished values, keys and key
 * bytes lie in flat stacks that the open containers share. Opening records the stack heights;
 * closing turns all above them into one array or object and puts it back as a value of the
 * container outside, or as the root. Once refused_ is set, later calls do nothing until clear(),
 * and take() returns nothing. A lease lends out one builder per thread, so its buffers are reused.
 */
#include "zelto/codec/json_tree_build.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "zelto/codec/json_reader.hpp"

namespace zelto {

namespace {

// Whether the text reader takes the bytes of `s` inside a string: every byte from 0x80 starts a
// sequence of two to four whose other bytes are continuation bytes, as the reader checks them.
bool reads_back_slow(std::string_view s);

bool reads_back(std::string_view s) {
    // Plain ASCII, as keys and most texts are: one look at every byte's high bit.
    const char* p = s.data();
    const std::size_t n = s.size();
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        high |= w;
    }
    for (; i < n; ++i) high |= static_cast<unsigned char>(p[i]);
    return (high & 0x8080808080808080ull) == 0 || reads_back_slow(s);
}

bool reads_back_slow(std::string_view s) {
    const char* p = s.data();
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        std::uint64_t w;
        while (i + 8 <= n) {
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        // The word loop can end exactly at n, where p[i] would be past the text.
        if (i >= n) break;
        const auto c = static_cast<unsigned char>(p[i]);
        // A word with a high bit may still begin with ASCII: these bytes are passed singly until
        // the lead byte is reached.
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The top bits of the lead byte give the length: 0xE2 is 1110 0010, so three bytes. A
        // continuation byte in this place, such as 0x80, gives 0 and is refused.
        const std::size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(p[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

}  // namespace

void JsonTreeBuilder::open(bool object) {
    if (refused_) return;
    // The reader takes a level for every open container and fails on the last one.
    if (outer_ + open_.size() + 1 >= static_cast<std::size_t>(kJsonMaxDepth)) return refuse();
    // A container is itself a value of the one outside, so inside an object its key must already
    // be waiting.
    if (!ready()) return refuse();
    open_.push_back(Open{values_.size(), keys_.size(), object});
}

void JsonTreeBuilder::close() {
    if (refused_) return;
    if (open_.empty()) return refuse();
    const Open o = open_.back();
    open_.pop_back();
    if (o.object) return close_object(o);
    Json a(Json::value_t::array);
    auto& arr = a.get_ref<Json::array_t&>();
    const auto first = values_.begin() + static_cast<std::ptrdiff_t>(o.first_value);
    arr.assign(std::make_move_iterator(first), std::make_move_iterator(values_.end()));
    values_.erase(first, values_.end());
    put(std::move(a));
}

void JsonTreeBuilder::close_object(const Open& o) {
    const std::size_t n = values_.size() - o.first_value;
    // Unequal counts mean a key still waits for its value.
    if (keys_.size() - o.first_key != n) return refuse();
    auto key_at = [&](std::size_t i) {
        const Key& k = keys_[o.first_key + i];
        return std::string_view(arena_.data() + k.at, k.len);
    };
    // Members in byte order of keys, equal keys in written order: each insert then goes at the end.
    // The first eight bytes decide most comparisons as one number.
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = i;
    auto less = [&](std::size_t a, std::size_t b) {
        const std::uint64_t pa = keys_[o.first_key + a].prefix, pb = keys_[o.first_key + b].prefix;
        return pa != pb ? pa < pb : key_at(a) < key_at(b);
    };
    auto same = [&](std::size_t a, std::size_t b) {
        return keys_[o.first_key + a].prefix == keys_[o.first_key + b].prefix && key_at(a) == key_at(b);
    };
    if (!std::is_sorted(order_.begin(), order_.end(), less)) {
        // Both sorts must be stable, because the later of two equal keys has to win below. Here
        // the strict less() stops the shift at an equal key.
        if (n <= 24) {
            for (std::size_t i = 1; i < n; ++i) {
                const std::size_t x = order_[i];
                std::size_t j = i;
                for (; j > 0 && less(x, order_[j - 1]); --j) order_[j] = order_[j - 1];
                order_[j] = x;
            }
        } else {
            std::stable_sort(order_.begin(), order_.end(), less);
        }
    }
    Json obj(Json::value_t::object);
    auto& m = obj.get_ref<Json::object_t&>();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order_[k];
        Json& v = values_[o.first_value + i];
        const std::string_view key = key_at(i);
        // The later of two equal keys, as the reader keeps it.
        if (k > 0 && same(i, order_[k - 1])) {
            // The key before this one in order_ was the last to enter the map, so its entry is at
            // the end: {"a":1,"a":2} ends with a as 2.
            std::prev(m.end())->second = std::move(v);
            continue;
        }
        m.emplace_hint(m.end(), std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::move(v)));
    }
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(o.first_value), values_.end());
    // Cut back to where this object's first key began. An empty object has no such key to look at
    // and leaves the arena alone. This must follow the loop, since key_at() views these bytes.
    arena_.resize(o.first_key < keys_.size() ? keys_[o.first_key].at : arena_.size());
    keys_.resize(o.first_key);
    put(std::move(obj));
}

void JsonTreeBuilder::key(std::string_view k) {
    if (refused_) return;
    if (open_.empty() || !open_.back().object) return refuse();
    const Open& o = open_.back();
    if (keys_.size() - o.first_key != values_.size() - o.first_value) return refuse();
    if (!reads_back(k)) return refuse();
    // The first eight bytes as a big-endian number, zeros after a shorter key.
    std::uint64_t prefix = 0;
    // "ab" becomes 0x6162000000000000. A short key and the same key with zero bytes after it get
    // equal prefixes, so less() and same() go on to the full keys.
    for (std::size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < k.size() ? static_cast<unsigned char>(k[i]) : 0u);
    keys_.push_back(Key{arena_.size(), k.size(), prefix});
    arena_.append(k);
}

void JsonTreeBuilder::value(Json&& v) {
    if (refused_) return;
    put(std::move(v));
}

void JsonTreeBuilder::string(std::string_view s) {
    if (refused_) return;
    if (!reads_back(s)) return refuse();
    put(Json(std::string(s)));
}

void JsonTreeBuilder::put(Json&& v) {
    if (open_.empty()) {
        if (root_) return refuse();
        root_.emplace(std::move(v));
        return;
    }
    if (!ready()) return refuse();
    values_.push_back(std::move(v));
}

bool JsonTreeBuilder::ready() const {
    if (open_.empty() || !open_.back().object) return true;
    const Open& o = open_.back();
    // In an object, a value may come only when there is exactly one more key than values.
    return keys_.size() - o.first_key == values_.size() - o.first_value + 1;
}

void JsonTreeBuilder::clear() {
    // Counted in elements, not bytes: a buffer with room for more than 262144 is given back,
    // smaller ones keep their memory for the next tree.
    constexpr std::size_t kKeep = std::size_t{1} << 18;
    auto empty = [](auto& v) {
        if (v.capacity() > kKeep) {
            std::remove_reference_t<decltype(v)>().swap(v);
        } else {
            v.clear();
        }
    };
    empty(open_);
    empty(values_);
    empty(keys_);
    empty(arena_);
    empty(order_);
    root_.reset();
    outer_ = 0;
    refused_ = false;
}

namespace {
thread_local JsonTreeBuilder t_builder;
thread_local bool t_builder_used = false;
}  // namespace

// The thread's builder goes to the first lease; one made while that is still alive gets a builder
// of its own, so nested builds don't mix their stacks. A lease must end on the thread that made
// it, as the flag is thread-local.
JsonTreeLease::JsonTreeLease() {
    if (t_builder_used) {
        own_ = std::make_unique<JsonTreeBuilder>();
        b_ = own_.get();
        return;
    }
    t_builder_used = true;
    b_ = &t_builder;
}

JsonTreeLease::~JsonTreeLease() {
    if (own_) return;
    // Cleared before the flag drops, so the next lease finds an empty builder.
    b_->clear();
    t_builder_used = false;
}

std::optional<Json> JsonTreeBuilder::take() {
    if (refused_ || !open_.empty() || !root_) return std::nullopt;
    std::optional<Json> out = std::move(root_);
    // A moved-from optional still holds a value; without the reset a second take() would return
    // the emptied tree.
    root_.reset();
    return out;
}

}  // namespace zelto
