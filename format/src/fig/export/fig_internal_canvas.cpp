// The hidden canvas that holds the file's styles, variable sets and variables as nodes.
#include <algorithm>
#include <set>

#include "zelto/document/text_plain.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

// Writes a hidden canvas and, beneath it, the document's styles, variable collections and
// variables as node changes. fig_write_internal_canvas appends the canvas first, then walks the
// three lists in that order, and write_style and write_variable append one node each to
// w.node_changes. The id tables of the writer (styles, collections, variables, modes) must be
// filled beforehand, since they are only looked up here. An alias is written as a reference to its
// target's GUID, so it may point to a variable that comes later in the list.
const char* resolved_name(VariableType t) {
    switch (t) {
        case VariableType::number: return "FLOAT";
        case VariableType::string: return "STRING";
        case VariableType::boolean: return "BOOLEAN";
        case VariableType::color: break;
    }
    return "COLOR";
}

Paint solid_black() { return doc_solid_paint(Color{0, 0, 0, 1}); }

// A style is written as a layer of 100 by 100 that shows it: the layer's type and styleType say
// which kind of style it is, and its paints, text, effects or grids hold the content.
void write_style(FigWriter& w, std::uint64_t& counter, std::uint32_t canvas, std::uint32_t local, const Style& style) {
    // These defaults are the paint style's values. An effect style changes only style_type and so
    // stays a rectangle, while text and grid styles change both.
    const char* type = "ROUNDED_RECTANGLE";
    const char* style_type = "FILL";
    if (std::holds_alternative<StyleText>(style.kind)) type = "TEXT", style_type = "TEXT";
    if (std::holds_alternative<StyleEffect>(style.kind)) style_type = "EFFECT";
    if (std::holds_alternative<StyleGrid>(style.kind)) type = "FRAME", style_type = "GRID";
    FigFields f = fig_node_change_base(counter, canvas, local, type, style.name);
    f.push_back({"styleType", KiwiValue::enumeration(style_type)});
    f.push_back({"visible", KiwiValue::boolean(true)});
    f.push_back({"opacity", KiwiValue::float32(1)});
    f.push_back({"size", KiwiValue::object({{"x", KiwiValue::float32(100)}, {"y", KiwiValue::float32(100)}})});
    f.push_back({"transform", fig_matrix_value({1, 0, 0, 1, 0, 0})});
    f.push_back({"strokeWeight", KiwiValue::float32(0)});
    f.push_back({"strokeAlign", KiwiValue::enumeration("INSIDE")});
    f.push_back({"strokeJoin", KiwiValue::enumeration("MITER")});
    if (!style.description.empty()) f.push_back({"description", fig_kiwi_str(style.description)});

    // The preview text of a text style: "Ag" in the style, unlinked.
    TextData preview = doc_text_data_plain("Ag");
    // The style has to be on the preview before the bindings are worked out, because the carrier
    // below is made from the preview, and fig_write_text writes it later.
    if (const auto* t = std::get_if<StyleText>(&style.kind)) preview.style = doc_text_style_unlinked(t->style);
    FigBindings bindings;
    if (!style.bound.empty()) {
        // fig_write_variable_bindings reads bindings from a node, so a temporary rectangle carries
        // those of the style. For a text style it is turned into a text layer first. The carrier
        // is not added to the output.
        Node carrier = doc_node_new(0, RectangleKind{}, "", 100, 100);
        if (std::holds_alternative<StyleText>(style.kind)) carrier.kind = KindBox<TextData>(preview);
        carrier.set_bound(style.bound);
        bindings = fig_write_variable_bindings(w, carrier);
        // The bindings are used twice: as this map on the node, and by the paint, effect and grid
        // writers below. They must therefore be ready before the content is written.
        if (!bindings.entries.empty())
            f.push_back({"variableConsumptionMap", KiwiValue::object({{"entries", KiwiValue::array(bindings.entries)}})});
    }
    if (const auto* p = std::get_if<StylePaint>(&style.kind)) {
        f.push_back({"fillPaints", fig_paints_value(w, p->paints, FigPaintList::fills, bindings)});
    } else if (const auto* t = std::get_if<StyleText>(&style.kind)) {
        // Black stands in only when the style has no fill list at all. A list that exists but is
        // empty stays empty.
        const std::vector<Paint> fills = t->style.fills.value_or(std::vector<Paint>{solid_black()});
        f.push_back({"fillPaints", fig_paints_value(w, fills, FigPaintList::fills, bindings)});
        fig_write_text(w, preview, {solid_black()}, f);
    } else if (const auto* e = std::get_if<StyleEffect>(&style.kind)) {
        f.push_back({"fillPaints", KiwiValue::array({})});
        std::vector<KiwiValue> effects;
        for (std::size_t i = 0; i < e->effects.size(); ++i) effects.push_back(fig_effect_value(w, e->effects[i], i, bindings));
        f.push_back({"effects", KiwiValue::array(std::move(effects))});
    } else if (const auto* g = std::get_if<StyleGrid>(&style.kind)) {
        f.push_back({"fillPaints", KiwiValue::array({})});
        std::vector<KiwiValue> grids;
        for (std::size_t i = 0; i < g->grids.size(); ++i)
            grids.push_back(fig_write_layout_grid(g->grids[i], i, bindings.grid_fields));
        f.push_back({"layoutGrids", KiwiValue::array(std::move(grids))});
    }
    w.node_changes.push_back(KiwiValue::object(std::move(f)));
}

// dataType says how this value is stored and resolvedDataType what the variable finally yields.
// They part ways for aliases: an alias in a number variable is written as ALIAS with FLOAT. An
// alias whose target has no local id gives nullopt, so that one mode gets no entry.
std::optional<KiwiValue> value_data(FigWriter& w, const VariableValue& v, const char* resolved) {
    KiwiValue value;
    const char* type = "COLOR";
    if (const auto* c = std::get_if<Color>(&v)) {
        value = KiwiValue::object({{"colorValue", fig_color_value(*c)}});
    } else if (const auto* n = std::get_if<double>(&v)) {
        value = KiwiValue::object({{"floatValue", KiwiValue::float32(fig_float(*n))}});
        type = "FLOAT";
    } else if (const auto* s = std::get_if<std::string>(&v)) {
        std::string text = *s;
        // Kiwi strings end at a zero byte, so an embedded one would cut the text short. It is
        // removed and the rest is joined.
        std::erase(text, '\0');
        value = KiwiValue::object({{"textValue", KiwiValue::str(std::move(text))}});
        type = "STRING";
    } else if (const auto* b = std::get_if<bool>(&v)) {
        value = KiwiValue::object({{"boolValue", KiwiValue::boolean(*b)}});
        type = "BOOLEAN";
    } else if (const auto* a = std::get_if<VariableAlias>(&v)) {
        auto target = w.variable_ids.find(a->id);
        if (target == w.variable_ids.end()) {
            fig_warn(w, "variable aliases to variables that aren't in the document were left out");
            return std::nullopt;
        }
        value = KiwiValue::object({{"alias", KiwiValue::object({{"guid", fig_guid_value(1, target->second)}})}});
        type = "ALIAS";
    }
    return KiwiValue::object({{"value", std::move(value)},
                              {"dataType", KiwiValue::enumeration(type)},
                              {"resolvedDataType", KiwiValue::enumeration(resolved)}});
}

void write_variable(FigWriter& w, std::uint64_t& counter, std::uint32_t canvas, const Variable& v) {
    const auto& vars = w.document.variables.get();
    auto collection = std::find_if(vars.collections.begin(), vars.collections.end(),
                                   [&](const Collection& c) { return c.id == v.collection; });
    auto local = w.variable_ids.find(v.id);
    auto set = w.collection_ids.find(v.collection);
    // The variable needs its collection for the modes, its own local id for the node and the set's
    // local id for variableSetID. If one of the three is missing, nothing is written for it.
    if (collection == vars.collections.end() || local == w.variable_ids.end() || set == w.collection_ids.end()) {
        fig_warn(w, "variables whose collection isn't in the document were left out");
        return;
    }
    const char* resolved = resolved_name(v.resolvedType);
    std::vector<KiwiValue> entries;
    // The collection's modes set the order and the choice of entries. A value stored for a mode
    // that the collection doesn't list is ignored, and a mode without a value or an id is skipped
    // without a warning.
    for (const Mode& m : collection->modes) {
        // Modes are looked up by collection and mode id together, so the same mode id in two
        // collections stays distinct.
        auto mode = w.mode_ids.find({collection->id, m.id});
        auto value = v.values.find(m.id);
        if (mode == w.mode_ids.end() || value == v.values.end()) continue;
        if (auto data = value_data(w, value->second, resolved))
            entries.push_back(KiwiValue::object({{"modeID", fig_guid_value(2, mode->second)}, {"variableData", std::move(*data)}}));
    }
    FigFields f = fig_node_change_base(counter, canvas, local->second, "VARIABLE", v.name);
    f.push_back({"variableSetID", KiwiValue::object({{"guid", fig_guid_value(1, set->second)}})});
    f.push_back({"variableResolvedType", KiwiValue::enumeration(resolved)});
    f.push_back({"variableDataValues", KiwiValue::object({{"entries", KiwiValue::array(std::move(entries))}})});
    if (!v.description.empty()) f.push_back({"description", fig_kiwi_str(v.description)});
    // Unset scopes leave the field out, while a list whose names are all unknown still writes an
    // empty array.
    if (v.scopes) {
        std::vector<KiwiValue> scopes;
        for (const std::string& s : *v.scopes)
            if (auto name = fig_variable_scope_name(s)) scopes.push_back(KiwiValue::enumeration(*name));
        // Comparing the counts reveals dropped names: three scopes with two known names give 2 < 3
        // and one warning.
        if (scopes.size() < v.scopes->size()) fig_warn(w, "variable scopes the format has no name for were left out");
        f.push_back({"variableScopes", KiwiValue::array(std::move(scopes))});
    }
    if (v.hiddenFromPublishing || !v.codeSyntax.empty() || v.extends)
        fig_warn(w, "variables' publishing, code syntax and inheritance settings were left out");
    w.node_changes.push_back(KiwiValue::object(std::move(f)));
}

}  // namespace

void fig_write_internal_canvas(FigWriter& w) {
    // The canvas takes the number after the count of layers, so 12 layers give 13. This relies on
    // layer ids going no higher than their count. The clamp keeps the narrowing cast from wrapping
    // round to a small number that is already taken.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(w.layer_ids.size() + 1, 0xFFFFFFFFu));
    FigFields f;
    f.push_back({"guid", fig_guid_value(1, n)});
    f.push_back({"phase", KiwiValue::enumeration("CREATED")});
    // The canvas is a child of node 0:0 like a page, and the page count as its position index puts
    // it after them: with three pages it uses index 3.
    f.push_back({"parentIndex", KiwiValue::object({{"guid", fig_guid_value(0, 0)},
                                                   {"position", KiwiValue::str(fig_position_string(w.document.pages.size()))}})});
    f.push_back({"type", KiwiValue::enumeration("CANVAS")});
    f.push_back({"name", KiwiValue::str("Internal Only Canvas")});
    FigFields defaults = fig_default_node_fields();
    // The field is replaced by its place in the list, not by its name, so fig_default_node_fields
    // must keep the same field first.
    defaults[0].value = KiwiValue::boolean(false);
    for (auto& e : defaults) f.push_back(std::move(e));
    f.push_back({"internalOnly", KiwiValue::boolean(true)});
    w.node_changes.push_back(KiwiValue::object(std::move(f)));

    // One counter runs through all three loops, since styles, sets and variables are siblings
    // under the same canvas.
    std::uint64_t counter = 0;
    // A repeated id (a damaged table) is written once: two nodes under one GUID would be one node.
    std::set<std::string_view> written;
    for (const Style& s : w.document.styles.get())
        if (auto local = w.style_ids.find(s.id); local != w.style_ids.end() && written.insert(s.id).second)
            write_style(w, counter, n, local->second, s);
    const auto& vars = w.document.variables.get();
    // These sets hold views of the ids rather than copies, so the document's lists must not change
    // while the loops run.
    std::set<std::string_view> sets, variables;
    for (const Collection& c : vars.collections) {
        auto local = w.collection_ids.find(c.id);
        if (local == w.collection_ids.end() || !sets.insert(c.id).second) continue;
        FigFields set = fig_node_change_base(counter, n, local->second, "VARIABLE_SET", c.name);
        std::vector<KiwiValue> modes;
        // The index counts every mode, including those left out: if the second of three yields
        // nothing, the others are still passed 0 and 2.
        for (std::size_t i = 0; i < c.modes.size(); ++i)
            if (auto m = fig_write_variable_set_mode(c.id, c.modes[i], i, w.mode_ids)) modes.push_back(std::move(*m));
        set.push_back({"variableSetModes", KiwiValue::array(std::move(modes))});
        w.node_changes.push_back(KiwiValue::object(std::move(set)));
        if (c.extends) fig_warn(w, "extended variable collections were written as collections of their own");
    }
    // The first variable with a given id claims it even if write_variable then drops it; a later
    // duplicate is not tried in its place.
    for (const Variable& v : vars.variables)
        if (variables.insert(v.id).second) write_variable(w, counter, n, v);
}

}  // namespace zelto
