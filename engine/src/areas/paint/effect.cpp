// The effect area: add, remove, replace and move one entry of a layer's effect list.
#include <cmath>

#include <fmt/format.h>

#include "effect.hpp"
#include "areas/edit/node_lists.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "core/typed_args.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Turns command arguments into changes to a layer's effect list. Add and set decode an effect
// first, so a malformed one is refused before the shared list helper gets to the targets, while
// remove and move pass their arguments straight on. The helpers receive the tab and the raw
// arguments and find the layers themselves. The table at the end ties the handlers to their
// command names.
CmdResult cmd_effect_add(const CmdCtx& ctx, const Json& args) {
    std::optional<Effect> effect;
    if (const Json* v = cmd_arg_value_opt(args, "effect")) {
        auto r = cmd_json_effect(*v);
        if (!r) return std::unexpected(CmdError::invalid_params("effect.add", r.error()));
        effect = std::move(*r);
    } else {
        // The type name counts only when no `effect` object is given, and a missing name means a
        // drop shadow.
        std::string type = cmd_arg_str_opt(args, "type").value_or("dropShadow");
        effect = doc_effect_from_name(type);
        if (!effect)
            return std::unexpected(CmdError::invalid_params("effect.add", fmt::format("unknown effect type `{}`", type)));
    }
    return node_list_append(ctx.tab, args, "effect.add", *effect, &Node::effects_mut);
}

CmdResult cmd_effect_remove(const CmdCtx& ctx, const Json& args) {
    return node_list_remove_entry(ctx.tab, args, "effect.remove", NodeList::effects);
}

CmdResult cmd_effect_set(const CmdCtx& ctx, const Json& args) {
    auto num = cmd_arg_number("effect.set", args, "index");
    if (!num) return std::unexpected(num.error());
    // Truncates toward zero and sends zero, negative numbers and NaN to entry 0, so 0.9 and -3
    // both pick the first effect.
    const std::uint64_t index = *num > 0 ? saturating_cast<std::uint64_t>(std::trunc(*num)) : 0;
    auto effect = json_get_effect("effect.set", args, "effect");
    if (!effect) return std::unexpected(effect.error());
    // The reader succeeds with an empty optional when the key is absent, so a missing `effect`
    // needs its own refusal.
    if (!*effect) return std::unexpected(CmdError::invalid_params("effect.set", "`effect` required"));
    // The size callback tells the helper how far a target's list reaches. With lists of two and
    // one effects, index 1 changes only the first layer and index 2 is refused, which the
    // unchecked indexing in the edit callback relies on.
    return edit_entry_of_targets(
        ctx.tab, args, "effect.set", "effect", index, [](const Node& n) { return n.effects().size(); },
        [&](Node& n) {
            n.effects_mut()[index] = **effect;
            return CmdStatus{};
        });
}

CmdResult cmd_effect_move(const CmdCtx& ctx, const Json& args) {
    return node_list_move_entry(ctx.tab, args, "effect.move", NodeList::effects);
}

// The effect area's rows in catalogue order.
std::span<const CommandSpec> effect_rows() {
    // Add opts out of the document requirement so that its arguments are judged first: with no
    // document open, an unknown type is still reported as such.
    static const CommandSpec kRows[] = {
        {"effect.add", "Add effect", R"~({ids?, type? (dropShadow|innerShadow|layerBlur|backgroundBlur|noise|texture|glass), effect? {..}})~", cmd_effect_add, true, {.needs_document = false}, 2600},
        {"effect.remove", "Remove effect", "{ids?, index}", cmd_effect_remove, true, {}, 2610},
        {"effect.set", "Set effect", "{ids?, index, effect {..}}", cmd_effect_set, true, {}, 2620},
        {"effect.move", "Move effect", R"~({ids?, from, to} (indices in the effect list, bottom first))~", cmd_effect_move, true, {.needs_document = false}, 3030},
    };
    return kRows;
}

}  // namespace zelto
