#pragma once
// The field writers of one layer of the exchange-file export: geometry blobs, the fields every kind
// shares, paints, layout grids and character styles. Each appends to or returns message values of
// the export schema and never fails; what can't be carried is a warning.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/format/fig/fig_writer.hpp"

namespace zelto {

// The one context every writer takes.
using FigWriteContext = FigWriter;

// Which paint list of a layer a binding belongs to.
enum class FigPaintList : std::uint8_t { fills, strokes };

// The variable bindings of one layer, as the field writers look them up. Positions count every
// paint and stop of the document's lists from 0.
struct FigBindings {
    std::vector<KiwiValue> entries;  // of "variableConsumptionMap"
    std::map<std::pair<FigPaintList, std::size_t>, KiwiValue> paint_colors;
    std::map<std::tuple<FigPaintList, std::size_t, std::size_t>, KiwiValue> stop_colors;
    std::map<std::pair<std::size_t, std::string>, KiwiValue> grid_fields;    // "count", "offset", "size", "gutter"
    std::map<std::pair<std::size_t, std::string>, KiwiValue> effect_fields;  // "color", "radius", "spread", "offsetX", "offsetY", "startRadius"
};

// Saturates: a value past the target's range gives its nearest end, NaN gives 0.
std::int64_t fig_saturate_i64(double v, std::int64_t lo, std::int64_t hi);
inline std::uint32_t fig_cap_u32(std::uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(v); }

// The writers' short forms of message values: a number as the schema's float, an enumeration by
// its name, and {x, y}.
namespace fig_value_forms {
inline KiwiValue f32(double v) { return KiwiValue::float32(fig_float(v)); }
inline KiwiValue en(const char* name) { return KiwiValue::enumeration(name); }
inline KiwiValue vec(double x, double y) { return kiwi_object("x", f32(x), "y", f32(y)); }
}  // namespace fig_value_forms

// ---- Geometry
// One command byte and its points, each x then y as little-endian 32-bit floats.
void fig_blob_push_command(std::vector<std::uint8_t>& blob, std::uint8_t command, std::span<const Point> points);
std::vector<std::uint8_t> fig_path_blob(const BezPath& path);
// The named geometry field as one path of the registered blob; nothing for an empty or refused path.
void fig_write_geometry(FigWriter& w, std::string_view field, const BezPath& path, bool odd, FigFields& fields);
// The layer's box (or full ellipse) grown outward by `offset`; none when a side is not positive.
std::optional<BezPath> fig_shape_outline(const Node& node, bool full_ellipse, double offset);
// Whether the ellipse is whole: no hole and a sweep of at least one turn.
bool fig_is_full_ellipse(const EllipseKind& e);
// "vectorData" and the network's "fillGeometry" of a vector layer.
void fig_write_vector_data(FigWriter& w, const Node& node, const VectorNetwork& net, FigFields& fields);
// "strokeGeometry" of a layer when its stroke is simple enough to outline.
void fig_write_stroke_geometry(FigWriter& w, const Node& node, FigFields& fields);
const char* fig_stroke_cap_name(StrokeCap cap);
const char* fig_stroke_join_name(StrokeJoin join);

// ---- Strokes wider on one side
struct FigOutlineLimits {
    std::size_t elements = 50'000;       // of the stroke's outline
    std::size_t text_bytes = 1'048'576;  // of the kept-stroke JSON
};
struct FigOutlinedStroke {
    Node node;          // a vector filled with the stroke's outline
    std::string kept;   // kind, fills, strokes and stroke as they were, compact JSON
};
// A shape or vector whose only visible paint is a stroke with a biased width profile, as a filled
// vector; nothing for any other layer or when the outline or the kept text passes its limit.
std::optional<FigOutlinedStroke> fig_outline_sided_stroke(const Node& node, const FigOutlineLimits& limits = {});

// ---- Fields every kind shares
void fig_write_common_fields(FigWriter& w, const Node& node, const Node* parent, FigFields& fields);
// The binding tables of a layer's bound fields.
FigBindings fig_write_variable_bindings(FigWriter& w, const Node& node);
// The data naming a variable by id or name; none, with a warning, when it isn't written.
std::optional<KiwiValue> fig_variable_alias_data(FigWriter& w, std::string_view reference);
// "variableModeBySetMap" of a page or layer when one of its chosen modes is written.
void fig_write_variable_modes(FigWriter& w, const Node& node, FigFields& fields);
KiwiValue fig_grid_tracks_value(std::span<const std::uint32_t> track_ids);

// ---- Effects
KiwiValue fig_effect_value(FigWriter& w, const Effect& effect, std::size_t index, const FigBindings& bindings);
void fig_blur_fields(FigFields& fields, std::string_view type, const Blur& blur);

// ---- Paints
const char* fig_blend_mode_name(BlendMode blend);
std::optional<KiwiValue> fig_write_paint(FigWriter& w, const Paint& paint, FigPaintList list, std::size_t position,
                                         const FigBindings& bindings);
KiwiValue fig_paints_value(FigWriter& w, const std::vector<Paint>& paints, FigPaintList list,
                           const FigBindings& bindings);
// The inverse of the frame spanned by the gradient's handles; identity and a warning when flat.
KiwiValue fig_gradient_transform(FigWriter& w, const Gradient& g);

// ---- Instances
// symbolData, derivedSymbolData and componentPropAssignments of an instance of a written component.
void fig_write_instance(FigWriter& w, const Node& node, NodeId main, const std::map<std::string, DocValue>& props,
                        FigFields& fields);
// The instance's fields that differ from the main's, then the cleared values of fields only the main has.
FigFields fig_override_fields(FigFields instance, const FigFields& main);
// Floats equal when within max(|a|, 1) * 0.001 + tolerance of scale * b; arrays and objects position by position.
bool fig_kiwi_scaled_eq(const KiwiValue& a, const KiwiValue& b, double scale, double tolerance);

// ---- Component properties, variable set modes and scopes
// None for variant and slot definitions, unregistered ones and swaps whose default isn't written.
std::optional<KiwiValue> fig_write_prop_def(FigWriter& w, const std::string& name, const PropDef& def);
// The entry of a layer field driven by a property; none when its definition isn't registered.
std::optional<KiwiValue> fig_write_prop_ref(FigWriter& w, std::string_view field, const std::string& property);
std::optional<KiwiValue> fig_write_variable_set_mode(const std::string& collection, const Mode& mode, std::uint64_t position,
                                                     const std::map<std::pair<std::string, std::string>, std::uint32_t>& modes);
std::optional<std::string_view> fig_variable_scope_name(std::string_view scope);

// ---- Prototype interactions
// An action to a written layer with the interaction's transition, duration and easing.
std::optional<KiwiValue> fig_prototype_action(FigWriter& w, const Interaction& it, NodeId dest, const char* navigation);
std::optional<KiwiValue> fig_write_action(FigWriter& w, const Interaction& it, const Action& action);
// None when the key has no code or no action is written.
std::optional<KiwiValue> fig_write_interaction(FigWriter& w, const Interaction& it);

// ---- Text
// The text fields of a text layer; `layer_fills` fill the override entries when the base style
// has fills of its own.
void fig_write_text(FigWriter& w, const TextData& text, const std::vector<Paint>& layer_fills, FigFields& fields);

// ---- Layout grids, character styles, base fields
KiwiValue fig_write_layout_grid(const LayoutGrid& grid, std::size_t position,
                                const std::map<std::pair<std::size_t, std::string>, KiwiValue>& grid_fields);
void fig_write_text_style(const TextStyle& style, FigFields& fields);
inline FigFields fig_base_fields() { return fig_default_node_fields(); }
KiwiValue fig_kiwi_str(std::string_view text);

}  // namespace zelto
