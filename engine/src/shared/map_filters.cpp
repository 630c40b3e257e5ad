/*
 * Erases chosen entries in place from binding maps, property reference maps and JSON props.
 * Binding keys have several spellings, so var_parse_bound_field first turns a key into a list, an
 * index and a field, and the group, style slot and type checks build on that result.
 * style_bound_field_type compares the parsed key with what the style really holds, and
 * filter_unbindable_style_fields drops the keys that get no type there. The maps are walked by
 * erase_where, while the JSON object has its own loop because its keys come from the iterator.
 */
#include "zelto/engine/routines/map_filters.hpp"

#include <array>
#include <charconv>
#include <initializer_list>
#include <variant>

#include "zelto/base/json.hpp"

namespace zelto {
namespace {

// Works for containers whose erase returns the iterator after the removed entry. The iterator is
// advanced only when the entry stays, so no neighbour is skipped and an erased iterator is never
// incremented.
template <class M, class Pred>
void erase_where(M& m, Pred pred) {
    for (auto it = m.begin(); it != m.end();) {
        if (pred(*it)) it = m.erase(it);
        else ++it;
    }
}

// substr clamps to the length of s, so an s shorter than p compares unequal instead of reading
// past its end.
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool is_one_of(std::string_view s, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), s) != words.end();
}

// Type a variable must have to drive this field of the paint style, or none when the field does
// not exist on it. A solid paint offers "color"; a gradient offers "stops/n/color" for stops it
// really has, so with 2 stops "stops/1/color" is a color and "stops/2/color" gives none.
std::optional<VariableType> paint_field_type(const StylePaint& p, const ListBinding& b) {
    if (b.list != "fills" || b.index >= p.paints.size()) return std::nullopt;
    const PaintKind& kind = p.paints[b.index].kind;
    if (b.field == "color") {
        if (std::holds_alternative<SolidPaint>(kind)) return VariableType::color;
        return std::nullopt;
    }
    const auto* g = std::get_if<Gradient>(&kind);
    auto n = var_parse_stop_field(b.field);
    if (g != nullptr && n && *n < g->stops.size()) return VariableType::color;
    return std::nullopt;
}

// The effect's kind decides which fields exist: shadows have a color and four numbers, blurs have
// only radii. A "color" key on a blur therefore gets no type.
std::optional<VariableType> effect_field_type(const StyleEffect& e, const ListBinding& b) {
    if (b.list != "effects" || b.index >= e.effects.size()) return std::nullopt;
    const EffectKind& kind = e.effects[b.index].kind;
    if (std::holds_alternative<DropShadow>(kind) || std::holds_alternative<InnerShadow>(kind)) {
        if (b.field == "color") return VariableType::color;
        if (is_one_of(b.field, {"offsetX", "offsetY", "radius", "spread"})) return VariableType::number;
        return std::nullopt;
    }
    if (std::holds_alternative<LayerBlur>(kind) || std::holds_alternative<BackgroundBlur>(kind)) {
        if (is_one_of(b.field, {"radius", "startRadius"})) return VariableType::number;
    }
    return std::nullopt;
}

std::optional<VariableType> grid_field_type(const StyleGrid& g, const ListBinding& b) {
    if (b.list != "layoutGrids" || b.index >= g.grids.size()) return std::nullopt;
    if (is_one_of(b.field, {"size", "count", "gutter", "offset"})) return VariableType::number;
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> var_parse_stop_field(std::string_view field) {
    constexpr std::string_view kHead = "stops/";
    constexpr std::string_view kTail = "/color";
    // The length test demands at least one digit and also stops the head and tail from sharing a
    // slash: "stops/color" starts and ends correctly but has 11 characters, not more than 12.
    if (field.size() <= kHead.size() + kTail.size() || !field.starts_with(kHead) || !field.ends_with(kTail))
        return std::nullopt;
    std::string_view digits = field.substr(kHead.size(), field.size() - kHead.size() - kTail.size());
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t n = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The characters are already known to be digits, so what fails here is a number too large for
    // 64 bits, such as 18446744073709551616.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
    return n;
}

// Short forms name the color of entry 0; other keys are split at the first two slashes and the
// rest stays whole. So "fills/0/stops/1/color" gives list "fills", index 0 and field
// "stops/1/color", which var_parse_stop_field can read later. The index is not checked against a
// real list here; callers that hold one must do that.
std::optional<ListBinding> var_parse_bound_field(std::string_view key) {
    if (key == "fill" || key == "fills" || key == "fills/0") return ListBinding{"fills", 0, "color"};
    if (key == "stroke") return ListBinding{"strokes", 0, "color"};
    auto s1 = key.find('/');
    if (s1 == std::string_view::npos) return std::nullopt;
    std::string_view list = key.substr(0, s1);
    if (list != "fills" && list != "strokes" && list != "effects" && list != "layoutGrids") return std::nullopt;
    auto s2 = key.find('/', s1 + 1);
    if (s2 == std::string_view::npos) return std::nullopt;
    std::string_view index = key.substr(s1 + 1, s2 - s1 - 1);
    std::string_view field = key.substr(s2 + 1);
    if (index.empty() || field.empty()) return std::nullopt;
    for (char c : index)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t i = 0;
    auto r = std::from_chars(index.data(), index.data() + index.size(), i);
    if (r.ec != std::errc() || r.ptr != index.data() + index.size()) return std::nullopt;
    return ListBinding{std::string(list), i, std::string(field)};
}

// List keys are grouped by their list name before group_of is asked, so "fill" and "fills/2/color"
// both land in "fills". Grid keys, and keys that group_of puts in "other", have no group; an empty
// group_of counts as "other".
std::optional<std::string> binding_key_group(std::string_view key, const OverrideGroupOf& group_of) {
    if (auto lb = var_parse_bound_field(key)) {
        if (lb->list == "layoutGrids") return std::nullopt;
        return lb->list;
    }
    std::string g = group_of ? group_of(key) : std::string("other");
    if (g == "other") return std::nullopt;
    return g;
}

void filter_group_bindings(BoundMap& bound, std::string_view group, const OverrideGroupOf& group_of) {
    erase_where(bound, [&](const auto& e) {
        // Component property bindings survive whatever group group_of would give them.
        if (starts_with(e.first, "componentProperties/")) return false;
        auto g = binding_key_group(e.first, group_of);
        return g && *g == group;
    });
}

// A list slot removes the bindings of that whole list, at any index: "fillStyle" erases "fill" as
// well as "fills/2/color". text_style matters only when the slot is none of the four list slots.
void filter_style_takeover(BoundMap& bound, std::string_view slot, bool text_style) {
    const char* list = slot == "fillStyle"     ? "fills"
                       : slot == "strokeStyle" ? "strokes"
                       : slot == "effectStyle" ? "effects"
                       : slot == "gridStyle"   ? "layoutGrids"
                                               : nullptr;
    if (list != nullptr) {
        erase_where(bound, [&](const auto& e) {
            auto lb = var_parse_bound_field(e.first);
            return lb && lb->list == list;
        });
        return;
    }
    if (!text_style) return;
    static constexpr std::array<std::string_view, 8> kTextKeys = {
        "fontSize", "fontFamily", "fontStyle", "fontWeight", "lineHeight", "letterSpacing", "paragraphIndent",
        "paragraphSpacing"};
    erase_where(bound, [&](const auto& e) {
        return std::find(kTextKeys.begin(), kTextKeys.end(), e.first) != kTextKeys.end();
    });
}

void filter_prop_refs(std::map<std::string, std::string>& prop_refs, std::string_view property) {
    erase_where(prop_refs, [&](const auto& e) { return e.second == property; });
}

void filter_frame_to_group(BoundMap& bound) {
    erase_where(bound, [](const auto& e) { return e.first != "opacity" && e.first != "visible"; });
}

void filter_deleted_variables(BoundMap& bound, const std::set<std::string>& deleted) {
    erase_where(bound, [&](const auto& e) { return deleted.contains(e.second); });
}

// Text styles use plain field names and are settled before the key is parsed as a list key. For
// the other kinds the list must suit the style, so a "strokes" key on a paint style has no type.
std::optional<VariableType> style_bound_field_type(const Style& style, std::string_view key) {
    if (std::holds_alternative<StyleText>(style.kind)) {
        if (is_one_of(key, {"fontSize", "lineHeight", "letterSpacing"})) return VariableType::number;
        if (is_one_of(key, {"fontFamily", "fontStyle"})) return VariableType::string;
        return std::nullopt;
    }
    auto b = var_parse_bound_field(key);
    if (!b) return std::nullopt;
    if (const auto* p = std::get_if<StylePaint>(&style.kind)) return paint_field_type(*p, *b);
    if (const auto* e = std::get_if<StyleEffect>(&style.kind)) return effect_field_type(*e, *b);
    if (const auto* g = std::get_if<StyleGrid>(&style.kind)) return grid_field_type(*g, *b);
    return std::nullopt;
}

void filter_unbindable_style_fields(Style& style) {
    // The predicate reads style.kind and the key at hand, not style.bound, so erasing from the map
    // during the walk does not affect its answers.
    erase_where(style.bound, [&](const auto& e) { return !style_bound_field_type(style, e.first); });
}

void filter_text_props_on_shape(Json& props) {
    if (!props.is_object()) return;
    for (auto it = props.begin(); it != props.end();) {
        const std::string& k = it.key();
        bool text = (k.size() >= 4 && starts_with(k, "font")) || k == "lineHeight" || k == "letterSpacing";
        if (text) it = props.erase(it);
        else ++it;
    }
}

}  // namespace zelto
