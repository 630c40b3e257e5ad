// The panel's field editors: what each writes, how a drag becomes one undo step, relative entries
// over mixed values, gestures of other owners, and the watchdog.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixtures/numbers.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/curves/brush.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

using zelto::test::kNaN;
// Used with kNaN for the inputs that are not finite, which the editors must either bring to a
// bound or send as null.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A typed value, which is complete by itself and makes its own undo step.
FieldEdit commit(double v) { return {FieldEditKind::Commit, false, v}; }
// One movement of a drag. Passing finished as true marks the last one, which closes the gesture
// the first one opened.
FieldEdit step(double v, bool finished = false) { return {FieldEditKind::DragStep, finished, v}; }
RelativeEdit rel(RelativeOp op, double operand) { return {op, operand}; }

// Two rectangles on the page, with helpers that read the outcome from three places: the document,
// the undo history and the command log. The width 20.006 of b has more than two decimals on
// purpose, to show how relative entries round their base.
struct FieldEdits : ShellFixture {
    NodeId a = 0, b = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        a = add(RectangleKind{}, 10, 20, 10, 40);
        b = add(RectangleKind{}, 30, 20, 20.006, 40);
    }
    // The id must exist, as the result is dereferenced without a check.
    const Node& node(NodeId id) { return *doc_node(*tab().document, id); }
    // Changes the document directly, past the engine, so preparing a test this way adds no undo
    // step and no log entry.
    Node& edit(NodeId id) { return **doc_node_mut(doc_mut(tab()), id); }
    // The first number of the pair is the count of steps that can be undone.
    std::size_t depth() { return engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first; }
    // There must be at least one step, since at(0) throws on an empty list.
    std::string newest() { return engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).at(0); }
    // Refers into the newest log entry, so it shows the last command only and must be read again
    // after the next one.
    const Json& last_props() { return engine_command_log(ui_engine(ui)).back().args->at("props"); }
};

// Only a scrub becomes a drag step, and its last flag carries over as finished; a typed value
// becomes a commit. Relative entries keep their operator and operand.
TEST(FieldEditConversion, KitEventsBecomeEditorEvents) {
    struct Case {
        NumFieldEdit in;
        NumericFieldEdit out;
    };
    const Case cases[] = {
        {std::monostate{}, std::monostate{}},
        {NumSet{5, NumSource::commit, false}, FieldEdit{FieldEditKind::Commit, false, 5}},
        {NumSet{6, NumSource::scrub, false}, FieldEdit{FieldEditKind::DragStep, false, 6}},
        {NumSet{7, NumSource::scrub, true}, FieldEdit{FieldEditKind::DragStep, true, 7}},
        {NumRelative{NumOp::add, 2}, RelativeEdit{RelativeOp::Add, 2}},
        {NumRelative{NumOp::multiply, 3}, RelativeEdit{RelativeOp::Multiply, 3}},
        {NumRelative{NumOp::divide, 4}, RelativeEdit{RelativeOp::Divide, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(numeric_field_edit(c.in), c.out) << c.in.index();
    // A relative entry has no value of its own until it meets a layer's value, so reading it as a
    // plain edit gives none.
    EXPECT_EQ(field_edit_of(RelativeEdit{}).kind, FieldEditKind::None);
}

// The helpers under the editors. Their different handling of NaN and infinity explains which
// fields below send a bound and which send null.
TEST(FieldEditConversion, BoundsAndNonFiniteValues) {
    // A lone lower bound takes NaN to the bound; two bounds keep NaN, which goes out as null.
    EXPECT_EQ(ui_at_least(kNaN, 0), 0);
    EXPECT_EQ(ui_at_least(-3, 0), 0);
    EXPECT_EQ(ui_at_least(kInf, 0), kInf);
    // A value that is not a number passes through the two-sided clamp unchanged, where 5 is
    // brought to 1.
    EXPECT_TRUE(std::isnan(ui_clamp_keep_nan(kNaN, 0, 1)));
    EXPECT_EQ(ui_clamp_keep_nan(5, 0, 1), 1);
    EXPECT_EQ(ui_json_number(kNaN), Json(nullptr));
    EXPECT_EQ(ui_json_number(kInf), Json(nullptr));
    EXPECT_EQ(ui_json_number(-kInf), Json(nullptr));
    EXPECT_EQ(ui_json_number(2.5), Json(2.5));
    // 0.125 is exact in binary, so this is a true tie: it rounds away from zero, in both
    // directions.
    EXPECT_EQ(ui_round2(0.125), 0.13);
    EXPECT_EQ(ui_round2(-0.125), -0.13);
}

TEST_F(FieldEdits, CommittedValuesPassTheirTransform) {
    ASSERT_TRUE(doc_create_node(doc_mut(tab()), page, EllipseKind{}, "E", 0, 0, 10, 10).has_value());
    const NodeId ids[] = {a};
    using Editor = void (*)(WindowFrame, std::span<const NodeId>, std::string_view, const FieldEdit&);
    struct Case {
        Editor editor;
        const char* key;
        double typed;
        double written;
    };
    // The fraction editor divides by 100 and keeps the result within 0 and 1, so 150 is written as
    // 1. The order of the cases lets each commit change the stored value (smoothing to 1 then 0,
    // the radius to 7 then 0), which the check for one new undo step relies on.
    const Case cases[] = {
        {ui_node_set_fraction, "cornerSmoothing", 150, 1},
        {ui_node_set_fraction, "cornerSmoothing", -5, 0},
        {ui_node_set_number_nonneg, "topLeftRadius", 7, 7},
        {ui_node_set_number_nonneg, "topLeftRadius", -3, 0},
        {ui_node_set_number, "x", -12.5, -12.5},
    };
    for (const Case& c : cases) {
        const std::size_t before = depth();
        c.editor(main_window_frame(ui), std::span<const NodeId>(ids), c.key, commit(c.typed));
        ASSERT_FALSE(engine_command_log(ui_engine(ui)).empty());
        EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "node.set");
        EXPECT_EQ(last_props().at(c.key).get<double>(), c.written) << c.key << " " << c.typed;
        EXPECT_EQ(depth(), before + 1) << "a typed value is one step";
    }
    // Opacity through its editor: percent to a fraction, clamped.
    for (auto [typed, written] : {std::pair{150.0, 1.0}, {-5.0, 0.0}, {40.0, 0.4}}) {
        // The layer stores its opacity as a float, so 40 percent is compared as the float nearest
        // to 0.4.
        ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", commit(typed));
        EXPECT_FLOAT_EQ(node(a).opacity, static_cast<float>(written)) << typed;
    }
}

TEST_F(FieldEdits, ShapeTransformsOnTheirShapes) {
    // Creates the shapes directly in the document, so the only commands logged are those of the
    // editors.
    auto id_of = [&](NodeKind k) {
        auto id = doc_create_node(doc_mut(tab()), page, std::move(k), "S", 0, 0, 10, 10);
        return *id;
    };
    // These are arrays because the cases below hold spans into them; they have to live as long as
    // the loop.
    const NodeId ellipse[] = {id_of(EllipseKind{})};
    const NodeId star[] = {id_of(StarKind{})};
    struct Case {
        void (*editor)(WindowFrame, std::span<const NodeId>, std::string_view, const FieldEdit&);
        std::span<const NodeId> ids;
        const char* key;
        double typed;
        double sent;
    };
    // A sweep is a percentage of the full turn: 50 gives 180 degrees, and -150 is first limited to
    // -100, giving -360. The arc's inner ratio stops at 0.99, short of 1. Point counts round
    // halves up (6.5 to 7) and end at 120, and a star's inner ratio is kept between 0.001 and 1.
    const Case cases[] = {
        {ui_node_set_arc_sweep, ellipse, "arcSweep", 50, 180},
        {ui_node_set_arc_sweep, ellipse, "arcSweep", -150, -360},
        {ui_node_set_arc_sweep, ellipse, "arcSweep", 150, 360},
        {ui_node_set_arc_ratio, ellipse, "arcInner", 100, 0.99},
        {ui_node_set_arc_ratio, ellipse, "arcInner", -5, 0},
        {ui_node_set_point_count, star, "pointCount", 2.5, 3},
        {ui_node_set_point_count, star, "pointCount", 2.6, 3},
        {ui_node_set_point_count, star, "pointCount", 200, 120},
        {ui_node_set_point_count, star, "pointCount", 6.5, 7},
        {ui_node_set_inner_ratio, star, "innerRadius", 0, 0.001},
        {ui_node_set_inner_ratio, star, "innerRadius", 150, 1},
        {ui_node_set_inner_ratio, star, "innerRadius", 38.2, 0.382},
    };
    for (const Case& c : cases) {
        c.editor(main_window_frame(ui), c.ids, c.key, commit(c.typed));
        EXPECT_NEAR(last_props().at(c.key).get<double>(), c.sent, 1e-12) << c.key << " " << c.typed;
    }
    const StarKind& s = *node(star[0]).as<StarKind>();
    // The star keeps the last value sent for each field: 38.2 percent as the ratio, and 7 points
    // from the typed 6.5.
    EXPECT_NEAR(s.inner_ratio, 0.382, 1e-12);
    EXPECT_EQ(s.count, 7u);
}

// Without an edit or without layers an editor must return before it touches the engine. An empty
// command would show in the log, and a gesture opened for nothing would have no later step to
// close it.
TEST_F(FieldEdits, NothingForNoneOrNoIds) {
    const NodeId ids[] = {a};
    const std::size_t log = engine_command_log(ui_engine(ui)).size();
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", std::monostate{});
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", FieldEdit{});
    ui_node_edit_opacity(main_window_frame(ui), {}, "opacity", commit(50));
    // A finished step is the riskiest of these, since it could both open and close a gesture; with
    // no ids it must do neither.
    ui_node_edit_opacity(main_window_frame(ui), {}, "opacity", step(50, true));
    ui_set_node_props(main_window_frame(ui), {}, Json{{"opacity", 0.5}});
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), log);
    EXPECT_FALSE(tab().gesture.has_value()) << "no gesture for nothing";
    EXPECT_EQ(depth(), 0u);
}

// The first step opens a gesture on the tab, later ones run inside it, and the finished one closes
// it. The values reach the document on the way, but the undo history gets one entry for both
// layers.
TEST_F(FieldEdits, ADragIsOneStepNamedEdit) {
    const NodeId ids[] = {a, b};
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(80));
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(60));
    EXPECT_TRUE(tab().gesture.has_value());
    EXPECT_EQ(depth(), 0u) << "no step while the drag runs";
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(30, true));
    EXPECT_FALSE(tab().gesture.has_value());
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(newest(), "Edit");
    EXPECT_FLOAT_EQ(node(a).opacity, 0.3f);
    EXPECT_FLOAT_EQ(node(b).opacity, 0.3f);
    // A drag that comes back to where it began leaves no step.
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(70));
    // The first drag left the opacity at 0.3, so ending on 30 again means nothing changed overall
    // and the depth stays at 1.
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(30, true));
    EXPECT_EQ(depth(), 1u);
}

// The panel may only close a gesture that it opened itself. If its finished step closed the text
// edit's gesture, the typing that follows would be split into a second undo step.
TEST_F(FieldEdits, APanelDragNeverEndsAnotherOwnersGesture) {
    // Typing in a text layer holds the "Edit text" gesture; a panel drag inside it joins and leaves it open.
    const NodeId text = *doc_create_node(doc_mut(tab()), page, TextData{}, "T", 0, 0, 100, 20);
    ASSERT_TRUE(ui_engine(ui).execute("text.edit.begin", Json{{"id", text}}).has_value());
    ASSERT_TRUE(ui_engine(ui).execute("text.edit.insert", Json{{"text", "ab"}}).has_value());
    ASSERT_TRUE(tab().gesture.has_value());
    const NodeId ids[] = {a};
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(50));
    // This step is marked finished, yet the gesture stays open, because the panel joined it and
    // did not start it.
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(40, true));
    ASSERT_TRUE(tab().gesture.has_value()) << "the panel closed the text edit's gesture";
    EXPECT_EQ(tab().gesture->name, "Edit text");
    // False means the mouse button is up. That would end a drag of the panel's own, but this
    // gesture belongs to the text edit.
    ui_panel_gesture_watchdog(main_window_frame(ui), false);
    EXPECT_TRUE(tab().gesture.has_value()) << "the watchdog leaves other owners alone";
    ASSERT_TRUE(ui_engine(ui).execute("text.edit.end", Json::object()).has_value());
    EXPECT_FALSE(tab().gesture.has_value());
    // The opacity change went into the text edit's step: one undo takes back both the typed
    // letters and the new opacity.
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(newest(), "Edit text");
    EXPECT_FLOAT_EQ(node(a).opacity, 0.4f);
}

// The finishing step can fail to arrive, for example when the field disappears during the drag.
// The watchdog then closes the gesture once the button is up and keeps what was changed so far as
// one step.
TEST_F(FieldEdits, TheWatchdogEndsADragWhoseLastStepNeverCame) {
    const NodeId ids[] = {a};
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", step(50));
    // The second argument tells whether the button is held; while it is, a pause between two steps
    // must not cut the drag in two.
    ui_panel_gesture_watchdog(main_window_frame(ui), true);
    EXPECT_TRUE(tab().gesture.has_value()) << "the button is still down";
    ui_panel_gesture_watchdog(main_window_frame(ui), false);
    EXPECT_FALSE(tab().gesture.has_value());
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(newest(), "Edit");
}

// Each layer's new value is worked out from its own current value, then all of them change in a
// single undo step.
TEST_F(FieldEdits, RelativeEntriesApplyToEachLayersOwnValue) {
    const NodeId ids[] = {a, b, 999999};  // a missing id is skipped
    ui_node_edit_width(main_window_frame(ui), ids, "width", rel(RelativeOp::Multiply, 2));
    EXPECT_DOUBLE_EQ(node(a).width, 20);
    // The base is rounded to two decimals before the operation: 20.006 counts as 20.01, and
    // doubled that is 40.02. Doubling first would give 40.012 and then 40.01.
    EXPECT_DOUBLE_EQ(node(b).width, 40.02);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(newest(), "Edit");

    // These direct edits make no undo step, so the depth of 2 below comes from the two relative
    // entries alone.
    edit(a).opacity = 0.95f;
    edit(b).opacity = 0.2f;
    // The operand is in percent, as the field shows it: 95 + 10 is limited to 100, and 20 + 10
    // gives 30.
    ui_node_edit_opacity(main_window_frame(ui), ids, "opacity", rel(RelativeOp::Add, 10));
    EXPECT_FLOAT_EQ(node(a).opacity, 1);
    EXPECT_FLOAT_EQ(node(b).opacity, 0.3f);
    EXPECT_EQ(depth(), 2u);

    // Dividing by zero, or a result that is not finite, sends nothing and makes no step.
    ui_node_edit_width(main_window_frame(ui), ids, "width", rel(RelativeOp::Divide, 0));
    // 1e308 * 10 is beyond the largest double, so the operand is already infinity and no layer
    // gets a finite result.
    ui_node_edit_width(main_window_frame(ui), ids, "width", rel(RelativeOp::Multiply, 1e308 * 10));
    EXPECT_EQ(depth(), 2u);
    EXPECT_FALSE(tab().gesture.has_value());
}

// Many layers change in one command; when the main component refuses one (a copied layer's size),
// the others still change, in one step, and the refusal is reported.
TEST_F(FieldEdits, ARelativeEntryThatOneLayerRefusesStillChangesTheOthers) {
    // The card becomes a main component and its instance holds a copy of bg. The size of that copy
    // follows bg, so the engine refuses to set it directly.
    const NodeId card = add(FrameKind{}, 0, 100, 100, 40);
    const NodeId bg = add(RectangleKind{}, 0, 0, 30, 10, card);
    ASSERT_TRUE(ui_engine(ui).execute("component.create", Json{{"ids", {card}}}).has_value());
    auto inst = ui_engine(ui).execute("instance.create", Json{{"component", card}, {"x", 300}, {"y", 400}});
    ASSERT_TRUE(inst.has_value());
    const NodeId copy = doc_node(*tab().document, (*inst)["id"].get<NodeId>())->children.at(0);
    // Creating the component and the instance may have added steps, so the test compares with the
    // depth from here.
    const std::size_t before = depth();
    // The refused copy stands between the other layers, which shows that its refusal does not stop
    // the ones after it.
    const NodeId ids[] = {a, copy, b, bg};
    ui_node_edit_width(main_window_frame(ui), ids, "width", rel(RelativeOp::Multiply, 2));
    EXPECT_DOUBLE_EQ(node(a).width, 20);
    EXPECT_DOUBLE_EQ(node(b).width, 40.02);
    EXPECT_DOUBLE_EQ(node(bg).width, 60);
    // The main layer bg goes from 30 to 60 and the copy takes over that width.
    EXPECT_DOUBLE_EQ(node(copy).width, 60) << "the copy follows its main, not the entry";
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(newest(), "Edit");
    EXPECT_FALSE(tab().gesture.has_value());
}

// The base of a relative entry has to be what the field shows, not the raw stored value. The three
// parts check this for a rotation, a position inside a group, and unequal corners.
TEST_F(FieldEdits, RelativeBasesOfRotationPositionAndCorners) {
    // Half a turn reads as 180, so +90 writes 270.
    edit(a).transform = Affine{{-1, 0, 0, -1, 20, 60}};
    const NodeId one[] = {a};
    ui_node_edit_rotation(main_window_frame(ui), one, "rotation", rel(RelativeOp::Add, 90));
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().args->at("props").at("rotation").get<double>(), 270);

    // Positions are read through groups: a layer in a group in a frame moves from its place in the frame.
    Document& d = doc_mut(tab());
    const NodeId frame = *doc_create_node(d, page, FrameKind{}, "F", 100, 100, 200, 200);
    const NodeId group = *doc_create_node(d, frame, GroupKind{}, "G", 10, 10, 50, 50);
    const NodeId inner = *doc_create_node(d, group, RectangleKind{}, "R", 5, 7, 10, 10);
    const NodeId in_group[] = {inner};
    // This editor also takes the document, since finding the position in the frame means adding up
    // the transforms of the groups in between.
    ui_node_edit_x(main_window_frame(ui), in_group, "x", rel(RelativeOp::Add, 10), *tab().document);
    const Json& props = engine_command_log(ui_engine(ui)).back().args->at("props");
    // Read after the edit, so it gives the new position. Had the entry started from the layer's
    // place in the group, the x sent would miss the group's own offset.
    const Affine through = doc_node_transform_through_groups(*tab().document, inner);
    EXPECT_EQ(props.at("x").get<double>(), through.e());

    // Corners: the common radius when equal, else the largest.
    Corners c;
    // One corner differs, so the base is the largest radius: 8 + 1 = 9, sent as one cornerRadius
    // for all four.
    c.radii = {4, 4, 4, 8};
    edit(a).set_corners(c);
    ui_node_edit_corner_radius(main_window_frame(ui), one, "cornerRadius", rel(RelativeOp::Add, 1));
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().args->at("props").at("cornerRadius").get<double>(), 9);
}

// Both strokes start at a weight of 1, so adding 2 gives 3 on each, in a single step.
TEST_F(FieldEdits, RelativeStrokeWeightOfEachLayer) {
    const NodeId ids[] = {a, b};
    ui_node_edit_stroke_weight(main_window_frame(ui), ids, "strokeWeight", rel(RelativeOp::Add, 2));
    EXPECT_EQ(node(a).stroke().weight, 3);
    EXPECT_EQ(node(b).stroke().weight, 3);
    EXPECT_EQ(depth(), 1u);
}

// A grid field cannot be written by itself: every edit sends the complete list, built from the
// list the caller passes in and not from the document. The context holds the layers, that list and
// the index of the edited grid.
TEST_F(FieldEdits, LayoutGridFieldsWriteTheWholeList) {
    const NodeId frame = add(FrameKind{}, 0, 0, 200, 100);
    LayoutGrid stretched;
    stretched.kind = GridKind::columns;
    LayoutGrid centred = stretched;
    centred.align = GridAlign::center;
    centred.count = 3;
    const LayoutGrid grids[] = {stretched, centred};
    const NodeId ids[] = {frame};
    // Turns the sent list back into grids. The command carries camel-case keys while the decoder
    // reads snake-case ones, so the keys are converted first.
    auto sent = [&](std::size_t i) {
        return json_de_vec_layout_grid_e(json_keys_camel_to_snake(last_props().at("grids"))).value().at(i);
    };
    // Count: rounded, at least 1 when stretched and 0 otherwise, at most 1000.
    struct Case {
        std::size_t index;
        double typed;
        std::uint32_t count;
    };
    // A typed 0 becomes 1 for the stretched grid and stays 0 for the centred one; 5000 is cut to
    // 1000, 2.5 rounds to 3, and NaN falls to the lower bound.
    for (const Case& c : std::to_array<Case>({{0, 0, 1}, {1, 0, 0}, {0, 5000, 1000}, {1, 2.5, 3}, {0, kNaN, 1}})) {
        ui_grid_set_count(main_window_frame(ui), commit(c.typed), "node.set", {ids, grids, c.index});
        EXPECT_EQ(sent(c.index).count, c.count) << c.index << " " << c.typed;
        // Each case starts from the same unchanged list, so counts sent by earlier cases do not
        // show up here.
        EXPECT_EQ(sent(1 - c.index), grids[1 - c.index]) << "the other grid goes out unchanged";
    }
    // The last case typed NaN for the stretched grid, which gave the lower bound of 1.
    EXPECT_EQ(node(frame).grids().at(0).count, 1u) << "the last count reached the frame";

    // Opacity: percent to the colour's alpha, clamped; not finite stores 0.
    for (auto [typed, alpha] : std::to_array<std::pair<double, float>>({{50, 0.5f}, {150, 1}, {-3, 0}, {kInf, 0}})) {
        ui_grid_set_opacity(main_window_frame(ui), commit(typed), "node.set", {ids, grids, 1});
        EXPECT_FLOAT_EQ(sent(1).color.a, alpha) << typed;
        // Only the alpha changes; the rest of the colour comes from the caller's list.
        EXPECT_EQ(sent(1).color.r, centred.color.r);
    }
    // Another field through the caller's setter; an index past the end sends the list unchanged.
    ui_grid_set_field(main_window_frame(ui), commit(24), "node.set", {ids, grids, 0}, [](LayoutGrid& g, double v) { g.gutter = v; });
    EXPECT_EQ(sent(0).gutter, 24);
    // The list has two grids, so index 2 is one past the end: the setter is not applied to any of
    // them, but the command is still sent.
    ui_grid_set_field(main_window_frame(ui), commit(24), "node.set", {ids, grids, 2}, [](LayoutGrid& g, double v) { g.gutter = v; });
    EXPECT_EQ(sent(0), stretched);
    EXPECT_EQ(sent(1), centred);

    // A drag of the count is one step "Edit".
    const std::size_t before = depth();
    // The steps carry 6, 7 and 8, and the third one is marked finished, so the frame ends with 8
    // columns.
    for (int i = 0; i < 3; ++i) ui_grid_set_count(main_window_frame(ui), step(6 + i, i == 2), "node.set", {ids, grids, 1});
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(newest(), "Edit");
    EXPECT_EQ(node(frame).grids().at(1).count, 8u);
}

// Covers editors that send more than the edited field: a track's address and sizing, the alignment
// next to the gap, and the second coordinate of a cell.
TEST_F(FieldEdits, TrackCrossGapAndCellFields) {
    const NodeId frame = add(FrameKind{}, 0, 0, 200, 100);
    AutoLayout al;
    al.mode = LayoutMode::grid;
    // Set to spread out so that the cross gap edit below has an alignment to leave.
    al.content_align = ContentAlign::spaceBetween;
    edit(frame).set_layout(al);
    const NodeId ids[] = {frame};

    // A track's size: the caller's base with the sizing and a value of at least 0.
    const Json base{{"ids", Json::array({frame})}, {"axis", "columns"}, {"index", 1}};
    // The context points to the caller's base, which must live through the call, and its flag
    // chooses between "fixed" and "fill". The typed -4 is written as 0.
    ui_track_set_size(main_window_frame(ui), commit(-4), "layout.setTrack", {&base, false});
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "layout.setTrack");
    Json want = base;
    want["sizing"] = "fixed";
    want["value"] = 0.0;
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().args, want);
    ui_track_set_size(main_window_frame(ui), commit(2), "layout.setTrack", {&base, true});
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().args->at("sizing"), "fill");
    // The address had index 1, the second column, so there must be two tracks before the next line
    // reads that one.
    ASSERT_EQ(node(frame).layout()->column_tracks.size(), 2u);
    EXPECT_EQ(node(frame).layout()->column_tracks[1], (GridTrack{Sizing::fill, 2}));

    // The gap between wrapped lines also leaves the spread-out content alignment.
    ui_layout_set_cross_gap(main_window_frame(ui), commit(12), "node.set", ids);
    // Both keys go out in one command, so the gap and the alignment change together and are undone
    // together.
    EXPECT_EQ(last_props(), (Json{{"crossGap", 12.0}, {"contentAlign", "auto"}}));
    EXPECT_EQ(node(frame).layout()->cross_gap, 12);
    EXPECT_EQ(node(frame).layout()->content_align, ContentAlign::auto_);
    ui_layout_set_cross_gap(main_window_frame(ui), commit(-2), "node.set", ids);
    EXPECT_EQ(last_props().at("crossGap"), 0.0);

    // Cell fields are 1-based; both coordinates are always written, 0-based and at least 0.
    const NodeId child = add(RectangleKind{}, 0, 0, 10, 10, frame);
    struct Case {
        bool row;
        double typed, other;
        double column, row_sent;
    };
    // The context's other value is 1-based as well. Typing column 1 beside row 2 sends column 0
    // and row 1; typing 0 would give -1 and is held at 0, and NaN also ends at 0.
    for (const Case& c : std::to_array<Case>({{false, 1, 2, 0, 1}, {false, 0, 2, 0, 1}, {true, 3, 2, 1, 2},
                                              {true, kNaN, 1, 0, 0}})) {
        const GridCellContext ctx{child, c.other};
        if (c.row) ui_grid_cell_set_row(main_window_frame(ui), commit(c.typed), "node.set", ctx);
        else ui_grid_cell_set_column(main_window_frame(ui), commit(c.typed), "node.set", ctx);
        EXPECT_EQ(engine_command_log(ui_engine(ui)).back().args->at("ids"), Json::array({child}));
        EXPECT_EQ(last_props(), (Json{{"gridColumn", c.column}, {"gridRow", c.row_sent}})) << c.row << c.typed;
    }
    // The last case typed NaN as the row, and the cell landed in the first one.
    EXPECT_EQ(node(child).child_layout().grid_row, 0u);
}

TEST_F(FieldEdits, DashAndBrushFieldsWriteTheWholeValue) {
    const NodeId ids[] = {a, b};
    // Dashes are always two entries, the other one the current value (null when not finite).
    struct Dash {
        bool gap_field;
        double typed, other;
        Json sent;
    };
    // The dash comes first and the gap second, whichever field was edited. The typed value is
    // brought to at least 0, so -3 and NaN both become 0, while the other value is passed as it is
    // and an infinite one turns into null.
    for (const Dash& d : std::to_array<Dash>({{false, -3, 4, Json::array({0.0, 4.0})},
                                              {false, 6, 2, Json::array({6.0, 2.0})},
                                              {true, 5, 6, Json::array({6.0, 5.0})},
                                              {true, kNaN, kInf, Json::array({nullptr, 0.0})}})) {
        if (d.gap_field) ui_node_set_dash_gap(main_window_frame(ui), ids, d.other, commit(d.typed));
        else ui_node_set_dash(main_window_frame(ui), ids, d.other, commit(d.typed));
        EXPECT_EQ(last_props().at("dashes"), d.sent) << d.gap_field << " " << d.typed;
    }
    ui_node_set_dash_gap(main_window_frame(ui), ids, 8, commit(3));
    // Editing the gap with 8 as the current dash stores 8 and 3 on both layers.
    EXPECT_EQ(node(b).stroke().dashes, (std::vector<double>{8, 3}));

    // A brush goes out whole, the edited field replaced and every number brought into range.
    const std::string preset(brush_presets().front().id);
    // In order: preset, spacing, size jitter, rotation jitter, scatter, and a last number that no
    // editor here changes. The scatter of 7 is out of range on purpose: it goes out as 4 even when
    // another field is edited.
    const Brush current{preset, 2, 0.25, 0.5, 7, 42};
    using Editor = void (*)(WindowFrame, std::span<const NodeId>, const Brush&, const FieldEdit&);
    struct Case {
        Editor editor;
        double typed;
        Brush want;
    };
    // Spacing falls back to 1.5 when NaN and ends at 100. The two jitters are typed in percent and
    // kept within 0 and 1, so 150 gives 1, but infinity gives 0. A negative scatter becomes 0.
    for (const Case& c : std::to_array<Case>({
             {ui_node_set_brush_spacing, 3, {preset, 3, 0.25, 0.5, 4, 42}},
             {ui_node_set_brush_spacing, kNaN, {preset, 1.5, 0.25, 0.5, 4, 42}},
             {ui_node_set_brush_spacing, 500, {preset, 100, 0.25, 0.5, 4, 42}},
             {ui_node_set_brush_scatter, -1, {preset, 2, 0.25, 0.5, 0, 42}},
             {ui_node_set_brush_size_jitter, 50, {preset, 2, 0.5, 0.5, 4, 42}},
             {ui_node_set_brush_rotation_jitter, 150, {preset, 2, 0.25, 1, 4, 42}},
             {ui_node_set_brush_rotation_jitter, kInf, {preset, 2, 0.25, 0, 4, 42}},
         })) {
        c.editor(main_window_frame(ui), std::span<const NodeId>(ids), current, commit(c.typed));
        EXPECT_EQ(json_de_brush_e(last_props().at("brush")).value(), c.want) << c.typed;
        // The brush is compared in the command and again on the layer, so a value that the engine
        // changed or refused would show here.
        EXPECT_EQ(node(a).stroke().brush, c.want) << c.typed;
    }
    // Nothing for no ids; a drag is one step.
    const std::size_t log = engine_command_log(ui_engine(ui)).size();
    ui_node_set_brush_scatter(main_window_frame(ui), {}, current, commit(1));
    ui_node_set_dash(main_window_frame(ui), {}, 1, commit(1));
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), log);
    const std::size_t before = depth();
    // Every step of the drag gets the same starting brush and replaces only the scatter, so the
    // steps do not build on each other.
    for (int i = 0; i < 3; ++i) ui_node_set_brush_scatter(main_window_frame(ui), ids, current, step(i, i == 2));
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(newest(), "Edit");
}

// A command of the test that records its arguments and renames the first page, so it changes the document.
CommandSpec recorder(std::vector<Json>& seen) {
    static std::vector<Json>* sink = nullptr;
    sink = &seen;
    CommandSpec c;
    c.id = "test.point";
    c.title = "Point";
    c.mutates = true;
    c.handler = [](Engine& e, const Json& args) -> CmdResult {
        sink->push_back(args);
        DocTab& t = *e.active_tab();
        Node& p = **doc_node_mut(doc_mut(t), t.page);
        // The page takes the arguments as its name, so commands with different arguments leave
        // different documents and each one can count as an undo step.
        p.name = args.dump();
        return Json::object();
    };
    return c;
}

// Point editors run whichever command they are given and send only the edited field, plus an index
// or a side where one is needed. The calls below are in the same order as the expected arguments.
TEST_F(FieldEdits, PointEditorsSendTheirArgumentsAndADragIsOneStep) {
    std::vector<Json> seen;
    ui_engine(ui).add_local_command(recorder(seen));
    ui_point_edit_width_t(main_window_frame(ui), "test.point", commit(50), 3);
    // The position along the path is typed in percent but not limited: 150 is sent as 1.5.
    ui_point_edit_width_t(main_window_frame(ui), "test.point", commit(150), 3);
    ui_point_edit_width_side(main_window_frame(ui), "test.point", commit(-3), 1, "left");
    ui_point_edit_x(main_window_frame(ui), "test.point", commit(-3));
    ui_point_edit_y(main_window_frame(ui), "test.point", commit(kNaN));
    // The bounds follow the helpers tested at the top: a lone lower bound of 0 lets infinity
    // through, which then goes out as null, while NaN for the height is taken to 0. The y value
    // has no bound, so its NaN becomes null.
    ui_point_edit_box_width(main_window_frame(ui), "test.point", commit(kInf));
    ui_point_edit_box_height(main_window_frame(ui), "test.point", commit(kNaN));
    ui_point_edit_width(main_window_frame(ui), "test.point", commit(4), 0);
    const Json want[] = {
        Json{{"index", 3}, {"t", 0.5}},
        Json{{"index", 3}, {"t", 1.5}},
        Json{{"index", 1}, {"side", "left"}, {"width", 0.0}},
        Json{{"x", -3.0}},
        Json{{"y", nullptr}},
        Json{{"width", nullptr}},
        Json{{"height", 0.0}},
        Json{{"index", 0}, {"width", 4.0}},
    };
    // The sizes must match before the loop uses one index for both lists.
    ASSERT_EQ(seen.size(), std::size(want));
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], want[i]) << i;
    // Eight commits make eight steps, since each one changed the page's name.
    EXPECT_EQ(depth(), std::size(want));

    seen.clear();
    // The drag sends 0, 2, 4 and 6 and the command runs for each of them, but the gesture joins
    // the four changes into one undo step.
    for (int i = 0; i < 4; ++i) ui_point_edit_radius(main_window_frame(ui), "test.point", step(i * 2.0, i == 3));
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back(), (Json{{"radius", 6.0}}));
    EXPECT_EQ(depth(), std::size(want) + 1);
    // Point drags name their step "Edit points", unlike the layer fields, whose drags are named
    // "Edit".
    EXPECT_EQ(newest(), "Edit points");
}

}  // namespace
}  // namespace zelto::shell
