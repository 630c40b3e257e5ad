// Choosing the canvas tool by command and the Scale tool's anchor.
#include <array>

#include "shared/props/brush_values.hpp"
#include "tool.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

namespace {

// Kinds are positions in kToolNames: tool_kind_from_name returns the matching index as the kind.
// These constants and the bare numbers in the wrappers below must therefore follow that array's
// order; reordering the names without them would make a command choose a different tool.
constexpr std::uint8_t kScale = 1, kHand = 2, kText = 14;

// Row by row from the top left, so the index is row * 3 + column. "r" sits at 5, which is column
// 2, row 1. cmd_tool_scale_anchor relies on this order in both directions.
constexpr std::array<std::string_view, 9> kAnchorNames = {"tl", "t", "tr", "l", "c", "r", "bl", "b", "br"};

}  // namespace

// A linear scan whose matching index is itself the kind. The name is compared whole, without
// trimming, so surrounding spaces make it unknown and give nullopt.
std::optional<std::uint8_t> tool_kind_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kToolNames.size(); ++i)
        if (ascii_iequal(name, kToolNames[i])) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

// The common path of tool.set, tool.place and the one-tool commands. A refusal returns before
// tool_select runs, so the active tool, its overlay and any open drag stay as they were.
CmdResult tool_choose(const CmdCtx& ctx, std::uint8_t kind) {
    // Move and hand skip the check, so they can still be chosen while the tab is blocked. Without
    // a tab there is nothing to ask about and every kind goes through.
    if (kind != tool_kind::Move && kind != kHand && ctx.tab)
        if (auto reason = live_edit_block_reason_for_tab(ctx.engine.live_state(), ctx.tab->id))
            return std::unexpected(CmdError::unavailable("tool." + std::string(tool_name(kind)), *reason));
    // Runs even when the kind is already active, and tool_select then still cancels an open drag,
    // rebuilds the overlay and raises the tab's revision.
    tool_select(ctx.engine, ctx.tab, kind);
    Json out = Json::object();
    // The reply's name is derived from the kind, not copied from the caller's argument.
    out["tool"] = std::string(tool_name(kind));
    return out;
}

// Fails in three ways, in this order: no usable `tool` argument, a name that matches no tool, or a
// refusal from tool_choose. The first two leave the tool state untouched.
CmdResult cmd_tool_set(const CmdCtx& ctx, const Json& args) {
    auto name = cmd_arg_str("tool.set", args, "tool");
    if (!name) return std::unexpected(name.error());
    auto kind = tool_kind_from_name(*name);
    if (!kind) return std::unexpected(CmdError::invalid_params("tool.set", "unknown tool `" + *name + "`"));
    return tool_choose(ctx, *kind);
}

// Reads and writes through one path: with `anchor` the new value is stored first, and in both
// cases the reply is built from the stored pair, so a write answers with what a later read would
// give.
CmdResult cmd_tool_scale_anchor(const CmdCtx& ctx, const Json& args) {
    // The pair is {column, row}, each 0 to 2, and belongs to the engine's tool state, so it is
    // shared by all tabs.
    std::array<std::uint8_t, 2>* anchor = &engine_tools(ctx.engine).scale_anchor;
    if (auto text = cmd_arg_str_opt(args, "anchor")) {
        // Only the comparison uses the trimmed text; the error message quotes the argument as it
        // was given.
        const std::string_view wanted = ascii_trim(*text);
        std::optional<std::size_t> found;
        // The `!found` condition ends the scan at the first match.
        for (std::size_t i = 0; i < kAnchorNames.size() && !found; ++i)
            if (ascii_iequal(wanted, kAnchorNames[i])) found = i;
        // Returning before the two assignments keeps the previous anchor when the name is unknown.
        if (!found)
            return std::unexpected(CmdError::invalid_params("tool.scaleAnchor", "unknown anchor `" + *text + "`"));
        (*anchor)[0] = static_cast<std::uint8_t>(*found % 3);
        (*anchor)[1] = static_cast<std::uint8_t>(*found / 3);
        // Raised after each accepted write, also when the same anchor is set again. A plain read
        // leaves the revision alone.
        if (DocTab* tab = ctx.tab) ++tab->revision;
    }
    // Clamping both parts to 2 keeps the index below at most 8, so `at` cannot throw whatever the
    // state holds.
    const std::size_t col = std::min<std::size_t>((*anchor)[0], 2);
    const std::size_t row = std::min<std::size_t>((*anchor)[1], 2);
    Json out = Json::object();
    // Reverses the split above: "bl" is index 6, stored as column 0 (6 % 3) and row 2 (6 / 3), and
    // 2 * 3 + 0 gives 6 again.
    out["anchor"] = std::string(kAnchorNames.at(row * 3 + col));
    return out;
}

// The one-tool commands ignore their arguments and differ only in the kind they pass, so the edit
// block and the reply are the same as for tool.set.
CmdResult cmd_tool_move(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 0); }
CmdResult cmd_tool_scale(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, kScale); }
CmdResult cmd_tool_hand(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, kHand); }
CmdResult cmd_tool_frame(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 3); }
CmdResult cmd_tool_section(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 4); }
CmdResult cmd_tool_slice(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 5); }
CmdResult cmd_tool_rectangle(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 6); }
CmdResult cmd_tool_line(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 7); }
CmdResult cmd_tool_arrow(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 8); }
CmdResult cmd_tool_ellipse(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 9); }
CmdResult cmd_tool_polygon(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 10); }
CmdResult cmd_tool_star(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 11); }
CmdResult cmd_tool_pen(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 12); }
CmdResult cmd_tool_pencil(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 13); }
CmdResult cmd_tool_text(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, kText); }
CmdResult cmd_tool_comment(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 15); }
// The kinds jump from 15 to 17 here; no wrapper in this group passes 16.
CmdResult cmd_tool_shape_builder(const CmdCtx& ctx, const Json&) { return tool_choose(ctx, 17); }


// Works on the brush in the engine's tool state, so one pencil brush serves all tabs. Reading,
// changing and reporting errors are all left to stroke_brush_apply.
CmdResult cmd_tool_pencil_brush(const CmdCtx& ctx, const Json& args) {
    return stroke_brush_apply(engine_tools(ctx.engine).pencil_brush, args);
}

// The tool area's rows in catalogue order.
std::span<const CommandSpec> tool_rows() {
    // Static storage is required: the returned span only points at these rows and would dangle if
    // the array were an ordinary local.
    static const CommandSpec kRows[] = {
        {"tool.set", "Choose tool",
         "{tool: move|scale|hand|frame|section|slice|rectangle|line|arrow|ellipse|polygon|star|pen|pencil|text|"
         "comment|shapeBuilder}",
         cmd_tool_set, false, {.needs_document = false}, 10700},
        {"tool.place", "Place with the tool",
         "{tool? (a shape or frame tool; default the current one), x?, y? (its centre, page coords; default the "
         "middle of the view)} — what a click with the tool makes, selected (Enter with the tool chosen)",
         cmd_tool_place, false, {.needs_document = false, .pushes_steps = true}, 10710},
        {"tool.pencilBrush", "Pencil brush",
         "{preset? (taper|ink|ribbon|bristle|dots|stars|confetti|leaves | null: plain), spacing?, sizeJitter?, "
         "rotationJitter?, scatter?, seed?} (the brush new Pencil strokes get; omit `preset` to read it)",
         cmd_tool_pencil_brush, false, {.needs_document = false}, 10720},
        {"tool.scaleAnchor", "Scale anchor",
         "{anchor?: tl|t|tr|l|c|r|bl|b|br} (the point of the selection that stays put when the Scale tool scales; "
         "omit to read it)",
         cmd_tool_scale_anchor, false, {.needs_document = false}, 10730},
        {"tool.move", "Move", "{}", cmd_tool_move, false, {.needs_document = false}, 10740},
        {"tool.scale", "Scale", "{}", cmd_tool_scale, false, {.needs_document = false}, 10750},
        {"tool.hand", "Hand", "{}", cmd_tool_hand, false, {.needs_document = false}, 10760},
        {"tool.frame", "Frame", "{}", cmd_tool_frame, false, {.needs_document = false}, 10770},
        {"tool.section", "Section", "{}", cmd_tool_section, false, {.needs_document = false}, 10780},
        {"tool.slice", "Slice", "{}", cmd_tool_slice, false, {.needs_document = false}, 10790},
        {"tool.rectangle", "Rectangle", "{}", cmd_tool_rectangle, false, {.needs_document = false}, 10800},
        {"tool.line", "Line", "{}", cmd_tool_line, false, {.needs_document = false}, 10810},
        {"tool.arrow", "Arrow", "{}", cmd_tool_arrow, false, {.needs_document = false}, 10820},
        {"tool.ellipse", "Ellipse", "{}", cmd_tool_ellipse, false, {.needs_document = false}, 10830},
        {"tool.polygon", "Polygon", "{}", cmd_tool_polygon, false, {.needs_document = false}, 10840},
        {"tool.star", "Star", "{}", cmd_tool_star, false, {.needs_document = false}, 10850},
        {"tool.pen", "Pen", "{}", cmd_tool_pen, false, {.needs_document = false}, 10860},
        {"tool.pencil", "Pencil", "{}", cmd_tool_pencil, false, {.needs_document = false}, 10870},
        {"tool.text", "Text", "{}", cmd_tool_text, false, {.needs_document = false}, 10880},
        {"tool.comment", "Comment", "{}", cmd_tool_comment, false, {.needs_document = false}, 10890},
        {"tool.shapeBuilder", "Shape builder", "{}", cmd_tool_shape_builder, false, {.needs_document = false}, 10900},
    };
    return kRows;
}

}  // namespace zelto
