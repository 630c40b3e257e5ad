#pragma once
// Field keys of variable bindings beyond the parsers in map_filters.hpp: the canonical key form, the
// colour key of a paint, the bindings a style takes from a layer, and the writes of a value into one
// entry of a paint, effect or layout-grid list.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/effect.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/routines/map_filters.hpp"

namespace zelto {

// A list key as "{list}/{index}/{field}" ("fill" -> "fills/0/color"); any other key unchanged.
std::string var_canonical_field_key(std::string_view key);
// The first key of the layer's bindings (key order) that binds the colour of that fill or stroke.
std::optional<std::string> var_bound_color_key(const Node& layer, bool fills, std::uint64_t index);
// Bindings for a style made from the layer in `slot` ("fillStyle", "strokeStyle", ...).
std::map<std::string, std::string> style_bindings_from_node(const Node& layer, std::string_view slot,
                                                            const Style& style);

// The value written into list entries: finite numbers only; anything else writes nothing.
void var_set_effect_field(std::vector<Effect>& effects, std::uint64_t index, std::string_view field,
                          const VariableValue& value);
// The paint becomes solid in that colour (its opacity, visibility and blend stay); index 0 of an
// empty list appends an opaque solid paint; other indexes past the end write nothing.
void var_set_paint_color(std::vector<Paint>& paints, std::uint64_t index, Color color);
// Stop `stop` of the gradient at `index` takes the colour; nothing for other paints.
void var_set_stop_color(std::vector<Paint>& paints, std::uint64_t index, std::uint64_t stop, Color color);
// "size", "gutter" (at least 0), "offset", "count" (half away from zero, 1..1000).
void var_set_grid_field(std::vector<LayoutGrid>& grids, std::uint64_t index, std::string_view field, double value);

}  // namespace zelto
