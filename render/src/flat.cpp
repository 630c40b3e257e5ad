#include "zelto/render/flat.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/base/saturate.hpp"
#include "zelto/render/fill.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {
namespace {

// NaN and both infinities become 0, so a broken value makes a paint vanish instead of turning it
// opaque.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

bool is_rect_like(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() ||
           n.is<RectangleKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}
bool is_frame_like(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}
// Open shapes get no fill in render_subtree_approx, and their stroke is centred whatever its
// alignment says.
bool is_open(const Node& n) {
    if (n.is<LineKind>()) return true;
    if (const auto* v = n.as<VectorKind>()) return v->network.regions.empty();
    return false;
}
bool in_list(std::span<const NodeId> ids, NodeId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Expects UTF-8 and takes the sequence length from the lead byte alone. A sequence cut off by the
// end of the string yields the bits read so far, and the loop then ends.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F leaves
        // 2; the next two bytes bring it to 0x82 and then 0x20AC.
        if (n > 1) cp = c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(n);
    }
    return out;
}

}  // namespace

// On success the channels lie in 0..1 and alpha is above 0. Images, patterns, hidden paints and
// fully transparent ones give nothing, so callers can simply skip them.
std::optional<FlatColor> render_paint_flat_color(const Paint& paint) {
    if (!paint.visible || !(paint.opacity > 0)) return std::nullopt;
    Color c;
    if (const auto* s = std::get_if<SolidPaint>(&paint.kind)) {
        c = s->color;
    } else if (const auto* g = std::get_if<Gradient>(&paint.kind)) {
        auto stops = doc_gradient_stops(*g);
        double r = 0, gg = 0, b = 0, a = 0;
        for (const auto& st : stops) {
            r += st.color.r;
            gg += st.color.g;
            b += st.color.b;
            a += st.color.a;
        }
        // A plain mean that ignores stop positions. No stops means 0 / 0, and the NaN alpha is
        // then turned into 0 by clamp01, so the paint is dropped.
        double n = double(stops.size());
        c = {float(r / n), float(gg / n), float(b / n), float(a / n)};
    } else {
        return std::nullopt;
    }
    float alpha = std::min(paint.opacity, 1.0f) * clamp01(c.a);
    if (!(alpha > 0)) return std::nullopt;
    return FlatColor{clamp01(c.r), clamp01(c.g), clamp01(c.b), alpha};
}

// Edge pixels are weighted by the part of them the rectangle covers. From x = 1.25 to 3.5, columns
// 1, 2 and 3 get 0.75, 1 and 0.5. The rectangle is cut to the target, and a reversed or empty one
// draws nothing.
void render_blend_rect_coverage(Pixmap& target, const Rect& d, const FlatColor& color) {
    float alpha = std::isfinite(color.a) ? std::clamp(color.a, 0.0f, 1.0f) : 0.0f;
    if (alpha == 0) return;
    // A NaN edge counts as unbounded on its side and falls back to the target's edge.
    double x0 = std::isnan(d.x0) ? 0 : std::max(d.x0, 0.0), y0 = std::isnan(d.y0) ? 0 : std::max(d.y0, 0.0);
    if (!std::isfinite(x0) || !std::isfinite(y0)) return;
    double x1 = std::isnan(d.x1) ? target.width : std::min(d.x1, double(target.width));
    double y1 = std::isnan(d.y1) ? target.height : std::min(d.y1, double(target.height));
    if (!(x0 < x1) || !(y0 < y1)) return;
    const std::int64_t cx0 = saturating_cast<std::int64_t>(std::floor(x0));
    // The last column touched. An edge at 3.5 gives 3, while one at exactly 3 gives 2, so a column
    // that is merely met at its border is left out.
    const std::int64_t cx1 = saturating_cast<std::int64_t>(std::ceil(x1)) - 1;
    const std::int64_t ry0 = saturating_cast<std::int64_t>(std::floor(y0));
    const std::int64_t ry1 = saturating_cast<std::int64_t>(std::ceil(y1)) - 1;
    // Components outside 0..1 (or NaN) stick at the nearest byte instead of wrapping.
    const std::uint8_t src[4] = {saturating_cast<std::uint8_t>(color.r * 255 + 0.5f),
                                 saturating_cast<std::uint8_t>(color.g * 255 + 0.5f),
                                 saturating_cast<std::uint8_t>(color.b * 255 + 0.5f), 255};
    auto hcov = [&](std::int64_t x) -> double {
        // Both edges fall in one column, where the first-column formula would count up to the
        // column's far side: 1.25 to 1.5 covers 0.25, not 0.75.
        if (cx0 == cx1) return x1 - x0;
        if (x == cx0) return double(cx0) + 1 - x0;
        if (x == cx1) return x1 - double(cx1);
        return 1;
    };
    for (std::int64_t y = ry0; y <= ry1; ++y) {
        if (y < 0 || y >= target.height) continue;
        double vcov = std::min(y1, double(y + 1)) - std::max(y0, double(y));
        double row = vcov * alpha;
        for (std::int64_t x = cx0; x <= cx1; ++x) {
            if (x < 0 || x >= target.width) continue;
            // k joins vertical coverage, alpha and horizontal coverage. Because it carries the
            // alpha, src has an alpha of 255, and one formula serves all four premultiplied
            // channels: 200 under 100 at k = 0.25 gives 175.
            double k = row * hcov(x);
            std::uint8_t* px = target.pixel(std::uint32_t(x), std::uint32_t(y));
            if (k >= 1) {
                std::copy_n(src, 4, px);
            } else if (k > 0) {
                for (int c = 0; c < 4; ++c)
                    px[c] = saturating_cast<std::uint8_t>(px[c] * (1 - k) + src[c] * k + 0.5);
            }
        }
    }
}

void render_fill_rect_solid(Pixmap& target, const Rect& r, const Affine& t, const FlatColor& color) {
    // Without rotation or skew the rectangle stays aligned with the pixel grid and needs no path.
    // Anything else goes through Cairo as a four-sided path.
    if (t.b() == 0 && t.c() == 0) {
        render_blend_rect_coverage(target, r.transformed(t), color);
        return;
    }
    if (!r.is_finite() || r.x0 > r.x1 || r.y0 > r.y1) return;
    for (float v : {color.r, color.g, color.b, color.a})
        if (!(v >= 0 && v <= 1)) return;
    BezPath p;
    p.move_to({r.x0, r.y0});
    p.line_to({r.x1, r.y0});
    p.line_to({r.x1, r.y1});
    p.line_to({r.x0, r.y1});
    p.close_path();
    if (auto rp = render_to_raster_path(p))
        render_fill_color(target, *rp, t, FillRule::nonZero, Color{color.r, color.g, color.b, color.a});
}

// True means the fills are done, even if none was visible; false means nothing was drawn and the
// caller has to use another way. This holds because all checks come before the first blend.
// Strokes, children and node opacity are not looked at.
bool render_small_rect_fast(Pixmap& target, const Node& node, const Affine& t) {
    if (!is_rect_like(node)) return false;
    if (t.b() != 0 || t.c() != 0) return false;
    double rmax = 0;
    for (double r : node.corners().radii) rmax = std::max(rmax, std::max(r, 0.0));
    // Corners are drawn square when the largest radius stays below one device pixel: radius 4 at
    // scale 0.2 gives 0.8 and passes, at scale 0.25 it gives 1 and does not.
    if (!(rmax * std::max(std::fabs(t.a()), std::fabs(t.d())) < 1)) return false;
    Rect box = Rect{0, 0, node.width, node.height}.transformed(t);
    // At most 1024 square pixels, such as 32 by 32. The negated form also turns away a NaN size.
    if (!(box.width() * box.height() <= 1024)) return false;
    for (const Paint& p : node.fills()) {
        if (!p.visible) continue;
        if (!std::holds_alternative<SolidPaint>(p.kind)) return false;
        if (p.blend != BlendMode::passThrough && p.blend != BlendMode::normal) return false;
    }
    for (const Paint& p : node.fills())
        if (auto c = render_paint_flat_color(p)) render_blend_rect_coverage(target, box, *c);
    return true;
}

// The estimated share of the node's box that its fill covers, from 0 to 1. Polygons, stars,
// vectors and boolean results use fixed guesses instead of their real outlines.
float render_shape_coverage(const Node& node) {
    if (const auto* e = node.as<EllipseKind>()) {
        double i = std::isfinite(e->inner) ? std::clamp(e->inner, 0.0, 1.0) : 0.0;
        // A full ellipse covers pi/4 of its box; the sweep takes a share of that and the hole
        // removes the square of the inner ratio. Half a ring with inner 0.5 gives 0.5 * 0.785 *
        // 0.75, about 0.29.
        return float(std::min(std::fabs(e->sweep) / (2 * std::numbers::pi), 1.0) * std::numbers::pi / 4 * (1 - i * i));
    }
    if (node.is<PolygonKind>()) return 0.6f;
    if (node.is<StarKind>() || node.is<VectorKind>() ||
        node.is<BooleanOpKind>())
        return 0.5f;
    double w = std::fabs(node.width), h = std::fabs(node.height);
    if (!(w * h > 0)) return 1;
    double half = std::min(w, h) / 2;
    const auto& r = node.corners().radii;
    double mean = std::clamp((r[0] + r[1] + r[2] + r[3]) / 4, 0.0, half);
    // Four rounded corners together lose (4 - pi) * r * r, about 0.858 * r * r. A 10 by 10 box
    // with radius 5 gives 0.785, the same as a circle. Unequal radii are replaced by their mean.
    return float(std::clamp(1 - 0.8584073464102069 * mean * mean / (w * h), 0.0, 1.0));
}

float render_text_ink_coverage(const TextData& text, double width, double height) {
    double area = width * height;
    if (!(area != 0) || std::isnan(area)) return 0;
    double S = text.style.font_size;
    // Takes the largest size among the base style and the runs, passing over NaN, so mixed sizes
    // lean towards more ink.
    for (const auto& run : text.runs)
        if (!std::isnan(run.style.font_size)) S = std::isnan(S) ? run.style.font_size : std::max(S, run.style.font_size);
    if (std::isnan(S) || S < 0) S = 0;
    double n = 0;
    for (char32_t c : decode(text.characters)) n += is_white_space(c) ? 0 : 1;
    // Counts each non-space character as half the font size wide and 1.2 times as high. Ten
    // letters at size 10 in a 100 by 20 box fill 600 of 2000, or 0.3; the quarter applied below
    // makes that 0.075.
    double raw = (0.5 * n) * S * 1.2 * S / std::fabs(area);
    if (!std::isfinite(raw)) return 0;
    return float(std::min(raw, 1.0) * 0.25);
}

// False when a visible image or pattern paint, or a visible mask below the root, occurs, since
// render_subtree_approx would leave these out. Hidden children do not count. The depth limit also
// ends the walk if nodes refer to each other in a circle.
bool render_subtree_flat_paintable(const Document& doc, const Node& node, std::uint64_t depth) {
    if (depth > 64) return false;
    auto flat = [](const std::vector<Paint>& ps) {
        for (const auto& p : ps)
            if (p.visible && (std::holds_alternative<ImagePaint>(p.kind) || std::holds_alternative<PatternPaint>(p.kind)))
                return false;
        return true;
    };
    if (!flat(node.fills()) || !flat(node.strokes())) return false;
    if (const auto* t = node.as<TextData>())
        for (const auto& run : t->runs)
            if (run.style.fills && !flat(*run.style.fills)) return false;
    for (NodeId cid : node.children) {
        const Node* c = doc_node(doc, cid);
        if (!c || !c->visible) continue;
        if (c->is_mask || !render_subtree_flat_paintable(doc, *c, depth + 1)) return false;
    }
    return true;
}

void render_paints_flat_rect(Pixmap& target, const Rect& local, std::span<const Paint> paints, float coverage,
                             const Affine& t, const std::optional<Rect>& clip, float opacity) {
    for (const Paint& p : paints) {
        auto c = render_paint_flat_color(p);
        if (!c) continue;
        Rect d = local.transformed(t);
        // Measured before clipping, because k below compares the whole shape with its whole
        // bounding box; clipping should shrink the rectangle, not change its density.
        double area = d.width() * d.height();
        if (!(area != 0)) continue;
        if (clip) d = {std::max(d.x0, clip->x0), std::max(d.y0, clip->y0), std::min(d.x1, clip->x1),
                       std::min(d.y1, clip->y1)};
        // The share of the bounding box that the transformed rectangle really fills. A unit square
        // turned by 45 degrees has a box of area 2, so k is 0.5.
        double k = std::fabs(t.determinant()) * (local.width() * local.height()) / area;
        FlatColor fc = *c;
        fc.a = float(std::min(k, 1.0) * c->a * opacity * coverage);
        render_blend_rect_coverage(target, d, fc);
    }
}

// Paints a node's fills, then its children, then its strokes on top. Opacity is multiplied down
// the tree and applied to each rectangle separately, without a group image in between.
void render_subtree_approx(const RenderCtx& ctx, Pixmap& target, const Node& node, const Affine& t,
                           std::optional<Rect> clip, float inherited, std::uint64_t depth) {
    if (depth > kPainterDepthLimit || in_list(ctx.hidden_ids, node.id) || !node.visible || node.is_mask) return;
    float opacity = clamp01(node.opacity) * inherited;
    if (!(opacity > 0)) return;
    const Rect box{0, 0, node.width, node.height};
    const bool no_fills = node.is<PageKind>() || node.is<GroupKind>() ||
                          is_open(node);
    if (const auto* text = node.as<TextData>()) {
        float cov = render_text_ink_coverage(*text, node.width, node.height);
        render_paints_flat_rect(target, box, node.fills(), cov, t, clip, opacity);
        for (const auto& run : text->runs)
            if (run.style.fills) render_paints_flat_rect(target, box, *run.style.fills, cov, t, clip, opacity);
    } else if (!no_fills) {
        render_paints_flat_rect(target, box, node.fills(), render_shape_coverage(node), t, clip, opacity);
    }
    const auto* section = node.as<SectionKind>();
    // The operands of a boolean node are not drawn one by one; the node itself has already been
    // painted as one box at its fixed coverage.
    const bool skip_children = node.is<BooleanOpKind>() || (section && section->contents_hidden);
    if (!skip_children && ctx.doc) {
        std::optional<Rect> child_clip = clip;
        if (node.clip && is_frame_like(node)) {
            // The clip is the bounding box of the transformed frame, so for a rotated frame it is
            // larger than the frame itself. It goes to the children only; the frame's own stroke
            // below still uses the outer clip.
            Rect d = box.transformed(t);
            if (clip) d = {std::max(d.x0, clip->x0), std::max(d.y0, clip->y0), std::min(d.x1, clip->x1),
                           std::min(d.y1, clip->y1)};
            child_clip = d;
        }
        const bool reverse = node.layout() && node.layout()->reverse_z;
        const std::size_t n = node.children.size();
        for (std::size_t i = 0; i < n; ++i) {
            NodeId cid = node.children[reverse ? n - 1 - i : i];
            if (const Node* c = doc_node(*ctx.doc, cid))
                render_subtree_approx(ctx, target, *c, t * c->transform, child_clip, opacity, depth + 1);
        }
    }
    bool stroke_visible = false;
    for (const auto& p : node.strokes()) stroke_visible = stroke_visible || p.visible;
    if (!stroke_visible || node.is<TextData>()) return;
    double w = node.stroke().weight;
    // Per-side weights replace the common one, and the largest of them stands for all sides.
    if (node.stroke().sides) {
        w = 0;
        for (double s : *node.stroke().sides) w = std::max(w, s);
    }
    if (!(w > 0)) return;
    const bool open = is_open(node);
    // How far the stroke reaches beyond the node's box: nothing when inside, half the weight when
    // centred or open, and the full weight otherwise.
    double F = open ? w / 2
                    : node.stroke().align == StrokeAlign::Inside   ? 0
                    : node.stroke().align == StrokeAlign::Center ? w / 2
                                                                : w;
    double L = open ? std::hypot(node.width, node.height) : 2 * (std::fabs(node.width) + std::fabs(node.height));
    double K = (node.width + 2 * F) * (node.height + 2 * F);
    // Stroke area, weight times length, spread over the enlarged box. A centred stroke of 2 on a
    // 100 by 50 box has an area of 600 in 102 * 52 = 5304, so about 0.11.
    float cov = K == 0 ? 0.0f : float(std::clamp(w * L / std::fabs(K), 0.0, 1.0));
    render_paints_flat_rect(target, {-F, -F, node.width + F, node.height + F}, node.strokes(), cov, t, clip, opacity);
}

// Replaces text with one faint bar per line, drawn at a quarter of each fill's alpha. Bars are
// computed in the node's own coordinates, where b limits them, and t is applied only on drawing.
void render_text_greeked(Pixmap& target, const Node& node, const Affine& t, const Rect& b) {
    const auto* text = node.as<TextData>();
    if (!text) return;
    const double w = node.width, h = node.height;
    auto bar = [&](const std::vector<Paint>& fills, Rect r) {
        for (const Paint& p : fills)
            if (auto c = render_paint_flat_color(p)) {
                c->a *= 0.25f;
                render_fill_rect_solid(target, r, t, *c);
            }
    };
    auto chars = decode(text->characters);
    bool has_break = false, has_ink = false;
    for (char32_t c : chars) {
        has_break = has_break || c == U'\r' || c == U'\n' || c == 0x2028 || c == 0x2029;
        has_ink = has_ink || !is_white_space(c);
    }
    // Auto-sized text in a single style and without line breaks fills its box with one line, so
    // the bar comes from the box and no layout is needed. At height 20 it spans 7 to 16.
    if (text->auto_resize == AutoResize::widthAndHeight && text->runs.empty() && text->list == ListKind::none &&
        text->paragraphs.empty() && !text->hanging_punctuation && text->paragraph_indent == 0 && !has_break) {
        if (!has_ink) return;
        Rect r{std::max(b.x0, 0.0), std::max(b.y0, 0.35 * h), std::min(b.x1, w), std::min(b.y1, 0.8 * h)};
        // Where the bar lies outside b, this collapses it to zero size instead of leaving its
        // edges reversed.
        r.x1 = std::max(r.x1, r.x0);
        r.y1 = std::max(r.y1, r.y0);
        bar(node.fills(), r);
        return;
    }
    SharedLayout layout;
    double offset = 0;
    if (text->path) {
        layout = text_layout(*text, std::nullopt, std::nullopt);
    } else {
        layout = text_layout(*text, w, h);
        if (layout && (text->auto_resize == AutoResize::none || text->auto_resize == AutoResize::truncate)) {
            // Only boxes that do not grow with their text can have height to spare. A 40 high
            // layout in a 100 high box starts at 30 when aligned to the middle.
            if (text->align_v == TextAlignV::middle) offset = (h - layout->height) / 2;
            if (text->align_v == TextAlignV::bottom) offset = h - layout->height;
        }
    }
    if (!layout) return;
    for (const LayoutLine& line : layout->lines) {
        if (line.glyph_start >= line.glyph_end || line.glyph_end > layout->glyphs.size()) continue;
        double gx0 = INFINITY, gx1 = -INFINITY, size = 0;
        for (std::uint64_t i = line.glyph_start; i < line.glyph_end; ++i) {
            const auto& g = layout->glyphs[i];
            // Looks at both ends of each glyph, so a negative advance still widens the bar
            // correctly.
            gx0 = std::min({gx0, g.x, g.x + g.advance});
            gx1 = std::max({gx1, g.x, g.x + g.advance});
            size = std::max(size, std::fabs(g.size));
        }
        double x0 = std::max(gx0, b.x0), x1 = std::min(gx1, b.x1);
        // The bar stands on the baseline and rises 0.55 of the line's largest glyph size: baseline
        // 20 and size 10 give 14.5 to 20.
        double y1v = line.baseline + offset, y0v = y1v - 0.55 * size;
        double y0 = std::max(y0v, b.y0), y1 = std::min(y1v, b.y1);
        if (!(x0 < x1) || !(y0 < y1)) continue;
        // The style of the line's first glyph colours the whole bar; if it has no fills of its
        // own, the node's fills are used.
        const auto& g0 = layout->glyphs[line.glyph_start];
        const std::vector<Paint>* fills = &node.fills();
        if (g0.style_index < layout->styles.size() && layout->styles[g0.style_index].fills)
            fills = &*layout->styles[g0.style_index].fills;
        bar(*fills, {x0, y0, x1, y1});
    }
}

}  // namespace zelto
