#pragma once
// The expressions a value field accepts: a number, arithmetic with + - * / and parentheses, units that
// are skipped, and a leading "+", "*" or "/" (or a trailing "%") that makes the edit relative.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelto {

enum class NumOp : std::uint8_t { add = 0, multiply = 1, divide = 2 };

// An absolute value (no op) or an operation on the current value.
struct NumEdit {
    std::optional<NumOp> op;
    double value = 0;
    friend bool operator==(const NumEdit&, const NumEdit&) = default;
};

// Limits that hold for any input: at most 256 bytes after trimming, 32 levels of nesting, finite values.
inline constexpr std::size_t kNumParseMaxBytes = 256;
inline constexpr int kNumParseMaxDepth = 32;

// None when the text cannot be read; the caller keeps its value. With `percent_is_unit` a "%" is only
// the field's unit mark.
std::optional<NumEdit> ui_num_field_parse(std::string_view text, bool percent_is_unit);

// Unicode White_Space.
bool ui_is_white_space(char32_t c);

}  // namespace zelto
