/*
 * Builds the table that ties each command id of the view module to its menu title, argument help,
 * handler and document-changing flag. It holds data only: the handlers are declared in
 * view_handlers.hpp and share one signature, taking the engine and the JSON arguments, so a caller
 * can find a row by id and call its handler without knowing the command. The rows are built anew
 * on each call and handed over by value, and no state is kept between calls.
 */
#include "zelto/engine/command_modules.hpp"

#include "edit_lists.hpp"
#include "view_handlers.hpp"

namespace zelto {

namespace {

// Argument help shared by the plain on/off view commands, so that they read alike. Rows that need
// to explain more, such as `view.fullscreen`, write out their own text beginning with the same
// `{on?}`. The view points at a string literal, which lives as long as the program, so copies of
// it stay valid.
constexpr std::string_view kFlagHelp = "{on?}";

}  // namespace

// The view module's rows in catalogue order: view, panels, windows, themes, preferences, app and
// help, tools and the colour picker. None is marked as changing the document; `tool.place` makes
// its layer through the canvas tool, which records the click as the canvas does.
std::vector<CommandSpec> view_commands() {
    // Each row reads id, title, argument help, handler, changes-the-document flag. Ids and help
    // texts are what callers of the commands go by, so renaming an id breaks them, and a handler
    // that gains an argument needs its help text changed here too. Row order is the catalogue's
    // order, so a new row belongs beside its relatives. A drawing tool appears twice, as a name in
    // the help of `tool.set` and as its own `tool.` row, in the same order; a new tool needs both.
    // Neighbouring string literals join into one help text, so a missing comma would merge two
    // fields.
    return {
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
         cmd_view_outlines_hidden, false},
        {"view.outlinesObjectBounds", "Include object bounds in outlines",
         "{on?}  outline mode also draws each layer's box (groups, text, vectors); a click on a box's edge picks its "
         "layer",
         cmd_view_outlines_bounds, false},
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
        {"window.new", "New window",
         "{path?, index?}  a new window with a new file, the file at `path`, or open file `index` moved into it",
         cmd_window_new, false},
        {"window.focus", "Bring window to front", "{id}  a window id (control channel `window.list`)",
         cmd_window_focus, false},
        {"view.nextRegion", "Focus next region", "{}", cmd_view_next_region, false},
        {"view.previousRegion", "Focus previous region", "{}", cmd_view_previous_region, false},
        {"view.contextMenu", "Show context menu",
         "{}  the selection's context menu at its layer row (when the layers panel has the keyboard) or on the "
         "canvas; the menu takes the keyboard",
         cmd_view_context_menu, false},
        {"view.themeLight", "Light theme", "{}", cmd_view_theme_light, false},
        {"view.themeDark", "Dark theme", "{}", cmd_view_theme_dark, false},
        {"view.themeSystem", "Follow system theme", "{}", cmd_view_theme_system, false},
        {"pref.keepTool", "Keep tool selected after use", "{on?}", cmd_pref_keep_tool, false},
        {"pref.highlightHover", "Highlight layers on hover", "{on?}", cmd_pref_highlight_hover, false},
        {"pref.renameDuplicates", "Rename duplicated layers", "{on?}", cmd_pref_rename_duplicates, false},
        {"pref.showDimensions", "Show dimensions on objects", "{on?}", cmd_pref_show_dimensions, false},
        {"pref.numberKeysOpacity", "Use number keys for opacity", "{on?}", cmd_pref_number_keys_opacity, false},
        {"pref.reduceMotion", "Reduce motion", "{on?}", cmd_pref_reduce_motion, false},
        {"pref.nudge", "Nudge amount", "{small?, big?}", cmd_pref_nudge, false},
        {"pref.userName", "Your name in comments", "{name (blank: the default, \"You\")}", cmd_pref_user_name, false},
        {"pref.publishServer", "Server for online sharing",
         "{url?: ws://host:port/ or wss://host/path/ (no key; empty: online sharing off; omit: back to the built-in "
         "server)} → {url, default (the built-in server)}: where Share ▸ Online keeps files and where join codes are "
         "asked",
         cmd_pref_publish_server, false},
        {"pref.language", "Interface language",
         "{language: system|en|es|es-419|fr|de|pt-BR|ja|ko|zh-Hans|…; else English}", cmd_pref_language, false},
        {"pref.eulaAccept", "Accept Terms of Service and EULA", "{accepted?: bool}", cmd_pref_eula_accept, false},
        {"app.preferences", "Preferences", "{}", cmd_app_preferences, false},
        {"app.actions", "Actions", "{}", cmd_app_actions, false},
        {"help.shortcuts", "Keyboard shortcuts", "{}", cmd_help_shortcuts, false},
        {"help.about", "About Zelto", "{}", cmd_help_about, false},
        {"help.eula", "Terms & EULA", "{}", cmd_help_eula, false},
        {"help.page", "Help page", "{}", cmd_help_page, false},
        {"help.gettingStarted", "Getting started",
         "{show? (default true; false closes them)}  the Getting started tips on the home screen: shows them again "
         "(the app opens the home screen), or closes them until asked for → {shown}",
         cmd_help_getting_started, false},
        {"libraries.open", "Libraries", "{}", cmd_libraries_open, false},
        {"tool.set", "Choose tool",
         "{tool: move|scale|hand|frame|section|slice|rectangle|line|arrow|ellipse|polygon|star|pen|pencil|text|"
         "comment|shapeBuilder}",
         cmd_tool_set, false},
        {"tool.place", "Place with the tool",
         "{tool? (a shape or frame tool; default the current one), x?, y? (its centre, page coords; default the "
         "middle of the view)} — what a click with the tool makes, selected (Enter with the tool chosen)",
         cmd_tool_place, false},
        {"tool.pencilBrush", "Pencil brush",
         "{preset? (taper|ink|ribbon|bristle|dots|stars|confetti|leaves | null: plain), spacing?, sizeJitter?, "
         "rotationJitter?, scatter?, seed?} (the brush new Pencil strokes get; omit `preset` to read it)",
         cmd_tool_pencil_brush, false},
        {"tool.scaleAnchor", "Scale anchor",
         "{anchor?: tl|t|tr|l|c|r|bl|b|br} (the point of the selection that stays put when the Scale tool scales; "
         "omit to read it)",
         cmd_tool_scale_anchor, false},
        {"tool.move", "Move", "{}", cmd_tool_move, false},
        {"tool.scale", "Scale", "{}", cmd_tool_scale, false},
        {"tool.hand", "Hand", "{}", cmd_tool_hand, false},
        {"tool.frame", "Frame", "{}", cmd_tool_frame, false},
        {"tool.section", "Section", "{}", cmd_tool_section, false},
        {"tool.slice", "Slice", "{}", cmd_tool_slice, false},
        {"tool.rectangle", "Rectangle", "{}", cmd_tool_rectangle, false},
        {"tool.line", "Line", "{}", cmd_tool_line, false},
        {"tool.arrow", "Arrow", "{}", cmd_tool_arrow, false},
        {"tool.ellipse", "Ellipse", "{}", cmd_tool_ellipse, false},
        {"tool.polygon", "Polygon", "{}", cmd_tool_polygon, false},
        {"tool.star", "Star", "{}", cmd_tool_star, false},
        {"tool.pen", "Pen", "{}", cmd_tool_pen, false},
        {"tool.pencil", "Pencil", "{}", cmd_tool_pencil, false},
        {"tool.text", "Text", "{}", cmd_tool_text, false},
        {"tool.comment", "Comment", "{}", cmd_tool_comment, false},
        {"tool.shapeBuilder", "Shape builder", "{}", cmd_tool_shape_builder, false},
        {"edit.pickColor", "Pick color", "{}", cmd_edit_pick_color, false},
    };
}

}  // namespace zelto
