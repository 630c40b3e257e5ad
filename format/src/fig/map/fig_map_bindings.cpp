// The variables a layer's properties are bound to, and the variable modes it picks.
#include <array>

#include <fmt/format.h>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

enum class BindingMap { Node, Text, Size };

struct BindingRow {
    std::string_view field;
    BindingMap map;
    std::string_view key;
};

// Text bindings land in the style; the radius of all corners binds each of the four.
constexpr std::array<BindingRow, 31> kBindingRows{{
    {"VISIBLE", BindingMap::Node, "visible"},
    {"OPACITY", BindingMap::Node, "opacity"},
    {"TEXT_DATA", BindingMap::Node, "characters"},
    {"WIDTH", BindingMap::Size, "x"},
    {"HEIGHT", BindingMap::Size, "y"},
    {"MIN_WIDTH", BindingMap::Node, "minWidth"},
    {"MAX_WIDTH", BindingMap::Node, "maxWidth"},
    {"MIN_HEIGHT", BindingMap::Node, "minHeight"},
    {"MAX_HEIGHT", BindingMap::Node, "maxHeight"},
    {"STROKE_WEIGHT", BindingMap::Node, "strokeWeight"},
    {"BORDER_TOP_WEIGHT", BindingMap::Node, "strokeTopWeight"},
    {"BORDER_RIGHT_WEIGHT", BindingMap::Node, "strokeRightWeight"},
    {"BORDER_BOTTOM_WEIGHT", BindingMap::Node, "strokeBottomWeight"},
    {"BORDER_LEFT_WEIGHT", BindingMap::Node, "strokeLeftWeight"},
    {"STACK_SPACING", BindingMap::Node, "itemSpacing"},
    {"STACK_COUNTER_SPACING", BindingMap::Node, "counterAxisSpacing"},
    {"STACK_PADDING_LEFT", BindingMap::Node, "paddingLeft"},
    {"STACK_PADDING_TOP", BindingMap::Node, "paddingTop"},
    {"STACK_PADDING_RIGHT", BindingMap::Node, "paddingRight"},
    {"STACK_PADDING_BOTTOM", BindingMap::Node, "paddingBottom"},
    {"RECTANGLE_TOP_LEFT_CORNER_RADIUS", BindingMap::Node, "topLeftRadius"},
    {"RECTANGLE_TOP_RIGHT_CORNER_RADIUS", BindingMap::Node, "topRightRadius"},
    {"RECTANGLE_BOTTOM_LEFT_CORNER_RADIUS", BindingMap::Node, "bottomLeftRadius"},
    {"RECTANGLE_BOTTOM_RIGHT_CORNER_RADIUS", BindingMap::Node, "bottomRightRadius"},
    {"FONT_FAMILY", BindingMap::Text, "fontFamily"},
    {"FONT_STYLE", BindingMap::Text, "fontStyle"},
    {"FONT_SIZE", BindingMap::Text, "fontSize"},
    {"LETTER_SPACING", BindingMap::Text, "letterSpacing"},
    {"LINE_HEIGHT", BindingMap::Text, "lineHeight"},
    {"PARAGRAPH_SPACING", BindingMap::Text, "paragraphSpacing"},
    {"PARAGRAPH_INDENT", BindingMap::Text, "paragraphIndent"},
}};

const std::vector<KiwiValue>* map_entries(FigLayerStack stack, std::string_view field) {
    const KiwiValue* map = fig_layer_field(stack, field);
    const KiwiValue* entries = map && map->is(KiwiValue::Kind::Object) ? map->find("entries") : nullptr;
    return entries && entries->is(KiwiValue::Kind::Array) ? &entries->items() : nullptr;
}

void bind(FigMapContext& ctx, Json& bindings, Json& text, std::string_view name, const Json& alias) {
    if (name == "CORNER_RADIUS") {
        for (const char* key : {"topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"}) bindings[key] = alias;
        return;
    }
    for (const auto& row : kBindingRows) {
        if (row.field != name) continue;
        if (row.map == BindingMap::Text) {
            text[std::string(row.key)] = alias;
        } else if (row.map == BindingMap::Size) {
            Json& size = bindings["size"];
            if (!size.is_object()) size = Json::object();
            size[std::string(row.key)] = alias;
        } else {
            bindings[std::string(row.key)] = alias;
        }
        return;
    }
    if (name.starts_with("BORDER_")) {
        bindings["strokeLeftWeight"] = alias;
        return;
    }
    fig_warn(ctx, fmt::format("variables bound to {} are not imported from .fig files yet", fig_name_words(name)));
}

}  // namespace

std::string fig_name_words(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = ' ';
    }
    return fig_warn_placeholder(out);
}

void fig_map_bound_variables(FigMapContext& ctx, Json& node, FigLayerStack stack) {
    Json bindings = Json::object();
    Json text = Json::object();
    if (const auto* entries = map_entries(stack, "variableConsumptionMap")) {
        for (const KiwiValue& e : *entries) {
            const auto id = fig_alias_id(fig_field(&e, "variableData"));
            if (!id) continue;
            const Json alias{{"type", "VARIABLE_ALIAS"}, {"id", *id}};
            bind(ctx, bindings, text, fig_text(fig_field(&e, "variableField")).value_or(""), alias);
        }
    }
    if (!bindings.empty()) node["boundVariables"] = std::move(bindings);
    if (!text.empty()) node["style"] = Json{{"boundVariables", std::move(text)}};

    Json modes = Json::object();
    if (const auto* entries = map_entries(stack, "variableModeBySetMap")) {
        for (const KiwiValue& e : *entries) {
            const auto set = fig_ref_guid_id(fig_field(&e, "variableSetID"));
            const KiwiValue* mode_field = fig_field(&e, "variableModeID");
            const auto mode = mode_field ? fig_guid_id(mode_field) : std::nullopt;
            if (set && mode) modes[*set] = *mode;
        }
    }
    if (!modes.empty()) node["explicitVariableModes"] = std::move(modes);
}

}  // namespace zelto
