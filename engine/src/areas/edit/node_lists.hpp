#pragma once
// The four bindable lists of a layer (fills, strokes, effects, layout grids) and the bodies that
// the fill, stroke, effect and grid areas share.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "shared/edit_targets.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "areas/variables/binding_routines.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// ---- The four bindable lists of a layer and their shared operations
enum class NodeList : std::uint8_t { fills = 0, strokes = 1, effects = 2, layout_grids = 3 };

// The word that bound-variable keys use for the list: "fills", "strokes", "effects", "layoutGrids".
std::string_view node_list_word(NodeList list);
// Removes one entry and renumbers the bindings of the later ones; an index past the end changes nothing.
void node_list_remove(Node& layer, NodeList list, std::uint64_t index);

// Edits the entry at `index` of each target's list; `size(node)` is the list's length, targets
// whose list is shorter are skipped, and the document is taken for writing only when one is edited.
// An index past the end of every target's list is refused (`what` names the entry): a success would
// tell the caller something changed.
template <class Size, class Edit>
[[nodiscard]] CmdResult edit_entry_of_targets(DocTab* tab, const Json& args, std::string_view cmd, std::string_view what,
                                              std::uint64_t index, Size size, Edit edit) {
    auto ids = cmd_target_ids(cmd, tab, args);
    if (!ids) return std::unexpected(ids.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    std::size_t longest = 0;
    for (NodeId id : *ids) {
        const Node* cur = doc_node(*tab->document, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        longest = std::max<std::size_t>(longest, size(*cur));
    }
    if (index >= longest) return std::unexpected(cmd_index_past_end(cmd, "index", index, longest, what));
    for (NodeId id : *ids) {
        const Node* cur = doc_node(*tab->document, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        if (index >= size(*cur)) continue;
        Node* n = doc_node_mut_opt(doc_mut(*tab), id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        if (CmdStatus r = edit(*n); !r) return std::unexpected(r.error());
    }
    return cmd_ok();
}
// Takes the entry at `from` out and puts it back at `to`; no when either index is past the end or they agree.
bool paints_move(std::vector<Paint>& paints, std::uint64_t from, std::uint64_t to);
// Renames the list's bindings after the entry at `from` moved to `to`.
void node_list_move_bindings(Node& layer, NodeList list, std::uint64_t from, std::uint64_t to);
// Takes every changed binding out of the layer's map, then stores the moved ones under their new keys.
void node_bindings_apply(Node& layer, const std::vector<KeyChange>& changes);

// Bodies shared by the fill and stroke areas (paint_lists.cpp). Errors of the add/remove body
// name `fill` or `stroke`.
[[nodiscard]] CmdResult paint_list_add_remove(DocTab* tab, const Json& args, NodeList list, bool add);
[[nodiscard]] CmdResult paint_list_set(DocTab* tab, const Json& args, NodeList list);
// The body of the four `.move` commands: `cmd` names the command in errors.
[[nodiscard]] CmdResult node_list_move_entry(DocTab* tab, const Json& args, std::string_view cmd, NodeList list);

// Removes the entry at `index` (read from the arguments) of each target's list; `cmd` names the
// command in errors.
[[nodiscard]] CmdResult node_list_remove_entry(DocTab* tab, const Json& args, std::string_view cmd, NodeList list);
// Appends a copy of the value to each target's list.
template <class T, class Member>
[[nodiscard]] CmdResult node_list_append(DocTab* tab, const Json& args, std::string_view cmd, const T& value, Member member) {
    return edit_each_target(tab, args, cmd, [&](Node& n) { (n.*member)().push_back(value); });
}

}  // namespace zelto
