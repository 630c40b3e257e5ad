/*
 * Runs the effect, paint, layout grid and export commands by name and checks the stored nodes, the
 * undo labels and the exact error texts. The fixture supplies the layers, and its error helper
 * returns a string, with `ok` for success. Some tests seed a node directly through the mutable
 * accessors, so the state before the command doesn't depend on other commands. Recurring themes
 * are numbers clamped while reading, one index applied to several layers, and refusals that leave
 * a layer unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "edit_lists_fixture.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::args_of;
using EffectLists = test::EditLists;

TEST_F(EffectLists, AddMakesTheNamedDefaultOrReadsTheObject) {
    NodeId r = rect();
    // The first commands pass no `ids`, so they act on the selection made here.
    engine_set_selection(e, {r});
    run("effect.add", Json::object());
    ASSERT_EQ(node(r).effects().size(), 1u);
    EXPECT_EQ(node(r).effects()[0], Effect{DropShadow{}});
    const auto& shadow = std::get<DropShadow>(node(r).effects()[0].kind);
    EXPECT_EQ(shadow.color, (Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(shadow.offset, (Point{0, 4}));
    // The undo label is the title from the command's catalogue row.
    EXPECT_EQ(tab().undo.back().label, "Add effect");

    // Names are matched loosely: capitals and the hyphen don't matter here, and `blur` gives a
    // layer blur.
    run("effect.add", args_of({{"type", "Inner-Shadow"}}));
    run("effect.add", args_of({{"type", "blur"}}));
    ASSERT_EQ(node(r).effects().size(), 3u);
    EXPECT_TRUE(std::holds_alternative<InnerShadow>(node(r).effects()[1].kind));
    EXPECT_EQ(std::get<LayerBlur>(node(r).effects()[2].kind).radius, 4);

    Effect noise{Noise{}};
    // The object beats the name, so the list ends with noise and not with glass.
    run("effect.add", args_of({{"type", "glass"}, {"effect", json_ser_effect_e(noise)}}));
    EXPECT_EQ(node(r).effects().back(), noise);

    // Loose matching has limits: `blur` is accepted as a short name, but `shadow` is refused.
    EXPECT_EQ(err("effect.add", args_of({{"type", "shadow"}})),
              "invalid parameters for `effect.add`: unknown effect type `shadow`");
    const std::string bad = err("effect.add", args_of({{"effect", 5}}));
    EXPECT_TRUE(bad.starts_with("invalid parameters for `effect.add`: ")) << bad;
    // The message for effect.add doesn't name the argument, whereas effect.set puts `effect` in
    // front of the reader's text.
    EXPECT_EQ(bad.find("`effect`"), std::string::npos) << bad;
    // Three named effects and the noise object make four, so the two refused calls appended
    // nothing.
    EXPECT_EQ(node(r).effects().size(), 4u);
}

// Numbers beyond a field's range are clamped where they are read: a 32-bit field would otherwise
// hold an infinity that is written as null and never reads back, and a huge radius costs the
// renderer on every draw.
TEST_F(EffectLists, OutOfRangeNumbersAreClampedWhereRead) {
    NodeId r = rect();
    const Json id = ids({r});
    // Serializes a valid effect and overwrites single keys, so a case departs from a readable
    // effect only in the numbers under test.
    auto with = [](const Effect& fx, std::initializer_list<std::pair<const char*, Json>> keys) {
        Json j = json_ser_effect_e(fx);
        for (const auto& [k, v] : keys) j[k] = v;
        return j;
    };
    // 1e40 lies above the largest float, about 3.4e38, and must come back as an opacity of 1.
    const Json noise = with(Effect{Noise{}}, {{"opacity", 1e40}});
    const Json shadow = with(Effect{DropShadow{}}, {{"radius", 1e9}});
    const Json blur = with(Effect{LayerBlur{}}, {{"radius", 1e9}, {"start_radius", -5}});
    const Json background = with(Effect{BackgroundBlur{}}, {{"radius", 20000}});
    run("effect.add", args_of({{"ids", id}, {"effect", noise}}));
    run("effect.add", args_of({{"ids", id}, {"effect", shadow}}));
    run("effect.add", args_of({{"ids", id}, {"type", "blur"}}));
    // Sends the blur through effect.set, so that command's reading is covered as well: the radius
    // of 1e9 becomes 10000 and the start radius of -5 becomes 0.
    run("effect.set", args_of({{"ids", id}, {"index", 2}, {"effect", blur}}));
    ASSERT_EQ(node(r).effects().size(), 3u);
    const auto& n = std::get<Noise>(node(r).effects()[0].kind);
    EXPECT_EQ(n.opacity, 1.0f);
    EXPECT_EQ(std::get<DropShadow>(node(r).effects()[1].kind).radius, 10000);
    EXPECT_EQ(std::get<LayerBlur>(node(r).effects()[2].kind).radius, 10000);
    EXPECT_EQ(std::get<LayerBlur>(node(r).effects()[2].kind).start_radius, 0);

    NodeId s = rect();
    // node.set reads a whole effect list at once and must clamp in the same way, so the radius of
    // 20000 comes down to 10000.
    run("node.set", args_of({{"id", s}, {"props", args_of({{"effects", Json::array({noise, background})}})}}));
    ASSERT_EQ(node(s).effects().size(), 2u);
    EXPECT_EQ(std::get<Noise>(node(s).effects()[0].kind).opacity, 1.0f);
    EXPECT_EQ(std::get<BackgroundBlur>(node(s).effects()[1].kind).radius, 10000);

    // Every stored effect writes and reads back unchanged, so copying the layer works.
    for (NodeId layer : {r, s})
        for (const Effect& fx : node(layer).effects()) {
            auto back = json_de_effect_elem_e(json_ser_effect_e(fx));
            ASSERT_TRUE(back) << back.error();
            EXPECT_EQ(*back, fx);
        }
}

TEST_F(EffectLists, PaintNumbersAreClampedWhereRead) {
    NodeId r = rect();
    Gradient g;
    g.stops = {ColorStop{0, Color{0, 0, 0, 1}}, ColorStop{1, Color{1, 1, 1, 1}}};
    Json grad = json_ser_paint_e(Paint{g});
    // Stop positions are held between 0 and 1, so these two end up exactly at the ends.
    grad["stops"][0]["position"] = -1e40;
    grad["stops"][1]["position"] = 1e40;
    ImagePaint img;
    img.image = std::string(64, 'a');
    Json image = json_ser_paint_e(Paint{img});
    // Exposure and shadows are limited only to what a float can hold: 1e40 becomes the largest
    // finite float and -1e40 its negative. The tint of 0.5 shows that an ordinary value passes
    // unchanged.
    image["filters"]["exposure"] = 1e40;
    image["filters"]["shadows"] = -1e40;
    image["filters"]["tint"] = 0.5;
    image["opacity"] = -1e40;
    run("fill.add", args_of({{"ids", ids({r})}, {"paint", grad}}));
    // The image goes in through node.set and into strokes, so the other command and the other list
    // are covered too.
    run("node.set", args_of({{"id", r}, {"props", args_of({{"strokes", Json::array({image})}})}}));
    const auto& fills = node(r).fills();
    // fill.add appends, so the gradient is the last fill whatever the rectangle started with.
    ASSERT_FALSE(fills.empty());
    const auto& stops = std::get<Gradient>(fills.back().kind).stops;
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].position, 0.0f);
    EXPECT_EQ(stops[1].position, 1.0f);
    ASSERT_EQ(node(r).strokes().size(), 1u);
    const Paint& stroke = node(r).strokes()[0];
    EXPECT_EQ(stroke.opacity, 0.0f);
    const ImageFilters& f = std::get<ImagePaint>(stroke.kind).filters;
    EXPECT_EQ(f.exposure, std::numeric_limits<float>::max());
    EXPECT_EQ(f.shadows, -std::numeric_limits<float>::max());
    EXPECT_EQ(f.tint, 0.5f);
    // A clamped paint must survive writing and reading back, which an infinity would not, since
    // JSON has no number for it.
    for (const Paint& p : {fills.back(), stroke}) {
        auto back = json_de_paint_e(json_ser_paint_e(p));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, p);
    }
}

TEST_F(EffectLists, RemoveAndSetByIndex) {
    NodeId a = rect(), b = rect();
    // Lists of two and one effects let a single index reach the first layer and miss the second.
    // Both entries of the first carry a binding, to show what a removal does to each.
    edit(a).effects_mut() = {Effect{DropShadow{}}, Effect{LayerBlur{}}};
    edit(b).effects_mut() = {Effect{Texture{}}};
    edit(a).bound_mut() = {{"effects/0/radius", "VariableID:1"}, {"effects/1/radius", "VariableID:2"}};
    const Json both = ids({a, b});
    EXPECT_EQ(err("effect.remove", args_of({{"ids", both}})), "invalid parameters for `effect.remove`: `index` must be a number");
    // An index no target's list reaches changes nothing: refused, naming the argument.
    EXPECT_EQ(err("effect.remove", args_of({{"ids", both}, {"index", 7}})),
              "invalid parameters for `effect.remove`: `index` is past the end: no effect 7 (the layer has 2)");
    EXPECT_EQ(node(a).effects().size(), 2u);
    // 2 is the smallest index refused, one past the end of the longer list. The count in the
    // message comes from that list, not from the layer with one effect.
    EXPECT_EQ(err("effect.set", args_of({{"ids", both}, {"index", 2}, {"effect", json_ser_effect_e(Effect{Noise{}})}})),
              "invalid parameters for `effect.set`: `index` is past the end: no effect 2 (the layer has 2)");

    const Effect glass{Glass{}};
    // 0.9 is cut down to 0, not rounded up to 1, so both layers change their first entry.
    run("effect.set", args_of({{"ids", both}, {"index", 0.9}, {"effect", json_ser_effect_e(glass)}}));
    EXPECT_EQ(node(a).effects()[0], glass);
    EXPECT_EQ(node(b).effects()[0], glass);
    // A negative index means the first entry for effect.set and is not an error.
    run("effect.set", args_of({{"ids", both}, {"index", -3}, {"effect", json_ser_effect_e(Effect{Noise{}})}}));
    EXPECT_TRUE(std::holds_alternative<Noise>(node(a).effects()[0].kind));
    // The second layer has no entry 1 and is passed over without an error, because the first layer
    // reaches the index.
    run("effect.set", args_of({{"ids", both}, {"index", 1}, {"effect", json_ser_effect_e(glass)}}));
    EXPECT_EQ(node(a).effects()[1], glass);
    EXPECT_EQ(node(b).effects().size(), 1u);
    EXPECT_EQ(err("effect.set", args_of({{"ids", both}, {"index", 0}})), "invalid parameters for `effect.set`: `effect` required");
    const std::string bad = err("effect.set", args_of({{"ids", both}, {"index", 0}, {"effect", "x"}}));
    EXPECT_TRUE(bad.starts_with("invalid parameters for `effect.set`: `effect`: ")) << bad;

    run("effect.remove", args_of({{"ids", both}, {"index", 0}}));
    EXPECT_EQ(node(a).effects(), std::vector<Effect>{glass});
    EXPECT_TRUE(node(b).effects().empty());
    // Removing entry 0 drops its binding and renames the one of entry 1 to entry 0, so the second
    // variable stays with the effect it was bound to.
    EXPECT_EQ(node(a).bound(), (std::map<std::string, std::string>{{"effects/0/radius", "VariableID:2"}}));
}

TEST_F(EffectLists, LayoutGrids) {
    NodeId f = make(FrameKind{}, 0, 0, 100, 100);
    // Without a `grid` argument the command creates the default grid, whose values are checked
    // field by field below.
    run("grid.add", args_of({{"ids", ids({f})}}));
    ASSERT_EQ(node(f).grids().size(), 1u);
    const LayoutGrid& g = node(f).grids()[0];
    EXPECT_EQ(g.kind, GridKind::grid);
    EXPECT_EQ(g.size, 10);
    EXPECT_EQ(g.count, 5u);
    EXPECT_EQ(g.gutter, 20);
    EXPECT_EQ(g.color, (Color{1, 0, 0, 0.1f}));
    EXPECT_TRUE(g.visible);
    run("grid.add", args_of({{"ids", ids({f})}, {"grid", args_of({{"kind", "columns"}, {"count", 12}})}}));
    ASSERT_EQ(node(f).grids().size(), 2u);
    EXPECT_EQ(node(f).grids()[1].kind, GridKind::columns);
    EXPECT_EQ(node(f).grids()[1].count, 12u);
    const std::string bad = err("grid.add", args_of({{"ids", ids({f})}, {"grid", 3}}));
    EXPECT_TRUE(bad.starts_with("invalid parameters for `grid.add`: `grid`: ")) << bad;
    run("grid.remove", args_of({{"ids", ids({f})}, {"index", 0}}));
    ASSERT_EQ(node(f).grids().size(), 1u);
    // With entry 0 gone, the columns grid has moved down into its place.
    EXPECT_EQ(node(f).grids()[0].kind, GridKind::columns);
    EXPECT_EQ(tab().undo.back().label, "Remove layout grid");
}

// Starts from a default setting and changes only size and suffix, so comparing whole settings also
// covers the fields left at their defaults.
ExportSetting scale_setting(double s, std::string suffix) {
    ExportSetting out;
    out.size = ExportScale{s};
    out.suffix = std::move(suffix);
    return out;
}

TEST_F(EffectLists, ExportAddSteps) {
    NodeId r = rect();
    const Json target = ids({r});
    // Repeated adds without a setting step through the scales 1, 2 and 3. Scale 1 has an empty
    // suffix, and the others name their scale.
    for (int i = 0; i < 3; ++i) run("export.add", args_of({{"ids", target}}));
    EXPECT_EQ(node(r).exports(), (std::vector<ExportSetting>{scale_setting(1, ""), scale_setting(2, "@2x"),
                                                           scale_setting(3, "@3x")}));
    NodeId w = rect();
    run("export.add", args_of({{"ids", ids({w})}, {"setting", args_of({{"size", "512w"}})}}));
    // The list holds only a fixed width of 512 and no scale yet, so the next default is scale 1
    // and not 2.
    run("export.add", args_of({{"ids", ids({w})}}));
    ASSERT_EQ(node(w).exports().size(), 2u);
    EXPECT_EQ(node(w).exports()[0].size, ExportSize{ExportWidth{512}});
    EXPECT_EQ(node(w).exports()[0].suffix, "");
    EXPECT_EQ(node(w).exports()[1], scale_setting(1, ""));
    // A size may carry a leading @ sign, so `@3x` reads as scale 3.
    run("export.add", args_of({{"ids", ids({w})}, {"setting", args_of({{"size", "@3x"}})}}));
    EXPECT_EQ(node(w).exports()[2].size, ExportSize{ExportScale{3}});
    // A setting that isn't an object gives a default entry without an error, while an object with
    // an unreadable size is refused below.
    run("export.add", args_of({{"ids", ids({w})}, {"setting", "not an object"}}));
    EXPECT_EQ(node(w).exports()[3], ExportSetting{});
    EXPECT_EQ(err("export.add", args_of({{"ids", ids({w})}, {"setting", args_of({{"size", 100}})}})),
              "invalid parameters for `export.add`: size: 2x, 512w or 512h (or {by: scale|width|height, value})");
    // Two adds, the `@3x` entry and the default entry make four, so the refused size stored
    // nothing.
    EXPECT_EQ(node(w).exports().size(), 4u);
    EXPECT_EQ(tab().undo.back().label, "Add export setting");
}

TEST_F(EffectLists, ExportUpdateReadsEveryKey) {
    NodeId r = rect();
    edit(r).exports_mut() = {ExportSetting{}};
    const Json target = ids({r});
    run("export.update", args_of({{"ids", target}, {"index", 0}, {"bleed", "3mm"}}));
    // Bleed is stored in points, 72 to the inch of 25.4 mm, so 3 mm comes to about 8.504.
    EXPECT_NEAR(node(r).exports()[0].print.bleed, 3 * 72 / 25.4, 1e-9);
    const std::string bleed_msg = R"(invalid parameters for `export.update`: bleed: points, or a length like "3mm" or "0.125in" (up to 144 pt, 2 in))";
    // 3 inches are 216 points, which is over the limit of 144. A negative bleed gets the same
    // message, and 144 itself is still accepted below.
    EXPECT_EQ(err("export.update", args_of({{"ids", target}, {"index", 0}, {"bleed", "3in"}})), bleed_msg);
    EXPECT_EQ(err("export.update", args_of({{"ids", target}, {"index", 0}, {"bleed", -1}})), bleed_msg);
    run("export.update", args_of({{"ids", target}, {"index", 0}, {"bleed", 144}}));
    EXPECT_EQ(node(r).exports()[0].print.bleed, 144);
    // One call mixes several lenient readings: the format may have a leading dot, capitals and the
    // long spelling, cmyk accepts `yes`, and the tab and the U+0085 control character are dropped
    // from the suffix.
    run("export.update", args_of({{"ids", target}, {"index", 0}, {"format", ".JPEG"}, {"cmyk", "yes"}, {"suffix", "a\tb\u0085c"}}));
    EXPECT_EQ(node(r).exports()[0].format, ExportFormat::jpg);
    EXPECT_TRUE(node(r).exports()[0].print.cmyk);
    EXPECT_EQ(node(r).exports()[0].suffix, "abc");
    // An overlong suffix is cut to 200 characters and not refused.
    run("export.update", args_of({{"ids", target}, {"index", 0}, {"suffix", std::string(250, 'x')}}));
    EXPECT_EQ(node(r).exports()[0].suffix, std::string(200, 'x'));
    EXPECT_EQ(err("export.update", args_of({{"ids", target}, {"index", 0}, {"format", "tiff"}})),
              "invalid parameters for `export.update`: format: png|jpg|svg|pdf|webp");
    // Checked even when no target has a setting at that index.
    EXPECT_EQ(err("export.update", args_of({{"ids", target}, {"index", 9}, {"cmyk", "maybe"}})),
              "invalid parameters for `export.update`: cmyk: true or false");
    EXPECT_EQ(err("export.update", args_of({{"ids", target}})), "invalid parameters for `export.update`: `index` must be a number");
    // Kept for comparison: an index past the end must leave the document as it was, even though
    // the format sent with it is valid.
    auto before = tab().document;
    EXPECT_EQ(err("export.update", args_of({{"ids", target}, {"index", 4}, {"format", "png"}})),
              "invalid parameters for `export.update`: `index` is past the end: no export setting 4 (the layer has 1)");
    EXPECT_EQ(tab().document, before);
}

TEST_F(EffectLists, ExportRemove) {
    NodeId a = rect(), b = rect();
    edit(a).exports_mut() = {scale_setting(1, ""), scale_setting(2, "@2x")};
    edit(b).exports_mut() = {scale_setting(3, "@3x")};
    // -1 counts as entry 0 on both layers, so the first keeps what was its second setting and the
    // other ends up empty.
    run("export.remove", args_of({{"ids", ids({a, b})}, {"index", -1}}));
    EXPECT_EQ(node(a).exports(), std::vector<ExportSetting>{scale_setting(2, "@2x")});
    EXPECT_TRUE(node(b).exports().empty());
    // Only numbers are brought into range. A word is refused, even one that spells a number.
    EXPECT_EQ(err("export.remove", args_of({{"ids", ids({a})}, {"index", "one"}})),
              "invalid parameters for `export.remove`: `index` must be a number");
}

TEST_F(EffectLists, NoOpenDocumentAfterTheArguments) {
    // With no tab left, well-formed arguments lead to the document error, while the unknown type
    // below is still reported as a type error. This pins the order for effect.add: arguments
    // first, document second.
    engine_drop_tabs(e);
    EXPECT_EQ(err("effect.add", args_of({{"ids", ids({1})}})), "no open document");
    EXPECT_EQ(err("effect.add", args_of({{"ids", ids({1})}, {"type", "wobble"}})),
              "invalid parameters for `effect.add`: unknown effect type `wobble`");
    EXPECT_EQ(err("grid.remove", args_of({{"ids", ids({1})}, {"index", 0}})), "no open document");
    EXPECT_EQ(err("export.add", args_of({{"ids", ids({1})}})), "no open document");
}

// Sends the same effect through both commands and expects the same outcome, so the two ways of
// storing an effect can't drift apart.
TEST_F(EffectLists, NodeSetReadsEffectsWithTheReaderOfEffectAdd) {
    struct Case {
        const char* effect;
        const char* refusal;  // the reader's message; none when the effect is stored
    };
    // The accepted cases mix camel-case, snake-case and short names for the same fields. The
    // refused ones give one field under two names, which is an error, so neither value silently
    // wins.
    const Case cases[] = {
        {R"({"type":"layerBlur","radius":6,"startOffset":[0.2,0.3],"endOffset":[0.1,0.9],
             "blurType":"progressive","startRadius":2})",
         nullptr},
        {R"({"type":"layerBlur","radius":6,"start":[0.2,0.3],"blur_type":"progressive"})", nullptr},
        {R"({"type":"dropShadow","showBehind":true})", nullptr},
        {R"({"type":"dropShadow","showBehind":true,"show_behind":false})", "duplicate field `show_behind`"},
        {R"({"type":"layerBlur","start":[0.2,0.3],"startOffset":[0.4,0.5]})", "duplicate field `start`"},
    };
    for (const Case& c : cases) {
        const Json effect = json_parse(c.effect);
        const NodeId added = rect(), set = rect();
        const std::string add_out = err("effect.add", args_of({{"ids", ids({added})}, {"effect", effect}}));
        // Here `effects` sits beside `id` in the arguments, while the earlier tests wrap it in
        // `props`.
        const std::string set_out = err("node.set", args_of({{"id", set}, {"effects", Json::array({effect})}}));
        if (!c.refusal) {
            EXPECT_EQ(add_out, "ok") << c.effect;
            EXPECT_EQ(set_out, "ok") << c.effect;
            EXPECT_EQ(node(set).effects(), node(added).effects()) << c.effect;
        } else {
            EXPECT_EQ(add_out, std::string("invalid parameters for `effect.add`: ") + c.refusal);
            // Both commands carry the same reader message, and node.set adds only the name of the
            // property in front.
            EXPECT_EQ(set_out, std::string("invalid parameters for `node.set`: effects: ") + c.refusal);
            EXPECT_TRUE(node(set).effects().empty());
        }
    }
    // The camel-case key is stored, not renamed into a key the reader does not know.
    const NodeId r = rect();
    // Looks at the stored value itself, because the comparison above would also hold if both
    // commands dropped the key.
    run("node.set", args_of({{"id", r}, {"effects", json_parse(R"([{"type":"layerBlur","startOffset":[0.2,0.3]}])")}}));
    ASSERT_EQ(node(r).effects().size(), 1u);
    EXPECT_EQ(std::get<LayerBlur>(node(r).effects()[0].kind).start, (Point{0.2, 0.3}));
}

}  // namespace
}  // namespace zelto
