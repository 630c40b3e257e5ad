// Prototype settings of a layer: its interactions with their actions, scrolling and overlays.
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Seconds of the file to milliseconds, halves away from zero.
double proto_millis(double seconds) { return std::round(seconds * 1000); }

Json number_list(const KiwiValue* list) {
    Json out = Json::array();
    if (!list || !list->is(KiwiValue::Kind::Array)) return out;
    for (const KiwiValue& v : list->items()) {
        if (const auto n = fig_number(&v)) out.push_back(*n);
    }
    return out;
}

std::string_view opposite_side(std::string_view side) {
    return side == "LEFT" ? "RIGHT" : side == "RIGHT" ? "LEFT" : side == "TOP" ? "BOTTOM" : "TOP";
}

std::string_view same_side(std::string_view side) {
    return side == "LEFT" || side == "RIGHT" || side == "BOTTOM" ? side : "TOP";
}

Json easing(const KiwiValue& action) {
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
    Json out{{"type", type}};
    if (type == "CUSTOM_CUBIC_BEZIER") {
        const Json points = number_list(action.find("easingFunction"));
        if (points.size() >= 4) {
            out["easingFunctionCubicBezier"] = Json{{"x1", points[0]}, {"y1", points[1]}, {"x2", points[2]}, {"y2", points[3]}};
        }
    }
    return out;
}

std::optional<Json> transition(const KiwiValue& action) {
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
        static constexpr std::array<Prefix, 5> kPrefixes{{{"SLIDE_FROM_", "SLIDE_IN", true},
                                                          {"PUSH_FROM_", "PUSH", true},
                                                          {"MOVE_FROM_", "MOVE_IN", true},
                                                          {"SLIDE_OUT_TO_", "SLIDE_OUT", false},
                                                          {"MOVE_OUT_TO_", "MOVE_OUT", false}}};
        for (const auto& p : kPrefixes) {
            if (!name->starts_with(p.prefix)) continue;
            const std::string_view rest = name->substr(p.prefix.size());
            type = p.type;
            direction = p.entering ? opposite_side(rest) : same_side(rest);
            break;
        }
        if (type.empty()) return std::nullopt;
    }
    const auto seconds = fig_number(action.find("transitionDuration"));
    Json out{{"type", type}, {"duration", fig_json_number(seconds ? proto_millis(*seconds) : 300.0)}, {"easing", easing(action)}};
    if (direction) out["direction"] = *direction;
    return out;
}

std::optional<Json> node_action(const KiwiValue& action) {
    const KiwiValue* target = action.find("transitionNodeID");
    const auto destination = target ? fig_guid_id(target) : std::nullopt;
    if (!destination) return std::nullopt;
    const auto navigation = fig_text(action.find("navigationType"));
    Json out{{"type", "NODE"},
             {"destinationId", *destination},
             {"navigation", !navigation ? std::string("NAVIGATE") : *navigation == "SWAP_STATE" ? std::string("CHANGE_TO") : std::string(*navigation)}};
    if (auto t = transition(action)) out["transition"] = std::move(*t);
    if (const KiwiValue* keep = action.find("transitionPreserveScroll"); keep && keep->is(KiwiValue::Kind::Bool)) {
        out["preserveScrollPosition"] = keep->as_bool();
    }
    if (const KiwiValue* offset = action.find("overlayRelativePosition")) {
        auto axis = [&](std::string_view a) {
            const auto n = offset->is(KiwiValue::Kind::Object) ? fig_number(offset->find(a)) : std::nullopt;
            return n ? Json(*n) : Json(nullptr);
        };
        out["overlayRelativePosition"] = Json{{"x", axis("x")}, {"y", axis("y")}};
    }
    return out;
}

Json conditional_action(FigMapContext& ctx, const KiwiValue& action, std::uint64_t depth) {
    Json blocks = Json::array();
    if (const KiwiValue* list = action.find("conditionalActions"); list && list->is(KiwiValue::Kind::Array)) {
        for (const KiwiValue& block : list->items()) {
            Json actions = Json::array();
            const KiwiValue* inner = fig_field(&block, "actions");
            if (inner && inner->is(KiwiValue::Kind::Array)) {
                for (const KiwiValue& a : inner->items()) {
                    if (auto mapped = fig_map_prototype_action(ctx, a, depth + 1)) actions.push_back(std::move(*mapped));
                }
            }
            Json out{{"actions", std::move(actions)}};
            if (const KiwiValue* condition = fig_field(&block, "condition")) {
                out["condition"] = fig_map_variable_data(condition, 0).value_or(Json::object());
            }
            blocks.push_back(std::move(out));
        }
    }
    return Json{{"type", "CONDITIONAL"}, {"conditionalBlocks", std::move(blocks)}};
}

Json id_or_null(const std::optional<std::string>& id) { return id ? Json(*id) : Json(nullptr); }

Json set_variable_action(const KiwiValue& action) {
    auto id = fig_ref_guid_id(fig_field(action.find("targetVariable"), "id"));
    if (!id) {
        const KiwiValue* plain = action.find("targetVariableID");
        if (plain) id = fig_guid_id(plain);
    }
    Json out{{"type", "SET_VARIABLE"}, {"variableId", id_or_null(id)}};
    if (auto value = fig_map_variable_data(action.find("targetVariableData"), 0)) out["variableValue"] = std::move(*value);
    return out;
}

Json set_mode_action(const KiwiValue& action) {
    const KiwiValue* mode = action.find("targetVariableModeID");
    return Json{{"type", "SET_VARIABLE_MODE"},
                {"variableCollectionId", id_or_null(fig_ref_guid_id(action.find("targetVariableSetID")))},
                {"variableModeId", id_or_null(mode ? fig_guid_id(mode) : std::nullopt)}};
}

std::string trigger_type(std::string_view kind) {
    if (kind == "DRAG") return "ON_DRAG";
    if (kind == "MOUSE_IN") return "MOUSE_ENTER";
    if (kind == "MOUSE_OUT") return "MOUSE_LEAVE";
    return std::string(kind);
}

Json trigger(const KiwiValue& interaction) {
    const KiwiValue* event = interaction.find("event");
    const bool record = event && event->is(KiwiValue::Kind::Object);
    Json out{{"type", "ON_CLICK"}};
    if (record) {
        if (const auto kind = fig_text(event->find("interactionType"))) out["type"] = trigger_type(*kind);
    }
    if (!record) return out;
    if (const auto timeout = fig_number(event->find("transitionTimeout"))) out["timeout"] = fig_json_number(proto_millis(*timeout));
    if (const KiwiValue* keys = event->find("keyTrigger")) {
        const bool keys_record = keys->is(KiwiValue::Kind::Object);
        out["keyCodes"] = number_list(keys_record ? keys->find("keyCodes") : nullptr);
        if (const auto device = keys_record ? fig_text(keys->find("triggerDevice")) : std::nullopt) {
            out["device"] = device->find("KEYBOARD") != std::string_view::npos ? std::string("KEYBOARD") : std::string(*device);
        }
    }
    return out;
}

Json interactions(FigMapContext& ctx, const KiwiValue* list) {
    Json out = Json::array();
    if (!list || !list->is(KiwiValue::Kind::Array)) return out;
    for (const KiwiValue& interaction : list->items()) {
        if (!interaction.is(KiwiValue::Kind::Object) || fig_flag(interaction.find("isDeleted"))) continue;
        Json actions = Json::array();
        if (const KiwiValue* given = interaction.find("actions"); given && given->is(KiwiValue::Kind::Array)) {
            for (const KiwiValue& a : given->items()) {
                if (auto mapped = fig_map_prototype_action(ctx, a, 0)) actions.push_back(std::move(*mapped));
            }
        }
        if (actions.empty()) continue;
        out.push_back(Json{{"trigger", trigger(interaction)}, {"actions", std::move(actions)}});
    }
    return out;
}

}  // namespace

std::optional<Json> fig_map_prototype_action(FigMapContext& ctx, const KiwiValue& action, std::uint64_t depth) {
    if (!fig_has_fields(&action)) return std::nullopt;
    const auto kind = fig_text(action.find("connectionType"));
    if (!kind || *kind == "INTERNAL_NODE") return node_action(action);
    if (*kind == "URL") {
        const auto url = fig_text(action.find("connectionURL"));
        if (!url) return std::nullopt;
        return Json{{"type", "URL"}, {"url", std::string(*url)}};
    }
    if (*kind == "BACK" || *kind == "CLOSE") return Json{{"type", *kind}};
    if (*kind == "NONE") return std::nullopt;
    if (*kind == "CONDITIONAL" && depth <= kFigMaxConditionalDepth) return conditional_action(ctx, action, depth);
    if (*kind == "SET_VARIABLE") return set_variable_action(action);
    if (*kind == "SET_VARIABLE_MODE") return set_mode_action(action);
    fig_warn(ctx, fmt::format("{} prototype actions are not imported from .fig files yet", fig_name_words(*kind)));
    return std::nullopt;
}

void fig_map_prototype(FigMapContext& ctx, Json& node, FigLayerStack stack) {
    if (Json list = interactions(ctx, fig_layer_field(stack, "prototypeInteractions")); !list.empty()) {
        node["interactions"] = std::move(list);
    }
    const auto scroll = fig_layer_text(stack, "scrollDirection");
    if (scroll == "HORIZONTAL") node["overflowDirection"] = "HORIZONTAL_SCROLLING";
    if (scroll == "VERTICAL") node["overflowDirection"] = "VERTICAL_SCROLLING";
    if (scroll == "BOTH") node["overflowDirection"] = "HORIZONTAL_AND_VERTICAL_SCROLLING";
    const auto behavior = fig_layer_text(stack, "scrollBehavior");
    if (behavior == "STICKY_SCROLLS") node["scrollBehavior"] = "STICKY_SCROLLS";
    if (behavior == "FIXED_WHEN_CHILD_OF_SCROLLING_FRAME") node["scrollBehavior"] = "FIXED";
    fig_copy_text_field(node, stack, "overlayPositionType", "overlayPositionType");
    fig_copy_text_field(node, stack, "overlayBackgroundInteraction", "overlayBackgroundInteraction");
    if (const KiwiValue* look = fig_layer_field(stack, "overlayBackgroundAppearance")) {
        const bool record = look->is(KiwiValue::Kind::Object);
        const KiwiValue* color = record ? look->find("backgroundColor") : nullptr;
        node["overlayBackground"] =
            Json{{"type", std::string((record ? fig_text(look->find("backgroundType")) : std::nullopt).value_or("NONE"))},
                 {"color", color ? fig_map_color(color) : Json(nullptr)}};
    }
}

}  // namespace zelto
