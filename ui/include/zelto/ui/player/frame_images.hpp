#pragma once
// Images of the presented frames: each frame rendered alone at the view's scale (never more than 2^24
// pixels or the texture side), kept while nothing it shows changes. The cache holds the frames on screen
// (the current one, the one being left, open and closing overlays) and, beside them, recently shown
// frames up to a memory budget; images of an older generation are let go.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "zelto/ui/player/present.hpp"
#include "zelto/ui/theme/look.hpp"

namespace zelto::shell {

inline constexpr std::uint64_t kPresentImageBudget = 256ull << 20;  // bytes

// Makes a drawable image from pixels under a texture name; none when the upload fails.
using PresentImageUpload =
    std::function<std::shared_ptr<PresentImage>(const std::string& name, const UiColorImage& image)>;

struct PresentTexture {
    std::shared_ptr<const PresentImage> image;
    double box_x0 = 0, box_y0 = 0, box_x1 = 0, box_y1 = 0;
};

// The raster scale for a box of w × h units at the requested scale: at most 2^24 pixels and the
// texture side − 2 on the longer side; 0.001 when that is not a positive finite number.
double present_raster_scale(double requested, double w, double h, std::uint32_t texture_side);

struct PresentTextureRequest {
    NodeId frame = 0;
    double scale = 1;  // pixels per document unit
    double now = 0;
    std::uint32_t texture_side = 16384;
};
// The frame's image from the cache, or rendered and uploaded as "present-<id>"; none without a box or
// when rendering or the upload fails. `repaint_after` is told when an animated picture changes next.
std::optional<PresentTexture> present_frame_texture(PresentState& s, const Document& display,
                                                    const PresentTextureRequest& request,
                                                    const PresentImageUpload& upload,
                                                    const std::function<void(double)>& repaint_after = {});
// Drops images of other generations and, oldest use first, frames off screen past the budget.
void present_trim_image_cache(PresentState& s, std::uint64_t budget = kPresentImageBudget);
// Bytes held by the cache.
std::uint64_t present_image_cache_bytes(const PresentState& s);

}  // namespace zelto::shell
