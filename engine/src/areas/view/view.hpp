#pragma once
// The view area: zoom and viewport, frame and page stepping, display flags, panels, focus regions
// and themes.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/curves/rect.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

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
[[nodiscard]] CmdResult view_step_frame(DocTab* tab, int step);
[[nodiscard]] CmdResult view_step_page(DocTab* tab, int step);

[[nodiscard]] CmdResult cmd_view_zoom_in(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_out(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom100(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom50(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom200(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_fit(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_selection(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_set(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_zoom_at(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_get(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_prev_frame(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_next_frame(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_prev_page(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_next_page(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_pan(const CmdCtx& ctx, const Json& args);

// ---- Display flags, panels, windows, focus regions, themes

// Queues a move of the keyboard focus by `step` regions.
[[nodiscard]] CmdResult view_step_region(Engine& e, int step);

[[nodiscard]] CmdResult cmd_view_pixel_grid(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_layout_grids(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_rulers(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_slices(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_comments(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_multiplayer_cursors(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines_selection(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines_hidden_layers(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_outlines_object_bounds(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_mask_outlines(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_frame_outlines(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_proof_srgb(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_snap_geometry(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_snap_objects(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_snap_pixel(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_toggle_ui(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_pixel_preview(const CmdCtx& ctx, const Json& args);

[[nodiscard]] CmdResult cmd_view_fullscreen(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_layers(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_assets(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_design(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_prototype(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_design_prototype(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_dev_mode(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_left_sidebar(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_panel_widths(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_next_region(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_previous_region(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_context_menu(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_theme_light(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_theme_dark(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_view_theme_system(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
