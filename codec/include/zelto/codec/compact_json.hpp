#pragma once
// A JSON value inside a change: the tree a local edit built, or the checked compact text a peer
// sent. Text stays text until someone reads the value, so a received batch or snapshot costs its
// bytes and no tree; writing it out again gives the same bytes.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelto/base/json.hpp"

namespace zelto {

class CompactJson {
public:
    CompactJson() = default;
    // Anything a Json is made from, so writers keep building trees as before.
    template <class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, CompactJson>) && std::is_constructible_v<Json, T &&>
    CompactJson(T&& v) : v_(std::in_place_index<0>, std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

    // Text that has passed the JSON reader's checks already; the caller vouches for it.
    [[nodiscard]] static CompactJson checked_text(std::string text) {
        CompactJson c;
        c.v_.emplace<1>(std::move(text));
        return c;
    }

    [[nodiscard]] bool is_text() const { return v_.index() == 1; }
    // The tree, when the value was built as one; null for a text.
    [[nodiscard]] const Json* tree() const { return std::get_if<0>(&v_); }
    // The text, when the value arrived as one; empty for a tree.
    [[nodiscard]] std::string_view text() const {
        const auto* t = std::get_if<1>(&v_);
        return t != nullptr ? std::string_view(*t) : std::string_view();
    }

    // The value as a tree: the tree itself, or the text read (a copy either way).
    [[nodiscard]] Json json() const;
    // The same, moving a tree out.
    [[nodiscard]] Json take_json() &&;

    // Reads the value once for a caller that only looks: a tree is lent, a text is read into `scratch`.
    [[nodiscard]] const Json& view(Json& scratch) const;

    friend bool operator==(const CompactJson& a, const CompactJson& b);
    friend bool operator==(const CompactJson& a, const Json& b);

    // json_strict_eq over the values; equal texts are equal without reading them.
    friend bool compact_json_strict_eq(const CompactJson& a, const CompactJson& b);

private:
    std::variant<Json, std::string> v_;
};

}  // namespace zelto
