#pragma once
// Effects and layout grids of a REST node or style.
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

std::vector<Effect> rest_read_effects(RestImport& im, FlatValue json);
std::vector<LayoutGrid> rest_read_layout_grids(FlatValue json);

}  // namespace zelto
