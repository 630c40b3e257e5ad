// The view area's rows. Handlers by verb group: view_zoom.cpp (zoom, set, get, pan), view_step.cpp
// (frames and pages), view_display.cpp (display flags), view_panels.cpp (panels, regions, themes).
// None is marked as changing the document.
#include "view.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

namespace {

// Parameter help shared by the display switches that need no further explanation; the question
// mark shows that `on` may be left out. Rows with more to say, such as view.proofSrgb and
// view.fullscreen, write their own text beginning with the same `{on?}`, so a change to the
// notation here has to be repeated in those rows. The view points at a string literal, which lives
// as long as the program, so rows can refer to it freely.
constexpr std::string_view kFlagHelp = "{on?}";

}  // namespace

// The view area's rows in catalogue order.
std::span<const CommandSpec> view_rows() {
    // Each row gives the command id, the title, the parameter help, the handler, the flag for
    // changing the document, the options and a number that rises down the table. The first three
    // are all text and matched by position alone, so swapping them would still compile.
    // `.needs_document = false` lets the handler run with no document open, but doesn't promise
    // that it succeeds: view.zoomAt uses it to check `x` and `y` first and then reports the
    // missing document itself. Rows with `{}` keep the default options. The numbers mostly go up
    // by ten, so a new row fits between two others without renumbering.
    static const CommandSpec kRows[] = {
        {"view.zoomIn", "Zoom in", "{}", cmd_view_zoom_in, false, {}, 10010},
        {"view.zoomOut", "Zoom out", "{}", cmd_view_zoom_out, false, {}, 10020},
        {"view.zoom100", "Zoom to 100%", "{}", cmd_view_zoom100, false, {}, 10030},
        {"view.zoom50", "Zoom to 50%", "{}", cmd_view_zoom50, false, {}, 10040},
        {"view.zoom200", "Zoom to 200%", "{}", cmd_view_zoom200, false, {}, 10050},
        {"view.zoomFit", "Zoom to fit", "{}", cmd_view_zoom_fit, false, {}, 10060},
        {"view.zoomSelection", "Zoom to selection", "{}", cmd_view_zoom_selection, false, {}, 10070},
        {"view.set", "Set view", "{zoom?, cx?, cy? (page coordinate at the centre), vw?, vh? (viewport size)}",
         cmd_view_set, false, {}, 10080},
        {"view.zoomAt", "Zoom tool",
         "{x, y (page point kept in place), out? (zoom out a step), width?, height? (an area to fit instead)}",
         cmd_view_zoom_at, false, {.needs_document = false}, 10090},
        {"view.get", "Get view", "{}", cmd_view_get, false, {}, 10100},
        {"view.prevFrame", "Zoom to previous frame", "{}", cmd_view_prev_frame, false, {}, 10110},
        {"view.nextFrame", "Zoom to next frame", "{}", cmd_view_next_frame, false, {}, 10120},
        {"view.prevPage", "Previous page", "{}", cmd_view_prev_page, false, {}, 10130},
        {"view.nextPage", "Next page", "{}", cmd_view_next_page, false, {}, 10140},
        {"view.pixelGrid", "Pixel grid", kFlagHelp, cmd_view_pixel_grid, false, {}, 10150},
        {"view.layoutGrids", "Layout grids", kFlagHelp, cmd_view_layout_grids, false, {}, 10160},
        {"view.rulers", "Rulers", kFlagHelp, cmd_view_rulers, false, {}, 10170},
        {"view.slices", "Slices", kFlagHelp, cmd_view_slices, false, {}, 10180},
        {"view.comments", "Comments", kFlagHelp, cmd_view_comments, false, {}, 10190},
        {"view.multiplayerCursors", "Multiplayer cursors", "{on?}  others' cursors in a live session",
         cmd_view_multiplayer_cursors, false, {}, 10200},
        {"view.pan", "Pan the view", "{dx, dy (arrow-key steps, e.g. 1 or -1), big? (ten times as far, like Shift)}",
         cmd_view_pan, false, {}, 10210},
        {"view.outlines", "Outlines", kFlagHelp, cmd_view_outlines, false, {}, 10220},
        {"view.outlinesSelection", "Outlines for selection", "{on?}  outline mode for the selected layers only",
         cmd_view_outlines_selection, false, {}, 10230},
        {"view.outlinesHiddenLayers", "Include hidden layers in outlines",
         "{on?}  outline mode (and outlines for the selection) outlines hidden layers too; they can be clicked there",
         cmd_view_outlines_hidden_layers, false, {}, 10240},
        {"view.outlinesObjectBounds", "Include object bounds in outlines",
         "{on?}  outline mode also draws each layer's box (groups, text, vectors); a click on a box's edge picks its "
         "layer",
         cmd_view_outlines_object_bounds, false, {}, 10250},
        {"view.maskOutlines", "Mask outlines", kFlagHelp, cmd_view_mask_outlines, false, {}, 10260},
        {"view.pixelPreview", "Pixel preview",
         "{on?, scale? (1|2: rendered pixels per page pixel; turns it on)}", cmd_view_pixel_preview, false, {.needs_document = false}, 10270},
        {"view.frameOutlines", "Frame outlines", kFlagHelp, cmd_view_frame_outlines, false, {}, 10280},
        {"view.proofSrgb", "Soft-proof sRGB",
         "{on?}  mark the colours of a Display P3 file that sRGB screens and files can't show", cmd_view_proof_srgb, false, {}, 10290},
        {"view.snapGeometry", "Snap to geometry", kFlagHelp, cmd_view_snap_geometry, false, {}, 10300},
        {"view.snapObjects", "Snap to objects", kFlagHelp, cmd_view_snap_objects, false, {}, 10310},
        {"view.snapPixel", "Snap to pixel grid", kFlagHelp, cmd_view_snap_pixel, false, {}, 10320},
        {"view.toggleUi", "Show/Hide UI", kFlagHelp, cmd_view_toggle_ui, false, {}, 10330},
        {"view.fullscreen", "Full screen", "{on?}  the window fills the screen (the desktop app; a no-op headless)",
         cmd_view_fullscreen, false, {.needs_document = false}, 10340},
        {"view.layers", "Layers panel", "{}", cmd_view_layers, false, {.needs_document = false}, 10350},
        {"view.assets", "Assets panel", "{}", cmd_view_assets, false, {.needs_document = false}, 10360},
        {"view.design", "Design panel", "{}", cmd_view_design, false, {.needs_document = false}, 10370},
        {"view.prototype", "Prototype panel", "{}", cmd_view_prototype, false, {.needs_document = false}, 10380},
        {"view.designPrototype", "Switch between Design and Prototype", "{}", cmd_view_design_prototype, false, {.needs_document = false}, 10390},
        {"view.devMode", "Dev Mode", "{}", cmd_view_dev_mode, false, {.needs_document = false}, 10400},
        {"view.leftSidebar", "Show/Hide left sidebar", "{}", cmd_view_left_sidebar, false, {.needs_document = false}, 10410},
        {"view.panelWidths", "Reset panel widths",
         "{left?, right? (the panels' widths in pixels, kept within their limits)}  without either, both go back to "
         "their default width (a double-click on a panel's edge does it for that panel)",
         cmd_view_panel_widths, false, {.needs_document = false}, 10420},
        {"view.nextRegion", "Focus next region", "{}", cmd_view_next_region, false, {.needs_document = false}, 10450},
        {"view.previousRegion", "Focus previous region", "{}", cmd_view_previous_region, false, {.needs_document = false}, 10460},
        {"view.contextMenu", "Show context menu",
         "{}  the selection's context menu at its layer row (when the layers panel has the keyboard) or on the "
         "canvas; the menu takes the keyboard",
         cmd_view_context_menu, false, {.needs_document = false}, 10470},
        {"view.themeLight", "Light theme", "{}", cmd_view_theme_light, false, {.needs_document = false}, 10480},
        {"view.themeDark", "Dark theme", "{}", cmd_view_theme_dark, false, {.needs_document = false}, 10490},
        {"view.themeSystem", "Follow system theme", "{}", cmd_view_theme_system, false, {.needs_document = false}, 10500},
    };
    // The span only points at the table and takes its length from the array, so a new row needs no
    // count to be updated. The table is static because a local one would be gone when the function
    // returns and leave the caller with a dangling span. It is built once, and later calls hand
    // out the same rows, which are const and can't be changed through the span.
    return kRows;
}

}  // namespace zelto
