#pragma once
// The kit's styles and variables: style tables made local styles (registered by name), variable
// collections with their rows, bindings and the "Theme" mode of a layer.
#include <span>
#include <string_view>
#include <vector>

#include "areas/templates/template_kit.hpp"

namespace zelto {

struct PaintStyleRow {
    std::string_view name;
    std::string_view color;
};

struct TextStyleRow {
    std::string_view name;
    std::string_view font_style;
    double font_size;
    double line_height;  // px
};

struct VariableRow {
    std::string name;
    std::string type;  // "color", "number", "string" or "boolean"
    std::vector<Json> values;  // one per mode, in the collection's mode order
};

struct VariableBindRow {
    std::string_view field;
    std::string_view variable;
};

// The set most templates create first: ten paint styles, nine text styles.
std::span<const PaintStyleRow> tpl_standard_paint_styles();
std::span<const TextStyleRow> tpl_standard_text_styles();

[[nodiscard]] CmdStatus tpl_paint_style(TemplateKit& kit, std::span<const PaintStyleRow> rows);
// In the form `style.create` reads: font style, size and a pixel line height; the family stays
// the default.
[[nodiscard]] CmdStatus tpl_text_style(TemplateKit& kit, std::span<const TextStyleRow> rows);
// Both tables of the standard set, paint first.
[[nodiscard]] CmdStatus tpl_standard_styles(TemplateKit& kit);
// The soft drop shadow of the templates' cards, for `effects`: a new list on every call.
Json tpl_card_shadow();
[[nodiscard]] CmdStatus kit_variables(TemplateKit& kit, std::string_view collection,
                                      std::span<const std::string_view> modes, std::vector<VariableRow> rows);
// The layer again, so calls chain.
KitId tpl_bind_variable(TemplateKit& kit, NodeId layer, std::span<const VariableBindRow> rows);
[[nodiscard]] CmdStatus tpl_set_theme_mode(TemplateKit& kit, NodeId layer, std::string_view mode);

}  // namespace zelto
