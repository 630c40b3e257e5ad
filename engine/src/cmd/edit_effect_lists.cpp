// Effect and layout grid list commands: add, remove and replace one entry.
#include <cmath>

#include <fmt/format.h>

#include "edit_lists.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/typed_args.hpp"

namespace zelto {

namespace {

// Tells only effects from the rest: `fills` or `strokes` would get the grid count too, so callers
// pass `effects` or `layout_grids`.
std::size_t list_len(const Node& n, NodeList list) {
    return list == NodeList::effects ? n.effects().size() : n.grids().size();
}

CmdResult remove_entry(Engine& e, const Json& args, std::string_view cmd, NodeList list) {
    auto index = cmd_arg_uint(cmd, args, "index");
    if (!index) return std::unexpected(index.error());
    // Targets whose list has no entry at this index are skipped without an error, so one call can
    // cover layers with lists of different lengths.
    return edit_entry_of_targets(
        e, args, cmd, *index, [list](const Node& n) { return list_len(n, list); },
        [&](Node& n) {
            node_list_remove(n, list, *index);
            return CmdStatus{};
        });
}

// Appends a copy of the value to each target's list.
template <class T, class Member>
CmdResult append_to_targets(Engine& e, const Json& args, std::string_view cmd, const T& value, Member member) {
    // `member` points to the mutable accessor of the list, which lets one body serve both effects
    // and grids.
    return edit_each_target(e, args, cmd, [&](Node& n) { (n.*member)().push_back(value); });
}

}  // namespace

CmdResult cmd_effect_add(Engine& e, const Json& args) {
    std::optional<Effect> effect;
    // A given `effect` wins and `type` is then not read. With neither, a drop shadow is added.
    if (const Json* v = cmd_arg_value_opt(args, "effect")) {
        auto r = cmd_json_effect(*v);
        if (!r) return std::unexpected(CmdError::invalid_params("effect.add", r.error()));
        effect = std::move(*r);
    } else {
        std::string type = cmd_arg_str_opt(args, "type").value_or("dropShadow");
        effect = doc_effect_from_name(type);
        if (!effect)
            return std::unexpected(CmdError::invalid_params("effect.add", fmt::format("unknown effect type `{}`", type)));
    }
    return append_to_targets(e, args, "effect.add", *effect, &Node::effects_mut);
}

CmdResult cmd_effect_remove(Engine& e, const Json& args) {
    return remove_entry(e, args, "effect.remove", NodeList::effects);
}

CmdResult cmd_effect_set(Engine& e, const Json& args) {
    auto num = cmd_arg_number("effect.set", args, "index");
    if (!num) return std::unexpected(num.error());
    // Zero, negative numbers and NaN all give 0, as none passes the comparison. Fractions are cut
    // off, so 2.9 addresses entry 2.
    const std::uint64_t index = *num > 0 ? saturating_cast<std::uint64_t>(std::trunc(*num)) : 0;
    auto effect = json_get_effect("effect.set", args, "effect");
    if (!effect) return std::unexpected(effect.error());
    // The outer check catches an unreadable value, this one a missing value, which the reader
    // reports as an empty optional.
    if (!*effect) return std::unexpected(CmdError::invalid_params("effect.set", "`effect` required"));
    return edit_entry_of_targets(
        e, args, "effect.set", index, [](const Node& n) { return n.effects().size(); },
        [&](Node& n) {
            // The index is within the list here because shorter lists were skipped. Replacing in
            // place keeps the positions of the other entries, so no bindings are renumbered as
            // they are on removal.
            n.effects_mut()[index] = **effect;
            return CmdStatus{};
        });
}

CmdResult cmd_grid_add(Engine& e, const Json& args) {
    auto grid = json_get_layout_grid("grid.add", args, "grid");
    if (!grid) return std::unexpected(grid.error());
    // Without `grid` a default-constructed layout grid is appended.
    return append_to_targets(e, args, "grid.add", grid->value_or(LayoutGrid{}), &Node::grids_mut);
}

CmdResult cmd_grid_remove(Engine& e, const Json& args) {
    return remove_entry(e, args, "grid.remove", NodeList::layout_grids);
}

}  // namespace zelto
