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

    // A borrowed value (below) is copied into one of its own by a copy or a move, so only the
    // short-lived value a reader was handed ever points into someone else's storage. Moves stay
    // noexcept so lists of changes grow by moving; only a borrowed value's move allocates.
    CompactJson(const CompactJson& o) : v_(owned(o.v_)) {}
    CompactJson(CompactJson&& o) noexcept : v_(o.is_borrowed() ? owned(o.v_) : std::move(o.v_)) {}
    CompactJson& operator=(const CompactJson& o) {
        if (this != &o) v_ = owned(o.v_);
        return *this;
    }
    CompactJson& operator=(CompactJson&& o) noexcept {
        if (this == &o) return *this;
        if (o.is_borrowed()) v_ = owned(o.v_);
        else v_ = std::move(o.v_);
        return *this;
    }
    ~CompactJson() = default;

    // Text that has passed the JSON reader's checks already; the caller vouches for it.
    [[nodiscard]] static CompactJson checked_text(std::string text) {
        CompactJson c;
        c.v_.emplace<1>(std::move(text));
        return c;
    }
    // The same value read in place, valid while `text` (or `of`'s storage) lives unchanged. Made in
    // place (a pair's piecewise constructor, say), since a move would copy it into its own.
    struct Borrow {};
    static constexpr Borrow kBorrow{};
    CompactJson(Borrow, std::string_view checked_text) : v_(std::in_place_index<2>, checked_text) {}
    CompactJson(Borrow, const CompactJson& of) : v_(borrowed(of)) {}

    [[nodiscard]] bool is_text() const { return v_.index() == 1 || v_.index() == 2; }
    [[nodiscard]] bool is_borrowed() const { return v_.index() >= 2; }
    // The tree, when the value was built as one; null for a text.
    [[nodiscard]] const Json* tree() const {
        if (const auto* t = std::get_if<0>(&v_)) return t;
        if (const auto* p = std::get_if<3>(&v_)) return *p;
        return nullptr;
    }
    // The text, when the value arrived as one; empty for a tree.
    [[nodiscard]] std::string_view text() const {
        if (const auto* t = std::get_if<1>(&v_)) return *t;
        if (const auto* v = std::get_if<2>(&v_)) return *v;
        return {};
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
    // A tree, a text, and the two borrowed forms of them.
    using Value = std::variant<Json, std::string, std::string_view, const Json*>;
    static Value owned(const Value& v);
    static Value borrowed(const CompactJson& of) {
        if (const Json* t = of.tree()) return Value(std::in_place_index<3>, t);
        return Value(std::in_place_index<2>, of.text());
    }

    Value v_;
};

}  // namespace zelto
