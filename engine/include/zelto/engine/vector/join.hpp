#pragma once
// Joining the selected points of the vector layer being edited.
#include <optional>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// None outside vector edit mode (nothing changes); otherwise the outcome of joining the selected
// points. Stand-in until point joining is built: in vector edit mode it answers that joining points
// is not available, and changes nothing.
std::optional<CmdResult> vec_join_selected(Engine& e, bool smooth);

}  // namespace zelto
