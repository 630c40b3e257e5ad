// The fill area: rows, and the fill list commands over the bodies shared with strokes
// (paint_lists.cpp, node_lists.cpp). Pattern fills are in fill_pattern.cpp.
#include "fill.hpp"
#include "areas/edit/node_lists.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Binds the fill commands to list helpers that work on the list named by an enum value. Add and
// remove share one helper and differ only in the last flag, set has its own, and move uses the
// helper that also serves effects and strokes. These handlers read no arguments and test no tab,
// so their errors come from the helpers.
CmdResult cmd_fill_add(const CmdCtx& ctx, const Json& args) { return paint_list_add_remove(ctx.tab, args, NodeList::fills, true); }
CmdResult cmd_fill_remove(const CmdCtx& ctx, const Json& args) {
    return paint_list_add_remove(ctx.tab, args, NodeList::fills, false);
}
CmdResult cmd_fill_set(const CmdCtx& ctx, const Json& args) { return paint_list_set(ctx.tab, args, NodeList::fills); }
// Move passes its full command name, while the other helpers derive the name in their errors from
// the list.
CmdResult cmd_fill_move(const CmdCtx& ctx, const Json& args) { return node_list_move_entry(ctx.tab, args, "fill.move", NodeList::fills); }

// The fill area's rows in catalogue order.
std::span<const CommandSpec> fill_rows() {
    // The array is static because the returned span only points at the rows and must stay valid
    // after the call.
    static const CommandSpec kRows[] = {
        {"fill.add", "Add fill", "{ids?, paint? | color? (default #D9D9D9 or white for frames)}", cmd_fill_add, true, {.needs_document = false}, 2510},
        {"fill.remove", "Remove fill", "{ids?, index}", cmd_fill_remove, true, {.needs_document = false}, 2530},
        {"fill.set", "Set fill", "{ids?, index?, paint | color, opacity?, visible?, blend?}", cmd_fill_set, true, {}, 2550},
        {"fill.pattern", "Pattern fill", R"~({source (layer id), ids?, index? (default the top fill), tile? (grid|horizontalHex|verticalHex), scale? (1 = the source's size), spacing? [x, y], align? (start|center|end), opacity?, visible?, blend?}  the source layer tiled; it updates as the source changes)~", cmd_fill_pattern, true, {}, 2570},
        {"fill.move", "Move fill", R"~({ids?, from, to} (indices in the fill list, bottom first))~", cmd_fill_move, true, {.needs_document = false}, 3010},
    };
    return kRows;
}

}  // namespace zelto
