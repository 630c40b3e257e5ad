// Layer thumbnails: the render box, the scale, the raster and the upload.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/document/document.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/render/render.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/host/texture.hpp"

namespace zelto {

namespace {

struct UploadSlot {
    NodeThumbnailUpload upload;
};

}  // namespace

// Gives nothing when the node has no render bounds, when either size is zero, negative or not
// finite, or when rasterizing fails.
std::optional<UiColorImage> ui_node_thumbnail_image(const Document& doc, NodeId node, float size_px) {
    const std::optional<Rect> box = doc_node_render_bounds(doc, node);
    if (!box) return std::nullopt;
    const double side = std::max(box->width(), box->height());
    if (!std::isfinite(side) || !(side > 0) || !std::isfinite(size_px) || !(size_px > 0)) return std::nullopt;
    // The longer side is fitted to size_px, with enlargement capped at 2. A 100 × 50 box at 40
    // gets scale 0.4, about 40 × 20 pixels; a 10 × 10 box at 64 would need 6.4 and stops at 2,
    // about 20 × 20.
    const double scale = std::min(static_cast<double>(size_px) / side, 2.0);
    auto pix = render_rasterize_nodes(doc, {node}, *box, scale, 0);
    if (!pix) return std::nullopt;
    return ui_pixmap_to_color_image(std::move(pix->data), pix->width, pix->height,
                                    doc.color_profile == ColorProfile::displayP3);
}

// Returns a reference into the context's store, so a caller can assign another upload function; an
// empty one is replaced by ui_texture_shared on the next call.
NodeThumbnailUpload& ui_node_thumbnail_upload(UiContext& ctx) {
    UploadSlot& slot = ctx.store().get_or_create<UploadSlot>(ui_id("node_thumbnail_upload"));
    if (!slot.upload) slot.upload = ui_texture_shared;
    return slot.upload;
}

std::optional<NodeThumbnail> ui_node_thumbnail_texture(UiContext& ctx, const Document& doc, NodeId node, float size_px) {
    std::optional<UiColorImage> image = ui_node_thumbnail_image(doc, node, size_px);
    if (!image) return std::nullopt;
    // The image is not moved, since its width and height are read afterwards.
    auto texture = ui_node_thumbnail_upload(ctx)(fmt::format("asset-thumb-{}", node), *image);
    if (!texture) return std::nullopt;
    return NodeThumbnail{image->width, image->height, std::move(*texture)};
}

}  // namespace zelto
