// Prototype settings of a layer: its interactions with their actions, scrolling and overlays.
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "zelto/document/action_depth.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Seconds of the file to milliseconds, halves away from zero.
double proto_millis(double seconds) { return std::round(seconds * 1000); }

// Elements that aren't numbers are dropped and the later ones move up, so positions in the result
// may differ from those in the file.
std::vector<double> number_list(const KiwiValue* list) {
    std::vector<double> out;
    if (!list || !list->is(KiwiValue::Kind::Array)) return out;
    for (const KiwiValue& v : list->items()) {
        if (const auto n = fig_number(&v)) out.push_back(*n);
    }
    return out;
}

FlatRef number_array(FlatJson& t, const KiwiValue* list) {
    const FigOut out = fig_new_array(t);
    for (const double n : number_list(list)) out.push(n);
    return out.ref();
}

// Used for names that tell where a layer comes from. BOTTOM and unknown sides both end at TOP.
std::string_view opposite_side(std::string_view side) {
    return side == "LEFT" ? "RIGHT" : side == "RIGHT" ? "LEFT" : side == "TOP" ? "BOTTOM" : "TOP";
}

// Passes known sides through and turns an unknown one into TOP, so the output holds one of four
// words.
std::string_view same_side(std::string_view side) {
    return side == "LEFT" || side == "RIGHT" || side == "BOTTOM" ? side : "TOP";
}

// A name that is missing or not in the table gives EASE_OUT, the value type starts with.
FlatRef easing(FlatJson& t, const KiwiValue& action) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kEasings{{
        {"LINEAR", "LINEAR"},
        {"IN_CUBIC", "EASE_IN"},
        {"EASE_IN", "EASE_IN"},
        {"INOUT_CUBIC", "EASE_IN_AND_OUT"},
        {"IN_BACK_CUBIC", "EASE_IN_BACK"},
        {"OUT_BACK_CUBIC", "EASE_OUT_BACK"},
        {"INOUT_BACK_CUBIC", "EASE_IN_AND_OUT_BACK"},
        {"CUSTOM_CUBIC", "CUSTOM_CUBIC_BEZIER"},
        {"GENTLE_SPRING", "GENTLE"},
    }};
    const auto name = fig_text(action.find("easingType"));
    std::string_view type = "EASE_OUT";
    for (const auto& [kiwi, rest] : kEasings) {
        if (name == kiwi) type = rest;
    }
    const FigOut out{t, fig_object(t, "type", type)};
    if (type == "CUSTOM_CUBIC_BEZIER") {
        const auto points = number_list(action.find("easingFunction"));
        // Four control values are needed and further ones are ignored. With fewer, the type stays
        // CUSTOM_CUBIC_BEZIER and the points are left out.
        if (points.size() >= 4) {
            out.put("easingFunctionCubicBezier", fig_object(t, "x1", points[0], "y1", points[1], "x2", points[2], "y2", points[3]));
        }
    }
    return out.ref();
}

// Fixed names are matched first, then those made of a prefix and a side. An unknown or missing
// name gives no transition, and node_action then writes the action without one.
std::optional<FlatRef> transition(FlatJson& t, const KiwiValue& action) {
    const auto name = fig_text(action.find("transitionType"));
    if (!name) return std::nullopt;
    std::string_view type;
    std::optional<std::string_view> direction;
    if (*name == "DISSOLVE" || *name == "FADE") {
        type = "DISSOLVE";
    } else if (*name == "SMART_ANIMATE" || *name == "MAGIC_MOVE") {
        type = "SMART_ANIMATE";
    } else if (*name == "SCROLL_ANIMATE") {
        type = "SCROLL_ANIMATE";
    } else {
        struct Prefix {
            std::string_view prefix, type;
            bool entering;
        };
        // Entering transitions are named after the side they come from, leaving ones after the
        // side they go to.
        static constexpr std::array<Prefix, 5> kPrefixes{{{"SLIDE_FROM_", "SLIDE_IN", true},
                                                          {"PUSH_FROM_", "PUSH", true},
                                                          {"MOVE_FROM_", "MOVE_IN", true},
                                                          {"SLIDE_OUT_TO_", "SLIDE_OUT", false},
                                                          {"MOVE_OUT_TO_", "MOVE_OUT", false}}};
        for (const auto& p : kPrefixes) {
            if (!name->starts_with(p.prefix)) continue;
            const std::string_view rest = name->substr(p.prefix.size());
            type = p.type;
            // The output direction is that of the movement. SLIDE_FROM_RIGHT becomes SLIDE_IN with
            // direction LEFT, while MOVE_OUT_TO_LEFT becomes MOVE_OUT and keeps LEFT.
            direction = p.entering ? opposite_side(rest) : same_side(rest);
            break;
        }
        // An empty type means that no prefix matched.
        if (type.empty()) return std::nullopt;
    }
    const auto seconds = fig_number(action.find("transitionDuration"));
    // The file counts in seconds and the output in milliseconds, so 0.25 becomes 250; a missing
    // duration becomes 300.
    const FlatRef duration = fig_json_number(t, seconds ? proto_millis(*seconds) : 300.0);
    const FigOut out{t, fig_object(t, "type", type, "duration", duration, "easing", easing(t, action))};
    if (direction) out.put("direction", *direction);
    return out.ref();
}

// An action without a readable target is dropped, since it would lead nowhere. The other fields
// are optional.
std::optional<FlatRef> node_action(FlatJson& t, const KiwiValue& action) {
    const KiwiValue* target = action.find("transitionNodeID");
    const auto destination = target ? fig_guid_id(target) : std::nullopt;
    if (!destination) return std::nullopt;
    const auto navigation = fig_text(action.find("navigationType"));
    // A missing navigation type means NAVIGATE, and only SWAP_STATE is renamed.
    const FigOut out{t, fig_object(t, "type", "NODE", "destinationId", *destination, "navigation",
                                   !navigation                     ? std::string_view("NAVIGATE")
                                   : *navigation == "SWAP_STATE" ? std::string_view("CHANGE_TO")
                                                                 : *navigation)};
    if (auto tr = transition(t, action)) out.put("transition", *tr);
    if (const KiwiValue* keep = action.find("transitionPreserveScroll"); keep && keep->is(KiwiValue::Kind::Bool)) {
        out.put("preserveScrollPosition", keep->as_bool());
    }
    if (const KiwiValue* offset = action.find("overlayRelativePosition")) {
        // An axis that can't be read becomes null, so the position keeps both keys even if the
        // file's value isn't an object.
        auto axis = [&](std::string_view a) {
            const auto n = offset->is(KiwiValue::Kind::Object) ? fig_number(offset->find(a)) : std::nullopt;
            return n ? t.floating(*n) : t.null();
        };
        // C++ leaves the order in which arguments are evaluated open; building x beforehand fixes
        // the order of the two calls on the tree.
        const FlatRef x = axis("x");
        out.put("overlayRelativePosition", fig_object(t, "x", x, "y", axis("y")));
    }
    return out.ref();
}

// Calls back into fig_map_prototype_action for the actions of each block, one level deeper each
// time. That depth is what the caller tests before entering, so it has to be passed on for the
// nesting to stay bounded.
FlatRef conditional_action(FigMapContext& ctx, const KiwiValue& action, std::uint64_t depth) {
    FlatJson& t = ctx.tree;
    const FigOut blocks = fig_new_array(t);
    if (const KiwiValue* list = action.find("conditionalActions"); list && list->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& block : list->items()) {
            const FigOut actions = fig_new_array(t);
            const KiwiValue* inner = fig_field(&block, "actions");
            if (inner && inner->is(KiwiValue::Kind::Array)) {
                for (const KiwiValue& a : inner->items()) {
                    // An inner action that can't be mapped is left out, while its block stays, if
                    // need be with an empty list.
                    if (auto mapped = fig_map_prototype_action(ctx, a, depth + 1)) actions.push(*mapped);
                }
            }
            const FigOut out{t, fig_object(t, "actions", actions)};
            // A condition that is present but can't be mapped becomes an empty object, which keeps
            // the block distinct from one that has no condition at all.
            if (const KiwiValue* condition = fig_field(&block, "condition")) {
                const auto mapped = fig_map_variable_data(t, condition, 0);
                out.put("condition", mapped ? *mapped : t.object());
            }
            blocks.push(out);
        }
    }
    return fig_object(t, "type", "CONDITIONAL", "conditionalBlocks", blocks);
}

FlatRef id_or_null(FlatJson& t, const std::optional<std::string>& id) { return id ? t.string(*id) : t.null(); }

// Looks for the variable under targetVariable first and then under targetVariableID. If neither
// gives an id, the action is kept with a null variableId.
FlatRef set_variable_action(FlatJson& t, const KiwiValue& action) {
    auto id = fig_ref_guid_id(fig_field(action.find("targetVariable"), "id"));
    if (!id) {
        const KiwiValue* plain = action.find("targetVariableID");
        if (plain) id = fig_guid_id(plain);
    }
    const FigOut out{t, fig_object(t, "type", "SET_VARIABLE", "variableId", id_or_null(t, id))};
    // A value that can't be mapped leaves no variableValue key, unlike the id, which is written as
    // null.
    if (auto value = fig_map_variable_data(t, action.find("targetVariableData"), 0)) out.put("variableValue", *value);
    return out.ref();
}

// Either id may be missing and is then null; the action itself isn't dropped.
FlatRef set_mode_action(FlatJson& t, const KiwiValue& action) {
    const KiwiValue* mode = action.find("targetVariableModeID");
    const FlatRef collection = id_or_null(t, fig_ref_guid_id(action.find("targetVariableSetID")));
    return fig_object(t, "type", "SET_VARIABLE_MODE", "variableCollectionId", collection, "variableModeId",
                      id_or_null(t, mode ? fig_guid_id(mode) : std::nullopt));
}

// Three kinds are renamed, and the others reach the output as the file spells them.
std::string_view trigger_type(std::string_view kind) {
    if (kind == "DRAG") return "ON_DRAG";
    if (kind == "MOUSE_IN") return "MOUSE_ENTER";
    if (kind == "MOUSE_OUT") return "MOUSE_LEAVE";
    return kind;
}

// An interaction without an event record gets a bare ON_CLICK trigger, as does the type of an
// event that doesn't name its kind.
FlatRef trigger(FlatJson& t, const KiwiValue& interaction) {
    const KiwiValue* event = interaction.find("event");
    const bool record = event && event->is(KiwiValue::Kind::Object);
    const FigOut out = fig_new_object(t);
    const auto kind = record ? fig_text(event->find("interactionType")) : std::nullopt;
    out.put("type", kind ? trigger_type(*kind) : std::string_view("ON_CLICK"));
    if (!record) return out.ref();
    // The timeout is in seconds in the file, like the transition duration, but has no default.
    if (const auto timeout = fig_number(event->find("transitionTimeout"))) out.put("timeout", fig_json_number(t, proto_millis(*timeout)));
    if (const KiwiValue* keys = event->find("keyTrigger")) {
        const bool keys_record = keys->is(KiwiValue::Kind::Object);
        // If keyTrigger isn't an object, the key codes are an empty array and the device is left
        // out.
        out.put("keyCodes", number_array(t, keys_record ? keys->find("keyCodes") : nullptr));
        if (const auto device = keys_record ? fig_text(keys->find("triggerDevice")) : std::nullopt) {
            // A device name that contains KEYBOARD anywhere is shortened to that word; other
            // devices keep theirs.
            out.put("device", device->find("KEYBOARD") != std::string_view::npos ? std::string_view("KEYBOARD") : *device);
        }
    }
    return out.ref();
}

FlatRef interactions(FigMapContext& ctx, const KiwiValue* list) {
    FlatJson& t = ctx.tree;
    const FigOut out = fig_new_array(t);
    if (!list || !list->is(KiwiValue::Kind::Array)) return out.ref();
    for (const KiwiValue& interaction : list->items()) {
        if (!interaction.is(KiwiValue::Kind::Object) || fig_flag(interaction.find("isDeleted"))) continue;
        const FigOut actions = fig_new_array(t);
        if (const KiwiValue* given = interaction.find("actions"); given && given->is(KiwiValue::Kind::Array)) {
            for (const KiwiValue& a : given->items()) {
                if (auto mapped = fig_map_prototype_action(ctx, a, 0)) actions.push(*mapped);
            }
        }
        // An interaction left with no action is dropped, so a trigger in the output has at least
        // one action to run.
        if (actions.empty()) continue;
        out.push(fig_object(t, "trigger", trigger(t, interaction), "actions", actions));
    }
    return out.ref();
}

}  // namespace

// Chooses the mapper by connectionType and returns nothing for an action that has no counterpart.
// Top-level actions arrive with depth 0, those inside conditional blocks with the depth
// conditional_action passes.
std::optional<FlatRef> fig_map_prototype_action(FigMapContext& ctx, const KiwiValue& action, std::uint64_t depth) {
    FlatJson& t = ctx.tree;
    if (!fig_has_fields(&action)) return std::nullopt;
    const auto kind = fig_text(action.find("connectionType"));
    // A missing connection type is read as a link to a node; node_action still refuses it if there
    // is no target.
    if (!kind || *kind == "INTERNAL_NODE") return node_action(t, action);
    if (*kind == "URL") {
        const auto url = fig_text(action.find("connectionURL"));
        if (!url) return std::nullopt;
        return fig_object(t, "type", "URL", "url", *url);
    }
    if (*kind == "BACK" || *kind == "CLOSE") return fig_object(t, "type", *kind);
    // NONE stands for no action, so it goes without the warning below.
    if (*kind == "NONE") return std::nullopt;
    // When the depth is refused, a conditional matches none of the later tests and ends at the
    // warning, which cuts off the recursion.
    if (*kind == "CONDITIONAL" && doc_action_blocks_entered(depth)) return conditional_action(ctx, action, depth);
    if (*kind == "SET_VARIABLE") return set_variable_action(t, action);
    if (*kind == "SET_VARIABLE_MODE") return set_mode_action(t, action);
    fig_warn(ctx, fmt::format("{} prototype actions are not imported from .fig files yet", fig_name_words(*kind)));
    return std::nullopt;
}

// Adds the prototype keys to a node whose other fields are written by fig_map_node_properties.
// Settings the file lacks, or whose words aren't known here, mostly leave no key.
void fig_map_prototype(FigMapContext& ctx, FigOut node, FigLayerStack stack) {
    FlatJson& t = ctx.tree;
    // The list is built in the tree before its size is known, so an empty one is simply not
    // attached to the node.
    if (const FlatRef list = interactions(ctx, fig_layer_field(stack, "prototypeInteractions")); t.node(list).size != 0) {
        node.put("interactions", list);
    }
    // Comparing an optional with a word is false when the field is missing, so none of the lines
    // below needs a test of its own.
    const auto scroll = fig_layer_text(stack, "scrollDirection");
    if (scroll == "HORIZONTAL") node.put("overflowDirection", "HORIZONTAL_SCROLLING");
    if (scroll == "VERTICAL") node.put("overflowDirection", "VERTICAL_SCROLLING");
    if (scroll == "BOTH") node.put("overflowDirection", "HORIZONTAL_AND_VERTICAL_SCROLLING");
    const auto behavior = fig_layer_text(stack, "scrollBehavior");
    if (behavior == "STICKY_SCROLLS") node.put("scrollBehavior", "STICKY_SCROLLS");
    if (behavior == "FIXED_WHEN_CHILD_OF_SCROLLING_FRAME") node.put("scrollBehavior", "FIXED");
    fig_copy_text_field(node, stack, "overlayPositionType", "overlayPositionType");
    fig_copy_text_field(node, stack, "overlayBackgroundInteraction", "overlayBackgroundInteraction");
    if (const KiwiValue* look = fig_layer_field(stack, "overlayBackgroundAppearance")) {
        // An appearance that isn't an object still gives an overlayBackground, with type NONE and
        // a null colour.
        const bool record = look->is(KiwiValue::Kind::Object);
        const KiwiValue* color = record ? look->find("backgroundColor") : nullptr;
        const FlatRef c = color ? fig_map_color(t, color) : t.null();
        node.put("overlayBackground",
                 fig_object(t, "type", (record ? fig_text(look->find("backgroundType")) : std::nullopt).value_or("NONE"), "color", c));
    }
}

}  // namespace zelto
