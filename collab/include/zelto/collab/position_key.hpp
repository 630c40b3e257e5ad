#pragma once
// Position keys: short texts whose byte order is the order of siblings, so a layer can be placed
// between two others without renumbering the rest. A key is an integer part (a head letter that
// fixes how many digits follow) and a fraction that never ends in '0'; the digits are 0-9A-Za-z.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelto {

// A key that is not one; holds at most the first 40 characters of it.
struct PositionKeyInvalid {
    std::string key;
    friend bool operator==(const PositionKeyInvalid&, const PositionKeyInvalid&) = default;
};
struct PositionKeyOutOfOrder {
    friend bool operator==(const PositionKeyOutOfOrder&, const PositionKeyOutOfOrder&) = default;
};
struct PositionKeyNoFit {
    friend bool operator==(const PositionKeyNoFit&, const PositionKeyNoFit&) = default;
};
using PositionKeyError = std::variant<PositionKeyInvalid, PositionKeyOutOfOrder, PositionKeyNoFit>;

// "invalid position key {}", "position keys out of order", "no position key fits".
std::string position_key_error_text(const PositionKeyError& e);

inline constexpr std::string_view kFirstPositionKey = "a0";

[[nodiscard]] std::expected<void, PositionKeyError> position_key_validate(std::string_view key);
// A key strictly between `a` and `b`; a missing bound is the open start or end.
[[nodiscard]] std::expected<std::string, PositionKeyError> position_key_between(std::optional<std::string_view> a,
                                                                                std::optional<std::string_view> b);
// `n` ascending keys strictly between the bounds.
[[nodiscard]] std::expected<std::vector<std::string>, PositionKeyError> position_keys_between(
    std::optional<std::string_view> a, std::optional<std::string_view> b, std::size_t n);

}  // namespace zelto
