#pragma once
// The Design tab of the right panel: its body, the page section, the layer header, position, shape
// parameter rows and appearance. Every edit runs a command; the values shown are worked out afresh
// every frame by the functions below, which the sections and their tests share.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/document/color.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/stroke.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/variables/binding.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The body of the Design tab for the active document.
void design_tab_body(WindowFrame wf, UiContext& ctx);

// Sections, each for the selection in selection order.
void layer_header(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
void alignment_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
void appearance_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
// The arc rows of ellipses, else the polygon and star rows; whether anything was drawn.
bool shape_param_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
// The block of sections and top-level frames (section colour, status and its follow-up rows).
void ui_section_props(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
// The two check rows "Frame" and "Group" of the layer header's kind menus: choosing the other kind
// converts the selection, either choice closes the menu.
void convert_kind_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, bool frame_current);
// The row of one gradient stop: its swatch, "Stop {n}  {hex}" and the button that binds its colour.
// `key` is the colour's binding key ("fills/0/stops/2/color").
void gradient_stop_color_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                             float chip_width, std::optional<ColorStop> stop, std::uint64_t index, UiColor text,
                             UiColor fill);
// "Stop 3  3366FF" for the third stop of that colour.
std::string gradient_stop_label(std::uint64_t index, const Color& color);
// Presets of the Frame tool: a click makes a frame of that size and returns to the Move tool.
void frame_presets_panel(WindowFrame wf, UiContext& ctx);

// ---- What the sections show

// Whether every id is found and passes; an id that is missing fails.
template <class Pred>
bool every_found(const Document& doc, std::span<const NodeId> ids, Pred&& pred);
bool all_frame_like(const Document& doc, std::span<const NodeId> ids);
// Whether no id lies inside an instance (stops at the first that does).
bool selection_free_of_instance_content(const Document& doc, std::span<const NodeId> ids);

// Page section: local variables (not copies of library variables) and whether the document has a
// style of its own.
std::size_t local_variable_count(const Document& doc);
bool has_own_style(const Document& doc);
// The page's background, #F5F5F5 for a missing page.
Color page_background(const Document& doc, NodeId page);
// The command a typed background runs: the colour text, none for text that is not a colour.
std::optional<std::string> page_background_command_color(std::string_view typed);

// The formatted shortcut of a command's app action, empty when it has none.
std::string menu_shortcut(std::string_view command);

// Which rows the section and status block shows.
struct SectionPropsRows {
    bool shown = false;         // every id a section, or a frame, component or set on a page or section
    bool all_sections = false;  // adds "Section color" and "Hide contents"
    bool change_row = false;    // a layer ready for development changed since
    std::optional<std::string> last_change;  // the shared developer note, when not empty
};
SectionPropsRows section_props_rows(const Document& doc, std::span<const NodeId> ids);

// Position: values shared by the selection, none when they differ or no id is found.
struct PositionValues {
    std::optional<double> x, y, rotation;
    bool all_auto_layout_children = false;
    std::optional<bool> absolute;  // none: mixed
    bool constraints_shown = false;
    std::optional<Constraints> constraints;  // none: mixed
};
PositionValues position_values(const Document& doc, std::span<const NodeId> ids);
// C = max(40, (W − 72) / 2).
float position_column_width(float available);
std::string_view constraint_h_label(HConstraint c);
std::string_view constraint_v_label(VConstraint c);
// "LeftRight" → "Left & right", "TopBottom" → "Top & bottom", other texts unchanged.
std::string constraint_label(std::string_view variant);

// Shape parameter rows.
struct ArcValues {
    std::optional<double> start, sweep, ratio;  // degrees, percent of a turn, percent
};
std::optional<ArcValues> arc_values(const Document& doc, std::span<const NodeId> ids);
struct PolygonValues {
    std::optional<std::uint32_t> count;
    std::optional<double> ratio;  // percent, 1 decimal, stars only
    bool all_stars = false;
};
std::optional<PolygonValues> polygon_values(const Document& doc, std::span<const NodeId> ids);

// Variable mode rows of frame-like layers; whether anything was drawn.
bool variable_mode_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
enum class VariableModeState : std::uint8_t { Auto, Mixed, Pinned };
struct VariableModeRow {
    VariableModeState state = VariableModeState::Auto;
    std::string pinned;     // the pinned mode's id
    std::string auto_text;  // "Auto ({mode})"
    std::string text;       // what the dropdown shows
};
VariableModeRow variable_mode_row(const Document& doc, std::span<const NodeId> ids, const ModeCollectionEntry& entry,
                                  const std::optional<ModeChoices>& inherited);
// The command a choice runs (none: nothing runs); `mode` none is Auto.
std::optional<std::pair<std::string, Json>> variable_mode_command(const ModeCollectionEntry& entry,
                                                                  std::span<const NodeId> ids,
                                                                  const std::optional<std::string>& mode);

// The vector edit panel: the values it shows for the session.
template <class T>
struct VecChoice {
    std::optional<T> value;  // none and not mixed: no point stores one ("Same as layer")
    bool mixed = false;
};
struct VectorPanelValues {
    float field_width = 40;
    bool width_mode = false;
    // Width-point mode: set when a width point of the layer's profile is selected.
    std::optional<std::uint64_t> width_point_index;
    double width_t = 0, width_scale = 0, stroke_weight = 0, left_side = 0, right_side = 0;
    // Point mode.
    bool vector_layer = false;
    std::vector<std::uint64_t> points;
    std::optional<Point> position;  // smallest x and y in the parent's coordinates
    std::optional<Point> size;      // the points' box along the layer's axes
    std::optional<double> radius;   // none: mixed
    VecChoice<HandleMirroring> mirroring;
    VecChoice<StrokeCap> cap;
    VecChoice<StrokeJoin> join;
};
VectorPanelValues vector_panel_values(const Document& doc, const VectorEditSession& session, float available);
void vector_points_panel(WindowFrame wf, UiContext& ctx, const Document& doc, const VectorEditSession& session);

// Layer header.
std::string layer_kind_label(const Document& doc, std::span<const NodeId> ids);
enum class HeaderMode : std::uint8_t { Label, Group, Frame };
HeaderMode layer_header_mode(const Document& doc, std::span<const NodeId> ids);
// The centre of the chevron from the row's left edge: 26 + 6.5 × label bytes.
float layer_header_chevron_x(std::string_view shown_label);
std::string_view bool_op_label(BoolOp op);

// Appearance.
struct AppearanceValues {
    bool all_hidden = false;  // every found layer hidden
    bool all_masks = false;
    std::optional<MaskType> mask_type;
    std::optional<double> opacity;  // whole percent
    bool radius_kinds = false, corner_kinds = false;
    std::optional<double> radius;
    std::optional<std::array<double, 4>> corners;
    std::optional<double> smoothing;  // whole percent
    std::optional<BlendMode> blend;
};
AppearanceValues appearance_values(const Document& doc, std::span<const NodeId> ids);
std::string_view blend_mode_label(BlendMode m);
std::string_view mask_type_label(MaskType m);
// The shared blend mode menu rows; the mode chosen this frame.
std::optional<BlendMode> blend_mode_menu(UiContext& ctx, bool include_pass_through);

template <class Pred>
bool every_found(const Document& doc, std::span<const NodeId> ids, Pred&& pred) {
    for (NodeId id : ids) {
        const Node* n = doc_nodes_get(doc.nodes, id);
        if (!n || !pred(*n)) return false;
    }
    return true;
}

}  // namespace zelto::shell
