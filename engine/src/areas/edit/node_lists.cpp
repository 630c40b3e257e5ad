// Entry removal and moves on a layer's four bindable lists, with the bindings kept on their entries.
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "node_lists.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "areas/variables/binding_routines.hpp"

namespace zelto {

namespace {

// Tells the caller whether an entry went, since bindings may be renumbered only then. The bound is
// tested before the index becomes a signed offset.
template <class T>
bool erase_at(std::vector<T>& v, std::uint64_t i) {
    if (i >= v.size()) return false;
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

// `to` is the position in the finished list: moving 0 to 2 in A, B, C, D takes A out and gives B,
// C, A, D. As `to` is below the old length, it is at most the end of the shortened list, where
// inserting is still valid.
template <class T>
bool move_entry(std::vector<T>& v, std::uint64_t from, std::uint64_t to) {
    if (from >= v.size() || to >= v.size() || from == to) return false;
    T item = std::move(v[from]);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(from));
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
    return true;
}

std::size_t list_len(const Node& n, NodeList list) {
    switch (list) {
        case NodeList::fills: return n.fills().size();
        case NodeList::strokes: return n.strokes().size();
        case NodeList::effects: return n.effects().size();
        case NodeList::layout_grids: return n.grids().size();
    }
    // A value outside the enum counts as an empty list, so every index is past its end.
    return 0;
}

bool move_in_list(Node& n, NodeList list, std::uint64_t from, std::uint64_t to) {
    switch (list) {
        case NodeList::fills: return paints_move(n.fills_mut(), from, to);
        case NodeList::strokes: return paints_move(n.strokes_mut(), from, to);
        case NodeList::effects: return move_entry(n.effects_mut(), from, to);
        case NodeList::layout_grids: return move_entry(n.grids_mut(), from, to);
    }
    return false;
}

// Once its entries have been reordered, the list no longer follows the style it came from, so the
// layer drops that reference.
void clear_style_ref(Node& n, NodeList list) {
    switch (list) {
        case NodeList::fills: n.styles_mut().fill.reset(); break;
        case NodeList::strokes: n.styles_mut().stroke.reset(); break;
        case NodeList::effects: n.styles_mut().effect.reset(); break;
        case NodeList::layout_grids: n.styles_mut().grid.reset(); break;
    }
}

// One entry of the list, as refusals name it.
std::string_view list_entry_name(NodeList list) {
    switch (list) {
        case NodeList::fills: return "fill";
        case NodeList::strokes: return "stroke";
        case NodeList::effects: return "effect";
        case NodeList::layout_grids: return "layout grid";
    }
    return "fill";
}

}  // namespace

// The binding routines match these words against stored keys, so spelling and case matter.
// `list_entry_name` is separate wording meant for messages.
std::string_view node_list_word(NodeList list) {
    switch (list) {
        case NodeList::fills: return "fills";
        case NodeList::strokes: return "strokes";
        case NodeList::effects: return "effects";
        case NodeList::layout_grids: return "layoutGrids";
    }
    return "fills";
}

bool paints_move(std::vector<Paint>& paints, std::uint64_t from, std::uint64_t to) {
    return move_entry(paints, from, to);
}

// Removing entry 1 drops the bindings on it and renames those on entry 2 to entry 1.
void node_list_remove(Node& layer, NodeList list, std::uint64_t index) {
    bool removed = false;
    switch (list) {
        case NodeList::fills: removed = erase_at(layer.fills_mut(), index); break;
        case NodeList::strokes: removed = erase_at(layer.strokes_mut(), index); break;
        case NodeList::effects: removed = erase_at(layer.effects_mut(), index); break;
        case NodeList::layout_grids: removed = erase_at(layer.grids_mut(), index); break;
    }
    // With nothing removed, renumbering would shift bindings away from entries that are still in
    // place.
    if (!removed) return;
    // Changes are gathered first and applied after the loop, because applying them edits the map
    // being walked here.
    std::vector<KeyChange> changes;
    for (const auto& entry : layer.bound())
        if (auto c = var_binding_after_remove(entry.first, node_list_word(list), index)) changes.push_back(std::move(*c));
    node_bindings_apply(layer, changes);
}

// Only renames keys; the caller must have moved the entry already, with the same indexes. After a
// move from 0 to 2 the bindings of 0 go to 2, those of 1 to 0 and those of 2 to 1.
void node_list_move_bindings(Node& layer, NodeList list, std::uint64_t from, std::uint64_t to) {
    std::vector<KeyChange> changes;
    for (const auto& entry : layer.bound())
        if (auto c = var_binding_after_move(entry.first, node_list_word(list), from, to)) changes.push_back(std::move(*c));
    node_bindings_apply(layer, changes);
}

void node_bindings_apply(Node& layer, const std::vector<KeyChange>& changes) {
    // Every changed key leaves the map before any lands under its new key, so no binding under a
    // new key overwrites one still waiting to move.
    std::vector<std::pair<std::string, std::string>> landing;
    // Moving entry 0 to 1 renames 0 to 1 and 1 to 0. Done one at a time, the first rename would
    // overwrite the binding of entry 1.
    for (const KeyChange& c : changes) {
        if (!layer.bound().contains(c.key)) continue;
        // Iterators come from the writable map: taking it may unshare the record.
        auto& bound = layer.bound_mut();
        auto it = bound.find(c.key);
        // A change without a new key belongs to a removed entry: its binding is erased and doesn't
        // land anywhere.
        if (c.new_key) landing.emplace_back(*c.new_key, std::move(it->second));
        bound.erase(it);
    }
    for (auto& [key, var] : landing) layer.bound_mut().insert_or_assign(std::move(key), std::move(var));
}

// Goes over the targets twice: first to find missing layers and the longest list, then to edit. An
// unknown id or an index past the end is thus refused before any layer has changed.
CmdResult node_list_move_entry(DocTab* tab, const Json& args, std::string_view cmd, NodeList list) {
    auto from = cmd_arg_uint(cmd, args, "from");
    if (!from) return std::unexpected(from.error());
    auto to = cmd_arg_uint(cmd, args, "to");
    if (!to) return std::unexpected(to.error());
    auto ids = cmd_target_ids(cmd, tab, args);
    if (!ids) return std::unexpected(ids.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    // An index past every target's list moved nothing, with success.
    std::size_t longest = 0;
    for (NodeId id : *ids) {
        const Node* cur = doc_node(*tab->document, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        longest = std::max<std::size_t>(longest, list_len(*cur, list));
    }
    // With lists of 2 and 4 entries, moving 3 to 0 is accepted and changes only the second layer;
    // moving 4 is refused.
    if (*from >= longest) return std::unexpected(cmd_index_past_end(cmd, "from", *from, longest, list_entry_name(list)));
    if (*to >= longest) return std::unexpected(cmd_index_past_end(cmd, "to", *to, longest, list_entry_name(list)));
    for (NodeId id : *ids) {
        const Node* cur = doc_node(*tab->document, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        // Skipped layers are left before the document is taken for writing. Equal indexes within
        // range succeed without a change.
        if (*from == *to || std::max(*from, *to) >= list_len(*cur, list)) continue;
        Node* n = doc_node_mut_opt(doc_mut(*tab), id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        if (!move_in_list(*n, list, *from, *to)) continue;
        // Bindings and style follow only after a move that took place, so both match the new
        // order.
        node_list_move_bindings(*n, list, *from, *to);
        clear_style_ref(*n, list);
    }
    return cmd_ok();
}

CmdResult node_list_remove_entry(DocTab* tab, const Json& args, std::string_view cmd, NodeList list) {
    auto index = cmd_arg_uint(cmd, args, "index");
    if (!index) return std::unexpected(index.error());
    // The shared template skips shorter lists, so the removal gets an index that exists. Both
    // lambdas run before the call returns, which keeps the captured references valid.
    return edit_entry_of_targets(
        tab, args, cmd, list_entry_name(list),
        *index, [list](const Node& n) { return list_len(n, list); },
        [&](Node& n) {
            node_list_remove(n, list, *index);
            return CmdStatus{};
        });
}

}  // namespace zelto
