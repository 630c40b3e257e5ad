// The Prototype tab's rules and frames: edit targets, literals, default actions, variants, transitions
// by label, row labels, typed delays, the popover's place, the easing curve and key names; then whole
// frames for the editor memory, Escape, and the key recorder tied to its own interaction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/frame_fixture.hpp"
#include "proto_panel/panel_frames.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/proto_panel/editor.hpp"
#include "zelto/ui/proto_panel/edits.hpp"
#include "zelto/ui/proto_panel/labels.hpp"
#include "zelto/ui/proto_panel/panel.hpp"

namespace zelto::shell::test {
namespace {

// Checks the prototype tab from its plain functions up to whole frames. The ProtoRules cases build
// small layer trees in the fixture's open document and hand layer ids to functions that read or
// edit it, while the plain TEST cases convert labels, numbers, curves and keys with no document.
// The PanelFrames cases set the selection and the editor target, run frame() and then read the
// editor state back, so a check on what a frame decided has to come after that frame. KeyCapture
// adds key-press interactions to two layers to show that a recording stays with the one it began
// on.
struct ProtoRules : ShellFixture {
    Document& d() { return doc_mut(tab()); }
    // Goes through the tab at each call, so a check made after an edit reads the document the tab
    // holds by then.
    const Document& doc() { return *tab().document; }
    // The result is dereferenced unchecked, so the id must belong to a layer that exists.
    Node& edit(NodeId id) { return **doc_node_mut(d(), id); }
    NodeId make(NodeKind k, double x, double y, NodeId parent = 0, std::string name = "L") {
        // A parent of 0 stands for the page, and the new layer measures 100 by 100 whatever its
        // kind. Creation has to succeed, because the result is dereferenced at once.
        return *doc_create_node(d(), parent ? parent : page, std::move(k), std::move(name), x, y, 100, 100);
    }
    static Interaction click_to(NodeId dest) {
        Interaction i;
        // Trigger, duration and transition keep their defaults, so two calls with the same
        // destination give equal interactions; the selection test depends on that.
        i.actions.push_back(ActionNavigate{dest, false});
        return i;
    }
};

TEST_F(ProtoRules, AnEditReachesTheWholeSelectionOnlyWhenEveryInteractionListIsEqual) {
    const NodeId f = make(FrameKind{}, 0, 0), a = make(RectangleKind{}, 0, 0, f), b = make(RectangleKind{}, 10, 0, f);
    edit(a).set_interactions({click_to(f)});
    edit(b).set_interactions({click_to(f)});
    tab().selection = {a, b};
    // The two lists were built separately and match by value, so the edit reaches both layers, in
    // selection order.
    EXPECT_EQ(proto_edit_targets(ui, a), (std::vector<NodeId>{a, b}));
    // One field apart: only the clicked layer.
    Interaction other = click_to(f);
    other.duration_ms = 301;
    edit(b).set_interactions({other});
    EXPECT_EQ(proto_edit_targets(ui, a), (std::vector<NodeId>{a}));
    // A single selection, a layer outside it, a selected id without a layer.
    tab().selection = {a};
    EXPECT_EQ(proto_edit_targets(ui, a), (std::vector<NodeId>{a}));
    tab().selection = {b, f};
    EXPECT_EQ(proto_edit_targets(ui, a), (std::vector<NodeId>{a}));
    // An id without a layer cannot match a's interactions, so the edit falls back to the clicked
    // layer.
    tab().selection = {a, 999999};
    EXPECT_EQ(proto_edit_targets(ui, a), (std::vector<NodeId>{a}));
    // Neither id has a layer here, so nothing tells them apart and the whole selection comes back.
    // A returned id is therefore no proof that its layer exists.
    tab().selection = {999998, 999999};
    EXPECT_EQ(proto_edit_targets(ui, 999998), (std::vector<NodeId>{999998, 999999}));
}

TEST_F(ProtoRules, FieldsThatAreNotAnObjectSendOnlyIdsAndIndex) {
    const NodeId f = make(FrameKind{}, 0, 0), a = make(RectangleKind{}, 0, 0, f);
    edit(a).set_interactions({click_to(f)});
    // Editing the fields of an interaction must not add or remove layers, so the count is compared
    // at the end.
    const auto before = doc().nodes.size();
    // An array has no named fields to merge, so interaction 0 has to come through unchanged.
    proto_set_interaction_fields(ui, a, 0, Json::array({1, 2}));
    EXPECT_EQ(doc_node(doc(), a)->interactions(), std::vector<Interaction>{click_to(f)});
    // The JSON key is camel case while the stored member is duration_ms. The list keeps its single
    // entry because index 0 is edited in place.
    proto_set_interaction_fields(ui, a, 0, Json{{"durationMs", 450}});
    ASSERT_EQ(doc_node(doc(), a)->interactions().size(), 1u);
    EXPECT_EQ(doc_node(doc(), a)->interactions()[0].duration_ms, 450u);
    EXPECT_EQ(doc().nodes.size(), before);
}

TEST_F(ProtoRules, LiteralsBecomeTheJsonTheCommandsRead) {
    // An opaque colour is written without its alpha pair; an alpha of 0.5 gives 127.5 of 255,
    // rounded to 128, which is 80 in hex. Infinity, NaN and an alias have no literal form and
    // become null.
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
    for (const auto& c : cases) EXPECT_EQ(proto_literal_to_json(c.value), c.want) << c.want.dump();
}

TEST_F(ProtoRules, DefaultActionsTakeTheFirstOtherFrameAndKeepADestinationStillOnThePage) {
    const NodeId a = make(FrameKind{}, 0, 0, 0, "A"), inner = make(RectangleKind{}, 0, 0, a);
    // A typed null pointer: there is no current action whose destination could be kept.
    const Action* none = nullptr;
    // The only frame contains the layer: it navigates there.
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, inner, none), (Action{ActionNavigate{a, false}}));
    // With a second frame on the page the default moves from A, which holds the layer, to B. The
    // containing frame is a fallback for when there is no other.
    const NodeId b = make(FrameKind{}, 300, 0, 0, "B");
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, inner, none), (Action{ActionNavigate{b, false}}));
    // A would lose to B as a default, so getting A back shows that the destination was kept; the
    // true flag shows that the rest of the action survives as well.
    const Action keep = ActionNavigate{a, true};
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, inner, &keep), (Action{ActionNavigate{a, true}}));
    // The destination also carries over to a different kind of action: the overlay opens A
    // although the current action is a navigation.
    EXPECT_EQ(proto_default_action("Open overlay", doc(), page, inner, &keep),
              (Action{ActionOpenOverlay{a, OverlayPosition::center, true, std::nullopt, std::nullopt}}));
    EXPECT_EQ(proto_default_action("Back", doc(), page, inner, none), (Action{ActionBack{}}));
    EXPECT_EQ(proto_default_action("Open link", doc(), page, inner, none), (Action{ActionOpenUrl{}}));
    // An unknown label gives no action instead of falling back to some default kind.
    EXPECT_EQ(proto_default_action("Nonsense", doc(), page, inner, none), std::nullopt);
    // Scroll to: the first other layer of the frame; none for the frame's only layer or outside frames.
    EXPECT_EQ(proto_default_action("Scroll to", doc(), page, inner, none), std::nullopt);
    // Until now inner was alone in A. The new sibling gives Scroll to a target, with a zero
    // offset.
    const NodeId second = make(RectangleKind{}, 0, 50, a);
    EXPECT_EQ(proto_default_action("Scroll to", doc(), page, inner, none), (Action{ActionScrollTo{second, {0, 0}}}));
    // This layer lies directly on the page, so there is no enclosing frame to scroll.
    const NodeId loose = make(RectangleKind{}, 900, 900);
    EXPECT_EQ(proto_default_action("Scroll to", doc(), page, loose, none), std::nullopt);
    // Without variables or collections the variable kinds give none.
    EXPECT_EQ(proto_default_action("Set variable", doc(), page, inner, none), std::nullopt);
    EXPECT_EQ(proto_default_action("Set variable mode", doc(), page, inner, none), std::nullopt);
}

TEST_F(ProtoRules, APageWithoutFramesHasNoNavigateAndTheModeDefaultIsTheSecondMode) {
    // The page holds just a rectangle, so not even the containing-frame fallback can supply a
    // destination.
    const NodeId r = make(RectangleKind{}, 0, 0);
    EXPECT_EQ(proto_default_action("Navigate to", doc(), page, r, nullptr), std::nullopt);
    Variables& vars = d().variables.mut();
    // A collection without modes comes first on purpose: the default has to pass over it and
    // settle on c1.
    vars.collections.push_back(Collection{"c0", "Empty", {}, std::nullopt});
    vars.collections.push_back(Collection{"c1", "Theme", {{"m1", "Light"}, {"m2", "Dark"}, {"m3", "Dim"}}, std::nullopt});
    EXPECT_EQ(proto_default_action("Set variable mode", doc(), page, r, nullptr),
              (Action{ActionSetVariableMode{"c1", "m2"}}));
    // With one mode left there is no second to pick, so the first is used instead of giving no
    // action.
    vars.collections[1].modes.resize(1);
    EXPECT_EQ(proto_default_action("Set variable mode", doc(), page, r, nullptr),
              (Action{ActionSetVariableMode{"c1", "m1"}}));
}

TEST_F(ProtoRules, ChangeToOffersTheSetsVariantsAndPicksAnotherOne) {
    const NodeId set = make(ComponentSetKind{}, 0, 0);
    const NodeId v1 = make(NodeKind{KindBox<ComponentKind>(ComponentKind{})}, 0, 0, set);
    const NodeId v2 = make(NodeKind{KindBox<ComponentKind>(ComponentKind{})}, 0, 0, set);
    const NodeId inside = make(RectangleKind{}, 0, 0, v1);
    // The search climbs from the rectangle through v1 to the set and lists both variants, the
    // layer's own included.
    EXPECT_EQ(proto_variant_targets(doc(), inside), (std::vector<NodeId>{v1, v2}));
    // The layer sits in v1, so the default skips that variant and takes v2.
    EXPECT_EQ(proto_default_action("Change to", doc(), page, inside, nullptr), (Action{ActionChangeTo{v2}}));
    // An instance outside any component: its main component's set, first variant (maybe its own).
    InstanceKind inst;
    // The instance lies on the page, so the set can be reached only through the component it
    // names.
    inst.component = v1;
    const NodeId i = make(NodeKind{KindBox<InstanceKind>(inst)}, 500, 0);
    EXPECT_EQ(proto_default_action("Change to", doc(), page, i, nullptr), (Action{ActionChangeTo{v1}}));
    // A plain rectangle on the page has neither an enclosing component nor a main component, so
    // there are no variants to offer.
    EXPECT_TRUE(proto_variant_targets(doc(), make(RectangleKind{}, 900, 0)).empty());
}

TEST(ProtoTransitions, ADirectionalLabelKeepsADirectionalTransitionsDirection) {
    // A direction survives a change between two directional kinds, as with slide in from the top
    // becoming push from the top. Coming from a dissolve there is none to keep, so push starts at
    // left. An unknown label gives instant, even when the current transition has a direction.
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
    const NodeId a = make(FrameKind{}, 0, 0, 0, "Home");
    // An empty key leaves the bare prefix with no trailing space, and a key that starts with
    // gamepad stands alone without the prefix.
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
    for (const auto& c : triggers) EXPECT_EQ(proto_trigger_label(c.trigger), c.want) << c.want;
    EXPECT_EQ(proto_action_label(doc(), ActionNavigate{a, false}), "Navigate to Home");
    // No layer has this id, so the label shows a placeholder where the name would be.
    EXPECT_EQ(proto_action_label(doc(), ActionSwapOverlay{424242}), "Swap overlay Missing layer");
    EXPECT_EQ(proto_action_label(doc(), ActionOpenUrl{"https://x.test"}), "Open link https://x.test");
    EXPECT_EQ(proto_action_label(doc(), ActionOpenUrl{}), "Open link");
    EXPECT_EQ(proto_action_label(doc(), ActionConditional{}), "Conditional");
    // The label names the variable but leaves out the value 1 that would be set.
    EXPECT_EQ(proto_action_label(doc(), ActionSetVariable{"count", DocValue(1), std::nullopt}), "Set variable count");
    // The document has no such collection or mode, so the stored ids appear as they are.
    EXPECT_EQ(proto_action_label(doc(), ActionSetVariableMode{"Theme", "m9"}), "Set Theme to m9");
}

TEST(ProtoValues, TypedDelaysAndDurationsAreRoundedIntoTheirRange) {
    // Both conversions share the upper limit of 600000, but a delay may be 0 while a duration
    // starts at 1, so -5 becomes 0 and 1. Halves round up, 250.5 to 251. NaN and infinity give no
    // value, so they are not clamped to a limit.
    const struct {
        double typed;
        std::optional<std::uint32_t> delay, duration;
    } cases[] = {
        {-5, 0u, 1u},
        {700000, 600000u, 600000u},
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
    // The popover needs 420 below its top: for a row at 900 on a screen ending at 1000 it starts
    // at 1000 - 420 = 580. On the short screen 300 - 420 is negative, so the upper limit of 48 is
    // applied last and the popover runs past the bottom.
    const struct {
        float row, top, bottom, want;
    } cases[] = {
        {300, 0, 1000, 300},  // room below
        {900, 0, 1000, 580},  // moved up so 420 fit
        {10, 0, 1000, 48},    // kept off the top
        {200, 0, 300, 48},    // a short screen: the top wins
        {500, 100, 1000, 500},
    };
    for (const auto& c : cases) EXPECT_EQ(proto_popover_top(c.row, c.top, c.bottom), c.want) << c.row;
}

TEST_F(ProtoRules, DestinationListsKeepReadingOrderAndCutScrollTargets) {
    // The lower frame is created first, so a result in creation order would fail the checks below.
    const NodeId lower = make(FrameKind{}, 0, 500), upper = make(FrameKind{}, 400, 0);
    const NodeId section = make(SectionKind{}, 2000, 0);
    const NodeId in_section = make(FrameKind{}, 10, 10, section);
    EXPECT_EQ(proto_frame_destinations(doc(), page, false), (std::vector<NodeId>{upper, in_section, lower}));
    // The section follows the frames although its y of 0 would place it before in_section;
    // sections are appended, not sorted in among the frames.
    EXPECT_EQ(proto_frame_destinations(doc(), page, true), (std::vector<NodeId>{upper, in_section, lower, section}));
    // The asking layer is one of these 450, which leaves 449 candidates, enough to go over the
    // limit of 400.
    for (int i = 0; i < 450; ++i) (void)make(RectangleKind{}, 0, 0, upper);
    const std::vector<NodeId> targets = proto_scroll_targets(doc(), *doc_node(doc(), upper)->children.begin());
    EXPECT_EQ(targets.size(), 400u);
    // The frame being scrolled is not a target inside itself.
    EXPECT_TRUE(std::find(targets.begin(), targets.end(), upper) == targets.end());
    EXPECT_TRUE(proto_scroll_targets(doc(), make(RectangleKind{}, 5000, 5000)).empty());
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

TEST(ProtoCurve, FortyNineSamplesRiseWithProgressAndTheDotIsClamped) {
    CanvasPainter p;
    // A linear easing makes the end points easy to state, and a progress of 7 lies far beyond the
    // curve's end.
    proto_curve_preview(p, {0, 0, 96, 48}, EasingLinear{}, {13, 153, 255, 255}, true, 7);
    ASSERT_EQ(p.shapes().size(), 2u);
    const CanvasShape& line = p.shapes()[0];
    // 49 points span 48 equal steps, here 96 / 48 = 2 units wide. Screen y grows downward, so
    // progress 0 lies at y 48 and progress 1 at y 0.
    ASSERT_EQ(line.points.size(), 49u);
    EXPECT_EQ(line.points.front().x, 0);
    EXPECT_EQ(line.points.front().y, 48);
    EXPECT_EQ(line.points.back().x, 96);
    EXPECT_EQ(line.points.back().y, 0);
    EXPECT_EQ(line.width, 1.5f);
    EXPECT_EQ(p.shapes()[1].centre.x, 96) << "t beyond 1 rests at the end";
    // A fresh painter is needed because the first one still holds its two shapes. The NaN progress
    // must do no harm when no dot is drawn.
    CanvasPainter clear;
    proto_curve_preview(clear, {0, 0, 96, 48}, EasingEaseOut{}, {0, 0, 0, 0}, false,
                        std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(clear.shapes().empty()) << "a transparent line leaves nothing to paint, and no dot was asked";
}

TEST(ProtoCurve, SpringsPreviewUntilTheySettleAndOthersForTheirDuration) {
    EXPECT_DOUBLE_EQ(proto_preview_seconds(EasingEaseIn{}, 450), 0.45);
    // This spring runs into the ten-second cap, and its 300 ms duration plays no part; a plain
    // easing uses its duration, 450 ms giving 0.45 s.
    EXPECT_DOUBLE_EQ(proto_preview_seconds(EasingCustomSpring{1, 100, 0}, 300), 10);
    // A first value of -3 is treated like 1, so a negative number cannot produce a strange preview
    // time.
    EXPECT_DOUBLE_EQ(proto_preview_seconds(EasingCustomSpring{-3, 100, 15}, 300),
                     proto_preview_seconds(EasingCustomSpring{1, 100, 15}, 300));
    EXPECT_LE(proto_preview_seconds(EasingBouncy{}, 300), 10);
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

TEST(ProtoKeys, PressesAreRecordedByTheTriggersKeyNames) {
    // A letter is recorded in upper case whether or not shift is held, and shift adds its own
    // prefix. A modifier pressed alone, or an empty key name, records nothing.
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
    EXPECT_TRUE(drawn("proto_editor_area"));
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    // The press has cleared the target by the end of this frame. The window is checked one frame
    // later, after a frame that began with no target.
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    frame();
    EXPECT_FALSE(drawn("proto_editor_area"));
}

TEST_F(PanelFrames, AnIndexThatNoLongerExistsOrAnotherLayerOrNoSelectionClosesTheEditor) {
    tab().selection = {layer};
    // Index 3 lies past the end of this layer's interactions, so the frame has to drop the target.
    proto_editor_set(ctx, ProtoEditorTarget{layer, 3});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    // This layer is not the selected one, so its editor closes too.
    proto_editor_set(ctx, ProtoEditorTarget{frame_b, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
    // A valid target must outlive a frame; without this step, a panel that closed its editor on
    // every frame would pass the checks above.
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
    tab().selection.clear();
    frame();
    EXPECT_EQ(proto_editor_get(ctx), std::nullopt);
}

TEST_F(PanelFrames, EveryStateDrawsWithoutTouchingTheDocument) {
    const auto revision = tab().revision;
    // The loop takes the list's element type from the first entry, so that one spells out the
    // vector and the rest can stay as braces. The last selection holds an id without a layer.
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
    void key_triggers() {
        // The second layer gets the same empty key trigger, so a recording written to the wrong
        // layer would show up.
        other = add(RectangleKind{}, 100, 100, 20, 20, frame_a);
        Interaction i;
        i.trigger = TriggerKeyPress{};
        i.actions.push_back(ActionBack{});
        (*doc_node_mut(doc_mut(tab()), layer))->set_interactions({i});
        (*doc_node_mut(doc_mut(tab()), other))->set_interactions({i});
    }
    // The layer must still have a first interaction with a key trigger; std::get throws for
    // another trigger kind.
    std::string key_of(NodeId id) {
        return std::get<TriggerKeyPress>(doc_node(*tab().document, id)->interactions()[0].trigger).key;
    }
};

TEST_F(KeyCapture, ACaptureBegunOnOneInteractionNeverWritesAnother) {
    key_triggers();
    tab().selection = {layer};
    proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    frame();
    // The capture names its layer and index itself; it does not follow the editor's target.
    proto_key_capture_start(ctx, layer, 0);
    frame();
    EXPECT_TRUE(proto_key_capture_active(ctx)) << "its row is drawn";
    // The editor moves to another layer's key trigger before a key is pressed.
    tab().selection = {other};
    proto_editor_set(ctx, ProtoEditorTarget{other, 0});
    // Two presses in separate frames: neither the frame in which the editor has moved nor the one
    // after it may store a key.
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
    // Shift arrives as a modifier on the event for K, not as a press of its own, and the recorded
    // name joins the two.
    UiMods shift;
    shift.shift = true;
    frame(std::nullopt, false, {zelto::test::key("K", shift)});
    EXPECT_EQ(key_of(layer), "Shift+K");
    EXPECT_FALSE(proto_key_capture_active(ctx));
    // One press ends the capture and leaves the editor open on the same interaction.
    EXPECT_EQ(proto_editor_get(ctx), (ProtoEditorTarget{layer, 0}));
    proto_key_capture_start(ctx, layer, 0);
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    EXPECT_EQ(key_of(layer), "Shift+K") << "Escape ends a capture without replacing a set key";
}

}  // namespace
}  // namespace zelto::shell::test

namespace zelto::shell::test {
namespace {

TEST(ProtoCurvePlay, ThePreviewPlaysTwiceRestartsOnChangeOrHoverAndRestsAskingNothing) {
    // Empty until the first call, which stores 10.0 as the start. The clock and a frame number are
    // passed in, so the test needs no waiting.
    std::optional<ProtoCurvePlayback> s;
    // 0.3 s of curve: a period of 0.9 s, played twice.
    ProtoCurveStep step = proto_curve_playback(s, 7, 0.3, 10.0, 1, false);
    EXPECT_EQ(step.t, 0);
    EXPECT_EQ(step.repaint_after, 0.033);
    step = proto_curve_playback(s, 7, 0.3, 10.15, 2, false);
    // 0.15 s into a curve of 0.3 s is half way.
    EXPECT_NEAR(step.t, 0.5, 1e-9);
    // 0.6 s is past the curve's 0.3 s but within the 0.9 s period, so the dot waits at the end.
    step = proto_curve_playback(s, 7, 0.3, 10.6, 3, false);
    EXPECT_EQ(step.t, 1) << "the rest after the run";
    // Two periods take 1.8 s and 1.9 s have gone by, so no further repaint is asked for.
    step = proto_curve_playback(s, 7, 0.3, 11.9, 4, false);
    EXPECT_FALSE(step.repaint_after) << "played twice, it rests";
    EXPECT_EQ(step.t, 1);
    // Hovering starts it again and keeps it looping.
    step = proto_curve_playback(s, 7, 0.3, 20.0, 5, true);
    EXPECT_EQ(step.t, 0);
    // 20 s after the restart two periods are long over, so it is the hover that keeps the repaints
    // coming.
    step = proto_curve_playback(s, 7, 0.3, 40.0, 6, true);
    EXPECT_TRUE(step.repaint_after);
    // A changed duration, or a frame in which it was not drawn, restarts it.
    step = proto_curve_playback(s, 8, 0.3, 50.0, 7, false);
    EXPECT_EQ(step.t, 0);
    // The frame number jumps from 7 to 9. That gap alone marks the preview as not drawn in
    // between, so the start moves to 60.0.
    step = proto_curve_playback(s, 8, 0.3, 60.0, 9, false);
    EXPECT_EQ(step.t, 0);
    EXPECT_EQ(s->start, 60.0);
}

}  // namespace
}  // namespace zelto::shell::test
