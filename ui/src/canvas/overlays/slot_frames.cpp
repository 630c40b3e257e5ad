/*
 * Draws dashed purple frames with a name tag over the slot frames that belong to the selection.
 * canvas_slot_components turns the selected layers into their owning components, and
 * canvas_slot_frames_draw gathers those components' slot frames plus the drop target. Each frame
 * is then projected to screen corners, tested against the canvas and painted. Nothing is kept
 * between calls.
 */
#include "zelto/ui/canvas/overlays/slot_frames.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"

namespace zelto::shell {

namespace {

// Room left of the name for the slot icon.
constexpr float kNameInset = 14;
constexpr float kIconSize = 11;
constexpr float kNameSize = 10;

bool counts_itself(const Node& n) {
    return n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// Corners run from the node's local origin along its width, then its height, so box[0] to box[1]
// is its own top edge even when the node is rotated.
std::optional<std::array<UiVec2, 4>> screen_box(const CanvasMap& map, const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    const Affine w = doc_node_world_transform(doc, id);
    auto at = [&](double x, double y) { return map.to_screen(w.apply({x, y})); };
    return std::array<UiVec2, 4>{at(0, 0), at(n->width, 0), at(n->width, n->height), at(0, n->height)};
}

// Compares upright bounds, edges included: a box spanning x 80 to 100 still meets a canvas that
// starts at 100. One corner that is not finite rejects the box.
bool meets(const std::array<UiVec2, 4>& q, UiRect r) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const UiVec2& p : q) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return x1 >= r.x0 && x0 <= r.x1 && y1 >= r.y0 && y0 <= r.y1;
}

void slot_frame_draw(CanvasPainter& p, const std::array<UiVec2, 4>& box, const std::string& name) {
    p.dashed(box, true, 1, kCanvasPurple, 4, 3);
    const UiVec2 ts = p.text_size(name, kNameSize, false);
    // Measured along the edge, so rotation does not matter. A name 40 px wide needs an edge of at
    // least 54; below that only the dashes are drawn.
    const double edge = std::hypot(double{box[1].x} - box[0].x, double{box[1].y} - box[0].y);
    if (edge < double{ts.x} + kNameInset) return;
    const float h = std::max(ts.y, kIconSize);
    const UiVec2 corner = box[0];
    const float top = corner.y - (h + 2);
    const float icon_top = top + (h - kIconSize) / 2;
    p.icon({corner.x, icon_top, corner.x + kIconSize, icon_top + kIconSize}, Icon::Slot, kCanvasPurple);
    p.text({corner.x + kNameInset, top + (h - ts.y) / 2}, name, kNameSize, false, kCanvasPurple);
}

}  // namespace

std::vector<NodeId> canvas_slot_components(const Document& doc, const std::vector<NodeId>& selection) {
    std::vector<NodeId> out;
    std::unordered_set<NodeId> seen;
    for (NodeId id : selection) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        std::optional<NodeId> owner;
        // The order matters: a selected instance stands for itself even inside a component, and a
        // layer within an instance resolves to that instance before any outer component.
        if (counts_itself(*n))
            owner = id;
        else if (auto inst = comp_enclosing_instance(doc, id))
            owner = inst;
        else
            owner = comp_enclosing_component(doc, id);
        // Two layers of one instance yield a single entry, at the place of the first.
        if (owner && seen.insert(*owner).second) out.push_back(*owner);
    }
    return out;
}

void canvas_slot_frames_draw(CanvasPainter& painter, const CanvasMap& map, const Document& doc,
                             const std::vector<NodeId>& selection, std::optional<NodeId> drop_target, UiRect canvas) {
    std::vector<std::pair<NodeId, std::string>> frames;
    // Should two owners report the same frame, the first name found is kept and the frame is
    // painted once.
    std::unordered_set<NodeId> listed;
    for (NodeId c : canvas_slot_components(doc, selection))
        for (auto& [frame, name] : comp_list_slot_frames(doc, c))
            if (listed.insert(frame).second) frames.emplace_back(frame, std::move(name));
    // A drop target outside the selected components is shown too, provided it is a slot's frame.
    if (drop_target && !listed.contains(*drop_target))
        if (auto slot = comp_slot_prop_of_frame(doc, *drop_target)) frames.emplace_back(*drop_target, slot->first);
    for (const auto& [frame, name] : frames)
        if (auto box = screen_box(map, doc, frame); box && meets(*box, canvas)) slot_frame_draw(painter, *box, name);
}

}  // namespace zelto::shell
