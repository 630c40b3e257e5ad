#pragma once
// Values of set-variable actions and conditions: literals, variable aliases and expressions of
// functions over them.
#include <optional>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

inline constexpr unsigned kRestExpressionDepthMax = 32;

// None when the value can't be read; the reasons that matter to the user become warnings.
std::optional<Expr> rest_read_expression(RestImport& im, FlatValue value, unsigned depth = 0);

}  // namespace zelto
