// Prototype interactions: triggers with keys and delays, transitions and easings, actions with
// their destinations, overlays, links, variables and conditionals.
#include <gtest/gtest.h>

#include "rest_support.hpp"
#include "zelto/document/key_names.hpp"
#include "rest/rest_interactions.hpp"
#include "rest/rest_json.hpp"
#include "zelto/format/rest/rest_variables.hpp"

namespace zelto {
namespace {

using namespace rest_test;

// An import that knows the layer "1:1" (as NodeId 7) with overlay settings, and some variables.
RestImport prepared() {
    // Builds the starting state most tests here share. Layer ids are entered by hand, so
    // destinations "1:1" and "1:2" resolve to 7 and 8 although no layer is imported; an id such as
    // "9:9" stays unknown.
    RestImport im = fresh_import();
    im.node_ids["1:1"] = 7;
    im.node_ids["1:2"] = 8;
    // Being static, the parsed settings are built once and live until the program ends, so they
    // outlast the import that prepared() returns.
    static const Flat overlay(Json::parse(R"({"overlayPositionType":"MANUAL","overlayBackgroundInteraction":"NONE",
        "overlayBackground":{"type":"SOLID_COLOR","color":{"r":0,"g":0,"b":0,"a":0.5}}})"));
    im.overlay_nodes["1:1"] = overlay;
    // Collection c lists modes m and n, but both variables hold a value for m alone. Mode n lets a
    // test switch to a mode that exists without carrying any values.
    rest_import_variables(im, flat(Json::parse(R"({"variableCollections":{"c":{"modes":[{"modeId":"m"},{"modeId":"n"}]}},"variables":{
        "b":{"resolvedType":"BOOLEAN","variableCollectionId":"c","valuesByMode":{"m":true}},
        "col":{"resolvedType":"COLOR","variableCollectionId":"c","valuesByMode":{"m":{"r":0,"g":0,"b":0}}}}})")));
    return im;
}

// Splices the two JSON fragments into one interaction. The default BACK action matters: an
// interaction left with no supported action is dropped, so a trigger test without it would get
// nothing back whatever its trigger.
std::optional<Interaction> read(RestImport& im, const char* trigger, const char* actions = R"([{"type":"BACK"}])") {
    return rest_read_interaction(im, flat(Json::parse(std::string(R"({"trigger":)") + trigger + R"(,"actions":)" + actions + "}")));
}

// Moves the collected warnings out of the import, so call it once, after the last read whose
// messages are to be checked.
std::vector<std::string> warnings(RestImport& im) { return std::move(im.warnings).into_messages(); }

// Key rows show that modifiers may come before or after the main key: 17 sets the first flag of
// the combo text and 16 the third, so [75,17] and [17,75] mean the same. A lone modifier, or a
// code outside the table such as 300, drops the trigger. A gamepad row needs exactly one whole,
// known button number, so [3] works while [3,4], [2.5] and [17] don't.
TEST(RestInteractions, TriggersAndDelays) {
    struct Case {
        const char* trigger;
        // Empty means that the whole interaction is expected to be dropped, not just its trigger.
        std::optional<Trigger> want;
        // Stays 0 for AFTER_TIMEOUT because that wait is stored in the trigger itself, capped at
        // 60000. Mouse triggers take it from "delay" or "timeout", and a click ignores it.
        std::uint32_t delay;
    } cases[] = {
        {R"({"type":"AFTER_TIMEOUT","timeout":1500})", TriggerAfterDelay{1500}, 0},
        {R"({"type":"AFTER_TIMEOUT","timeout":90000})", TriggerAfterDelay{60000}, 0},
        {R"({"type":"AFTER_TIMEOUT"})", TriggerAfterDelay{0}, 0},
        {R"({"type":"MOUSE_ENTER","delay":200})", TriggerMouseEnter{}, 200},
        {R"({"type":"MOUSE_UP","timeout":400})", TriggerMouseUp{}, 400},
        {R"({"type":"ON_CLICK","delay":200})", TriggerOnClick{}, 0},
        {R"({"type":"ON_KEY_DOWN","keyCodes":[17,16,75]})", TriggerKeyPress{doc_key_combo_text(true, false, true, false, "K")}, 0},
        {R"({"type":"ON_KEY_DOWN","keyCodes":[75]})", TriggerKeyPress{"K"}, 0},
        {R"({"type":"ON_KEY_DOWN","keyCodes":[75,17]})", TriggerKeyPress{doc_key_combo_text(true, false, false, false, "K")}, 0},
        {R"({"type":"ON_KEY_DOWN","keyCodes":[16]})", std::nullopt, 0},
        {R"({"type":"ON_KEY_DOWN","keyCodes":[17,300]})", std::nullopt, 0},
        {R"({"type":"ON_KEY_DOWN","device":"XBOX_ONE","keyCodes":[3]})", TriggerKeyPress{"Gamepad Y"}, 0},
        {R"({"type":"ON_KEY_DOWN","device":"XBOX_ONE","keyCodes":[3,4]})", std::nullopt, 0},
        {R"({"type":"ON_KEY_DOWN","device":"XBOX_ONE","keyCodes":[2.5]})", std::nullopt, 0},
        {R"({"type":"ON_KEY_DOWN","device":"XBOX_ONE","keyCodes":[17]})", std::nullopt, 0},
        {R"({"type":"ON_MEDIA_HIT"})", std::nullopt, 0},
        {R"({"type":"WHATEVER"})", std::nullopt, 0},
    };
    // A fresh import for each row keeps state and warnings of one case out of the next.
    for (const Case& c : cases) {
        RestImport im = prepared();
        auto it = read(im, c.trigger);
        // Presence is asserted first, so the dereferences below run only for rows that expect a
        // trigger and got one.
        ASSERT_EQ(it.has_value(), c.want.has_value()) << c.trigger;
        if (!it) continue;
        EXPECT_EQ(it->trigger, *c.want) << c.trigger;
        EXPECT_EQ(it->delay_ms, c.delay) << c.trigger;
    }
    // One import serves the reads that follow, so their warnings gather in a single list that can
    // be compared as a whole.
    RestImport im = prepared();
    auto up = read(im, R"({"type":"ON_KEY_UP","keyCodes":[13]})");
    ASSERT_TRUE(up);
    // Key up has no trigger of its own: it is kept as a key press, and the change is reported by a
    // warning instead of dropping the interaction.
    EXPECT_EQ(up->trigger, Trigger(TriggerKeyPress{"Enter"}));
    (void)read(im, R"({"type":"ON_KEY_DOWN","keyCodes":[16]})");
    (void)read(im, R"({"type":"ON_KEY_DOWN","device":"X","keyCodes":[]})");
    (void)read(im, R"({"type":"ON_MEDIA_END"})");
    (void)read(im, R"({"type":"ON_CLICK"})", "[]");
    // Messages come in the order in which their causes were first met. The device named "X" gets
    // the gamepad message, so an unfamiliar device name is not treated as a keyboard. The last
    // message comes from the click with an empty action list.
    EXPECT_EQ(warnings(im), (std::vector<std::string>{"key up triggers import as key presses",
                                                      "key triggers without a supported key were skipped",
                                                      "gamepad triggers without exactly one known controller button were skipped",
                                                      "video triggers are not supported and were skipped",
                                                      "prototype interactions without supported actions were skipped"}));
    // Wrongly shaped input, here an array as the interaction and a number as the trigger, gives an
    // empty result and doesn't throw.
    EXPECT_FALSE(rest_read_interaction(im, flat(Json::parse("[1]"))));
    EXPECT_FALSE(rest_read_interaction(im, flat(Json::parse(R"({"trigger":1})"))));
}

TEST(RestInteractions, KeyNamesAndCodesAreOneTable) {
    EXPECT_EQ(rest_key_name(8), "Backspace");
    EXPECT_EQ(rest_key_name(48), "0");
    // Fractions are cut off, not rounded: 90.7 becomes 90, which is Z, while rounding would look
    // up 91.
    EXPECT_EQ(rest_key_name(90.7), "Z");
    EXPECT_EQ(rest_key_name(123), "F12");
    // 97 lies within the range of the table but has no name, whereas -1 and 256 fall outside it.
    // All three must give an empty result.
    EXPECT_FALSE(rest_key_name(97));
    EXPECT_FALSE(rest_key_name(-1));
    EXPECT_FALSE(rest_key_name(256));
    // Each code that has a name must be found again from that name. Two codes sharing a name would
    // fail here, since the name can lead back to just one of them.
    for (int code = 0; code < 256; ++code)
        if (auto name = rest_key_name(code)) {
            EXPECT_EQ(rest_key_code(*name), code) << *name;
        }
    // Looking up a code ignores letter case, so "escape" and "k" find the same entries as "Escape"
    // and "K".
    EXPECT_EQ(rest_key_code("escape"), 27);
    EXPECT_EQ(rest_key_code("k"), 75);
}

// The rows cover the defaults and limits: a missing duration becomes 300, a negative one 0, and
// 0.3 ends as 0 whole milliseconds. A push without a direction goes left. An unknown type falls
// back to instant but keeps its duration of 450.
TEST(RestInteractions, TransitionsAndEasings) {
    struct Case {
        const char* transition;
        Transition kind;
        std::uint32_t duration;
    } cases[] = {
        {R"({"type":"SCROLL_ANIMATE"})", TransitionSmartAnimate{}, 300},
        {R"({"type":"MOVE_IN","direction":"TOP","duration":-5})", TransitionMoveIn{Direction::top}, 0},
        {R"({"type":"PUSH","duration":0.3})", TransitionPush{Direction::left}, 0},
        {R"({"type":"SPIN","duration":450})", TransitionInstant{}, 450},
    };
    for (const Case& c : cases) {
        RestImport im = prepared();
        // The file format puts the transition on the action, while the result holds it on the
        // interaction. The destination must be a known layer, or the action would be skipped.
        const std::string actions = std::string(R"([{"type":"NODE","destinationId":"1:2","transition":)") + c.transition + "}]";
        auto it = read(im, R"({"type":"ON_CLICK"})", actions.c_str());
        ASSERT_TRUE(it) << c.transition;
        EXPECT_EQ(it->transition, c.kind) << c.transition;
        EXPECT_EQ(it->duration_ms, c.duration) << c.transition;
    }
    // Type and object are separate arguments because either may be absent, as the call with
    // nullopt and nullptr below shows.
    const auto easing = [](const char* json) {
        const Flat e(Json::parse(json));
        return rest_read_easing(rest_get_text(e, "type"), e);
    };
    // The x values are held to 0..1, so 1.5 becomes 1, while y may leave that range: -20 is cut to
    // -10 and 3 is kept.
    EXPECT_EQ(easing(R"({"type":"CUSTOM_CUBIC_BEZIER","easingFunctionCubicBezier":{"x1":1.5,"y1":-20,"x2":0.2,"y2":3}})"),
              Easing(EasingCustomBezier{1, -10, 0.2, 3}));
    // With y2 missing the whole curve falls back to the default; the three numbers that are
    // present are not mixed with defaults.
    EXPECT_EQ(easing(R"({"type":"CUSTOM_CUBIC_BEZIER","easingFunctionCubicBezier":{"x1":1.5,"y1":-20,"x2":0.2}})"),
              Easing(EasingCustomBezier{}));
    // A mass of 0 can't describe a spring, so all the values are replaced by the default,
    // stiffness and damping included. A stiffness that is merely too large is clamped instead, as
    // the next check shows.
    EXPECT_EQ(easing(R"({"type":"CUSTOM_SPRING","easingFunctionSpring":{"mass":0,"stiffness":10,"damping":1}})"),
              Easing(EasingCustomSpring{}));
    EXPECT_EQ(easing(R"({"type":"CUSTOM_SPRING","easingFunctionSpring":{"mass":2,"stiffness":2000000,"damping":1}})"),
              Easing(EasingCustomSpring{2, 1e6, 1}));
    EXPECT_EQ(easing(R"({"type":"ease_out"})"), Easing(EasingEaseOut{}));
    EXPECT_EQ(rest_read_easing(std::nullopt, nullptr), Easing(EasingEaseOut{}));
    EXPECT_EQ(easing(R"({"type":"GENTLE_SPRING"})"), Easing(EasingGentle{}));
}

TEST(RestInteractions, NodeActionsAndOverlays) {
    RestImport im = prepared();
    // Twelve entries go in and seven come out, in their original order. The first has no
    // "navigation" and so means a plain navigate; its scroll flag is the string "true", not a
    // boolean, and therefore reads as false.
    auto nav = read(im, R"({"type":"ON_CLICK"})", R"([{"type":"NODE","destinationId":"1:2","preserveScrollPosition":"true"},
        {"type":"NODE","destinationId":"1:1","navigation":"OVERLAY","overlayRelativePosition":{"x":250000,"y":-3}},
        {"type":"NODE","destinationId":"1:2","navigation":"OVERLAY"},
        {"type":"NODE","destinationId":"1:2","navigation":"SCROLL_TO"},{"type":"NODE","destinationId":"1:2","navigation":"CHANGE_TO"},
        {"type":"NODE","destinationId":"1:2","navigation":"SWAP"},{"type":"CLOSE"},
        {"type":"NODE","destinationId":"9:9","navigation":"ODD"},{"type":"NODE","destinationId":"1:2","navigation":"ODD"},
        {"type":"UPDATE_MEDIA_RUNTIME"},{"type":"JUMP"},7])");
    ASSERT_TRUE(nav);
    // Position, background and click behaviour come from the settings stored for the destination
    // layer, and the offset from the action. Its x of 250000 is clamped to 100000, and -3 passes
    // unchanged.
    ActionOpenOverlay manual{7, OverlayPosition::manual, false, Color{0, 0, 0, 0.5f}, Point{100000, -3}};
    // Layer "1:2" has no stored settings, so its overlay gets the defaults: centered, closing flag
    // true, no background and no offset.
    ActionOpenOverlay plain{8, OverlayPosition::center, true, std::nullopt, std::nullopt};
    EXPECT_EQ(nav->actions, (std::vector<Action>{ActionNavigate{8, false}, manual, plain, ActionScrollTo{8, {}},
                                                 ActionChangeTo{8}, ActionSwapOverlay{8}, ActionCloseOverlay{}}));
    // The entry with both an unknown destination and an unknown navigation is counted under the
    // destination alone, so that check comes first. The bare number 7 is counted together with
    // JUMP.
    EXPECT_EQ(warnings(im), (std::vector<std::string>{"prototype actions without a destination in the file were skipped",
                                                      "prototype navigations of unknown types were skipped",
                                                      "video actions are not supported and were skipped",
                                                      "prototype actions of unknown types were skipped (\u00d72)"}));
}

TEST(RestInteractions, LinksKeepOnlyWebAndMailSchemes) {
    RestImport im = prepared();
    const std::string long_url = "https://example.com/" + std::string(5000, 'a');
    Json actions = Json::parse(R"([{"type":"URL","url":"   "},{"type":"URL","url":"mailto:a@b.c"},
        {"type":"URL","url":"javascript:alert"},{"type":"URL","url":"file:///etc/passwd"}])");
    // This address has 5020 characters, and the test expects it to be shortened to 4096 rather
    // than dropped.
    actions.push_back({{"type", "URL"}, {"url", long_url}});
    auto it = rest_read_interaction(im, flat(Json{{"trigger", {{"type", "ON_CLICK"}}}, {"actions", actions}}));
    ASSERT_TRUE(it);
    ASSERT_EQ(it->actions.size(), 2u);
    EXPECT_EQ(it->actions[0], Action(ActionOpenUrl{"mailto:a@b.c"}));
    EXPECT_EQ(std::get<ActionOpenUrl>(it->actions[1].v).url.size(), 4096u);
    // The count is 2, for the script and file links. The blank address is dropped as well, but
    // without a warning.
    EXPECT_EQ(warnings(im), std::vector<std::string>{"links of other kinds than web and mail addresses were left out (\u00d72)"});
}

TEST(RestInteractions, VariableActions) {
    RestImport im = prepared();
    // Values must match the type of the variable: the number 1 is refused for a boolean and not
    // converted to true.
    auto it = read(im, R"({"type":"ON_CLICK"})", R"([
        {"type":"SET_VARIABLE","variableId":"b","variableValue":{"value":1}},
        {"type":"SET_VARIABLE","variableId":"b","variableValue":{"value":true}},
        {"type":"SET_VARIABLE","variableId":"col","variableValue":{"value":{"r":1,"g":0,"b":0}}},
        {"type":"SET_VARIABLE","variableId":"zz","variableValue":{"value":true}},
        {"type":"SET_VARIABLE","variableId":"b"},
        {"type":"SET_VARIABLE_MODE","variableCollectionId":"c","variableModeId":"n"},
        {"type":"SET_VARIABLE_MODE","variableCollectionId":"c","variableModeId":"q"}])");
    ASSERT_TRUE(it);
    ASSERT_EQ(it->actions.size(), 3u);
    const auto& b = std::get<ActionSetVariable>(it->actions[0].v);
    EXPECT_EQ(b.variable, "b");
    EXPECT_EQ(b.value, Json(true));
    // Colors are stored as hex text, not as the channel object, and an absent alpha counts as 1.
    EXPECT_EQ(std::get<ActionSetVariable>(it->actions[1].v).value, Json(doc_color_hex(Color{1, 0, 0, 1})));
    // Mode n is accepted because the collection lists it, even though no variable has a value
    // there; q isn't listed and is refused.
    EXPECT_EQ(it->actions[2], Action(ActionSetVariableMode{"c", "n"}));
    EXPECT_EQ(warnings(im), (std::vector<std::string>{
                                "set-variable actions with values that don't fit the variable were skipped",
                                "set-variable actions on variables that aren't in the variables JSON were skipped",
                                "set-variable actions without a value were skipped",
                                "set-variable-mode actions on collections or modes that aren't in the variables JSON were skipped"}));
}

TEST(RestInteractions, ConditionalsAndTheFirstTransition) {
    RestImport im = prepared();
    // The sole block of the first conditional has a null condition, so its two actions land
    // directly in the outer list as entries 0 and 1. The second conditional becomes entry 2.
    auto it = read(im, R"({"type":"ON_CLICK"})", R"([
        {"type":"CONDITIONAL","conditionalBlocks":[{"condition":null,"actions":[
            {"type":"NODE","destinationId":"1:2","transition":{"type":"DISSOLVE","duration":100}},
            {"type":"NODE","destinationId":"1:1","transition":{"type":"PUSH","duration":200}}]}]},
        {"type":"CONDITIONAL","conditionalBlocks":[{"actions":[{"type":"BACK"}]},{"actions":[{"type":"CLOSE"}]}]}])");
    ASSERT_TRUE(it);
    ASSERT_EQ(it->actions.size(), 3u);
    EXPECT_EQ(it->actions[0], Action(ActionNavigate{8, false}));
    const auto& cond = std::get<ActionConditional>(it->actions[2].v);
    // A block without a condition applies whenever it is reached, so the block after it could not
    // run and is left out.
    ASSERT_EQ(cond.blocks.size(), 1u);
    EXPECT_EQ(cond.blocks[0].actions, std::vector<Action>{ActionBack{}});
    // An interaction holds one transition although several actions may carry one. The first found
    // wins, even inside a conditional: dissolve with 100, not push with 200.
    EXPECT_EQ(it->transition, Transition(TransitionDissolve{}));
    EXPECT_EQ(it->duration_ms, 100u);

    // Sixteen levels read; the seventeenth is skipped.
    Json inner = Json::parse(R"({"type":"BACK"})");
    for (int i = 0; i < 17; ++i)
        inner = Json{{"type", "CONDITIONAL"}, {"conditionalBlocks", Json::array({Json{{"actions", Json::array({inner})}}})}};
    RestImport deep = prepared();
    // Once the innermost level is skipped, the conditionals around it have nothing left to do, so
    // the whole interaction goes. The nesting warning is checked at the front because it is raised
    // first.
    EXPECT_FALSE(rest_read_interaction(deep, flat(Json{{"trigger", {{"type", "ON_CLICK"}}}, {"actions", Json::array({inner})}})));
    EXPECT_EQ(warnings(deep).front(), "conditional prototype actions nested too deeply were skipped");
}

TEST(RestInteractions, LayersGetTheirInteractionsOrLegacyLinks) {
    // Runs the full import instead of the single reader. The first frame points at a layer that
    // comes after it, so a destination must resolve regardless of layer order.
    auto r = import_ok(one_page(Json::parse(R"([
        {"type":"FRAME","id":"1:1","relativeTransform":[[1,0,0],[0,1,0]],
         "interactions":[{"trigger":{"type":"ON_HOVER"},"actions":[{"type":"NODE","destinationId":"1:2"}]}]},
        {"type":"FRAME","id":"1:2","relativeTransform":[[1,0,0],[0,1,0]],"transitionNodeID":"1:1","transitionDuration":250,
         "transitionEasing":"LINEAR"}])")));
    const NodeId second = top(r, 1)->id;
    // Without a transition on the action the defaults apply: instant, 300, ease out and no delay.
    EXPECT_EQ(top(r, 0)->interactions(),
              (std::vector<Interaction>{{TriggerOnHover{}, {ActionNavigate{second, false}}, TransitionInstant{}, 300, EasingEaseOut{}, 0}}));
    // The older fields name no trigger or transition type, so click and dissolve are filled in.
    // Here the easing is a bare name and not an object.
    EXPECT_EQ(top(r, 1)->interactions(),
              (std::vector<Interaction>{{TriggerOnClick{}, {ActionNavigate{top(r, 0)->id, false}}, TransitionDissolve{}, 250, EasingLinear{}, 0}}));
    EXPECT_TRUE(r.warnings.empty());
}

}  // namespace
}  // namespace zelto
