#pragma once
// Previews of paints: the transparency checkerboard, swatches per kind of paint, the colour well, the
// accessibility text of a paint, and the chip a value field shows for a bound variable.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/document/color_profile.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// One filled rectangle or icon of a preview, in paint order.
struct SwatchPart {
    UiRect rect;
    UiColor color;
    std::optional<Icon> icon;  // drawn in `color` in the rectangle instead of a fill
};
std::vector<SwatchPart> ui_checkerboard_parts(UiRect rect, float cell);
// Checkerboard (cells a quarter of the width), then the paint; the 1-pt outline is the caller's.
std::vector<SwatchPart> ui_swatch_parts(UiRect rect, const Paint& paint, const std::optional<ColorConverter>& conversion);

void ui_paint_checkerboard(UiRect rect, float cell);
void ui_paint_swatch(UiContext& ctx, UiRect rect, const Paint& paint);
std::string ui_paint_description(const Paint& paint);
UiResult ui_color_well(UiContext& ctx, const Paint& paint, float size);

// The leading label of a value field.
struct FieldLabelText {
    std::string text;
};
struct FieldLabelIcon {
    Icon icon;
    std::string name;
};
struct FieldLabelHidden {
    std::string name;
};
using FieldLabel = std::variant<std::monostate, FieldLabelText, FieldLabelIcon, FieldLabelHidden>;
// The accessible name: "H" and "W" read as the translated "Height" and "Width".
std::string ui_field_label_name(const FieldLabel& label);
// The name of the "Apply variable" button of a field: "Apply variable to <field>", so each says what it binds.
std::string ui_apply_variable_name(std::string_view field);

struct BindOpenPicker {
    float x = 0, y = 0;
    friend bool operator==(const BindOpenPicker&, const BindOpenPicker&) = default;
};
struct BindDetach {
    friend bool operator==(const BindDetach&, const BindDetach&) = default;
};
using BoundFieldAction = std::variant<std::monostate, BindOpenPicker, BindDetach>;

// The space a chip's leading label takes: text max(7 × characters + 12, 24), icon 24, else 4.
float ui_bound_label_width(const FieldLabel& label);
// The part of a variable name after its last "/".
std::string_view ui_variable_short_name(std::string_view name);
BoundFieldAction ui_bound_field(UiContext& ctx, UiId id, const FieldLabel& label, UiRect rect,
                                std::string_view variable);

}  // namespace zelto
