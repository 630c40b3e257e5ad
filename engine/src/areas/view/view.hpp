#pragma once
// The view area: zoom and viewport, frame and page stepping, display flags, panels, focus regions
// and themes.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/curves/rect.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// The view area's rows in catalogue order.
std::span<const CommandSpec> view_rows();

// ---- Zoom and viewport

inline constexpr std::uint8_t kZoomStepCount = 15;
// The next zoom level up (down) from z; a zoom within 0.1 % of a level counts as that level.
double view_zoom_step_up(double z);
double view_zoom_step_down(double z);
// Clamps a finite zoom to the zoom range and stores it; the centre stays. A non-finite zoom is ignored.
void view_zoom_to(Viewport& vp, double zoom);
// Fits the box into the view (zoom at most `max_zoom`), or only re-centres on an unusable box.
void view_fit_box(Viewport& vp, const Rect& box, double max_zoom);
// Frame and page stepping (+1 next, -1 previous).
[[nodiscard]] CmdResult view_step_frame(Engine& e, int step);
[[nodiscard]] CmdResult view_step_page(Engine& e, int step);

[[nodiscard]] CmdResult cmd_view_zoom_in(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_out(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom100(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom50(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom200(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_fit(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_selection(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_set(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_at(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_get(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_prev_frame(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_next_frame(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_prev_page(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_next_page(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_pan(Engine& e, const Json& args);

// ---- Display flags, panels, windows, focus regions, themes

// The state of the flag a view command switches, for the menus' check marks: some only with an
// open tab and for the flag commands (pixel preview included, the UI toggle not).
std::optional<bool> engine_view_toggle_state(const Engine& e, std::string_view command_id);
// Queues a move of the keyboard focus by `step` regions.
[[nodiscard]] CmdResult view_step_region(Engine& e, int step);

[[nodiscard]] CmdResult cmd_view_pixel_grid(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_layout_grids(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_rulers(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_slices(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_comments(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_multiplayer_cursors(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines_selection(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines_hidden_layers(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines_object_bounds(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_mask_outlines(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_frame_outlines(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_proof_srgb(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_snap_geometry(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_snap_objects(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_snap_pixel(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_toggle_ui(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_pixel_preview(Engine& e, const Json& args);

[[nodiscard]] CmdResult cmd_view_fullscreen(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_layers(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_assets(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_design(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_prototype(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_design_prototype(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_dev_mode(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_left_sidebar(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_panel_widths(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_next_region(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_previous_region(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_context_menu(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_theme_light(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_theme_dark(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_view_theme_system(Engine& e, const Json& args);

}  // namespace zelto
