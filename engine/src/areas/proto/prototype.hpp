#pragma once
// What the interface's prototype panels use of the prototype commands outside the command set: a
// variable's value in its declared type, name resolution in expressions, and the names of the
// interface effects the commands queue.
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/proto/player.hpp"
#include "zelto/engine/proto/values.hpp"

namespace zelto {

// Effects queued by the presentation commands, carried out by the interface.
inline constexpr std::string_view kEffectPresent = "present";                // {start}
inline constexpr std::string_view kEffectPreview = "preview";                // {start}
inline constexpr std::string_view kEffectPreviewClose = "preview.close";     // {}
inline constexpr std::string_view kEffectPresentOptions = "present.options"; // the options given

// Variable, collection and mode names inside the expression become ids where the store has them;
// arguments below depth 31 are left as they are. Callers pass depth 0.
void expr_resolve_names(const Variables& variables, Expr& expr, int depth);

}  // namespace zelto
