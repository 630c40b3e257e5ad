/*
 * Works out what the selection's handles do: the box a resize handle gives, the cursor over a
 * handle, whether a layer is locked, and which extra handles show. The resize and cursor functions
 * are plain arithmetic on their arguments and share one numbering, in which corners and edges run
 * from 0 to 3 round the box. Arc and corner radius handles both pass through one gate on the
 * active tool, the drag under way and the tab's editing state before their positions are computed
 * from the selection and zoom.
 */
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/selection_handles.hpp"

#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kDegenerate = 1e-9;

double angle_deg(Point from, Point to) { return std::atan2(to.y - from.y, to.x - from.x) * kDegrees; }

// Whether the extra handles may show on the tab: the tab, or none.
const DocTab* handle_tab(const Engine& e, const DocTab* tab) {
    // Besides an idle pointer, a drag of an arc or shape handle is let through, so those handles
    // stay visible while they are being pulled; any other drag hides them.
    if (!tab || e.tools().active != tool_kind::Move) return nullptr;
    const DragState& d = engine_tools(e).drag;
    if (!std::holds_alternative<drag::Idle>(d) && !std::holds_alternative<drag::ArcHandle>(d) &&
        !std::holds_alternative<drag::ShapeHandle>(d))
        return nullptr;
    if (tab->vector_edit || tab->text_edit) return nullptr;
    return tab;
}

}  // namespace

// The result is x0, y0, x1, y1 in the layer's own frame, where the old box runs from 0, 0 to the
// width and height. Dragging past the opposite side gives x1 < x0, and the order is left so, which
// tells of a flip. An unknown handle returns the old box.
std::array<double, 4> tool_resize_box_by_handle(HandleKind kind, std::uint8_t index, double px, double py,
                                                double width, double height, bool proportional, bool from_centre) {
    const double W = width, H = height, X = px, Y = py;
    double x0 = 0, y0 = 0, x1 = W, y1 = H;
    const bool corner = kind == HandleKind::Corner && index < 4;
    const bool edge = kind == HandleKind::Edge && index < 4;
    if (!corner && !edge) return {x0, y0, x1, y1};
    if (corner) {
        // Which sides the corner moves: corner 0 (x0, y0), 1 (x1, y0), 2 (x1, y1), 3 (x0, y1).
        const bool right = index == 1 || index == 2, bottom = index >= 2;
        (right ? x1 : x0) = X;
        (bottom ? y1 : y0) = Y;
        // The opposite side mirrors the moved one about the centre: with width 100 and the right
        // side pulled to 120, the left goes to -20.
        if (from_centre) {
            (right ? x0 : x1) = W - X;
            (bottom ? y0 : y1) = H - Y;
        }
    } else {
        switch (index) {
            case 0: y0 = Y; if (from_centre) y1 = H - Y; break;
            case 1: x1 = X; if (from_centre) x0 = W - X; break;
            case 2: y1 = Y; if (from_centre) y0 = H - Y; break;
            default: x0 = X; if (from_centre) x1 = W - X; break;
        }
    }
    // A side of almost no length has no usable scale factor, so the free box is returned before
    // the divisions below.
    if (!proportional || !(W > kDegenerate) || !(H > kDegenerate)) return {x0, y0, x1, y1};

    const double sx = (x1 - x0) / W, sy = (y1 - y0) / H;
    double s = 0;
    // A corner follows the axis that changed by the larger factor, sign included; an edge follows
    // the only axis it moves.
    if (corner)
        s = std::fabs(sx) > std::fabs(sy) ? sx : sy;
    else
        s = index == 1 || index == 3 ? sx : sy;
    Point a{W / 2, H / 2};
    // The anchor is the point that stays put, as fractions of the size: the opposite corner, or
    // the middle of the opposite edge. From the centre it is the middle of the box.
    if (!from_centre) {
        static constexpr std::array<std::array<double, 2>, 4> kCornerAnchor = {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}};
        static constexpr std::array<std::array<double, 2>, 4> kEdgeAnchor = {{{0.5, 1}, {0, 0.5}, {0.5, 0}, {1, 0.5}}};
        const auto& f = corner ? kCornerAnchor[index] : kEdgeAnchor[index];
        a = {W * f[0], H * f[1]};
    }
    // Scales the old box about the anchor. For 100 by 50 with corner 2 at (150, 60) the factors
    // are 1.5 and 1.2, so 1.5 wins and the result is 0, 0, 150, 75.
    return {a.x * (1 - s), a.y * (1 - s), a.x + (W - a.x) * s, a.y + (H - a.y) * s};
}

Cursor tool_handle_cursor_angle(const std::array<Point, 4>& corners, HandleKind kind, std::uint8_t index) {
    const std::size_t i = index % 4;
    // `i ^ 2` pairs 0 with 2 and 1 with 3, the opposite corners. Angles come from the corners as
    // placed, so the cursor turns with the box; an edge adds 90 degrees to point across its side.
    if (kind == HandleKind::Corner) return cursor_resize(angle_deg(corners[i], corners[i ^ 2]));
    if (kind == HandleKind::Edge) return cursor_resize(angle_deg(corners[i], corners[(i + 1) % 4]) + 90);
    const Point centre{(corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4,
                       (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4};
    return cursor_rotate(angle_deg(centre, corners[i]));
}

// A lock on any ancestor counts as well as the layer's own. An id that is not in the document
// reports false.
bool tool_node_locked_deep(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return false;
    if (n->locked) return true;
    for (NodeId a : doc_ancestor_ids(doc, id))
        if (const Node* p = doc_node(doc, a); p && p->locked) return true;
    return false;
}

static std::optional<ArcHandles> arc_handles_in(const Engine& e, const DocTab* tab) {
    // The gate accepts a null tab, so an unknown tab id ends as no handles rather than an error.
    tab = handle_tab(e, tab);
    if (!tab) return std::nullopt;
    return tool_ellipse_arc_handles(*tab->document, tab->selection, tab->viewport.zoom);
}

std::optional<ArcHandles> tool_visible_arc_handles(const Engine& e, TabId tab) {
    return arc_handles_in(e, engine_tab_by_id(e, tab));
}

static std::vector<CornerHandle> corner_handles_in(const Engine& e, const DocTab* tab) {
    tab = handle_tab(e, tab);
    if (!tab) return {};
    return tool_corner_radius_handles(*tab->document, tab->selection, tab->viewport.zoom);
}

std::vector<CornerHandle> tool_visible_corner_radius_handles(const Engine& e, TabId tab) {
    return corner_handles_in(e, engine_tab_by_id(e, tab));
}

}  // namespace zelto
