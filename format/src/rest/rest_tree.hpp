#pragma once
// Pages and layers of a REST tree: each canvas becomes a page, each node a layer placed by its
// relative transform or its absolute box.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "zelto/format/flat_value.hpp"
#include "zelto/curves/affine.hpp"
#include "zelto/document/layout_records.hpp"
#include "rest/rest_children.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// The device for a prototype known only by its size ("None" without a usable one).
std::string rest_device_for_size(std::optional<std::pair<double, double>> size);

// `source`: how the canvas's own JSON was read (a tree unless said).
void rest_import_page(RestImport& im, FlatValue canvas, RestJsonSource source = {});

struct RestLayerPlace {
    NodeId parent = 0;
    Affine parent_world;  // the parent's page-relative transform
    Affine space_world;   // of the nearest enclosing layer that is no group or boolean operation
    std::optional<LayoutMode> parent_layout;
    std::uint64_t depth = 0;
    bool top_level = false;  // a loose node: its absolute box wins over its relative transform
};

// The layer and its subtree; none when the node was skipped. Descends without recursion, so the
// depth limit alone bounds the work per level.
std::optional<NodeId> rest_import_layer(RestImport& im, FlatValue node, const RestLayerPlace& place,
                                        RestJsonSource source = {});

// "pointCount" of at least 3, capped at 1000 and truncated.
std::optional<std::uint32_t> rest_point_count(FlatValue node);

}  // namespace zelto
