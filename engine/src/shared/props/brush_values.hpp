#pragma once
// Stroke brushes and width points as command values: the brush keys of the property applier,
// stroke.brush and the pencil tool read and set brushes here; layer inspection writes width points here.
#include <optional>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"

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

// What a brush value may be, for the refusals of stroke.brush and tool.pencilBrush.
inline constexpr std::string_view kBrushHelp =
    "brush: a preset (taper|ink|ribbon|bristle: stretched; dots|stars|confetti|leaves: scattered), {preset, "
    "spacing? (× weight), sizeJitter? (0-1), rotationJitter? (0-1), scatter? (0-4 × weight), seed?}, or null (a "
    "plain stroke)";

// Sets or reads the brush in `slot`: with `preset` in the arguments the slot is set (null clears
// it), without it only read. Answers {"brush": ...}; `tool.pencilBrush` runs it over the pencil's slot.
[[nodiscard]] CmdResult stroke_brush_apply(std::optional<Brush>& slot, const Json& args);

// [t, scale] for a point without bias, else [t, left width, right width]; non-finite as null.
Json cmd_width_point_to_json(const WidthPoint& p);

}  // namespace zelto
