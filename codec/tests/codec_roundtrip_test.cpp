// Record -> JSON -> record for every family, and the exact written forms that callers rely on.
#include <gtest/gtest.h>

#include "normalized_json.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using test::J;

// Names come out in the object's own iteration order, so comparing the result with a literal list
// fails on a missing, extra or differently placed name. An empty object gives an empty list.
std::vector<std::string> keys(const Json& o) {
    std::vector<std::string> out;
    for (auto it = o.begin(); it != o.end(); ++it) out.push_back(it.key());
    return out;
}

// One paint of each kind, plus a second image paint without a crop, goes through the writer and
// the reader. The indices matter: the checks after the loop refer to paints[0], [1] and [3] by
// position, so new samples belong at the end of the list.
TEST(CodecRoundTrip, Paints) {
    std::vector<Paint> paints = {
        Paint{SolidPaint{Color{0.1f, 0.2f, 0.3f, 0.4f}}, 0.3f, false, BlendMode::multiply},
        Paint{Gradient{GradientKind::radial,
                       {{0, Color{1, 0, 0, 1}}, {0.5f, Color{0, 1, 0, 0.5f}}},
                       {0, 0},
                       {1, 1},
                       {0.5, 0.25}, {}},
              1, true, BlendMode::normal},
        Paint{ImagePaint{"abc", ScaleMode::tile, 2.5, 5, Affine{{1, 2, 3, 4, 5, 6}}, ImageFilters{0.1f, -0.2f}}, 1, true,
              BlendMode::screen},
        Paint{ImagePaint{"def", ScaleMode::fill, 1, 0, std::nullopt, {}}, 0.5f, true, BlendMode::passThrough},
        Paint{PatternPaint{12, PatternTile::verticalHex, 3, {4, 5}, PatternAlign::end}, 1, true, BlendMode::luminosity},
    };
    // ASSERT_TRUE leaves the whole test on the first paint that can't be read, which keeps `*back`
    // from being used without a value. The written JSON is added to each message because the loop
    // alone doesn't say which sample failed.
    for (const auto& p : paints) {
        Json j = json_ser_paint_e(p);
        auto back = json_de_paint_e(j);
        ASSERT_TRUE(back) << back.error() << " " << j.dump();
        EXPECT_EQ(*back, p) << j.dump();
    }
    EXPECT_EQ(keys(json_ser_paint_e(paints[0])),
              (std::vector<std::string>{"blend", "color", "opacity", "type", "visible"}));
    // The gradient is built from six values but writes five keys of its own beside the shared
    // blend, opacity, type and visible. The sixth value, left as {}, has no key here.
    EXPECT_EQ(keys(json_ser_paint_e(paints[1])),
              (std::vector<std::string>{"blend", "from", "kind", "opacity", "stops", "to", "type", "visible", "width"}));
    // This image paint has no crop and default filters, yet both keys must still be written. An
    // absent crop is stored as null, not dropped.
    EXPECT_EQ(keys(json_ser_paint_e(paints[3])),
              (std::vector<std::string>{"blend", "crop", "filters", "image", "opacity", "rotation", "scale", "scale_mode",
                                        "type", "visible"}));
    EXPECT_TRUE(json_ser_paint_e(paints[3])["crop"].is_null());
    // 32-bit floats are widened exactly; integral floats stay floats.
    Json solid = json_ser_paint_e(paints[0]);
    // 0.3f is not exactly 0.3, and widening it to double gives the longer text. A writer that
    // printed 0.3 could still pass the round trip, because reading 0.3 back into a float gives the
    // same bits, so only this check on the text notices the change.
    EXPECT_EQ(solid["opacity"].dump(), "0.30000001192092896");
    EXPECT_EQ(solid["color"]["r"].dump(), "0.10000000149011612");
    EXPECT_TRUE(json_strict_eq(json_ser_paint_e(paints[1])["from"], J("[0.0, 0.0]")));
    // The counterpart of the line above: it shows that json_strict_eq tells 0 from 0.0. If the
    // helper compared by numeric value alone, the check for [0.0, 0.0] would also accept integers.
    EXPECT_FALSE(json_strict_eq(json_ser_paint_e(paints[1])["from"], J("[0, 0]")));
}

// Each effect kind is written and read back, several from their defaults and some hidden. As with
// paints, later checks pick samples by index: 0 is the drop shadow, 4 the noise and 5 the texture.
TEST(CodecRoundTrip, Effects) {
    Noise noise;
    noise.size_y = 0.75;
    noise.opacity = 0.3f;
    std::vector<Effect> effects = {
        Effect{DropShadow{}, true},
        Effect{InnerShadow{{Color{1, 0, 0, 1}, {2, 3}, 5, 1, BlendMode::darken, true}}, false},
        Effect{LayerBlur{{8, BlurType::progressive, 2, {0.1, 0.2}, {0.3, 0.4}}}, true},
        Effect{BackgroundBlur{}, true},
        Effect{noise, true},
        Effect{Texture{}, true},
        Effect{Glass{}, false},
    };
    for (const auto& e : effects) {
        Json j = json_ser_effect_e(e);
        auto back = json_de_effect_e(j);
        ASSERT_TRUE(back) << back.error() << " " << j.dump();
        EXPECT_EQ(*back, e) << j.dump();
    }
    Json shadow = json_ser_effect_e(effects[0]);
    EXPECT_EQ(keys(shadow), (std::vector<std::string>{"blend", "color", "offset", "radius", "show_behind", "spread",
                                                      "type", "visible"}));
    // The default shadow is offset by 0 across and 4 down, and both numbers must be written as
    // floats although they are whole.
    EXPECT_TRUE(json_strict_eq(shadow["offset"], J("[0.0, 4.0]")));
    EXPECT_EQ(json_ser_effect_e(effects[4])["opacity"].dump(), "0.30000001192092896");
    // A default texture has no size_y key at all, unlike the crop of an image paint, which is
    // written as null when absent.
    EXPECT_FALSE(json_ser_effect_e(effects[5]).contains("size_y"));
}

TEST(CodecRoundTrip, LayoutAndExport) {
    // Fields are given values of their own before the round trip. A field still at its default
    // could be lost by the writer and filled in again by the reader, and the comparison would not
    // notice.
    ExportSetting s;
    s.size = ExportWidth{512};
    s.suffix = "@2x";
    s.format = ExportFormat::pdf;
    s.print = PrintSettings{3, true, false, true};
    s.contentsOnly = false;
    s.svgIdAttribute = true;
    auto back = json_de_export_setting_e(json_ser_export_setting_e(s));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, s);
    // A default setting writes just three keys. The other members appear only once they differ
    // from their defaults, which keeps the common form short.
    EXPECT_EQ(keys(json_ser_export_setting_e(ExportSetting{})), (std::vector<std::string>{"format", "size", "suffix"}));
    // Print settings are written as a group: changing cmyk alone brings out all four members, not
    // just the changed one.
    ExportSetting cmyk;
    cmyk.print.cmyk = true;
    EXPECT_EQ(json_ser_export_setting_e(cmyk)["print"].size(), 4u);
    EXPECT_TRUE(json_strict_eq(json_ser_export_size_e(ExportScale{2}), J(R"({"by": "scale", "value": 2.0})")));

    AutoLayout a;
    a.mode = LayoutMode::grid;
    a.padding = {1, 2, 3, 4};
    a.content_align = ContentAlign::spaceBetween;
    a.column_tracks = {{Sizing::fixed, 120}, {Sizing::hug, 0}};
    a.grid_columns = 7;
    auto la = json_de_auto_layout_e(json_ser_auto_layout_e(a));
    ASSERT_TRUE(la) << la.error();
    EXPECT_EQ(*la, a);
    // Auto layout takes the opposite approach to export settings: an untouched record still writes
    // all 14 keys, and an empty track list is written as [] instead of being left out. Adding a
    // field to the written form changes this count.
    Json empty_tracks = json_ser_auto_layout_e(AutoLayout{});
    EXPECT_EQ(empty_tracks.size(), 14u);
    EXPECT_TRUE(json_strict_eq(empty_tracks["row_tracks"], Json::array()));

    LayoutGrid g{GridKind::columns, 12, 6, 8, 2, GridAlign::center, Color{0, 0, 1, 0.5f}, false};
    EXPECT_EQ(*json_de_layout_grid_e(json_ser_layout_grid_e(g)), g);
    Brush b{"pencil", 2, 0.1, 0.2, 0.3, 42};
    EXPECT_EQ(*json_de_brush_e(json_ser_brush_e(b)), b);
    Constraints c{HConstraint::leftRight, VConstraint::scale};
    EXPECT_EQ(*json_de_constraints_e(json_ser_constraints_e(c)), c);
    // JSON has no NaN, so the writer puts null in its place. Only the written form is checked,
    // because NaN never equals itself and a round trip compared with == could not succeed.
    AutoLayout nan_gap;
    nan_gap.gap = std::nan("");
    EXPECT_TRUE(json_ser_auto_layout_e(nan_gap)["gap"].is_null());
}

// The first half fills a style with values of many types, and the second checks what a plain style
// leaves out. The filled style is used again inside a style run, so a fault in the style codec
// shows up in both places.
TEST(CodecRoundTrip, Text) {
    TextStyle s;
    s.font_family = "Roboto";
    s.font_size = 18;
    s.line_height = LineHeightPercent{150};
    s.letter_spacing = LetterSpacingPixels{-1};
    s.decoration = TextDecoration::underline;
    s.decoration_look = DecorationLook{DecorationStyle::wavy, LineHeightPixels{2}, LineHeightAuto{}, true, Color{1, 0, 0, 1}};
    s.case_ = TextCase::smallCaps;
    s.fills = std::vector<Paint>{doc_solid_paint(Color{0, 0, 0, 1})};
    s.link = "https://example.test";
    s.variations = {{"wght", 650}};
    s.style_id = "S:1";
    auto back = json_de_text_style_e(json_ser_text_style_e(s));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, s);
    // No fills and an empty fill list stay apart.
    TextStyle plain;
    Json pj = json_ser_text_style_e(plain);
    EXPECT_TRUE(pj["fills"].is_null());
    EXPECT_TRUE(pj["link"].is_null());
    // There are two ways to show that something is absent: fills and link read as null, while
    // these three have no key. The reader has to accept both, which the round trip of `plain`
    // below confirms.
    EXPECT_FALSE(pj.contains("style_id") || pj.contains("variations") || pj.contains("decoration_look"));
    EXPECT_TRUE(json_strict_eq(pj["line_height"], J(R"({"unit": "auto"})")));
    EXPECT_EQ(*json_de_text_style_e(pj), plain);
    plain.fills = std::vector<Paint>{};
    EXPECT_EQ(*json_de_text_style_e(json_ser_text_style_e(plain)), plain);

    StyleRun run{2, 5, s};
    EXPECT_EQ(*json_de_style_run_e(json_ser_style_run_e(run)), run);
    TextPath path{"M0 0L10 0", 0.5, false};
    // A flip of false is not written, so the reader must supply false when the key is missing. The
    // next line checks that it does.
    EXPECT_FALSE(json_ser_text_path_e(path).contains("flip"));
    EXPECT_EQ(*json_de_text_path_e(json_ser_text_path_e(path)), path);
}

// The sample interactions nest deeply: an interaction holds actions, one action holds conditional
// blocks, and a block holds an expression and further actions. One round trip therefore runs the
// codecs for triggers, actions, transitions, easings and expressions together.
TEST(CodecRoundTrip, Prototype) {
    ActionOpenOverlay overlay;
    overlay.dest = 7;
    overlay.position = OverlayPosition::manual;
    overlay.close_on_outside = false;
    overlay.background = Color{0, 0, 0, 0.5f};
    overlay.offset = Point{10, 20};
    ActionSetVariable set;
    set.variable = "VariableID:1";
    set.value = json_normalize(Json(3));
    set.expr = Expr(ExprOpNode{ExprOp::add,
                               {Expr(ExprValue{VariableValue(1.0)}), Expr(ExprInMode{"VariableID:2", "m"})}});
    // This block has a condition. It is paired below with an empty ConditionalBlock{}, so the same
    // action covers a branch with a condition and one without.
    ConditionalBlock block{Expr(ExprMode{"C:1"}), {Action(ActionBack{}), Action(ActionOpenUrl{"https://x.test"})}};
    std::vector<Interaction> list = {
        Interaction{TriggerAfterDelay{500},
                    {Action(ActionNavigate{12, true}), Action(ActionScrollTo{4, {0, 5}}), Action(overlay), Action(set),
                     Action(ActionSetVariableMode{"C:1", "C:1/mode1"}), Action(ActionConditional{{block, ConditionalBlock{}}}),
                     Action(ActionChangeTo{3}), Action(ActionSwapOverlay{9}), Action(ActionCloseOverlay{})},
                    TransitionSlideIn{Direction::bottom}, 450, EasingCustomBezier{0.1, 0.2, 0.3, 0.4}, 20},
        Interaction{TriggerKeyPress{"Shift+K"}, {}, TransitionDissolve{}, 300, EasingCustomSpring{1, 300, 20}, 0},
        Interaction{TriggerOnHover{}, {Action(ActionBack{})}, TransitionInstant{}, 100, EasingGentle{}, 0},
    };
    for (const auto& i : list) {
        Json j = json_ser_interaction_e(i);
        auto back = json_de_interaction_e(j);
        ASSERT_TRUE(back) << back.error() << " " << j.dump();
        EXPECT_EQ(*back, i) << j.dump();
    }
    // The second interaction ends with a delay of 0, which is left out of the JSON. The loop above
    // has already shown that it still reads back equal.
    EXPECT_FALSE(json_ser_interaction_e(list[1]).contains("delay_ms"));
    // With only a destination set, position, close_on_outside and background are still written,
    // the last as null, but there is no offset key. The strict comparison would fail if an unset
    // offset appeared, even as null.
    ActionOpenOverlay plain_overlay;
    plain_overlay.dest = 7;
    Json ov = json_ser_action_e(Action(plain_overlay));
    EXPECT_TRUE(json_strict_eq(ov, J(R"({"type": "openOverlay", "dest": 7, "position": "center",
                                          "close_on_outside": false, "background": null})")))
        << ov.dump();
    // A block without a condition writes no key for it, not even null; its empty action list stays
    // as [].
    EXPECT_TRUE(json_strict_eq(json_ser_conditional_block_e(ConditionalBlock{}), J(R"({"actions": []})")));
    EXPECT_TRUE(json_strict_eq(json_ser_transition_e(TransitionPush{}), J(R"({"type": "push", "direction": "left"})")));
    // Writing the expression puts `args` before `op`.
    Json ej = json_ser_expr_e(*set.expr);
    // The operator node is an object stored under the outer `op`, and it has an `op` of its own.
    // The check looks at the first key of that inner object.
    EXPECT_EQ(ej["op"].begin().key(), "args");
    EXPECT_EQ(*json_de_expr_e(ej), *set.expr);
}

TEST(CodecRoundTrip, VariableValues) {
    std::vector<VariableValue> values = {VariableValue(Color{1, 0.5f, 0, 1}), VariableValue(2.5),
                                         VariableValue(std::string("hi")), VariableValue(true),
                                         VariableValue(VariableAlias{"VariableID:9"})};
    for (const auto& v : values) {
        auto back = json_de_variable_value_e(json_ser_variable_value_e(v));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, v);
    }
    // As with layout gaps, a NaN is written as null, so it is checked here and kept out of the
    // round-trip list.
    EXPECT_TRUE(json_ser_variable_value_e(VariableValue(std::nan("")))["value"].is_null());
}

TEST(CodecRoundTrip, EnumerationsByName) {
    // The argument only carries the enumeration's type; its value is never used. The loop casts 0
    // up to count - 1, so the enumerators must run from zero without gaps and match EnumNames.
    // ASSERT_TRUE inside the lambda leaves only that call, so the other enumerations are still
    // checked.
    auto check = [](auto e) {
        using E = decltype(e);
        for (std::size_t i = 0; i < EnumNames<E>::count; ++i) {
            E v = static_cast<E>(i);
            auto back = json_de_enum_e<E>(json_ser_enum_e(v));
            ASSERT_TRUE(back) << back.error();
            EXPECT_EQ(*back, v);
        }
    };
    check(BlendMode{}), check(BoolOp{}), check(ExportFormat{}), check(StrokeCap{}), check(StrokeJoin{});
    check(StrokeAlign{}), check(HConstraint{}), check(VConstraint{}), check(LayoutMode{}), check(MainAlign{});
    check(CrossAlign{}), check(CellAlign{}), check(ContentAlign{}), check(Sizing{}), check(GridKind{});
    check(GridAlign{}), check(GradientKind{}), check(ScaleMode{}), check(PatternTile{}), check(PatternAlign{});
    check(TextCase{}), check(TextDecoration{}), check(AutoResize{}), check(Overflow{}), check(ScrollPosition{});
    // A round trip accepts any spelling the writer and reader agree on. These two lines pin the
    // actual text, including the capital inside passThrough.
    EXPECT_EQ(json_ser_enum_e(BlendMode::passThrough), "passThrough");
    EXPECT_EQ(json_ser_enum_e(BlendMode::luminosity), "luminosity");
}

// These records are only written here, not read back, so each check compares the JSON itself.
TEST(CodecWriters, VectorAndDeveloperRecords) {
    Vertex v{1, 2, 0, std::nullopt, StrokeCap::Round, std::nullopt};
    EXPECT_TRUE(json_strict_eq(json_ser_vertex_e(v), J(R"({"cap": "round", "radius": 0.0, "x": 1.0, "y": 2.0})")));
    // A NaN inside a pair becomes null in its own slot. The pair keeps two elements, so the second
    // number can't be taken for the first.
    Segment s{0, 1, {std::nan(""), 1}, {0, 0}};
    EXPECT_TRUE(json_strict_eq(json_ser_segment_e(s), J(R"({"a": 0, "b": 1, "ta": [null, 1.0], "tb": [0.0, 0.0]})")));
    EXPECT_TRUE(json_strict_eq(json_ser_region_e(Region{{}, WindingRule::evenOdd}), J(R"({"loops": [], "winding": "evenOdd"})")));
    VectorNetwork n{{v}, {s}, {Region{{{0}}, WindingRule::nonZero}}};
    EXPECT_EQ(json_ser_vector_network_e(n)["regions"][0]["loops"].dump(), "[[0]]");
    EXPECT_TRUE(json_strict_eq(json_ser_region_part_e(5, true), J(R"({"id": 5, "stroke": true})")));
    // An empty preferred list is dropped for an instance swap but written as [] for a slot in the
    // next check, so the two can't share one rule for empty lists.
    EXPECT_TRUE(json_strict_eq(json_ser_prop_def_e(PropInstanceSwap{4, {}}), J(R"({"type": "instanceSwap", "default": 4})")));
    EXPECT_TRUE(json_strict_eq(json_ser_prop_def_e(PropSlot{}), J(R"({"type": "slot", "preferred": []})")));
    EXPECT_TRUE(json_strict_eq(json_ser_prop_def_e(PropVariant{{"A", "B"}, "B"}),
                               J(R"({"type": "variant", "options": ["A", "B"], "default": "B"})")));
    EXPECT_TRUE(json_strict_eq(json_ser_annotation_e(Annotation{"", {"fills"}, std::nullopt}), J(R"({"properties": ["fills"]})")));
    EXPECT_TRUE(json_strict_eq(json_ser_annotation_e(Annotation{}), Json::object()));
    // An empty second string is left out, giving three keys; the same link with "./b" there gives
    // four.
    EXPECT_EQ(json_ser_code_link_e(CodeLink{"react", "", "Button", "<Button/>"}).size(), 3u);
    EXPECT_EQ(json_ser_code_link_e(CodeLink{"react", "./b", "Button", "<Button/>"}).size(), 4u);
}

}  // namespace
}  // namespace zelto
