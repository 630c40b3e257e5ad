#pragma once
// Stroke brushes and width points as command values: the brush keys of the property applier,
// stroke.brush and the pencil tool read brushes here; layer inspection writes width points here.
#include <optional>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/width_profile.hpp"

namespace zelto {

// The result of `cmd_json_brush`: the value was invalid, or it names a brush (none: remove it).
struct BrushValue {
    bool valid = false;
    std::optional<Brush> brush;
};

// null: none; a preset id; or {preset, spacing, sizeJitter, rotationJitter, scatter, seed} (keys
// in camel or snake case). The preset must be one of the eight ids exactly; numbers are clamped
// to their ranges; a member of the wrong type makes the whole value invalid.
BrushValue cmd_json_brush(const Json& v);

// [t, scale] for a point without bias, else [t, left width, right width]; non-finite as null.
Json cmd_width_point_to_json(const WidthPoint& p);

}  // namespace zelto
