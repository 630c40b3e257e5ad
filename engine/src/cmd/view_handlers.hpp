#pragma once
// Handlers of the view module: tools, zoom and viewport, display flags, panels and windows,
// themes, preferences, app and help; and the link to the canvas tools that `tool.place` drives.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zelto/curves/point.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/doc/width_profile.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// ---- The canvas tools, as the tool commands use them

enum class ToolPointerKind : std::uint8_t { press, move, release };

struct ToolPointerEvent {
    Point page;                  // page units
    std::uint8_t modifiers = 0;  // modifier key flags; none for a click by command
    ToolPointerKind kind = ToolPointerKind::press;
};

// The canvas tools' entry points. The canvas tools install them once at start-up; a build without
// them leaves the slot empty and `tool.place` is refused as unavailable.
struct CanvasTools {
    // Switches the active tool (finishing a pending pen operation, ending vector editing for tools
    // other than move, scale and hand, resetting the drag).
    void (*select)(Engine& e, std::uint8_t kind) = nullptr;
    // Pointer handling: a press and a release at one point is a click, with which the shape and
    // frame tools make their default layer, record it as one undo step and select it.
    CmdStatus (*pointer)(Engine& e, const ToolPointerEvent& ev) = nullptr;
    // The tool state's Scale anchor, column then row (0..2 each; larger values read as 2).
    std::array<std::uint8_t, 2>* (*scale_anchor)(Engine& e) = nullptr;
    // The brush new Pencil strokes get; none for plain strokes.
    std::optional<Brush>* (*pencil_brush)(Engine& e) = nullptr;
};

// The installed canvas tools, or null.
const CanvasTools* view_canvas_tools();
// Installs the canvas tools (null removes them); answers the previous ones.
const CanvasTools* view_set_canvas_tools(const CanvasTools* tools);

// The tool kind of a name compared ignoring ASCII case (the eyedropper's name included).
std::optional<std::uint8_t> tool_kind_from_name(std::string_view name);
// Choose tool: refused for tools other than move and hand while the document can't be edited.
CmdResult view_choose_tool(Engine& e, std::uint8_t kind);

// ---- Tool commands
CmdResult cmd_tool_set(Engine& e, const Json& args);
CmdResult cmd_tool_place(Engine& e, const Json& args);
CmdResult cmd_tool_scale_anchor(Engine& e, const Json& args);
CmdResult cmd_tool_move(Engine& e, const Json& args);
CmdResult cmd_tool_scale(Engine& e, const Json& args);
CmdResult cmd_tool_hand(Engine& e, const Json& args);
CmdResult cmd_tool_frame(Engine& e, const Json& args);
CmdResult cmd_tool_section(Engine& e, const Json& args);
CmdResult cmd_tool_slice(Engine& e, const Json& args);
CmdResult cmd_tool_rectangle(Engine& e, const Json& args);
CmdResult cmd_tool_line(Engine& e, const Json& args);
CmdResult cmd_tool_arrow(Engine& e, const Json& args);
CmdResult cmd_tool_ellipse(Engine& e, const Json& args);
CmdResult cmd_tool_polygon(Engine& e, const Json& args);
CmdResult cmd_tool_star(Engine& e, const Json& args);
CmdResult cmd_tool_pen(Engine& e, const Json& args);
CmdResult cmd_tool_pencil(Engine& e, const Json& args);
CmdResult cmd_tool_text(Engine& e, const Json& args);
CmdResult cmd_tool_comment(Engine& e, const Json& args);
CmdResult cmd_tool_shape_builder(Engine& e, const Json& args);
CmdResult cmd_edit_pick_color(Engine& e, const Json& args);

// ---- Zoom and viewport

inline constexpr std::uint8_t kZoomStepCount = 15;
// The next zoom level up (down) from z; a zoom within 0.1 % of a level counts as that level.
double view_zoom_step_up(double z);
double view_zoom_step_down(double z);
// Clamps a finite zoom to the zoom range and stores it; the centre stays. A non-finite zoom is ignored.
void view_zoom_to(Viewport& vp, double zoom);
// Fits the box into the view (zoom at most `max_zoom`), or only re-centres on an unusable box.
void view_fit_box(Viewport& vp, const Rect& box, double max_zoom);
// The viewport's JSON form: its 24 fields under their own names.
Json view_viewport_json(const Viewport& vp);
// Frame and page stepping (+1 next, -1 previous).
CmdResult view_step_frame(Engine& e, int step);
CmdResult view_step_page(Engine& e, int step);

CmdResult cmd_view_zoom_in(Engine& e, const Json& args);
CmdResult cmd_view_zoom_out(Engine& e, const Json& args);
CmdResult cmd_view_zoom100(Engine& e, const Json& args);
CmdResult cmd_view_zoom50(Engine& e, const Json& args);
CmdResult cmd_view_zoom200(Engine& e, const Json& args);
CmdResult cmd_view_zoom_fit(Engine& e, const Json& args);
CmdResult cmd_view_zoom_selection(Engine& e, const Json& args);
CmdResult cmd_view_set(Engine& e, const Json& args);
CmdResult cmd_view_zoom_at(Engine& e, const Json& args);
CmdResult cmd_view_get(Engine& e, const Json& args);
CmdResult cmd_view_prev_frame(Engine& e, const Json& args);
CmdResult cmd_view_next_frame(Engine& e, const Json& args);
CmdResult cmd_view_prev_page(Engine& e, const Json& args);
CmdResult cmd_view_next_page(Engine& e, const Json& args);
CmdResult cmd_view_pan(Engine& e, const Json& args);

// ---- Display flags, panels, windows, focus regions, themes

// The state of the flag a view command switches, for the menus' check marks: some only with an
// open tab and for the flag commands (pixel preview included, the UI toggle not).
std::optional<bool> engine_view_toggle_state(const Engine& e, std::string_view command_id);
// Queues a move of the keyboard focus by `step` regions.
CmdResult view_step_region(Engine& e, int step);

CmdResult cmd_view_pixel_grid(Engine& e, const Json& args);
CmdResult cmd_view_layout_grids(Engine& e, const Json& args);
CmdResult cmd_view_rulers(Engine& e, const Json& args);
CmdResult cmd_view_slices(Engine& e, const Json& args);
CmdResult cmd_view_comments(Engine& e, const Json& args);
CmdResult cmd_view_multiplayer_cursors(Engine& e, const Json& args);
CmdResult cmd_view_outlines(Engine& e, const Json& args);
CmdResult cmd_view_outlines_selection(Engine& e, const Json& args);
CmdResult cmd_view_outlines_hidden(Engine& e, const Json& args);
CmdResult cmd_view_outlines_bounds(Engine& e, const Json& args);
CmdResult cmd_view_mask_outlines(Engine& e, const Json& args);
CmdResult cmd_view_frame_outlines(Engine& e, const Json& args);
CmdResult cmd_view_proof_srgb(Engine& e, const Json& args);
CmdResult cmd_view_snap_geometry(Engine& e, const Json& args);
CmdResult cmd_view_snap_objects(Engine& e, const Json& args);
CmdResult cmd_view_snap_pixel(Engine& e, const Json& args);
CmdResult cmd_view_toggle_ui(Engine& e, const Json& args);
CmdResult cmd_view_pixel_preview(Engine& e, const Json& args);

CmdResult cmd_view_fullscreen(Engine& e, const Json& args);
CmdResult cmd_view_layers(Engine& e, const Json& args);
CmdResult cmd_view_assets(Engine& e, const Json& args);
CmdResult cmd_view_design(Engine& e, const Json& args);
CmdResult cmd_view_prototype(Engine& e, const Json& args);
CmdResult cmd_view_design_prototype(Engine& e, const Json& args);
CmdResult cmd_view_dev_mode(Engine& e, const Json& args);
CmdResult cmd_view_left_sidebar(Engine& e, const Json& args);
CmdResult cmd_view_panel_widths(Engine& e, const Json& args);
CmdResult cmd_window_new(Engine& e, const Json& args);
CmdResult cmd_window_focus(Engine& e, const Json& args);
CmdResult cmd_view_next_region(Engine& e, const Json& args);
CmdResult cmd_view_previous_region(Engine& e, const Json& args);
CmdResult cmd_view_context_menu(Engine& e, const Json& args);
CmdResult cmd_view_theme_light(Engine& e, const Json& args);
CmdResult cmd_view_theme_dark(Engine& e, const Json& args);
CmdResult cmd_view_theme_system(Engine& e, const Json& args);

// ---- Preferences, app and help

// The built-in server for online sharing: the default of `publish_server`.
std::string_view pref_default_publish_server();

CmdResult cmd_pref_keep_tool(Engine& e, const Json& args);
CmdResult cmd_pref_highlight_hover(Engine& e, const Json& args);
CmdResult cmd_pref_rename_duplicates(Engine& e, const Json& args);
CmdResult cmd_pref_show_dimensions(Engine& e, const Json& args);
CmdResult cmd_pref_number_keys_opacity(Engine& e, const Json& args);
CmdResult cmd_pref_reduce_motion(Engine& e, const Json& args);
CmdResult cmd_pref_nudge(Engine& e, const Json& args);
CmdResult cmd_pref_user_name(Engine& e, const Json& args);
CmdResult cmd_pref_publish_server(Engine& e, const Json& args);
CmdResult cmd_pref_language(Engine& e, const Json& args);
CmdResult cmd_pref_eula_accept(Engine& e, const Json& args);
CmdResult cmd_app_preferences(Engine& e, const Json& args);
CmdResult cmd_app_actions(Engine& e, const Json& args);
CmdResult cmd_help_shortcuts(Engine& e, const Json& args);
CmdResult cmd_help_about(Engine& e, const Json& args);
CmdResult cmd_help_eula(Engine& e, const Json& args);
CmdResult cmd_help_page(Engine& e, const Json& args);
CmdResult cmd_help_getting_started(Engine& e, const Json& args);
CmdResult cmd_libraries_open(Engine& e, const Json& args);

}  // namespace zelto
