#pragma once
// The fields of a REST node copied onto the layer made for it, and the text payload of a text node.
#include <optional>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/node.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

void rest_apply_layer_fields(RestImport& im, Node& node, FlatValue json, std::optional<LayoutMode> parent_layout);

// None when the node can't be made into a text layer.
std::optional<TextData> rest_text_payload(RestImport& im, FlatValue json);

}  // namespace zelto
