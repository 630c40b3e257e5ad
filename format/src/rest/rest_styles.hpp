#pragma once
// Local styles from the root's `styleDefinitions`: each definition's node carries its values.
#include "zelto/format/flat_value.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

inline constexpr std::size_t kRestStyleDefinitionsMax = 256;

void rest_read_style_definitions(RestImport& im, FlatValue root);

// The layer's "styles" references; a style no layer has used yet is made from this layer's values.
void rest_import_style_refs(RestImport& im, Node& node, FlatValue json);
// "componentPropertyDefinitions" of a component or component set.
void rest_import_property_definitions(RestImport& im, Node& node, FlatValue json);

}  // namespace zelto
