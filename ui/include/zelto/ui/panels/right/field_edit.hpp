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

#include "zelto/base/json.hpp"
#include "zelto/doc/node_id.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto {
class Engine;
struct Document;
struct Node;
}  // namespace zelto

namespace zelto::shell {

struct UiState;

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

// The gesture owner of panel edits.
inline constexpr std::string_view kPanelGestureOwner = "panel";

// A number as JSON, null when not finite.
Json ui_json_number(double v);
// Value transforms: a lone lower bound takes NaN to it; two bounds keep NaN (sent as null).
double ui_at_least(double v, double lo);
double ui_clamp_keep_nan(double v, double lo, double hi);
// round(v × 100) / 100, halves away from zero.
double ui_round2(double v);

// Runs `command` with the arguments a value builds: a commit through the runner, a drag step through
// the engine inside the panel's gesture named `gesture`. Nothing for None.
void ui_field_edit_run(UiState& ui, const FieldEdit& edit, std::string_view command, std::string_view gesture,
                       const std::function<Json(double)>& args);

// One editor of a node property: the key, the value written, and (for relative entries) the
// layer's current value in the field's unit.
struct NodeFieldEditor {
    std::string_view key;
    Json (*write)(double v) = nullptr;
    std::optional<double> (*base)(const Document& doc, const Node& n) = nullptr;
};

// The one runner of node property edits. An empty id list does nothing.
void ui_node_field_run(UiState& ui, std::span<const NodeId> ids, const NodeFieldEditor& editor,
                       const NumericFieldEdit& edit);

// Runs node.set {"ids", "props"}; nothing for no ids.
void ui_set_node_props(UiState& ui, std::span<const NodeId> ids, Json props);

// Editors of plain field edits.
void ui_node_set_number_nonneg(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_number(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_fraction(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_arc_sweep(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_arc_ratio(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_point_count(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_inner_ratio(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_count(UiState& ui, std::span<const NodeId> ids, std::string_view key, const FieldEdit& e);
void ui_node_set_dash(UiState& ui, std::span<const NodeId> ids, double gap, const FieldEdit& e);
void ui_node_set_dash_gap(UiState& ui, std::span<const NodeId> ids, double dash, const FieldEdit& e);

// Editors that also take relative entries, each over its layer's own value.
void ui_node_edit_corner_radius(UiState& ui, std::span<const NodeId> ids, std::string_view key,
                                const NumericFieldEdit& e);
void ui_node_edit_stroke_weight(UiState& ui, std::span<const NodeId> ids, std::string_view key,
                                const NumericFieldEdit& e);
void ui_node_edit_opacity(UiState& ui, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
void ui_node_edit_x(UiState& ui, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e,
                    const Document& doc);
void ui_node_edit_y(UiState& ui, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e,
                    const Document& doc);
void ui_node_edit_rotation(UiState& ui, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
void ui_node_edit_width(UiState& ui, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
void ui_node_edit_height(UiState& ui, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e);
// The corner smoothing field (percent) and the shape fields whose relative entries apply per layer too.
void ui_node_edit_smoothing(UiState& ui, std::span<const NodeId> ids, const NumericFieldEdit& e);

// A layer's rotation as the panel shows it: degrees counter-clockwise in (−180, 180], 2 decimals.
double ui_node_rotation_degrees(const Node& n);

// Editors of the vector edit panel's fields: the commands act on the session's selected points; a
// drag is one gesture "Edit points".
void ui_point_edit_width_t(UiState& ui, std::string_view command, const FieldEdit& e, std::uint64_t index);
void ui_point_edit_width(UiState& ui, std::string_view command, const FieldEdit& e, std::uint64_t index);
void ui_point_edit_width_side(UiState& ui, std::string_view command, const FieldEdit& e, std::uint64_t index,
                              std::string_view side);
void ui_point_edit_x(UiState& ui, std::string_view command, const FieldEdit& e);
void ui_point_edit_y(UiState& ui, std::string_view command, const FieldEdit& e);
void ui_point_edit_box_width(UiState& ui, std::string_view command, const FieldEdit& e);
void ui_point_edit_box_height(UiState& ui, std::string_view command, const FieldEdit& e);
void ui_point_edit_radius(UiState& ui, std::string_view command, const FieldEdit& e);

// Ends a panel gesture left open by a drag whose last step never came (no button is down any more).
// Gestures of other owners (a text edit) are left alone.
void ui_panel_gesture_watchdog(UiState& ui, bool button_down);

}  // namespace zelto::shell
