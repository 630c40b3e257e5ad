#pragma once
// Building the mapped tree: every value goes straight into the flat tree of the run, so a file of a
// million values costs no allocation per value and is freed in a few block frees.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zelto/format/flat_json.hpp"

namespace zelto {

// A value as a node of the tree. A `FlatRef` (a node already built) is taken as it is; any other
// whole number is a number, so pass counts as `std::uint64_t` or `std::int64_t`, never `std::uint32_t`.
template <class V>
FlatRef fig_value(FlatJson& t, V&& v) {
    using D = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<D, FlatRef>) {
        return v;
    } else if constexpr (requires { v.ref(); }) {
        return v.ref();
    } else if constexpr (std::is_same_v<D, bool>) {
        return t.boolean(v);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        return t.null();
    } else if constexpr (std::is_floating_point_v<D>) {
        return t.floating(static_cast<double>(v));
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        return t.integer(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_integral_v<D>) {
        return t.unsigned_integer(static_cast<std::uint64_t>(v));
    } else {
        return t.string(std::string_view(v));
    }
}

// A container of the mapped tree and the tree it lives in. Keys are constant names (viewed, not
// copied) unless set through `put_copy`, which copies a key taken from the file. `put` writes a key the
// object does not hold yet, without looking (a layer object has some 25 members: looking on every write
// was a sixth of the mapping); `replace` is for a key that an earlier step may have written.
class FigOut {
public:
    FigOut(FlatJson& tree, FlatRef ref) noexcept : tree_(&tree), ref_(ref) {}
    FlatJson& tree() const noexcept { return *tree_; }
    FlatRef ref() const noexcept { return ref_; }

    template <class V>
    void put(std::string_view key, V&& value) const {
        tree_->append_constant(ref_, key, fig_value(*tree_, std::forward<V>(value)));
    }
    template <class V>
    void replace(std::string_view key, V&& value) const {
        tree_->set_constant(ref_, key, fig_value(*tree_, std::forward<V>(value)));
    }
    template <class V>
    void put_copy(std::string_view key, V&& value) const {
        tree_->set(ref_, key, fig_value(*tree_, std::forward<V>(value)));
    }
    template <class V>
    void push(V&& value) const {
        tree_->push(ref_, fig_value(*tree_, std::forward<V>(value)));
    }
    // A new object or array under the key, filled afterwards.
    FigOut object(std::string_view key) const {
        const FlatRef r = tree_->object();
        tree_->append_constant(ref_, key, r);
        return {*tree_, r};
    }
    FigOut array(std::string_view key) const {
        const FlatRef r = tree_->array();
        tree_->append_constant(ref_, key, r);
        return {*tree_, r};
    }
    bool empty() const noexcept { return tree_->node(ref_).size == 0; }
    std::size_t size() const noexcept { return tree_->node(ref_).size; }
    FlatRef find(std::string_view key) const noexcept { return tree_->find(ref_, key); }
    bool contains(std::string_view key) const noexcept { return find(key) != kFlatNone; }
    // A member's text; empty when it is missing or not a text.
    std::string_view text_of(std::string_view key) const noexcept {
        const FlatRef m = find(key);
        return m != kFlatNone && tree_->node(m).kind == FlatKind::string ? tree_->node(m).string() : std::string_view();
    }

private:
    FlatJson* tree_;
    FlatRef ref_;
};

inline FigOut fig_new_object(FlatJson& t) { return {t, t.object()}; }
inline FigOut fig_new_array(FlatJson& t) { return {t, t.array()}; }

// An object of key, value, key, value… (keys constant names).
namespace fig_tree_detail {
inline void put(const FigOut&) {}
template <class V, class... Rest>
void put(const FigOut& out, std::string_view key, V&& value, Rest&&... rest) {
    out.put(key, std::forward<V>(value));
    put(out, std::forward<Rest>(rest)...);
}
}  // namespace fig_tree_detail
template <class... KeyValues>
FlatRef fig_object(FlatJson& t, KeyValues&&... key_values) {
    const FigOut out = fig_new_object(t);
    fig_tree_detail::put(out, std::forward<KeyValues>(key_values)...);
    return out.ref();
}
template <class... Values>
FlatRef fig_array(FlatJson& t, Values&&... values) {
    const FigOut out = fig_new_array(t);
    (out.push(std::forward<Values>(values)), ...);
    return out.ref();
}

// Members keyed by texts of the file: ordered, and a key set again replaces its value, as in a `Json`
// object; placed in one go so the tree never scans a large object for a key.
using FigKeyed = std::map<std::string, FlatRef, std::less<>>;
inline FlatRef fig_keyed_object(FlatJson& t, const FigKeyed& members) {
    const FlatRef out = t.object();
    for (const auto& [key, value] : members) t.append(out, key, value);
    return out;
}

// A number as a float, null when not finite.
FlatRef fig_json_number(FlatJson& t, double v);

}  // namespace zelto
