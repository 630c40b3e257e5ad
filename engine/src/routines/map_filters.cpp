/*
 * Removes entries from variable bindings, property references and JSON properties when an edit
 * makes them obsolete, such as a style taking over a list or a variable being deleted. The filters
 * change the map they are given in place and report nothing back. Those that deal with paint,
 * effect and grid lists rely on var_parse_bound_field to split a key into list, index and field,
 * so a key form added there affects them too.
 */
#include "zelto/engine/routines/map_filters.hpp"

#include <array>
#include <charconv>

namespace zelto {
namespace {

template <class M, class Pred>
void erase_where(M& m, Pred pred) {
    for (auto it = m.begin(); it != m.end();) {
        // erase returns the next entry; stepping an iterator whose entry was just erased would be
        // invalid.
        if (pred(*it)) it = m.erase(it);
        else ++it;
    }
}

// substr stops at the end of s, so a text shorter than the prefix compares unequal and nothing is
// read out of range.
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

// The short names mean the colour of entry 0. Other keys need a known list, a decimal index and a
// field: "fills/2/opacity" gives fills, 2 and opacity. The field is all that follows the second
// slash and may contain slashes itself.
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
    // Catches an index too large for 64 bits, which the digit check lets through.
    if (r.ec != std::errc() || r.ptr != index.data() + index.size()) return std::nullopt;
    return ListBinding{std::string(list), i, std::string(field)};
}

// Layout grid keys and keys in the group "other" belong to no group, so filter_group_bindings
// keeps them. With an empty group_of, every key that isn't a list binding counts as "other".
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
        // Bindings of component properties stay whatever group_of would say about them.
        if (starts_with(e.first, "componentProperties/")) return false;
        auto g = binding_key_group(e.first, group_of);
        return g && *g == group;
    });
}

// The four slots tied to a list drop all bindings into that list, including short names such as
// "fill". This calls the parser directly, because binding_key_group would hide layout grids. Any
// other slot matters only for a text style.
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
    // Compares the value, which names the property, and not the key; several references to one
    // property all go.
    erase_where(prop_refs, [&](const auto& e) { return e.second == property; });
}

void filter_frame_to_group(BoundMap& bound) {
    // An allow list: only these two bindings survive, so a new kind of binding is dropped unless
    // it is added here.
    erase_where(bound, [](const auto& e) { return e.first != "opacity" && e.first != "visible"; });
}

void filter_deleted_variables(BoundMap& bound, const std::set<std::string>& deleted) {
    // The value holds the variable's id, so every field bound to a deleted variable is released.
    erase_where(bound, [&](const auto& e) { return deleted.contains(e.second); });
}

void filter_text_props_on_shape(Json& props) {
    if (!props.is_object()) return;
    for (auto it = props.begin(); it != props.end();) {
        const std::string& k = it.key();
        // Decided before the erase, because k refers to the key inside the entry that is about to
        // go.
        bool text = (k.size() >= 4 && starts_with(k, "font")) || k == "lineHeight" || k == "letterSpacing";
        if (text) it = props.erase(it);
        else ++it;
    }
}

}  // namespace zelto
