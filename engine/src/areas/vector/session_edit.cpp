/*
 * Holds the session rules for the pen, for Escape, for hatching and for scaling a box of points. A
 * pen click changes the session itself when it starts or ends a path at a vertex; otherwise it
 * returns an action that describes the edit to the network and leaves the document alone. Session
 * changes raise the tab's revision. The box functions are pure geometry and share no state with
 * the pen.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/vector/session_edit.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

const VectorKind* vector_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n ? n->as<VectorKind>() : nullptr;
}

}  // namespace

// Of the previous session just the tool carries over; anchor, handles, regions and other layers
// start at their defaults.
VectorEditSession vec_session_new(const std::optional<VectorEditSession>& previous, const VecSelection& sel) {
    VectorEditSession s;
    s.selected_vertices = sel.vertices;
    s.selected_segments = sel.segments;
    s.node = sel.node;
    if (previous) s.tool = previous->tool;
    return s;
}

// The active layer comes first, followed by the others in their stored order.
std::vector<LayerPointSelection> vec_session_selection(const VectorEditSession& s) {
    std::vector<LayerPointSelection> out;
    out.reserve(1 + s.others.size());
    out.push_back({s.node, s.selected_vertices, s.selected_segments});
    out.insert(out.end(), s.others.begin(), s.others.end());
    return out;
}

// Passing `clear` together with a vertex still selects that vertex but leaves no open end.
CmdStatus vec_pen_set_anchor(DocTab* tab, bool clear, std::optional<std::uint64_t> vertex,
                             std::optional<std::pair<double, double>> handle) {
    if (tab == nullptr) return std::unexpected(CmdError::no_document());
    if (auto& s = tab->vector_edit) {
        s->selected_segments.clear();
        s->selected_vertices.clear();
        if (vertex) s->selected_vertices.push_back(*vertex);
        if (clear || !vertex) vec_session_set_pen(*s, std::nullopt);
        else vec_session_set_pen(*s, PenAnchor{*vertex, handle});
    }
    ++tab->revision;
    return {};
}

// Escape works in two stages: with an open end it ends the path and keeps the mode, without one it
// leaves the mode.
CmdStatus vec_edit_escape(Engine& e, DocTab& tab) {
    if (!tab.vector_edit) return std::unexpected(CmdError::unavailable("vector", "not in vector edit mode"));
    if (!tab.vector_edit->anchor) {
        vec_edit_end(e, tab);
        return {};
    }
    vec_session_set_pen(*tab.vector_edit, std::nullopt);
    engine_tools(e).overlay.rubber.reset();
    ++tab.revision;
    return {};
}

PenAction vec_pen_click(DocTab* tab, const std::optional<PenAnchor>& pen, const PenTarget& target, double x,
                        double y, bool shift) {
    if (tab == nullptr || !tab->vector_edit || !tab->document) return PenHandled{};
    const Document& doc = *tab->document;
    const VectorKind* vk = vector_of(doc, tab->vector_edit->node);
    if (vk == nullptr) return PenHandled{};

    if (const auto* v = std::get_if<PenTargetVertex>(&target)) {
        if (pen && pen->vertex == v->vertex) {
            // The open end itself ends the path, as Escape does while one is open: the mode and the
            // selection stay.
            vec_session_set_pen(*tab->vector_edit, std::nullopt);
            ++tab->revision;
            return PenHandled{};
        }
        // Joining the open end to another vertex edits the network, so it is handed back with the
        // session untouched.
        if (pen) return PenConnect{pen->vertex, v->vertex};
        auto& s = *tab->vector_edit;
        vec_session_set_pen(s, PenAnchor{v->vertex, std::nullopt});
        s.selected_vertices = {v->vertex};
        s.selected_segments.clear();
        ++tab->revision;
        return PenHandled{};
    }
    if (const auto* seg = std::get_if<PenTargetSegment>(&target)) return PenSplitSegment{seg->segment, seg->t, pen};

    std::optional<std::uint64_t> open_end;
    if (pen) open_end = pen->vertex;
    // Shift turns the click to the nearest multiple of 45 degrees around the open end and keeps
    // its distance. From (0, 0), a click at (10, 2) has length about 10.2 and angle about 11
    // degrees, so it lands near (10.2, 0). The index check comes first because the anchor may lie
    // past the network's end.
    if (shift && pen && pen->vertex < vk->network.vertices.size()) {
        const Vertex& ov = vk->network.vertices[pen->vertex];
        Point o = doc_node_world_transform(doc, tab->vector_edit->node).apply({ov.x, ov.y});
        double dx = x - o.x, dy = y - o.y;
        double dist = std::hypot(dx, dy);
        if (std::isfinite(dist) && dist > 0) {
            constexpr double kStep = std::numbers::pi / 4;
            double angle = std::round(std::atan2(dy, dx) / kStep) * kStep;
            x = o.x + dist * std::cos(angle);
            y = o.y + dist * std::sin(angle);
        }
    }
    return PenAddPoint{x, y, open_end};
}

// A region both selected and hovered is listed once; unique drops neighbours that are equal, hence
// the sort.
std::vector<std::uint64_t> vec_hatched_regions(const VectorEditSession& s, bool drag_under_way) {
    std::vector<std::uint64_t> out = s.regions;
    if (!drag_under_way && s.region_hover) out.push_back(*s.region_hover);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Anchor and dragged point are in the box's own coordinates. With width 20, anchor x 0 and dragged
// x 40, sx is 2. A side of 1e-9 or less keeps scale 1, which avoids dividing by zero. A transform
// without an inverse or a non-finite number gives the identity.
Affine vec_scale_transform(const VecBox& box, Point anchor, Point dragged) {
    double sx = 1, sy = 1, ax = anchor.x, ay = anchor.y;
    if (box.width > 1e-9) sx = (dragged.x - anchor.x) / box.width;
    else ax = 0;
    if (box.height > 1e-9) sy = (dragged.y - anchor.y) / box.height;
    else ay = 0;
    auto inv = box.transform.inverse();
    if (!inv || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(ax) || !std::isfinite(ay))
        return Affine::identity();
    // Read right to left: move the anchor to the origin, scale, move it back.
    Affine about = Affine::translate(ax, ay) * Affine::scale(sx, sy) * Affine::translate(-ax, -ay);
    return box.transform * about * *inv;
}

// Corners run around the box from its local origin, so consecutive ones share an edge.
std::array<Point, 4> vec_box_corners(const VecBox& box) {
    const Affine& t = box.transform;
    return {t.apply({0, 0}), t.apply({box.width, 0}), t.apply({box.width, box.height}), t.apply({0, box.height})};
}

}  // namespace zelto
