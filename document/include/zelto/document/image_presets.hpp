#pragma once
// The built-in image adjustment presets, in their fixed order.
#include <span>
#include <string_view>

#include "zelto/document/paint.hpp"

namespace zelto {

struct ImagePresetRow {
    std::string_view id, label;
    ImageFilters filters;
};

std::span<const ImagePresetRow> doc_image_builtin_presets();

}  // namespace zelto
