// transform.scale and the length scaling it shares with the canvas scale tool: every length of a
// layer and its content grows by one factor, so the result looks like a zoomed copy.
#include <cmath>
#include <variant>

#include "transform.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "areas/edit/structure.hpp"
#include "areas/edit/transform_ops.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Multiplies lengths by one factor and remembers whether every product stayed finite.
struct Scaler {
    double f = 1;
    bool finite = true;

    void operator()(double& v) {
        v *= f;
        finite = finite && std::isfinite(v);
    }
    void operator()(std::optional<double>& v) {
        if (v) (*this)(*v);
    }
    void operator()(Point& p) {
        (*this)(p.x);
        (*this)(p.y);
    }
    // Line heights and spacings scale only when they are in pixels; percentages follow the font size.
    void pixels(LineHeight& v) {
        if (auto* p = std::get_if<LineHeightPixels>(&v)) (*this)(p->value);
    }
    void pixels(LetterSpacing& v) {
        if (auto* p = std::get_if<LetterSpacingPixels>(&v)) (*this)(p->value);
    }
};

bool look_sets_nothing(const DecorationLook& l) {
    return std::holds_alternative<LineHeightAuto>(l.thickness) && std::holds_alternative<LineHeightAuto>(l.offset) &&
           !l.color && l.style == DecorationStyle::solid && !l.skip_ink;
}

void scale_text_style(TextStyle& s, Scaler& k) {
    k(s.font_size);
    k.pixels(s.line_height);
    k.pixels(s.letter_spacing);
    if (!s.decoration_look) return;
    if (look_sets_nothing(*s.decoration_look)) {
        s.decoration_look.reset();
        return;
    }
    k.pixels(s.decoration_look->thickness);
    k.pixels(s.decoration_look->offset);
}

bool has_tiled_image(const std::vector<Paint>& paints) {
    for (const Paint& p : paints)
        if (const auto* img = std::get_if<ImagePaint>(&p.kind); img && img->scale_mode == ScaleMode::tile) return true;
    return false;
}

void scale_tiles(std::vector<Paint>& paints, Scaler& k) {
    for (Paint& p : paints)
        if (auto* img = std::get_if<ImagePaint>(&p.kind); img && img->scale_mode == ScaleMode::tile) k(img->scale);
}

void scale_effect(Effect& fx, Scaler& k) {
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_base_of_v<Shadow, E>) {
                k(e.offset);
                k(e.radius);
                k(e.spread);
            } else if constexpr (std::is_base_of_v<Blur, E>) {
                k(e.radius);
                k(e.start_radius);
            } else if constexpr (std::is_same_v<E, Noise>) {
                k(e.size);
                k(e.size_y);
            } else if constexpr (std::is_same_v<E, Texture>) {
                k(e.size);
                k(e.size_y);
                k(e.radius);
            } else if constexpr (std::is_same_v<E, Glass>) {
                k(e.depth);
                k(e.frost);
            }
        },
        fx.kind);
}

// The lengths of one record; only groups that hold something are unshared.
void scale_node(Node& n, Scaler& k, bool root) {
    k(n.width);
    k(n.height);
    if (!root) {
        k(n.transform.m[4]);
        k(n.transform.m[5]);
    }
    if (has_tiled_image(n.fills())) scale_tiles(n.fills_mut(), k);
    if (has_tiled_image(n.strokes())) scale_tiles(n.strokes_mut(), k);
    {
        StrokeProps& s = n.stroke_mut();
        k(s.weight);
        if (s.sides)
            for (double& w : *s.sides) k(w);
        for (double& d : s.dashes) k(d);
    }
    if (n.corners().radii != std::array<double, 4>{0, 0, 0, 0})
        for (double& r : n.corners_mut().radii) k(r);
    if (!n.effects().empty())
        for (Effect& fx : n.effects_mut()) scale_effect(fx, k);
    if (n.layout()) {
        AutoLayout& al = *n.layout_mut();
        k(al.gap);
        k(al.cross_gap);
        for (double& p : al.padding) k(p);
        for (auto* tracks : {&al.column_tracks, &al.row_tracks})
            for (GridTrack& t : *tracks)
                if (t.sizing == Sizing::fixed) k(t.value);
    }
    const ChildLayout& cl = n.child_layout();
    if (cl.min_w || cl.max_w || cl.min_h || cl.max_h) {
        ChildLayout& m = n.child_layout_mut();
        k(m.min_w);
        k(m.max_w);
        k(m.min_h);
        k(m.max_h);
    }
    if (!n.grids().empty())
        for (LayoutGrid& g : n.grids_mut()) {
            k(g.size);
            k(g.gutter);
            k(g.offset);
        }
    if (!n.guides().empty())
        for (Guide& g : n.guides_mut()) k(g.offset);
    if (auto* text = n.as_mut<TextData>()) {
        scale_text_style(text->style, k);
        for (StyleRun& run : text->runs) scale_text_style(run.style, k);
        k(text->paragraph_spacing);
        k(text->paragraph_indent);
        k(text->list_spacing);
    }
    if (auto* vec = n.as_mut<VectorKind>()) {
        for (Vertex& v : vec->network.vertices) {
            k(v.x);
            k(v.y);
        }
        for (Segment& s : vec->network.segments) {
            k(s.ta);
            k(s.tb);
        }
    }
}

}  // namespace

CmdStatus node_scale_content(Document& doc, NodeId id, double factor, std::string_view cmd) {
    if (!(factor > 0) || !std::isfinite(factor)) return {};
    if (!doc_node(doc, id)) return std::unexpected(CmdError::no_such_node(id));
    for (NodeId sub : doc_subtree_ids(doc, id)) {
        const Node* cur = doc_node(doc, sub);
        if (!cur) return std::unexpected(CmdError::no_such_node(sub));
        // Scaled on a copy first: a length that overflows leaves the record as it was.
        Node copy = *cur;
        Scaler k{factor};
        scale_node(copy, k, sub == id);
        if (!k.finite) return cmd_check_finite(cmd, "factor", {INFINITY});
        *doc_node_mut_opt(doc, sub) = std::move(copy);
    }
    return {};
}

CmdResult cmd_transform_scale(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "transform.scale";
    const auto factor = cmd_arg_number(kCmd, args, "factor");
    if (!factor) return std::unexpected(factor.error());
    if (*factor <= 0) return std::unexpected(cmd_error(kCmd, "`factor` must be positive"));
    auto targets = cmd_top_targets_mut(kCmd, ctx.engine, args);
    if (!targets) return std::unexpected(targets.error());
    auto& [doc, top] = *targets;
    const auto box = cmd_targets_box(doc, top);
    const auto cx = cmd_arg_number_opt(args, "cx"), cy = cmd_arg_number_opt(args, "cy");
    const double px = cx.value_or(box ? box->x0 : 0), py = cy.value_or(box ? box->y0 : 0);
    const double f = *factor;
    // Top-level targets only: no parent in the cache changes while the loop runs.
    ParentWorlds parents;
    for (NodeId id : top) {
        const auto b0 = cmd_layer_box(doc, id, parents);
        if (!b0) continue;
        if (auto ok = node_scale_content(doc, id, f, kCmd); !ok) return std::unexpected(ok.error());
        const auto b1 = cmd_layer_box(doc, id, parents);
        if (!b1) continue;
        const double dx = (b0->x0 - px) * f + px - b1->x0;
        const double dy = (b0->y0 - py) * f + py - b1->y0;
        if (auto ok = cmd_check_finite(kCmd, cx ? "cx" : "factor", {dx}); !ok) return std::unexpected(ok.error());
        if (auto ok = cmd_check_finite(kCmd, cy ? "cy" : "factor", {dy}); !ok) return std::unexpected(ok.error());
        if (auto ok = cmd_node_move_by(doc, id, dx, dy, kCmd, "factor", &parents); !ok)
            return std::unexpected(ok.error());
    }
    return cmd_ok();
}

}  // namespace zelto
