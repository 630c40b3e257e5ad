// Prototype interactions: the trigger as an event with its timeout or key codes, each action as
// an action message, transitions and easings carried on every action that leads to a layer.
#include <algorithm>
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/key_names.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"
#include "rest/rest_interactions.hpp"

namespace zelto {

namespace {

// Turns one prototype interaction into a message with an event and a list of actions.
// fig_write_interaction builds the event first, then hands each action to fig_write_action, which
// sends those that lead to a layer through fig_prototype_action, so the interaction's transition,
// duration and easing are repeated on each of them. An empty optional means that a part has no
// written form, and the caller then leaves that part out. The shared FigWriter supplies the local
// ids of the layers and collects the warnings about what was lost or approximated.
constexpr std::uint32_t kMaxMouseDelayMs = 600'000;

KiwiValue interaction_enum(const char* name) { return KiwiValue::enumeration(name); }

// Gamepad names are tried first, trimmed and without regard to case. A match writes the button's
// index in doc_gamepad_buttons() as the one key code, so the order of that list is part of the
// output. Other text is parsed as a key combination, and a key unknown to rest_key_code gives
// nullopt.
std::optional<KiwiValue> key_trigger(FigWriter& w, const std::string& text) {
    const std::string_view trimmed = utf8_trim_white_space(text);
    const auto gamepad = doc_gamepad_buttons();
    for (std::size_t i = 0; i < gamepad.size(); ++i)
        if (ascii_iequal(trimmed, gamepad[i]))
            return KiwiValue::object({{"keyCodes", KiwiValue::array({KiwiValue::integer(std::int64_t(i))})},
                                      {"triggerDevice", interaction_enum("UNKNOWN_CONTROLLER")}});
    const KeyCombo combo = doc_parse_key_combo(text);
    const auto code = rest_key_code(combo.key);
    if (!code) {
        fig_warn(w, "key triggers on keys the format has no code for were left out");
        return std::nullopt;
    }
    std::vector<KiwiValue> codes;
    // Modifiers go before the key, in the fixed order shift, ctrl, alt, cmd. Ctrl and shift with a
    // key of code 65 give 16, 17, 65, however the text ordered them.
    if (combo.shift) codes.push_back(KiwiValue::integer(16));
    if (combo.ctrl) codes.push_back(KiwiValue::integer(17));
    if (combo.alt) codes.push_back(KiwiValue::integer(18));
    if (combo.cmd) codes.push_back(KiwiValue::integer(91));
    codes.push_back(KiwiValue::integer(*code));
    return KiwiValue::object({{"keyCodes", KiwiValue::array(std::move(codes))}, {"triggerDevice", interaction_enum("KEYBOARD")}});
}

std::optional<KiwiValue> event_value(FigWriter& w, const Interaction& it) {
    FigFields f;
    const auto mouse = [&](const char* type) {
        f.push_back({"interactionType", interaction_enum(type)});
        // Both arguments of std::min must have one type, so the cap's type has to match delay_ms.
        // Milliseconds become seconds: 250 gives 0.25, and 600000 or more gives 600. A zero delay
        // writes no transitionTimeout.
        const double seconds = std::min(it.delay_ms, kMaxMouseDelayMs) / 1000.0;
        if (seconds > 0) f.push_back({"transitionTimeout", KiwiValue::float32(fig_float(seconds))});
    };
    // Each trigger type is matched by its own test with no final else, so a trigger type without a
    // line here compiles, leaves f empty and drops the interaction without a warning.
    std::visit(
        [&](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, TriggerOnClick>) f.push_back({"interactionType", interaction_enum("ON_CLICK")});
            if constexpr (std::is_same_v<T, TriggerOnHover>) f.push_back({"interactionType", interaction_enum("ON_HOVER")});
            if constexpr (std::is_same_v<T, TriggerOnPress>) f.push_back({"interactionType", interaction_enum("ON_PRESS")});
            if constexpr (std::is_same_v<T, TriggerOnDrag>) f.push_back({"interactionType", interaction_enum("DRAG")});
            if constexpr (std::is_same_v<T, TriggerMouseEnter>) mouse("MOUSE_IN");
            if constexpr (std::is_same_v<T, TriggerMouseLeave>) mouse("MOUSE_OUT");
            if constexpr (std::is_same_v<T, TriggerMouseDown>) mouse("MOUSE_DOWN");
            if constexpr (std::is_same_v<T, TriggerMouseUp>) mouse("MOUSE_UP");
            if constexpr (std::is_same_v<T, TriggerAfterDelay>) {
                f.push_back({"interactionType", interaction_enum("AFTER_TIMEOUT")});
                // This timeout comes from the trigger's own ms rather than delay_ms. It has no cap
                // and is written even when it is zero.
                f.push_back({"transitionTimeout", KiwiValue::float32(fig_float(t.ms / 1000.0))});
            }
            if constexpr (std::is_same_v<T, TriggerKeyPress>) {
                f.push_back({"interactionType", interaction_enum("ON_KEY_DOWN")});
                // interactionType is already in f at this point, so a key without a code must
                // clear the list; otherwise an ON_KEY_DOWN event with no key would be written.
                if (auto k = key_trigger(w, t.key))
                    f.push_back({"keyTrigger", std::move(*k)});
                else
                    f.clear();
            }
        },
        it.trigger);
    if (f.empty()) return std::nullopt;
    return KiwiValue::object(std::move(f));
}

const char* transition_name(const Transition& t) {
    // Rows follow the order of the tests below and columns follow the numeric value of Direction.
    // Entering transitions name the side they come from and leaving ones the side they go to, so
    // column 0 reads FROM_RIGHT or TO_LEFT, which is leftward motion in both cases.
    static constexpr const char* kSides[5][4] = {
        {"MOVE_FROM_RIGHT", "MOVE_FROM_LEFT", "MOVE_FROM_BOTTOM", "MOVE_FROM_TOP"},
        {"MOVE_OUT_TO_LEFT", "MOVE_OUT_TO_RIGHT", "MOVE_OUT_TO_TOP", "MOVE_OUT_TO_BOTTOM"},
        {"PUSH_FROM_RIGHT", "PUSH_FROM_LEFT", "PUSH_FROM_BOTTOM", "PUSH_FROM_TOP"},
        {"SLIDE_FROM_RIGHT", "SLIDE_FROM_LEFT", "SLIDE_FROM_BOTTOM", "SLIDE_FROM_TOP"},
        {"SLIDE_OUT_TO_LEFT", "SLIDE_OUT_TO_RIGHT", "SLIDE_OUT_TO_TOP", "SLIDE_OUT_TO_BOTTOM"}};
    // The mask keeps the column between 0 and 3 whatever number the enum holds, so the lookup
    // can't run past a row.
    const auto side = [](Direction d) { return static_cast<std::size_t>(d) & 3u; };
    if (const auto* m = std::get_if<TransitionMoveIn>(&t)) return kSides[0][side(m->direction)];
    if (const auto* m = std::get_if<TransitionMoveOut>(&t)) return kSides[1][side(m->direction)];
    if (const auto* m = std::get_if<TransitionPush>(&t)) return kSides[2][side(m->direction)];
    if (const auto* m = std::get_if<TransitionSlideIn>(&t)) return kSides[3][side(m->direction)];
    if (const auto* m = std::get_if<TransitionSlideOut>(&t)) return kSides[4][side(m->direction)];
    if (std::holds_alternative<TransitionDissolve>(t)) return "DISSOLVE";
    if (std::holds_alternative<TransitionSmartAnimate>(t)) return "SMART_ANIMATE";
    return "INSTANT_TRANSITION";
}

// The first eight alternatives of Easing are named by their index, so kNames must keep the
// variant's order: reordering either one changes the written easing without a compile error. Later
// alternatives are told apart by type.
const char* easing_name(FigWriter& w, const Easing& e) {
    static constexpr const char* kNames[] = {"LINEAR",         "IN_CUBIC",         "OUT_CUBIC",    "INOUT_CUBIC",
                                             "IN_BACK_CUBIC",  "OUT_BACK_CUBIC",   "INOUT_BACK_CUBIC", "GENTLE_SPRING"};
    if (e.index() < std::size(kNames)) return kNames[e.index()];
    if (std::holds_alternative<EasingCustomBezier>(e)) return "CUSTOM_CUBIC";
    fig_warn(w, "spring animations other than Gentle were written as ease out");
    return "OUT_CUBIC";
}

}  // namespace

// The destination must have a local id in layer_ids, because the link is written as a GUID made
// from that id. Without one the whole action is dropped, as a transition with no target has
// nothing to lead to.
std::optional<KiwiValue> fig_prototype_action(FigWriter& w, const Interaction& it, NodeId dest, const char* navigation) {
    auto local = w.given().layer_ids.find(dest);
    if (local == w.given().layer_ids.end()) {
        fig_warn(w, "prototype actions whose destination isn't written were left out");
        return std::nullopt;
    }
    FigFields f;
    f.push_back({"transitionNodeID", fig_guid_value(1, local->second)});
    f.push_back({"connectionType", interaction_enum("INTERNAL_NODE")});
    f.push_back({"navigationType", interaction_enum(navigation)});
    f.push_back({"transitionType", interaction_enum(transition_name(it.transition))});
    f.push_back({"transitionDuration", KiwiValue::float32(fig_float(it.duration_ms / 1000.0))});
    f.push_back({"easingType", interaction_enum(easing_name(w, it.easing))});
    // CUSTOM_CUBIC alone doesn't describe the curve, so its two control points follow as x1, y1,
    // x2, y2. Other easings are complete with their name and get no easingFunction.
    if (const auto* b = std::get_if<EasingCustomBezier>(&it.easing))
        f.push_back({"easingFunction", KiwiValue::array({KiwiValue::float32(fig_float(b->x1)), KiwiValue::float32(fig_float(b->y1)),
                                                         KiwiValue::float32(fig_float(b->x2)), KiwiValue::float32(fig_float(b->y2))})});
    return KiwiValue::object(std::move(f));
}

// Back, close and URL actions need no destination layer and so carry no transition or easing. The
// other supported kinds differ in their navigation name and in the few fields appended after
// fig_prototype_action returns.
std::optional<KiwiValue> fig_write_action(FigWriter& w, const Interaction& it, const Action& action) {
    if (const auto* a = std::get_if<ActionNavigate>(&action.v)) {
        auto out = fig_prototype_action(w, it, a->dest, "NAVIGATE");
        if (out) out->entries().push_back({"transitionPreserveScroll", KiwiValue::boolean(a->preserve_scroll)});
        return out;
    }
    if (std::holds_alternative<ActionBack>(action.v)) return KiwiValue::object({{"connectionType", interaction_enum("BACK")}});
    if (const auto* a = std::get_if<ActionScrollTo>(&action.v)) {
        // Only the offset is lost here; the scroll action itself is still written.
        if (!(a->offset.x == 0) || !(a->offset.y == 0)) fig_warn(w, "scroll-to offsets were left out");
        return fig_prototype_action(w, it, a->dest, "SCROLL_TO");
    }
    if (const auto* a = std::get_if<ActionOpenOverlay>(&action.v)) {
        auto out = fig_prototype_action(w, it, a->dest, "OVERLAY");
        // The offset is written for manual placement alone, and only if the action was built and
        // an offset is set.
        if (out && a->position == OverlayPosition::manual && a->offset)
            out->entries().push_back({"overlayRelativePosition",
                                      KiwiValue::object({{"x", KiwiValue::float32(fig_float(a->offset->x))},
                                                         {"y", KiwiValue::float32(fig_float(a->offset->y))}})});
        return out;
    }
    if (const auto* a = std::get_if<ActionSwapOverlay>(&action.v)) return fig_prototype_action(w, it, a->dest, "SWAP");
    if (std::holds_alternative<ActionCloseOverlay>(action.v)) return KiwiValue::object({{"connectionType", interaction_enum("CLOSE")}});
    if (const auto* a = std::get_if<ActionOpenUrl>(&action.v))
        return KiwiValue::object({{"connectionType", interaction_enum("URL")}, {"connectionURL", fig_kiwi_str(a->url)}});
    if (const auto* a = std::get_if<ActionChangeTo>(&action.v)) return fig_prototype_action(w, it, a->dest, "SWAP_STATE");
    fig_warn(w, "variable and conditional prototype actions were left out");
    return std::nullopt;
}

std::optional<KiwiValue> fig_write_interaction(FigWriter& w, const Interaction& it) {
    // The event is built before the actions so that a trigger with no written form ends here,
    // before the actions add warnings of their own.
    auto event = event_value(w, it);
    if (!event) return std::nullopt;
    std::vector<KiwiValue> actions;
    for (const Action& a : it.actions)
        if (auto v = fig_write_action(w, it, a)) actions.push_back(std::move(*v));
    // An event is not written alone: an interaction that had no actions, or lost all of them
    // above, is dropped too.
    if (actions.empty()) return std::nullopt;
    return KiwiValue::object({{"event", std::move(*event)}, {"actions", KiwiValue::array(std::move(actions))}});
}

}  // namespace zelto
