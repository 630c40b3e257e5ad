// The CSS declarations of one layer: their order, conditions, value formats and variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "code_gen_fixture.hpp"

namespace zelto {
namespace {

using test::CodeFixture;

// Adds nothing to the base fixture but a suite name. The tests build a layer, change it step by
// step and read its declarations again. They compare the whole text where order or absence
// matters, and search for single lines elsewhere, so a change that reorders declarations shows up
// in the whole comparisons.
struct CssDecls : CodeFixture {};

TEST_F(CssDecls, SizeLayoutAndCorners) {
    const NodeId f = frame("F", 0, 0, 100, 50);
    EXPECT_EQ(decls(f), "width: 100px;\nheight: 50px;\n");
    // 10.125 lies exactly between two values of two decimals and is rounded up to 10.13. 12.0 is
    // written without decimals.
    edit(f).width = 10.125;
    edit(f).height = 12.0;
    EXPECT_EQ(decls(f), "width: 10.13px;\nheight: 12px;\n");

    AutoLayout al;
    // A gap and a padding of zero are still written once the layer has a layout, unlike a corner
    // radius of zero below.
    al.gap = 0;
    al.padding = {0, 0, 0, 0};
    edit(f).set_layout(al);
    EXPECT_EQ(decls(f), "width: 10.13px;\nheight: 12px;\ndisplay: flex;\nflex-direction: row;\ngap: 0px;\n"
                        "padding: 0px 0px 0px 0px;\njustify-content: flex-start;\nalign-items: flex-start;\n");
    // Grid mode is expected as a wrapping flex row. The four paddings differ, so two swapped sides
    // would show in the text. Wrapping also brings in the align-content line, which the first
    // layout, without wrap, doesn't have.
    al.mode = LayoutMode::grid;
    al.wrap = true;
    al.cross_align = CrossAlign::baseline;
    al.main_align = MainAlign::spaceEvenly;
    al.padding = {1, 2, 3, 4};
    edit(f).set_layout(al);
    EXPECT_EQ(decls(f), "width: 10.13px;\nheight: 12px;\ndisplay: flex;\nflex-direction: row;\nflex-wrap: wrap;\ngap: 0px;\n"
                        "padding: 1px 2px 3px 4px;\njustify-content: space-evenly;\nalign-items: baseline;\n"
                        "align-content: flex-start;\n");
    // `al` keeps wrap from the step above, and align-content depends on it.
    al.mode = LayoutMode::vertical;
    al.content_align = ContentAlign::spaceBetween;
    edit(f).set_layout(al);
    EXPECT_NE(decls(f).find("flex-direction: column;\n"), std::string::npos);
    EXPECT_NE(decls(f).find("align-content: space-between;\n"), std::string::npos);

    const NodeId r = rect(0, 0, 10, 10);
    struct Case {
        std::array<double, 4> radii;
        const char* want;
    };
    // Four equal radii shrink to one value. If they differ, all four are written, zeros included,
    // and if all are zero the declaration is left out.
    for (auto [radii, want] : std::to_array<Case>({
             {{8, 8, 8, 8}, "border-radius: 8px;\n"},
             {{8, 0, 8, 0}, "border-radius: 8px 0px 8px 0px;\n"},
             {{0, 0, 0, 0}, ""},
             {{0, 2.5, 0, 0}, "border-radius: 0px 2.5px 0px 0px;\n"},
         })) {
        edit(r).set_corners(Corners{radii, 0});
        // Compares the whole text, so the row with an empty string proves that no border-radius is
        // written.
        EXPECT_EQ(decls(r), std::string("width: 10px;\nheight: 10px;\n") + want) << want;
    }
    const NodeId ell = bare(EllipseKind{}, "E", 0, 0, 10, 10, 0);
    EXPECT_EQ(decls(ell), "width: 10px;\nheight: 10px;\nborder-radius: 50%;\n");
}

TEST_F(CssDecls, OpacityBlendRotationFillsStrokesEffects) {
    const NodeId r = rect(0, 0, 10, 10);
    edit(r).opacity = 0.5f;
    edit(r).blend = BlendMode::colorDodge;
    // The first column of the matrix is (0, -1), an angle of -90 degrees. The matrix turns the
    // layer about its own origin, hence the top left transform origin, while CSS would turn it
    // about the centre. The offset of 5, 5 isn't written.
    edit(r).transform = Affine{{0, -1, 1, 0, 5, 5}};  // a quarter turn counter-clockwise
    Paint hidden = doc_solid_paint(Color{1, 0, 0, 1});
    // A hidden paint leaves no trace: the first background expected below is the green one.
    hidden.visible = false;
    // CSS angles start at the top and run clockwise, so a gradient from top to bottom is 180deg
    // and one from left to right 90deg.
    Gradient down;
    down.stops = {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 1}}};
    down.from = {0, 0};
    down.to = {0, 1};
    Gradient right = down;
    right.to = {1, 0};
    Gradient radial = down;
    radial.kind = GradientKind::radial;
    radial.from = {0.5, 0.5};
    radial.to = {0.5, 1};
    // The centre is 0.5, 0.5; `to` lies half the height below it and `width` half the width beside
    // it. That gives the two radii of 50%.
    radial.width = {1, 0.5};
    // Copied from `down`, so it keeps the start at 0, 0 and the downward axis: from 180deg at 0%
    // 0%.
    Gradient angular = down;
    angular.kind = GradientKind::angular;
    Paint half = doc_solid_paint(Color{0, 1, 0, 1});
    half.opacity = 0.5f;
    // Each visible fill becomes a background line of its own, in the order of this list. The image
    // and the pattern come with fixed file names instead of their data.
    edit(r).set_fills({hidden, half, Paint{down, 1, true, BlendMode::normal}, Paint{right, 1, true, BlendMode::normal},
                       Paint{radial, 1, true, BlendMode::normal}, Paint{angular, 1, true, BlendMode::normal},
                       Paint{ImagePaint{}, 1, true, BlendMode::normal}, Paint{PatternPaint{}, 1, true, BlendMode::normal}});
    Paint stroke = doc_solid_paint(Color{0, 0, 0, 1});
    stroke.opacity = 0.5f;
    edit(r).set_strokes({stroke});
    edit(r).stroke_mut().weight = 2;
    DropShadow ds;
    InnerShadow is;
    is.offset = {1, 2};
    LayerBlur lb;
    // CSS gets half the radius: 10 here becomes blur(5px).
    lb.radius = 10;
    BackgroundBlur prog;
    prog.blur_type = BlurType::progressive;
    Glass frosted;
    frosted.frost = 10;
    Glass heavy;
    // Half of 5000 would be 2500px, but 500px is expected, so very large blurs are capped.
    heavy.frost = 5000;
    // The visible drop shadow and inner shadow share one box-shadow, separated by a comma, and the
    // hidden shadow is missing from it. Three effects work on the background but two
    // backdrop-filter lines are expected, as the progressive blur writes none. Noise writes
    // nothing either.
    edit(r).set_effects({Effect{ds, true}, Effect{is, true}, Effect{DropShadow{}, false}, Effect{lb, true},
                         Effect{prog, true}, Effect{frosted, true}, Effect{heavy, true}, Effect{Noise{}, true}});
    EXPECT_EQ(decls(r),
              "width: 10px;\nheight: 10px;\nopacity: 0.5;\nmix-blend-mode: color-dodge;\n"
              "transform: rotate(-90deg);\ntransform-origin: top left;\n"
              "background: rgba(0, 255, 0, 0.50);\n"
              "background: linear-gradient(180deg, #FF0000 0%, #0000FF 100%);\n"
              "background: linear-gradient(90deg, #FF0000 0%, #0000FF 100%);\n"
              "background: radial-gradient(50% 50% at 50% 50%, #FF0000 0%, #0000FF 100%);\n"
              "background: conic-gradient(from 180deg at 0% 0%, #FF0000 0%, #0000FF 100%);\n"
              "background: url(image.png) center / cover;\n"
              "background: url(pattern.png) repeat;\n"
              "border: 2px solid rgba(0, 0, 0, 0.25);\n"
              "box-shadow: 0px 4px 4px 0px rgba(0, 0, 0, 0.25), inset 1px 2px 4px 0px rgba(0, 0, 0, 0.25);\n"
              "filter: blur(5px);\n"
              "backdrop-filter: blur(5px);\n"
              "backdrop-filter: blur(500px);\n");
    // A stroke of no weight drops the border even though its paint is still visible.
    edit(r).stroke_mut().weight = 0;
    EXPECT_EQ(decls(r).find("border:"), std::string::npos);
    // A turn of 0.005 degrees writes nothing.
    edit(r).transform = Affine{{std::cos(0.005 * std::numbers::pi / 180), std::sin(0.005 * std::numbers::pi / 180),
                                0, 1, 0, 0}};
    // The search also covers transform-origin, which must vanish together with the rotation.
    EXPECT_EQ(decls(r).find("transform"), std::string::npos);
}

// CSS can't say a focal point or a focal circle: the gradient is written as circles about one centre, a
// quarter of the way towards the focal point, its stops re-spread, and a comment says so.
TEST_F(CssDecls, FocalRadialGradientsComeAsCirclesAboutOneCentreWithAComment) {
    const NodeId r = rect(0, 0, 100, 100);
    Gradient g{GradientKind::radial, {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 1}}}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}};
    // The text runs on into the declaration, so a match also proves that the comment stands
    // directly before the gradient it explains.
    const std::string comment =
        "/* CSS radial gradients have no focal point: these circles share one centre, their stops re-spread to look alike */\n"
        "background: radial-gradient(";
    struct Case {
        const char* what;
        Point focal;
        double focal_radius;
        const char* at;
    };
    // The focal point is measured along the gradient's own axes, each half the box long. For 0.5
    // on the first axis the point lies 25% of the box to the right, and a quarter of that moves
    // the centre from 50% to 56.25%. For -0.4 on the second it lies 20% up, so the centre moves to
    // 45%. A focal radius alone leaves the centre in place.
    for (const Case& c : std::to_array<Case>({{"focal point", {0.5, 0}, 0, " at 56.25% 50%, "},
                                              {"focal circle", {}, 0.5, " at 50% 50%, "},
                                              {"both", {0, -0.4}, 0.25, " at 50% 45%, "}})) {
        g.focal = c.focal;
        g.focal_radius = c.focal_radius;
        edit(r).set_fills({Paint{g, 1, true, BlendMode::normal}});
        const std::string css = decls(r);
        const std::size_t start = css.find(comment);
        // Stops the test here, because the slice below would be cut from a meaningless position if
        // the comment weren't found.
        ASSERT_NE(start, std::string::npos) << c.what << ": " << css;
        const std::string value = css.substr(start + comment.size(), css.find(";\n", start) - start - comment.size());
        EXPECT_NE(value.find(c.at), std::string::npos) << c.what << ": " << value;
        // Two radii, the position and more stops than the two given: the colours re-spread ring by ring.
        EXPECT_GT(std::count(value.begin(), value.end(), '%'), 6) << c.what << ": " << value;
    }
    // With both focal values back at zero, the comment and the extra stops must be gone, which the
    // whole text shows.
    g.focal = {};
    g.focal_radius = 0;
    edit(r).set_fills({Paint{g, 1, true, BlendMode::normal}});
    EXPECT_EQ(decls(r), "width: 100px;\nheight: 100px;\nbackground: radial-gradient(50% 50% at 50% 50%, #FF0000 0%, #0000FF 100%);\n");
}

TEST_F(CssDecls, TextLayers) {
    const NodeId t = text("T", "Hi");
    TextData& td = *edit(t).as_mut<TextData>();
    // Double quotes inside the name become single ones, because the family itself is written
    // between double quotes.
    td.style.font_family = "My \"Font\"";
    td.style.font_size = 14;
    // One style name feeds two declarations: Bold gives the weight 700 and Italic the font-style.
    td.style.font_style = "Bold Italic";
    td.style.line_height = LineHeightPixels{20};
    // Percent spacing is relative to the font size, so 5 becomes 0.05em.
    td.style.letter_spacing = LetterSpacingPercent{5};
    td.style.decoration = TextDecoration::underline;
    td.style.case_ = TextCase::smallCaps;
    td.align_h = TextAlignH::justified;
    td.leading_trim = LeadingTrim::capHeight;
    // On a text layer a solid fill is the colour of the letters, so it comes as color and not as
    // background.
    fill(t, Color{1, 0, 0, 1});
    EXPECT_EQ(decls(t), "width: 40px;\nheight: 16px;\ncolor: #FF0000;\nfont-family: \"My 'Font'\";\nfont-size: 14px;\n"
                        "font-weight: 700;\nfont-style: italic;\nline-height: 20px;\nletter-spacing: 0.05em;\n"
                        "text-align: justify;\nfont-variant: small-caps;\ntext-decoration: underline;\n"
                        "text-decoration-skip-ink: none;\ntext-box: trim-both cap alphabetic;\n");
    // A backslash or a line break in the family stays inside the string instead of ending or escaping its quote.
    struct FamilyCase {
        const char* family;
        const char* want;
    };
    // A backslash is doubled, and a line break becomes the escape \a. The space after that escape
    // ends it and isn't part of the name.
    for (const auto& [family, want] : std::to_array<FamilyCase>({{"Mono\\", "font-family: \"Mono\\\\\";\n"},
                                                                 {"a\\\"b", "font-family: \"a\\\\'b\";\n"},
                                                                 {"two\nlines", "font-family: \"two\\a lines\";\n"}})) {
        edit(t).as_mut<TextData>()->style.font_family = family;
        EXPECT_NE(decls(t).find(want), std::string::npos) << family << "\n" << decls(t);
    }
    TextData& td2 = *edit(t).as_mut<TextData>();
    td2.style.font_family = "My \"Font\"";
    // The weight axis wins over the 700 of the style name and is rounded to a whole number, 750.
    td2.style.variations["wght"] = 749.6;
    td2.style.line_height = LineHeightPercent{150};
    // A letter spacing of zero is the normal case and writes no declaration.
    td2.style.letter_spacing = LetterSpacingPixels{0};
    td2.style.decoration = TextDecoration::strikethrough;
    DecorationLook look;
    look.style = DecorationStyle::wavy;
    look.thickness = LineHeightPixels{2};
    look.color = Color{0, 0, 1, 1};
    td2.style.decoration_look = look;
    td2.style.case_ = TextCase::title;
    Gradient g;
    // A gradient can't be a text colour, so this fill comes as a background.
    edit(t).set_fills({Paint{g, 1, true, BlendMode::normal}});
    const std::string d = decls(t);
    EXPECT_NE(d.find("background: linear-gradient("), std::string::npos) << d;
    EXPECT_NE(d.find("font-weight: 750;\n"), std::string::npos) << d;
    EXPECT_NE(d.find("line-height: 150%;\n"), std::string::npos) << d;
    EXPECT_EQ(d.find("letter-spacing"), std::string::npos) << d;
    EXPECT_NE(d.find("text-transform: capitalize;\ntext-decoration: line-through;\ntext-decoration-style: wavy;\n"
                     "text-decoration-thickness: 2px;\ntext-decoration-color: #0000FF;\n"),
              std::string::npos)
        << d;
    // The skip-ink line belongs to underlines and must not stay behind for a strikethrough.
    EXPECT_EQ(d.find("skip-ink"), std::string::npos) << d;
}

TEST_F(CssDecls, BoundValuesReferToCustomPropertiesWithTheFirstFallback) {
    Variables& vars = doc_mut(tab()).variables.mut();
    // A null `web` leaves the variable without code syntax for the web, so its custom property has
    // to be named after the variable itself.
    auto variable = [&](const char* id, const char* name, const char* web) {
        Variable v;
        v.id = id;
        v.name = name;
        if (web) v.codeSyntax["WEB"] = web;
        vars.variables.push_back(std::move(v));
    };
    // The four variables cover the ways to a name. Space/Large becomes --space-large; a complete
    // var() gives up its own name and loses its fallback, red; Brand Color is turned into
    // --brand-color; and ***, with no usable character, ends as --variable.
    variable("v1", "Space/Large", nullptr);
    variable("v2", "x", " var(--brand-500, red) ");
    variable("v3", "y", "Brand Color");
    variable("v4", "***", nullptr);
    const NodeId a = rect(0, 0, 320, 10);
    const NodeId b = rect(0, 0, 100, 10);
    // One layer is bound by the variable's id and the other by its name, and both must reach the
    // same custom property.
    edit(a).bound_mut()["width"] = "v1";
    edit(b).bound_mut()["width"] = "Space/Large";
    edit(a).bound_mut()["fills/0"] = "v2";
    edit(a).bound_mut()["height"] = "v3";
    edit(b).bound_mut()["height"] = "v4";
    // No variable answers to this binding, so the border is written with its plain colour and adds
    // nothing to the root block.
    edit(b).bound_mut()["strokes/0/color"] = "missing";
    fill(a, Color{1, 1, 1, 1});
    edit(b).set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
    // Shared by the calls below, which add to it the variables they meet, so their order matters.
    // --space-large is seen first with 320px on one layer and then with 100px on the other. Each
    // declaration keeps its own fallback, but the root block keeps the first, 320px.
    CssVars cv;
    EXPECT_EQ(dev_css_declarations(doc(), node(a), cv, false, false),
              "width: var(--space-large, 320px);\nheight: var(--brand-color, 10px);\nbackground: var(--brand-500, #FFFFFF);\n");
    EXPECT_EQ(dev_css_declarations(doc(), node(b), cv, false, false),
              "width: var(--space-large, 100px);\nheight: var(--variable, 10px);\nborder: 1px solid #000000;\n");
    // With both flags set, the width and height are left out and the border remains.
    EXPECT_EQ(dev_css_declarations(doc(), node(b), cv, true, true), "border: 1px solid #000000;\n");
    // The properties stand in the order in which they were first used, not in the order of the
    // document: --brand-color, met as a height, comes before --brand-500, met as a background.
    EXPECT_EQ(dev_css_root_vars(cv),
              ":root {\n  --space-large: 320px;\n  --brand-color: 10px;\n  --brand-500: #FFFFFF;\n  --variable: 10px;\n}\n");
    // Only the first fill may be a reference.
    Paint hidden = doc_solid_paint(Color{1, 0, 0, 1});
    hidden.visible = false;
    // The binding on fills/0 now belongs to a hidden paint. The visible fill is the second one, so
    // it is written as a plain colour and doesn't take over the reference.
    edit(a).set_fills({hidden, doc_solid_paint(Color{0, 0, 0, 1})});
    EXPECT_NE(decls(a).find("background: #000000;\n"), std::string::npos);
}

}  // namespace
}  // namespace zelto
