// The grid area: add, remove and move one entry of a frame's layout grid list.
#include "grid.hpp"
#include "areas/edit/node_lists.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "core/typed_args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// A bad `grid` is refused before the list is touched. If `grid` is left out, `value_or` appends a
// default layout grid instead of failing.
CmdResult cmd_grid_add(const CmdCtx& ctx, const Json& args) {
    auto grid = json_get_layout_grid("grid.add", args, "grid");
    if (!grid) return std::unexpected(grid.error());
    return node_list_append(ctx.tab, args, "grid.add", grid->value_or(LayoutGrid{}), &Node::grids_mut);
}

// The list helper does the removal; the enum value picks the layout grids among a node's lists,
// and the command name is passed along for it to use.
CmdResult cmd_grid_remove(const CmdCtx& ctx, const Json& args) {
    return node_list_remove_entry(ctx.tab, args, "grid.remove", NodeList::layout_grids);
}

CmdResult cmd_grid_move(const CmdCtx& ctx, const Json& args) {
    return node_list_move_entry(ctx.tab, args, "grid.move", NodeList::layout_grids);
}

// The grid area's rows in catalogue order.
std::span<const CommandSpec> grid_rows() {
    // The array is static because the returned span only points to it and must stay valid after
    // the call.
    static const CommandSpec kRows[] = {
        {"grid.add", "Add layout grid", R"~({ids?, grid? {kind: grid|columns|rows, ..}})~", cmd_grid_add, true, {}, 2630},
        {"grid.remove", "Remove layout grid", "{ids?, index}", cmd_grid_remove, true, {}, 2640},
        {"grid.move", "Move layout grid", R"~({ids?, from, to} (indices in the layout grid list, bottom first))~", cmd_grid_move, true, {.needs_document = false}, 3040},
    };
    return kRows;
}

}  // namespace zelto
