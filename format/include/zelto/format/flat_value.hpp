#pragma once
// Read-only handles into a `FlatJson` tree for its readers. An empty handle stands for a value that
// isn't there, so a reader tests one as it would test a pointer: `if (v)`, `v->is_string()`, `*v`.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/format/flat_json.hpp"

namespace zelto {

class FlatRange;

class FlatValue {
public:
    FlatValue() = default;
    FlatValue(std::nullptr_t) {}
    // `ref` may be kFlatNone: an empty handle.
    FlatValue(const FlatJson& tree, FlatRef ref) : tree_(&tree), ref_(ref) {}

    explicit operator bool() const { return ref_ != kFlatNone; }
    bool operator==(std::nullptr_t) const { return ref_ == kFlatNone; }
    // A text value equal to `s`.
    bool operator==(std::string_view s) const { return is_string() && text() == s; }
    const FlatValue* operator->() const { return this; }
    const FlatValue& operator*() const { return *this; }

    const FlatJson* tree() const { return tree_; }
    FlatRef ref() const { return ref_; }
    // The same node of the same tree.
    bool same(const FlatValue& o) const { return tree_ == o.tree_ && ref_ == o.ref_; }

    bool is_null() const { return is(FlatKind::null); }
    bool is_boolean() const { return is(FlatKind::boolean); }
    bool is_string() const { return is(FlatKind::string); }
    bool is_array() const { return is(FlatKind::array); }
    bool is_object() const { return is(FlatKind::object); }
    bool is_number_unsigned() const { return is(FlatKind::unsigned_integer); }
    bool is_number_integer() const { return is(FlatKind::unsigned_integer) || is(FlatKind::integer); }
    bool is_number_float() const { return is(FlatKind::floating); }
    bool is_number() const { return is_number_integer() || is_number_float(); }

    // Members of a container; 0 for anything else.
    std::size_t size() const { return is_array() || is_object() ? node().size : 0; }
    bool empty() const { return size() == 0; }

    // The value as `T` (bool, double, std::int64_t, std::uint64_t, std::string, std::string_view);
    // a value of another kind gives T's zero.
    template <class T>
    T get() const;
    std::string_view text() const { return is_string() ? node().string() : std::string_view(); }
    // The key this value sits under in its object (empty for an element).
    std::string_view key() const { return *this ? node().key() : std::string_view(); }

    FlatValue find(std::string_view key) const {
        return tree_ ? FlatValue(*tree_, tree_->find(ref_, key)) : FlatValue();
    }
    bool contains(std::string_view key) const { return static_cast<bool>(find(key)); }
    // The i-th member, walking from the first (none past the last).
    FlatValue operator[](std::size_t i) const;
    FlatValue front() const;
    // Members in the order they were set; also what a range-for over the value walks.
    FlatRange members() const;
    auto begin() const;
    auto end() const;
    // An object's members in byte order of keys, the order a `Json` object iterates in, each with
    // a copy of its key (the readers keep keys in maps of their own).
    std::vector<std::pair<std::string, FlatValue>> items() const;

    // The value as `Json` (null for an empty handle).
    Json to_json() const;

private:
    const FlatNode& node() const { return tree_->node(ref_); }
    bool is(FlatKind k) const { return ref_ != kFlatNone && node().kind == k; }

    const FlatJson* tree_ = nullptr;
    FlatRef ref_ = kFlatNone;
};

// Members of a container from one of them, at most `count`: an array's elements as the readers
// take them (a first few).
class FlatRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = FlatValue;
        using difference_type = std::ptrdiff_t;
        using reference = FlatValue;
        using pointer = void;
        iterator() = default;
        iterator(const FlatJson* tree, FlatRef at, std::size_t left) : tree_(tree), at_(at), left_(left) {}
        FlatValue operator*() const { return FlatValue(*tree_, at_); }
        iterator& operator++() {
            if (at_ == kFlatNone) return *this;  // the end stays the end
            at_ = --left_ == 0 ? kFlatNone : tree_->next(at_);
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        const FlatJson* tree_ = nullptr;
        FlatRef at_ = kFlatNone;
        std::size_t left_ = 0;
    };

    FlatRange() = default;
    FlatRange(const FlatJson& tree, FlatRef first, std::size_t count)
        : tree_(&tree), first_(count == 0 ? kFlatNone : first), count_(first == kFlatNone ? 0 : count) {}

    iterator begin() const { return {tree_, first_, count_}; }
    iterator end() const { return {}; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    FlatValue front() const { return empty() ? FlatValue() : FlatValue(*tree_, first_); }
    // The i-th member, walking from the first: for the few reads by place, not for loops.
    FlatValue operator[](std::size_t i) const;

private:
    const FlatJson* tree_ = nullptr;
    FlatRef first_ = kFlatNone;
    std::size_t count_ = 0;
};

inline FlatRange FlatValue::members() const {
    if (!is_array() && !is_object()) return {};
    return FlatRange(*tree_, tree_->first(ref_), node().size);
}

inline auto FlatValue::begin() const { return members().begin(); }
inline auto FlatValue::end() const { return FlatRange::iterator(); }

inline FlatValue FlatValue::operator[](std::size_t i) const { return members()[i]; }
inline FlatValue FlatValue::front() const { return members().front(); }

template <class T>
T FlatValue::get() const {
    if (!*this) return T{};
    const FlatNode& n = node();
    if constexpr (std::is_same_v<T, bool>) {
        return n.kind == FlatKind::boolean && n.boolean;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return T(text());
    } else {
        switch (n.kind) {
            case FlatKind::integer: return static_cast<T>(n.integer);
            case FlatKind::unsigned_integer: return static_cast<T>(n.unsigned_integer);
            case FlatKind::floating: return static_cast<T>(n.floating);
            default: return T{};
        }
    }
}

// An empty object, for readers that treat a missing object as an empty one.
FlatValue flat_empty_object();

// A deep copy of the value as a new, unplaced node of `into` (kFlatNone for an empty handle).
FlatRef flat_copy(FlatJson& into, FlatValue from);

}  // namespace zelto
