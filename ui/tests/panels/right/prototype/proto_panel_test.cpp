// The Prototype tab's rules and frames: edit targets, literals, default actions, variants, transitions
// by label, row labels, typed delays, the popover's place, the easing curve and key names; action paths
// and their commands, builder conditions, picked variables, typed literals and clamps; then whole frames
// for the editor memory, Escape, the key recorder tied to its own interaction, and the action list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "fixtures/frame_fixture.hpp"
#include "panels/right/prototype/panel_frames.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/ui/panels/right/prototype/editor.hpp"
#include "panels/right/prototype/edits.hpp"
#include "panels/right/prototype/labels.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "panels/right/prototype/clauses.hpp"
#include "panels/right/prototype/picks.hpp"
#include "panels/right/prototype/values.hpp"
#include "versions/published_tree.hpp"
#include "zelto/ui/host/proto_slots.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::test {
namespace {

// Tests the Prototype tab from its rules up to whole frames. The first groups call rule functions
// on hand-built documents, paths and values; a later fixture runs engine commands on two layers
// and reads the document back. The last groups draw frames with the editor open, click nodes of
// the published accessibility tree and compare the document, the remembered open action and the
// undo depth. Setup mostly writes interactions directly into the document, so undo steps counted
// around a click come from the control under test. The editor's target, the open action path and
// the key capture live in the UI context and carry over from one frame to the next.
struct ProtoRules : ShellFixture {
    Document& d() { return doc_mut(tab()); }
    const Document& doc() { return *tab().document; }
    Node& edit(NodeId id) { return **doc_node_mut(d(), id); }
    NodeId make(NodeKind k, double x, double y, NodeId parent = 0, std::string name = "L") {
        return *doc_create_node(d(), parent ? parent : page, std::move(k), std::move(name), x, y, 100, 100);
    }
    static Interaction click_to(NodeId dest) {
        Interaction i;
        i.actions.push_back(ActionNavigate{dest, false});
        return i;
    }
};

// The clicked layer's edit spreads to the selection only while the interaction lists compare equal
// as a whole. The cases then take away one requirement at a time: equal fields, more than one
// layer, the clicked layer being selected, and ids that name layers.
TEST_F(ProtoRules, AnEditReachesTheWholeSelectionOnlyWhenEveryInteractionListIsEqual) {
    const NodeId f = make(FrameKind{}, 0, 0), a = make(RectangleKind{}, 0, 0, f), b = make(RectangleKind{}, 10, 0, f);
    edit(a).set_interactions({click_to(f)});
    edit(b).set_interactions({click_to(f)});
    tab().selection = {a, b};
    EXPECT_EQ(proto_edit_targets(main_window_frame(ui), a), (std::vector<NodeId>{a, b}));
    // One field apart: only the clicked layer.
    Interaction other = click_to(f);
    // The same click and destination with another duration is enough to make the lists unequal, so
    // an edit on one layer cannot flatten a difference on the other.
    other.duration_ms = 301;
    edit(b).set_interactions({other});
    EXPECT_EQ(proto_edit_targets(main_window_frame(ui), a), (std::vector<NodeId>{a}));
    // A single selection, a layer outside it, a selected id without a layer.
    tab().selection = {a};
    EXPECT_EQ(proto_edit_targets(main_window_frame(ui), a), (std::vector<NodeId>{a}));
    tab().selection = {b, f};
    EXPECT_EQ(proto_edit_targets(main_window_frame(ui), a), (std::vector<NodeId>{a}));
    tab().selection = {a, 999999};
    EXPECT_EQ(proto_edit_targets(main_window_frame(ui), a), (std::vector<NodeId>{a}));
    // Two ids without layers do not differ from each other, so the selection comes back whole.
    // Above, the missing id stood beside a layer that has an interaction, and that difference kept
    // the edit to the one layer.
    tab().selection = {999998, 999999};
    EXPECT_EQ(proto_edit_targets(main_window_frame(ui), 999998), (std::vector<NodeId>{999998, 999999}));
}

TEST_F(ProtoRules, FieldsThatAreNotAnObjectSendOnlyIdsAndIndex) {
    const NodeId f = make(FrameKind{}, 0, 0), a = make(RectangleKind{}, 0, 0, f);
    edit(a).set_interactions({click_to(f)});
    const auto before = doc().nodes.size();
    // An array has no field names to merge into the command's arguments, so the interaction must
    // come out unchanged. The object after it does change the duration, which shows that the call
    // itself reaches the document.
    proto_set_interaction_fields(main_window_frame(ui), a, 0, Json::array({1, 2}));
    EXPECT_EQ(doc_node(doc(), a)->interactions(), std::vector<Interaction>{click_to(f)});
    proto_set_interaction_fields(main_window_frame(ui), a, 0, Json{{"durationMs", 450}});
    ASSERT_EQ(doc_node(doc(), a)->interactions().size(), 1u);
    EXPECT_EQ(doc_node(doc(), a)->interactions()[0].duration_ms, 450u);
    EXPECT_EQ(doc().nodes.size(), before);
}

TEST_F(ProtoRules, LiteralsBecomeTheJsonTheCommandsRead) {
    const struct {
        VariableValue value;
        Json want;
    } cases[] = {
        {Color{1, 0, 0, 1}, "#FF0000"},
        {Color{1, 0, 0, 0.5f}, "#FF000080"},
        {2.5, 2.5},
        {std::numeric_limits<double>::infinity(), nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::string("hi"), "hi"},
        {false, false},
        {VariableAlias{"v"}, nullptr},
    };
    // An opaque colour is written with six digits and a translucent one with eight: alpha 0.5 is
    // 127.5 of 255, rounded to 128, hex 80. JSON has no infinity or NaN, so both become null, as
    // does an alias, which is not a literal.
    for (const auto& c : cases) EXPECT_EQ(proto_literal_to_json(c.value), c.want) << c.want.dump();
}

TEST_F(ProtoRules, DefaultActionsTakeTheNextFrameAndKeepADestinationStillOnThePage) {
    const NodeId a = make(FrameKind{}, 0, 0, 0, "A"), inner = make(RectangleKind{}, 0, 0, a);
    const Action* none = nullptr;
    // The only frame contains the layer: it navigates there.
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, inner, none), (Action{ActionNavigate{a, false}}));
    // With a second frame on the page the default moves away from the frame the layer is in: A was
    // the answer only while there was nothing else to choose.
    const NodeId b = make(FrameKind{}, 300, 0, 0, "B");
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, inner, none), (Action{ActionNavigate{b, false}}));
    // A previous action's destination wins over the computed one. B would be the default here, yet
    // A stays, and when the kind changes to an overlay A is carried across to the new action.
    const Action keep = ActionNavigate{a, true};
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, inner, &keep), (Action{ActionNavigate{a, true}}));
    EXPECT_EQ(proto_default_action("Open overlay", doc(), page, inner, &keep),
              (Action{ActionOpenOverlay{a, OverlayPosition::center, true, std::nullopt, std::nullopt}}));
    EXPECT_EQ(proto_default_action("Back", doc(), page, inner, none), (Action{ActionBack{}}));
    EXPECT_EQ(proto_default_action("Open link", doc(), page, inner, none), (Action{ActionOpenUrl{}}));
    // A label that names no kind gives no action, not some fallback kind.
    EXPECT_EQ(proto_default_action("Nonsense", doc(), page, inner, none), std::nullopt);
    // Scroll to: the first other layer of the frame; none for the frame's only layer or outside frames.
    EXPECT_EQ(proto_default_action("Scroll to", doc(), page, inner, none), std::nullopt);
    // The frame now holds a second layer, so there is something to scroll to other than the layer
    // itself.
    const NodeId second = make(RectangleKind{}, 0, 50, a);
    EXPECT_EQ(proto_default_action("Scroll to", doc(), page, inner, none), (Action{ActionScrollTo{second, {0, 0}}}));
    const NodeId loose = make(RectangleKind{}, 900, 900);
    EXPECT_EQ(proto_default_action("Scroll to", doc(), page, loose, none), std::nullopt);
    // With more screens, the one after the layer's own in reading order; from the last, the first.
    const NodeId c = make(FrameKind{}, 600, 0, 0, "C"), in_b = make(RectangleKind{}, 0, 0, b);
    // The frames stand at x 0, 300 and 600. From a layer in B the next is C, and from a layer in C
    // the order wraps round to A.
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, in_b, none), (Action{ActionNavigate{c, false}}));
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, make(RectangleKind{}, 0, 0, c), none),
              (Action{ActionNavigate{a, false}}));
    // Without variables or collections the variable kinds give none.
    EXPECT_EQ(proto_default_action("Set variable", doc(), page, inner, none), std::nullopt);
    EXPECT_EQ(proto_default_action("Set variable mode", doc(), page, inner, none), std::nullopt);
}

TEST_F(ProtoRules, APageWithoutFramesHasNoNavigateAndTheModeDefaultIsTheSecondMode) {
    const NodeId r = make(RectangleKind{}, 0, 0);
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, r, nullptr), std::nullopt);
    Variables& vars = d().variables.mut();
    // The first collection has no modes, so the default has to pass over it and take its mode from
    // the next one.
    vars.collections.push_back(Collection{"c0", "Empty", {}, std::nullopt});
    vars.collections.push_back(Collection{"c1", "Theme", {{"m1", "Light"}, {"m2", "Dark"}, {"m3", "Dim"}}, std::nullopt});
    EXPECT_EQ(proto_default_action("Set variable mode", doc(), page, r, nullptr),
              (Action{ActionSetVariableMode{"c1", "m2"}}));
    // Cut to one mode, the collection has no second to offer and the default falls back to the
    // first, m1.
    vars.collections[1].modes.resize(1);
    EXPECT_EQ(proto_default_action("Set variable mode", doc(), page, r, nullptr),
              (Action{ActionSetVariableMode{"c1", "m1"}}));
}

TEST_F(ProtoRules, ChangeToOffersTheSetsVariantsAndPicksAnotherOne) {
    const NodeId set = make(ComponentSetKind{}, 0, 0);
    const NodeId v1 = make(NodeKind{KindBox<ComponentKind>(ComponentKind{})}, 0, 0, set);
    const NodeId v2 = make(NodeKind{KindBox<ComponentKind>(ComponentKind{})}, 0, 0, set);
    // This layer sits inside v1, so both variants are offered but the default is v2: changing to
    // the variant it is already in would do nothing.
    const NodeId inside = make(RectangleKind{}, 0, 0, v1);
    EXPECT_EQ(proto_variant_targets(doc(), inside), (std::vector<NodeId>{v1, v2}));
    EXPECT_EQ(proto_default_action("Change to", doc(), page, inside, nullptr), (Action{ActionChangeTo{v2}}));
    // An instance outside any component: its main component's set, first variant (maybe its own).
    InstanceKind inst;
    // The instance points at v1 and is not itself inside a component, so no variant counts as its
    // own place and the set's first one is taken, here the very v1 it already shows.
    inst.component = v1;
    const NodeId i = make(NodeKind{KindBox<InstanceKind>(inst)}, 500, 0);
    EXPECT_EQ(proto_default_action("Change to", doc(), page, i, nullptr), (Action{ActionChangeTo{v1}}));
    EXPECT_TRUE(proto_variant_targets(doc(), make(RectangleKind{}, 900, 0)).empty());
}

// A direction survives the change from one directional kind to another, as when slide-in from the
// top becomes push from the top. Coming from a kind without one, left is used, and a label that is
// not known gives the instant transition.
TEST(ProtoTransitions, ADirectionalLabelKeepsADirectionalTransitionsDirection) {
    const struct {
        std::string_view label;
        Transition current, want;
    } cases[] = {
        {"Push", TransitionSlideIn{Direction::top}, TransitionPush{Direction::top}},
        {"Push", TransitionDissolve{}, TransitionPush{Direction::left}},
        {"Dissolve", TransitionPush{Direction::right}, TransitionDissolve{}},
        {"Smart animate", TransitionInstant{}, TransitionSmartAnimate{}},
        {"Slide out", TransitionMoveIn{Direction::bottom}, TransitionSlideOut{Direction::bottom}},
        {"Wobble", TransitionPush{Direction::right}, TransitionInstant{}},
    };
    for (const auto& c : cases) EXPECT_EQ(proto_transition_from_label(c.label, c.current), c.want) << c.label;
}

TEST_F(ProtoRules, RowLabelsNameTriggersActionsAndMissingLayers) {
    // Only this frame exists under the name "Home", so the overlay's 424242 must fall back to the
    // missing-layer text. The variable, collection and mode in the last cases do not exist either
    // and show the text stored in the action.
    const NodeId a = make(FrameKind{}, 0, 0, 0, "Home");
    const struct {
        Trigger trigger;
        std::string want;
    } triggers[] = {
        {TriggerOnClick{}, "On click"},
        {TriggerMouseLeave{}, "Mouse leave"},
        {TriggerAfterDelay{800}, "After delay 800ms"},
        {TriggerKeyPress{""}, "Key/Gamepad"},
        {TriggerKeyPress{"Shift+K"}, "Key/Gamepad Shift+K"},
        {TriggerKeyPress{"gamepad a"}, "gamepad a"},
    };
    // A gamepad key stands alone as its own label, while a keyboard key is put after
    // "Key/Gamepad"; an unset key leaves that prefix without a trailing space.
    for (const auto& c : triggers) EXPECT_EQ(proto_trigger_label(c.trigger), c.want) << c.want;
    EXPECT_EQ(proto_action_label(doc(), ActionNavigate{a, false}), "Navigate to Home");
    EXPECT_EQ(proto_action_label(doc(), ActionSwapOverlay{424242}), "Swap overlay Missing layer");
    EXPECT_EQ(proto_action_label(doc(), ActionOpenUrl{"https://x.test"}), "Open link https://x.test");
    EXPECT_EQ(proto_action_label(doc(), ActionOpenUrl{}), "Open link");
    EXPECT_EQ(proto_action_label(doc(), ActionConditional{}), "Conditional");
    EXPECT_EQ(proto_action_label(doc(), ActionSetVariable{"count", DocValue(1), std::nullopt}), "Set variable count");
    EXPECT_EQ(proto_action_label(doc(), ActionSetVariableMode{"Theme", "m9"}), "Set Theme to m9");
}

// The two fields share their rounding but not their range: a delay runs from 0 to 600000 and a
// duration from 1 to 10000. So 0 stays 0 as a delay and becomes 1 as a duration. A half goes up,
// 250.5 to 251, and a value that is not finite gives nothing to write.
TEST(ProtoValues, TypedDelaysAndDurationsAreRoundedIntoTheirRange) {
    const struct {
        double typed;
        std::optional<std::uint32_t> delay, duration;
    } cases[] = {
        {-5, 0u, 1u},
        {-50, 0u, 1u},
        {12345, 12345u, 10000u},
        {700000, 600000u, 10000u},
        {250.5, 251u, 251u},
        {249.4, 249u, 249u},
        {0, 0u, 1u},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(proto_delay_ms(c.typed), c.delay) << c.typed;
        EXPECT_EQ(proto_duration_ms(c.typed), c.duration) << c.typed;
    }
}

TEST(ProtoPopover, NeverNearerThan48ToTheTopAndMovedUpSo420Fit) {
    const struct {
        float row, top, bottom, want;
    } cases[] = {
        {300, 0, 1000, 300},  // room below
        {900, 0, 1000, 580},  // moved up so 420 fit
        {10, 0, 1000, 48},    // kept off the top
        {200, 0, 300, 48},    // a short screen: the top wins
        {500, 100, 1000, 500},
    };
    // For the row at 900 the bottom limit is 1000 - 420 = 580. On the screen 300 tall the same sum
    // is -120, and the minimum of 48 is applied last, so the popover runs past the bottom edge
    // instead of losing its header.
    for (const auto& c : cases) EXPECT_EQ(proto_popover_top(c.row, c.top, c.bottom), c.want) << c.row;
}

TEST(ProtoPopover, StandsLeftOfTheLayerItWouldCover) {
    // The popover 280 wide against a panel at 1000, from 100 down to 520; the canvas starts at 240.
    const struct {
        std::optional<UiRect> layer;
        float want;
        const char* why;
    } cases[] = {
        {std::nullopt, 712, "no layer on screen"},
        {UiRect{300, 200, 500, 400}, 712, "left of the popover, its handle too"},
        {UiRect{800, 200, 900, 400}, 496, "under the popover"},
        {UiRect{650, 200, 700, 260}, 346, "its handle under the popover's edge"},
        {UiRect{800, 600, 900, 700}, 712, "below the popover"},
        {UiRect{300, 200, 900, 400}, 712, "too wide to stand left of"},
    };
    // Standing left means 24 clear of the layer: 800 - 280 - 24 = 496, and 650 - 304 = 346. The
    // layer ending at 700 is short of 712 but its handle is not, so it moves the popover as well.
    // For the layer starting at 300 the result would be -4, left of the canvas at 240, so the
    // popover stays at 712.
    for (const auto& c : cases) EXPECT_EQ(proto_popover_left(712, 280, 100, 520, c.layer, 240), c.want) << c.why;
}

TEST(ProtoPopover, StandsClearOfWhereItsActionsLead) {
    // As above, the layer edited at 260–300 and destinations on the canvas; a destination keeps 8 clear.
    const UiRect layer{260, 200, 300, 300};
    // A destination is kept 8 clear, not 24: 700 - 280 - 8 = 412, which also clears the layer
    // ending at 300. For the destination starting at 330 the sum is 42, outside the canvas, so
    // nothing moves.
    const struct {
        std::vector<UiRect> destinations;
        float want;
        const char* why;
    } cases[] = {
        {{}, 712, "no destination"},
        {{{700, 200, 800, 300}}, 412, "a destination under the popover: left of it"},
        {{{700, 200, 800, 300}, {1200, 0, 1300, 50}}, 412, "one off to the right changes nothing"},
        {{{400, 600, 800, 700}}, 712, "below the popover"},
        {{{500, 200, 560, 300}}, 712, "left of the popover"},
        {{{330, 200, 960, 300}}, 712, "no room beside it: the layer stays clear"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proto_popover_left(712, 280, 100, 520, layer, 240, c.destinations), c.want) << c.why;
}

TEST(ProtoPopover, DestinationsComeOnceFromEveryActionAndConditionalBlock) {
    // One helper for the action kinds that have a destination: it copies the action, sets the
    // field and wraps it, so the list below differs only in kind and id.
    const auto to = []<class A>(A a, NodeId dest) {
        a.dest = dest;
        return Action(a);
    };
    ActionConditional cond;
    cond.blocks.push_back({std::nullopt, {to(ActionOpenOverlay{}, 7), to(ActionNavigate{}, 3)}});
    ActionOpenUrl url;
    url.url = "https://example.com";
    // Layer 3 is reached at the top level and again inside the conditional's block, yet is listed
    // once. Back and the link have no destination, and an id of 0 counts as none.
    const std::vector<Action> actions{to(ActionNavigate{}, 3), ActionBack{}, url, to(ActionScrollTo{}, 5), cond,
                                      to(ActionNavigate{}, 0)};
    EXPECT_EQ(proto_action_destinations(actions), (std::vector<NodeId>{3, 5, 7}));
}

TEST_F(ProtoRules, DestinationListsKeepReadingOrderAndCutScrollTargets) {
    // Created in the opposite order to the way they read, so a result in creation order would
    // fail: the upper frame is at y 0, the lower one at y 500.
    const NodeId lower = make(FrameKind{}, 0, 500), upper = make(FrameKind{}, 400, 0);
    const NodeId section = make(SectionKind{}, 2000, 0);
    const NodeId in_section = make(FrameKind{}, 10, 10, section);
    EXPECT_EQ(proto_frame_destinations(doc(), page, false), (std::vector<NodeId>{upper, in_section, lower}));
    // The frame inside the section is listed in both calls. Asking for sections adds the section
    // itself, after the frames and not at its own place on the page.
    EXPECT_EQ(proto_frame_destinations(doc(), page, true), (std::vector<NodeId>{upper, in_section, lower, section}));
    // A group of three first, then 450 rectangles: the layers in depth-first order, cut at 400.
    const NodeId group = make(GroupKind{}, 0, 0, upper);
    for (int i = 0; i < 3; ++i) (void)make(RectangleKind{}, 0, 0, group);
    for (int i = 0; i < 450; ++i) (void)make(RectangleKind{}, 0, 0, upper);
    const std::vector<NodeId> targets = proto_scroll_targets(doc(), *doc_node(doc(), upper)->children.begin());
    // The frame holds 1 group, 3 layers in it and 450 beside it, 454 in total, of which the list
    // keeps 400.
    EXPECT_EQ(targets.size(), 400u);
    const std::vector<NodeId> walk = doc_subtree_ids(doc(), upper);
    // The walk starts with the frame itself, which is no target, so the expected range begins one
    // past it and covers the next 400 ids.
    EXPECT_EQ(targets, (std::vector<NodeId>(walk.begin() + 1, walk.begin() + 401)));
    EXPECT_TRUE(std::find(targets.begin(), targets.end(), upper) == targets.end());
    // A layer outside any frame has nothing that scrolls around it, hence no targets.
    EXPECT_TRUE(proto_scroll_targets(doc(), make(RectangleKind{}, 5000, 5000)).empty());
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

// A linear easing makes the ends easy to check: the line runs from the box's bottom left to its
// top right, since y grows downwards while progress grows upwards. The dot is a second shape, and
// its time of 7 is held to 1, which puts it at x 96.
TEST(ProtoCurve, FortyNineSamplesRiseWithProgressAndTheDotIsClamped) {
    CanvasPainter p;
    proto_curve_preview(p, {0, 0, 96, 48}, EasingLinear{}, {13, 153, 255, 255}, true, 7);
    ASSERT_EQ(p.shapes().size(), 2u);
    const CanvasShape& line = p.shapes()[0];
    ASSERT_EQ(line.points.size(), 49u);
    EXPECT_EQ(line.points.front().x, 0);
    EXPECT_EQ(line.points.front().y, 48);
    EXPECT_EQ(line.points.back().x, 96);
    EXPECT_EQ(line.points.back().y, 0);
    EXPECT_EQ(line.width, 1.5f);
    EXPECT_EQ(p.shapes()[1].centre.x, 96) << "t beyond 1 rests at the end";
    // The clear line is painted with a time that is not a number. With the dot switched off that
    // value must not matter, and the painter ends up with no shapes.
    CanvasPainter clear;
    proto_curve_preview(clear, {0, 0, 96, 48}, EasingEaseOut{}, {0, 0, 0, 0}, false,
                        std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(clear.shapes().empty()) << "a transparent line leaves nothing to paint, and no dot was asked";
}

TEST(ProtoCurve, SpringsPreviewUntilTheySettleAndOthersForTheirDuration) {
    // An ordinary easing takes its length from the duration, 450 ms being 0.45 s. Springs ignore
    // the duration passed in.
    EXPECT_DOUBLE_EQ(proto_preview_seconds(EasingEaseIn{}, 450), 0.45);
    // With its third parameter at 0 this spring does not come to rest, so the preview stops at the
    // upper bound of 10 seconds. A negative first parameter is tolerated and gives the same time
    // as 1.
    EXPECT_DOUBLE_EQ(proto_preview_seconds(EasingCustomSpring{1, 100, 0}, 300), 10);
    EXPECT_DOUBLE_EQ(proto_preview_seconds(EasingCustomSpring{-3, 100, 15}, 300),
                     proto_preview_seconds(EasingCustomSpring{1, 100, 15}, 300));
    EXPECT_LE(proto_preview_seconds(EasingBouncy{}, 300), 10);
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

// Names are normalised before they are stored: a letter is upper case whether or not Shift was
// held, "/" is spelled Slash and ArrowUp becomes Up. Modifiers go in front in the order Ctrl, Alt,
// Shift. A press of Shift alone gives nothing, so holding a modifier does not end a recording
// early.
TEST(ProtoKeys, PressesAreRecordedByTheTriggersKeyNames) {
    const struct {
        std::string_view key;
        bool ctrl, alt, shift;
        std::optional<std::string> want;
    } cases[] = {
        {"K", false, false, true, "Shift+K"},
        {"k", false, false, false, "K"},
        {"Delete", true, true, false, "Ctrl+Alt+Delete"},
        {"/", false, false, false, "Slash"},
        {"F5", false, false, false, "F5"},
        {"ArrowUp", false, false, false, "Up"},
        {"Shift", false, false, true, std::nullopt},
        {"", false, false, false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(proto_key_record(c.key, c.ctrl, c.alt, c.shift, false), c.want) << c.key;
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

TEST_F(PanelFrames, TheEditorOpensBesideThePanelAndEscapeClosesIt) {
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    frame();
    // The first of these checks proves that the area was really drawn, without which its absence
    // at the end would mean nothing.
    EXPECT_TRUE(drawn("proto_editor_area"));
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    // Escape clears the stored target first. One more frame is drawn after that before the window
    // itself is expected to be gone.
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    frame();
    EXPECT_FALSE(drawn("proto_editor_area"));
}

TEST_F(PanelFrames, AnIndexThatNoLongerExistsOrAnotherLayerOrNoSelectionClosesTheEditor) {
    tab().selection = {layer};
    // The layer has a single interaction, so index 3 is past the end, as it would be after
    // interactions were removed under an open editor.
    proto_editor_set(ctx, ProtoEditorTarget{layer, 3});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    proto_editor_set(ctx, ProtoEditorTarget{frame_b, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    // A valid target has to survive a frame, otherwise the checks before it would pass for an
    // editor that closes every time. Clearing the selection then closes this one.
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
    tab().selection.clear();
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
}

TEST_F(PanelFrames, EveryStateDrawsWithoutTouchingTheDocument) {
    const auto revision = tab().revision;
    // Covers nothing selected, a frame, a layer with an interaction, a mixed pair and an id
    // without a layer. Each is drawn twice, so work put off until the second frame would show up
    // in the revision too.
    for (const std::vector<NodeId>& sel : {std::vector<NodeId>{}, {frame_a}, {layer}, {layer, frame_b}, {424242}}) {
        tab().selection = sel;
        frame();
        frame();
    }
    EXPECT_EQ(tab().revision, revision);
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

struct KeyCapture : PanelFrames {
    NodeId other = 0;
    // Both layers get the same interaction with an unset key. A key that landed on the wrong one
    // would be visible at once, since both start out empty.
    void key_triggers() {
        other = add(RectangleKind{}, 100, 100, 20, 20, frame_a);
        Interaction i;
        i.trigger = TriggerKeyPress{};
        i.actions.push_back(ActionBack{});
        (*doc_node_mut(doc_mut(tab()), layer))->set_interactions({i});
        (*doc_node_mut(doc_mut(tab()), other))->set_interactions({i});
    }
    // Works only while the first interaction has a key trigger: std::get throws for another
    // trigger kind, which fails the test.
    std::string key_of(NodeId id) {
        return std::get<TriggerKeyPress>(doc_node(*tab().document, id)->interactions()[0].trigger).key;
    }
};

TEST_F(KeyCapture, ACaptureBegunOnOneInteractionNeverWritesAnother) {
    key_triggers();
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    // A capture is stored with the layer and index it was started for, and the frame after it
    // draws that row, which keeps the capture going.
    proto_key_capture_start(ctx, layer, 0);
    frame();
    EXPECT_TRUE(proto_key_capture_active(ctx)) << "its row is drawn";
    // The editor moves to another layer's key trigger before a key is pressed.
    tab().selection = {other};
    proto_editor_set(ctx, ProtoEditorTarget{other, 0});
    // Two presses, because the first might merely end the stale capture and the second could then
    // still be recorded by the row now on screen. Neither key may reach either layer.
    frame(std::nullopt, false, {zelto::test::key("K")});
    frame(std::nullopt, false, {zelto::test::key("J")});
    frame();
    EXPECT_EQ(key_of(other), "");
    EXPECT_EQ(key_of(layer), "");
    EXPECT_FALSE(proto_key_capture_active(ctx)) << "a capture whose row is gone ends";
}

TEST_F(KeyCapture, TheCapturingRowRecordsTheNextPressWithItsModifiersAndEscapeKeepsASetKey) {
    key_triggers();
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    proto_key_capture_start(ctx, layer, 0);
    UiMods shift;
    shift.shift = true;
    // The press and the record happen in the same frame: the key is in the document, the capture
    // is over and the editor still has its target.
    frame(std::nullopt, false, {zelto::test::key("K", shift)});
    EXPECT_EQ(key_of(layer), "Shift+K");
    EXPECT_FALSE(proto_key_capture_active(ctx));
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
    proto_key_capture_start(ctx, layer, 0);
    // Now a key is already set, and Escape is taken as the end of the capture and not as a key to
    // store, so "Shift+K" stays.
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    EXPECT_EQ(key_of(layer), "Shift+K") << "Escape ends a capture without replacing a set key";
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

TEST(ProtoCurvePlay, ThePreviewPlaysTwiceRestartsOnChangeOrHoverAndRestsAskingNothing) {
    // Empty state stands for a preview never shown, and the first call starts it. The arguments
    // after it are a key for the curve, its length, the clock, the frame number and whether the
    // pointer is over it.
    std::optional<ProtoCurvePlayback> s;
    // 0.3 s of curve: a period of 0.9 s, played twice.
    ProtoCurveStep step = proto_curve_playback(s, 7, 0.3, 10.0, 1, false);
    EXPECT_EQ(step.t, 0);
    EXPECT_EQ(step.repaint_after, 0.033);
    step = proto_curve_playback(s, 7, 0.3, 10.15, 2, false);
    // 0.15 s into a run of 0.3 s is halfway. At 10.6 the run is over but its period of 0.9 s is
    // not, so the dot waits at the end.
    EXPECT_NEAR(step.t, 0.5, 1e-9);
    step = proto_curve_playback(s, 7, 0.3, 10.6, 3, false);
    EXPECT_EQ(step.t, 1) << "the rest after the run";
    step = proto_curve_playback(s, 7, 0.3, 11.9, 4, false);
    // Two periods last 1.8 s and 1.9 s have gone by. No repaint is requested any more, which lets
    // an idle window stop drawing.
    EXPECT_FALSE(step.repaint_after) << "played twice, it rests";
    EXPECT_EQ(step.t, 1);
    // Hovering starts it again and keeps it looping.
    step = proto_curve_playback(s, 7, 0.3, 20.0, 5, true);
    EXPECT_EQ(step.t, 0);
    step = proto_curve_playback(s, 7, 0.3, 40.0, 6, true);
    // Twenty seconds on is far beyond two periods, but while hovered the preview goes on asking
    // for frames.
    EXPECT_TRUE(step.repaint_after);
    // A changed duration, or a frame in which it was not drawn, restarts it.
    step = proto_curve_playback(s, 8, 0.3, 50.0, 7, false);
    EXPECT_EQ(step.t, 0);
    // The frame number goes from 7 to 9, so the curve was not drawn in frame 8. That alone starts
    // it afresh, and the stored start becomes the current time.
    step = proto_curve_playback(s, 8, 0.3, 60.0, 9, false);
    EXPECT_EQ(step.t, 0);
    EXPECT_EQ(s->start, 60.0);
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The target index counts positions after the moved action has been taken out. If the open action
// itself moves, it takes the target index. If the move starts before it and ends at or after it,
// its index drops by one; the other way round it rises by one. With action 3 open, moving 0 to 4
// gives 2. Only the element at the moved list's level changes, and only if the path runs through
// that list.
TEST(ProtoActionPaths, AMoveRenumbersOnlyTheOpenPathsElementAtThatLevel) {
    const struct {
        ProtoActionPath open, prefix;
        std::uint64_t from, to;
        ProtoActionPath want;
    } cases[] = {
        {{1}, {}, 0, 2, {0}},              // action 1 open, 0 dragged below 2
        {{1}, {}, 1, 2, {2}},              // the open action itself to the end
        {{2}, {}, 0, 1, {2}},              // before and after the open one: unchanged
        {{0}, {}, 2, 0, {1}},              // dragged above the open one
        {{1, 0, 3}, {1, 0}, 3, 0, {1, 0, 0}},
        {{1, 0, 3}, {1, 0}, 0, 4, {1, 0, 2}},
        {{1, 0, 3}, {1, 1}, 0, 4, {1, 0, 3}},  // another block: untouched
        {{1, 0, 3}, {}, 0, 2, {0, 0, 3}},   // the outer list renumbers the conditional only
        {{1}, {1, 0}, 0, 2, {1}},           // shorter than the list's level: untouched
    };
    for (const auto& c : cases)
        EXPECT_EQ(proto_open_path_after_move(c.open, c.prefix, c.from, c.to), c.want)
            << c.from << " -> " << c.to << " at level " << c.prefix.size();
}

// A row is open when its path is the start of the open path, or equal to it. It does not work the
// other way: with {1} open, the row {1, 0, 0} inside it stays closed.
TEST(ProtoActionPaths, AConditionalStaysOpenWhileOneOfItsActionsIs) {
    const ProtoActionPath open{1, 0, 2};
    EXPECT_TRUE(proto_action_row_open(open, ProtoActionPath{1}));
    EXPECT_TRUE(proto_action_row_open(open, ProtoActionPath{1, 0, 2}));
    EXPECT_FALSE(proto_action_row_open(open, ProtoActionPath{0}));
    EXPECT_FALSE(proto_action_row_open(open, ProtoActionPath{1, 1, 2}));
    EXPECT_FALSE(proto_action_row_open(ProtoActionPath{1}, ProtoActionPath{1, 0, 0}));
}

TEST(ProtoActionPaths, OnlyOddPathsThroughConditionalsAddressAnAction) {
    ActionConditional cond;
    cond.blocks.push_back({Expr{ExprValue{true}}, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}}});
    // The second block is empty so that a path may name an existing block and still find no action
    // in it.
    cond.blocks.push_back({std::nullopt, {}});
    const std::vector<Action> actions{Action{ActionBack{}}, Action{cond}};
    // The result is compared by address, not by value: the function has to return the very element
    // in the list and not an equal one elsewhere.
    EXPECT_EQ(proto_action_at(actions, ProtoActionPath{0}), &actions[0]);
    EXPECT_EQ(proto_action_at(actions, ProtoActionPath{1, 0, 1}),
              &std::get<ActionConditional>(actions[1].v).blocks[0].actions[1]);
    // In turn: no path, a path that stops at a block, an action past the end, a block past the
    // end, an action in the empty block, and a path leading through an action that is not a
    // conditional.
    for (const ProtoActionPath& p : std::vector<ProtoActionPath>{{}, {1, 0}, {2}, {1, 2, 0}, {1, 1, 0}, {0, 0, 0}})
        EXPECT_EQ(proto_action_at(actions, p), nullptr) << p.size();
}

TEST(ProtoActionPaths, TheTypeMenuHasItsKindsInOrderAndEachUnavailableKindItsReason) {
    std::vector<std::string_view> kinds;
    // Empty labels in the list are not kinds, so they are left out before the order is compared.
    for (std::string_view l : proto_action_type_labels())
        if (!l.empty()) kinds.push_back(l);
    EXPECT_EQ(kinds, (std::vector<std::string_view>{"Navigate to", "Change to", "Back", "Scroll to", "Open link",
                                                     "Open overlay", "Swap overlay", "Close overlay", "Set variable",
                                                     "Set variable mode", "Conditional"}));
    EXPECT_EQ(proto_action_unavailable_reason("Set variable mode"), "Create a variable collection first");
    EXPECT_EQ(proto_action_unavailable_reason("Set variable"), "Create a variable first");
    EXPECT_EQ(proto_action_unavailable_reason("Change to"), "Change to needs a layer inside a variant");
    // Navigation has no wording of its own here and gets the general sentence about a missing
    // destination.
    EXPECT_EQ(proto_action_unavailable_reason("Navigate to"), "There's no destination for that action");
}

struct ProtoActionCommands : ShellFixture {
    NodeId frame = 0, other = 0, a = 0, b = 0;
    std::string count, label, done, best;
    // The variables below share one collection with the single mode "M". It is created with the
    // first variable, and the flag keeps the later ones from creating it again.
    bool collection_made = false;
    Document& d() { return doc_mut(tab()); }
    const Document& doc() { return *tab().document; }
    NodeId make(NodeKind k, double x, NodeId parent) {
        return *doc_create_node(d(), parent ? parent : page, std::move(k), "L", x, 0, 100, 100);
    }
    // Runs a command that is expected to succeed. A failure is reported with the command's name
    // and error but does not stop the test, and null is returned in place of a result.
    Json run(std::string_view id, Json args) {
        auto r = engine_execute(ui_engine(ui), id, std::move(args));
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : cmd_error_fmt(r.error()));
        return r ? *r : Json();
    }
    std::string variable(const char* name, const char* type, Json value) {
        if (!collection_made)
            collection_made = run("variable.createCollection", Json{{"name", "C"}, {"modes", Json::array({"M"})}}).is_object();
        return run("variable.create",
                   Json{{"collection", "C"}, {"name", name}, {"type", type}, {"values", Json{{"M", std::move(value)}}}})["id"];
    }
    void SetUp() override {
        ShellFixture::SetUp();
        // The tests count on these starting values: count is 3, best is 10, label is "hi" and done
        // is false. They reappear when a clause or an action falls back to a variable's current
        // value.
        frame = make(FrameKind{}, 0, 0);
        other = make(FrameKind{}, 400, 0);
        a = make(RectangleKind{}, 0, frame);
        b = make(RectangleKind{}, 10, frame);
        count = variable("count", "number", 3);
        best = variable("best", "number", 10);
        label = variable("label", "string", "hi");
        done = variable("done", "boolean", false);
    }
    void give(NodeId id, std::vector<Action> actions) {
        Interaction i;
        i.actions = std::move(actions);
        (*doc_node_mut(d(), id))->set_interactions({i});
    }
    const std::vector<Action>& actions_of(NodeId id) { return doc_node(doc(), id)->interactions()[0].actions; }
    // The text must be valid and name existing variables, as the result is dereferenced without a
    // check. Names are resolved while parsing, so the expressions compared below refer to
    // variables in the form the document stores.
    Expr parse(std::string_view text) { return *expr_parse(text, *doc().variables); }
};

TEST_F(ProtoActionCommands, AnActionEditReachesEveryLayerWithTheSameInteractionsOnly) {
    give(a, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}});
    give(b, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}});
    tab().selection = {a, b};
    // The address holds the path, the layer and the interaction index: the second action of the
    // layer's first interaction. Only one layer is named, and the other gets the edit through the
    // selection.
    proto_set_action(main_window_frame(ui), ProtoActionRef{{1}, a, 0}, Action{ActionNavigate{other, false}});
    EXPECT_EQ(actions_of(a)[1], (Action{ActionNavigate{other, false}}));
    EXPECT_EQ(actions_of(b)[1], (Action{ActionNavigate{other, false}}));
    // Once they differ, the edit stays on its own layer.
    tab().selection = {b};
    // With b selected alone, this edit makes the two lists differ. The next one selects both
    // again, names a, and must leave b's first action as it is.
    proto_set_action(main_window_frame(ui), ProtoActionRef{{0}, b, 0}, Action{ActionCloseOverlay{}});
    tab().selection = {a, b};
    proto_set_action(main_window_frame(ui), ProtoActionRef{{0}, a, 0}, Action{ActionNavigate{frame, false}});
    EXPECT_EQ(actions_of(a)[0], (Action{ActionNavigate{frame, false}}));
    EXPECT_EQ(actions_of(b)[0], (Action{ActionCloseOverlay{}}));
}

TEST_F(ProtoActionCommands, ExtraKeysJoinTheAddressAndAFailedCommandGivesNothing) {
    give(a, {Action{ActionBack{}}, Action{ActionCloseOverlay{}}, Action{ActionNavigate{other, false}}});
    tab().selection = {a};
    // The list was back, close, navigate. Moving index 0 to 2 gives close, navigate, back.
    EXPECT_TRUE(proto_run_action_command(main_window_frame(ui), ProtoActionRef{{0}, a, 0}, "proto.action.move", Json{{"to", 2}}));
    EXPECT_EQ(actions_of(a),
              (std::vector<Action>{Action{ActionCloseOverlay{}}, Action{ActionNavigate{other, false}}, Action{ActionBack{}}}));
    // Extra keys replace the address's own; a non-object adds nothing.
    EXPECT_TRUE(proto_run_action_command(main_window_frame(ui), ProtoActionRef{{2}, a, 0}, "proto.action.move",
                                         Json{{"to", 0}, {"path", Json::array({1})}}));
    // The address said {2}, the extra keys said {1}, and it is the action at 1, the navigate, that
    // came to the front. Had the address won, back would be first now.
    EXPECT_EQ(actions_of(a)[0], (Action{ActionNavigate{other, false}}));
    // The array adds no "to", so the move has no target and fails. The removal after it fails
    // because there is no action 7, and the list keeps its three actions.
    EXPECT_FALSE(proto_run_action_command(main_window_frame(ui), ProtoActionRef{{0}, a, 0}, "proto.action.move", Json::array({1})));
    EXPECT_FALSE(proto_run_action_command(main_window_frame(ui), ProtoActionRef{{7}, a, 0}, "proto.action.remove", Json::object()));
    EXPECT_EQ(actions_of(a).size(), 3u);
}

TEST_F(ProtoActionCommands, TheBuilderTakesOnlyComparisonsAndNotOfAVariable) {
    const struct {
        std::string_view text;
        bool clause;
    } cases[] = {{"count >= 3", true},        {"not done", true},         {"score_missing > 1", false},
                 {"count >= 3 and done", false}, {"count + 1 > 2", false}, {"count > best", true},
                 {"label == \"x\"", true},     {"done", false}};
    for (const auto& c : cases) {
        // One case names a variable that does not exist and already fails to parse. It must not be
        // marked as a clause in the table, and the loop goes on to the next case.
        auto e = expr_parse(c.text, *doc().variables);
        if (!e) {
            EXPECT_FALSE(c.clause) << c.text;
            continue;
        }
        const auto clause = proto_clause_from_expr(*e);
        EXPECT_EQ(clause.has_value(), c.clause) << c.text;
        // A clause goes back to the very same expression.
        if (clause) {
            // Opening the builder must not change a condition by itself, so a clause has to
            // convert back to an expression equal to the one it came from.
            EXPECT_EQ(proto_clause_to_expr(*clause), *e) << c.text;
        }
    }
    const auto ge = proto_clause_from_expr(parse("count >= 3"));
    ASSERT_TRUE(ge);
    EXPECT_EQ(ge->variable, count);
    EXPECT_EQ(ge->op, ExprOp::greaterOrEqual);
    EXPECT_EQ(ge->right, ProtoClauseRight{VariableValue{3.0}});
    const auto vs = proto_clause_from_expr(parse("count > best"));
    // The right side is one of three things: a literal, another variable or nothing. A comparison
    // of two variables keeps the second as a reference by id, and "not" has no right side at all.
    ASSERT_TRUE(vs);
    EXPECT_EQ(vs->right, ProtoClauseRight{ProtoClauseVariable{best}});
    const auto no = proto_clause_from_expr(parse("not done"));
    ASSERT_TRUE(no);
    EXPECT_EQ(no->op, ExprOp::not_);
    EXPECT_EQ(no->right, ProtoClauseRight{ProtoClauseNone{}});
}

TEST_F(ProtoActionCommands, ANewOperatorKeepsOrFindsTheRightSide) {
    const Variables& vars = *doc().variables;
    // The clause has no right side, so switching to a comparison must find one. done is false in
    // this fixture, and that value is used.
    const ProtoClause not_done{done, ExprOp::not_, ProtoClauseNone{}};
    // From not to equals: the variable's current value; true once the variable is gone.
    EXPECT_EQ(proto_clause_with_operator(not_done, ExprOp::equals, vars).right, ProtoClauseRight{VariableValue{false}});
    EXPECT_EQ(proto_clause_with_operator(ProtoClause{"gone", ExprOp::not_, ProtoClauseNone{}}, ExprOp::equals, vars).right,
              ProtoClauseRight{VariableValue{true}});
    const ProtoClause ge{count, ExprOp::greaterOrEqual, VariableValue{3.0}};
    // From one comparison to another the literal 3 is kept. Switching to "not" drops it, since
    // that operator takes a variable alone.
    EXPECT_EQ(proto_clause_with_operator(ge, ExprOp::less, vars), (ProtoClause{count, ExprOp::less, VariableValue{3.0}}));
    EXPECT_EQ(proto_clause_with_operator(ge, ExprOp::not_, vars), (ProtoClause{count, ExprOp::not_, ProtoClauseNone{}}));
    // Without a right side the stored operator does not matter: it is a not.
    EXPECT_EQ(proto_clause_to_expr(ProtoClause{done, ExprOp::equals, ProtoClauseNone{}}), parse("not done"));
}

TEST_F(ProtoActionCommands, APickedVariableKeepsTheValueOnlyForTheSameType) {
    const auto set_action = [&](std::string variable, Json value, std::optional<Expr> expr) {
        give(a, {Action{ActionSetVariable{std::move(variable), std::move(value), std::move(expr)}}});
    };
    // A pick names what is being chosen, the block, which matters for conditions only, and the
    // action's address. It is applied after the picker has closed, so it must hold the whole
    // address itself.
    const ProtoVariablePick pick{ProtoPickKind::set_variable, 0, ProtoActionRef{{0}, a, 0}};
    set_action(count, Json(5), parse("count + 1"));
    // The variable is given by name, yet the action ends up with its id, so a name is resolved
    // before it is stored. count and best are both numbers, hence the value 5 and the expression
    // stay.
    proto_apply_picked_variable(main_window_frame(ui), pick, "best");
    auto sv = std::get<ActionSetVariable>(actions_of(a)[0].v);
    EXPECT_EQ(sv.variable, best);
    EXPECT_EQ(sv.value.json(), Json(5));
    EXPECT_TRUE(sv.expr.has_value());
    // Another type: the chosen one's value, and no expression.
    proto_apply_picked_variable(main_window_frame(ui), pick, label);
    sv = std::get<ActionSetVariable>(actions_of(a)[0].v);
    EXPECT_EQ(sv.variable, label);
    EXPECT_EQ(sv.value.json(), Json("hi"));
    EXPECT_FALSE(sv.expr.has_value());
    // Picks that address nothing change nothing.
    const std::vector<Action> before = actions_of(a);
    // A path that ends at a block, one past the end of the list and an empty one: none of them
    // leads to an action, so the pick is dropped without an edit.
    for (const ProtoActionPath& p : std::vector<ProtoActionPath>{{1, 0}, {3}, {}}) {
        proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::set_variable, 0, ProtoActionRef{p, a, 0}}, count);
        EXPECT_EQ(actions_of(a), before);
    }
    // Three more picks that lead nowhere: a variable that does not exist, an interaction index
    // past the end, and a condition pick aimed at an action that is not a conditional.
    proto_apply_picked_variable(main_window_frame(ui), pick, "nothing");
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::set_variable, 0, ProtoActionRef{{0}, a, 4}}, count);
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::condition_variable, 0, ProtoActionRef{{0}, a, 0}}, count);
    EXPECT_EQ(actions_of(a), before);
}

TEST_F(ProtoActionCommands, APickedConditionVariableOrRightSideRewritesTheClause) {
    ActionConditional c;
    c.blocks.push_back({parse("count >= 3"), {Action{ActionBack{}}}});
    c.blocks.push_back({std::nullopt, {Action{ActionBack{}}}});
    give(a, {Action{c}});
    // Reads the condition from the document on each call, because each pick replaces the action.
    const auto condition = [&](std::size_t block) { return std::get<ActionConditional>(actions_of(a)[0].v).blocks[block].condition; };
    const ProtoActionRef ref{{0}, a, 0};
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::condition_variable, 0, ref}, "best");
    EXPECT_EQ(condition(0), parse("best >= 3"));  // same type: operator and right side stay
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::condition_variable, 0, ref}, "done");
    // done is a boolean, so neither ">=" nor 3 can stay. The clause becomes a test for equality
    // with done's current value, false.
    EXPECT_EQ(condition(0), parse("done == false"));
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::condition_right, 0, ref}, "done");
    EXPECT_EQ(condition(0), parse("done == done"));
    // The else block has no condition to rewrite.
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::condition_right, 1, ref}, "done");
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::condition_variable, 1, ref}, "done");
    EXPECT_FALSE(condition(1).has_value());
    // A sum on the left has no clause form, so there is no right side to replace and the pick
    // leaves the condition alone.
    proto_set_condition(main_window_frame(ui), ref, 0, parse("count + 1 > 2"));
    proto_apply_picked_variable(main_window_frame(ui), ProtoVariablePick{ProtoPickKind::condition_right, 0, ref}, "best");
    EXPECT_EQ(condition(0), parse("count + 1 > 2"));
}

TEST_F(ProtoActionCommands, AnExpressionBecomesItsLiteralTheStoredValueOrTheCurrentOne) {
    const Variables& vars = *doc().variables;
    const Variable& var = *doc_variable_find(vars, count);
    // The sources are tried in order. "count + 1" is not a literal, so the stored 5 is used; when
    // null is stored, the variable's current value 3 takes its place. The expression "7" is a
    // literal of the right type and beats the stored 5.
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(5), parse("count + 1")}, var, vars), Json(5));
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(nullptr), parse("count + 1")}, var, vars), Json(3.0));
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(5), parse("7")}, var, vars), Json(7.0));
    // A literal of another type is not the variable's value.
    EXPECT_EQ(proto_fixed_value_of(ActionSetVariable{count, Json(5), parse("\"x\"")}, var, vars), Json(5));
}

TEST(ProtoLiterals, TypedColoursAndNumbersGiveAValueOnlyWhenTheyChangeIt) {
    const Color black{0, 0, 0, 1};
    const struct {
        std::string_view typed;
        std::optional<std::string> hex;
    } colours[] = {{"F00", "FF0000"}, {"#00ff00", "00FF00"}, {"00000080", std::nullopt},  // alpha alone
                   {"zz", std::nullopt}, {"", std::nullopt},    {"000", std::nullopt}};
    // Only the colour's own channels count as a change. "00000080" differs from black in alpha
    // alone and "000" not at all, so both give nothing, and no edit is made for them. The short
    // form "F00" doubles each digit.
    for (const auto& c : colours) {
        const auto got = proto_literal_colour_typed(black, c.typed);
        EXPECT_EQ(got ? std::optional(doc_color_hex6(*got)) : std::nullopt, c.hex) << c.typed;
    }
    EXPECT_EQ(proto_literal_number_typed(1, 2), 2.0);
    // The value already set and values that are not finite are turned away alike, which keeps an
    // empty step out of the undo history.
    EXPECT_FALSE(proto_literal_number_typed(1, 1));
    EXPECT_FALSE(proto_literal_number_typed(1, kNaN));
    EXPECT_FALSE(proto_literal_number_typed(1, kInf));
}

TEST(ProtoEditorValues, OffsetsLinksCurvesSizesAndBackgrounds) {
    const struct {
        double typed;
        std::optional<double> want;
    } offsets[] = {{2.5, 3}, {-2.5, -3}, {200000, 100000}, {-100000.4, -100000}, {kNaN, std::nullopt}, {-kInf, std::nullopt}};
    // Halves are rounded away from zero on both sides, 2.5 to 3 and -2.5 to -3, and the result is
    // held within 100000 either way. A value that is not finite, infinity included, is refused and
    // not clamped.
    for (const auto& c : offsets) EXPECT_EQ(proto_scroll_offset_value(c.typed), c.want) << c.typed;
    // Blank characters are cut from both ends, the no-break space among them, so a link made of
    // blanks alone counts as empty.
    EXPECT_EQ(proto_link_written(" \t https://a.example/x \n"), "https://a.example/x");
    EXPECT_EQ(proto_link_written("\u00A0 "), "");

    const Easing bezier = EasingCustomBezier{};
    // The curve's default is 0.42, 0, 0.58, 1. Parameter 0 is held to at most 1, while parameter 3
    // may leave that range and stops at -5. There is no parameter 4, and a value that is not a
    // number changes nothing.
    EXPECT_EQ(proto_easing_with_param(bezier, 0, 1.5), (Easing{EasingCustomBezier{1, 0, 0.58, 1}}));
    EXPECT_EQ(proto_easing_with_param(bezier, 3, -9), (Easing{EasingCustomBezier{0.42, 0, 0.58, -5}}));
    EXPECT_FALSE(proto_easing_with_param(bezier, 4, 1));
    EXPECT_FALSE(proto_easing_with_param(bezier, 1, kNaN));
    const Easing spring = EasingCustomSpring{};
    // The spring's first parameter may not reach 0 and stops at 0.01, the second ends at 10000,
    // and the third may go down to 0. A linear easing has no parameters, so any index is refused
    // for it.
    EXPECT_EQ(proto_easing_with_param(spring, 0, 0), (Easing{EasingCustomSpring{0.01, 100, 15}}));
    EXPECT_EQ(proto_easing_with_param(spring, 1, 20000), (Easing{EasingCustomSpring{1, 10000, 15}}));
    EXPECT_EQ(proto_easing_with_param(spring, 2, -1), (Easing{EasingCustomSpring{1, 100, 0}}));
    EXPECT_FALSE(proto_easing_with_param(spring, 3, 1));
    EXPECT_FALSE(proto_easing_with_param(Easing{EasingLinear{}}, 0, 1));

    const struct {
        double typed, shown;
        std::optional<double> want;
    } sizes[] = {{99.5, 390, 100}, {0.5, 390, std::nullopt}, {390.2, 390, std::nullopt}, {20000, 390, 10000},
                 {kNaN, 390, std::nullopt}, {1, 390, 1}};
    // 99.5 is rounded to 100, but 0.5 is refused because it is below 1, not rounded up to it.
    // 390.2 rounds to the 390 already shown and so gives no change; 20000 is cut to 10000.
    for (const auto& c : sizes) EXPECT_EQ(proto_custom_size_value(c.typed, c.shown), c.want) << c.typed;
    // The short form is written out in full and in upper case, a typed alpha is kept, and text
    // that is no colour gives nothing.
    EXPECT_EQ(proto_background_typed("abc"), "#AABBCC");
    EXPECT_EQ(proto_background_typed("#11223380"), "#11223380");
    EXPECT_FALSE(proto_background_typed("nope"));
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

struct ActionListFrames : PanelFrames {
    void SetUp() override {
        PanelFrames::SetUp();
        // These tests find their controls in the published accessibility tree, so it is turned on
        // before they draw.
        a11y = true;
    }
    void give(std::vector<Action> actions) {
        Interaction i;
        i.actions = std::move(actions);
        (*doc_node_mut(doc_mut(tab()), layer))->set_interactions({i});
    }
    // Reads the layer's first interaction afresh on each call and needs one to be there.
    const std::vector<Action>& actions() { return doc_node(*tab().document, layer)->interactions()[0].actions; }
    // The layer's one interaction: a click navigating to the second frame, dissolving over 300 ms.
    void give_dissolve() {
        Interaction i;
        i.actions.push_back(ActionNavigate{frame_b, false});
        i.transition = TransitionDissolve{};
        i.duration_ms = 300;
        (*doc_node_mut(doc_mut(tab()), layer))->set_interactions({i});
    }
    void open_editor() {
        // Selection first, then the target: the editor closes again when its layer is not
        // selected.
        tab().selection = {layer};
        proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
        frame();
        frame();
    }
    std::optional<A11yPubNode> node(std::string_view name, std::uint32_t role) {
        return published_node(published_tree(ctx), name, role);
    }
};

TEST_F(ActionListFrames, TheAddRowAppendsTheChosenKindAndOpensIt) {
    give({Action{ActionNavigate{frame_b, false}}});
    open_editor();
    const auto add_row = node("Add action", atspi::kRolePushButton);
    ASSERT_TRUE(add_row);
    // The first click only opens the menu of kinds. The list changes with the second one, on the
    // menu row.
    click(published_centre(*add_row));
    frame();
    const auto back = node("Back", atspi::kRoleMenuItem);
    ASSERT_TRUE(back) << "the kinds menu is open";
    click(published_centre(*back));
    frame();
    ASSERT_EQ(actions().size(), 2u);
    EXPECT_EQ(actions()[1], Action{ActionBack{}});
    // The path points at the appended action, so its settings show without another click. Index 1
    // is the second action, after the navigate that was there.
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{1})) << "the new action is the open one";
}

TEST_F(ActionListFrames, ALoneActionIsOpenAndANestedBlockShowsItsOwnAddRow) {
    ActionConditional c;
    // A block with a condition but no actions: the add row is the only thing inside it that can be
    // clicked.
    c.blocks.push_back({Expr{ExprValue{true}}, {}});
    give({Action{c}});
    open_editor();
    // The lone conditional is open without a stored path; its empty block has an add row too.
    std::size_t add_rows = 0;
    for (const A11yPubNode& n : published_tree(ctx).nodes)
        if (n.name == "Add action" && n.role == atspi::kRolePushButton) ++add_rows;
    // One belongs to the block and one to the interaction's own list. Seeing both shows that the
    // lone conditional is open although no path was stored for it.
    EXPECT_EQ(add_rows, 2u);
    const auto nested = [&] {
        std::optional<A11yPubNode> last;
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == "Add action" && n.role == atspi::kRolePushButton) last = n;
        return last;
    };
    // The block's add row is drawn first (it sits inside the open conditional).
    std::optional<A11yPubNode> first;
    for (const A11yPubNode& n : published_tree(ctx).nodes)
        if (n.name == "Add action" && n.role == atspi::kRolePushButton && !first) first = n;
    ASSERT_TRUE(first && nested());
    // The two rows have the same name and role, so their height on the screen decides: the upper
    // one is inside the conditional, the lower one follows it.
    const A11yPubNode inner = first->bounds.y0 < nested()->bounds.y0 ? *first : *nested();
    click(published_centre(inner));
    frame();
    const auto back = node("Back", atspi::kRoleMenuItem);
    ASSERT_TRUE(back);
    click(published_centre(*back));
    frame();
    const auto& blocks = std::get<ActionConditional>(actions()[0].v).blocks;
    ASSERT_EQ(blocks[0].actions.size(), 1u) << "the action went into the block";
    // Action 0, block 0, action 0: the new action is open, and with it the conditional it lies in.
    EXPECT_EQ(proto_open_action(ctx, layer, 0), (ProtoActionPath{0, 0, 0}));
}

// Rows scrolled out of the panel still read in full to a screen reader.
TEST_F(ActionListFrames, EveryInteractionRowIsNamedForAReaderWithAllItsActions) {
    Interaction i;
    // Thirty actions in each of forty interactions make rows far too long and a list far too tall
    // for the panel, so clipped text and rows outside the view are both covered.
    for (int a = 0; a < 30; ++a) i.actions.push_back(ActionNavigate{frame_b, false});
    (*doc_node_mut(doc_mut(tab()), layer))->set_interactions(std::vector<Interaction>(40, i));
    tab().selection = {layer};
    frame();
    frame();
    std::size_t rows = 0;
    for (const A11yPubNode& n : published_tree(ctx).nodes)
        if (n.role == atspi::kRolePushButton && n.name.starts_with("On click, ")) {
            ++rows;
            // One comma follows the trigger and 29 stand between the 30 actions, which makes 30. A
            // name cut short would have fewer.
            EXPECT_EQ(std::count(n.name.begin(), n.name.end(), ','), 30) << n.name;
        }
    EXPECT_EQ(rows, 40u) << "the rows below the panel's edge are named too";
}

TEST(ProtoModePicks, ACollectionIsNamedByIdOrNameAModeByIdOnlyAndAPickResetsTheMode) {
    Variables vars;
    // Two collections share a name on purpose, and the third has no modes.
    vars.collections = {Collection{"c1", "Theme", {Mode{"m1", "Light"}, Mode{"m2", "Dark"}}, std::nullopt},
                        Collection{"c2", "Theme", {Mode{"m3", "Other"}}, std::nullopt},
                        Collection{"c3", "Empty", {}, std::nullopt}};
    // An id is exact and finds the second collection, although the first has the same name. A
    // lookup by name takes the first match.
    EXPECT_EQ(proto_named_collection(vars, "c2"), &vars.collections[1]);
    EXPECT_EQ(proto_named_collection(vars, "Theme"), &vars.collections[0]) << "the first of two with that name";
    EXPECT_EQ(proto_named_collection(vars, ""), nullptr);
    EXPECT_EQ(proto_named_collection(vars, "theme"), nullptr) << "exact bytes";
    EXPECT_EQ(proto_named_mode(&vars.collections[0], "m2"), &vars.collections[0].modes[1]);
    EXPECT_EQ(proto_named_mode(&vars.collections[0], "Dark"), nullptr) << "never by name";
    EXPECT_EQ(proto_named_mode(nullptr, "m1"), nullptr);
    // Choosing a collection starts at its first mode, since a mode id from the old collection
    // would mean nothing in the new one. With no modes there is nothing to set, so no action is
    // made.
    EXPECT_EQ(proto_collection_picked(vars.collections[0]), (ActionSetVariableMode{"c1", "m1"}));
    EXPECT_FALSE(proto_collection_picked(vars.collections[2]).has_value());
}

TEST(ProtoOverlayValues, OffsetsPairWithTheOtherComponentAndAlphaIsClamped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::optional<Point> offset;
        int axis;
        double typed;
        std::optional<Point> out;
    } offsets[] = {
        {std::nullopt, 0, 40, Point{40, 0}},       {Point{5, 7}, 1, 123456, Point{5, 100000}},
        {Point{5, 7}, 0, -2.5, Point{-3, 7}},      {Point{5, 7}, 0, 2.5, Point{3, 7}},
        {Point{5, 7}, 1, nan, std::nullopt},       {std::nullopt, 1, -1e9, Point{0, -100000}},
    };
    // An axis of 0 edits x and 1 edits y, and the other component is kept, or is 0 if there was no
    // offset yet. So typing 40 for x with no offset gives (40, 0). Values are rounded and limited
    // to 100000 either way.
    for (const auto& c : offsets) {
        const auto got = proto_overlay_offset_after(c.offset, c.axis, c.typed);
        // This stops the loop at a mismatch, so the expected offset below is read only when both
        // sides have one.
        ASSERT_EQ(got.has_value(), c.out.has_value()) << c.typed;
        if (got) {
            EXPECT_EQ(got->x, c.out->x) << c.typed;
            EXPECT_EQ(got->y, c.out->y) << c.typed;
        }
    }
    // The field is a percentage and the result a fraction: 50 becomes 0.5, while 250 and -10 are
    // held to the ends, 1 and 0.
    EXPECT_EQ(proto_overlay_alpha(250), 1.0f);
    EXPECT_EQ(proto_overlay_alpha(-10), 0.0f);
    EXPECT_EQ(proto_overlay_alpha(50), 0.5f);
    EXPECT_FALSE(proto_overlay_alpha(nan));
    EXPECT_EQ(kProtoOverlayBackground, (Color{0, 0, 0, 0.25f}));
}

struct OverlayFrames : ActionListFrames {
    const ActionOpenOverlay& overlay() { return std::get<ActionOpenOverlay>(actions()[0].v); }
    // Matches by name alone, whatever the role, and returns the first hit, so it suits names that
    // occur once on the screen.
    std::optional<A11yPubNode> named(std::string_view name) {
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == name) return n;
        return std::nullopt;
    }
};

TEST_F(OverlayFrames, TheBackgroundSwitchesBackToBlackAtAQuarterAndThePositionKeepsTheOffset) {
    ActionOpenOverlay o;
    o.dest = frame_b;
    o.position = OverlayPosition::manual;
    o.offset = Point{12, 34};
    // A strong red, so that a switch which merely restored the old colour could not pass for one
    // that sets the default.
    o.background = Color{1, 0, 0, 1};
    give({Action{o}});
    open_editor();
    ASSERT_TRUE(named("Add background behind overlay"));
    click(published_centre(*named("Add background behind overlay")));
    frame();
    // Switching the background off removes the colour from the action. Nothing remembers the red,
    // and switching it on again has to start from the default.
    EXPECT_FALSE(overlay().background.has_value());
    click(published_centre(*named("Add background behind overlay")));
    frame();
    EXPECT_EQ(overlay().background, (Color{0, 0, 0, 0.25f})) << "whatever colour was set before";
    click(published_centre(*named("Close when clicking outside")));
    frame();
    EXPECT_TRUE(overlay().close_on_outside);
    // Another position keeps the offset; the one already set still writes the action.
    const auto position = named("Overlay position");
    ASSERT_TRUE(position);
    click(published_centre(*position));
    frame();
    const auto top_left = named("Top left");
    ASSERT_TRUE(top_left);
    click(published_centre(*top_left));
    frame();
    // Choosing a position rewrites the whole action, so the fields set by the earlier clicks are
    // checked again after it.
    EXPECT_EQ(overlay().position, OverlayPosition::topLeft);
    EXPECT_TRUE(overlay().close_on_outside) << "the other fields stay";
    EXPECT_EQ(overlay().background, (Color{0, 0, 0, 0.25f}));
}

// The condition's builder row: operator menus by the variable's type, the right side kept, found or
// dropped, and the header's switch to the text row.
struct ConditionFrames : ActionListFrames {
    // These are ids, which later comparisons with the stored action rely on. In this fixture count
    // is 3 and done is true.
    std::string count, done;
    void SetUp() override {
        ActionListFrames::SetUp();
        ASSERT_TRUE(engine_execute(ui_engine(ui), "variable.createCollection", Json{{"name", "C"}, {"modes", Json::array({"M"})}}));
        count = (*engine_execute(ui_engine(ui), "variable.create", Json{{"collection", "C"}, {"name", "count"}, {"type", "number"},
                                                            {"values", Json{{"M", 3}}}}))["id"];
        done = (*engine_execute(ui_engine(ui), "variable.create", Json{{"collection", "C"}, {"name", "done"}, {"type", "boolean"},
                                                           {"values", Json{{"M", true}}}}))["id"];
    }
    Expr parse(std::string_view text) { return *expr_parse(text, *tab().document->variables); }
    // One action with one block, so the condition under test is found at action 0, block 0.
    void give_condition(std::string_view text) {
        ActionConditional c;
        c.blocks.push_back({parse(text), {Action{ActionBack{}}}});
        give({Action{c}});
    }
    std::optional<Expr> condition() { return std::get<ActionConditional>(actions()[0].v).blocks[0].condition; }
    std::optional<A11yPubNode> named(std::string_view name) {
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == name) return n;
        return std::nullopt;
    }
    // The last menu row named `name` (a menu draws after the row that opened it).
    std::optional<A11yPubNode> last_item(std::string_view name) {
        // A kind may be named twice on the screen, once on the control that shows it and once in
        // the menu. Restricting the role and keeping the last match selects the menu row.
        std::optional<A11yPubNode> out;
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == name && (n.role == atspi::kRoleMenuItem || n.role == atspi::kRoleCheckMenuItem)) out = n;
        return out;
    }
    // Opens the operator menu and picks the row with `symbol`; false when the menu has no such row.
    bool pick_operator(std::string_view symbol) {
        const auto op = named("Operator");
        // False has two meanings here: the menu lacks the symbol, or no operator control is drawn
        // at all. Tests that expect false check separately that the builder is showing.
        if (!op) return false;
        click(published_centre(*op));
        frame();
        const auto row = named(symbol);
        if (!row) {
            click(published_centre(*op));  // a second click closes the menu
            frame();
            return false;
        }
        click(published_centre(*row));
        frame();
        return true;
    }
};

TEST_F(ConditionFrames, TheOperatorMenuFollowsTheVariableAndKeepsOrFindsTheRightSide) {
    give_condition("count >= 3");
    open_editor();
    ASSERT_TRUE(named("count")) << "the builder shows the variable";
    // The first number of the pair is how many steps can be undone. Comparing it before and after
    // shows that the pick was sent as one command.
    const std::size_t before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    ASSERT_TRUE(pick_operator("<"));
    EXPECT_EQ(condition(), parse("count < 3"));
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before + 1) << "one command, one step";
    // A number variable offers no "not".
    EXPECT_FALSE(pick_operator("not"));

    // The condition is replaced behind the open editor's back, so frames are drawn before the
    // builder shows the new variable and its operators.
    give_condition("not done");
    frame();
    frame();
    ASSERT_TRUE(pick_operator("=="));
    // "not done" has no right side, so one is looked up, and done is true in this fixture. Going
    // back to "not" drops it again.
    EXPECT_EQ(condition(), parse("done == true")) << "the right side is the variable's current value";
    ASSERT_TRUE(pick_operator("not"));
    EXPECT_EQ(condition(), parse("not done"));
}

TEST_F(ConditionFrames, AMissingVariableOrAShapeWithoutAFormFallsBackAndTheHeaderSwitchesToText) {
    give_condition("count >= 3 and done");
    open_editor();
    // No form: the Code button is on and says so; the text row shows the condition.
    EXPECT_TRUE(named("This condition is edited as an expression"));
    // Two comparisons joined by "and" do not fit the single row of the builder, so its operator
    // control must be absent.
    EXPECT_FALSE(named("Operator"));

    give_condition("count >= 3");
    frame();
    frame();
    ASSERT_TRUE(named("Operator"));
    const auto code = named("Edit as an expression");
    ASSERT_TRUE(code);
    click(published_centre(*code));
    frame();
    // The switch changes only how the condition is shown. It can still be edited with the builder,
    // which is why the same button leads back.
    EXPECT_FALSE(named("Operator")) << "edited as text now";
    const auto builder = named("Edit with the builder");
    ASSERT_TRUE(builder);
    click(published_centre(*builder));
    frame();
    EXPECT_TRUE(named("Operator")) << "and back to the builder";

    // A variable that no longer exists: "Missing variable", only == and != offered, nothing changed.
    ActionConditional c;
    // Built by hand because the text parser resolves names against existing variables and so could
    // not produce a reference to one that is gone.
    c.blocks.push_back({Expr{ExprOpNode{ExprOp::greater, {Expr{ExprValue{VariableAlias{"gone"}}}, Expr{ExprValue{1.0}}}}},
                        {Action{ActionBack{}}}});
    give({Action{c}});
    frame();
    frame();
    EXPECT_TRUE(named("Missing variable"));
    // Without the variable its type is unknown, so an ordering such as "<" is not offered, while
    // equality still is.
    EXPECT_FALSE(pick_operator("<"));
    // Offered; the engine refuses a condition over a variable that is gone, so the block keeps its own.
    EXPECT_TRUE(pick_operator("!="));
    EXPECT_TRUE(std::get<ActionConditional>(actions()[0].v).blocks[0].condition.has_value());
}

TEST_F(ConditionFrames, ANumberTypedAsAConditionStaysUnderTheFieldAndTheAddRowOffersElseOnce) {
    give_condition("count >= 3 and done");
    open_editor();
    const std::size_t before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    // The field has no label and is found by its hint text.
    const auto field = named("e.g. count >= 3 and not done");
    ASSERT_TRUE(field);
    click(published_centre(*field));
    type("count + 1");
    enter();
    // "count + 1" is valid as an expression but gives a number, not a yes or no, so it is held
    // back and no undo step appears.
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before) << "nothing sent";
    ASSERT_TRUE(named("e.g. count >= 3 and not done"));
    EXPECT_EQ(named("e.g. count >= 3 and not done")->value, "count + 1") << "the typed text stays";
    // With no else yet both buttons show; after "Else" only "Else if".
    const auto else_button = named("Else");
    ASSERT_TRUE(else_button);
    click(published_centre(*else_button));
    frame();
    ASSERT_EQ(std::get<ActionConditional>(actions()[0].v).blocks.size(), 2u);
    EXPECT_FALSE(std::get<ActionConditional>(actions()[0].v).blocks[1].condition.has_value());
    // The count goes by exact name and role, so the "Else if" button is not taken for an "Else". A
    // conditional has room for one block without a condition, and that block exists now.
    std::size_t else_buttons = 0;
    for (const A11yPubNode& n : published_tree(ctx).nodes)
        if (n.name == "Else" && n.role == atspi::kRolePushButton) ++else_buttons;
    EXPECT_EQ(else_buttons, 0u);
    EXPECT_TRUE(named("Else if"));
}

// The builder's variable, its "Apply variable" button and the right-hand chip, and a set-variable
// action's variable open the variable picker for their own address; the row chosen there lands in the
// action in one command.
struct ProtoPickerFrames : ConditionFrames {
    std::string limit;
    void SetUp() override {
        ConditionFrames::SetUp();
        // A second number variable, with a value unlike count's 3, gives the picker something else
        // to offer and makes it clear which of the two a value came from.
        limit = (*engine_execute(ui_engine(ui), "variable.create", Json{{"collection", "C"}, {"name", "limit"}, {"type", "number"},
                                                            {"values", Json{{"M", 9}}}}))["id"];
    }
    // The picker is drawn after the editor. When a variable is named in both, the last match is
    // the picker's row and the first is the editor's control.
    std::optional<A11yPubNode> last_named(std::string_view name) {
        std::optional<A11yPubNode> out;
        for (const A11yPubNode& n : published_tree(ctx).nodes)
            if (n.name == name) out = n;
        return out;
    }
    // Clicks `opener`, checks the request the picker got, then clicks the picker's row `row`.
    void pick(std::string_view opener, VarPickerKind kind, std::uint8_t type, const ProtoPickTarget& target,
              std::string_view row) {
        const auto o = named(opener);
        ASSERT_TRUE(o) << opener;
        click(published_centre(*o));
        frame();
        // The request is what the picker was asked for. Checking its address before a row is
        // chosen separates a wrong address from a wrong write afterwards.
        const auto req = var_picker_request(ctx);
        ASSERT_TRUE(req) << "the picker is open";
        EXPECT_EQ(req->kind, kind);
        EXPECT_EQ(req->type, type);
        EXPECT_EQ(req->proto.layer, target.layer);
        EXPECT_EQ(req->proto.interaction, target.interaction);
        EXPECT_EQ(req->proto.path, target.path);
        EXPECT_EQ(req->proto.block, target.block);
        // Below the opener, from the left of the field it fills ("Apply variable" sits at its right end).
        EXPECT_NEAR(req->y, o->bounds.y1, 2);
        EXPECT_LE(req->x, o->bounds.x0 + 1);
        EXPECT_GE(req->x, o->bounds.x0 - 120);
        EXPECT_TRUE(proto_editor_get(ctx).has_value()) << "the editor stays open under the picker";
        const auto r = last_named(row);
        ASSERT_TRUE(r) << row;
        // Taken with the picker already open, so the one step counted below comes from the choice
        // and not from opening it.
        const std::size_t before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
        click(published_centre(*r));
        frame();
        // The picker closes with the choice.
        EXPECT_FALSE(var_picker_request(ctx).has_value());
        EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before + 1) << "one command, one step";
        frame();
    }
};

TEST_F(ProtoPickerFrames, EachOpenerAsksForItsOwnAddressAndTheChosenRowLandsInTheAction) {
    // The request carries the type as a plain byte, so the enum is converted once for the
    // comparisons below.
    const auto number = static_cast<std::uint8_t>(VariableType::number);
    give_condition("count >= 3");
    open_editor();
    const ProtoPickTarget here{layer, 0, {0}, 0};
    // The right side bound to a variable: the picker lists only numbers.
    pick("Apply variable", VarPickerKind::ProtoConditionRight, number, here, "limit");
    // The clause changes step by step: the literal 3 gives way to limit, then limit to count, each
    // time with ">=" kept. A boolean chosen on the left finally resets both the operator and the
    // right side.
    EXPECT_EQ(condition(), parse("count >= limit"));
    // The chip of that variable opens it again; another number keeps the operator.
    pick("limit", VarPickerKind::ProtoConditionRight, number, here, "count");
    EXPECT_EQ(condition(), parse("count >= count"));
    // The left variable, any type: a boolean turns the clause into "done == its value".
    pick("count", VarPickerKind::ProtoConditionLeft, kVarTypeAny, here, "done");
    EXPECT_EQ(condition(), parse("done == true"));

    // A set-variable action's variable: a variable of another type takes its current value.
    give({Action{ActionSetVariable{count, Json(5), std::nullopt}}});
    frame();
    frame();
    pick("Variable", VarPickerKind::ProtoActionVariable, kVarTypeAny, ProtoPickTarget{layer, 0, {0}, 0}, "done");
    const auto& sv = std::get<ActionSetVariable>(actions()[0].v);
    // The old value 5 is a number and done is a boolean, so the action takes done's current value,
    // true, in its place.
    EXPECT_EQ(sv.variable, done);
    EXPECT_EQ(sv.value.json(), Json(true));
}

TEST_F(ProtoPickerFrames, ThePickerOfABlockInsideABlockAddressesThatBlock) {
    // The inner conditional is the second action in the outer one's second block. No index on the
    // way to it is the default 0 except the outer action's own, so a shortened or misordered path
    // would miss it.
    ActionConditional inner;
    inner.blocks.push_back({parse("count >= 3"), {Action{ActionBack{}}}});
    ActionConditional outer;
    outer.blocks.push_back({parse("done"), {}});
    outer.blocks.push_back({parse("not done"), {Action{ActionBack{}}, Action{inner}}});
    give({Action{outer}});
    tab().selection = {layer};
    // {0, 1, 1} reads as action 0, block 1, action 1. The path is stored before the editor opens,
    // so the inner conditional's rows are drawn straight away.
    proto_set_open_action(ctx, layer, 0, ProtoActionPath{0, 1, 1});
    open_editor();
    pick("Apply variable", VarPickerKind::ProtoConditionRight, static_cast<std::uint8_t>(VariableType::number),
         ProtoPickTarget{layer, 0, {0, 1, 1}, 0}, "limit");
    const auto& o = std::get<ActionConditional>(actions()[0].v);
    // The right side changed in the inner block alone. The outer block around it holds a clause as
    // well and would show an edit made one level too high.
    EXPECT_EQ(std::get<ActionConditional>(o.blocks[1].actions[1].v).blocks[0].condition, parse("count >= limit"));
    EXPECT_EQ(o.blocks[1].condition, parse("not done")) << "the outer block kept its own";
}

// The codepoints of the glyphs drawn inside `r` this frame, in drawing order: a glyph's first corner
// carries its corner in the atlas.
std::u32string glyphs_in(UiRect r) {
    // Maps the corner of a glyph's cell in the font atlas to its character. Of the vertices drawn
    // for a glyph just one has that corner, so each glyph is counted once. Glyphs without a
    // picture, such as the space, are left out.
    std::map<std::pair<float, float>, char32_t> by_corner;
    for (const ImFont* f : ImGui::GetIO().Fonts->Fonts)
        for (const ImFontGlyph& g : f->Glyphs)
            if (g.Visible) by_corner.emplace(std::pair{g.U0, g.V0}, static_cast<char32_t>(g.Codepoint));
    std::u32string out;
    // ImGui's draw data belongs to the last rendered frame, so a frame has to have been drawn
    // before this is called.
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
            if (v.pos.x >= r.x0 && v.pos.x <= r.x1 && v.pos.y >= r.y0 && v.pos.y <= r.y1)
                if (auto it = by_corner.find({v.uv.x, v.uv.y}); it != by_corner.end()) out += it->second;
    return out;
}

// In the editor's width the right-hand chip has the whole side: a short name shows whole, and its
// detach button, inside the chip, gives the left variable's value back in one step.
TEST_F(ProtoPickerFrames, TheRightHandChipShowsAShortNameWholeAndDetachesInOneStep) {
    give_condition("count >= limit");
    open_editor();
    const auto chip = named("limit");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->role, atspi::kRoleComboBox);
    const UiRect box{chip->bounds.x0, chip->bounds.y0, chip->bounds.x1, chip->bounds.y1};
    // The glyphs really drawn are compared, because the accessible name would be complete even if
    // the text on the chip were cut short.
    EXPECT_EQ(glyphs_in(box), U"limit");
    // The detach button shows while the pointer is over the chip.
    frame(UiVec2{box.x0 + 10, (box.y0 + box.y1) / 2});
    const auto detach = named("Detach variable");
    ASSERT_TRUE(detach);
    // The button has to lie within the chip's bounds, with one point of tolerance on the right, so
    // that it takes no width from the row beside it.
    EXPECT_GE(detach->bounds.x0, box.x0);
    EXPECT_LE(detach->bounds.x1, box.x1 + 1);
    const std::size_t before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    click(published_centre(*detach));
    frame();
    // The literal that replaces limit is 3, the current value of count on the left, not limit's
    // own 9.
    EXPECT_EQ(condition(), parse("count >= 3"));
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before + 1);
}

// The add row's buttons tell what they add while hovered.
TEST_F(ConditionFrames, TheAddButtonsShowTheirTipsOnlyWhileHovered) {
    give_condition("count >= 3");
    open_editor();
    // The name ImGui gives its first tooltip window, used because the tip has no control of its
    // own to look for.
    const auto tip = [] { return drawn("##Tooltip_00"); };
    for (const char* name : {"Else if", "Else"}) {
        SCOPED_TRACE(name);
        const auto b = named(name);
        ASSERT_TRUE(b);
        // The pointer first goes well away from the button, up and to the left, so a tip left from
        // the previous round of the loop cannot count for this one.
        const UiVec2 away{b->bounds.x0 - 200, b->bounds.y0 - 200};
        frame(away);
        frame(away);
        EXPECT_FALSE(tip());
        for (int i = 0; i < 60; ++i) frame(published_centre(*b));  // past the tooltip delay
        EXPECT_TRUE(tip());
    }
}

// The transition menu parts the directional kinds with a separator; the easing shares its row with
// the 72-point duration field, or with a spring's settle time.
TEST_F(ConditionFrames, TheTransitionMenuIsPartedAndTheEasingSharesItsRowWithTheDuration) {
    give_dissolve();
    open_editor();
    const auto easing = named("Easing");
    const auto duration = named("Duration");
    ASSERT_TRUE(easing && duration);
    // The centres are compared and not the edges, which allows the two controls to differ in
    // height and still share a row.
    EXPECT_NEAR((easing->bounds.y0 + easing->bounds.y1) / 2, (duration->bounds.y0 + duration->bounds.y1) / 2, 1)
        << "one row";
    // The field's id is made from the layer and the interaction's index. Its two parts, the label
    // and the number, are looked up apart: from the label's left edge to the number's right edge
    // is 72, and the gap to the easing is 8.
    const UiId dur = ui_id("proto_dur", layer, "0");
    const auto lead = ui_widget_info(ctx, ui_id_child(dur, "lead"));
    const auto number = ui_widget_info(ctx, ui_id_child(dur, "field"));
    ASSERT_TRUE(lead && number);
    EXPECT_NEAR(number->rect.x1 - lead->rect.x0, 72, 0.5);
    EXPECT_NEAR(lead->rect.x0 - easing->bounds.x1, 8, 1);

    const auto animation = named("Animation");
    ASSERT_TRUE(animation);
    click(published_centre(*animation));
    frame();
    std::vector<float> tops;
    for (const char* kind : {"Instant", "Dissolve", "Smart animate", "Move in", "Move out"}) {
        const auto item = last_item(kind);
        ASSERT_TRUE(item) << kind;
        tops.push_back(item->bounds.y0);
    }
    // The distance between two plain neighbours is the measure for the others. Only the gap before
    // "Move in" may be larger, by more than 2 points, which is the separator.
    const float step = tops[1] - tops[0];
    EXPECT_NEAR(tops[2] - tops[1], step, 0.5);
    EXPECT_GT(tops[3] - tops[2], step + 2) << "a separator before the directional kinds";
    EXPECT_NEAR(tops[4] - tops[3], step, 0.5);
    click(published_centre(*last_item("Push")));
    frame();
    // Dissolve has no direction to hand on, so push starts out from the left.
    EXPECT_EQ(doc_node(*tab().document, layer)->interactions()[0].transition, (Transition{TransitionPush{Direction::left}}));

    // A spring: its settle time where the field was, and no duration field.
    (void)engine_execute(ui_engine(ui), "proto.interaction.set", Json{{"ids", Json::array({layer})}, {"index", 0}, {"easing", "gentle"}});
    frame();
    frame();
    EXPECT_FALSE(named("Duration"));
    // Both parts of the field are gone, not just its accessible name.
    EXPECT_FALSE(ui_widget_info(ctx, ui_id_child(dur, "lead")).has_value());
    const auto spring = named("Easing");
    ASSERT_TRUE(spring);
    // Aims where the field used to be: 8 past the easing for the gap, then 36, half of the 72
    // points. The pointer rests there for 60 frames to outlast the tooltip delay.
    const UiVec2 settle{spring->bounds.x1 + 8 + 36, (spring->bounds.y0 + spring->bounds.y1) / 2};
    for (int k = 0; k < 60; ++k) frame(settle);
    EXPECT_TRUE(drawn("##Tooltip_00")) << "the settle time says why it is not editable";
}

// A drag on a duration or curve field's label is one "Edit" step; when its row stops being drawn
// mid-drag the gesture still ends, so the next typed edit is a step of its own.
struct DurationDrags : ActionListFrames {
    void SetUp() override {
        ActionListFrames::SetUp();
        give_dissolve();
    }
    const Interaction& it() { return doc_node(*tab().document, layer)->interactions()[0]; }
    // The number of steps that can be undone. The fixture writes its interaction directly into the
    // document, so a drag on a fresh document counts from 0.
    std::size_t depth() { return engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first; }
    bool panel_gesture_open() { return tab().gesture.has_value(); }
    // Reports a missing widget without stopping the test and returns an empty rectangle, so a
    // wrong id shows up as a failure here and not as a crash.
    UiRect rect(UiId id) {
        auto w = ui_widget_info(ctx, id);
        EXPECT_TRUE(w.has_value()) << "no widget drawn under the id";
        return w ? w->rect : UiRect{};
    }
    UiId duration() { return ui_id("proto_dur", layer, "0"); }
    // Presses on the label of `field` and moves right by `dx` with the button held.
    UiVec2 press_and_move(UiId field, float dx) {
        const UiRect lead = rect(ui_id_child(field, "lead"));
        const UiVec2 from{(lead.x0 + lead.x1) / 2, (lead.y0 + lead.y1) / 2};
        using zelto::test::button;
        using zelto::test::moved;
        // The pointer reaches the label before the button goes down, since a press needs something
        // already under the pointer. The distance is then covered in four equal moves with a frame
        // for each: for 20 points at 5, 10, 15 and 20.
        frame(from, false, {moved(from)});
        frame(from, true, {button(UiButton::primary, true, from)});
        UiVec2 at = from;
        for (int i = 1; i <= 4; ++i) {
            at = {from.x + dx * static_cast<float>(i) / 4, from.y};
            frame(at, true, {moved(at)});
        }
        // The button is still down on return. The caller passes this position to release, or first
        // does something to the row while the drag is running.
        return at;
    }
    void release(UiVec2 at) {
        frame(at, false, {zelto::test::button(UiButton::primary, false, at)});
        frame();
    }
};

TEST_F(DurationDrags, ADragIsOneEditStepAndNoneWhenItEndsWhereItBegan) {
    open_editor();
    const UiVec2 at = press_and_move(duration(), 20);
    // The document changes during the drag, while the gesture is open. The undo history is checked
    // only after the release, when the four moves have become one step.
    EXPECT_GT(it().duration_ms, 300u) << "every step reaches the document";
    EXPECT_TRUE(panel_gesture_open());
    release(at);
    EXPECT_FALSE(panel_gesture_open());
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).at(0), "Edit");

    // Out and back: no step.
    const std::uint32_t start = it().duration_ms;
    const UiVec2 away = press_and_move(duration(), 20);
    // The way back is exactly the distance moved, so the duration returns to the value it had at
    // the press.
    const UiVec2 back{away.x - 20, away.y};
    frame(back, true, {zelto::test::moved(back)});
    frame(back, true);
    release(back);
    // The gesture compares its end with its beginning. With nothing changed it adds no step, and
    // the depth stays at the 1 from the first drag.
    EXPECT_EQ(it().duration_ms, start);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(DurationDrags, ARowGoneMidDragEndsTheGestureAndTheNextTypedEditIsItsOwnStep) {
    // Four ways for the row to vanish under a held button: its layer is no longer selected, the
    // editor is closed, a spring has no duration, and an instant transition has none either.
    const struct {
        const char* what;
        std::function<void(DurationDrags&)> go;
    } cases[] = {
        {"selection changed", [](DurationDrags& f) { f.tab().selection = {f.frame_a}; }},
        {"editor closed", [](DurationDrags& f) { proto_editor_set(f.ctx, std::nullopt); }},
        {"easing became a spring",
         [](DurationDrags& f) {
             (void)engine_execute(ui_engine(f.ui), "proto.interaction.set",
                                       Json{{"ids", Json::array({f.layer})}, {"index", 0}, {"easing", "gentle"}});
         }},
        {"transition became instant",
         [](DurationDrags& f) {
             (void)engine_execute(ui_engine(f.ui), "proto.interaction.set", Json{{"ids", Json::array({f.layer})},
                                                                     {"index", 0},
                                                                     {"transition", Json{{"type", "instant"}}}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the interaction and the open editor are set up again
        // before each of them, along with a step count of its own.
        give_dissolve();
        open_editor();
        const UiVec2 at = press_and_move(duration(), 20);
        ASSERT_TRUE(panel_gesture_open());
        const std::size_t before = depth();
        // The change comes from outside the drag while the button is down. The frames after it
        // keep the pointer where it was and the button held, so a release cannot be what ends the
        // gesture.
        c.go(*this);
        frame(at, true);
        frame(at, true);
        frame(at, true);
        EXPECT_FALSE(panel_gesture_open()) << "ended while the button is still down";
        // What was dragged so far is kept as a single step, even when the change that ended it was
        // itself a command.
        EXPECT_EQ(depth(), before + 1);
        release(at);
        // One typed edit after it: exactly one more step.
        give_dissolve();
        open_editor();
        // Had the old gesture stayed open, this edit would be merged into it and the depth would
        // not rise by one.
        const std::size_t typed_before = depth();
        ASSERT_FALSE(panel_gesture_open());
        proto_set_interaction_fields(main_window_frame(ui), layer, 0, Json{{"durationMs", double(it().duration_ms + 100)}});
        EXPECT_EQ(depth(), typed_before + 1);
        EXPECT_FALSE(panel_gesture_open());
    }
}

// A selection whose interactions differ: the header's plus replaces every one of them with one
// click-navigate, in one undo step, and opens it.
TEST_F(ActionListFrames, AMixedSelectionIsReplacedWithOneNewInteractionInOneStep) {
    Interaction back;
    back.actions.push_back(ActionBack{});
    // The second layer has two interactions and the first has one, so the selection counts as
    // mixed and the panel offers to replace instead of to edit.
    const NodeId other = add(RectangleKind{}, 100, 100, 20, 20, frame_a);
    (*doc_node_mut(doc_mut(tab()), other))->set_interactions({back, back});
    tab().selection = {layer, other};
    frame();
    frame();
    const auto replace = node("Replace with a new interaction", atspi::kRolePushButton);
    ASSERT_TRUE(replace);
    const std::size_t before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    click(published_centre(*replace));
    frame();
    // Two layers are written, one of them losing two interactions, and a single undo brings all of
    // it back.
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before + 1) << "one batch, one step";
    for (NodeId id : {layer, other}) {
        const std::vector<Interaction>& list = doc_node(*tab().document, id)->interactions();
        ASSERT_EQ(list.size(), 1u) << id;
        EXPECT_TRUE(std::holds_alternative<TriggerOnClick>(list[0].trigger)) << id;
        // The destination is the second frame, the default for layers inside the first one. Both
        // layers get the same action, so later edits reach them together.
        EXPECT_EQ(list[0].actions, (std::vector<Action>{ActionNavigate{frame_b, false}})) << id;
    }
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
}

// The page's settings rows with nothing selected: a rotating device turns, Responsive switches on,
// each one step.
TEST_F(ActionListFrames, TheSettingsRowsTurnTheDeviceAndSwitchResponsiveEachInOneStep) {
    tab().selection.clear();
    // A device is chosen first, as the rotate button needs one that can turn. The command runs
    // before the depth is taken and is not part of the count.
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "proto.settings", Json{{"device", "iPhone 16"}}));
    frame();
    frame();
    // Reads the settings from the current document on each call, so the checks after a click see
    // the new values.
    const auto settings = [&] { return present_page_settings(*tab().document, frame_a); };
    ASSERT_EQ(settings().rotation, DeviceRotation::portrait);
    const auto rotate = node("Rotate to landscape", atspi::kRolePushButton);
    ASSERT_TRUE(rotate);
    std::size_t before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    click(published_centre(*rotate));
    frame();
    EXPECT_EQ(settings().rotation, DeviceRotation::landscape);
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before + 1);
    // The button's name says what the next press does, so it changes as soon as the device has
    // turned.
    EXPECT_TRUE(node("Rotate to portrait", atspi::kRolePushButton)) << "the row now turns it back";
    const auto responsive = node("Responsive", atspi::kRoleCheckBox);
    ASSERT_TRUE(responsive);
    ASSERT_FALSE(settings().responsive);
    before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    click(published_centre(*responsive));
    frame();
    EXPECT_TRUE(settings().responsive);
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before + 1);
}

// The flow's description row under its frame: a committed text is sent only when it differs byte for
// byte from the stored one (letter case counts); Escape sends nothing.
TEST_F(ActionListFrames, TheFlowDescriptionIsSentOnlyWhenItsTextChanged) {
    // The flow is created and described by command before the counting starts, so its description
    // has a stored text to be compared with.
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "proto.flow.add", Json{{"start", frame_a}}));
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "proto.flow.rename", Json{{"start", frame_a}, {"description", "Pay"}}));
    tab().selection = {frame_a};
    frame();
    frame();
    const auto description = [&] {
        return doc_node(*tab().document, page)->as<PageKind>()->flows.at(0).description;
    };
    // The field is located anew before each click. If it is missing, the test records a failure
    // and clicks at the origin instead of dereferencing nothing.
    const auto field = [&] {
        const auto n = node("Description", atspi::kRoleEntry);
        EXPECT_TRUE(n) << "no description field";
        return n ? published_centre(*n) : UiVec2{};
    };
    const std::size_t before = engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first;
    const auto revision = tab().revision;
    click(field());
    // Enter without typing commits the text that is already stored. The revision is compared here,
    // not just the undo depth, since it would show a write that left no step.
    enter();
    EXPECT_EQ(tab().revision, revision) << "the same text: nothing sent";
    click(field());
    type("!");
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    // The draft with the added "!" is dropped: neither the stored text nor the revision moves.
    EXPECT_EQ(description(), "Pay");
    EXPECT_EQ(tab().revision, revision) << "Escape drops the draft";
    // The field takes the whole text when it opens, so typing replaces it: a text differing only in
    // case is sent.
    click(field());
    type("pay");
    enter();
    EXPECT_EQ(description(), "pay");
    // Three times the field was opened, and one step was added, by the text that really differed.
    EXPECT_EQ(engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first, before + 1);
}

}  // namespace
}  // namespace zelto::shell::test
