#pragma once
// One-pass cleanups of keyed maps: each removes, in key order, the entries its rule picks.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {

// A list binding: "fill", "fills", "fills/0" (fill 0 colour), "stroke" (stroke 0 colour) or
// list/index/field with list one of fills, strokes, effects, layoutGrids.
struct ListBinding {
    std::string list;
    std::uint64_t index = 0;
    std::string field;
    friend bool operator==(const ListBinding&, const ListBinding&) = default;
};
std::optional<ListBinding> var_parse_bound_field(std::string_view key);
// "stops/<j>/color" with j one or more ASCII digits (no overflow): j.
std::optional<std::uint64_t> var_parse_stop_field(std::string_view field);

using BoundMap = std::map<std::string, std::string>;

// The override group of a plain property key ("other" for none), as the node property code names it.
using OverrideGroupOf = std::function<std::string(std::string_view key)>;

// Group of a binding key; none for keys of no group (layout-grid list bindings, "other").
std::optional<std::string> binding_key_group(std::string_view key, const OverrideGroupOf& group_of);

void filter_group_bindings(BoundMap& bound, std::string_view group, const OverrideGroupOf& group_of);
// `slot`: "fillStyle", "strokeStyle", "effectStyle", "gridStyle" or another slot; `text_style`:
// whether the linked style is a text style.
void filter_style_takeover(BoundMap& bound, std::string_view slot, bool text_style);
void filter_prop_refs(std::map<std::string, std::string>& prop_refs, std::string_view property);
void filter_frame_to_group(BoundMap& bound);
void filter_deleted_variables(BoundMap& bound, const std::set<std::string>& deleted);
// The type a variable bound to one of a style's fields must have; none when the style's kind has no
// such field (a text style takes plain keys only, never a list binding).
std::optional<VariableType> style_bound_field_type(const Style& style, std::string_view key);
// Drops the style's bindings to fields it does not have.
void filter_unbindable_style_fields(Style& style);

// Pasted onto a layer that is not text: font keys of 4+ bytes, "lineHeight", "letterSpacing" go.
void filter_text_props_on_shape(Json& props);

// A component copied into another document keeps an instance-swap property only when its default
// component came along: `copied` maps the old ids of the copied nodes to their new ones.
template <class IdMap>
void filter_instance_swap_defaults(std::map<std::string, PropDef>& props, const IdMap& copied) {
    for (auto it = props.begin(); it != props.end();) {
        const auto* swap = std::get_if<PropInstanceSwap>(&it->second);
        if (swap != nullptr && !copied.contains(swap->default_value)) it = props.erase(it);
        else ++it;
    }
}

// Keeps only the entries whose key is in `keep` (modes of an extended collection, present clients).
template <class K, class V, class Keep>
void filter_keep_keys(std::map<K, V>& m, const Keep& keep) {
    for (auto it = m.begin(); it != m.end();) {
        if (std::find(keep.begin(), keep.end(), it->first) == keep.end()) it = m.erase(it);
        else ++it;
    }
}

// Drops the answers of the same server as `server` (a map keyed by server address), before a
// fresh answer is stored.
template <class AnswerMap>
void filter_same_server(AnswerMap& answers, std::string_view server) {
    for (auto it = answers.begin(); it != answers.end();) {
        if (live_same_server(it->first, server)) it = answers.erase(it);
        else ++it;
    }
}

}  // namespace zelto
