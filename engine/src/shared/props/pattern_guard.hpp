#pragma once
// Pattern fills draw another layer (the source) as their tile. A layer whose pattern leads back to
// itself, directly or through the patterns of other layers, would draw itself without end; every
// route that gives a layer a pattern paint, or moves layers that carry one, checks here first.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// The sources of the pattern paints in the list, in list order.
std::vector<NodeId> pattern_sources(std::span<const Paint> paints);

// The pattern sources a layer's own paints name: fills, strokes and the fills of its text styles.
std::vector<NodeId> pattern_sources_of_node(const Node& n);

// Why giving layer `id` paints whose pattern sources are `sources` would make a pattern draw
// itself: the source is the layer, contains it, or its drawing reaches (through other pattern
// fills) a layer that contains it. None when it is safe. The layer's current paints are not
// looked at for `id` itself; the rest of the document is taken as it stands.
std::optional<std::string> pattern_chain_error(const Document& doc, NodeId id, std::span<const NodeId> sources);

// The same check for every layer with a pattern paint in the subtree at `root`, as the document
// stands: for routes that move, paste or duplicate layers. None when no chain loops.
std::optional<std::string> pattern_chain_error_in_subtree(const Document& doc, NodeId root);

}  // namespace zelto
