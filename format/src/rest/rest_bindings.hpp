#pragma once
// Variable bindings of a REST node onto its layer's `bound` map, checked against the layer and the
// imported variables, and the hand-over of bindings between layers and the styles they use.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/node.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// Kinds that carry corner radii.
bool rest_has_corners(const Node& node);
// The node's bindings (node level, paints and stops, effects, grids, text style) written to
// `bound`, then its explicit variable modes to `var_modes`.
void rest_read_bound_variables(RestImport& im, Node& node, FlatValue json);
// The node's paint and effect records, already read (empty for a key without a list).
struct RestLayerRecords {
    std::span<const RestPaintRecord> fills, strokes;
    std::span<const RestEffectRecord> effects;
};
void rest_read_bound_variables(RestImport& im, Node& node, FlatValue json, const RestLayerRecords& records);
// The path a layer binding gets on a style of the kind word ("fill", "stroke", "effect", "grid",
// "text"), or none.
std::optional<std::string> rest_style_binding_path(std::string_view kind, std::string_view field);
// For each layer with style references and bindings, in id order: the first user of a style
// without bindings hands its matching bindings to the style, later users drop the ones it carries.
void rest_move_style_bindings(RestImport& im);

}  // namespace zelto
