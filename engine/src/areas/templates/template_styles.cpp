// Styles and variables through the kit.
#include "areas/templates/template_styles.hpp"

namespace zelto {

namespace {

// Turns constant tables into document styles and variables by running the kit's commands. Each
// style is created first and then registered under its name, which is how builders refer to it
// later ("Brand/Primary", "Body/M"); they must therefore create the styles before any layer that
// uses them. Variables follow a similar order: the collection with its modes, then its variables,
// then bindings and the mode of a layer. A failing command ends the function with its error and
// leaves earlier results in place.
constexpr PaintStyleRow kPaint[] = {
    {"Brand/Primary", "#1F6F5C"},  {"Brand/Soft", "#DDEFE8"},     {"Brand/Accent", "#F2A541"},
    {"Text/Primary", "#14201C"},   {"Text/Secondary", "#5C6B66"}, {"Text/On brand", "#FFFFFF"},
    {"Surface/Page", "#F5F7F6"},   {"Surface/Card", "#FFFFFF"},   {"Surface/Sunken", "#E9EEEC"},
    {"Border/Default", "#D8DFDC"},
};

constexpr TextStyleRow kText[] = {
    {"Display", "Bold", 48, 56},          {"Heading/L", "Bold", 30, 38},   {"Heading/M", "Semi Bold", 22, 30},
    {"Heading/S", "Semi Bold", 17, 24},   {"Body/L", "Regular", 18, 28},   {"Body/M", "Regular", 15, 22},
    {"Body/S", "Regular", 13, 18},        {"Label/M", "Medium", 14, 20},   {"Label/S", "Medium", 12, 16},
};

// The name is registered only once the command has succeeded, so a failed creation leaves no entry
// behind.
CmdStatus create_style(TemplateKit& kit, std::string_view name, Json args) {
    auto r = kit_execute(kit, "style.create", args);
    if (!r) return std::unexpected(std::move(r.error()));
    kit_register_style(kit, name, *r);
    return {};
}

}  // namespace

std::span<const PaintStyleRow> tpl_standard_paint_styles() { return kPaint; }
std::span<const TextStyleRow> tpl_standard_text_styles() { return kText; }

// A paint style's value is a list, here with a single colour in it.
CmdStatus tpl_paint_style(TemplateKit& kit, std::span<const PaintStyleRow> rows) {
    for (const PaintStyleRow& row : rows)
        if (auto r = create_style(kit, row.name, Json{{"type", "paint"}, {"name", row.name}, {"value", Json::array({row.color})}}); !r)
            return r;
    return {};
}

CmdStatus tpl_text_style(TemplateKit& kit, std::span<const TextStyleRow> rows) {
    for (const TextStyleRow& row : rows) {
        Json value = {{"font_style", row.font_style},
                      {"font_size", tpl_num(row.font_size)},
                      {"line_height", {{"unit", "pixels"}, {"value", tpl_num(row.line_height)}}}};
        if (auto r = create_style(kit, row.name, Json{{"type", "text"}, {"name", row.name}, {"value", std::move(value)}}); !r)
            return r;
    }
    return {};
}

// If a paint style fails, the text styles are not attempted.
CmdStatus tpl_standard_styles(TemplateKit& kit) {
    if (auto r = tpl_paint_style(kit, kPaint); !r) return r;
    return tpl_text_style(kit, kText);
}

// The colour repeats Text/Primary (#14201C) with an alpha of hex 14, 20 of 255 or about 8 %. It is
// a literal, so editing that style leaves the shadows unchanged.
Json tpl_card_shadow() {
    return Json::array({Json{{"type", "dropShadow"}, {"color", "#14201C14"}, {"offset", Json::array({0, 4})}, {"radius", 16}}});
}

// The collection must exist before its variables, which refer to it by name. The rows are taken by
// value because their strings and values are moved into the command arguments.
CmdStatus kit_variables(TemplateKit& kit, std::string_view collection, std::span<const std::string_view> modes,
                        std::vector<VariableRow> rows) {
    Json mode_list = Json::array();
    for (std::string_view m : modes) mode_list.push_back(m);
    if (auto r = kit_run(kit, "variable.createCollection", Json{{"name", collection}, {"modes", std::move(mode_list)}}); !r)
        return r;
    for (VariableRow& row : rows) {
        Json values = Json::object();
        // Pairs values with modes by position and stops at the shorter list. With the modes Light
        // and Dark and one value, only Light gets an entry; values beyond the last mode are
        // dropped.
        for (std::size_t i = 0; i < modes.size() && i < row.values.size(); ++i) values[std::string(modes[i])] = std::move(row.values[i]);
        Json args = {{"collection", collection}, {"name", std::move(row.name)}, {"type", std::move(row.type)}, {"values", std::move(values)}};
        if (auto r = kit_run(kit, "variable.create", args); !r) return r;
    }
    return {};
}

// Binds one field per command, so a failure keeps the bindings made before it. With no rows the
// layer comes back unchanged.
KitId tpl_bind_variable(TemplateKit& kit, NodeId layer, std::span<const VariableBindRow> rows) {
    for (const VariableBindRow& row : rows)
        if (auto r = kit_run(kit, "variable.bind", Json{{"ids", Json::array({layer})}, {"field", row.field}, {"variable", row.variable}}); !r)
            return std::unexpected(std::move(r.error()));
    return layer;
}

// Works on the collection named "Theme", so a template has to create one under exactly that name,
// with this mode in it, first.
CmdStatus tpl_set_theme_mode(TemplateKit& kit, NodeId layer, std::string_view mode) {
    return kit_run(kit, "variable.setMode", Json{{"ids", Json::array({layer})}, {"collection", "Theme"}, {"mode", mode}});
}

}  // namespace zelto
