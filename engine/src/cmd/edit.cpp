/*
 * Builds the table that joins the ids of the editing commands to their handlers, from undo,
 * clipboard and selection to nudging, renaming, paints, effects, grids and export settings. No
 * command runs here: each row holds an id, a title, a help text on the parameters, a handler
 * declared in an included header and a flag. The rows are returned by value, so every call makes a
 * new list that the caller owns. The batch row has the same content as the one in the command
 * area's own table, so a change to either must be made in both.
 */
#include "zelto/engine/command_modules.hpp"

#include "edit_history.hpp"
#include "edit_lists.hpp"
#include "edit_select.hpp"
#include "zelto/engine/props/apply_props.hpp"

namespace zelto {

// The edit module's rows in catalogue order. A null handler is refused as unavailable; "…" marks
// help still to be written with its handler.
std::vector<CommandSpec> edit_commands() {
    // Fields are given by position, so their order must match the struct. Each row here names a
    // handler. The flag is true on rows that edit layers, such as paste or fill.set, and false on
    // undo, redo, copying, selecting and node.get; the batch row has false and edit.repeat has
    // true. The help for node.set comes from a constant, so it is not edited here. Help texts with
    // many quotes or parentheses use raw strings ended by ~, while plain ones must escape their
    // quotes, as select.byName does.
    return {
        {"edit.undo", "Undo", "{}", cmd_edit_undo, false},
        {"edit.redo", "Redo", "{}", cmd_edit_redo, false},
        {"edit.delete", "Delete", "{ids?}", cmd_edit_delete, true},
        {"edit.duplicate", "Duplicate", "{ids?, dx?, dy?} (the offset, 0 by default; top-level frames go to the right of the layers they copy)", cmd_edit_duplicate, true},
        {"edit.copy", "Copy", "{ids?}", cmd_edit_copy, false},
        {"edit.cut", "Cut", "{ids?}", cmd_edit_cut, true},
        {"edit.paste", "Paste", "{parent?, x?, y? (page coordinates of the pasted top-left)}", cmd_edit_paste, true},
        {"edit.pasteOver", "Paste over selection", "{}", cmd_edit_paste_over, true},
        {"edit.pasteReplace", "Paste to replace", "{ids?}", cmd_edit_paste_replace, true},
        {"edit.copyProperties", "Copy properties", "{id?}", cmd_edit_copy_properties, false},
        {"edit.pasteProperties", "Paste properties", "{ids?}", cmd_edit_paste_properties, true},
        {"edit.findReplace", "Find and replace", "{find, replace? (text layers), layerNames? (bool), select? (default true)}", cmd_edit_find_replace, true},
        {"edit.setDefaultProperties", "Set default properties", "{id?}", cmd_edit_set_default_properties, false},
        {"select.set", "Select", "{ids: [..]}  (replace the selection)", cmd_select_set, false},
        {"select.add", "Add to selection", "{ids}", cmd_select_add, false},
        {"select.remove", "Remove from selection", "{ids}", cmd_select_remove, false},
        {"select.layersAt", "Layers at a point", R"~({x, y (page coordinates)} → {layers: [{id, name, type, depth}]} (every layer under the point, front-most first; what the context menu's Select layer lists))~", cmd_select_layers_at, false},
        {"select.all", "Select all", "{}", cmd_select_all, false},
        {"select.none", "Select none", "{}", cmd_select_none, false},
        {"select.inverse", "Select inverse", "{}", cmd_select_inverse, false},
        {"select.area", "Select area", R"~({x, y, width, height (page units; a marquee from x, y), add? (toggle like a Shift marquee), deep? (nested layers, like Cmd/Ctrl)} → {selection}; with no box: draw one from the keyboard in the app (arrows move it, Cmd/Ctrl+arrows or Shift+arrows size it, Enter selects, Escape cancels))~", cmd_select_area, false},
        {"select.children", "Select children", "{}", cmd_select_children, false},
        {"select.parent", "Select parent", "{}", cmd_select_parent, false},
        {"select.next", "Select next sibling", "{}", cmd_select_next, false},
        {"select.previous", "Select previous sibling", "{}", cmd_select_previous, false},
        {"select.matching", "Select matching layers", "{}", cmd_select_matching, false},
        {"select.sameFill", "Select same fill", "{}", cmd_select_same_fill, false},
        {"select.sameStroke", "Select same stroke", "{}", cmd_select_same_stroke, false},
        {"select.sameEffect", "Select same effect", "{}", cmd_select_same_effect, false},
        {"select.sameText", "Select same text properties", "{}", cmd_select_same_text, false},
        {"select.sameFont", "Select same font", "{}", cmd_select_same_font, false},
        {"select.sameInstance", "Select same instance", "{}", cmd_select_same_instance, false},
        {"select.sameProperties", "Select same properties", "{}", cmd_select_same_properties, false},
        {"select.byName", "Select layers by name", "{query, page? (default current; \"all\" for every page)}", cmd_select_by_name, false},
        {"transform.nudge", "Nudge", "{dx, dy, big? (use the big nudge amount)} (auto layout children move one place instead: along the flow, between wrapped rows, to the next grid cell, or into the neighbouring nested auto layout frame)", cmd_transform_nudge, true},
        {"transform.nudgeSize", "Resize by nudge", "{dw, dh, big?} (grow or shrink the selection by the nudge amount, top-left fixed)", cmd_transform_nudge_size, true},
        {"object.rename", "Rename", "{ids?, name?} (without a name: rename the layer inline in the layers panel)", cmd_object_rename, true},
        {"object.batchRename", "Batch rename", R"~({ids?, find? (match; empty: none), regex? (find is a regular expression), replace? (for each match), name? (pattern for the whole name), start? (where $n starts and $N stops; default 1)} codes in replace and name: $& current name (or the match), $` and $' text before and after the match, $1…$9 groups, $n up, $N down, $nnn padded; layers are numbered in stacking order, bottom first)~", cmd_object_batch_rename, true},
        {"object.toggleVisible", "Show/Hide selection", "{ids?, visible?}", cmd_object_toggle_visible, true},
        {"object.toggleLock", "Lock/Unlock selection", "{ids?, locked?}", cmd_object_toggle_lock, true},
        {"object.hideOthers", "Hide other layers", "{}", cmd_object_hide_others, true},
        {"object.opacityKeys", "Opacity from number keys", "{digits (\"1\"…\"9\": 10%…90%, \"0\": 100%; two digits: that percentage, \"45\" is 45%), ids?}", cmd_object_opacity_keys, true},
        {"object.removeFill", "Remove fill", "{ids?}", cmd_object_remove_fill, true},
        {"object.removeStroke", "Remove stroke", "{ids?}", cmd_object_remove_stroke, true},
        {"object.swapFillStroke", "Swap fill and stroke", "{ids?}", cmd_object_swap_fill_stroke, true},
        {"layers.collapseAll", "Collapse layers", "{}", cmd_layers_collapse_all, false},
        {"node.set", "Set properties", kNodeSetHelp, cmd_node_set, true},
        {"node.get", "Get layer", "{id}", cmd_node_get, false},
        {"node.reparent", "Move layer into", "{ids?, parent, index?}", cmd_node_reparent, true},
        {"node.reorder", "Reorder layer", "{id, index}", cmd_node_reorder, true},
        {"fill.add", "Add fill", "{ids?, paint? (default #D9D9D9 or white for frames)}", cmd_fill_add, true},
        {"stroke.add", "Add stroke", "{ids?, paint? (default black)}", cmd_stroke_add, true},
        {"fill.remove", "Remove fill", "{ids?, index}", cmd_fill_remove, true},
        {"stroke.remove", "Remove stroke", "{ids?, index}", cmd_stroke_remove, true},
        {"fill.set", "Set fill", "{ids?, index?, paint | color, opacity?, visible?, blend?}", cmd_fill_set, true},
        {"stroke.set", "Set stroke", "{ids?, index?, paint | color, opacity?, visible?, blend?}", cmd_stroke_set, true},
        {"fill.pattern", "Pattern fill", R"~({source (layer id), ids?, index? (default the top fill), tile? (grid|horizontalHex|verticalHex), scale? (1 = the source's size), spacing? [x, y], align? (start|center|end), opacity?}  the source layer tiled; it updates as the source changes)~", cmd_fill_pattern, true},
        {"stroke.widthProfile", "Width profile", R"~({ids?, preset? (uniform|wedge|taper|eye|rounded|pinch) | points? [[t (0-1 along each subpath), scale (× stroke weight)], ...]} — none = uniform)~", cmd_stroke_width_profile, true},
        {"stroke.brush", "Brush", R"~({ids?, preset (taper|ink|ribbon|bristle: stretched along the path; dots|stars|confetti|leaves: scattered along it | null: plain), spacing? (× weight), sizeJitter? (0-1), rotationJitter? (0-1), scatter? (0-4 × weight), seed?}  layers without a stroke get a black one)~", cmd_stroke_brush, true},
        {"effect.add", "Add effect", R"~({ids?, type? (dropShadow|innerShadow|layerBlur|backgroundBlur|noise|texture|glass), effect? {..}})~", cmd_effect_add, true},
        {"effect.remove", "Remove effect", "{ids?, index}", cmd_effect_remove, true},
        {"effect.set", "Set effect", "{ids?, index, effect {..}}", cmd_effect_set, true},
        {"grid.add", "Add layout grid", R"~({ids?, grid? {kind: grid|columns|rows, ..}})~", cmd_grid_add, true},
        {"grid.remove", "Remove layout grid", "{ids?, index}", cmd_grid_remove, true},
        {"export.add", "Add export setting", R"~({ids?, setting? {size: 2x|512w|512h|{by: scale|width|height, value}, suffix?, format?: png|jpg|svg|pdf|webp, bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)}} (without a setting: 1x, then one scale step up with an "@2x"-style suffix))~", cmd_export_add, true},
        {"export.update", "Edit export setting", R"~({ids?, index, size? (2x|512w|512h|{by, value}), suffix?, format? (png|jpg|svg|pdf|webp), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)})~", cmd_export_update, true},
        {"export.remove", "Remove export setting", "{ids?, index}", cmd_export_remove, true},
        {"command.batch", "Run several commands", "{label?, commands: [{command, params}]} (one undo step)", cmd_command_batch, false},
        {"edit.repeat", "Repeat last command", "{}", cmd_edit_repeat, true},
    };
}

}  // namespace zelto
