/*
 * Exercises the commands that add, remove, set and reorder a layer's fills, strokes and effects,
 * run against a test engine. Each test sets up layers through `edit`, which bypasses the commands,
 * then runs a command and reads the result back through `node` and `tab`. Besides the list itself,
 * the tests watch what hangs on it: variable bindings keyed by entry index, the linked style, the
 * undo stack and the document value. Refused calls are checked by exact message in most places,
 * often followed by a check that the layer kept its old state. Later steps in a test build on the
 * state left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "areas/paint/effect.hpp"
#include "areas/paint/fill.hpp"
#include "edit_lists_fixture.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::args_of;
using PaintLists = test::EditLists;

// Default grey expected for a new fill on a rectangle or text layer, about 0.851. It is kept as a
// float division because the tests compare whole colours with ==.
constexpr float kGrey = 217.0f / 255.0f;

// Throws when the paint is of another kind, so a wrong paint fails the test with a message instead
// of dereferencing null. Opacity isn't part of the result: it sits on the Paint, not in the
// colour.
Color solid_color(const Paint& p) {
    const auto* s = std::get_if<SolidPaint>(&p.kind);
    if (!s) throw std::runtime_error("not a solid paint");
    return s->color;
}

// Leaves every field except the stops at its default, so two gradients built here differ in their
// stops alone. The stop binding test relies on that when it replaces one gradient with another.
Paint gradient(std::vector<ColorStop> stops) {
    Gradient g;
    g.stops = std::move(stops);
    return Paint{g};
}

TEST_F(PaintLists, AddPicksTheDefaultByKindAndAppendsOnTop) {
    NodeId frame = make(FrameKind{}, 0, 0, 100, 100);
    NodeId r = rect();
    NodeId text = make(TextData{}, 0, 0, 10, 10);
    // The red fill already in place tells appending from replacing: afterwards the list must have
    // two entries, with the new one at index 1.
    edit(r).fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1})};
    // The next command passes no `ids`, so it has to take its targets from this selection. Three
    // kinds of layer in one call show that the default is picked per layer, white for the frame
    // and grey for the other two.
    engine_set_selection(e, {frame, r, text});
    run("fill.add", Json::object());
    EXPECT_EQ(solid_color(node(frame).fills().back()), (Color{1, 1, 1, 1}));
    ASSERT_EQ(node(r).fills().size(), 2u);
    EXPECT_EQ(solid_color(node(r).fills()[1]), (Color{kGrey, kGrey, kGrey, 1}));
    EXPECT_EQ(solid_color(node(text).fills().back()), (Color{kGrey, kGrey, kGrey, 1}));
    EXPECT_EQ(tab().undo.back().label, "Add fill");

    // stroke.add touches only the stroke list.
    edit(r).stroke_mut().weight = 3;
    // The weight of 3 was set beforehand so that a stroke.add which reset the stroke's other
    // settings would show up below.
    run("stroke.add", args_of({{"ids", ids({r})}}));
    ASSERT_EQ(node(r).strokes().size(), 1u);
    EXPECT_EQ(node(r).strokes()[0], doc_solid_paint(Color{0, 0, 0, 1}));
    EXPECT_EQ(node(r).stroke().weight, 3);
}

TEST_F(PaintLists, AddReadsPaintThenColor) {
    NodeId r = rect();
    edit(r).fills_mut().clear();
    // The last two hex digits don't stay in the colour. 0x80 is 128, so the paint gets opacity
    // 128/255, about 0.502, while the colour keeps alpha 1.
    run("fill.add", args_of({{"ids", ids({r})}, {"paint", "#FF000080"}}));
    const Paint& red = node(r).fills().back();
    EXPECT_EQ(solid_color(red), (Color{1, 0, 0, 1}));
    EXPECT_NEAR(red.opacity, 128.0 / 255.0, 1e-6);
    // A null `paint` counts as not given, so `color` is read instead. A `paint` of the wrong type,
    // as in the next calls, is an error and does not fall through to the default.
    run("fill.add", args_of({{"ids", ids({r})}, {"paint", nullptr}, {"color", "blue"}}));
    EXPECT_EQ(solid_color(node(r).fills().back()), (Color{0, 0, 1, 1}));
    EXPECT_EQ(err("fill.add", args_of({{"ids", ids({r})}, {"paint", 12}})), "invalid parameters for `fill`: invalid paint");
    EXPECT_EQ(err("stroke.add", args_of({{"ids", ids({r})}, {"paint", true}})),
              "invalid parameters for `stroke`: invalid paint");
    // Two successful adds on a cleared list give two entries, so neither refused call left a
    // partial paint behind.
    EXPECT_EQ(node(r).fills().size(), 2u);
    // No `ids` and no selection is reported as the command being unavailable, which is a different
    // error from a bad parameter or from an id that doesn't exist.
    EXPECT_EQ(err("fill.add", Json::object()), "command `fill` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("fill.add", args_of({{"ids", ids({999})}})), "no such node 999");
}

TEST_F(PaintLists, RemoveTakesEachLayersTopOrTheGivenIndex) {
    NodeId a = rect(), b = rect(), empty = rect();
    edit(a).fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1}), doc_solid_paint(Color{0, 1, 0, 1})};
    edit(b).fills_mut() = {doc_solid_paint(Color{0, 0, 1, 1})};
    // Without an index each layer loses its own last entry: `a` goes from red, green to red, and
    // `b` from one fill to none. A layer with nothing to remove doesn't make the call fail.
    run("fill.remove", args_of({{"ids", ids({a, b, empty})}}));
    ASSERT_EQ(node(a).fills().size(), 1u);
    EXPECT_EQ(solid_color(node(a).fills()[0]), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(node(b).fills().empty());

    // Nothing left to remove: without an index, success without a new document value or undo step;
    // an index that no target's list reaches is refused, naming it.
    auto before = tab().document;
    // Taken together with `before`, so the checks below can show that neither the no-op nor the
    // refused calls left an undo step.
    std::size_t depth = tab().undo.size();
    run("fill.remove", args_of({{"ids", ids({b, empty})}}));
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(err("fill.remove", args_of({{"ids", ids({b, empty})}, {"index", 0}})),
              "invalid parameters for `fill`: `index` is past the end: no fill 0 (the layer has 0)");
    // An index is refused when it reaches none of the target lists. Here `a` has one fill and `b`
    // none, so index 1 is past both, and the message quotes the count of 1 from `a`.
    EXPECT_EQ(err("fill.remove", args_of({{"ids", ids({a, b})}, {"index", 1}})),
              "invalid parameters for `fill`: `index` is past the end: no fill 1 (the layer has 1)");
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(tab().undo.size(), depth);

    // A fraction and a negative number are numbers but not usable positions, so they get the range
    // message, while text gets the type message below. Negative indexes do not count from the end
    // here, unlike in fill.set.
    for (Json bad : {Json(1.5), Json(-1)})
        EXPECT_EQ(err("fill.remove", args_of({{"ids", ids({a})}, {"index", bad}})),
                  "invalid parameters for `fill`: `index` out of range");
    EXPECT_EQ(err("stroke.remove", args_of({{"ids", ids({a})}, {"index", "x"}})),
              "invalid parameters for `stroke`: `index` must be a number");
}

TEST_F(PaintLists, RemoveRenumbersBindingsOfLaterEntries) {
    NodeId r = rect();
    edit(r).fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1}), doc_solid_paint(Color{0, 1, 0, 1})};
    // Binding keys carry the list name and the entry index, so they go stale when an entry is
    // removed. The stroke key is there to show that removing a fill leaves other lists' keys
    // alone.
    edit(r).bound_mut() = {{"fills/0/color", "VariableID:1"}, {"fills/1/color", "VariableID:2"}, {"strokes/0/color", "VariableID:3"}};
    run("fill.remove", args_of({{"ids", ids({r})}, {"index", 0}}));
    // The removed entry's binding goes with it, and `fills/1/color` becomes `fills/0/color`, so
    // VariableID:2 still drives the green fill it was bound to.
    EXPECT_EQ(node(r).bound(), (std::map<std::string, std::string>{{"fills/0/color", "VariableID:2"},
                                                                  {"strokes/0/color", "VariableID:3"}}));
}

TEST_F(PaintLists, SetIndexAndErrors) {
    NodeId r = rect();
    edit(r).fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1}), doc_solid_paint(Color{0, 1, 0, 1})};
    edit(r).styles_mut().fill = "S:1";
    EXPECT_EQ(err("fill.set", args_of({{"ids", ids({r})}, {"index", 5}, {"color", "blue"}})),
              "invalid parameters for `fill.set`: no paint at index 5");
    EXPECT_EQ(err("fill.set", args_of({{"ids", ids({r})}, {"paint", "nonsense"}})),
              "invalid parameters for `fill.set`: invalid paint");
    EXPECT_EQ(err("fill.set", args_of({{"ids", ids({r})}, {"index", "abc"}, {"color", "blue"}})),
              "invalid parameters for `fill.set`: `index` must be a number");
    // With no index, fill.set edits the last entry, the one drawn on top. Of two fills that is
    // index 1, so the red one at index 0 must stay as it was.
    run("fill.set", args_of({{"ids", ids({r})}, {"color", "blue"}}));
    EXPECT_EQ(solid_color(node(r).fills()[1]), (Color{0, 0, 1, 1}));
    EXPECT_EQ(solid_color(node(r).fills()[0]), (Color{1, 0, 0, 1}));
    // Editing the list by hand drops the link to the shared style, since the fills no longer match
    // what the style holds.
    EXPECT_FALSE(node(r).styles().fill.has_value());
    // A negative index counts from the end: -2 in a list of two is entry 0. The word "off" is
    // accepted as false for `visible`.
    run("fill.set", args_of({{"ids", ids({r})}, {"index", -2}, {"visible", "off"}, {"blend", "multiply"}}));
    EXPECT_FALSE(node(r).fills()[0].visible);
    EXPECT_EQ(node(r).fills()[0].blend, BlendMode::multiply);
    EXPECT_EQ(tab().undo.back().label, "Set fill");
}

TEST_F(PaintLists, SetColourAndOpacity) {
    NodeId r = rect();
    edit(r).fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1})};
    run("fill.set", args_of({{"ids", ids({r})}, {"color", "#00FF0080"}}));
    EXPECT_EQ(solid_color(node(r).fills()[0]), (Color{0, 1, 0, 1}));
    EXPECT_NEAR(node(r).fills()[0].opacity, 128.0 / 255.0, 1e-6);
    // A colour written without alpha digits leaves the opacity alone, so the 128/255 from the
    // previous call must survive.
    run("fill.set", args_of({{"ids", ids({r})}, {"color", "#0000FF"}}));
    EXPECT_NEAR(node(r).fills()[0].opacity, 128.0 / 255.0, 1e-6);

    struct Case {
        Json opacity;
        float want;
    };
    // Numbers above 1 are read as percentages and the rest as fractions: 50 gives 0.5, 1 stays
    // fully opaque, and 1.5 means 1.5%, or 0.015. Negative values end at 0.
    for (const auto& c : std::to_array<Case>({{50, 0.5f}, {1, 1.0f}, {1.5, 0.015f}, {"50%", 0.5f}, {-3, 0.0f}})) {
        run("fill.set", args_of({{"ids", ids({r})}, {"opacity", c.opacity}}));
        EXPECT_NEAR(node(r).fills()[0].opacity, c.want, 1e-6) << c.opacity.dump();
    }
    // A copy, not a reference, so it still holds the old value if a refused call were to alter the
    // entry.
    Paint kept = node(r).fills()[0];
    edit(r).styles_mut().fill = "S:1";
    // A colour that doesn't read is refused: the paint and its style stay as they were.
    for (const Json& bad : {Json("nonsense"), Json(true), Json::array({"a"}), Json::object()})
        EXPECT_EQ(err("fill.set", args_of({{"ids", ids({r})}, {"color", bad}})),
                  "invalid parameters for `fill.set`: `color` must be a colour")
            << bad.dump();
    EXPECT_EQ(node(r).fills()[0], kept);
    EXPECT_EQ(node(r).styles().fill, std::optional<std::string>("S:1"));
    // Changing the opacity alone is enough to detach the style, which had just survived the
    // refused colours.
    run("fill.set", args_of({{"ids", ids({r})}, {"opacity", 0.5}}));
    EXPECT_FALSE(node(r).styles().fill.has_value());
}

TEST_F(PaintLists, SetOnAnEmptyListStartsFromTheDefault) {
    NodeId frame = make(FrameKind{}, 0, 0, 10, 10);
    edit(frame).fills_mut().clear();
    // With no entry to edit, a default paint is created first and the arguments are applied to it,
    // so the list ends with one red fill and not an error.
    run("fill.set", args_of({{"ids", ids({frame})}, {"color", "red"}}));
    ASSERT_EQ(node(frame).fills().size(), 1u);
    EXPECT_EQ(solid_color(node(frame).fills()[0]), (Color{1, 0, 0, 1}));
    // Here index 0 exists, so the entry is edited in place. The null `paint` is again treated as
    // absent and must neither clear the fill nor add a second one.
    run("fill.set", args_of({{"ids", ids({frame})}, {"index", 0}, {"paint", nullptr}, {"opacity", 0.3}}));
    EXPECT_EQ(node(frame).fills().size(), 1u);
    NodeId r = rect();
    // Strokes start from their own default, black, and the requested opacity then goes on top of
    // it.
    run("stroke.set", args_of({{"ids", ids({r})}, {"opacity", 0.5}}));
    ASSERT_EQ(node(r).strokes().size(), 1u);
    EXPECT_EQ(solid_color(node(r).strokes()[0]), (Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(node(r).strokes()[0].opacity, 0.5f);
    r = rect();
    // Comparing the whole paint shows that opacity 1 means fully opaque and not 1%, with nothing
    // else changed from the default.
    run("fill.set", args_of({{"ids", ids({r})}, {"opacity", 1}}));
    EXPECT_EQ(node(r).fills()[0], doc_solid_paint(Color{kGrey, kGrey, kGrey, 1}));
}

TEST_F(PaintLists, SetKeepsGradientStopBindingsOnTheirStops) {
    NodeId r = rect();
    const ColorStop s0{0, Color{1, 0, 0, 1}}, s1{0.5f, Color{0, 1, 0, 1}}, s2{1, Color{0, 0, 1, 1}};
    edit(r).fills_mut() = {doc_solid_paint(Color{1, 1, 1, 1}), gradient({s0, s1, s2})};
    // The last key belongs to the other fill. It must survive every edit below, which are all
    // aimed at index 1.
    edit(r).bound_mut() = {{"fills/1/stops/0/color", "VariableID:0"},
                     {"fills/1/stops/1/color", "VariableID:1"},
                     {"fills/1/stops/2/color", "VariableID:2"},
                     {"fills/0/stops/1/color", "VariableID:9"}};
    // The middle stop removed: its binding goes, the top one moves down.
    run("fill.set", args_of({{"ids", ids({r})}, {"index", 1}, {"paint", json_ser_paint_e(gradient({s0, s2}))}}));
    // The new stops are matched with the old ones by content: s0 stays at 0, s1 has no match and
    // loses VariableID:1, and s2 goes from position 2 to 1, taking VariableID:2 along.
    EXPECT_EQ(node(r).bound(), (std::map<std::string, std::string>{{"fills/0/stops/1/color", "VariableID:9"},
                                                                  {"fills/1/stops/0/color", "VariableID:0"},
                                                                  {"fills/1/stops/1/color", "VariableID:2"}}));
    // Same stop count with a changed colour: bindings stay.
    const ColorStop moved{1, Color{1, 1, 0, 1}};
    run("fill.set", args_of({{"ids", ids({r})}, {"index", 1}, {"paint", json_ser_paint_e(gradient({s0, moved}))}}));
    // Three is the two stop bindings of fill 1 plus the one on fill 0. With equal stop counts the
    // positions still pair up, so a recoloured stop keeps its variable.
    EXPECT_EQ(node(r).bound().size(), 3u);
    // Two stops to one where the rest does not line up: bindings stay.
    run("fill.set", args_of({{"ids", ids({r})}, {"index", 1}, {"paint", json_ser_paint_e(gradient({s2}))}}));
    // The old stops are s0 and the yellow `moved`. Blue s2 equals neither, so it isn't clear which
    // stop was removed, and the keys are left as they are.
    EXPECT_EQ(node(r).bound().size(), 3u);
    // A solid colour: every stop binding of that entry goes.
    run("fill.set", args_of({{"ids", ids({r})}, {"index", 1}, {"color", "red"}}));
    EXPECT_EQ(node(r).bound(), (std::map<std::string, std::string>{{"fills/0/stops/1/color", "VariableID:9"}}));
}

TEST_F(PaintLists, MoveReordersEntriesAndBindings) {
    NodeId r = rect();
    const Paint p0 = doc_solid_paint(Color{1, 0, 0, 1}), p1 = doc_solid_paint(Color{0, 1, 0, 1}),
                p2 = doc_solid_paint(Color{0, 0, 1, 1});
    edit(r).fills_mut() = {p0, p1, p2};
    edit(r).bound_mut() = {{"fills/0/color", "VariableID:0"}, {"fills/1/color", "VariableID:1"}, {"fills/2/color", "VariableID:2"}};
    edit(r).styles_mut().fill = "S:1";
    const Json target = ids({r});
    // `to` is the final index after the entry has been taken out: moving 0 to 2 turns p0, p1, p2
    // into p1, p2, p0. The binding keys follow the same mapping, 0 to 2, 1 to 0 and 2 to 1.
    ASSERT_TRUE(cmd_fill_move(test::on_current(e), args_of({{"ids", target}, {"from", 0}, {"to", 2}})));
    EXPECT_EQ(node(r).fills(), (std::vector<Paint>{p1, p2, p0}));
    EXPECT_EQ(node(r).bound(), (std::map<std::string, std::string>{{"fills/0/color", "VariableID:1"},
                                                                  {"fills/1/color", "VariableID:2"},
                                                                  {"fills/2/color", "VariableID:0"}}));
    EXPECT_FALSE(node(r).styles().fill.has_value());
    // A short form is index 0 of its list.
    edit(r).bound_mut() = {{"fill", "VariableID:7"}};
    ASSERT_TRUE(cmd_fill_move(test::on_current(e), args_of({{"ids", target}, {"from", 0}, {"to", 2}})));
    // The short key `fill` has no index to rewrite, so after the move it comes back in the long
    // form, `fills/2/color`.
    EXPECT_EQ(node(r).bound(), (std::map<std::string, std::string>{{"fills/2/color", "VariableID:7"}}));

    // Past the end of the list: refused, as a success would say something moved.
    auto before = tab().document;
    // A list of three accepts 0 to 2. The index 3 is refused and not clamped to the last place.
    auto past = cmd_fill_move(test::on_current(e), args_of({{"ids", target}, {"from", 0}, {"to", 3}}));
    ASSERT_FALSE(past);
    EXPECT_EQ(cmd_error_fmt(past.error()), "invalid parameters for `fill.move`: `to` is past the end: no fill 3 (the layer has 3)");
    EXPECT_EQ(tab().document, before);
    auto bad = cmd_effect_move(test::on_current(e), args_of({{"ids", target}, {"from", 0}, {"to", "x"}}));
    ASSERT_FALSE(bad);
    EXPECT_EQ(cmd_error_fmt(bad.error()), "invalid parameters for `effect.move`: `to` must be a number");

    edit(r).effects_mut() = {Effect{DropShadow{}}, Effect{LayerBlur{}}};
    // Effects use the same key scheme as paints, so the radius binding has to follow the blur from
    // index 1 to index 0.
    edit(r).bound_mut() = {{"effects/1/radius", "VariableID:5"}};
    edit(r).styles_mut().effect = "S:2";
    ASSERT_TRUE(cmd_effect_move(test::on_current(e), args_of({{"ids", target}, {"from", 1}, {"to", 0}})));
    EXPECT_TRUE(std::holds_alternative<LayerBlur>(node(r).effects()[0].kind));
    EXPECT_EQ(node(r).bound(), (std::map<std::string, std::string>{{"effects/0/radius", "VariableID:5"}}));
    EXPECT_FALSE(node(r).styles().effect.has_value());
}

TEST_F(PaintLists, PatternPaintsThatWouldDrawThemselvesAreRefused) {
    NodeId frame = make(FrameKind{}, 0, 0, 100, 100);
    NodeId inner = rect(0, 0, 10, 10, frame);
    PatternPaint pattern;
    pattern.source = inner;
    const Json paint = json_ser_paint_e(Paint{pattern});
    const std::vector<Paint> before = node(inner).fills();
    // The layer would be tiled with itself, so drawing it would never end. Fill and stroke both
    // have to refuse it, and only the refusal is checked here, not its wording.
    EXPECT_NE(err("fill.set", args_of({{"ids", ids({inner})}, {"paint", paint}})), "ok");
    EXPECT_NE(err("stroke.add", args_of({{"ids", ids({inner})}, {"paint", paint}})), "ok");
    EXPECT_EQ(node(inner).fills(), before);
    EXPECT_TRUE(node(inner).strokes().empty());
    // The frame's fill tiles its child without drawing itself.
    EXPECT_EQ(err("fill.set", args_of({{"ids", ids({frame})}, {"paint", paint}})), "ok");
    NodeId other = rect(200, 0);
    // A layer outside the frame can use the same source, since nothing leads from `inner` back to
    // it.
    EXPECT_EQ(err("fill.add", args_of({{"ids", ids({other})}, {"paint", paint}})), "ok");
}

TEST_F(PaintLists, EveryOpacityArgumentReadsPercentagesAlike) {
    struct Case {
        Json opacity;
        float want;
    };
    // A percent sign decides the reading before size does: "1%" is 0.01 while the number 1 is 1.0.
    // Text without a sign reads like the number, so "50" gives 0.5, and "150%" is capped at 1.
    const auto cases = std::to_array<Case>({{"1%", 0.01f},
                                            {"0.5%", 0.005f},
                                            {"150%", 1.0f},
                                            {"50", 0.5f},
                                            {0.25, 0.25f},
                                            {1, 1.0f},
                                            {40, 0.4f}});
    for (const Case& c : cases) {
        // A fresh layer for each case, so an opacity left by the previous case can't make a later
        // one pass.
        const NodeId r = rect();
        edit(r).fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1})};
        edit(r).strokes_mut() = {doc_solid_paint(Color{1, 0, 0, 1})};
        run("fill.set", args_of({{"ids", ids({r})}, {"opacity", c.opacity}}));
        run("stroke.set", args_of({{"ids", ids({r})}, {"opacity", c.opacity}}));
        // node.set changes the opacity of the layer itself, not of a paint, and takes a single
        // `id`. It has to read the value the same way as the two paint commands.
        run("node.set", args_of({{"id", r}, {"opacity", c.opacity}}));
        EXPECT_NEAR(node(r).fills()[0].opacity, c.want, 1e-6) << c.opacity.dump();
        EXPECT_NEAR(node(r).strokes()[0].opacity, c.want, 1e-6) << c.opacity.dump();
        EXPECT_NEAR(node(r).opacity, c.want, 1e-6) << c.opacity.dump();
    }
}

}  // namespace
}  // namespace zelto
