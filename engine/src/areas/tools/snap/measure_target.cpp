/*
 * Chooses the single thing that the distance measure runs to, through a chain of early returns, so
 * the order of the tests is the order of precedence. A target that the caller passes in wins even
 * over an empty selection.
 */
#include "areas/tools/snap/measure_target.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "shared/distance/measure.hpp"

namespace zelto {

MeasureTarget tool_measure_target(const MeasureTarget& given, const std::vector<NodeId>& selection,
                                  const Document& doc, NodeId page, const std::vector<NodeId>& guide_layers,
                                  const PointerEvent& pointer, std::optional<NodeId> hovered) {
    if (!std::holds_alternative<std::monostate>(given)) return given;
    if (selection.empty()) return std::monostate{};
    // Dividing by the zoom turns screen pixels into page units: at zoom 2 the reach is 2 units.
    // The floor keeps a zero zoom from dividing by zero.
    const double tolerance = 4 / std::max(pointer.zoom, 1e-6);
    if (auto guide = dist_guide_near(doc, page, guide_layers, Point{pointer.x, pointer.y}, tolerance))
        return MeasureGuide{guide->first, guide->second};
    if (hovered) return *hovered;
    const Node* first = doc_node(doc, selection.front());
    if (!first || !first->parent || *first->parent == page) return std::monostate{};
    const Node* parent = doc_node(doc, *first->parent);
    // The test above knows only the given page; this one also stops at a parent that is some other
    // page or can't be found.
    if (!parent || doc_is_page(*parent)) return std::monostate{};
    return parent->id;
}

}  // namespace zelto
