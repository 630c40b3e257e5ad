#pragma once
// Joining the selected points of the vector layer being edited.
#include <optional>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// None outside vector edit mode (nothing changes); otherwise joins the selected points of the
// edited layer (with the ends of selected segments), deselects the segments and answers {"join": n}.
std::optional<CmdResult> vec_join_selected(DocTab* tab, bool smooth);

}  // namespace zelto
