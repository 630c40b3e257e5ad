#pragma once
// Layer thumbnails for previews in the panels: one layer rendered alone over its render box, enlarged
// at most twice, and uploaded as a named texture.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/theme/look.hpp"

namespace zelto {

struct Document;

// A made thumbnail: its size in pixels and its texture (none in tests without a GPU).
struct NodeThumbnail {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<UiTexture> texture;
};
using NodeThumbnailUpload =
    std::function<std::expected<std::shared_ptr<UiTexture>, std::string>(const std::string& name, const UiColorImage&)>;

// The layer's pixels at size / the longer side of its render box (at most 2), Display P3 taken to sRGB;
// none when the layer has no box, the longer side is not a positive finite number or rasterising fails.
std::optional<UiColorImage> ui_node_thumbnail_image(const Document& doc, NodeId node, float size_px);
// The same as the texture "asset-thumb-{id}", filtered linearly; none without an image or when the upload fails.
std::optional<NodeThumbnail> ui_node_thumbnail_texture(UiContext& ctx, const Document& doc, NodeId node, float size_px);
// The context's upload, the GPU's until a test replaces it.
NodeThumbnailUpload& ui_node_thumbnail_upload(UiContext& ctx);

}  // namespace zelto
