/*
 * Finds the slot frames that belong to the selected components and draws each as a dashed outline,
 * with an icon and name above it where they fit. The selection is first reduced to its components,
 * whose slot frames are then stored with page corners and measured names, so drawing needs just
 * the view map. A drop target that is a slot frame but not among those is added when drawing. One
 * public entry point does all this on every call; the other keeps the frames and the finished
 * shapes in a caller's cache.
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
// The name inset of 14 leaves 3 points between the icon and the text.
constexpr float kIconSize = 11;
constexpr float kNameSize = 10;

bool counts_itself(const Node& n) {
    return n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

using Frame = CanvasSlotFrameCache::Frame;

// A frame with its page corners and its name measured; none for an id not in the document.
std::optional<Frame> make_frame(const CanvasPainter& p, const Document& doc, NodeId id, std::string name) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    // All four corners go through the world transform, so the outline follows a rotated or skewed
    // frame instead of its upright bounding box.
    const Affine w = doc_node_world_transform(doc, id);
    Frame f{id, std::move(name), {w.apply({0, 0}), w.apply({n->width, 0}), w.apply({n->width, n->height}),
                                  w.apply({0, n->height})}, {}};
    // Measured here rather than while drawing, so a cached frame does not measure its name again
    // each time the view moves.
    f.name_size = p.text_size(f.name, kNameSize, false);
    return f;
}

// The slot frames of the components the selection stands for, each once.
std::vector<Frame> find_frames(const CanvasPainter& p, const Document& doc, const std::vector<NodeId>& selection) {
    std::vector<Frame> out;
    std::unordered_set<NodeId> listed;
    for (NodeId c : canvas_slot_components(doc, selection))
        for (auto& [frame, name] : comp_list_slot_frames(doc, c))
            if (listed.insert(frame).second)
                if (auto f = make_frame(p, doc, frame, std::move(name))) out.push_back(std::move(*f));
    return out;
}

std::optional<Frame> drop_frame(const CanvasPainter& p, const Document& doc, std::optional<NodeId> target,
                                const std::vector<Frame>& listed) {
    // A target already listed is refused, since drawing it twice would overlay the same dashes and
    // text.
    if (!target || std::ranges::any_of(listed, [&](const Frame& f) { return f.id == *target; })) return std::nullopt;
    auto slot = comp_slot_prop_of_frame(doc, *target);
    if (!slot) return std::nullopt;
    return make_frame(p, doc, *target, std::move(slot->first));
}

// Tests the upright box around the four corners, so a rotated frame may pass while lying just
// outside the canvas, but one that is visible is not lost. A corner that is not finite means
// nothing is drawn.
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

void slot_frame_draw(CanvasPainter& p, const CanvasMap& map, const Frame& f, UiRect canvas) {
    const std::array<UiVec2, 4> box{map.to_screen(f.corners[0]), map.to_screen(f.corners[1]),
                                    map.to_screen(f.corners[2]), map.to_screen(f.corners[3])};
    if (!meets(box, canvas)) return;
    p.dashed(box, true, 1, kCanvasPurple, 4, 3);
    const UiVec2 ts = f.name_size;
    const double edge = std::hypot(double{box[1].x} - box[0].x, double{box[1].y} - box[0].y);
    // The label is left out when the frame's top edge on screen is shorter than icon and name
    // together: a name 40 points wide needs an edge of at least 54. The length is taken along the
    // edge, so rotation does not shorten it.
    if (edge < double{ts.x} + kNameInset) return;
    const float h = std::max(ts.y, kIconSize);
    const UiVec2 corner = box[0];
    // The label ends 2 points above the first corner, with icon and text centred on the taller
    // one. For a text height of 12 and a corner at y 100, top is 86 and the icon starts at 86.5.
    // It stays upright even when the frame is rotated.
    const float top = corner.y - (h + 2);
    const float icon_top = top + (h - kIconSize) / 2;
    p.icon({corner.x, icon_top, corner.x + kIconSize, icon_top + kIconSize}, Icon::Slot, kCanvasPurple);
    p.text({corner.x + kNameInset, top + (h - ts.y) / 2}, f.name, kNameSize, false, kCanvasPurple);
}

void frames_draw(CanvasPainter& p, const CanvasMap& map, const Document& doc, const std::vector<Frame>& frames,
                 std::optional<NodeId> drop_target, UiRect canvas) {
    for (const Frame& f : frames) slot_frame_draw(p, map, f, canvas);
    if (auto drop = drop_frame(p, doc, drop_target, frames)) slot_frame_draw(p, map, *drop, canvas);
}

}  // namespace

std::vector<NodeId> canvas_slot_components(const Document& doc, const std::vector<NodeId>& selection) {
    std::vector<NodeId> out;
    std::unordered_set<NodeId> seen;
    for (NodeId id : selection) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        std::optional<NodeId> owner;
        // The order decides the owner: a component, set or instance stands for itself, and any
        // other layer goes to its enclosing instance before an enclosing component is considered.
        if (counts_itself(*n))
            owner = id;
        else if (auto inst = comp_enclosing_instance(doc, id))
            owner = inst;
        else
            owner = comp_enclosing_component(doc, id);
        // Several layers inside one component yield it once, at the place of the first of them.
        if (owner && seen.insert(*owner).second) out.push_back(*owner);
    }
    return out;
}

void canvas_slot_frames_draw(CanvasPainter& painter, const CanvasMap& map, const Document& doc,
                             const std::vector<NodeId>& selection, std::optional<NodeId> drop_target, UiRect canvas) {
    frames_draw(painter, map, doc, find_frames(painter, doc, selection), drop_target, canvas);
}

// Caches in two stages. The frames depend on the document and selection, while the shapes depend
// also on the view, canvas and drop target, so panning redraws without searching the document
// again. Documents are compared by pointer, so a change must come as a new object.
void canvas_slot_frames_draw(CanvasPainter& painter, const CanvasMap& map, const std::shared_ptr<const Document>& doc,
                             const std::vector<NodeId>& selection, std::optional<NodeId> drop_target, UiRect canvas,
                             CanvasSlotFrameCache& cache) {
    if (!doc) return;
    if (cache.doc != doc || cache.selection != selection) {
        cache.frames = find_frames(painter, *doc, selection);
        cache.doc = doc;
        cache.selection = selection;
        // Needed because the key of the drawn shapes holds neither the document nor the selection;
        // without it the old frames would stay on screen.
        cache.drawn.reset();
    }
    // These map fields decide where a page point lands, so they form the view part of the key.
    const std::array<double, 5> view{map.origin_x, map.origin_y, map.zoom, map.left, map.top};
    if (!cache.drawn || cache.drawn->map != view || cache.drawn->canvas != canvas || cache.drawn->drop_target != drop_target) {
        CanvasPainter own = painter.sibling();
        frames_draw(own, map, *doc, cache.frames, drop_target, canvas);
        cache.drawn = CanvasSlotFrameCache::Drawn{view, canvas, drop_target, std::move(own)};
    }
    painter.append(cache.drawn->shapes);
}

}  // namespace zelto::shell
