// Peers' selection outlines: page-space corners per peer, drawn vertices kept and replayed as the view moves.
#include "live/peer_outlines.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "zelto/codec/change_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "host/stroke.hpp"
#include "zelto/ui/live/texts.hpp"

namespace zelto::shell {

namespace {

constexpr float kOutlineWidth = 1.5f;

// The node's page-space transform and the page it is on, walking up as far as a page-of walk goes;
// none when the chain is broken or too long.
struct Placed {
    NodeId page = 0;
    Affine world;
};
std::optional<Placed> place(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->parent) return std::nullopt;
    Affine world = n->transform;
    for (std::size_t step = 0; step < kPageOfLimit; ++step) {
        const Node* p = doc_node(doc, *n->parent);
        if (!p) return std::nullopt;
        if (!p->parent) return Placed{p->id, world};  // the page
        world = p->transform * world;
        n = p;
    }
    return std::nullopt;
}

// The layer's corners on `page`; none when it is not there.
std::optional<std::array<Point, 4>> corners_on(const Document& doc, NodeId page, NodeId id) {
    const Node* node = doc_node(doc, id);
    if (!node) return std::nullopt;
    const auto placed = place(doc, id);
    if (!placed || placed->page != page) return std::nullopt;
    const Affine& m = placed->world;
    return std::array<Point, 4>{m.apply({0, 0}), m.apply({node->width, 0}), m.apply({node->width, node->height}),
                                m.apply({0, node->height})};
}

// Layers whose corners are remembered at most: more than every peer's outlines several times over.
constexpr std::size_t kCornersRemembered = 1u << 17;

}  // namespace

PeerOutlines::Corners PeerOutlines::corners_of(const DocPtr& doc, NodeId page, const std::vector<NodeId>& ids,
                                               const Peer* last) {
    // Held here, the document is copied before it changes (only a sole holder writes in place), so
    // what a layer's corners were in it stays true.
    if (corners_doc_ != doc || corners_page_ != page || corners_.size() > kCornersRemembered) {
        corners_.clear();
        corners_doc_ = doc;
        corners_page_ = page;
    }
    static const std::vector<NodeId> none;
    const std::vector<NodeId>& was = last && last->presence && last->presence->selection ? *last->presence->selection : none;
    Corners out;
    const std::size_t n = std::min(ids.size(), kPeerSelectionCap);
    out.quads.reserve(n);
    out.at.reserve(n);
    std::size_t from = 0;  // the last's first quad at or past index i
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        if (i < was.size() && was[i] == ids[i]) {
            // Kept at its place: as it was in the last, on the page or not.
            while (from < last->corners.at.size() && last->corners.at[from] < index) ++from;
            if (from < last->corners.at.size() && last->corners.at[from] == index) {
                out.quads.push_back(last->corners.quads[from]);
                out.at.push_back(index);
            }
            continue;
        }
        auto [it, added] = corners_.try_emplace(ids[i]);
        if (added) it->second = corners_on(*doc, page, ids[i]);
        if (it->second) {
            out.quads.push_back(*it->second);
            out.at.push_back(index);
        }
    }
    return out;
}

void PeerOutlines::draw(ImDrawList* draw, const DocPtr& doc, NodeId page, const CanvasMap& map, UiRect canvas,
                        std::span<const PeerSelectionShown> shown) {
    if (!draw || !doc || !ImGui::GetCurrentContext()) return;
    const ImGuiIO& io = ImGui::GetIO();
    Key key{{}, map.left, map.top, canvas, io.Fonts->TexID,
            io.Fonts->TexUvWhitePixel.x, io.Fonts->TexUvWhitePixel.y, draw->_FringeScale,
            ui_stroke_quad_keeps(*draw, kOutlineWidth)};
    key.peers.reserve(shown.size());
    std::map<std::uint32_t, Peer> kept;  // the peers outlined this frame; the others are let go
    for (const PeerSelectionShown& s : shown) {
        if (!s.presence || !s.presence->selection) continue;
        auto it = peers_.find(s.client);
        Peer p = it == peers_.end() ? Peer{} : std::move(it->second);
        if (p.doc != doc || p.page != page || p.presence != s.presence || !p.stamp) {
            const bool same_place = p.stamp && p.doc == doc && p.page == page;
            Corners corners = corners_of(doc, page, *s.presence->selection, same_place ? &p : nullptr);
            // An edit elsewhere in the document leaves these outlines, and so the kept vertices, as they were.
            const bool as_many = p.stamp && corners.quads.size() == p.corners.quads.size();
            std::vector<std::uint32_t> changed;
            if (as_many)
                for (std::size_t i = 0; i < corners.quads.size(); ++i)
                    if (corners.quads[i] != p.corners.quads[i]) changed.push_back(static_cast<std::uint32_t>(i));
            if (!as_many || !changed.empty()) {
                p.before = as_many ? p.stamp : 0;
                p.changed = std::move(changed);
                p.stamp = ++stamps_;
            }
            p.corners = std::move(corners);
            p.doc = doc;
            p.page = page;
            p.presence = s.presence;
        }
        key.peers.push_back({s.client, p.stamp, p.corners.quads.size(), s.color});
        kept.insert_or_assign(s.client, std::move(p));
    }
    peers_ = std::move(kept);
    const bool outlines_stayed = last_key_ && *last_key_ == key;
    const bool zoom_stayed = outlines_stayed && last_zoom_ == map.zoom;
    // Every outline is in the kept run, wherever it was; the pan's bound keeps the moved vertices within
    // a few thousandths of a point of where a fresh drawing puts them. While the zoom changes the kept
    // outlines are drawn scaled, their strokes with them, up to twice or half as wide; the frame it stays
    // draws them anew.
    constexpr float kPanReach = 16384;
    constexpr double kZoomReach = 2;
    const std::optional<UiKeptPlace> at =
        kept_key_ && *kept_key_ == key && (map.zoom == kept_zoom_ || !zoom_stayed)
            ? canvas_view_place(map, kept_x_, kept_y_, kept_zoom_, {kPanReach, kPanReach}, kZoomReach)
            : std::nullopt;
    if (at) {
        canvas_vertex_run_replay(kept_, draw, *at);
    } else if (key.written) {
        // Drawn into the run, which this frame draws as later ones do: new outlines are kept at once,
        // so a frame where a few change writes only those over the kept ones.
        kept_ = outlines_run(*draw, key, map);
        kept_key_ = key;
        kept_x_ = map.origin_x;
        kept_y_ = map.origin_y;
        kept_zoom_ = map.zoom;
        canvas_vertex_run_replay(kept_, draw, UiKeptPlace{});
    } else {
        const CanvasDrawnMark from = canvas_drawn_mark(*draw);
        each_outline(key, map, [&](std::span<const UiVec2, 4> pts, std::uint32_t colour) {
            ui_stroke_quad(draw, pts, colour, kOutlineWidth);
        });
        if (outlines_stayed) {
            // Strokes the run's writer doesn't make: taken from what this frame drew.
            kept_ = std::make_shared<CanvasVertexRun>(canvas_vertex_run_of_drawn(*draw, from));
            kept_key_ = key;
            kept_x_ = map.origin_x;
            kept_y_ = map.origin_y;
            kept_zoom_ = map.zoom;
        }
    }
    last_key_ = std::move(key);
    last_zoom_ = map.zoom;
}

std::shared_ptr<CanvasVertexRun> PeerOutlines::outlines_run(const ImDrawList& like, const Key& key,
                                                            const CanvasMap& map) {
    ui_kept_vertices_let_go_of_drawn();
    std::shared_ptr<CanvasVertexRun> run = std::move(kept_);
    if (!run || run.use_count() != 1) {
        run = std::make_shared<CanvasVertexRun>();
    } else if (kept_key_ && place_again(*run, like, key, map)) {
        // As many outlines of each peer, in the same colours: only the positions were written.
        run->serial = ui_kept_vertices_serial();
        return run;
    }
    run->vertices.clear();
    run->indices.clear();
    run->parts.clear();
    std::size_t quads = 0;
    for (const Key::Shown& s : key.peers) quads += s.outlines;
    run->vertices.reserve(quads * kUiQuadStrokeVertices);
    run->indices.reserve(quads * kUiQuadStrokeIndices);
    each_outline(key, map, [&](std::span<const UiVec2, 4> pts, std::uint32_t colour) {
        ui_stroke_quad(*run, like, pts, colour, kOutlineWidth);
    });
    // A new serial: the GPU's copy of what the storage held before is not this.
    run->serial = ui_kept_vertices_serial();
    run->texture = like._CmdHeader.TextureId;
    return run;
}

bool PeerOutlines::place_again(CanvasVertexRun& run, const ImDrawList& like, const Key& key, const CanvasMap& map) const {
    const Key& was = *kept_key_;
    if (!was.written || was.peers.size() != key.peers.size() || was.canvas != key.canvas ||
        was.texture != key.texture || was.white_u != key.white_u || was.white_v != key.white_v ||
        was.fringe != key.fringe)
        return false;
    std::size_t outlines = 0;
    for (std::size_t k = 0; k < key.peers.size(); ++k) {
        const Key::Shown &now = key.peers[k], &then = was.peers[k];
        if (now.client != then.client || now.color != then.color || now.outlines != then.outlines) return false;
        if (now.color != UiColor{}) outlines += now.outlines;
    }
    // An outline left out now or then (a corner past the float range) shifts the others.
    if (run.vertices.size() != outlines * kUiQuadStrokeVertices) return false;
    const bool same_view = map.origin_x == kept_x_ && map.origin_y == kept_y_ && map.zoom == kept_zoom_ &&
                           key.left == was.left && key.top == was.top;
    // Writes the outline of `quad` at vertex `at`; false when a corner is past the float range.
    const auto place = [&](std::size_t at, const std::array<Point, 4>& quad) {
        std::array<UiVec2, 4> pts;
        for (std::size_t i = 0; i < 4; ++i) {
            pts[i] = map.to_screen(quad[i]);
            if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return false;
        }
        ui_stroke_quad_place(run.vertices.data() + at, like, pts, kOutlineWidth);
        return true;
    };
    std::size_t at = 0;
    for (std::size_t k = 0; k < key.peers.size(); ++k) {
        const Key::Shown& now = key.peers[k];
        if (now.color == UiColor{}) continue;  // draws nothing
        const Peer& p = peers_.at(now.client);
        const std::uint64_t then = was.peers[k].stamp;
        if (same_view && now.stamp == then) {
            // As kept.
        } else if (same_view && p.before == then) {
            for (const std::uint32_t i : p.changed)
                if (!place(at + i * kUiQuadStrokeVertices, p.corners.quads[i])) return false;
        } else {
            for (std::size_t i = 0; i < p.corners.quads.size(); ++i)
                if (!place(at + i * kUiQuadStrokeVertices, p.corners.quads[i])) return false;
        }
        at += now.outlines * kUiQuadStrokeVertices;
    }
    return true;
}

template <class F>
void PeerOutlines::each_outline(const Key& key, const CanvasMap& map, F&& f) const {
    std::array<UiVec2, 4> pts;
    for (const Key::Shown& s : key.peers) {
        if (s.color == UiColor{}) continue;  // draws nothing
        const std::uint32_t colour = ui_color_to_toolkit(s.color);
        for (const auto& quad : peers_.at(s.client).corners.quads) {
            bool finite = true;
            for (std::size_t i = 0; i < 4; ++i) {
                pts[i] = map.to_screen(quad[i]);
                finite = finite && std::isfinite(pts[i].x) && std::isfinite(pts[i].y);
            }
            // A corner past the float range would draw a stray line across the canvas.
            if (finite) f(std::span<const UiVec2, 4>(pts), colour);
        }
    }
}

}  // namespace zelto::shell
