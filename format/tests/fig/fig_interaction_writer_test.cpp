/*
 * Turns single prototype interactions into Kiwi values and checks the event and action fields,
 * mostly through their debug text. An interaction or action that can't be expressed gives an empty
 * result, and the writer notes a warning. Each test keeps one writer throughout, so its final list
 * shows the order in which warnings were first met and that repeats are not added. A destination
 * counts as written only if the writer's layer_ids holds it, so the test fills that table by hand.
 */
#include "fig_writer_fixture.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// Leaves delay, transition, easing and duration at their defaults; tests set those on the result.
Interaction with(Trigger t, std::vector<Action> actions) {
    Interaction it;
    it.trigger = std::move(t);
    it.actions = std::move(actions);
    return it;
}

TEST(FigInteractionWriter, KeyChordsAndGamepadButtons) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    struct Case {
        const char* key;
        const char* want;  // the event's keyTrigger, or "" when the interaction is left out
    };
    // Modifiers come out in a fixed order, so both spellings of Shift, Ctrl and K give 16, 17, 75.
    // Letters and digits use their ASCII codes (K is 75, 7 is 55) and F12 is 123. Gamepad names
    // ignore case and outer spaces, and take no modifier.
    const Case cases[] = {
        {"Shift+Ctrl+K", "Object([(\"keyCodes\", Array([Int(16), Int(17), Int(75)])), (\"triggerDevice\", Enum(\"KEYBOARD\"))])"},
        {"Ctrl+Shift+K", "Object([(\"keyCodes\", Array([Int(16), Int(17), Int(75)])), (\"triggerDevice\", Enum(\"KEYBOARD\"))])"},
        {" gamepad a ", "Object([(\"keyCodes\", Array([Int(0)])), (\"triggerDevice\", Enum(\"UNKNOWN_CONTROLLER\"))])"},
        {"F12", "Object([(\"keyCodes\", Array([Int(123)])), (\"triggerDevice\", Enum(\"KEYBOARD\"))])"},
        {"7", "Object([(\"keyCodes\", Array([Int(55)])), (\"triggerDevice\", Enum(\"KEYBOARD\"))])"},
        {"Esc", ""},
        {"Shift+Gamepad A", ""},
    };
    for (const auto& c : cases) {
        auto v = fig_write_interaction(w, with(TriggerKeyPress{c.key}, {Action{ActionBack{}}}));
        // An empty want means the whole interaction is dropped, not written with an empty trigger.
        if (!*c.want) {
            EXPECT_FALSE(v) << c.key;
            continue;
        }
        ASSERT_TRUE(v) << c.key;
        EXPECT_EQ(kiwi_value_debug(*v->find("event")->find("keyTrigger")), c.want) << c.key;
    }
    // Two cases are left out, Esc and Shift+Gamepad A, yet the warning appears once.
    EXPECT_EQ(w.warnings, std::vector<std::string>{"key triggers on keys the format has no code for were left out"});
}

TEST(FigInteractionWriter, TimeoutsOfMouseAndDelayTriggers) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    Interaction enter = with(TriggerMouseEnter{}, {Action{ActionBack{}}});
    // Without a delay the event has no transitionTimeout at all, not one of zero.
    EXPECT_EQ(kiwi_value_debug(*fig_write_interaction(w, enter)->find("event")),
              "Object([(\"interactionType\", Enum(\"MOUSE_IN\"))])");
    // Milliseconds become seconds and are capped: 900,000 ms would be 900 s but is written as 600.
    // The 1500 ms below stays under the cap and gives 1.5.
    enter.delay_ms = 900'000;
    EXPECT_EQ(kiwi_value_debug(*fig_write_interaction(w, enter)->find("event")->find("transitionTimeout")), "Float(600.0)");
    const auto after = fig_write_interaction(w, with(TriggerAfterDelay{1500}, {Action{ActionBack{}}}));
    EXPECT_EQ(kiwi_value_debug(*after->find("event")->find("transitionTimeout")), "Float(1.5)");
}

TEST(FigInteractionWriter, ActionsTransitionsAndEasings) {
    PageDoc d;
    const NodeId target = d.add(FrameKind{}, "target");
    FigWriter w(d.doc);
    // Without this entry the navigate action would be dropped, as the one to 999 is below.
    w.layer_ids.emplace(target, 7);
    Interaction it = with(TriggerOnClick{}, {Action{ActionNavigate{target, true}}});
    it.transition = TransitionSlideIn{Direction::left};
    it.easing = EasingCustomBezier{};
    it.duration_ms = 300;
    const auto v = fig_write_interaction(w, it);
    ASSERT_TRUE(v);
    const KiwiValue& a = v->find("actions")->items()[0];
    EXPECT_EQ(names(a), (std::vector<std::string>{"transitionNodeID", "connectionType", "navigationType", "transitionType",
                                                  "transitionDuration", "easingType", "easingFunction",
                                                  "transitionPreserveScroll"}));
    // A slide in is named by the side it starts from, so moving left is FROM_RIGHT; a slide out is
    // named by where it goes, so left stays TO_LEFT.
    EXPECT_EQ(kiwi_value_debug(*a.find("transitionType")), "Enum(\"SLIDE_FROM_RIGHT\")");
    EXPECT_EQ(a.find("transitionDuration")->as_float(), 0.3f);
    // These are the curve points of a default EasingCustomBezier. The field is written for a
    // custom curve and is absent for the bouncy easing below.
    EXPECT_EQ(kiwi_value_debug(*a.find("easingFunction")), "Array([Float(0.42), Float(0.0), Float(0.58), Float(1.0)])");
    it.transition = TransitionSlideOut{Direction::left};
    it.easing = EasingBouncy{};
    // Copied, not bound by reference, because the interaction it comes from is a temporary gone
    // after this statement.
    const KiwiValue out = fig_write_interaction(w, it)->find("actions")->items()[0];
    EXPECT_EQ(kiwi_value_debug(*out.find("transitionType")), "Enum(\"SLIDE_OUT_TO_LEFT\")");
    EXPECT_EQ(kiwi_value_debug(*out.find("easingType")), "Enum(\"OUT_CUBIC\")");
    EXPECT_FALSE(out.find("easingFunction"));

    // Only a variable action: left out; with a back action beside it, one action is written.
    Interaction vars = with(TriggerOnClick{}, {Action{ActionSetVariable{}}});
    // With its only action dropped, the interaction has nothing left to do and is dropped too.
    EXPECT_FALSE(fig_write_interaction(w, vars));
    vars.actions.push_back(Action{ActionBack{}});
    EXPECT_EQ(fig_write_interaction(w, vars)->find("actions")->items().size(), 1u);
    // A destination that isn't written, an overlay placed manually, a scroll offset, a url.
    EXPECT_FALSE(fig_write_interaction(w, with(TriggerOnClick{}, {Action{ActionNavigate{999, false}}})));
    ActionOpenOverlay manual{target, OverlayPosition::manual, false, std::nullopt, Point{3, 4}};
    EXPECT_TRUE(fig_write_action(w, it, Action{manual})->find("overlayRelativePosition"));
    // Manual placement alone isn't enough: without an offset the overlay is written with no
    // relative position.
    manual.offset.reset();
    EXPECT_FALSE(fig_write_action(w, it, Action{manual})->find("overlayRelativePosition"));
    EXPECT_TRUE(fig_write_action(w, it, Action{ActionScrollTo{target, {0, 0}}}));
    // An empty address is still written, as an empty string, and isn't treated as a missing
    // action.
    EXPECT_EQ(kiwi_value_debug(*fig_write_action(w, it, Action{ActionOpenUrl{""}})),
              "Object([(\"connectionType\", Enum(\"URL\")), (\"connectionURL\", Str(\"\"))])");
    // The scroll to {0, 0} above added no warning, so a zero offset loses nothing.
    EXPECT_EQ(w.warnings, (std::vector<std::string>{"spring animations other than Gentle were written as ease out",
                                                    "variable and conditional prototype actions were left out",
                                                    "prototype actions whose destination isn't written were left out"}));
    // NaN doesn't pass for a zero offset, so this call does warn.
    fig_write_action(w, it, Action{ActionScrollTo{target, {0, NAN}}});
    EXPECT_EQ(w.warnings.back(), "scroll-to offsets were left out");
}

}  // namespace
}  // namespace zelto
