#pragma once
// The parts of the import mapping that the entry composes: the node walk and the variables.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_map_context.hpp"
#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {

// The state under which the layers inside an instance are mapped. A nested instance's scope points
// at its parent's and holds only its own additions, so nested instances never copy override maps;
// a lookup walks the chain.
struct FigInstanceScope {
    std::string outer_id;
    std::vector<std::string> guid_path;
    std::vector<std::string> visited;
    // Records of the instance's own `symbolOverrides` under an enclosing instance: below the enclosing
    // instances' records. `overrides` holds the rest, above them.
    std::map<std::vector<std::string>, std::vector<const KiwiValue*>> overrides_below;
    std::map<std::vector<std::string>, std::vector<const KiwiValue*>> overrides;
    std::map<std::string, const KiwiValue*, std::less<>> assignments;
    std::string main_component;
    std::shared_ptr<const FigInstanceScope> parent;
};

// The override records for a path, the outermost scope's first.
std::vector<const KiwiValue*> fig_scope_overrides(const FigInstanceScope& scope, const std::vector<std::string>& path);
// The record assigned to a property definition, the outermost scope deciding.
const KiwiValue* fig_scope_assignment(const FigInstanceScope& scope, std::string_view def);

// The main component of an instance, its `componentId` and `componentProperties`, and the scope its
// layers are mapped under; none when it shows no layers.
std::optional<FigInstanceScope> fig_map_instance(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view guid,
                                                 const FigInstanceScope* parent, std::string_view id);
// A component's or component set's property definitions and description.
void fig_map_component(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view id);

// One layer and its subtree as a REST node, or none (left out). Also called fig_map_node.
std::optional<FlatRef> map_fig_node(FigMapContext& ctx, std::string_view guid, const FigInstanceScope* scope,
                                 const FigAffine& parent, FigLayerStack parent_stack, std::uint64_t depth);

// A top-level layer of a page as mapped (none when left out), with its record's flow starting point.
struct FigPageLayer {
    std::optional<FlatRef> layer;
    const KiwiValue* starting_point = nullptr;
};
// A page's layers as `map_fig_node` maps them one after the other. A large page's are mapped side by
// side in pieces, each in a context of its own, merged in order; where a walk in turn would have met
// a limit or a layer listed twice, they are mapped in turn instead.
std::vector<FigPageLayer> fig_map_page_layers(FigMapContext& ctx, std::span<const FigChildEntry> layers);

// The REST type of a kiwi type and the note of its conversion; none for records that are never layers.
struct FigNodeType {
    std::string_view rest;
    std::string_view note;
};
std::optional<FigNodeType> fig_node_type(std::string_view kiwi, FigLayerStack stack);

// The common properties of a layer, in their order: visibility to transform, paints, effects and
// the style references behind them.
void fig_map_node_properties(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view rest,
                             const FigAffine& parent, FigLayerStack parent_stack);
// The style node that a layer refers to by its id field or, failing that, its inherit field; records
// the reference under the kind and the style in the context's `styles`.
const KiwiValue* fig_resolve_style(FigMapContext& ctx, FigLayerStack stack, std::string_view id_field,
                                   std::string_view inherit_field, std::string_view kind, FigOut refs);

// A number field's deciding value under the key when it is finite.
void fig_copy_number(FigOut node, FigLayerStack stack, std::string_view field, std::string_view key);
// The ids of a grid's tracks (`gridColumns` or `gridRows`) in track order: by position, then id.
std::vector<std::string> fig_grid_track_ids(FigLayerStack stack, std::string_view field);
// Some track has a minimum or maximum sizing of a type other than "FLEX".
bool fig_has_sized_track(std::span<const KiwiValue> tracks);
// Clipping, auto layout and grid layout of the five container types.
void fig_map_container_layout(FigMapContext& ctx, FigOut node, FigLayerStack stack, std::string_view rest);
// How a layer sits in its container: grow, stretch, absolute position, size limits, grid cell.
void fig_map_child_layout(FigOut node, FigLayerStack stack, FigLayerStack parent_stack);
// `layoutGrids`, from the grid style when the layer refers to one.
void fig_map_layout_grids(FigMapContext& ctx, FigOut node, FigLayerStack stack, FigOut refs);
void fig_map_export_settings(FigOut node, FigLayerStack stack);

// An enum name as words of a warning: ASCII letters lower-cased, "_" as a space.
std::string fig_name_words(std::string_view name);
// `boundVariables`, the text style's bindings under `style` and `explicitVariableModes`, replacing
// what the keys held.
void fig_map_bound_variables(FigMapContext& ctx, FigOut node, FigLayerStack stack);

// A record's finite `floatValue`.
std::optional<double> fig_float_value(const KiwiValue* v) noexcept;
// Expressions nest at depths 0 to 31.
inline constexpr std::uint64_t kFigMaxExpressionDepth = 32;
// A typed variable value {type, value, resolvedType}: a literal, an alias or an expression whose every
// argument maps. Also called fig_variable_data_json.
std::optional<FlatRef> fig_map_variable_data(FlatJson& t, const KiwiValue* record, std::uint64_t depth);

// One prototype action as a REST action, or none (left out, with a note for kinds not imported).
std::optional<FlatRef> fig_map_prototype_action(FigMapContext& ctx, const KiwiValue& action, std::uint64_t depth);
// Interactions, scrolling and overlay settings.
void fig_map_prototype(FigMapContext& ctx, FigOut node, FigLayerStack stack);

// A stored outline of more bytes than this is not read.
inline constexpr std::size_t kFigOutlinedStrokeMax = 1'048'576;
// Stroke settings, corners and the constraints every layer gets.
void fig_map_strokes_corners_constraints(FigOut node, FigLayerStack stack);
std::string fig_map_constraint(FigLayerStack stack, std::string_view field, std::string_view min_word,
                               std::string_view max_word, std::string_view stretch_word);

inline constexpr std::uint64_t kFigMaxPathCommands = 200'000;
// The path of a blob: close, move, line, quadratic and cubic commands read as path text would read
// (a command after a close starts at the closed subpath's start); damaged when a command byte is
// above 4, a command is cut short, a coordinate isn't finite or there are too many.
FigPath fig_path_decode(std::span<const std::uint8_t> blob);
inline constexpr std::uint64_t kFigMaxNetworkRecords = 200'000;
// The vertices, segments and regions of a network blob; damaged when a count, index or float breaks
// the format's rules.
FigNetwork fig_network_blob(std::span<const std::uint8_t> blob);
// The layer's size over the network's normalised size on one axis ('x' or 'y'); 1 when unusable.
double fig_network_scale(FigLayerStack stack, const KiwiValue* vector_data, char axis);
// `vectorNetwork` and the caps of its open ends; false when the layer keeps its outlines only.
bool fig_map_vector_network(FigMapContext& ctx, FigOut node, FigLayerStack stack);
// A stroke cap word as the document names it.
std::string fig_map_cap(std::string_view cap);

struct FigPoint {
    double x = 0, y = 0;
};
// Where a connector's end lies in its parent's space: on the layer it is attached to (which must share
// the connector's parent), else at its stored position; none when it can't be placed.
std::optional<FigPoint> fig_connector_endpoint(FigLayerStack stack, const FigMapContext& ctx,
                                               const std::optional<std::string>& connector_parent, std::string_view field);
// A connector's caps and, without a saved path, the straight line between its ends.
void fig_map_connector(FigMapContext& ctx, FigOut node, FigLayerStack stack, const FigAffine& parent);

// The outline geometry of stars, polygons and vectors, and the point count and inner radius.
void fig_map_geometry(FigMapContext& ctx, FigOut node, FigLayerStack stack);

// The REST text style of a record chain; the default font size stands in for a missing one in the
// letter spacing.
FlatRef fig_map_text_style(FlatJson& t, FigLayerStack chain, std::optional<double> default_size);
// The text of a text layer: characters, style, overrides and line types.
void map_fig_text(FigMapContext& ctx, FigOut node, FigLayerStack stack);

// The text layer "{frame id};text" of a layer that imports as a frame with its text, inset in the
// frame; none without visible text or at the layer limit.
std::optional<FlatRef> map_fig_text_child(FigMapContext& ctx, FigOut frame, FigLayerStack stack, std::string_view frame_id,
                                       bool sticky);

// The local variables JSON of the node table, when it has a collection.
std::optional<FlatRef> fig_map_variables(FigMapContext& ctx);

// The entry with limits of its own, for tests of the bounds.
FigMapped map_fig_message_limited(const KiwiValue& message, std::string_view name, const FigLimits& limits);

}  // namespace zelto
