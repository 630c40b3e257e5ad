#pragma once
// Converting a paint between kinds, the gradient buttons' edits, and the key an image file is stored
// under. The kind, handles and stops change; opacity, visibility and blend mode never do.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// Segments of the kind control: solid, linear, radial, angular, diamond, image, pattern.
inline constexpr unsigned kPaintSegmentImage = 5;
inline constexpr unsigned kPaintSegmentPattern = 6;
unsigned cp_paint_segment(const Paint& p);

// Red, green and blue a switch starts from (alpha 1); non-finite channels read as 0.
Color cp_base_color(const Paint& p);
struct GradientHandles {
    Point from, to, width;
};
GradientHandles cp_gradient_handles(GradientKind kind);
// Two stops of the base colour: opaque at 0, transparent at 1.
std::vector<ColorStop> cp_default_stops(const Color& base);

// The paint switched to solid (segment 0) or a gradient kind (1 to 4); other segments leave it as it is.
Paint cp_switch_kind(const Paint& p, unsigned segment);
Paint cp_with_image(const Paint& p, std::string key);
Paint cp_with_pattern(const Paint& p, NodeId source);

// "img", the SipHash-1-3 (zero keys) of the length as 8 little-endian bytes and then the bytes in 16
// hex digits, then the length in at least 8 hex digits.
std::string cp_image_key(std::span<const std::uint8_t> bytes);
// The key to store bytes under: key itself when free or holding the same bytes, else key with the
// first free "-n" suffix, so an entry with other bytes is never replaced.
std::string cp_image_store_key(const std::map<std::string, ImageEntry>& store, const std::string& key,
                               std::span<const std::uint8_t> bytes);

// Removes the selected stop, only from a list of more than two; false when nothing was removed.
bool cp_remove_stop(Gradient& g, std::size_t selected);
void cp_flip_stops(Gradient& g);
// `to` and `width` a quarter turn about `from`.
void cp_rotate_90(Gradient& g);

}  // namespace zelto
