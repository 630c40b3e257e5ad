#pragma once
// Paint arrays of REST nodes and styles, blend mode names, and the image keys of image paints.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

std::optional<BlendMode> rest_parse_blend_mode(std::string_view name);

// The paints under `key` ("fills" or "strokes"); none when the key holds no array.
std::optional<std::vector<Paint>> rest_read_paints(RestImport& im, FlatValue json, std::string_view key);
std::optional<Paint> rest_read_paint(RestImport& im, FlatValue paint);
Gradient rest_read_gradient(GradientKind kind, FlatValue paint);

// The records under `key`: the array's elements read into `storage`, or the mapped list a number
// names. None when the key holds neither.
std::optional<std::span<const RestPaintRecord>> rest_paint_records(const RestImport& im, FlatValue json, std::string_view key,
                                                                   std::vector<RestPaintRecord>& storage);
// The document's paints of records: elements that aren't supported paints are skipped (with a
// warning for an unknown type).
std::optional<Paint> rest_build_paint(RestImport& im, const RestPaintRecord& paint);
std::vector<Paint> rest_build_paints(RestImport& im, std::span<const RestPaintRecord> list);
Gradient rest_build_gradient(GradientKind kind, const RestPaintRecord& paint);

// The document's image key for a reference: the stored image's content key, or a placeholder's key
// (64 × 64 #D9D9D9) when the image can't be had. References that aren't safe as archive member names
// get "rest-image-missing-" and the first 32 hex digits of their SHA-256.
std::string rest_image_key(RestImport& im, std::string_view ref);
// A reference usable as a key as it is: 1 to 128 of A-Z, a-z, 0-9, '_' and '-'.
bool rest_image_ref_safe(std::string_view ref);

}  // namespace zelto
