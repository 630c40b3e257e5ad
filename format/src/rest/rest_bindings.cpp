/*
 * Turns the variable aliases in a REST node's JSON into entries of the layer's bound map, and
 * later moves such entries to the styles the layer uses. The readers gather key and id pairs,
 * along with the names of unsupported properties, in one Reading. rest_read_bound_variables then
 * merges corner and padding groups and checks the pairs against the layer and the variable table
 * before it writes them. The move to styles is a separate pass over the document and needs both
 * the bound maps and the style references to be filled already.
 */
#include "rest/rest_bindings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "rest/rest_json.hpp"
#include "rest/rest_modes.hpp"
#include "rest/rest_effects.hpp"
#include "rest/rest_paints.hpp"
#include "rest/rest_variable_values.hpp"

namespace zelto {

namespace {

// Pairs stay in the order they were read and a key may occur twice; when both pass the checks, the
// later one overwrites the earlier in bound. The set makes a property that fails in several places
// give one warning per node.
struct Reading {
    RestBindingList list;
    std::set<std::string, std::less<>> unsupported;
};

// These names are the same in the REST JSON and in bound, so read_node_level copies them without a
// mapping.
constexpr std::array<std::string_view, 20> kSimpleKeys = {
    "visible",          "opacity",          "characters",         "minWidth",          "maxWidth",
    "minHeight",        "maxHeight",        "paddingTop",         "paddingLeft",       "paddingRight",
    "paddingBottom",    "strokeWeight",     "strokeTopWeight",    "strokeLeftWeight",  "strokeRightWeight",
    "strokeBottomWeight", "topLeftRadius",  "topRightRadius",     "bottomLeftRadius",  "bottomRightRadius"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCornerKeys = {{
    {"RECTANGLE_TOP_LEFT_CORNER_RADIUS", "topLeftRadius"},
    {"RECTANGLE_TOP_RIGHT_CORNER_RADIUS", "topRightRadius"},
    {"RECTANGLE_BOTTOM_LEFT_CORNER_RADIUS", "bottomLeftRadius"},
    {"RECTANGLE_BOTTOM_RIGHT_CORNER_RADIUS", "bottomRightRadius"},
}};

bool contains(std::span<const std::string_view> keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The short keys fill and stroke stand for a whole paint list, so they are used just for a list
// that is a single solid paint.
bool one_solid(const std::vector<Paint>& paints) {
    return paints.size() == 1 && std::holds_alternative<SolidPaint>(paints.front().kind);
}

void add(Reading& r, std::string_view key, std::string_view id) { r.list.emplace_back(std::string(key), std::string(id)); }

// A non-empty array of aliases naming one variable, or one alias.
std::optional<std::string_view> one_variable(FlatValue value) {
    if (!value.is_array()) return rest_alias_id(value);
    std::optional<std::string_view> id;
    for (FlatValue el : value) {
        auto a = rest_alias_id(el);
        // One element that is no alias, or a second variable, voids the whole array, because the
        // field can hold one variable for the entire text.
        if (!a || (id && *id != *a)) return std::nullopt;
        id = a;
    }
    return id;
}

void read_node_level(Reading& r, const Node& node, FlatValue bound) {
    for (const auto& [key, value] : bound.items()) {
        if (key == "size") {
            if (FlatValue x = rest_member(value, "x"))
                if (auto id = rest_alias_id(*x)) add(r, "width", *id);
            if (FlatValue y = rest_member(value, "y"))
                if (auto id = rest_alias_id(*y)) add(r, "height", *id);
        } else if (key == "fills" || key == "strokes") {
            if (!value.is_array() || value.empty()) continue;
            // Just the first alias is looked at here. If the lone paint also carries its own color
            // variable, read_paint_list replaces this entry.
            auto id = rest_alias_id(value.front());
            if (!id) continue;
            const bool fills = key == "fills";
            if (one_solid(fills ? node.fills() : node.strokes())) add(r, fills ? "fill" : "stroke", *id);
            else r.unsupported.insert(key);
        } else if (key == "itemSpacing" || key == "counterAxisSpacing") {
            if (auto id = rest_alias_id(value)) add(r, key == "itemSpacing" ? "gap" : "crossGap", *id);
        } else if (key == "rectangleCornerRadii") {
            for (const auto& [rest_key, field] : kCornerKeys)
                if (FlatValue v = rest_member(value, rest_key))
                    if (auto id = rest_alias_id(*v)) add(r, field, *id);
        } else if (contains(kSimpleKeys, key)) {
            if (auto id = rest_alias_id(value)) add(r, key, *id);
        } else if (auto field = rest_text_binding_field(key)) {
            // An empty array binds nothing. It is passed over here because one_variable gives none
            // for it, which would be reported as unsupported.
            if (value.is_array() && value.empty()) continue;
            if (auto id = one_variable(value)) add(r, *field, *id);
            else r.unsupported.insert(key);
        } else {
            r.unsupported.insert(key);
        }
    }
}

// The records are the paints as the JSON lists them, and paints are those the layer got. An index
// means the same paint in both lists only if the counts agree: with 3 records against 2 paints,
// fills/1/color could name the wrong paint, so such a binding is reported as unsupported instead
// of written.
void read_paint_list(Reading& r, std::span<const RestPaintRecord> rest, std::string_view list, std::string_view single,
                     const std::vector<Paint>& paints) {
    const bool counts_match = rest.size() == paints.size();
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const RestPaintRecord& item = rest[i];
        const Paint* paint = i < paints.size() ? &paints[i] : nullptr;
        if (const Gradient* g = paint && counts_match ? std::get_if<Gradient>(&paint->kind) : nullptr) {
            std::size_t j = 0;
            for (const RestStopRecord& stop : rest_capped(std::span(item.details().stops))) {
                // A stop beyond those of the layer's gradient has nothing its key could point to.
                // j also advances over unbound stops, so it is the stop's position: a variable on
                // just the third stop of the first fill gives fills/0/stops/2/color.
                if (j >= g->stops.size()) break;
                if (stop.color_variable) add(r, fmt::format("{}/{}/stops/{}/color", list, i, j), *stop.color_variable);
                ++j;
            }
        }
        const auto& id = item.color_variable;
        if (!id) continue;
        // A lone solid paint takes the short key even when the counts differ. The node-level entry
        // is erased rather than left to be overwritten, as it would otherwise be written whenever
        // the paint's own variable fails the later checks.
        if (i == 0 && one_solid(paints)) {
            std::erase_if(r.list, [&](const auto& b) { return b.first == single; });
            add(r, single, *id);
        } else if (!counts_match || !paint || !std::holds_alternative<SolidPaint>(paint->kind)) {
            r.unsupported.insert(std::string(list));
        } else {
            add(r, fmt::format("{}/{}/color", list, i), *id);
        }
    }
}

// Returns the view from the static table, not the argument, so the result stays valid after the
// text passed in is gone.
std::optional<std::string_view> effect_field(std::string_view f) {
    static constexpr std::array<std::string_view, 6> kFields = {"color", "radius", "spread", "offsetX", "offsetY", "startRadius"};
    for (std::string_view k : kFields)
        if (k == f) return k;
    return std::nullopt;
}

// Translates REST grid names into the layer's own, so a sectionSize bound on the second grid ends
// up as layoutGrids/1/size.
std::optional<std::string_view> grid_field(std::string_view f) {
    if (f == "sectionSize") return "size";
    if (f == "count") return "count";
    if (f == "gutterSize") return "gutter";
    if (f == "offset") return "offset";
    return std::nullopt;
}

template <class FieldOf>
void read_element_list(Reading& r, FlatValue json, std::string_view list, std::size_t have, FieldOf field_of) {
    const auto rest = rest_get_array(json, list);
    // With unequal counts, position i in the JSON can't be tied to the layer's i-th element, so
    // the whole list is passed over without a warning.
    if (rest.size() != have) return;
    std::size_t i = 0;
    for (auto at = rest.begin(); i < rest.size(); ++at, ++i) {
        FlatValue bv = rest_get_object(*at, "boundVariables");
        if (!bv) continue;
        for (const auto& [field, value] : bv->items()) {
            auto id = rest_alias_id(value);
            if (!id) continue;
            if (auto f = field_of(field)) add(r, fmt::format("{}/{}/{}", list, i, *f), *id);
            else r.unsupported.insert(std::string(list));
        }
    }
}

// Follows the same rule of equal counts as read_element_list, but works on records whose ids were
// already taken out of their aliases.
void read_effect_list(Reading& r, std::span<const RestEffectRecord> list, std::size_t have) {
    if (list.size() != have) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (const auto& [field, id] : list[i].bound) {
            if (auto f = effect_field(field)) add(r, fmt::format("effects/{}/{}", i, *f), id);
            else r.unsupported.insert("effects");
        }
    }
}

// Must run after read_node_level: a field already in the list is left alone, so a node-level
// binding of fontSize wins over the one in the text style.
void read_text_style(Reading& r, FlatValue json) {
    FlatValue style = rest_get_object(json, "style");
    FlatValue bv = style ? rest_get_object(*style, "boundVariables") : nullptr;
    if (!bv) return;
    for (const auto& [key, value] : bv->items()) {
        auto field = rest_text_binding_field(key);
        if (!field) {
            r.unsupported.insert(key);
            continue;
        }
        auto id = rest_alias_id(value);
        if (!id) continue;
        if (std::any_of(r.list.begin(), r.list.end(), [&](const auto& b) { return b.first == *field; })) continue;
        add(r, *field, *id);
    }
}

// Replaces the bindings of single sides by one group key when they name the same variable. With
// paddingLeft and paddingRight both on variable V, the two entries go and paddingHorizontal is
// bound to V; with just one of them bound, or two different variables, the list stays as it is.
void collapse_groups(RestBindingList& list) {
    struct Group {
        std::string_view key;
        std::array<std::string_view, 4> members;
        std::size_t count;
    };
    static constexpr Group kGroups[] = {
        {"cornerRadius", {"topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"}, 4},
        {"paddingHorizontal", {"paddingLeft", "paddingRight", {}, {}}, 2},
        {"paddingVertical", {"paddingTop", "paddingBottom", {}, {}}, 2},
    };
    for (const Group& g : kGroups) {
        // The span ends at count, so the empty filler names of the two-member groups are not
        // looked up.
        const std::span<const std::string_view> members(g.members.data(), g.count);
        const auto ids = rest_bound_variable_ids(members, list);
        // The first member has to be bound and the others have to equal it, so a single missing or
        // differing member keeps the group apart.
        if (!ids.front() || std::any_of(ids.begin(), ids.end(), [&](const auto& id) { return id != ids.front(); })) continue;
        // The id becomes a string of its own before the erase destroys the entries it came from.
        const std::string id = *ids.front();
        std::erase_if(list, [&](const auto& b) { return contains(members, b.first); });
        list.emplace_back(std::string(g.key), id);
    }
}

// Decides whether a key has something to act on: layout keys need a layout, corner keys a kind
// with corners, text keys a text layer. The group keys are listed too, because this check runs
// after collapse_groups. Other keys pass, including paths such as fills/0/color, whose indexes the
// readers have matched to the layer.
bool layer_has(const Node& node, std::string_view key) {
    static constexpr std::string_view kLayoutKeys[] = {"gap",           "crossGap",         "paddingTop",
                                                       "paddingLeft",   "paddingRight",     "paddingBottom",
                                                       "paddingHorizontal", "paddingVertical"};
    static constexpr std::string_view kCornerFields[] = {"cornerRadius", "topLeftRadius", "topRightRadius",
                                                         "bottomLeftRadius", "bottomRightRadius"};
    if (contains(kLayoutKeys, key)) return node.layout().has_value();
    if (contains(kCornerFields, key)) return rest_has_corners(node);
    if (key == "characters" || rest_text_binding_field(key)) return node.is<TextData>();
    return true;
}

// The suffix test covers paint, gradient stop and effect colors alike, for example
// fills/0/stops/1/color. What no line names, such as effects/0/radius or gap, takes a number, so a
// new key of another type needs its own line here.
VariableType type_needed(std::string_view key) {
    if (key == "fill" || key == "stroke" || key.ends_with("/color")) return VariableType::color;
    if (key == "visible") return VariableType::boolean;
    if (key == "characters" || key == "fontFamily" || key == "fontStyle") return VariableType::string;
    return VariableType::number;
}

}  // namespace

bool rest_has_corners(const Node& n) {
    return doc_kind_is_frame_like(n.kind) || n.is<SectionKind>() || n.is<RectangleKind>() || n.is<PolygonKind>() ||
           n.is<StarKind>() || n.is<VectorKind>();
}

void rest_read_bound_variables(RestImport& im, Node& node, FlatValue json) {
    // These vectors are handed to the record readers as storage and have to live until the inner
    // call returns, since the records passed to it are spans.
    std::vector<RestPaintRecord> fills, strokes;
    std::vector<RestEffectRecord> effects;
    rest_read_bound_variables(im, node, json,
                              {rest_paint_records(im, json, "fills", fills).value_or(std::span<const RestPaintRecord>()),
                               rest_paint_records(im, json, "strokes", strokes).value_or(std::span<const RestPaintRecord>()),
                               rest_effect_records(im, json, effects)});
}

void rest_read_bound_variables(RestImport& im, Node& node, FlatValue json, const RestLayerRecords& records) {
    Reading r;
    // Node-level bindings are read first, because read_paint_list and read_text_style look at what
    // is already in the list to decide which binding wins.
    if (FlatValue bound = rest_get_object(json, "boundVariables")) read_node_level(r, node, *bound);
    read_paint_list(r, records.fills, "fills", "fill", node.fills());
    read_paint_list(r, records.strokes, "strokes", "stroke", node.strokes());
    read_effect_list(r, records.effects, node.effects().size());
    read_element_list(r, json, "layoutGrids", node.grids().size(), grid_field);
    if (node.is<TextData>()) read_text_style(r, json);
    for (const std::string& key : r.unsupported)
        rest_import_warn(im, fmt::format("variables bound to `{}` are not supported and were skipped", rest_cut_text(key)));
    // Runs once the readers are done, since a group can be merged only when its members are in the
    // list. The checks below then see the group key in place of its members.
    collapse_groups(r.list);
    for (const auto& [key, id] : r.list) {
        if (!layer_has(node, key)) {
            rest_import_warn(im, "variable bindings to properties the layer doesn't have were skipped");
            continue;
        }
        const auto& types = rest_tables(im).variable_types;
        auto type = types.find(id);
        if (type == types.end()) {
            // An empty table means there are no variable definitions to check against, which the
            // user can mend by passing them. A filled table without this id points to a variable
            // from elsewhere, hence the two texts.
            rest_import_warn(im, types.empty()
                        ? "variable bindings were skipped: the file JSON has no variable definitions (pass the local "
                          "variables JSON as `variables`, or embed its `meta` next to the file JSON)"
                        : "variable bindings to variables that aren't in the variables JSON (library variables) were skipped");
            continue;
        }
        // The types must be equal and nothing is converted: a number variable on characters is
        // skipped, although a number could be shown as text.
        if (type->second != type_needed(key)) {
            rest_import_warn(im, "variable bindings whose variable type doesn't fit the property were skipped");
            continue;
        }
        node.bound_mut()[key] = id;
    }
    if (auto modes = rest_read_explicit_modes(im, json); !modes.empty())
        for (auto& [collection, mode] : modes) node.var_modes_mut()[collection] = std::move(mode);
}

// A style keeps its paints under fills whatever its kind, so stroke keys change their prefix:
// strokes/1/color becomes fills/1/color. The short keys fill and stroke become fills/0/color. A
// field the kind doesn't cover, such as opacity for a fill style, gives none and so stays on the
// layer.
std::optional<std::string> rest_style_binding_path(std::string_view kind, std::string_view field) {
    if (kind == "fill") {
        if (field == "fill" || field == "fills" || field == "fills/0") return "fills/0/color";
        if (field.starts_with("fills/")) return std::string(field);
    } else if (kind == "stroke") {
        if (field == "stroke") return "fills/0/color";
        // The prefix strokes/ is 8 characters long, and the size test turns away a field with
        // nothing after it.
        if (field.starts_with("strokes/") && field.size() > 8) return fmt::format("fills/{}", field.substr(8));
    } else if (kind == "effect") {
        if (field.starts_with("effects/")) return std::string(field);
    } else if (kind == "grid") {
        if (field.starts_with("layoutGrids/")) return std::string(field);
    } else if (kind == "text") {
        static constexpr std::string_view kText[] = {"fontSize", "fontStyle", "lineHeight", "fontFamily", "letterSpacing"};
        if (contains(kText, field)) return std::string(field);
    }
    return std::nullopt;
}

void rest_move_style_bindings(RestImport& im) {
    // The ids are collected first, so that the loop below can change document.nodes without
    // disturbing this walk.
    std::vector<NodeId> layers;
    for (auto [id, ref] : im.document.nodes)
        if (!ref->bound().empty()) layers.push_back(id);
    for (NodeId id : layers) {
        const Node& node = *doc_node(im.document, id);
        const StyleRefs& refs = node.styles();
        const std::pair<std::string_view, const std::optional<std::string>*> slots[] = {
            {"fill", &refs.fill}, {"stroke", &refs.stroke}, {"effect", &refs.effect}, {"grid", &refs.grid}, {"text", &refs.text}};
        // Fields to drop are gathered over the five slots and erased at the end, so node.bound()
        // stays unchanged while it is read, and a layer with nothing to drop is neither made
        // writable nor marked as changed.
        std::set<std::string> remove;
        for (const auto& [kind, ref] : slots) {
            if (!*ref) continue;
            std::vector<std::tuple<std::string, std::string, std::string>> triples;
            for (const auto& [field, variable] : node.bound())
                if (auto path = rest_style_binding_path(kind, field)) triples.emplace_back(field, std::move(*path), variable);
            if (triples.empty()) continue;
            Style* style = doc_style_find_mut(im.document.styles.mut(), **ref);
            if (!style) continue;
            // Taken before the loop fills style->bound. Tested inside the loop, the style would
            // look used after its first binding, and the layer's other bindings would not be
            // handed over.
            const bool fresh = style->bound.empty();
            for (auto& [field, path, variable] : triples) {
                if (fresh) {
                    style->bound[path] = variable;
                    remove.insert(field);
                } else if (auto it = style->bound.find(path); it != style->bound.end() && it->second == variable) {
                    // The variable has to match as well as the path. If the first layer gave the
                    // style variable A for fills/0/color, a later layer bound to A drops its
                    // entry, while one bound to B keeps it as its own deviation from the style.
                    remove.insert(field);
                }
            }
        }
        if (remove.empty()) continue;
        // The node may be replaced when it is made writable, so the references node and refs are
        // not used past this point.
        Node& w = doc_node_make_mut(*doc_nodes_get_mut(im.document.nodes, id));
        doc_mark_changed(im.document, id);
        for (const std::string& field : remove) w.bound_mut().erase(field);
    }
}

}  // namespace zelto
