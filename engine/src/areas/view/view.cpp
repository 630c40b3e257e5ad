// The view area's rows. Handlers by verb group: view_zoom.cpp (zoom, set, get, pan), view_step.cpp
// (frames and pages), view_display.cpp (display flags), view_panels.cpp (panels, regions, themes).
// None is marked as changing the document.
#include "view.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

namespace {

constexpr std::string_view kFlagHelp = "{on?}";

}  // namespace

// The view area's rows in catalogue order.
std::span<const CommandSpec> view_rows() {
    static const CommandSpec kRows[] = {
        {"view.zoomIn", "Zoom in", "{}", cmd_view_zoom_in, false},
        {"view.zoomOut", "Zoom out", "{}", cmd_view_zoom_out, false},
        {"view.zoom100", "Zoom to 100%", "{}", cmd_view_zoom100, false},
        {"view.zoom50", "Zoom to 50%", "{}", cmd_view_zoom50, false},
        {"view.zoom200", "Zoom to 200%", "{}", cmd_view_zoom200, false},
        {"view.zoomFit", "Zoom to fit", "{}", cmd_view_zoom_fit, false},
        {"view.zoomSelection", "Zoom to selection", "{}", cmd_view_zoom_selection, false},
        {"view.set", "Set view", "{zoom?, cx?, cy? (page coordinate at the centre), vw?, vh? (viewport size)}",
         cmd_view_set, false},
        {"view.zoomAt", "Zoom tool",
         "{x, y (page point kept in place), out? (zoom out a step), width?, height? (an area to fit instead)}",
         cmd_view_zoom_at, false},
        {"view.get", "Get view", "{}", cmd_view_get, false},
        {"view.prevFrame", "Zoom to previous frame", "{}", cmd_view_prev_frame, false},
        {"view.nextFrame", "Zoom to next frame", "{}", cmd_view_next_frame, false},
        {"view.prevPage", "Previous page", "{}", cmd_view_prev_page, false},
        {"view.nextPage", "Next page", "{}", cmd_view_next_page, false},
        {"view.pixelGrid", "Pixel grid", kFlagHelp, cmd_view_pixel_grid, false},
        {"view.layoutGrids", "Layout grids", kFlagHelp, cmd_view_layout_grids, false},
        {"view.rulers", "Rulers", kFlagHelp, cmd_view_rulers, false},
        {"view.slices", "Slices", kFlagHelp, cmd_view_slices, false},
        {"view.comments", "Comments", kFlagHelp, cmd_view_comments, false},
        {"view.multiplayerCursors", "Multiplayer cursors", "{on?}  others' cursors in a live session",
         cmd_view_multiplayer_cursors, false},
        {"view.pan", "Pan the view", "{dx, dy (arrow-key steps, e.g. 1 or -1), big? (ten times as far, like Shift)}",
         cmd_view_pan, false},
        {"view.outlines", "Outlines", kFlagHelp, cmd_view_outlines, false},
        {"view.outlinesSelection", "Outlines for selection", "{on?}  outline mode for the selected layers only",
         cmd_view_outlines_selection, false},
        {"view.outlinesHiddenLayers", "Include hidden layers in outlines",
         "{on?}  outline mode (and outlines for the selection) outlines hidden layers too; they can be clicked there",
         cmd_view_outlines_hidden_layers, false},
        {"view.outlinesObjectBounds", "Include object bounds in outlines",
         "{on?}  outline mode also draws each layer's box (groups, text, vectors); a click on a box's edge picks its "
         "layer",
         cmd_view_outlines_object_bounds, false},
        {"view.maskOutlines", "Mask outlines", kFlagHelp, cmd_view_mask_outlines, false},
        {"view.pixelPreview", "Pixel preview",
         "{on?, scale? (1|2: rendered pixels per page pixel; turns it on)}", cmd_view_pixel_preview, false},
        {"view.frameOutlines", "Frame outlines", kFlagHelp, cmd_view_frame_outlines, false},
        {"view.proofSrgb", "Soft-proof sRGB",
         "{on?}  mark the colours of a Display P3 file that sRGB screens and files can't show", cmd_view_proof_srgb,
         false},
        {"view.snapGeometry", "Snap to geometry", kFlagHelp, cmd_view_snap_geometry, false},
        {"view.snapObjects", "Snap to objects", kFlagHelp, cmd_view_snap_objects, false},
        {"view.snapPixel", "Snap to pixel grid", kFlagHelp, cmd_view_snap_pixel, false},
        {"view.toggleUi", "Show/Hide UI", kFlagHelp, cmd_view_toggle_ui, false},
        {"view.fullscreen", "Full screen", "{on?}  the window fills the screen (the desktop app; a no-op headless)",
         cmd_view_fullscreen, false},
        {"view.layers", "Layers panel", "{}", cmd_view_layers, false},
        {"view.assets", "Assets panel", "{}", cmd_view_assets, false},
        {"view.design", "Design panel", "{}", cmd_view_design, false},
        {"view.prototype", "Prototype panel", "{}", cmd_view_prototype, false},
        {"view.designPrototype", "Switch between Design and Prototype", "{}", cmd_view_design_prototype, false},
        {"view.devMode", "Dev Mode", "{}", cmd_view_dev_mode, false},
        {"view.leftSidebar", "Show/Hide left sidebar", "{}", cmd_view_left_sidebar, false},
        {"view.panelWidths", "Reset panel widths",
         "{left?, right? (the panels' widths in pixels, kept within their limits)}  without either, both go back to "
         "their default width (a double-click on a panel's edge does it for that panel)",
         cmd_view_panel_widths, false},
        {"view.nextRegion", "Focus next region", "{}", cmd_view_next_region, false},
        {"view.previousRegion", "Focus previous region", "{}", cmd_view_previous_region, false},
        {"view.contextMenu", "Show context menu",
         "{}  the selection's context menu at its layer row (when the layers panel has the keyboard) or on the "
         "canvas; the menu takes the keyboard",
         cmd_view_context_menu, false},
        {"view.themeLight", "Light theme", "{}", cmd_view_theme_light, false},
        {"view.themeDark", "Dark theme", "{}", cmd_view_theme_dark, false},
        {"view.themeSystem", "Follow system theme", "{}", cmd_view_theme_system, false},
    };
    return kRows;
}

}  // namespace zelto
