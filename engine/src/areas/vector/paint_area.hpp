#pragma once
// The paint bucket of vector edit mode: filling and unfilling the closed areas of a layer's network.
#include <expected>
#include <span>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// The first point in a closed area toggles it and decides whether the later points fill or unfill
// theirs (a drag). True when the outcome is filled; a first fill on a layer without a visible fill
// gives it the default grey. "click inside a closed area" when no point lay in one.
[[nodiscard]] std::expected<bool, CmdError> vec_paint_area(Document& doc, NodeId layer, std::span<const Point> local);

}  // namespace zelto
