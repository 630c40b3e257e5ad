// The distance guides a move shows while Alt is held, in the overlay's record. Kept apart: the
// distance library names its own guide record like the snapping's.
#include "areas/tools/pointer/pointer_common.hpp"
#include "shared/distance/measure.hpp"
#include "areas/tools/snap/measure_target.hpp"

namespace zelto::pointer_detail {
namespace {

// Copies line by line and keeps the order, so the overlay gets its own record with the label and
// the dash flag intact.
std::vector<GuideLine> guide_lines(const std::vector<MeasureLine>& lines) {
    std::vector<GuideLine> out;
    out.reserve(lines.size());
    for (const MeasureLine& m : lines) out.push_back(GuideLine{m.x0, m.y0, m.x1, m.y1, m.label, m.dashed});
    return out;
}

}  // namespace

std::vector<GuideLine> parent_distance_guides(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                                              const Rect& box) {
    return guide_lines(dist_guides_to_parent(doc, page, ids, box));
}

HoverMeasure hover_measure(const Document& doc, NodeId page, const std::vector<NodeId>& selection,
                           const PointerEvent& ev, std::optional<NodeId> hovered) {
    // Starts out as monostate, which tool_measure_target reads as "nothing given". Only Alt and
    // Shift over a layer that yields a container fill it in, and that container then beats guides
    // and the hovered layer.
    MeasureTarget given;
    if (ev.alt && ev.shift && hovered)
        if (auto container = dist_auto_layout_container(doc, *hovered)) given = *container;
    std::vector<NodeId> guide_layers = selection;
    // Lets the guide search also cover the frame around the hovered layer, not just those around
    // the selection.
    if (hovered) guide_layers.push_back(*hovered);
    const MeasureTarget target = tool_measure_target(given, selection, doc, page, guide_layers, ev, hovered);
    HoverMeasure out;
    // With no target neither branch runs, and the caller gets a default HoverMeasure. Otherwise
    // lines and box come from the same measurement, so they belong together.
    if (const NodeId* id = std::get_if<NodeId>(&target)) {
        auto [lines, box] = dist_guides_to_target(doc, page, selection, *id);
        out.guides = guide_lines(lines);
        out.box = box;
    } else if (const MeasureGuide* g = std::get_if<MeasureGuide>(&target)) {
        Measurement m = measure_for_mode(doc, page, selection, MeasureToGuide{g->vertical, g->position});
        out.guides = guide_lines(m.lines);
        out.box = m.box;
    }
    return out;
}

}  // namespace zelto::pointer_detail
