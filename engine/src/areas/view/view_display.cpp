// The active tab's display and snapping flags, pixel preview, and the menus' query of them.
#include <array>

#include "view.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/view_toggle_state.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Ties a command id to a flag by pointer to member, so one row serves the viewport of whichever
// tab is asked about. The row itself holds no on/off state.
struct FlagRow {
    // A view of a string literal, which lives as long as the program; a row built from a temporary
    // string would dangle.
    std::string_view id;
    bool Viewport::*field;
    bool menu_check;  // the menus show a check mark for it
};

// Read only by view_toggle_state_of; the commands below name their member themselves. A new flag
// therefore needs a row here and a command, and both must point at the same member or the menu
// would show the state of another flag. The size is written out: an extra row fails to compile,
// while a missing one leaves an empty row whose false menu_check makes the lookup skip it before
// its null member pointer is used.
constexpr std::array<FlagRow, 17> kFlags = {{
    {"view.pixelGrid", &Viewport::pixel_grid, true},
    {"view.layoutGrids", &Viewport::layout_grids, true},
    {"view.rulers", &Viewport::rulers, true},
    {"view.slices", &Viewport::show_slices, true},
    {"view.comments", &Viewport::comments, true},
    {"view.multiplayerCursors", &Viewport::multiplayer_cursors, true},
    {"view.outlines", &Viewport::outlines, true},
    {"view.outlinesSelection", &Viewport::outlines_selection, true},
    {"view.outlinesHiddenLayers", &Viewport::outline_hidden, true},
    {"view.outlinesObjectBounds", &Viewport::outline_bounds, true},
    {"view.maskOutlines", &Viewport::mask_outlines, true},
    {"view.frameOutlines", &Viewport::frame_outlines, true},
    {"view.proofSrgb", &Viewport::proof_srgb, true},
    {"view.snapGeometry", &Viewport::snap_geometry, true},
    {"view.snapObjects", &Viewport::snap_objects, true},
    {"view.snapPixel", &Viewport::snap_pixel, true},
    {"view.toggleUi", &Viewport::ui_hidden, false},
}};

// `on` read as a boolean sets the flag; anything else flips it.
bool switch_flag(bool current, const Json& args) {
    // The optional keeps "absent" apart from "false": with the flag on, {on: false} and {} both
    // turn it off, but with the flag off, {on: false} leaves it off and {} turns it on.
    if (auto on = cmd_arg_bool_opt(args, "on")) return *on;
    return !current;
}

// Common body of the plain flag commands. The tab is checked before the arguments are read, and
// the `on` in the result is the value after the change, so a caller that only asked for a flip
// learns where it ended.
[[nodiscard]] CmdResult flag_command(const CmdCtx& ctx, const Json& args, bool Viewport::*field) {
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // Must stay a reference: the assignment below writes through it into the tab's viewport.
    bool& flag = tab->viewport.*field;
    flag = switch_flag(flag, args);
    Json out = Json::object();
    out["on"] = flag;
    return out;
}

}  // namespace

namespace {

// An empty result means there is nothing to check (no tab, an unknown id, or a row without
// menu_check such as view.toggleUi), while false means a known flag that is off.
std::optional<bool> view_toggle_state_of(const DocTab* tab, std::string_view command_id) {
    if (!tab) return std::nullopt;
    // Answered ahead of the table because pixel preview has its own command with a scale and no
    // row in kFlags.
    if (command_id == "view.pixelPreview") return tab->viewport.pixel_preview;
    for (const FlagRow& row : kFlags)
        if (row.menu_check && row.id == command_id) return tab->viewport.*row.field;
    return std::nullopt;
}

}  // namespace

// Takes a tab id instead of using a command context, so a tab can be queried without running a
// command; a null tab from the lookup gives an empty result.
std::optional<bool> engine_view_toggle_state(const Engine& e, TabId tab, std::string_view command_id) {
    return view_toggle_state_of(engine_tab_by_id(e, tab), command_id);
}

CmdResult cmd_view_pixel_grid(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::pixel_grid); }
CmdResult cmd_view_layout_grids(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::layout_grids); }
CmdResult cmd_view_rulers(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::rulers); }
CmdResult cmd_view_slices(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::show_slices); }
CmdResult cmd_view_comments(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::comments); }
CmdResult cmd_view_multiplayer_cursors(const CmdCtx& ctx, const Json& a) {
    return flag_command(ctx, a, &Viewport::multiplayer_cursors);
}
CmdResult cmd_view_outlines(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::outlines); }
CmdResult cmd_view_outlines_selection(const CmdCtx& ctx, const Json& a) {
    return flag_command(ctx, a, &Viewport::outlines_selection);
}
CmdResult cmd_view_outlines_hidden_layers(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::outline_hidden); }
CmdResult cmd_view_outlines_object_bounds(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::outline_bounds); }
CmdResult cmd_view_mask_outlines(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::mask_outlines); }
CmdResult cmd_view_frame_outlines(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::frame_outlines); }
CmdResult cmd_view_proof_srgb(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::proof_srgb); }
CmdResult cmd_view_snap_geometry(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::snap_geometry); }
CmdResult cmd_view_snap_objects(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::snap_objects); }
CmdResult cmd_view_snap_pixel(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::snap_pixel); }
// The flag stored is ui_hidden, so `on` has the opposite sense to the show flags above: {on: true}
// sets hidden to true.
CmdResult cmd_view_toggle_ui(const CmdCtx& ctx, const Json& a) { return flag_command(ctx, a, &Viewport::ui_hidden); }

// Both checks, first the scale and then the tab, come before the first write, so a refused call
// leaves the viewport as it was. A bad scale is reported even when no document is open.
CmdResult cmd_view_pixel_preview(const CmdCtx& ctx, const Json& args) {
    std::optional<std::uint8_t> scale;
    if (const Json* s = cmd_arg_value_opt(args, "scale")) {
        // Only the integers 1 and 2: 2.0, "2" and true are refused.
        const bool one_or_two = (s->is_number_unsigned() || s->is_number_integer()) && !s->is_number_float() &&
                                (s->get<std::int64_t>() == 1 || s->get<std::int64_t>() == 2);
        if (!one_or_two)
            return std::unexpected(CmdError::invalid_params("view.pixelPreview", "`scale` must be 1 or 2"));
        // Narrowing to eight bits loses nothing, as only 1 or 2 gets this far.
        scale = static_cast<std::uint8_t>(s->get<std::int64_t>());
    }
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    Viewport& vp = tab->viewport;
    // Naming a scale turns the preview on instead of flipping it, so going from {scale: 1} to
    // {scale: 2} keeps it on. {scale: 2, on: false} stores the scale and switches the preview off.
    // Without a scale the stored one stays for the next time.
    if (scale) {
        vp.pixel_scale = *scale;
        vp.pixel_preview = cmd_arg_bool_opt(args, "on").value_or(true);
    } else {
        vp.pixel_preview = switch_flag(vp.pixel_preview, args);
    }
    Json out = Json::object();
    out["on"] = vp.pixel_preview;
    out["scale"] = static_cast<std::uint64_t>(vp.pixel_scale);
    return out;
}

}  // namespace zelto
