/*
 * Exercises pattern fills, stroke brushes, the pencil tool's brush and stroke width profiles. The
 * pattern tests send a source layer and options to fill.pattern, then read the resulting paint,
 * and check that no chain of patterns can lead a layer back to itself. The brush tests cover two
 * places where a brush can live, a layer's stroke and the tool state, where leaving out the preset
 * means different things. Several tests reuse one layer across calls, so each expectation depends
 * on the calls before it.
 */
#include <gtest/gtest.h>

#include <array>

#include "areas/paint/stroke.hpp"
#include "areas/tools/tool.hpp"
#include "edit_lists_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {
namespace {

using test::args_of;
using Patterns = test::EditLists;

// Returns a reference into the given paint, so it is valid while that paint is in place. Running a
// command that replaces the fills ends that, which is why the tests fetch it again after each run.
const PatternPaint& pattern_of(const Paint& p) {
    const auto* pp = std::get_if<PatternPaint>(&p.kind);
    if (!pp) throw std::runtime_error("not a pattern paint");
    return *pp;
}

TEST_F(Patterns, FillsWithTheSourceTiled) {
    NodeId frame = make(FrameKind{}, 0, 0, 100, 100);
    NodeId source = rect(0, 0, 10, 10, frame);
    NodeId sibling = rect(20, 0, 10, 10, frame);
    // An empty list and a linked style are the starting point, so the checks show both that the
    // command creates the one entry it needs and that it detaches the style.
    edit(sibling).fills_mut().clear();
    edit(sibling).styles_mut().fill = "S:1";
    run("fill.pattern", args_of({{"source", source}, {"ids", ids({sibling})}, {"tile", "horizontalHex"},
                                 {"spacing", Json::array({4, 6})}, {"align", "center"}, {"opacity", 40}}));
    ASSERT_EQ(node(sibling).fills().size(), 1u);
    const Paint& fill = node(sibling).fills()[0];
    const PatternPaint& p = pattern_of(fill);
    EXPECT_EQ(p.source, source);
    EXPECT_EQ(p.tile, PatternTile::horizontalHex);
    EXPECT_EQ(p.align, PatternAlign::center);
    EXPECT_EQ(p.spacing, (Point{4, 6}));
    // `scale` wasn't passed, so this is its default.
    EXPECT_EQ(p.scale, 1);
    // The opacity is kept on the paint, not in the pattern, and 40 is read as a percentage.
    EXPECT_FLOAT_EQ(fill.opacity, 0.4f);
    EXPECT_FALSE(node(sibling).styles().fill.has_value());
    EXPECT_EQ(tab().undo.back().label, "Pattern fill");

    struct Case {
        Json scale;
        double want;
    };
    // The scale is held between 0.01 and 100 rather than refused: 0 becomes 0.01 and 1000 becomes
    // 100. Numeric text such as "2.5" is accepted too.
    for (const auto& c : std::to_array<Case>({{0, 0.01}, {1000, 100}, {"2.5", 2.5}})) {
        run("fill.pattern", args_of({{"source", source}, {"ids", ids({sibling})}, {"scale", c.scale}}));
        EXPECT_EQ(pattern_of(node(sibling).fills()[0]).scale, c.want) << c.scale.dump();
    }
    EXPECT_EQ(fail("fill.pattern", args_of({{"source", source}, {"ids", ids({sibling})}, {"scale", "wide"}})),
              "invalid parameters for `fill.pattern`: `scale` must be a number");
    // Still the value from the last case of the loop, so the refused scale changed nothing.
    EXPECT_EQ(pattern_of(node(sibling).fills()[0]).scale, 2.5);
}

TEST_F(Patterns, RefusesSourcesThatWouldDrawThemselves) {
    NodeId frame = make(FrameKind{}, 0, 0, 100, 100);
    NodeId source = rect(0, 0, 10, 10, frame);
    NodeId other = rect(200, 0);
    const std::string self_msg =
        "invalid parameters for `fill.pattern`: a layer can't be filled with itself or a layer inside it";
    // The frame contains the source, so this command refuses it with the same message as a layer
    // used on itself. It is stricter than fill.set, which accepts a frame filled with its own
    // child.
    EXPECT_EQ(err("fill.pattern", args_of({{"source", source}, {"ids", ids({frame})}})), self_msg);
    EXPECT_EQ(err("fill.pattern", args_of({{"source", source}, {"ids", ids({source})}})), self_msg);
    // A page is a valid id but not a layer. It gets the same message as an id that doesn't exist,
    // while a missing `source` below is reported as not being an id.
    EXPECT_EQ(err("fill.pattern", args_of({{"source", page()}, {"ids", ids({other})}})),
              "invalid parameters for `fill.pattern`: `source` must be a layer");
    EXPECT_EQ(err("fill.pattern", args_of({{"source", 424242}, {"ids", ids({other})}})),
              "invalid parameters for `fill.pattern`: `source` must be a layer");
    EXPECT_EQ(err("fill.pattern", args_of({{"ids", ids({other})}})),
              "invalid parameters for `fill.pattern`: `source` must be a node id");

    // A longer loop: the source's own fill already tiles the target.
    run("fill.pattern", args_of({{"source", other}, {"ids", ids({source})}}));
    // `source` is now tiled with `other`, so this would close the loop from `other` to `source`
    // and back. Neither layer contains the other, so looking at parents alone would miss it.
    const std::string loop = err("fill.pattern", args_of({{"source", source}, {"ids", ids({other})}}));
    EXPECT_TRUE(loop.starts_with("invalid parameters for `fill.pattern`: ")) << loop;
    for (const Paint& p : node(other).fills()) EXPECT_FALSE(std::holds_alternative<PatternPaint>(p.kind));
}

TEST_F(Patterns, ArgumentErrorsAndTheFillSetStep) {
    NodeId source = rect();
    NodeId target = rect(50, 0);
    edit(target).fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1})};
    // Just the start of the message is compared, since what follows the key name is the detail
    // given for that value.
    const std::string tile = err("fill.pattern", args_of({{"source", source}, {"ids", ids({target})}, {"tile", "hexagon"}}));
    EXPECT_TRUE(tile.starts_with("invalid parameters for `fill.pattern`: `tile`: ")) << tile;
    const std::string spacing = err("fill.pattern", args_of({{"source", source}, {"ids", ids({target})}, {"spacing", 3}}));
    EXPECT_TRUE(spacing.starts_with("invalid parameters for `fill.pattern`: `spacing`: ")) << spacing;
    // The pattern is built first and then handed to the fill.set step, which checks the index.
    // That is why the error names fill.set although the caller ran fill.pattern.
    EXPECT_EQ(err("fill.pattern", args_of({{"source", source}, {"ids", ids({target})}, {"index", 3}})),
              "invalid parameters for `fill.set`: no paint at index 3");
    EXPECT_EQ(node(target).fills().size(), 1u);
    // A colour is no key of a pattern: it made the entry solid again, with ok.
    EXPECT_EQ(err("fill.pattern", args_of({{"source", source}, {"ids", ids({target})}, {"color", "blue"}})),
              "invalid parameters for `fill.pattern`: unknown key `color`");
    EXPECT_TRUE(std::holds_alternative<SolidPaint>(node(target).fills()[0].kind));
    // Keys that belong to the paint as a whole, such as `visible`, pass through with the pattern.
    // The same call turns the red solid entry into a pattern in place.
    run("fill.pattern", args_of({{"source", source}, {"ids", ids({target})}, {"visible", false}}));
    EXPECT_TRUE(std::holds_alternative<PatternPaint>(node(target).fills()[0].kind));
    EXPECT_FALSE(node(target).fills()[0].visible);
}

TEST_F(Patterns, BrushOnStrokes) {
    NodeId r = rect();
    edit(r).stroke_mut().weight = 4;
    // The layer has no stroke paint yet, so a default black one is added to make the brush
    // visible. The weight of 4 set before must be kept.
    run("stroke.brush", args_of({{"ids", ids({r})}, {"preset", "ink"}, {"sizeJitter", 0.5}}));
    ASSERT_EQ(node(r).strokes().size(), 1u);
    EXPECT_EQ(node(r).strokes()[0], doc_solid_paint(Color{0, 0, 0, 1}));
    ASSERT_TRUE(node(r).stroke().brush.has_value());
    EXPECT_EQ(node(r).stroke().brush->preset, "ink");
    EXPECT_EQ(node(r).stroke().brush->size_jitter, 0.5);
    EXPECT_EQ(node(r).stroke().weight, 4);
    EXPECT_EQ(tab().undo.back().label, "Brush");

    // Leaving out `preset` removes the brush, even with another brush key present. The stroke
    // paint that was added earlier stays.
    run("stroke.brush", args_of({{"ids", ids({r})}, {"spacing", 2}}));
    EXPECT_FALSE(node(r).stroke().brush.has_value());
    EXPECT_EQ(node(r).strokes().size(), 1u);
    NodeId plain = rect();
    // Removing a brush from a layer that has none must not add the default stroke, as setting one
    // does.
    run("stroke.brush", args_of({{"ids", ids({plain})}, {"preset", nullptr}}));
    EXPECT_TRUE(node(plain).strokes().empty());

    // Preset names are case sensitive: "ink" was accepted above and "Ink" is not.
    EXPECT_TRUE(err("stroke.brush", args_of({{"ids", ids({r})}, {"preset", "Ink"}}))
                    .starts_with("invalid parameters for `stroke.brush`: brush: a preset (taper|ink|ribbon|bristle"));
}

TEST_F(Patterns, PencilBrushSlot) {
    std::optional<Brush> slot;
    // An empty object is a read: it reports the slot, here null, without setting anything. In
    // stroke.brush, by contrast, a missing preset removes the brush.
    EXPECT_TRUE(json_strict_eq(*stroke_brush_apply(slot, Json::object()), json_parse(R"({"brush": null})")));
    auto set = stroke_brush_apply(slot, args_of({{"preset", "dots"}}));
    ASSERT_TRUE(set);
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(slot->preset, "dots");
    EXPECT_EQ(set->at("brush").at("preset"), "dots");
    // A bad preset must leave the slot as it was, so "dots" is still there afterwards. The error
    // carries the tool command's name, since this function serves that command.
    auto bad = stroke_brush_apply(slot, args_of({{"preset", 5}}));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().command, "tool.pencilBrush");
    EXPECT_TRUE(slot.has_value());
    // An explicit null is what clears the slot, which sets it apart from the empty object that
    // just reads.
    ASSERT_TRUE(stroke_brush_apply(slot, args_of({{"preset", nullptr}})));
    EXPECT_FALSE(slot.has_value());
}

TEST_F(Patterns, PencilBrushIsTheToolStates) {
    auto set = cmd_tool_pencil_brush(test::on_current(e), args_of({{"preset", "stars"}}));
    // Runs after the set on purpose: with no arguments it has to return the brush the first call
    // stored, which shows that the value lives in the engine's tool state between commands.
    auto read = cmd_tool_pencil_brush(test::on_current(e), Json::object());
    ASSERT_TRUE(set && read);
    ASSERT_TRUE(e.tools().pencil_brush.has_value());
    EXPECT_EQ(e.tools().pencil_brush->preset, "stars");
    EXPECT_EQ(read->at("brush").at("preset"), "stars");
}

TEST_F(Patterns, WidthProfileGoesThroughTheApplier) {
    NodeId r = rect();
    edit(r).strokes_mut() = {doc_solid_paint(Color{0, 0, 0, 1})};
    // An empty profile is put in place first, otherwise the next check would pass even if the
    // command did nothing.
    edit(r).stroke_mut().width_profile = WidthProfile{};
    run("stroke.widthProfile", args_of({{"ids", ids({r})}}));
    EXPECT_FALSE(node(r).stroke().width_profile.has_value());
    // The empty `points` list doesn't cancel the preset: the layer still ends up with a profile.
    run("stroke.widthProfile", args_of({{"ids", ids({r})}, {"preset", "taper"}, {"points", Json::array()}}));
    EXPECT_TRUE(node(r).stroke().width_profile.has_value());
    const std::string bad = err("stroke.widthProfile", args_of({{"ids", ids({r})}, {"preset", "wavy"}}));
    EXPECT_TRUE(bad.starts_with("invalid parameters for `stroke.widthProfile`")) << bad;
    // Has to come last, as the layer is out of reach once the tabs are gone. Even with `ids`
    // given, the command then reports that no document is open.
    engine_drop_tabs(e);
    EXPECT_EQ(err("stroke.widthProfile", args_of({{"ids", ids({r})}})), "no open document");
}

}  // namespace
}  // namespace zelto
