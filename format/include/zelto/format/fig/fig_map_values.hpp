#pragma once
// Value conversions of the import mapping: colours, vectors and affine transforms.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/format/fig/kiwi_value.hpp"

namespace zelto {

// An object of key, value, key, value…, built in place: the braced form first builds a [key, value]
// array per entry and then copies each. Arguments are evaluated in no set order: pass plain values.
namespace fig_json_detail {
inline void put(Json::object_t&) {}
template <class V, class... Rest>
void put(Json::object_t& out, std::string_view key, V&& value, Rest&&... rest) {
    out.emplace(std::string(key), Json(std::forward<V>(value)));
    put(out, std::forward<Rest>(rest)...);
}
}  // namespace fig_json_detail
template <class... KeyValues>
Json fig_object(KeyValues&&... key_values) {
    Json out = Json::object();
    fig_json_detail::put(out.get_ref<Json::object_t&>(), std::forward<KeyValues>(key_values)...);
    return out;
}
template <class... Values>
Json fig_array(Values&&... values) {
    Json out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    items.reserve(sizeof...(Values));
    (items.emplace_back(std::forward<Values>(values)), ...);
    return out;
}

// a, b, c, d, e, f: x' = a·x + c·y + e, y' = b·x + d·y + f.
struct FigAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    friend bool operator==(const FigAffine&, const FigAffine&) = default;
};

// p × m: m applied first.
FigAffine fig_affine_multiply(const FigAffine& p, const FigAffine& m);

// {r, g, b, a}: missing channels 0, alpha 1; anything but a record gives opaque black.
Json fig_map_color(const KiwiValue* v);
// {x, y} when both are numbers.
std::optional<Json> fig_map_vector(const KiwiValue* v);
// m00 m10 m01 m11 m02 m12, all six numbers, or none. Also called fig_matrix.
std::optional<FigAffine> fig_read_transform(const KiwiValue* v);
// [[a, c, e], [b, d, f]], null for a coefficient that is not finite.
Json fig_transform_json(const FigAffine& t);

}  // namespace zelto

namespace zelto {

// The variable a variable-data record aliases: `dataType` "ALIAS" and `value.alias.guid`.
std::optional<std::string> fig_alias_id(const KiwiValue* v);

struct FigAliasField {
    std::string_view field;
    std::string_view key;
};
// {key: {type: "VARIABLE_ALIAS", id}} for each field that aliases a variable; possibly empty.
Json fig_alias_entries(std::span<const FigAliasField> table, const KiwiValue* v);

// One element of a paint list, an effect list or a width point list; none when it doesn't read.
std::optional<Json> fig_map_paint(const KiwiValue& v);
std::optional<Json> fig_map_effect(const KiwiValue& v);
std::optional<Json> fig_map_width_point(const KiwiValue& v);
// The list forms: elements that map to nothing are dropped; not a list gives [].
Json fig_map_paints(const KiwiValue* list);
Json fig_map_effects(const KiwiValue* list);

}  // namespace zelto
