#pragma once
// Paint arrays of REST nodes and styles, blend mode names, and the image keys of image paints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

std::optional<BlendMode> rest_parse_blend_mode(std::string_view name);

// The paints under `key` ("fills" or "strokes"); none when the key holds no array.
std::optional<std::vector<Paint>> rest_read_paints(RestImport& im, FlatValue json, std::string_view key);
std::optional<Paint> rest_read_paint(RestImport& im, FlatValue paint);
Gradient rest_read_gradient(GradientKind kind, FlatValue paint);

// The document's image key for a reference: the stored image's content key, or a placeholder's key
// (64 × 64 #D9D9D9) when the image can't be had. References that aren't safe as archive member names
// get "rest-image-missing-" and the first 32 hex digits of their SHA-256.
std::string rest_image_key(RestImport& im, std::string_view ref);
// A reference usable as a key as it is: 1 to 128 of A-Z, a-z, 0-9, '_' and '-'.
bool rest_image_ref_safe(std::string_view ref);

}  // namespace zelto
