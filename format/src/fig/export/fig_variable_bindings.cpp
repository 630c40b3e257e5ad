// A layer's variable bindings: node fields as consumption-map entries with their field numbers,
// paint, stop, effect and grid fields as lookup tables for their writers, and chosen modes.
#include <charconv>

#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

// Sorts a layer's variable bindings by where they are written. fig_write_variable_bindings tests
// each path first as a paint, effect, grid or gradient stop colour and puts those in lookup tables
// that other writers search by index. The remaining paths are looked up in node_field_table and
// become finished entries. Both ways get their value from fig_variable_alias_data, which warns and
// gives nothing when the variable has no id in the export. fig_write_variable_modes separately
// writes the modes a layer has chosen.
constexpr std::string_view kNoVariable = "bindings to variables that aren't in the document were written as their values";
constexpr std::string_view kNoField = "variables bound to properties the format has no field for were written as their values";

// One bound property can stand for several fields of the format, so a row holds a list: padding
// spreads to four sides and cornerRadius to the common radius and four corners.
struct NodeFieldBinding {
    std::string_view path;
    std::vector<std::pair<const char*, std::uint32_t>> fields;  // (variable field, node change field number)
};

// The table is built on the first call and shared afterwards. Rows are matched by the whole path,
// and a path without a row ends in the kNoField warning.
const std::vector<NodeFieldBinding>& node_field_table() {
    static const std::vector<NodeFieldBinding> table = {
        {"width", {{"WIDTH", 11}}},
        {"height", {{"HEIGHT", 11}}},
        {"minWidth", {{"MIN_WIDTH", 325}}},
        {"maxWidth", {{"MAX_WIDTH", 326}}},
        {"minHeight", {{"MIN_HEIGHT", 325}}},
        {"maxHeight", {{"MAX_HEIGHT", 326}}},
        {"opacity", {{"OPACITY", 8}}},
        {"visible", {{"VISIBLE", 6}}},
        {"gap", {{"STACK_SPACING", 107}}},
        {"crossGap", {{"STACK_COUNTER_SPACING", 324}}},
        {"padding",
         {{"STACK_PADDING_LEFT", 209}, {"STACK_PADDING_TOP", 210}, {"STACK_PADDING_RIGHT", 233}, {"STACK_PADDING_BOTTOM", 234}}},
        {"paddingHorizontal", {{"STACK_PADDING_LEFT", 209}, {"STACK_PADDING_RIGHT", 233}}},
        {"paddingVertical", {{"STACK_PADDING_TOP", 210}, {"STACK_PADDING_BOTTOM", 234}}},
        {"paddingLeft", {{"STACK_PADDING_LEFT", 209}}},
        {"paddingTop", {{"STACK_PADDING_TOP", 210}}},
        {"paddingRight", {{"STACK_PADDING_RIGHT", 233}}},
        {"paddingBottom", {{"STACK_PADDING_BOTTOM", 234}}},
        {"cornerRadius",
         {{"CORNER_RADIUS", 20},
          {"RECTANGLE_TOP_LEFT_CORNER_RADIUS", 145},
          {"RECTANGLE_TOP_RIGHT_CORNER_RADIUS", 146},
          {"RECTANGLE_BOTTOM_LEFT_CORNER_RADIUS", 147},
          {"RECTANGLE_BOTTOM_RIGHT_CORNER_RADIUS", 148}}},
        {"topLeftRadius", {{"RECTANGLE_TOP_LEFT_CORNER_RADIUS", 145}}},
        {"topRightRadius", {{"RECTANGLE_TOP_RIGHT_CORNER_RADIUS", 146}}},
        {"bottomLeftRadius", {{"RECTANGLE_BOTTOM_LEFT_CORNER_RADIUS", 147}}},
        {"bottomRightRadius", {{"RECTANGLE_BOTTOM_RIGHT_CORNER_RADIUS", 148}}},
        {"strokeWeight", {{"STROKE_WEIGHT", 26}}},
        {"strokeTopWeight", {{"BORDER_TOP_WEIGHT", 295}}},
        {"strokeRightWeight", {{"BORDER_RIGHT_WEIGHT", 298}}},
        {"strokeBottomWeight", {{"BORDER_BOTTOM_WEIGHT", 296}}},
        {"strokeLeftWeight", {{"BORDER_LEFT_WEIGHT", 297}}},
        {"characters", {{"TEXT_DATA", 42}}},
        {"fontFamily", {{"FONT_FAMILY", 41}}},
        {"fontStyle", {{"FONT_STYLE", 41}}},
        {"fontSize", {{"FONT_SIZE", 21}}},
        {"letterSpacing", {{"LETTER_SPACING", 165}}},
        {"lineHeight", {{"LINE_HEIGHT", 40}}},
        {"paragraphSpacing", {{"PARAGRAPH_SPACING", 23}}},
        {"paragraphIndent", {{"PARAGRAPH_INDENT", 22}}},
    };
    return table;
}

// Keeps empty parts: "fills/0/color" gives three segments, "a/" gives two and an empty path gives
// one. The segments are views into the path, so its text must stay alive while they are used.
std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = path.find('/', start);
        out.push_back(path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// Accepts digits alone, so a sign, a space or an empty segment gives no index. Leading zeros are
// allowed: "007" is 7.
std::optional<std::size_t> index_of(std::string_view s) {
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The characters are known to be digits by now, so what this catches is a number too large for
    // 64 bits.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return static_cast<std::size_t>(v);
}

// Doubles as the test for whether a path's first segment names a paint list; callers dereference
// the result only after that test.
std::optional<FigPaintList> paint_list(std::string_view s) {
    if (s == "fills") return FigPaintList::fills;
    if (s == "strokes") return FigPaintList::strokes;
    return std::nullopt;
}

bool is_one_of(std::string_view s, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (n == s) return true;
    return false;
}

}  // namespace

// Builds the value that points at a variable in place of a plain number or colour. An empty result
// means the caller should leave the binding out, and the warning has already been given.
std::optional<KiwiValue> fig_variable_alias_data(FigWriter& w, std::string_view reference) {
    const Variable* found = nullptr;
    // The reference may be an id or a name. The first variable in document order that matches
    // either one wins, so a variable whose name equals a later one's id hides it.
    for (const Variable& v : w.document.variables.get().variables)
        if (v.id == reference || v.name == reference) {
            found = &v;
            break;
        }
    // A variable missing from the document and one that was given no id in this export both end at
    // the end iterator, so a single test handles them.
    auto local = found ? w.given().variable_ids.find(found->id) : w.given().variable_ids.end();
    if (local == w.given().variable_ids.end()) {
        fig_warn(w, kNoVariable);
        return std::nullopt;
    }
    // Colour is the default, and the three tests below replace it for the other types.
    const char* type = "COLOR";
    if (found->resolvedType == VariableType::number) type = "FLOAT";
    if (found->resolvedType == VariableType::string) type = "STRING";
    if (found->resolvedType == VariableType::boolean) type = "BOOLEAN";
    return KiwiValue::object(
        {{"value", KiwiValue::object({{"alias", KiwiValue::object({{"guid", fig_guid_value(1, local->second)}})}})},
         {"dataType", KiwiValue::enumeration("ALIAS")},
         {"resolvedDataType", KiwiValue::enumeration(type)}});
}

FigBindings fig_write_variable_bindings(FigWriter& w, const Node& node) {
    FigBindings b;
    for (const auto& [path, reference] : node.bound()) {
        // Resolves the variable before touching the table, so a failed binding leaves an earlier
        // entry for the same key in place. A successful one replaces it.
        const auto put = [&](auto& table, auto key) {
            if (auto data = fig_variable_alias_data(w, reference)) table.insert_or_assign(std::move(key), std::move(*data));
        };
        // Three spellings of the first fill's colour share the key (fills, 0), which
        // "fills/0/color" below reaches too. If several are bound, the last one that resolves is
        // kept.
        if (path == "fill" || path == "fills" || path == "fills/0") {
            put(b.paint_colors, std::pair{FigPaintList::fills, std::size_t{0}});
            continue;
        }
        if (path == "stroke") {
            put(b.paint_colors, std::pair{FigPaintList::strokes, std::size_t{0}});
            continue;
        }
        const auto seg = split(path);
        // For example "strokes/2/color" is stored under (strokes, 2). A path such as
        // "fills/0/opacity" doesn't pass this test, falls through to the table and is warned about
        // there.
        if (seg.size() == 3 && seg[2] == "color" && paint_list(seg[0])) {
            auto data = fig_variable_alias_data(w, reference);
            if (auto i = index_of(seg[1]); i && data) b.paint_colors.insert_or_assign(std::pair{*paint_list(seg[0]), *i}, std::move(*data));
            continue;
        }
        // The key is the index with the field's name, so "effects/1/radius" becomes (1, "radius").
        // The names are checked here because the tables would take any string, and an unknown one
        // would be dropped without a warning.
        if (seg.size() == 3 && (seg[0] == "effects" || seg[0] == "layoutGrids")) {
            const bool effect = seg[0] == "effects";
            const auto i = index_of(seg[1]);
            const bool named = effect ? is_one_of(seg[2], {"color", "radius", "spread", "offsetX", "offsetY", "startRadius"})
                                      : is_one_of(seg[2], {"size", "count", "gutter", "offset"});
            if (!i || !named) {
                fig_warn(w, kNoField);
                continue;
            }
            put(effect ? b.effect_fields : b.grid_fields, std::pair{*i, std::string(seg[2])});
            continue;
        }
        // "fills/0/stops/2/color" is stored under (fills, 0, 2). This order of list, paint and
        // stop is what lets the paint writer find a gradient's bound stops with one lower_bound.
        if (seg.size() == 5 && paint_list(seg[0]) && seg[2] == "stops" && seg[4] == "color") {
            auto data = fig_variable_alias_data(w, reference);
            const auto i = index_of(seg[1]), j = index_of(seg[3]);
            if (i && j && data) b.stop_colors.insert_or_assign(std::tuple{*paint_list(seg[0]), *i, *j}, std::move(*data));
            continue;
        }
        // Reached only by paths that none of the forms above has taken.
        const auto& table = node_field_table();
        auto row = std::find_if(table.begin(), table.end(), [&](const NodeFieldBinding& r) { return r.path == path; });
        if (row == table.end()) {
            fig_warn(w, kNoField);
            continue;
        }
        // The alias is moved into its entry, so it is made anew for each field. A binding of
        // paddingHorizontal gives two entries, left and right, that point at the same variable.
        for (const auto& [field, number] : row->fields)
            if (auto data = fig_variable_alias_data(w, reference))
                b.entries.push_back(KiwiValue::object({{"nodeField", KiwiValue::uint(number)},
                                                       {"variableData", std::move(*data)},
                                                       {"variableField", KiwiValue::enumeration(field)}}));
    }
    return b;
}

// Adds one entry for each collection whose mode the layer sets itself, and appends the field to
// the caller's list.
void fig_write_variable_modes(FigWriter& w, const Node& node, FigFields& fields) {
    std::vector<KiwiValue> entries;
    for (const auto& [collection, mode] : node.var_modes()) {
        auto c = w.given().collection_ids.find(collection);
        // Modes are looked up together with their collection, so a mode is found only under the
        // collection it was recorded with. Both lookups must succeed, as an entry needs both ids.
        auto m = w.given().mode_ids.find({collection, mode});
        if (c == w.given().collection_ids.end() || m == w.given().mode_ids.end()) {
            fig_warn(w, "variable modes of collections that aren't in the document were left out");
            continue;
        }
        // The collection's guid uses session 1 and the mode's uses session 2, so equal local
        // numbers in the two maps don't collide.
        entries.push_back(KiwiValue::object({{"variableSetID", KiwiValue::object({{"guid", fig_guid_value(1, c->second)}})},
                                             {"variableModeID", fig_guid_value(2, m->second)}}));
    }
    // With no usable entry the field is omitted altogether instead of being written as an empty
    // map.
    if (!entries.empty())
        fields.push_back({"variableModeBySetMap", KiwiValue::object({{"entries", KiwiValue::array(std::move(entries))}})});
}

}  // namespace zelto
