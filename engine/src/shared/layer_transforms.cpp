// Turning a layer about a page point, and the length scaling transform.scale shares with the canvas
// scale tool: every length of a layer and its content grows by one factor, like a zoomed copy.
#include <cmath>
#include <numbers>
#include <variant>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "shared/layer_moves.hpp"
#include "shared/layer_transforms.hpp"

namespace zelto {

namespace {

// The rotation by `degrees` about (px, py); positive degrees turn counter-clockwise on the page,
// whose y axis points down.
Affine rotation_about(double px, double py, double degrees) {
    // Negated because, with y pointing down, the plain matrix for a positive angle turns clockwise
    // as seen on the page.
    const double t = -degrees * (std::numbers::pi / 180);
    const double c = std::cos(t), s = std::sin(t);
    // The last two values keep (px, py) fixed. For 90 degrees about (10, 0), c is 0 and s is -1,
    // so both come to 10 and the point (20, 0) goes to (10, -10), up the page.
    return Affine{{c, s, -s, c, px - c * px + s * py, py - s * px - c * py}};
}

// Multiplies lengths by one factor and remembers whether every product stayed finite.
struct Scaler {
    double f = 1;
    bool finite = true;

    void operator()(double& v) {
        v *= f;
        // Once false it stays false: scaling runs on to the end and the caller asks a single time
        // whether the whole record is usable.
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

// True for a look with every field checked here at its plain value; scale_text_style drops such a
// look instead of scaling it.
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

// Asked before fills_mut or strokes_mut is called, so paints without a tiled image stay shared. In
// other scale modes the image's scale is left alone.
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
            // Matched by base class, so effect kinds derived from Shadow or Blur are covered by
            // these two branches; a kind that fits no branch is left as it is.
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
    // A descendant's offset is measured in its parent's space, which has grown, so it scales too.
    // The linear part must stay, as width and height already carry the factor: with factor 2 a
    // child at x 10 and 20 wide ends at x 20 and 40 wide.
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
        // A track's value is multiplied only when its sizing is fixed; under other sizings it
        // keeps its number.
        for (auto* tracks : {&al.column_tracks, &al.row_tracks})
            for (GridTrack& t : *tracks)
                if (t.sizing == Sizing::fixed) k(t.value);
    }
    const ChildLayout& cl = n.child_layout();
    // Limits that are unset stay unset, as the Scaler skips empty optionals.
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
        // Each run carries a style of its own, so it has to be scaled along with the base style or
        // its text would keep the old size.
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

CmdStatus node_rotate_about(Document& doc, NodeId id, double px, double py, double degrees, std::string_view cmd,
                            ParentWorlds* parents) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    const Affine r = rotation_about(px, py, degrees);
    if (auto ok = cmd_check_finite(cmd, "cx", {r.e()}); !ok) return ok;
    if (auto ok = cmd_check_finite(cmd, "cy", {r.f()}); !ok) return ok;
    const Affine p = !n->parent ? Affine{} : parents ? parents->of(doc, *n->parent) : doc_node_world_transform(doc, *n->parent);
    const auto inv = p.inverse();
    if (!inv) return {};  // a parent scaled to nothing: no page position to turn about
    // The layer's world transform is p times its own, so asking for r * p * transform and solving
    // for the local part puts the inverse in front. With the parent shifted by (100, 0) and a 90
    // degree turn about (100, 0), a child origin at (10, 0) lands at (0, -10).
    const Affine local = *inv * r * p * n->transform;
    if (auto ok = cmd_check_finite(cmd, "cx", {local.e()}); !ok) return ok;
    if (auto ok = cmd_check_finite(cmd, "cy", {local.f()}); !ok) return ok;
    if (auto ok = cmd_check_finite(cmd, "degrees", {local.a(), local.b(), local.c(), local.d()}); !ok) return ok;
    doc_node_mut_opt(doc, id)->transform = local;
    return {};
}

CmdStatus node_scale_content(Document& doc, NodeId id, double factor, std::string_view cmd) {
    // The test is negated so that a factor that is not a number is caught as well. It comes before
    // the lookup, so such a call succeeds even for a missing layer.
    if (!(factor > 0) || !std::isfinite(factor)) return {};
    if (!doc_node(doc, id)) return std::unexpected(CmdError::no_such_node(id));
    for (NodeId sub : doc_subtree_ids(doc, id)) {
        const Node* cur = doc_node(doc, sub);
        if (!cur) return std::unexpected(CmdError::no_such_node(sub));
        // Scaled on a copy first: a length that overflows leaves the record as it was.
        Node copy = *cur;
        Scaler k{factor};
        scale_node(copy, k, sub == id);
        // INFINITY is passed just to get the usual error, here naming the factor argument.
        if (!k.finite) return cmd_check_finite(cmd, "factor", {INFINITY});
        *doc_node_mut_opt(doc, sub) = std::move(copy);
    }
    return {};
}

}  // namespace zelto
