/*
 * Turns the prototype JSON of queued layers into triggers, actions, transitions and easings on
 * document nodes. rest_resolve_reactions drives it: it takes the pending queue, reads each layer's
 * list through rest_read_interaction and stores the result on the node. Actions go through
 * rest_read_action, which calls itself again through read_conditional for nested blocks, passing
 * along one shared transition slot. Destinations are looked up in im.node_ids, so the layers have
 * to be registered there first. Most input that can't be represented is left out with an import
 * warning instead of failing the import.
 */
#include "rest/rest_interactions.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/link_scheme.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/action_depth.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/key_names.hpp"
#include "rest/rest_expressions.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_variable_values.hpp"

namespace zelto {

namespace {

constexpr double kTimeMax = 60'000;
// Longer URLs are shortened by utf8_prefix, not rejected.
constexpr std::size_t kUrlMax = 4096;
// Blocks after the 64th of one conditional are not read; the earlier ones are kept.
constexpr std::size_t kBlocksMax = 64;

// Clamps before the cast, because converting a negative or too large double to an unsigned integer
// is undefined. So -5 gives 0, 300.7 gives 300 and 90000 gives 60000.
std::uint32_t ms_of(double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, kTimeMax)); }

// Codes whose names can't be computed from the number. Both rest_key_name and rest_key_code search
// this table first, so a new entry works in both directions.
constexpr std::array<std::pair<int, std::string_view>, 10> kNamedKeys = {{
    {8, "Backspace"}, {9, "Tab"}, {13, "Enter"}, {27, "Escape"}, {32, "Space"},
    {37, "ArrowLeft"}, {38, "ArrowUp"}, {39, "ArrowRight"}, {40, "ArrowDown"}, {46, "Delete"},
}};

// The float truncated toward zero, saturating; NaN is 0.
long long code_int(double c) {
    if (std::isnan(c)) return 0;
    // The bounds sit just inside the range of long long (about 9.22e18), since casting a double
    // beyond that range is undefined.
    if (c >= 9.2e18) return std::numeric_limits<long long>::max();
    if (c <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(c);
}

// The same codes that key_trigger turns into flags: 16 shift, 17 ctrl, 18 alt, and 91, 92, 93 and
// 224 cmd. A code added here needs a flag there too, or it would vanish from the combination.
bool is_modifier(double c) {
    const long long i = code_int(c);
    return i == 16 || i == 17 || i == 18 || i == 91 || i == 92 || i == 93 || i == 224;
}

// Builds a key press from the trigger's key codes: a keyboard combination, or a single controller
// button for any other device. Key-up triggers give the same result as key-down ones, with a
// warning once the keys have proved usable.
std::optional<Trigger> key_trigger(RestImport& im, FlatValue trigger, bool up) {
    std::vector<double> codes;
    for (FlatValue c : rest_get_array(trigger, "keyCodes"))
        if (c.is_number()) codes.push_back(c.get<double>());
    const auto device = rest_get_text(trigger, "device");
    // A trigger that names no device counts as a keyboard trigger.
    if (!device || *device == "KEYBOARD") {
        // Searches from the end, so the last code that isn't a modifier is the key and earlier
        // ordinary keys are ignored. With 17, 16, 75 the key is 75, "K", with ctrl and shift set.
        // If there are only modifiers, or none at all, the search ends at rend and there is no
        // name.
        auto key = std::find_if(codes.rbegin(), codes.rend(), [](double c) { return !is_modifier(c); });
        auto name = key == codes.rend() ? std::nullopt : rest_key_name(*key);
        if (!name) {
            rest_import_warn(im, "key triggers without a supported key were skipped");
            return std::nullopt;
        }
        bool ctrl = false, alt = false, shift = false, cmd = false;
        // Modifiers count wherever they stand in the list, even after the main key.
        for (double c : codes) {
            const long long i = code_int(c);
            ctrl |= i == 17;
            alt |= i == 18;
            shift |= i == 16;
            cmd |= i == 91 || i == 92 || i == 93 || i == 224;
        }
        if (up) rest_import_warn(im, "key up triggers import as key presses");
        return TriggerKeyPress{doc_key_combo_text(ctrl, alt, shift, cmd, *name)};
    }
    const auto buttons = doc_gamepad_buttons();
    // The code is an index into the button table. Writing the test as !(x >= 0) also refuses NaN,
    // and the floor comparison refuses fractions such as 1.5, so the cast below yields a valid
    // index.
    if (codes.size() != 1 || !(codes[0] >= 0) || codes[0] >= double(buttons.size()) || codes[0] != std::floor(codes[0])) {
        rest_import_warn(im, "gamepad triggers without exactly one known controller button were skipped");
        return std::nullopt;
    }
    if (up) rest_import_warn(im, "key up triggers import as key presses");
    return TriggerKeyPress{std::string(buttons[static_cast<std::size_t>(codes[0])])};
}

// Gives none, after a warning, for a trigger that can't be represented; the caller then drops the
// whole interaction. A missing type equals none of the names and ends at the last warning.
std::optional<Trigger> read_trigger(RestImport& im, FlatValue trigger) {
    const auto type = rest_get_text(trigger, "type");
    if (type == "ON_CLICK") return TriggerOnClick{};
    if (type == "ON_HOVER") return TriggerOnHover{};
    if (type == "ON_PRESS") return TriggerOnPress{};
    if (type == "ON_DRAG") return TriggerOnDrag{};
    if (type == "MOUSE_ENTER") return TriggerMouseEnter{};
    if (type == "MOUSE_LEAVE") return TriggerMouseLeave{};
    if (type == "MOUSE_DOWN") return TriggerMouseDown{};
    if (type == "MOUSE_UP") return TriggerMouseUp{};
    if (type == "AFTER_TIMEOUT") return TriggerAfterDelay{ms_of(rest_get_number(trigger, "timeout").value_or(0))};
    if (type == "ON_KEY_DOWN" || type == "ON_KEY_UP") return key_trigger(im, trigger, type == "ON_KEY_UP");
    if (type == "ON_MEDIA_HIT" || type == "ON_MEDIA_END") {
        rest_import_warn(im, "video triggers are not supported and were skipped");
        return std::nullopt;
    }
    rest_import_warn(im, "prototype triggers of unknown types were skipped");
    return std::nullopt;
}

// The direction matters to the move, push and slide types alone; the others ignore it.
Transition read_transition(RestImport& im, FlatValue t, Direction dir) {
    const auto type = rest_get_text(t, "type");
    if (type == "DISSOLVE") return TransitionDissolve{};
    if (type == "SMART_ANIMATE" || type == "SCROLL_ANIMATE") return TransitionSmartAnimate{};
    if (type == "MOVE_IN") return TransitionMoveIn{dir};
    if (type == "MOVE_OUT") return TransitionMoveOut{dir};
    if (type == "PUSH") return TransitionPush{dir};
    if (type == "SLIDE_IN") return TransitionSlideIn{dir};
    if (type == "SLIDE_OUT") return TransitionSlideOut{dir};
    rest_import_warn(im, "prototype transitions of unknown types play instantly");
    return TransitionInstant{};
}

// Without a transition object the interaction keeps its default transition, duration and easing.
// With one, all three are overwritten, using 300 ms where no duration is given.
void apply_transition(RestImport& im, Interaction& it, FlatValue t) {
    if (!t) return;
    const auto d = rest_get_text(*t, "direction");
    // LEFT, a missing direction and an unknown one all end up as left.
    const Direction dir = d == "RIGHT" ? Direction::right : d == "TOP" ? Direction::top : d == "BOTTOM" ? Direction::bottom : Direction::left;
    it.transition = read_transition(im, *t, dir);
    it.duration_ms = ms_of(rest_get_number(*t, "duration").value_or(300));
    // Without an easing object the type is none, which rest_read_easing turns into ease-out.
    if (FlatValue e = rest_member(*t, "easing")) it.easing = rest_read_easing(rest_get_text(*e, "type"), e);
    else it.easing = rest_read_easing(std::nullopt, nullptr);
}

// Most overlay settings belong to the destination layer, so they are found by its REST id in
// im.overlay_nodes, not in the action. The action itself supplies just the offset.
void read_overlay(RestImport& im, FlatValue action, std::string_view dest_id, ActionOpenOverlay& o) {
    auto node = im.overlay_nodes.find(dest_id);
    if (node != im.overlay_nodes.end()) {
        FlatValue n = *node->second;
        // An unknown position name becomes center, while a missing one leaves the default of the
        // action.
        if (auto p = rest_get_text(n, "overlayPositionType")) o.position = rest_overlay_position(*p).value_or(OverlayPosition::center);
        const auto outside = rest_get_text(n, "overlayBackgroundInteraction");
        // Here a missing setting means that a click outside closes the overlay; any text other
        // than CLOSE_ON_CLICK_OUTSIDE turns that off.
        o.close_on_outside = !outside || *outside == "CLOSE_ON_CLICK_OUTSIDE";
        if (FlatValue bg = rest_get_object(n, "overlayBackground"); bg && rest_get_text(*bg, "type") == "SOLID_COLOR")
            if (FlatValue c = rest_member(*bg, "color")) o.background = rest_read_color(*c);
    } else {
        o.close_on_outside = true;
    }
    // The offset is read for manual placement alone; the named positions leave it at its default.
    if (o.position != OverlayPosition::manual) return;
    if (FlatValue rel = rest_member(action, "overlayRelativePosition"))
        if (auto p = rest_read_vector(*rel)) o.offset = Point{std::clamp(p->x, -1e5, 1e5), std::clamp(p->y, -1e5, 1e5)};
}

// Handles the actions that lead to another layer. The destination is resolved before the
// navigation type is looked at, so an action whose target wasn't imported is dropped whatever its
// type.
void read_node_action(RestImport& im, FlatValue a, std::vector<Action>& actions, FlatValue& transition) {
    auto dest_id = rest_get_text(a, "destinationId");
    const NodeId* dest = dest_id ? im.node_ids.find(*dest_id) : nullptr;
    if (!dest) {
        rest_import_warn(im, "prototype actions without a destination in the file were skipped");
        return;
    }
    const NodeId id = *dest;
    const auto nav = rest_get_text(a, "navigation");
    // An action without a navigation type is a plain navigation.
    if (!nav || *nav == "NAVIGATE") {
        actions.push_back(ActionNavigate{id, rest_get_bool(a, "preserveScrollPosition").value_or(false)});
    } else if (*nav == "SWAP") {
        actions.push_back(ActionSwapOverlay{id});
    } else if (*nav == "OVERLAY") {
        ActionOpenOverlay o;
        o.dest = id;
        read_overlay(im, a, *dest_id, o);
        actions.push_back(std::move(o));
    } else if (*nav == "SCROLL_TO") {
        actions.push_back(ActionScrollTo{id, {}});
    } else if (*nav == "CHANGE_TO") {
        actions.push_back(ActionChangeTo{id});
    } else {
        rest_import_warn(im, "prototype navigations of unknown types were skipped");
        return;
    }
    // Reached only when an action was appended, so a skipped action never supplies the transition.
    // If the slot is still empty after one action, the next may fill it.
    if (!transition) transition = rest_get_object(a, "transition");
}

void read_url(RestImport& im, FlatValue a, std::vector<Action>& actions) {
    auto url = rest_get_text(a, "url");
    // A missing or blank URL is dropped without a warning.
    if (!url || utf8_trim_white_space(*url).empty()) return;
    // Links open in the system browser: other schemes could start programs.
    if (!link_scheme_allowed(utf8_trim_white_space(*url))) {
        rest_import_warn(im, "links of other kinds than web and mail addresses were left out");
        return;
    }
    actions.push_back(ActionOpenUrl{utf8_prefix(*url, kUrlMax)});
}

// Stores either an expression, when the value refers to a variable or calls a function, or a
// constant read according to the variable's type. The type comes from im.variable_types, so a
// variable that isn't listed there can't be set.
void read_set_variable(RestImport& im, FlatValue a, std::vector<Action>& actions) {
    auto id = rest_get_text(a, "variableId");
    auto type = id ? im.variable_types.find(*id) : im.variable_types.end();
    if (type == im.variable_types.end()) {
        rest_import_warn(im, "set-variable actions on variables that aren't in the variables JSON were skipped");
        return;
    }
    FlatValue holder = rest_get_object(a, "variableValue");
    if (!holder) {
        rest_import_warn(im, "set-variable actions without a value were skipped");
        return;
    }
    FlatValue v = rest_member(*holder, "value");
    // An alias or function has to be evaluated when the action runs, so it is kept as an
    // expression. The reader gets the whole holder, not just the inner value.
    if (v && (rest_alias_id(*v) || rest_get_text(*v, "expressionFunction"))) {
        auto expr = rest_read_expression(im, *holder);
        if (!expr) {
            rest_import_warn(im, "set-variable actions with values that can't be evaluated were skipped");
            return;
        }
        ActionSetVariable set;
        set.variable = std::string(*id);
        set.expr = std::move(*expr);
        actions.push_back(std::move(set));
        return;
    }
    auto value = v ? rest_read_variable_value(type->second, *v) : std::nullopt;
    // Aliases took the expression path above, so a constant that still reads as one is refused.
    if (!value || std::holds_alternative<VariableAlias>(*value)) {
        rest_import_warn(im, "set-variable actions with values that don't fit the variable were skipped");
        return;
    }
    // The explicit Json return type lets the branches return different types.
    Json out = std::visit(
        [](const auto& x) -> Json {
            using T = std::decay_t<decltype(x)>;
            // Colors are stored as hex text. The alias branch is there because std::visit needs
            // the lambda to compile for each alternative; the check above keeps it from running.
            if constexpr (std::is_same_v<T, Color>) return doc_color_hex(x);
            else if constexpr (std::is_same_v<T, VariableAlias>) return nullptr;
            else return x;
        },
        *value);
    ActionSetVariable set;
    set.variable = std::string(*id);
    set.value = DocValue(std::move(out));
    actions.push_back(std::move(set));
}

void read_set_mode(RestImport& im, FlatValue a, std::vector<Action>& actions) {
    auto c = rest_get_text(a, "variableCollectionId");
    auto m = rest_get_text(a, "variableModeId");
    auto modes = c ? im.collection_modes.find(*c) : im.collection_modes.end();
    // The mode has to belong to this very collection; a mode id from another one is refused. The
    // missing-id tests come first because the search dereferences both.
    if (!m || modes == im.collection_modes.end() || std::find(modes->second.begin(), modes->second.end(), *m) == modes->second.end()) {
        rest_import_warn(im, "set-variable-mode actions on collections or modes that aren't in the variables JSON were skipped");
        return;
    }
    actions.push_back(ActionSetVariableMode{std::string(*c), std::string(*m)});
}

// True for a block that acts as the "else": its condition is absent or null, or the block isn't an
// object.
bool unconditional(FlatValue block) {
    FlatValue c = rest_member(block, "condition");
    return !block.is_object() || !c || c->is_null();
}

// Reads the blocks in order into one conditional action. The result is built locally and appended
// at the end, so an early return leaves no half-read conditional in the list.
void read_conditional(RestImport& im, FlatValue a, std::vector<Action>& actions, FlatValue& transition, unsigned depth) {
    // Checked on entry, before any recursion, so deeply nested JSON can't exhaust the stack.
    if (!doc_action_blocks_entered(depth)) {
        rest_import_warn(im, "conditional prototype actions nested too deeply were skipped");
        return;
    }
    const auto blocks = rest_get_array(a, "conditionalBlocks");
    // A lone block without a condition always applies, so its actions go straight into the
    // caller's list without a wrapper. The depth still grows, so a chain of such blocks meets the
    // limit as well.
    if (blocks.size() == 1 && unconditional(blocks[0])) {
        for (FlatValue inner : rest_get_array(blocks[0], "actions")) rest_read_action(im, inner, actions, transition, depth + 1);
        return;
    }
    ActionConditional out;
    bool any_actions = false;
    std::size_t i = 0;
    for (auto at = blocks.begin(); i < blocks.size() && i < kBlocksMax; ++at, ++i) {
        FlatValue b = *at;
        ConditionalBlock block;
        const bool last = unconditional(b);
        if (!last) {
            // One unreadable condition drops the whole conditional. Leaving out just that block
            // would let a later "else" run in cases that belonged to it.
            block.condition = rest_read_expression(im, *rest_member(b, "condition"));
            if (!block.condition) {
                rest_import_warn(im, "conditional prototype actions with conditions that can't be evaluated were skipped");
                return;
            }
        }
        // Inner actions share the caller's transition slot, so a navigation inside a block can set
        // the transition of the whole interaction.
        for (FlatValue inner : rest_get_array(b, "actions")) rest_read_action(im, inner, block.actions, transition, depth + 1);
        any_actions |= !block.actions.empty();
        out.blocks.push_back(std::move(block));
        if (last) break;  // a block without a condition ends the list
    }
    // A conditional is dropped if no block has actions. If at least one has some, the empty blocks
    // stay in their places, since an empty "if" still decides whether the "else" applies.
    if (any_actions) actions.push_back(std::move(out));
}

}  // namespace

std::optional<std::string> rest_key_name(double code) {
    // Refuses NaN and infinities before the cast. The range test sees the untruncated value, so
    // 255.5 is refused while 13.9 becomes 13, "Enter".
    if (!std::isfinite(code) || code < 0 || code > 255) return std::nullopt;
    const int c = static_cast<int>(code);
    for (const auto& [k, name] : kNamedKeys)
        if (k == c) return std::string(name);
    // Digit and letter codes equal their ASCII characters, so 75 is "K".
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return std::string(1, static_cast<char>(c));
    // Codes 112 to 123 are F1 to F12; 116 - 111 gives F5.
    if (c >= 112 && c <= 123) return fmt::format("F{}", c - 111);
    return std::nullopt;
}

// The inverse of rest_key_name: a name made there leads back to its code here.
std::optional<int> rest_key_code(std::string_view key) {
    for (const auto& [code, name] : kNamedKeys)
        if (ascii_iequal(key, name)) return code;
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0];
    // Clearing bit 0x20 makes an ASCII letter upper case: "k" is 0x6B and becomes 0x4B, which is
    // 75.
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'))) return key[0] & ~0x20;
    for (int n = 1; n <= 12; ++n)
        if (ascii_iequal(key, fmt::format("F{}", n))) return 111 + n;
    return std::nullopt;
}

std::optional<OverlayPosition> rest_overlay_position(std::string_view t) {
    if (t == "CENTER") return OverlayPosition::center;
    if (t == "TOP_LEFT") return OverlayPosition::topLeft;
    if (t == "TOP_CENTER") return OverlayPosition::topCenter;
    if (t == "TOP_RIGHT") return OverlayPosition::topRight;
    if (t == "BOTTOM_LEFT") return OverlayPosition::bottomLeft;
    if (t == "BOTTOM_CENTER") return OverlayPosition::bottomCenter;
    if (t == "BOTTOM_RIGHT") return OverlayPosition::bottomRight;
    if (t == "MANUAL") return OverlayPosition::manual;
    return std::nullopt;
}

// A missing or unknown type, and EASE_OUT itself, fall through to ease-out without a warning. The
// JSON object matters for the two custom types alone and may be null.
Easing rest_read_easing(std::optional<std::string_view> type, FlatValue easing) {
    if (type == "LINEAR") return EasingLinear{};
    if (type == "EASE_IN") return EasingEaseIn{};
    if (type == "EASE_IN_AND_OUT") return EasingEaseInOut{};
    if (type == "EASE_IN_BACK") return EasingEaseInBack{};
    if (type == "EASE_OUT_BACK") return EasingEaseOutBack{};
    if (type == "EASE_IN_AND_OUT_BACK") return EasingEaseInOutBack{};
    if (type == "GENTLE" || type == "GENTLE_SPRING") return EasingGentle{};
    if (type == "QUICK") return EasingQuick{};
    if (type == "BOUNCY") return EasingBouncy{};
    if (type == "SLOW") return EasingSlow{};
    if (type == "CUSTOM_CUBIC_BEZIER") {
        EasingCustomBezier b;
        FlatValue f = easing ? rest_get_object(*easing, "easingFunctionCubicBezier") : nullptr;
        // All four numbers are needed; if one is missing the curve keeps its defaults. An x1 of
        // 1.4 becomes 1, while a y1 of 1.4 stays, since y may overshoot.
        auto x1 = f ? rest_get_number(*f, "x1") : std::nullopt, y1 = f ? rest_get_number(*f, "y1") : std::nullopt;
        auto x2 = f ? rest_get_number(*f, "x2") : std::nullopt, y2 = f ? rest_get_number(*f, "y2") : std::nullopt;
        // Handles outside these ranges make curves that run backwards or overshoot without end.
        if (x1 && y1 && x2 && y2)
            b = {std::clamp(*x1, 0.0, 1.0), std::clamp(*y1, -10.0, 10.0), std::clamp(*x2, 0.0, 1.0), std::clamp(*y2, -10.0, 10.0)};
        return b;
    }
    if (type == "CUSTOM_SPRING") {
        EasingCustomSpring s;
        FlatValue f = easing ? rest_get_object(*easing, "easingFunctionSpring") : nullptr;
        auto m = f ? rest_get_number(*f, "mass") : std::nullopt, k = f ? rest_get_number(*f, "stiffness") : std::nullopt;
        auto d = f ? rest_get_number(*f, "damping") : std::nullopt;
        // Mass and stiffness have to be positive, but damping may be 0. Values that fail leave the
        // default spring; very large ones are capped.
        if (m && k && d && *m > 0 && *k > 0 && *d >= 0) s = {std::min(*m, 1e4), std::min(*k, 1e6), std::min(*d, 1e6)};
        return s;
    }
    return EasingEaseOut{};
}

// Passes each action to the reader for its type. Only conditionals use the depth; top-level
// callers start at 0.
void rest_read_action(RestImport& im, FlatValue a, std::vector<Action>& actions, FlatValue& transition, unsigned depth) {
    const auto type = rest_get_text(a, "type");
    if (type == "URL") return read_url(im, a, actions);
    if (type == "BACK") return actions.push_back(ActionBack{});
    if (type == "CLOSE") return actions.push_back(ActionCloseOverlay{});
    if (type == "NODE") return read_node_action(im, a, actions, transition);
    if (type == "CONDITIONAL") return read_conditional(im, a, actions, transition, depth);
    if (type == "SET_VARIABLE") return read_set_variable(im, a, actions);
    if (type == "SET_VARIABLE_MODE") return read_set_mode(im, a, actions);
    if (type == "UPDATE_MEDIA_RUNTIME") return rest_import_warn(im, "video actions are not supported and were skipped");
    rest_import_warn(im, "prototype actions of unknown types were skipped");
}

// Gives none when the trigger is missing or unsupported, or when no action could be read.
std::optional<Interaction> rest_read_interaction(RestImport& im, FlatValue value) {
    FlatValue t = rest_get_object(value, "trigger");
    if (!t) return std::nullopt;
    auto trigger = read_trigger(im, *t);
    if (!trigger) return std::nullopt;
    Interaction it;
    it.trigger = std::move(*trigger);
    const bool mouse = std::holds_alternative<TriggerMouseEnter>(it.trigger) || std::holds_alternative<TriggerMouseLeave>(it.trigger) ||
                       std::holds_alternative<TriggerMouseDown>(it.trigger) || std::holds_alternative<TriggerMouseUp>(it.trigger);
    // The four mouse triggers carry a delay of their own, taken from "delay", else from "timeout",
    // else 0.
    if (mouse) it.delay_ms = ms_of(rest_get_number(*t, "delay").value_or(rest_get_number(*t, "timeout").value_or(0)));
    FlatValue transition = nullptr;
    // One slot serves all actions of the interaction, so the transition is applied after the loop,
    // when the slot is final.
    for (FlatValue a : rest_get_array(value, "actions")) rest_read_action(im, a, it.actions, transition, 0);
    if (it.actions.empty()) {
        rest_import_warn(im, "prototype interactions without supported actions were skipped");
        return std::nullopt;
    }
    apply_transition(im, it, transition);
    return it;
}

// Unreadable interactions are left out and the rest keep their order.
std::vector<Interaction> rest_read_interactions(RestImport& im, FlatRange values) {
    std::vector<Interaction> out;
    for (FlatValue v : values)
        if (auto it = rest_read_interaction(im, v)) out.push_back(std::move(*it));
    return out;
}

void rest_resolve_reactions(RestImport& im) {
    // Takes the queue out of the import, then clears it, because a moved-from vector has no
    // guaranteed content.
    auto pending = std::move(im.pending_reactions);
    im.pending_reactions.clear();
    for (const auto& [layer, json] : pending) {
        std::vector<Interaction> list;
        // A non-empty interactions list takes precedence: the legacy link isn't consulted even if
        // each entry turns out unsupported.
        if (const auto values = rest_get_array(*json, "interactions"); !values.empty()) {
            list = rest_read_interactions(im, values);
        } else if (auto dest_id = rest_get_text(*json, "transitionNodeID")) {
            const NodeId* dest = im.node_ids.find(*dest_id);
            // A legacy link to an unknown layer is ignored without a warning.
            if (dest) {
                Interaction link;
                link.trigger = TriggerOnClick{};
                link.actions.push_back(ActionNavigate{*dest, false});
                // The duration also picks the transition: 0 or missing gives an instant change
                // with the duration field at 300, and 250 gives a 250 ms dissolve.
                const std::uint32_t d = ms_of(rest_get_number(*json, "transitionDuration").value_or(0));
                link.transition = d > 0 ? Transition{TransitionDissolve{}} : Transition{TransitionInstant{}};
                link.duration_ms = d > 0 ? d : 300;
                link.easing = rest_read_easing(rest_get_text(*json, "transitionEasing"), nullptr);
                list.push_back(std::move(link));
            }
        }
        // The layer may no longer be in the document, hence the null check. An empty list is set
        // as well.
        if (Node* n = doc_node_mut_opt(im.document, layer)) n->set_interactions(std::move(list));
    }
}

}  // namespace zelto
