// The variables a layer's properties are bound to, and the variable modes it picks.
#include <array>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Collects the variables bound to a layer into a boundVariables object on its node, and records
// the mode picked for each variable set under explicitVariableModes. fig_map_bound_variables walks
// the layer's consumption map and hands each entry with a readable alias id to bind_variable,
// which looks the field up in kBindingRows and writes an alias under the key found there. Text
// fields gather in a second object that ends up inside the node's style. Both objects are made
// before the walk and attached afterwards, and only if something landed in them.
enum class BindingMap { Node, Text, Size };

// The stored field name must match exactly. For a Size row the key is the axis inside a nested
// "size" object, so WIDTH ends up as size.x.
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

// Gives nullopt when the map is absent, isn't an object or has no entries array, so callers need a
// single test before looping.
std::optional<std::span<const KiwiValue>> map_entries(FigLayerStack stack, std::string_view field) {
    const KiwiValue* map = fig_layer_field(stack, field);
    const KiwiValue* entries = map && map->is(KiwiValue::Kind::Object) ? map->find("entries") : nullptr;
    if (entries && entries->is(KiwiValue::Kind::Array)) return entries->items();
    return std::nullopt;
}

// Each place a variable binds gets an alias of its own.
void bind_variable(FigMapContext& ctx, FigOut bindings, FigOut text, std::string_view name, std::string_view id) {
    FlatJson& t = ctx.tree;
    auto alias = [&] { return fig_object(t, "type", "VARIABLE_ALIAS", "id", id); };
    // Handled ahead of the table because a row holds one key, while this field fans out to four.
    if (name == "CORNER_RADIUS") {
        for (const char* key : {"topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"}) bindings.replace(key, alias());
        return;
    }
    for (const auto& row : kBindingRows) {
        if (row.field != name) continue;
        if (row.map == BindingMap::Text) {
            text.replace(row.key, alias());
        } else if (row.map == BindingMap::Size) {
            // WIDTH and HEIGHT share one object: if WIDTH comes first it creates size with x, and
            // HEIGHT then finds that object and adds y instead of starting another.
            const FlatRef size = bindings.find("size");
            const FigOut into = size != kFlatNone && t.node(size).kind == FlatKind::object ? FigOut{t, size} : bindings.object("size");
            into.replace(row.key, alias());
        } else {
            bindings.replace(row.key, alias());
        }
        return;
    }
    // Reached only when the table has no row for the name, so the four side weights listed there
    // keep their own keys. Other names with this prefix bind the left weight.
    if (name.starts_with("BORDER_")) {
        bindings.replace("strokeLeftWeight", alias());
        return;
    }
    // The binding is dropped here and the rest of the layer still imports; the warning is how the
    // user learns of it.
    fig_warn(ctx, fmt::format("variables bound to {} are not imported from .fig files yet", fig_name_words(name)));
}

}  // namespace

// Makes a stored name readable in a warning: MAX_LINES becomes "max lines". Only ASCII capitals
// and underscores change, and the result goes through fig_warn_placeholder before it is returned.
std::string fig_name_words(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = ' ';
    }
    return fig_warn_placeholder(out);
}

void fig_map_bound_variables(FigMapContext& ctx, FigOut node, FigLayerStack stack) {
    FlatJson& t = ctx.tree;
    const FigOut bindings = fig_new_object(t);
    const FigOut text = fig_new_object(t);
    if (const auto entries = map_entries(stack, "variableConsumptionMap")) {
        for (const KiwiValue& e : *entries) {
            const auto id = fig_alias_id(fig_field(&e, "variableData"));
            if (!id) continue;
            bind_variable(ctx, bindings, text, fig_text(fig_field(&e, "variableField")).value_or(""), *id);
        }
    }
    if (!bindings.empty()) node.replace("boundVariables", bindings);
    // The style object put here is new and holds nothing but the text bindings.
    if (!text.empty()) node.replace("style", fig_object(t, "boundVariables", text));

    FigKeyed modes;
    if (const auto entries = map_entries(stack, "variableModeBySetMap")) {
        for (const KiwiValue& e : *entries) {
            const auto set = fig_ref_guid_id(fig_field(&e, "variableSetID"));
            const KiwiValue* mode_field = fig_field(&e, "variableModeID");
            const auto mode = mode_field ? fig_guid_id(mode_field) : std::nullopt;
            // An entry counts only if both ids can be read. When a set occurs twice the later
            // entry wins, so one set ends with one mode.
            if (set && mode) modes.insert_or_assign(*set, t.string(*mode));
        }
    }
    if (!modes.empty()) node.replace("explicitVariableModes", fig_keyed_object(t, modes));
}

}  // namespace zelto
