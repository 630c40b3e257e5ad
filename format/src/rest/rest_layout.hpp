#pragma once
// Auto layout, constraints and child layout of a REST node: pure readers, no warnings.
#include <optional>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/layout_records.hpp"

namespace zelto {

std::optional<AutoLayout> rest_read_auto_layout(FlatValue json);
std::optional<Constraints> rest_read_constraints(FlatValue json);
ChildLayout rest_read_child_layout(FlatValue json, std::optional<LayoutMode> own, std::optional<LayoutMode> parent);

}  // namespace zelto
