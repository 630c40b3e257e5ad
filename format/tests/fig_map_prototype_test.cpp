/*
 * Maps prototype data from Kiwi values to JSON: actions, transitions, easings, variable data, and
 * the interactions, scrolling and overlay settings of a node. The helpers build small inputs that
 * the tests nest into larger ones, and the last test sends a whole record through the node-level
 * mapper. An input that cannot be mapped gives an empty optional or a missing key. Action kinds
 * without support also leave a warning in the context, which is why several tests check that list
 * at the end.
 */
#include <gtest/gtest.h>

#include <limits>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Leaves out connectionType on purpose: a destination alone is enough for a NODE action. Extra
// entries go after the destination, and the ids use session 1, so go_to(5) points to "1:5".
KiwiValue go_to(std::uint64_t local, std::vector<KiwiEntry> more = {}) {
    std::vector<KiwiEntry> e{{"transitionNodeID", guid(1, local)}};
    for (auto& m : more) e.push_back(std::move(m));
    return KiwiValue::object(std::move(e));
}

KiwiValue float_data(float v) { return obj({{"dataType", en("FLOAT")}, {"value", obj({{"floatValue", f(v)}})}}); }

// Takes the session as well, so that a test can build the null guid from two 32-bit maximum
// values.
KiwiValue alias_data(std::uint64_t session, std::uint64_t local) {
    return obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", obj({{"guid", guid(session, local)}})}})}});
}

// The record of a temporary, alive for the whole expression.
const KiwiValue* ptr_to(const KiwiValue& v) { return &v; }

std::optional<Json> action(FigMapContext& ctx, const KiwiValue& a) { return fig_map_prototype_action_json(ctx, a, 0); }

TEST(FigMapPrototype, NodeActionsWithTransitionsAndEasings) {
    FigMapContext ctx;
    EXPECT_EQ(action(ctx, go_to(5)), Json::parse(R"({"type": "NODE", "destinationId": "1:5", "navigation": "NAVIGATE"})"));
    // A navigation type without a destination gives no action.
    EXPECT_EQ(action(ctx, obj({{"navigationType", en("OVERLAY")}})), std::nullopt);
    EXPECT_EQ((*action(ctx, go_to(5, {{"navigationType", en("SWAP_STATE")}})))["navigation"], "CHANGE_TO");
    EXPECT_EQ((*action(ctx, go_to(5, {{"navigationType", en("OVERLAY")}})))["navigation"], "OVERLAY");

    // A null transition means that the key must be absent from the action, not that it is written
    // as null.
    struct Case {
        std::string type;
        Json transition;
    };
    // FROM names the side the screen comes from, while the output direction is where it moves to,
    // so LEFT turns into RIGHT. OUT_TO already names the target side and stays as it is. A name
    // ending right after FROM_ gives TOP. Instant and unknown types write no transition.
    const std::vector<Case> cases{
        {"SLIDE_FROM_LEFT", Json::parse(R"({"type": "SLIDE_IN", "direction": "RIGHT"})")},
        {"PUSH_FROM_TOP", Json::parse(R"({"type": "PUSH", "direction": "BOTTOM"})")},
        {"MOVE_FROM_RIGHT", Json::parse(R"({"type": "MOVE_IN", "direction": "LEFT"})")},
        {"MOVE_OUT_TO_LEFT", Json::parse(R"({"type": "MOVE_OUT", "direction": "LEFT"})")},
        {"SLIDE_OUT_TO_BOTTOM", Json::parse(R"({"type": "SLIDE_OUT", "direction": "BOTTOM"})")},
        {"SLIDE_FROM_", Json::parse(R"({"type": "SLIDE_IN", "direction": "TOP"})")},
        {"FADE", Json::parse(R"({"type": "DISSOLVE"})")},
        {"MAGIC_MOVE", Json::parse(R"({"type": "SMART_ANIMATE"})")},
        {"SCROLL_ANIMATE", Json::parse(R"({"type": "SCROLL_ANIMATE"})")},
        {"INSTANT_TRANSITION", nullptr},
        {"WOBBLE", nullptr},
    };
    for (const auto& c : cases) {
        const Json a = *action(ctx, go_to(5, {{"transitionType", en(c.type)}}));
        if (c.transition.is_null()) {
            EXPECT_FALSE(a.contains("transition")) << c.type;
            continue;
        }
        // The table lists only type and direction. The defaults of 300 ms and EASE_OUT are added
        // here because the input sets neither.
        Json expected = c.transition;
        expected["duration"] = 300.0;
        expected["easing"] = Json{{"type", "EASE_OUT"}};
        EXPECT_EQ(a["transition"], expected) << c.type;
    }

    // Input durations are in seconds and the output is in milliseconds, so 2 becomes 2000. A value
    // that is not a number falls back to 300.
    auto duration = [&](KiwiValue d) {
        return (*action(ctx, go_to(5, {{"transitionType", en("DISSOLVE")}, {"transitionDuration", std::move(d)}})))["transition"]["duration"];
    };
    // The float 0.3 is slightly above 0.3, and widened to double and multiplied by 1000 it would
    // be about 300.00001. The comparison is exact, so the mapper must not let that error through.
    EXPECT_EQ(duration(f(0.3f)), 300.0);
    EXPECT_EQ(duration(u(2)), 2000.0);
    EXPECT_EQ(duration(s("slow")), 300.0);

    auto eased = [&](std::string_view name, std::vector<KiwiValue> points) {
        return (*action(ctx, go_to(5, {{"transitionType", en("DISSOLVE")}, {"easingType", en(name)},
                                      {"easingFunction", arr(std::move(points))}})))["transition"]["easing"];
    };
    // Values that are not numbers are skipped before the control points are assigned, so "x" does
    // not shift them: 0.25 is still x1.
    EXPECT_EQ(eased("CUSTOM_CUBIC", {s("x"), f(0.25f), f(0.5f), f(0.75f), f(1)}),
              Json::parse(R"({"type": "CUSTOM_CUBIC_BEZIER", "easingFunctionCubicBezier": {"x1": 0.25, "y1": 0.5, "x2": 0.75, "y2": 1.0}})"));
    // Three numbers do not fill a curve. The type is kept and the curve is left out whole rather
    // than padded.
    EXPECT_EQ(eased("CUSTOM_CUBIC", {f(0), f(1), f(1)}), Json::parse(R"({"type": "CUSTOM_CUBIC_BEZIER"})"));
    EXPECT_EQ(eased("INOUT_BACK_CUBIC", {})["type"], "EASE_IN_AND_OUT_BACK");
    EXPECT_EQ(eased("GENTLE_SPRING", {})["type"], "GENTLE");
    // Not every spring has a name of its own in the output: this one is expected as plain
    // EASE_OUT.
    EXPECT_EQ(eased("BOUNCY_SPRING", {})["type"], "EASE_OUT");
    EXPECT_EQ(eased("OUT_CUBIC", {})["type"], "EASE_OUT");

    // A missing y is written as null here and not as 0, so the gap stays visible in the output.
    const Json kept = *action(ctx, go_to(5, {{"transitionPreserveScroll", b(true)}, {"overlayRelativePosition", obj({{"x", f(4)}})}}));
    EXPECT_EQ(kept["preserveScrollPosition"], true);
    EXPECT_EQ(kept["overlayRelativePosition"], Json::parse(R"({"x": 4.0, "y": null})"));
    // Unknown transition names such as WOBBLE are dropped silently; the warnings are for action
    // kinds.
    EXPECT_TRUE(ctx.warnings.empty());
}

TEST(FigMapPrototype, LinksBackCloseAndKindsNotImported) {
    FigMapContext ctx;
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("URL")}, {"connectionURL", s("https://example.com")}})),
              Json::parse(R"({"type": "URL", "url": "https://example.com"})"));
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("URL")}})), std::nullopt);
    // The explicit NONE wins over the destination, although a destination without any connection
    // type would make a NODE action.
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("NONE")}, {"transitionNodeID", guid(1, 2)}})), std::nullopt);
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("BACK")}})), Json::parse(R"({"type": "BACK"})"));
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("CLOSE")}})), Json::parse(R"({"type": "CLOSE"})"));
    EXPECT_EQ(action(ctx, obj({})), std::nullopt);
    // Actions that are merely empty or incomplete must not warn, so this check has to come before
    // the unsupported kinds below.
    EXPECT_TRUE(ctx.warnings.empty());
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("UPDATE_MEDIA_RUNTIME")}})), std::nullopt);
    // Repeated to show that a kind is reported once, however often it occurs. The message uses the
    // kind in lower case with spaces for underscores.
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("UPDATE_MEDIA_RUNTIME")}})), std::nullopt);
    EXPECT_EQ(action(ctx, obj({{"connectionType", s("")}})), std::nullopt);
    EXPECT_EQ(ctx.warnings, (std::vector<std::string>{"update media runtime prototype actions are not imported from .fig files yet",
                                                      " prototype actions are not imported from .fig files yet"}));
}

TEST(FigMapPrototype, ConditionalsNestSixteenDeep) {
    FigMapContext ctx;
    // Blocks are kept even when their parts are unusable. A condition that cannot be mapped
    // becomes an empty object, a missing one writes no key, and the bare number still gives a
    // block with no actions.
    const KiwiValue two = obj({{"connectionType", en("CONDITIONAL")},
                               {"conditionalActions", arr({obj({{"condition", alias_data(1, 9)}, {"actions", arr({go_to(3)})}}),
                                                           obj({{"actions", arr({obj({{"connectionType", en("BACK")}})})}}),
                                                           obj({{"condition", u(1)}}), u(4)})}});
    EXPECT_EQ(action(ctx, two), Json::parse(R"({"type": "CONDITIONAL", "conditionalBlocks": [
        {"condition": {"type": "ALIAS", "value": {"type": "VARIABLE_ALIAS", "id": "1:9"}},
         "actions": [{"type": "NODE", "destinationId": "1:3", "navigation": "NAVIGATE"}]},
        {"actions": [{"type": "BACK"}]},
        {"condition": {}, "actions": []},
        {"actions": []}]})"));

    // The loop wraps the innermost conditional 16 times, which makes 17 in total, one more than is
    // mapped.
    KiwiValue chain = obj({{"connectionType", en("CONDITIONAL")}});
    for (int i = 0; i < 16; ++i) {
        chain = obj({{"connectionType", en("CONDITIONAL")}, {"conditionalActions", arr({obj({{"actions", arr({std::move(chain)})}})})}});
    }
    Json mapped = *action(ctx, chain);
    // Steps down 15 levels from the outermost to reach the 16th conditional. Its action list is
    // empty because the 17th was refused, and that refusal leaves the single warning checked
    // below.
    for (int i = 0; i < 15; ++i) mapped = mapped["conditionalBlocks"][0]["actions"][0];
    EXPECT_EQ(mapped, Json::parse(R"({"type": "CONDITIONAL", "conditionalBlocks": [{"actions": []}]})"));
    EXPECT_EQ(ctx.warnings, std::vector<std::string>{"conditional prototype actions are not imported from .fig files yet"});
}

TEST(FigMapPrototype, SetVariableAndMode) {
    FigMapContext ctx;
    // A missing target still gives an action, with a null id, unlike a missing destination or URL.
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("SET_VARIABLE")}})), Json::parse(R"({"type": "SET_VARIABLE", "variableId": null})"));
    // Two different ids are given to fix the precedence: the nested targetVariable wins with 1:7
    // over targetVariableID.
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("SET_VARIABLE")}, {"targetVariable", obj({{"id", obj({{"guid", guid(1, 7)}})}})},
                               {"targetVariableID", guid(1, 8)}, {"targetVariableData", float_data(2)}})),
              Json::parse(R"({"type": "SET_VARIABLE", "variableId": "1:7", "variableValue": {"type": "FLOAT", "value": 2.0}})"));
    // With no targetVariable the plain id is used. The value is of an unsupported type, and that
    // must not cost the action itself.
    EXPECT_EQ((*action(ctx, obj({{"connectionType", en("SET_VARIABLE")}, {"targetVariableID", guid(1, 8)},
                                 {"targetVariableData", obj({{"dataType", en("MAP")}, {"value", obj({{"floatValue", f(1)}})}})}})))["variableId"],
              "1:8");
    // The set id is wrapped in an object with a guid member while the mode id is a bare guid, and
    // both forms are read.
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("SET_VARIABLE_MODE")}, {"targetVariableSetID", obj({{"guid", guid(1, 2)}})},
                               {"targetVariableModeID", guid(2, 3)}})),
              Json::parse(R"({"type": "SET_VARIABLE_MODE", "variableCollectionId": "1:2", "variableModeId": "2:3"})"));
    // A null guid and an absent one end the same way, as JSON null.
    EXPECT_EQ(action(ctx, obj({{"connectionType", en("SET_VARIABLE_MODE")}, {"targetVariableSetID", obj({{"guid", guid(4294967295u, 4294967295u)}})}})),
              Json::parse(R"({"type": "SET_VARIABLE_MODE", "variableCollectionId": null, "variableModeId": null})"));
}

TEST(FigMapPrototype, VariableDataLiteralsAliasesAndExpressions) {
    auto data = [](std::string_view type, KiwiValue value) { return obj({{"dataType", en(type)}, {"value", std::move(value)}}); };
    // Integers are accepted for FLOAT and written as a double, while the text "3" on the next line
    // is not parsed into a number.
    EXPECT_EQ(fig_map_variable_data(ptr_to(data("FLOAT", obj({{"floatValue", KiwiValue::integer(3)}}))), 0), Json::parse(R"({"type": "FLOAT", "value": 3.0})"));
    EXPECT_EQ(fig_map_variable_data(ptr_to(data("FLOAT", obj({{"floatValue", s("3")}}))), 0), std::nullopt);
    // The text may come from an enum name as well as from a string value.
    EXPECT_EQ(fig_map_variable_data(ptr_to(data("STRING", obj({{"textValue", en("WORD")}}))), 0), Json::parse(R"({"type": "STRING", "value": "WORD"})"));
    // A number does not stand in for a boolean, so 1 is refused instead of being read as true.
    EXPECT_EQ(fig_map_variable_data(ptr_to(data("BOOLEAN", obj({{"boolValue", u(1)}}))), 0), std::nullopt);
    // The value has to sit in the member that fits its type; a floatValue is not considered for
    // COLOR.
    EXPECT_EQ(fig_map_variable_data(ptr_to(data("COLOR", obj({{"floatValue", f(1)}}))), 0), std::nullopt);
    EXPECT_EQ(fig_map_variable_data(ptr_to(data("MAP", obj({{"floatValue", f(1)}}))), 0), std::nullopt);
    // The colour is present but of the wrong kind, so it becomes opaque black, whereas an absent
    // one gave no result above.
    const KiwiValue typed = obj({{"dataType", en("COLOR")}, {"value", obj({{"colorValue", u(1)}})}, {"resolvedDataType", en("COLOR")}});
    EXPECT_EQ(fig_map_variable_data(&typed, 0),
              Json::parse(R"({"type": "COLOR", "resolvedType": "COLOR", "value": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0}})"));

    auto expression = [&](std::string_view function, std::vector<KiwiValue> args) {
        return data("EXPRESSION", obj({{"expressionValue", obj({{"expressionFunction", en(function)}, {"expressionArguments", arr(std::move(args))}})}}));
    };
    EXPECT_EQ(fig_map_variable_data(ptr_to(expression("DIVIDE", {float_data(10), alias_data(1, 4)})), 0), Json::parse(R"({"type": "EXPRESSION",
        "value": {"expressionFunction": "DIVISION", "expressionArguments": [
            {"type": "FLOAT", "value": 10.0}, {"type": "ALIAS", "value": {"type": "VARIABLE_ALIAS", "id": "1:4"}}]}})"));
    // One argument that cannot be mapped discards the whole expression, since dropping it would
    // leave a division with a single operand.
    EXPECT_EQ(fig_map_variable_data(ptr_to(expression("DIVIDE", {float_data(10), alias_data(4294967295u, 4294967295u)})), 0), std::nullopt);
    // A missing argument list is fine, though, and is written as an empty array.
    const KiwiValue no_args = data("EXPRESSION", obj({{"expressionValue", obj({{"expressionFunction", en("MULTIPLY")}})}}));
    EXPECT_EQ((*fig_map_variable_data(&no_args, 0))["value"], Json::parse(R"({"expressionFunction": "MULTIPLICATION", "expressionArguments": []})"));

    // Puts a float inside the given number of NEGATE calls, so nested(1) is one expression around
    // one literal.
    auto nested = [&](int levels) {
        KiwiValue v = float_data(1);
        for (int i = 0; i < levels; ++i) v = expression("NEGATE", {std::move(v)});
        return v;
    };
    // With 32 expressions the literal is still reached; with 33 it is not. The failure passes up
    // through every argument list, so the result is empty, not cut short as with conditionals.
    EXPECT_TRUE(fig_map_variable_data(ptr_to(nested(32)), 0));
    EXPECT_FALSE(fig_map_variable_data(ptr_to(nested(33)), 0));
}

TEST(FigMapPrototype, InteractionsTriggersScrollingAndOverlays) {
    FigMapContext ctx;
    // The text between the two key codes has to be skipped without losing the 75 after it, and
    // KEYBOARD_ANY is shortened to KEYBOARD.
    const KiwiValue keys = obj({{"interactionType", en("ON_KEY_DOWN")},
                                {"keyTrigger", obj({{"keyCodes", arr({u(16), s("x"), u(75)})}, {"triggerDevice", en("KEYBOARD_ANY")}})}});
    // Eight entries go in and five come out. The deleted one, the one whose only action is NONE,
    // and the bare number are dropped. A missing event or interaction type means ON_CLICK.
    // Timeouts turn from seconds to milliseconds, 1.25 to 1250, and an infinite one is left out.
    // Any keyTrigger, even the number 1, writes a keyCodes list, but a device appears only where
    // one was given.
    const KiwiValue own = obj({{"prototypeInteractions",
                                arr({obj({{"isDeleted", b(true)}, {"actions", arr({go_to(2)})}}),
                                     obj({{"isDeleted", b(false)}, {"actions", arr({go_to(2)})}}),
                                     obj({{"event", obj({{"interactionType", en("MOUSE_IN")}, {"transitionTimeout", f(1.25f)}})},
                                          {"actions", arr({go_to(3)})}}),
                                     obj({{"event", keys}, {"actions", arr({go_to(4)})}}),
                                     obj({{"event", obj({{"interactionType", en("ON_HOVER")}, {"keyTrigger", u(1)},
                                                         {"transitionTimeout", f(std::numeric_limits<float>::infinity())}})},
                                          {"actions", arr({go_to(5)})}}),
                                     obj({{"event", obj({{"keyTrigger", obj({{"triggerDevice", en("UNKNOWN_CONTROLLER")}})}})},
                                          {"actions", arr({go_to(6)})}}),
                                     obj({{"actions", arr({obj({{"connectionType", en("NONE")}})})}}), u(1)})},
                              {"scrollDirection", en("BOTH")}, {"scrollBehavior", en("FIXED_WHEN_CHILD_OF_SCROLLING_FRAME")},
                              {"overlayPositionType", en("CENTER")}, {"overlayBackgroundInteraction", en("CLOSE_ON_CLICK_OUTSIDE")},
                              {"overlayBackgroundAppearance", obj({{"backgroundType", en("SOLID_COLOR")}, {"backgroundColor", obj({{"r", f(1)}})}})}});
    Json node = Json::object();
    fig_map_prototype(ctx, node, std::vector<const KiwiValue*>{&own});
    // Builds the expected action list for go_to(local). Each entry has a different target, except
    // the deleted one and its neighbour, so a dropped or reordered interaction shows up.
    auto to = [](int local) { return Json::array({Json{{"type", "NODE"}, {"destinationId", "1:" + std::to_string(local)}, {"navigation", "NAVIGATE"}}}); };
    EXPECT_EQ(node["interactions"], Json::array({
                                        Json{{"trigger", {{"type", "ON_CLICK"}}}, {"actions", to(2)}},
                                        Json{{"trigger", {{"type", "MOUSE_ENTER"}, {"timeout", 1250.0}}}, {"actions", to(3)}},
                                        Json{{"trigger", {{"type", "ON_KEY_DOWN"}, {"keyCodes", {16.0, 75.0}}, {"device", "KEYBOARD"}}}, {"actions", to(4)}},
                                        Json{{"trigger", {{"type", "ON_HOVER"}, {"keyCodes", Json::array()}}}, {"actions", to(5)}},
                                        Json{{"trigger", {{"type", "ON_CLICK"}, {"keyCodes", Json::array()}, {"device", "UNKNOWN_CONTROLLER"}}},
                                             {"actions", to(6)}},
                                    }));
    EXPECT_EQ(node["overflowDirection"], "HORIZONTAL_AND_VERTICAL_SCROLLING");
    EXPECT_EQ(node["scrollBehavior"], "FIXED");
    EXPECT_EQ(node["overlayPositionType"], "CENTER");
    EXPECT_EQ(node["overlayBackgroundInteraction"], "CLOSE_ON_CLICK_OUTSIDE");
    EXPECT_EQ(node["overlayBackground"], Json::parse(R"({"type": "SOLID_COLOR", "color": {"r": 1.0, "g": 0.0, "b": 0.0, "a": 1.0}})"));

    // Default values write nothing: no scrolling, ordinary scroll behaviour, and an interaction
    // list with no usable action, which leaves out the interactions key altogether.
    const KiwiValue plain = obj({{"prototypeInteractions", arr({obj({{"actions", arr({u(1)})}})})}, {"scrollDirection", en("NONE")},
                                 {"scrollBehavior", en("SCROLLS")}, {"overlayBackgroundAppearance", obj({})}});
    // A fresh object is needed for the comparison of the whole node below, which would otherwise
    // see the members written earlier.
    Json other = Json::object();
    fig_map_prototype(ctx, other, std::vector<const KiwiValue*>{&plain});
    // An empty appearance object still counts as present and is written with type NONE and a null
    // colour.
    EXPECT_EQ(other, Json::parse(R"({"overlayBackground": {"type": "NONE", "color": null}})"));
}

}  // namespace
}  // namespace zelto
