#pragma once
// The Layout section of the Design tab (auto layout, dimensions and sizing, gaps, grid tracks and a
// grid child's cell) and the Scale tool's section. The sections draw and send commands; what they
// show is worked out by the functions below, afresh every frame, which the sections and their tests
// share.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// ---- Layout section

void layout_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);

// What the section derives from the selection. Missing ids are skipped, except that they make the
// selection not frame-like and fail the grid-children test.
struct LayoutSelection {
    std::optional<AutoLayout> shared;  // every found layer has one and all are equal
    bool frame_like = false;
    bool instance_locked = false;  // an instance, or inside one
    bool inside_instance = false;  // inside an instance (an instance itself is not)
    bool grid_children = false;    // every id a non-absolute child of a grid layout
    bool clip_all = false;         // every found layer clips
};
LayoutSelection layout_selection(const Document& doc, std::span<const NodeId> ids);

enum class LayoutHeaderButton : std::uint8_t { None, Add, Remove };
LayoutHeaderButton layout_header_button(const LayoutSelection& s);

// The main alignment's JSON name.
std::string_view json_of_main_align(MainAlign a);

// The alignment pad: cell (column c, row r), each 0..2.
UiVec2 layout_pad_cell_centre(UiVec2 pad_top_left, int c, int r);
// Whether the cell shows a bar (its main and cross positions both selected).
bool layout_pad_cell_selected(const AutoLayout& al, int c, int r);
// The props a click on the cell sends.
Json layout_pad_click_props(const AutoLayout& al, int c, int r);

// Shown padding: left when it equals right (top when it equals bottom), else none.
std::optional<double> layout_padding_h(const AutoLayout& al);
std::optional<double> layout_padding_v(const AutoLayout& al);

// The gap field's value: the gap, none ("Auto") in a space mode.
std::optional<double> layout_gap_shown(const AutoLayout& al);
// The auto-gap dropdown's text: "Space between", "Space around", "Space evenly" or "Fixed gap".
std::string_view layout_auto_gap_text(MainAlign a);

void layout_direction_row(bool enabled, WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids,
                          const AutoLayout& al);
void layout_gap_row(bool grid, WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al);
void layout_auto_gap_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids);
void layout_wrap_gap_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids);
void layout_advanced_scope(bool enabled, WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids,
                           const AutoLayout& al, const Document& doc);
void grid_layout_rows(bool enabled, WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
void layout_dimensions_slot(bool enabled, WindowFrame wf, UiContext& ctx, const Document& doc,
                            std::span<const NodeId> ids, bool shared);

// One row of the grid track list.
struct TrackRow {
    std::string_view axis;  // "columns" or "rows"
    std::uint64_t index = 0;
    GridTrack stored;       // fill 1 past the stored list's end
    double shown = 0;       // fr for a fill track, else the resolved size at two decimals
};
inline constexpr std::size_t kMaxTrackRows = 24;
// The track rows of a single selected grid frame, columns then rows, at most 24 per axis, from one
// resolve of the grid; empty for any other selection.
std::vector<TrackRow> layout_track_rows(const Document& doc, std::span<const NodeId> ids, const AutoLayout& al);

// A grid child's rows.
struct GridChildValues {
    // One selected layer placed by its parent's grid: the 0-based cell and whether it has an anchor.
    std::optional<std::array<std::uint64_t, 2>> cell;
    bool anchored = false;
    std::optional<std::uint32_t> column_span, row_span;  // 0 reads 1; none: mixed
    bool align_h_mixed = false, align_v_mixed = false;
    std::optional<CellAlign> align_h, align_v;  // none and not mixed: "Auto"
};
GridChildValues grid_child_values(const Document& doc, std::span<const NodeId> ids);

// ---- Dimensions rows

void dimensions_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, bool shared);

enum class ConstrainState : std::uint8_t { Off, On, Mixed };
struct DimensionsValues {
    std::optional<double> width, height;  // two decimals, none when they differ
    ConstrainState constrain = ConstrainState::Off;
    bool al_frames = false, al_children = false, all_text = false, none_absolute = false;
    bool sizing_offered = false, hug_offered = false, fill_offered = false, limits_offered = false;
    std::array<std::optional<Sizing>, 2> sizing;  // horizontal, vertical; none: mixed
    std::array<bool, 2> has_limit{};
    const Node* first = nullptr;
    // Limits in key order minWidth, maxWidth, minHeight, maxHeight: set on some layer, and the
    // common value (two decimals) when every found layer has it and all agree.
    std::array<bool, 4> limit_any{};
    std::array<std::optional<double>, 4> limit_common;
};
DimensionsValues dimensions_values(const Document& doc, std::span<const NodeId> ids, bool shared);

// The keys and texts of one axis.
struct SizingAxis {
    std::string_view sizing_key, min_key, max_key, add_min, add_max, remove_both, min_label, max_label;
};
const SizingAxis& sizing_axis(bool horizontal);

// The sizing dropdown's text.
std::string_view sizing_text(std::optional<Sizing> s);

// One entry of a sizing menu: its English text (empty for the separator) and the props it sends.
struct SizingMenuEntry {
    std::string_view label;
    Json props;
};
struct SizingMenuInput {
    bool hug_from_auto_layout = false, all_text = false, fill_allowed = false, show_limits = false;
    const SizingAxis* axis = nullptr;
    const Node* first = nullptr;
    bool horizontal = true;
    double current_size = 0;
    bool has_limits = false;
};
std::vector<SizingMenuEntry> layout_sizing_menu_entries(const SizingMenuInput& in);
void layout_sizing_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const SizingMenuInput& in);

// ---- Scale section

void ui_scale_panel(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);

struct ScaleEdit {
    bool changed = false;
    double factor = 1;
};
// The union of the world boxes of the layers that have one.
std::optional<Rect> scale_selection_bounds(const Document& doc, std::span<const NodeId> ids);
// v ÷ size when size > 1e-9.
std::optional<double> scale_factor_from_size(double v, double size);
// "tl" … "br" by row and column (each clamped to 2).
std::string_view scale_anchor_name(int column, int row);
// The transform.scale arguments for the edit, none when it runs nothing.
std::optional<Json> scale_command_args(std::span<const NodeId> ids, const Rect& bounds,
                                       std::array<std::uint8_t, 2> anchor, const ScaleEdit& edit);

void scale_size_rows(UiContext& ctx, float row_height, const Rect& bounds, float field_width, ScaleEdit& out);
UiRect scale_factor_row(WindowFrame wf, UiContext& ctx, float row_height, float inset, float field_width,
                        ScaleEdit& out, std::array<std::uint8_t, 2> anchor);
// The 3 × 3 anchor grid; the dot clicked this frame.
std::optional<std::array<std::uint8_t, 2>> ui_scale_anchor_grid(UiContext& ctx, std::uint8_t column,
                                                                std::uint8_t row);

}  // namespace zelto::shell
