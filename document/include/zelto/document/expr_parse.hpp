#pragma once
// Parsing the expressions that users type ("count + 1", "accent[Dark]", "mode(Theme) == 'Dark'") into trees.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto {

// Longest expression text, in characters.
inline constexpr std::size_t kExprMaxChars = 4000;
// Grammar levels the parser may descend before it gives up.
inline constexpr int kExprParseMaxDepth = 256;

struct ExprParseError {
    std::string message;        // one sentence for the user; also the display text
    std::uint64_t position = 0;  // character (Unicode scalar value) index where the problem was found

    friend bool operator==(const ExprParseError&, const ExprParseError&) = default;
};

// Resolves every name against the store while parsing: the tree holds variable, collection and mode ids.
// Pure: reads the store, never throws for bad input.
[[nodiscard]] std::expected<Expr, ExprParseError> expr_parse(std::string_view text, const Variables& variables);

}  // namespace zelto
