#pragma once
// Auto layout, constraints and child layout of a REST node: pure readers, no warnings.
#include <optional>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/layout_records.hpp"

namespace zelto {

std::optional<AutoLayout> rest_read_auto_layout(const Json& json);
std::optional<Constraints> rest_read_constraints(const Json& json);
ChildLayout rest_read_child_layout(const Json& json, std::optional<LayoutMode> own, std::optional<LayoutMode> parent);

}  // namespace zelto
