// Default actions of each kind, the variants a "Change to" offers, literals and transitions by label.
#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/proto/values.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "panels/right/prototype/edits.hpp"

namespace zelto::shell {

namespace {

// Finds the destination by the presence of a `dest` member, so a new action kind with one is
// picked up without a change here. Kinds without it give nothing.
std::optional<NodeId> destination_of(const Action& a) {
    return std::visit(
        [](const auto& x) -> std::optional<NodeId> {
            if constexpr (requires { x.dest; }) return x.dest;
            return std::nullopt;
        },
        a.v);
}

// Works like destination_of, but for `direction`: transitions without that member give nothing and
// leave the fallback to the caller.
std::optional<Direction> direction_of(const Transition& t) {
    return std::visit(
        [](const auto& x) -> std::optional<Direction> {
            if constexpr (requires { x.direction; }) return x.direction;
            return std::nullopt;
        },
        t);
}

}  // namespace

// Numbers that are not finite have no JSON form and become null. The last branch also gives null,
// which is where an alias ends up, so this is meant for literal values.
Json proto_literal_to_json(const VariableValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Color>) return doc_color_hex(v);
            else if constexpr (std::is_same_v<T, double>) return std::isfinite(v) ? Json(v) : Json(nullptr);
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, bool>) return v;
            else return nullptr;
        },
        value);
}

Json proto_action_json(const Action& action) { return json_ser_action_e(action); }

std::vector<NodeId> proto_variant_targets(const Document& doc, NodeId layer) {
    // A layer inside a component is handled first. Otherwise the layer must itself be an instance
    // whose component still exists, or there is nothing to change to and the list is empty.
    std::optional<NodeId> comp = comp_enclosing_component(doc, layer);
    if (!comp) {
        const Node* n = doc_node(doc, layer);
        const InstanceKind* inst = n ? doc_kind_get<InstanceKind>(n->kind) : nullptr;
        if (!inst || !doc_node(doc, inst->component)) return {};
        comp = inst->component;
    }
    const Node* c = doc_node(doc, *comp);
    if (!c) return {};
    // A component whose parent is a set offers all of the set's children, its own id included. One
    // outside a set is the sole entry.
    if (c->parent)
        if (const Node* set = doc_node(doc, *c->parent); set && std::holds_alternative<ComponentSetKind>(set->kind))
            return set->children;
    return {*comp};
}

std::optional<Action> proto_default_action(std::string_view label, const Document& doc, NodeId page, NodeId layer,
                                           const Action* current) {
    const std::vector<NodeId> frames = doc_page_frames_sorted(doc, page);
    const std::optional<NodeId> top = doc_top_frame_of(doc, layer);
    std::optional<NodeId> x;
    // Changing the kind of an action keeps its destination where the old kind has one. It must
    // also be among this page's frames: a scroll target deeper in a frame fails the search below
    // and is replaced.
    const bool keeps_dest = current && (std::holds_alternative<ActionNavigate>(current->v) ||
                                        std::holds_alternative<ActionScrollTo>(current->v) ||
                                        std::holds_alternative<ActionOpenOverlay>(current->v) ||
                                        std::holds_alternative<ActionSwapOverlay>(current->v) ||
                                        std::holds_alternative<ActionChangeTo>(current->v));
    if (keeps_dest)
        if (auto d = destination_of(*current); d && std::find(frames.begin(), frames.end(), *d) != frames.end()) x = d;
    if (!x && !frames.empty()) {
        // The screen after the layer's own in reading order, as a flow goes on; from the last one, the
        // first other. The first frame of the page is often no screen of the flow at all.
        x = frames.front();
        const auto own = top ? std::find(frames.begin(), frames.end(), *top) : frames.end();
        // With frames A, B, C, a layer in B gets C and a layer in C gets A. If the layer has no
        // frame in the list, the first frame stays.
        if (own != frames.end() && frames.size() > 1) x = std::next(own) != frames.end() ? *std::next(own) : frames.front();
    }
    if (label == "Navigate to") {
        if (!x) return std::nullopt;
        // Picking "Navigate to" again on a navigate action keeps its scroll setting; from another
        // kind it starts off.
        const auto* nav = current ? std::get_if<ActionNavigate>(&current->v) : nullptr;
        return ActionNavigate{*x, nav ? nav->preserve_scroll : false};
    }
    if (label == "Back") return ActionBack{};
    if (label == "Scroll to") {
        if (!top) return std::nullopt;
        // Takes the first layer in the frame that is neither the frame nor the trigger layer
        // itself. A frame holding nothing else has no target, so the action is unavailable.
        for (NodeId id : doc_subtree_ids(doc, *top))
            if (id != *top && id != layer) return ActionScrollTo{id, Point{0, 0}};
        return std::nullopt;
    }
    if (label == "Open overlay") {
        if (!x) return std::nullopt;
        ActionOpenOverlay o;
        o.dest = *x;
        o.close_on_outside = true;
        return o;
    }
    if (label == "Swap overlay") return x ? std::optional<Action>(ActionSwapOverlay{*x}) : std::nullopt;
    if (label == "Close overlay") return ActionCloseOverlay{};
    if (label == "Open link") return ActionOpenUrl{};
    if (label == "Change to") {
        const std::vector<NodeId> variants = proto_variant_targets(doc, layer);
        if (variants.empty()) return std::nullopt;
        const std::optional<NodeId> own = comp_enclosing_component(doc, layer);
        // Prefers a variant other than the component the layer sits in. For an instance outside a
        // component `own` is empty and the first variant is taken; the fallback after the loop
        // serves a lone component.
        for (NodeId v : variants)
            if (!own || v != *own) return ActionChangeTo{v};
        return ActionChangeTo{variants.front()};
    }
    const Variables& vars = *doc.variables;
    if (label == "Set variable") {
        if (vars.variables.empty()) return std::nullopt;
        const Variable& first = vars.variables.front();
        ActionSetVariable s;
        s.variable = first.id;
        // The new action writes the variable's current value, in its own type, so that value
        // matches what the variable accepts.
        s.value = DocValue(proto_literal_to_json(proto_value_as_type(vars, first)));
        return s;
    }
    if (label == "Set variable mode") {
        // Collections without modes are skipped. The second mode is preferred: modes Light and
        // Dark give Dark, a single mode gives that one.
        for (const Collection& c : vars.collections) {
            if (c.modes.empty()) continue;
            return ActionSetVariableMode{c.id, c.modes.size() >= 2 ? c.modes[1].id : c.modes[0].id};
        }
        return std::nullopt;
    }
    if (label == "Conditional") {
        ActionConditional c;
        // Starts as one block with a condition and no actions; more blocks are added from the
        // editor.
        c.blocks.push_back(ConditionalBlock{proto_default_condition(vars), {}});
        return c;
    }
    // A label that matches no kind gives nothing, as an unavailable kind does, so the caller can't
    // tell the two apart.
    return std::nullopt;
}

Transition proto_transition_from_label(std::string_view label, const Transition& current) {
    // The direction survives a change between directional kinds: Push to the right becomes Move in
    // to the right. Coming from a kind without one, such as Dissolve, it starts at left.
    const Direction d = direction_of(current).value_or(Direction::left);
    if (label == "Dissolve") return TransitionDissolve{};
    if (label == "Smart animate") return TransitionSmartAnimate{};
    if (label == "Move in") return TransitionMoveIn{d};
    if (label == "Move out") return TransitionMoveOut{d};
    if (label == "Push") return TransitionPush{d};
    if (label == "Slide in") return TransitionSlideIn{d};
    if (label == "Slide out") return TransitionSlideOut{d};
    // Takes "Instant" and also a label not listed above, so a renamed label would quietly turn
    // into an instant transition.
    return TransitionInstant{};
}

}  // namespace zelto::shell
