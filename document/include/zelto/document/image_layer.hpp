#pragma once
// What users call an image layer: a rectangle with an image among its fills (a placed or pasted picture).
#include <algorithm>
#include <variant>

#include "zelto/document/node.hpp"

namespace zelto {

inline bool doc_is_image_layer(const Node& n) {
    if (!n.is<RectangleKind>()) return false;
    const auto& fills = n.fills();
    return std::any_of(fills.begin(), fills.end(),
                       [](const Paint& p) { return std::holds_alternative<ImagePaint>(p.kind); });
}

}  // namespace zelto
