// SVG patterns as image paints: a tile that is one raster image is used as it is, any other tile is
// converted into a scratch document and rendered (two levels deep at most, each tile once per import);
// the image then fills the layer once or repeats as a grid.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "svg_import_context.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/paint_shader.hpp"
#include "zelto/render/render.hpp"

namespace zelto {

namespace {

constexpr double kMaxTilePixels = 2048;

bool near(const Affine& a, const Affine& b, double tolerance) {
    for (std::size_t i = 0; i < 6; ++i)
        if (!(std::abs(a.m[i] - b.m[i]) <= (std::abs(a.m[i]) + 1) * tolerance)) return false;
    return true;
}

std::optional<SvgTileImage> render_tile(SvgImportContext& ctx, const SvgPattern& pattern, double w, double h,
                                        const Affine& placement) {
    if (ctx.pattern_level > 1 || !pattern.content) return std::nullopt;
    const double s = std::sqrt(std::abs(placement.determinant()));
    const double k = std::min(kMaxTilePixels / std::max(w, h), std::isfinite(s) ? std::max(2 * s, 0.01) : 2.0);
    const double pw = std::max(std::ceil(k * w * (1 - 1e-6)), 1.0), ph = std::max(std::ceil(k * h * (1 - 1e-6)), 1.0);
    if (!(pw <= kMaxTilePixels) || !(ph <= kMaxTilePixels)) return std::nullopt;
    const auto px_w = static_cast<std::uint32_t>(pw), px_h = static_cast<std::uint32_t>(ph);
    // The tile is drawn at whole pixels per side, so the image's scale back to the tile is exact: a tile
    // of a fraction of a pixel's size scaled up would otherwise drift and blur by the rounding. The
    // tree's transforms are absolute, so the content walks as it is; a tile whose sides round apart is
    // stretched to its pixels.
    const double kx = pw / w, ky = ph / h;
    const Affine folded = std::abs(ky / kx - 1) > 1e-9 ? Affine::scale(1, ky / kx) : Affine::identity();
    const SvgGroup* content = pattern.content.get();
    const auto key = std::tuple{content, px_w, px_h, folded.m};
    auto& tiles = ctx.shared->tiles;
    if (auto it = tiles.find(key); it != tiles.end()) {
        if (it->second && !ctx.document.image_index.get().contains(it->second->key))
            it->second->key = svg_store_image(ctx.document, it->second->bytes, px_w, px_h);
        return it->second;
    }
    std::optional<SvgTileImage> out;
    Document scratch = doc_new_document("Pattern");
    if (auto frame = doc_create_node(scratch, scratch.pages.front(), FrameKind{}, "Tile", 0, 0, w, h * folded.d())) {
        if (Node* f = doc_node_mut_opt(scratch, *frame)) f->set_fills({});
        SvgImportContext inner{scratch};
        inner.pattern_level = ctx.pattern_level + 1;
        inner.shared = ctx.shared;
        svg_walk_group(inner, *content, *frame, folded, 0);
        ctx.warnings.insert(inner.warnings.begin(), inner.warnings.end());
        if (auto pix = Pixmap::create(px_w, px_h)) {
            render_draw_list(scratch, {*frame}, RenderTarget{0, 0, kx, px_w, px_h}, *pix, 0);
            if (auto png = render_encode_png(*pix)) {
                auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
                out = SvgTileImage{svg_store_image(ctx.document, bytes, px_w, px_h), bytes, px_w, px_h,
                                   Affine::scale(w / pw, h / ph)};
            }
        }
    }
    tiles.emplace(key, out);
    return out;
}

// A grid the layer's tiles can't repeat (rotated, skewed, stretched, spaced out or starting off the
// layer's corner) drawn over the layer once: each copy of the tile that reaches the layer is an image
// rectangle of a scratch frame the layer's size, rendered at twice the layer's scale and used to fill it.
constexpr double kMaxGridCopies = 4096;
constexpr double kMaxOverLayerPixels = 64.0 * 2048 * 2048;  // sixty-four drawings of the largest size

std::optional<SvgTileImage> render_over_layer(SvgImportContext& ctx, const SvgTileImage& tile, double tw, double th,
                                              const Affine& p, std::array<double, 4> copies, double w, double h) {
    const auto [first_x, last_x, first_y, last_y] = copies;
    const double count = (last_x - first_x + 1) * (last_y - first_y + 1);
    if (!(count <= kMaxGridCopies)) return std::nullopt;
    const double k = std::min(kMaxTilePixels / std::max(w, h), 2.0);
    const double pw = std::max(std::ceil(k * w), 1.0), ph = std::max(std::ceil(k * h), 1.0);
    if (!(pw <= kMaxTilePixels) || !(ph <= kMaxTilePixels)) return std::nullopt;
    // The copies count as layers of the import's scratch documents, and the drawings share one budget
    // of pixels: a file of many shapes can't make the import draw without end.
    auto& shared = *ctx.shared;
    if (shared.layers + static_cast<std::uint64_t>(count) > kSvgMaxSharedLayers || shared.over_layer_pixels + pw * ph > kMaxOverLayerPixels)
        return std::nullopt;
    shared.layers += static_cast<std::uint64_t>(count);
    shared.over_layer_pixels += pw * ph;
    const auto px_w = static_cast<std::uint32_t>(pw), px_h = static_cast<std::uint32_t>(ph);
    Document scratch = doc_new_document("Pattern");
    const auto frame = doc_create_node(scratch, scratch.pages.front(), FrameKind{}, "Tile", 0, 0, w, h);
    if (!frame) return std::nullopt;
    if (Node* f = doc_node_mut_opt(scratch, *frame)) f->set_fills({});
    const std::string key = svg_store_image(scratch, tile.bytes, tile.width, tile.height);
    const double iw = tile.width, ih = tile.height;
    const Rect b = geom_affine_rect_bbox(tile.transform, Rect{0, 0, iw, ih});
    const bool fills_tile = std::abs((b.x1 - b.x0) - tw) < 0.001 * tw && std::abs((b.y1 - b.y0) - th) < 0.001 * th;
    for (double j = first_y; j <= last_y; ++j)
        for (double i = first_x; i <= last_x; ++i) {
            const Affine m = p * Affine::translate(i * tw, j * th) * tile.transform;
            // Copies that meet edge to edge overlap by half a pixel of their edges' colours (the
            // image keeps its place and size), so that no seam of anti-aliasing shows between them.
            const double scale = std::sqrt(std::abs(m.determinant())) * k;
            const double e = fills_tile && scale > 0 ? 0.5 / scale : 0;
            const auto id = doc_alloc_node_id(scratch);
            if (!id || !std::isfinite(e)) return std::nullopt;
            Node record = doc_node_new(*id, RectangleKind{}, "Tile", iw + 2 * e, ih + 2 * e);
            record.transform = m * Affine::translate(-e, -e);
            ImagePaint image;
            image.image = key;
            image.scale_mode = ScaleMode::crop;
            image.crop = Affine::scale(1 / iw, 1 / ih) * Affine::translate(-e, -e) * Affine::scale(iw + 2 * e, ih + 2 * e);
            Paint fill;
            fill.kind = std::move(image);
            record.set_fills({std::move(fill)});
            if (!doc_insert_node(scratch, std::move(record), *frame)) return std::nullopt;
        }
    auto pix = Pixmap::create(px_w, px_h);
    if (!pix) return std::nullopt;
    render_draw_list(scratch, {*frame}, RenderTarget{0, 0, k, px_w, px_h}, *pix, 0);
    auto png = render_encode_png(*pix);
    if (!png) return std::nullopt;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
    return SvgTileImage{svg_store_image(ctx.document, bytes, px_w, px_h), bytes, px_w, px_h, Affine::identity()};
}

std::optional<SvgTileImage> cached_over_layer(SvgImportContext& ctx, const SvgTileImage& tile, double tw, double th,
                                              const Affine& p, std::array<double, 4> copies, double w, double h) {
    const auto key = std::tuple{tile.key, p.m, w, h};
    auto& known = ctx.shared->over_layer;
    if (auto it = known.find(key); it != known.end()) {
        if (it->second && !ctx.document.image_index.get().contains(it->second->key))
            it->second->key = svg_store_image(ctx.document, it->second->bytes, it->second->width, it->second->height);
        return it->second;
    }
    auto made = render_over_layer(ctx, tile, tw, th, p, copies, w, h);
    known.emplace(key, made);
    return made;
}

}  // namespace

std::optional<std::pair<const SvgImage*, Affine>> svg_pattern_image(const SvgGroup& group, const Affine& t, int level) {
    if (group.children.size() != 1) return std::nullopt;
    const SvgNode& only = group.children[0];
    if (const auto* image = std::get_if<SvgImage>(&only)) {
        if (!image->visible) return std::nullopt;
        return std::pair{image, t};
    }
    const auto* g = std::get_if<std::unique_ptr<SvgGroup>>(&only);
    if (!g || !((*g)->opacity >= 1) || (*g)->clip || (*g)->mask || !(*g)->filters.empty() || level >= 16) return std::nullopt;
    return svg_pattern_image(**g, t * svg_to_f64((*g)->transform), level + 1);
}

std::optional<ScaleMode> svg_pick_scale_mode(const Affine& wanted, double iw, double ih, double w, double h) {
    for (const ScaleMode mode : {ScaleMode::fill, ScaleMode::fit}) {
        ImagePaint paint;
        paint.scale_mode = mode;
        if (near(wanted, render_image_paint_transform(paint, iw, ih, w, h), 0.001)) return mode;
    }
    return std::nullopt;
}

std::optional<Paint> svg_pattern_paint(SvgImportContext& ctx, const SvgPattern& pattern, float opacity, const Affine& s,
                                       double w, double h) {
    const double tw = static_cast<double>(pattern.x1) - pattern.x0, th = static_cast<double>(pattern.y1) - pattern.y0;
    const Affine p = s * svg_to_f64(pattern.transform) * Affine::translate(pattern.x0, pattern.y0);
    if (!svg_affine_finite(p) || !(std::abs(p.a() * p.d() - p.b() * p.c()) >= 1e-12) || !(tw > 0) || !(th > 0)) return std::nullopt;
    std::optional<SvgTileImage> tile;
    if (pattern.content) {
        // The image's own transform holds every group above it: the tree's transforms are absolute.
        if (auto found = svg_pattern_image(*pattern.content, Affine::identity(), 0); found && found->first->data) {
            const SvgImage& image = *found->first;
            const Affine t = svg_to_f64(image.abs_transform);
            const Rect box = geom_affine_rect_bbox(t, Rect{0, 0, image.width, image.height});
            const auto inside = [](double v, double size) { return v >= -0.001 && v < size + 0.001; };
            if (inside(box.x0, tw) && inside(box.x1, tw) && inside(box.y0, th) && inside(box.y1, th)) {
                const auto px = [](float v) {
                    return static_cast<std::uint32_t>(std::clamp(std::round(static_cast<double>(v)), 1.0, 4294967295.0));
                };
                tile = SvgTileImage{svg_store_image(ctx.document, image.data, px(image.width), px(image.height)), image.data,
                                    px(image.width), px(image.height), t};
            }
        }
    }
    if (!tile) tile = render_tile(ctx, pattern, tw, th, p);
    if (!tile) return std::nullopt;
    const double iw = std::max<double>(tile->width, 1e-9), ih = std::max<double>(tile->height, 1e-9);
    const Rect b = geom_affine_rect_bbox(tile->transform, Rect{0, 0, iw, ih});
    const auto inv = p.inverse();
    if (!inv) return std::nullopt;
    const Rect l = geom_affine_rect_bbox(*inv, Rect{0, 0, w, h});
    const double first_x = std::ceil((l.x0 - b.x1) / tw + 1e-6), last_x = std::floor((l.x1 - b.x0) / tw - 1e-6);
    const double first_y = std::ceil((l.y0 - b.y1) / th + 1e-6), last_y = std::floor((l.y1 - b.y0) / th - 1e-6);
    if (!(last_x >= first_x) || !(last_y >= first_y)) return std::nullopt;
    ImagePaint image;
    image.image = tile->key;
    if (first_x == last_x && first_y == last_y) {
        const Affine wanted = p * Affine::translate(first_x * tw, first_y * th) * tile->transform;
        if (auto mode = svg_pick_scale_mode(wanted, iw, ih, w, h)) {
            image.scale_mode = *mode;
        } else {
            const auto wanted_inv = wanted.inverse();
            if (!wanted_inv) return std::nullopt;
            image.scale_mode = ScaleMode::crop;
            image.crop = Affine::scale(1 / iw, 1 / ih) * *wanted_inv * Affine::scale(w, h);
        }
    } else {
        const Affine q = p * tile->transform;
        const bool fills_tile = std::abs((b.x1 - b.x0) - tw) < 0.001 * tw && std::abs((b.y1 - b.y0) - th) < 0.001 * th;
        const bool upright = std::abs(q.b()) < 1e-9 && q.a() > 0 && std::abs(q.c()) < 1e-9 && std::abs(q.a() - q.d()) < 1e-6 * q.a();
        const auto off_phase = [](double offset, double period) {
            double f = std::fmod(offset, period);
            if (f < 0) f += period;
            f /= period;
            return std::min(f, 1 - f) > 0.001;
        };
        if (fills_tile && upright && !off_phase(q.e(), iw * q.a()) && !off_phase(q.f(), ih * q.a())) {
            image.scale_mode = ScaleMode::tile;
            image.scale = q.a();
        } else if (auto over = cached_over_layer(ctx, *tile, tw, th, p, {first_x, last_x, first_y, last_y}, w, h)) {
            image.image = over->key;
            image.scale_mode = ScaleMode::crop;
            image.crop = Affine::identity();
        } else if (!fills_tile || !upright) {
            ctx.warnings.insert("a rotated, skewed or spaced-out pattern was left out");
            return std::nullopt;
        } else {
            image.scale_mode = ScaleMode::tile;
            image.scale = q.a();
            ctx.warnings.insert("a pattern's offset was dropped: its tiles start at the layer's corner");
        }
    }
    Paint out;
    out.kind = std::move(image);
    out.opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
    return out;
}

}  // namespace zelto
