#include "occlusion.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "zelto/curves/shapes.hpp"
#include "zelto/render/backdrop.hpp"
#include "zelto/base/parallel_loop.hpp"

namespace zelto {
namespace {

struct PixelBox {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

bool id_listed(std::span<const NodeId> ids, NodeId id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool box_kind(const Node& n) {
    return n.is<RectangleKind>() || n.is<FrameKind>() || n.is<SectionKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// An opaque solid colour that replaces whatever the pixel held: source-over at full coverage.
bool opaque_fill(const Paint& p) {
    const auto* s = std::get_if<SolidPaint>(&p.kind);
    return s && p.visible && p.opacity >= 1.0f && s->color.a >= 1.0f &&
           (p.blend == BlendMode::normal || p.blend == BlendMode::passThrough);
}

PixelBox clipped(double x0, double y0, double x1, double y1, std::uint32_t w, std::uint32_t h) {
    auto lim = [](double v, std::uint32_t n) { return std::int64_t(std::clamp(v, 0.0, double(n))); };
    return {lim(x0, w), lim(y0, h), lim(x1, w), lim(y1, h)};
}

// The pixels that the node alone decides: the whole pixels inside an axis-aligned box that it
// fills straight onto the target (no layer) with an opaque colour before drawing anything else.
// Whatever it draws afterwards (more fills, children, strokes) lands on that colour, not on what
// lay below. Kept a little inside the box's edges, so rounding in the rasteriser never matters.
std::optional<PixelBox> opaque_interior(const RenderCtx& ctx, const Node& n, const Affine& T, std::uint32_t w,
                                        std::uint32_t h) {
    if (!n.visible || n.is_mask || !box_kind(n) || render_node_needs_layer(n) || id_listed(ctx.hidden_ids, n.id))
        return std::nullopt;
    const auto& r = n.corners().radii;
    if (r[0] != 0 || r[1] != 0 || r[2] != 0 || r[3] != 0 || T.b() != 0 || T.c() != 0) return std::nullopt;
    if (!std::any_of(n.fills().begin(), n.fills().end(), opaque_fill)) return std::nullopt;
    // The rasteriser takes the box in single precision and draws nothing for a side beyond it.
    constexpr double kSingleSafe = 1e30;
    if (!(std::fabs(n.width) < kSingleSafe) || !(std::fabs(n.height) < kSingleSafe)) return std::nullopt;
    const double ax = T.e(), bx = T.e() + T.a() * n.width, ay = T.f(), by = T.f() + T.d() * n.height;
    const double x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return std::nullopt;
    // Tiny subtrees may be drawn as estimated flat boxes instead.
    if (ctx.simplify_small && std::min(x1 - x0, y1 - y0) < 4) return std::nullopt;
    constexpr double kEdge = 1.0 / 64;
    const PixelBox b = clipped(std::ceil(x0 + kEdge), std::ceil(y0 + kEdge), std::floor(x1 - kEdge),
                               std::floor(y1 - kEdge), w, h);
    if (b.empty()) return std::nullopt;
    return b;
}

// Every pixel the node may touch: its cull box (effects and stroke included, which also holds its
// layer and shadows) under the transform, one pixel wider on each side for antialiasing.
std::optional<PixelBox> footprint(const RenderCtx& ctx, const Node& n, const Affine& T, std::uint32_t w,
                                  std::uint32_t h) {
    const Rect R =
        render_node_cull_bounds(*ctx.doc, n, 0, ctx.simplify_small ? std::optional<double>(ctx.scale) : std::nullopt);
    const Rect B = geom_affine_rect_bbox(T, R);
    if (!B.is_finite()) return std::nullopt;
    const PixelBox b = clipped(std::floor(B.x0) - 1, std::floor(B.y0) - 1, std::ceil(B.x1) + 1, std::ceil(B.y1) + 1, w, h);
    if (b.empty()) return std::nullopt;
    return b;
}

bool reads_backdrop(const Document& doc) {
    for (const auto& [id, ref] : doc.nodes)
        if (ref && render_node_needs_backdrop((*ref).effects())) return true;
    return false;
}

}  // namespace

std::vector<bool> render_covered_layers(const RenderCtx& ctx, std::span<const NodeId> children, const Affine& to_pixels,
                                        std::uint32_t width, std::uint32_t height) {
    const std::size_t n = children.size();
    std::vector<bool> covered(n, false);
    if (!ctx.doc || !ctx.outline_ids.empty() || ctx.outline_all || width == 0 || height == 0) return covered;
    std::vector<const Node*> nodes(n, nullptr);
    std::vector<std::optional<PixelBox>> interior(n);
    std::size_t last = 0;  // one past the last layer that paints an opaque box
    for (std::size_t i = 0; i < n; ++i) {
        nodes[i] = doc_node(*ctx.doc, children[i]);
        if (nodes[i] && (interior[i] = opaque_interior(ctx, *nodes[i], to_pixels * nodes[i]->transform, width, height)))
            last = i + 1;
    }
    if (last == 0) return covered;
    // Only layers below an opaque box can be covered. Their reach (text laid out for its ink)
    // is measured on all threads, as the walk below needs it for nearly every layer.
    std::vector<std::optional<PixelBox>> reach(last);
    parallel_for_pieces(
        last, 64,
        [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                if (nodes[i]) reach[i] = footprint(ctx, *nodes[i], to_pixels * nodes[i]->transform, width, height);
        },
        "zelto-draw");
    // One byte per target pixel, set where a later layer paints an opaque colour.
    const std::size_t stride = width;
    std::vector<std::uint8_t> opaque(stride * height, 0);
    bool any = false;
    auto all_set = [&](const PixelBox& b) {
        for (std::int64_t y = b.y0; y < b.y1; ++y)
            if (std::memchr(opaque.data() + std::size_t(y) * stride + std::size_t(b.x0), 0, std::size_t(b.x1 - b.x0)))
                return false;
        return true;
    };
    for (std::size_t i = last; i-- > 0;) {
        if (any && reach[i] && all_set(*reach[i])) {
            covered[i] = true;
            continue;
        }
        if (const auto& box = interior[i]) {
            any = true;
            for (std::int64_t y = box->y0; y < box->y1; ++y)
                std::memset(opaque.data() + std::size_t(y) * stride + std::size_t(box->x0), 1,
                            std::size_t(box->x1 - box->x0));
        }
    }
    // A backdrop effect anywhere could read pixels of a covered layer before they are painted over.
    if (std::find(covered.begin(), covered.end(), true) != covered.end() && reads_backdrop(*ctx.doc))
        return std::vector<bool>(n, false);
    return covered;
}

}  // namespace zelto
