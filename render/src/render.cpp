#include "zelto/render/render.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "zelto/base/saturate.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/bounds.hpp"
#include "zelto/render/painter.hpp"
#include "zelto/render/render_budget.hpp"
#include "occlusion.hpp"
#include "doc_summary.hpp"
#include "page_index.hpp"
#include "zelto/base/parallel_loop.hpp"

namespace zelto {
namespace {

bool unit_channel(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

void fill_pixmap(Pixmap& p, const Color& c) {
    auto byte = [](double v) { return std::uint8_t(std::clamp(std::round(v * 255), 0.0, 255.0)); };
    const std::uint8_t px[4] = {byte(c.r * c.a), byte(c.g * c.a), byte(c.b * c.a), byte(c.a)};
    for (std::size_t i = 0; i < p.data.size(); i += 4) std::memcpy(&p.data[i], px, 4);
}

std::uint32_t side(std::uint32_t v) { return std::clamp<std::uint32_t>(v, 1, kMaxPixmapSide); }

// Pages with fewer layers are walked whole: the index would cost more than it saves.
constexpr std::size_t kIndexedChildren = 256;

}  // namespace

Affine render_target_transform(const RenderTarget& t) {
    return {{t.scale, 0, 0, t.scale, -t.scale * t.x, -t.scale * t.y}};
}

Affine render_ancestor_transform(const Document& doc, NodeId id) {
    Affine M;
    const Node* c = doc_node(doc, id);
    for (std::size_t i = 0; c && c->parent && i < kWalkUpLimit; ++i) {
        const Node* p = doc_node(doc, *c->parent);
        if (!p || doc_is_page(*p)) break;
        M = p->transform * M;
        c = p;
    }
    return M;
}

void render_draw_list(const Document& doc, const std::vector<NodeId>& ids, const RenderTarget& target, Pixmap& pixmap,
                      double time, RenderBudget* budget) {
    RenderCtx ctx;
    ctx.budget = budget;
    ctx.scale = target.scale;
    ctx.time = time;
    ctx.doc = &doc;
    const Affine S = render_target_transform(target);
    for (NodeId id : ids) render_draw_node(ctx, pixmap, id, S * render_ancestor_transform(doc, id), 0);
}

namespace {

// The target drawn band by band on the worker pool: `rows_of(top, rows)` draws rows [top, top +
// rows) of the whole image, each band with the plan's margin above and below so that effects
// reading their surroundings see the same pixels as in one piece.
template <class Rows>
std::optional<Pixmap> draw_in_bands(const RenderTarget& target, const BandPlan& plan, Rows rows_of) {
    const std::uint32_t n = plan.count, r = plan.rows, m = plan.margin, height = target.height;
    std::vector<std::optional<Pixmap>> bands(n);
    const auto draw_band = [&](std::uint32_t i) {
        const std::uint32_t y = i * r;
        std::uint32_t c = y > height ? 0 : std::min(height - y, r);
        c = std::max<std::uint32_t>(c, 1);
        const std::uint32_t top = y > m ? y - m : 0;
        const std::uint32_t bottom = std::max(std::min(height, y + c + m), y + c);
        auto pix = rows_of(top, bottom - top);
        if (!pix) return;
        if (m == 0) {
            bands[i] = std::move(pix);
            return;
        }
        auto crop = Pixmap::create(pix->width, c);
        if (!crop) return;
        const std::size_t from = std::size_t(y - top) * pix->stride();
        const std::size_t len = std::min(crop->data.size(), pix->data.size() - std::min(pix->data.size(), from));
        std::memcpy(crop->data.data(), pix->data.data() + from, len);
        bands[i] = std::move(crop);
    };
    parallel_for_pieces(
        n, 1, [&](std::size_t from, std::size_t to) { for (std::size_t i = from; i < to; ++i) draw_band(std::uint32_t(i)); },
        "zelto-draw");
    return render_join_bands(bands, target.width, target.height, r);
}

}  // namespace

std::optional<Pixmap> render_rasterize_nodes(const Document& doc, const std::vector<NodeId>& ids, const Rect& bounds,
                                             double scale, double time, std::string* over_budget) {
    scale = (std::isfinite(scale) && scale > 0) ? std::min(scale, 64.0) : 1.0;
    if (!std::isfinite(bounds.x0) || !std::isfinite(bounds.y0)) return std::nullopt;
    auto dim = [](double v) -> double {
        double c = std::ceil(v - 1e-6);
        return std::isnan(c) ? 1 : std::max(c, 1.0);
    };
    const double w = dim((bounds.x1 - bounds.x0) * scale), h = dim((bounds.y1 - bounds.y0) * scale);
    if (w > kMaxPixmapSide || h > kMaxPixmapSide) return std::nullopt;
    RenderTarget target{bounds.x0, bounds.y0, scale, std::uint32_t(w), std::uint32_t(h)};
    const BandPlan plan = render_band_plan(doc, target, parallel_loop_threads());
    // One budget for the image. Bands drawn at once each hold layers as wide as the image: up to
    // four of them get room of their own.
    const std::uint64_t sharing = std::clamp<std::uint64_t>(plan.count, 1, 4);
    RenderBudget budget(render_budget_for(target.width, target.height) * sharing);
    const auto within = [&](std::optional<Pixmap> pix) -> std::optional<Pixmap> {
        if (!budget.exceeded.load()) return pix;
        if (over_budget) *over_budget = render_budget_text(budget);
        return std::nullopt;
    };
    if (plan.count <= 1) {
        auto pix = Pixmap::create(target.width, target.height);
        if (!pix) return std::nullopt;
        render_draw_list(doc, ids, target, *pix, time, &budget);
        return within(std::move(pix));
    }
    // Large images in bands, as the canvas draws pages: each band shifts the whole image's transform
    // by whole rows, so every band computes the same device coordinates and the pixels agree.
    return within(draw_in_bands(target, plan, [&](std::uint32_t top, std::uint32_t rows) -> std::optional<Pixmap> {
        auto pix = Pixmap::create(target.width, rows);
        if (!pix) return std::nullopt;
        RenderCtx ctx;
        ctx.budget = &budget;
        ctx.scale = target.scale;
        ctx.time = time;
        ctx.doc = &doc;
        Affine S = render_target_transform(target);
        S.m[5] -= double(top);
        for (NodeId id : ids) render_draw_node(ctx, *pix, id, S * render_ancestor_transform(doc, id), 0);
        return pix;
    }));
}

namespace {

// Rows [top, top + rows) of the page render of `target`. Bands shift the full image's transform
// by whole rows instead of moving the target's page origin, so every band computes the very same
// device coordinates as the full render and the pixels agree exactly.
std::optional<Pixmap> render_page_rows(const Document& doc, NodeId page, const RenderTarget& target,
                                       const RenderOptions& options, std::uint32_t top, std::uint32_t rows) {
    auto pix = Pixmap::create(side(target.width), side(rows));
    if (!pix) return std::nullopt;
    std::optional<Color> bg = options.background;
    const Node* page_node = doc_node(doc, page);
    if (!bg && page_node)
        if (const auto* pk = page_node->as<PageKind>()) bg = pk->background;
    bool light = false;
    if (bg) {
        if (!(unit_channel(bg->r) && unit_channel(bg->g) && unit_channel(bg->b) && unit_channel(bg->a)))
            bg = Color{0, 0, 0, 1};
        fill_pixmap(*pix, *bg);
        auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
        float L = 0.2126f * lin(bg->r) + 0.7152f * lin(bg->g) + 0.0722f * lin(bg->b);
        light = 1.05f / (L + 0.05f) > (L + 0.05f) / 0.05f;
    }
    RenderCtx ctx;
    ctx.outline_ids = options.outline_ids;
    ctx.hidden_ids = options.hidden_ids;
    ctx.scale = target.scale;
    ctx.doc = &doc;
    ctx.outline_hidden = options.outline_hidden;
    ctx.outline_boxes = options.outline_boxes;
    ctx.outline_all = options.outline_all;
    ctx.light_outlines = light;
    ctx.simplify_small = options.simplify && target.scale <= 0.5 && !options.outline_all;
    ctx.stop = &options.stop;
    // The canvas too holds layers in proportion to what it shows; past that the rest isn't drawn.
    RenderBudget budget(render_budget_for(pix->width, pix->height));
    ctx.budget = &budget;
    Affine S = render_target_transform(target);
    S.m[5] -= double(top);
    if (!page_node) return pix;
    if (options.focus && *options.focus != page) {
        const NodeId f = *options.focus;
        const Node* cur = doc_node(doc, f);
        for (std::size_t steps = 0; cur && steps < kPageOfLimit; ++steps) {
            if (doc_is_page(*cur)) {
                if (cur->id == page) {
                    render_draw_node(ctx, *pix, f, S * render_ancestor_transform(doc, f), 0);
                    if (options.stop.stop_requested()) return std::nullopt;
                    return pix;
                }
                break;
            }
            if (!cur->parent) break;
            cur = doc_node(doc, *cur->parent);
        }
    }
    const std::vector<NodeId>& all = page_node->children;
    // On a large page only the layers that can reach these rows are visited; the painter culls the
    // rest anyway, so the pixels are the same.
    std::vector<NodeId> reaching;
    bool indexed = false;
    if (all.size() >= kIndexedChildren && std::isfinite(target.scale) && target.scale > 0) {
        const double slack = 1 / target.scale;
        const Rect area{target.x - slack, target.y + double(top) / target.scale - slack,
                        target.x + double(pix->width) / target.scale + slack,
                        target.y + double(top + pix->height) / target.scale + slack};
        reaching = render_page_index_query(*render_page_index(doc, page), area);
        indexed = true;
    }
    const std::vector<NodeId>& children = indexed ? reaching : all;
    const std::vector<bool> covered = render_covered_layers(ctx, children, S, pix->width, pix->height);
    for (std::size_t i = 0; i < children.size(); ++i)
        if (!covered[i]) render_draw_node(ctx, *pix, children[i], S, 0);
    // A stopped render is unfinished: no one may take it for the page.
    if (options.stop.stop_requested()) return std::nullopt;
    return pix;
}

}  // namespace

std::optional<Pixmap> render_page(const Document& doc, NodeId page, const RenderTarget& target,
                                  const RenderOptions& options) {
    return render_page_rows(doc, page, target, options, 0, target.height);
}

BandPlan render_band_plan(const Document& doc, const RenderTarget& target, std::uint32_t threads) {
    BandPlan plan;
    std::uint32_t n = std::clamp<std::uint32_t>(threads, 1, 16);
    n = std::min(n, target.height / 96);
    std::uint32_t product = 0;
    const bool overflow = __builtin_mul_overflow(target.width, target.height, &product);
    if (n <= 1 || (!overflow && product <= 300000)) return plan;
    const std::uint32_t r = (target.height + n - 1) / n;
    const double reach = render_doc_summary_shared(doc)->backdrop_reach;
    double m = reach > 0 ? std::ceil(reach * 1.5 * target.scale + 3) : 0;
    if (!std::isfinite(m) || m > r) return plan;
    plan.count = n;
    plan.rows = r;
    plan.margin = std::uint32_t(m);
    return plan;
}

std::optional<Pixmap> render_parallel_bands(const Document& doc, NodeId page, const RenderTarget& target,
                                            const RenderOptions& options) {
    const BandPlan plan = render_band_plan(doc, target, parallel_loop_threads());
    if (plan.count <= 1) return render_page(doc, page, target, options);
    // The bands of a new version share one index, made here before they start.
    if (const Node* p = doc_node(doc, page); p && p->children.size() >= kIndexedChildren)
        (void)render_page_index(doc, page);
    return draw_in_bands(target, plan, [&](std::uint32_t top, std::uint32_t rows) {
        return render_page_rows(doc, page, target, options, top, rows);
    });
}

std::optional<Pixmap> render_join_bands(std::span<const std::optional<Pixmap>> bands, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t rows) {
    auto out = Pixmap::create(side(width), side(height));
    if (!out) return std::nullopt;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // A band that could not be drawn fails the whole image rather than leaving a hole in it.
        if (!bands[i] || bands[i]->width != out->width) return std::nullopt;
        const std::size_t off = i * rows * out->stride();
        if (off >= out->data.size()) continue;
        std::memcpy(out->data.data() + off, bands[i]->data.data(), std::min(bands[i]->data.size(), out->data.size() - off));
    }
    return out;
}

std::optional<Pixmap> render_node_at_visual_bounds(const Document& doc, NodeId node, double scale) {
    auto bounds = doc_node_render_bounds(doc, node);
    if (!bounds) return std::nullopt;
    return render_rasterize_nodes(doc, {node}, *bounds, scale, 0);
}

void render_pixmap_to_srgb(Pixmap& pixmap, ColorProfile profile) {
    doc_color_convert_pixels(doc_color_profile_converter(profile, ColorProfile::srgb), pixmap.data);
}

}  // namespace zelto
