#pragma once
// The editors behind the properties panel's numeric fields. A typed value runs one command through the
// runner (one undo step); each step of a drag runs straight through the engine inside one gesture the
// panel opens ("Edit", or "Edit points" for vector points), closed by the drag's last step; a relative
// entry over mixed values applies to each layer's own value, one command per layer, in one gesture.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/actions/gesture_steps.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto {
class Engine;
struct Document;
struct Node;
struct LayoutGrid;
struct Brush;
}  // namespace zelto

namespace zelto::shell {

struct UiState;
struct WindowFrame;

enum class FieldEditKind : std::uint8_t { Commit = 0, DragStep = 1, None = 2 };

struct FieldEdit {
    FieldEditKind kind = FieldEditKind::None;
    bool finished = false;  // the drag ended with this step
    double value = 0;
    friend bool operator==(const FieldEdit&, const FieldEdit&) = default;
};

enum class RelativeOp : std::uint64_t { Add = 0, Multiply = 1, Divide = 2 };

struct RelativeEdit {
    RelativeOp op = RelativeOp::Add;
    double operand = 0;
    friend bool operator==(const RelativeEdit&, const RelativeEdit&) = default;
};

// Index 0 a field edit, 1 a relative edit over "Mixed", 2 nothing.
using NumericFieldEdit = std::variant<FieldEdit, RelativeEdit, std::monostate>;

// What the kit's field reported, as the editors take it.
NumericFieldEdit numeric_field_edit(const NumFieldEdit& edit);
// The plain edit of a field whose editor takes no relative entry (a relative entry is nothing).
FieldEdit field_edit_of(const NumericFieldEdit& edit);

// A number as JSON, null when not finite.
Json ui_json_number(double v);
// Value transforms: a lone lower bound takes NaN to it; two bounds keep NaN (sent as null).
double ui_at_least(double v, double lo);
double ui_clamp_keep_nan(double v, double lo, double hi);
// round(v × 100) / 100, halves away from zero.
double ui_round2(double v);

// The values the shape editors write, as JSON (null when not finite): an arc sweep in percent of a
// turn to degrees (−100..100 %), an arc ratio in percent (0..0.99), a point count (3..120, rounded),
// a star ratio in percent (0.001..1).
Json ui_write_arc_sweep(double v);
Json ui_write_arc_ratio(double v);
Json ui_write_point_count(double v);
Json ui_write_inner_ratio(double v);

// Runs `command` with the arguments a value builds: a commit through the runner, a drag step through
// the engine inside the panel's gesture named `gesture`. Nothing for None.
void ui_field_edit_run(WindowFrame wf, const FieldEdit& edit, std::string_view command, std::string_view gesture,
                       const std::function<Json(double)>& args);

// One editor of a node property: the key, the value written, and (for relative entries) the
// layer's current value in the field's unit.
struct NodeFieldEditor {
    std::string_view key;
    Json (*write)(double v) = nullptr;
    std::optional<double> (*base)(const Document& doc, const Node& n) = nullptr;
};

// The one runner of node property edits. An empty id list does nothing.
void ui_node_field_run(WindowFrame wf, std::span<const NodeId> ids, const NodeFieldEditor& editor,
                       const NumericFieldEdit& edit);

// Runs node.set {"ids", "props"}; nothing for no ids.
void ui_set_node_props(WindowFrame wf, std::span<const NodeId> ids, Json props);

// Editors of plain field edits.
void ui_node_set_number_nonneg(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_number(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_fraction(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_arc_sweep(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_arc_ratio(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_point_count(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_inner_ratio(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_count(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
// "dashes" is always [dash, gap]: each field writes its entry (at least 0) beside the other's current one.
void ui_node_set_dash(WindowFrame wf, std::span<const NodeId> ids, double gap, const FieldEdit& e);
void ui_node_set_dash_gap(WindowFrame wf, std::span<const NodeId> ids, double dash, const FieldEdit& e);
// "brush" is the stroke's whole current brush with one field replaced and every number brought into
// range: spacing 0.1..100 (1.5 when not finite), jitters 0..1 (the fields show percent), scatter 0..4.
void ui_node_set_brush_spacing(WindowFrame wf, std::span<const NodeId> ids, const Brush& current, const FieldEdit& e);
void ui_node_set_brush_scatter(WindowFrame wf, std::span<const NodeId> ids, const Brush& current, const FieldEdit& e);
void ui_node_set_brush_size_jitter(WindowFrame wf, std::span<const NodeId> ids, const Brush& current,
                                   const FieldEdit& e);
void ui_node_set_brush_rotation_jitter(WindowFrame wf, std::span<const NodeId> ids, const Brush& current,
                                       const FieldEdit& e);

// Editors of fields that run a command with a context of their own instead of ids and a key. The
// callers pass "node.set", except the track size, which runs "layout.setTrack".

// A layout grid field: the frames, the grids the section shows and the index of the edited one. The
// whole list goes out with that grid changed (unchanged when the index is past its end).
struct GridFieldContext {
    std::span<const NodeId> ids;
    std::span<const LayoutGrid> grids;
    std::size_t index = 0;
};
using GridFieldSetter = std::function<void(LayoutGrid& grid, double v)>;
// Count: rounded, at least 1 for a stretched grid (else 0), at most 1000.
void ui_grid_set_count(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridFieldContext& c);
// Opacity in percent: the colour's alpha, 0..1; a value that is not finite stores 0.
void ui_grid_set_opacity(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridFieldContext& c);
// Size, gutter or offset: the caller's setter changes the grid.
void ui_grid_set_field(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridFieldContext& c,
                       const GridFieldSetter& set);

// A track of a grid auto layout: `base` holds "ids", "axis" and "index"; the editor adds "sizing"
// ("fill" or "fixed") and "value" (at least 0).
struct TrackFieldContext {
    const Json* base = nullptr;
    bool fill = false;
};
void ui_track_set_size(WindowFrame wf, const FieldEdit& e, std::string_view command, const TrackFieldContext& c);

// The gap between wrapped lines: writes "crossGap" (at least 0) and "contentAlign": "auto" together.
void ui_layout_set_cross_gap(WindowFrame wf, const FieldEdit& e, std::string_view command,
                             std::span<const NodeId> ids);

// A grid child's cell fields, 1-based as shown: both "gridColumn" and "gridRow" (0-based, at least 0)
// are written, the edited one from the value and the other from `other`.
struct GridCellContext {
    NodeId id = 0;
    double other = 1;  // the current column for the row field, the current row for the column field
};
void ui_grid_cell_set_row(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridCellContext& c);
void ui_grid_cell_set_column(WindowFrame wf, const FieldEdit& e, std::string_view command, const GridCellContext& c);

// Editors that also take relative entries, each over its layer's own value.
void ui_node_edit_corner_radius(WindowFrame wf, std::span<const NodeId> ids, std::string_view key,
                                const NumericFieldEdit& e);
void ui_node_edit_stroke_weight(WindowFrame wf, std::span<const NodeId> ids, std::string_view key,
                                const NumericFieldEdit& e);
void ui_node_edit_opacity(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
void ui_node_edit_x(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e,
                    const Document& doc);
void ui_node_edit_y(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e,
                    const Document& doc);
void ui_node_edit_rotation(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
void ui_node_edit_width(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
void ui_node_edit_height(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
// The corner smoothing field (percent) and the shape fields whose relative entries apply per layer too.
void ui_node_edit_smoothing(WindowFrame wf, std::span<const NodeId> ids, const NumericFieldEdit& e);

// A layer's rotation as the panel shows it: degrees counter-clockwise in (−180, 180], 2 decimals.
double ui_node_rotation_degrees(const Node& n);

// Editors of the vector edit panel's fields: the commands act on the session's selected points; a
// drag is one gesture "Edit points".
void ui_point_edit_width_t(WindowFrame wf, std::string_view command, const FieldEdit& e, std::uint64_t index);
void ui_point_edit_width(WindowFrame wf, std::string_view command, const FieldEdit& e, std::uint64_t index);
void ui_point_edit_width_side(WindowFrame wf, std::string_view command, const FieldEdit& e, std::uint64_t index,
                              std::string_view side);
void ui_point_edit_x(WindowFrame wf, std::string_view command, const FieldEdit& e);
void ui_point_edit_y(WindowFrame wf, std::string_view command, const FieldEdit& e);
void ui_point_edit_box_width(WindowFrame wf, std::string_view command, const FieldEdit& e);
void ui_point_edit_box_height(WindowFrame wf, std::string_view command, const FieldEdit& e);
void ui_point_edit_radius(WindowFrame wf, std::string_view command, const FieldEdit& e);

}  // namespace zelto::shell
