#pragma once
// Effects and layout grids of a REST node or style.
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

std::vector<Effect> rest_read_effects(RestImport& im, const Json& json);
std::vector<LayoutGrid> rest_read_layout_grids(const Json& json);

}  // namespace zelto
