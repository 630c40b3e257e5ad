#pragma once
// Value conversions of the import mapping: colours, vectors and affine transforms.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/format/fig/fig_map_tree.hpp"
#include "zelto/format/fig/kiwi_value.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"

namespace zelto {

// a, b, c, d, e, f: x' = a·x + c·y + e, y' = b·x + d·y + f.
struct FigAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    friend bool operator==(const FigAffine&, const FigAffine&) = default;
};

// p × m: m applied first.
FigAffine fig_affine_multiply(const FigAffine& p, const FigAffine& m);

// {r, g, b, a}: missing channels 0, alpha 1; anything but a record gives opaque black.
FlatRef fig_map_color(FlatJson& t, const KiwiValue* v);
// The same channels as the import's colour.
Color fig_color(const KiwiValue* v);
// {x, y} when both are numbers.
std::optional<FlatRef> fig_map_vector(FlatJson& t, const KiwiValue* v);
// m00 m10 m01 m11 m02 m12, all six numbers, or none. Also called fig_matrix.
std::optional<FigAffine> fig_read_transform(const KiwiValue* v);
// [[a, c, e], [b, d, f]], null for a coefficient that is not finite.
FlatRef fig_transform_json(FlatJson& tree, const FigAffine& t);

}  // namespace zelto

namespace zelto {

// The variable a variable-data record aliases: `dataType` "ALIAS" and `value.alias.guid`.
std::optional<std::string> fig_alias_id(const KiwiValue* v);

struct FigAliasField {
    std::string_view field;
    std::string_view key;
};
// {key: {type: "VARIABLE_ALIAS", id}} for each field that aliases a variable; possibly empty.
FlatRef fig_alias_entries(FlatJson& t, std::span<const FigAliasField> table, const KiwiValue* v);

// One element of a paint list, an effect list or a width point list; none when it doesn't read.
std::optional<FlatRef> fig_map_paint(FlatJson& t, const KiwiValue& v);
// A paint or an effect read into the import's record; the JSON forms above write these.
// False (the record left as it was) when the element doesn't read.
bool fig_read_paint_record(const KiwiValue& v, RestPaintRecord& out);
bool fig_read_effect_record(const KiwiValue& v, RestEffectRecord& out);
// The records of a list's elements that read, added to `out`.
void fig_add_paint_records(std::vector<RestPaintRecord>& out, const KiwiValue* list);
void fig_add_effect_records(std::vector<RestEffectRecord>& out, const KiwiValue* list);
std::optional<FlatRef> fig_map_effect(FlatJson& t, const KiwiValue& v);
std::optional<FlatRef> fig_map_width_point(FlatJson& t, const KiwiValue& v);
// The list forms: elements that map to nothing are dropped; not a list gives [].
FlatRef fig_map_paints(FlatJson& t, const KiwiValue* list);
FlatRef fig_map_effects(FlatJson& t, const KiwiValue* list);

}  // namespace zelto
