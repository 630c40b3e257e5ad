// Interaction commands: add (a click that navigates in one call), edit, remove one, remove all.
#include "proto.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/typed_args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

// Checks a finished interaction before it is stored: names resolved, destinations present.
CmdStatus finish(std::string_view cmd, const Document& doc, Interaction& interaction) {
    // Works on the interaction in place, and only the destination check can fail. Names are
    // resolved first so that the check sees the actions in their final form.
    proto_interaction_normalize(interaction);
    proto_actions_resolve_names(*doc.variables, interaction.actions);
    return proto_check_destinations(cmd, doc, interaction.actions);
}

}  // namespace

// Builds one interaction from either a bare `dest` or `action`/`actions`, then appends a copy to
// each target layer. Trigger, transition, duration and easing have defaults in both forms.
CmdResult cmd_proto_interaction_add(const CmdCtx& ctx, const Json& raw) {
    constexpr std::string_view kCmd = "proto.interaction.add";
    auto prepared = proto_args_prepare(kCmd, *ctx.tab->document->variables, raw);
    if (!prepared) return std::unexpected(prepared.error());
    // Everything below reads the prepared arguments; going back to `raw` would bypass what
    // proto_args_prepare did.
    const Json& args = *prepared;
    Interaction in;
    const auto dest = cmd_arg_node_id_opt(args, "dest");
    // `{id, dest}` is the click that navigates; beside an `action` or `actions` one of the two would be
    // passed over, so the pair is refused.
    const bool acts = cmd_arg_value_opt(args, "action") || cmd_arg_value_opt(args, "actions");
    if (dest && acts)
        return std::unexpected(CmdError::invalid_params(
            std::string(kCmd), "`dest` is the click that navigates there: give it alone, or the destination inside "
                               "`action`/`actions`, not both"));
    if (dest) {
        auto trigger = json_get_trigger(kCmd, args, "trigger");
        if (!trigger) return std::unexpected(trigger.error());
        auto transition = json_get_transition(kCmd, args, "transition");
        if (!transition) return std::unexpected(transition.error());
        const auto duration = proto_arg_duration(args);
        auto easing = json_get_easing(kCmd, args, "easing");
        if (!easing) return std::unexpected(easing.error());
        // `{id, dest}` alone thus gives a click that navigates at once, with 300 ms and ease-out
        // stored beside the instant transition.
        in.trigger = trigger->value_or(TriggerOnClick{});
        in.actions = {ActionNavigate{*dest, false}};
        in.transition = transition->value_or(TransitionInstant{});
        in.duration_ms = duration.value_or(300);
        in.easing = easing->value_or(EasingEaseOut{});
    } else {
        auto trigger = json_get_trigger(kCmd, args, "trigger");
        if (!trigger) return std::unexpected(trigger.error());
        auto actions = json_get_actions(kCmd, args, "actions");
        if (!actions) return std::unexpected(actions.error());
        auto action = json_get_action(kCmd, args, "action");
        if (!action) return std::unexpected(action.error());
        auto transition = json_get_transition(kCmd, args, "transition");
        if (!transition) return std::unexpected(transition.error());
        auto easing = json_get_easing(kCmd, args, "easing");
        if (!easing) return std::unexpected(easing.error());
        const auto duration = proto_arg_duration(args);
        in.trigger = trigger->value_or(TriggerOnClick{});
        // A filled `actions` list wins over `action`, while an empty list counts as absent. Both
        // were parsed above, so a malformed `action` fails the call even when the list would be
        // used.
        if (*actions && !(*actions)->empty()) {
            in.actions = std::move(**actions);
        } else {
            if (!*action) return std::unexpected(cmd_error(kCmd, "`action` required"));
            in.actions = {std::move(**action)};
        }
        in.transition = transition->value_or(TransitionInstant{});
        in.easing = easing->value_or(EasingEaseOut{});
        in.duration_ms = duration.value_or(300);
    }
    auto delay = proto_arg_delay(kCmd, args);
    if (!delay) return std::unexpected(delay.error());
    in.delay_ms = delay->value_or(0);
    // Checked once, before any layer is touched, because every target gets the same interaction.
    // An error here leaves the document as it was.
    if (auto ok = finish(kCmd, *ctx.tab->document, in); !ok) return std::unexpected(ok.error());
    auto targets = ctx.target_ids(kCmd, args);
    if (!targets) return std::unexpected(targets.error());
    std::uint64_t index = 0;
    for (NodeId id : *targets) {
        auto n = doc_node_mut(ctx.doc(), id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        auto& list = (*n)->interactions_mut();
        list.push_back(in);
        // Each layer may get a different index, and the reply carries the last one: for two layers
        // that held 0 and 2 interactions it is 2.
        index = list.size() - 1;
    }
    Json out = Json::object();
    out["index"] = index;
    return out;
}

// Edits the interaction at `index` on each target, changing only what is given. The arguments are
// all read before the loop, so a malformed one fails before any layer is edited.
CmdResult cmd_proto_interaction_set(const CmdCtx& ctx, const Json& raw) {
    constexpr std::string_view kCmd = "proto.interaction.set";
    auto prepared = proto_args_prepare(kCmd, *ctx.tab->document->variables, raw);
    if (!prepared) return std::unexpected(prepared.error());
    const Json& args = *prepared;
    auto index = proto_arg_index(kCmd, args);
    if (!index) return std::unexpected(index.error());
    auto whole = json_get_interaction(kCmd, args, "interaction");
    if (!whole) return std::unexpected(whole.error());
    auto trigger = json_get_trigger(kCmd, args, "trigger");
    if (!trigger) return std::unexpected(trigger.error());
    auto action = json_get_action(kCmd, args, "action");
    if (!action) return std::unexpected(action.error());
    auto actions = json_get_actions(kCmd, args, "actions");
    if (!actions) return std::unexpected(actions.error());
    auto transition = json_get_transition(kCmd, args, "transition");
    if (!transition) return std::unexpected(transition.error());
    auto easing = json_get_easing(kCmd, args, "easing");
    if (!easing) return std::unexpected(easing.error());
    const auto duration = proto_arg_duration(args);
    auto delay = proto_arg_delay(kCmd, args);
    if (!delay) return std::unexpected(delay.error());
    auto targets = ctx.target_ids(kCmd, args);
    if (!targets) return std::unexpected(targets.error());
    bool edited = false;
    for (NodeId id : *targets) {
        const Node* now = doc_node(*ctx.tab->document, id);
        if (!now) return std::unexpected(CmdError::no_such_node(id));
        // Layers with too few interactions are skipped. The call fails for this reason only if no
        // target has one at that index.
        if (*index >= now->interactions().size()) continue;
        // Works on a copy: the given whole `interaction` if there is one, else the stored one.
        // Single fields given beside it are laid over it below.
        Interaction in = *whole ? **whole : now->interactions()[static_cast<std::size_t>(*index)];
        if (*trigger) in.trigger = **trigger;
        // Applied before `action`, which then replaces the first entry: `actions` [A, B] with
        // `action` C gives [C, B]. In cmd_proto_interaction_add a filled list makes `action`
        // unused instead.
        if (*actions) in.actions = **actions;
        if (*action) {
            if (in.actions.empty()) in.actions.push_back(**action);
            else in.actions.front() = **action;
        }
        if (*transition) in.transition = **transition;
        if (*easing) in.easing = **easing;
        if (duration) in.duration_ms = *duration;
        if (*delay) in.delay_ms = **delay;
        // Normalized here as well as in finish, so that the test for an empty action list sees the
        // normalized interaction.
        proto_interaction_normalize(in);
        if (in.actions.empty()) return std::unexpected(cmd_error(kCmd, "an interaction needs an action"));
        if (auto ok = finish(kCmd, *ctx.tab->document, in); !ok) return std::unexpected(ok.error());
        // The writable node is requested only once this layer's copy has passed its checks, so a
        // refused edit doesn't alter the layer it was meant for.
        auto n = doc_node_mut(ctx.doc(), id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        (*n)->interactions_mut()[static_cast<std::size_t>(*index)] = std::move(in);
        edited = true;
    }
    if (!edited) return std::unexpected(proto_no_interaction(kCmd, *index));
    return cmd_ok();
}

// Removes by position on each target and fails only if none had an interaction there.
CmdResult cmd_proto_interaction_remove(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.interaction.remove";
    auto index = proto_arg_index(kCmd, args);
    if (!index) return std::unexpected(index.error());
    auto targets = ctx.target_ids(kCmd, args);
    if (!targets) return std::unexpected(targets.error());
    bool removed = false;
    for (NodeId id : *targets) {
        auto n = doc_node_mut(ctx.doc(), id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        auto& list = (*n)->interactions_mut();
        if (*index < list.size()) {
            // Later interactions move down by one: removing index 1 from [A, B, C] leaves C at
            // index 1, so indexes a caller kept from before no longer fit.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
            removed = true;
        }
    }
    if (!removed) return std::unexpected(proto_no_interaction(kCmd, *index));
    return cmd_ok();
}

// Layers that have no interactions are accepted, so clearing twice also succeeds.
CmdResult cmd_proto_interaction_clear(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "proto.interaction.clear";
    auto targets = ctx.target_ids(kCmd, args);
    if (!targets) return std::unexpected(targets.error());
    for (NodeId id : *targets) {
        auto n = doc_node_mut(ctx.doc(), id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        (*n)->interactions_mut().clear();
    }
    return cmd_ok();
}

}  // namespace zelto
