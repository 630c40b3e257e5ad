// Paints, strokes and effects as SVG attributes and definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "render_test_doc.hpp"
#include "zelto/render/paint_shader.hpp"
#include "zelto/render/svg_export.hpp"
#include "zelto/render/svg_export_writer.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

// Every writer starts with the counter at 0, so the first id it hands out ends in 1. One counter
// numbers paints, patterns, images, filters, masks and clips alike, which is why the expected ids
// below depend on the order of calls on the same writer.
SvgWriter writer_for(const Document& doc) {
    return SvgWriter{.mask_target = std::nullopt,
                     .definitions = {},
                     .body = {},
                     .clip = std::nullopt,
                     .doc = doc,
                     .export_ids = {},
                     .options = {},
                     .root = Affine::identity(),
                     .used_layer_ids = {},
                     .counter = 0};
}

// The paint's opacity stays apart from the colour's alpha so that the cases can vary both. The
// written opacity is their product: alpha 0.5 with opacity 0.5 gives 0.25.
Paint solid(Color c, float opacity = 1) {
    Paint p = doc_solid_paint(c);
    p.opacity = opacity;
    return p;
}

TEST(SvgPaint, SolidColours) {
    // A product of 0.999 counts as opaque and writes no fill-opacity, while 0.9989 is written,
    // rounded to 0.999. A colour with alpha 0 still gives a fill, but a paint opacity of 0 or
    // less, or a hidden paint, gives no result. Channels are clamped, with NaN taken as 0, so
    // (NaN, 2, -1) becomes #00FF00.
    const struct {
        Paint paint;
        std::optional<std::string> attrs;
    } cases[] = {
        {solid({1, 0, 0, 1}), "fill=\"#FF0000\""},
        {solid({1, 0, 0, 1}, 0.5f), "fill=\"#FF0000\" fill-opacity=\"0.5\""},
        {solid({0, 1, 0, 0}), "fill=\"#00FF00\" fill-opacity=\"0\""},
        {solid({0, 0, 1, 1}, 0.999f), "fill=\"#0000FF\""},
        {solid({0, 0, 1, 1}, 0.9989f), "fill=\"#0000FF\" fill-opacity=\"0.999\""},
        {solid({0, 0, 0, 0.5f}, 0.5f), "fill=\"#000000\" fill-opacity=\"0.25\""},
        {[] {
             Paint p = solid({1, 1, 1, 1});
             p.blend = BlendMode::colorDodge;
             return p;
         }(),
         "fill=\"#FFFFFF\" style=\"mix-blend-mode:color-dodge\""},
        {solid({1, 0, 0, 1}, 0), std::nullopt},
        {solid({1, 0, 0, 1}, -1), std::nullopt},
        {[] {
             Paint p = solid({1, 0, 0, 1});
             p.visible = false;
             return p;
         }(),
         std::nullopt},
        {solid({std::nanf(""), 2, -1, 1}), "fill=\"#00FF00\""},
    };
    DocBuilder b;
    for (const auto& c : cases) {
        SvgWriter w = writer_for(b.doc);
        EXPECT_EQ(svg_paint_attrs(w, c.paint, 10, 10), c.attrs) << c.attrs.value_or("none");
        // A solid colour fits in the attribute itself, so it must not use up an id. The writer is
        // new for each case, which makes 0 the right value every time.
        EXPECT_EQ(w.counter, 0u);
    }
}

TEST(SvgPaint, Gradients) {
    DocBuilder b;
    SvgWriter w = writer_for(b.doc);
    // The stops are given last first and must come out sorted by offset. The end points are
    // fractions of the painted box: (0, 0.5) and (1, 0.5) on 200 by 100 become (0, 50) and (200,
    // 50). The paint's opacity is multiplied into each stop, so alpha 0.5 gives 0.25 and alpha 1
    // gives 0.5.
    Paint linear{Gradient{GradientKind::linear, {{1, {0, 0, 1, 1}}, {0, {1, 0, 0, 0.5f}}}, {0, 0.5}, {1, 0.5}, {0, 1}, {}}};
    linear.opacity = 0.5f;
    EXPECT_EQ(svg_paint_attrs(w, linear, 200, 100), "fill=\"url(#paint1)\"") << "no fill-opacity on a gradient";
    EXPECT_EQ(w.definitions,
              "<linearGradient id=\"paint1\" x1=\"0\" y1=\"50\" x2=\"200\" y2=\"50\" gradientUnits=\"userSpaceOnUse\">"
              "<stop offset=\"0\" stop-color=\"#FF0000\" stop-opacity=\"0.25\"/>"
              "<stop offset=\"1\" stop-color=\"#0000FF\" stop-opacity=\"0.5\"/></linearGradient>");

    // All three kinds are written as a radial gradient on a unit circle, and the matrix puts it in
    // place. With the centre at (100, 50) and the axis ends at (200, 50) and (100, 100), the axes
    // are (100, 0) and (0, 50), hence matrix(100 0 0 50 100 50).
    for (GradientKind kind : {GradientKind::radial, GradientKind::angular, GradientKind::diamond}) {
        // Only the definitions are cleared. The counter runs on, so the expected id is read from
        // it after the call.
        w.definitions.clear();
        Paint radial{Gradient{kind, {}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}}};
        radial.blend = BlendMode::screen;
        const auto attrs = svg_paint_attrs(w, radial, 200, 100);
        EXPECT_EQ(attrs, fmt::format("fill=\"url(#paint{})\" style=\"mix-blend-mode:screen\"", w.counter));
        EXPECT_EQ(w.definitions,
                  fmt::format("<radialGradient id=\"paint{}\" cx=\"0\" cy=\"0\" r=\"1\" gradientUnits=\"userSpaceOnUse\" "
                              "gradientTransform=\"matrix(100 0 0 50 100 50)\"><stop offset=\"0\" stop-color=\"#000000\"/>"
                              "</radialGradient>",
                              w.counter))
            << "no stops: one opaque black stop";
    }
    // A focal point is written in the gradient's unit space; the kinds drawn radial have none.
    for (GradientKind kind : {GradientKind::radial, GradientKind::angular}) {
        w.definitions.clear();
        // The focal point must appear exactly as given, not scaled to the 200 by 100 box. The
        // comparison with the kind checks both ways: present for radial, absent for angular.
        svg_paint_attrs(w, Paint{Gradient{kind, {}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {0.5, -0.25}}}, 200, 100);
        EXPECT_EQ(w.definitions.find(" fx=\"0.5\" fy=\"-0.25\" gradientUnits") != std::string::npos,
                  kind == GradientKind::radial)
            << w.definitions;
    }
    // So is a focal circle's radius.
    w.definitions.clear();
    // The focal point lies outside the unit circle and its radius is larger than 1, yet both are
    // written as they are, without clamping.
    Gradient circle{GradientKind::radial, {}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {1.25, 0}};
    circle.focal_radius = 2;
    svg_paint_attrs(w, Paint{circle}, 200, 100);
    EXPECT_NE(w.definitions.find(" fx=\"1.25\" fy=\"0\" fr=\"2\" gradientUnits"), std::string::npos) << w.definitions;
}

TEST(SvgPaint, ImageFillsTakeTheirIdsFirstAndKeepKnownBytes) {
    DocBuilder b;
    const std::string png_key = test::add_striped_picture(b.doc);
    auto& table = b.doc.image_index.mut();
    // Recognised bytes are embedded unchanged and not decoded, so a few leading bytes are enough
    // to stand for a picture in the table below. The two numbers after them are the picture's
    // width and height.
    const auto bytes = [](std::vector<std::uint8_t> v) { return std::make_shared<const std::vector<std::uint8_t>>(std::move(v)); };
    table["jpeg"] = ImageEntry{bytes({0xFF, 0xD8, 1, 2}), 2, 2};
    table["gif"] = ImageEntry{bytes({'G', 'I', 'F', '8', '9', 'a'}), 1, 1};
    table["webp"] = ImageEntry{bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0}), 1, 1};
    // These twelve bytes hold the complete header and are still not accepted as WebP; the entry
    // above passes because it has one byte more.
    table["short-webp"] = ImageEntry{bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}), 1, 1};
    table["junk"] = ImageEntry{bytes({1, 2, 3}), 1, 1};

    const auto fill = [](std::string key, ScaleMode mode = ScaleMode::fill) {
        ImagePaint ip;
        ip.image = std::move(key);
        ip.scale_mode = mode;
        return Paint{ip};
    };
    SvgWriter w = writer_for(b.doc);
    // The pattern takes its id before the image inside it, giving pattern1 and image2, then
    // pattern3 and image4. The same picture used a second time gets an image element of its own.
    EXPECT_EQ(svg_paint_attrs(w, fill(png_key), 50, 30), "fill=\"url(#pattern1)\"");
    EXPECT_EQ(svg_paint_attrs(w, fill(png_key, ScaleMode::tile), 50, 30), "fill=\"url(#pattern3)\"");
    EXPECT_NE(w.definitions.find("<pattern id=\"pattern1\" patternUnits=\"userSpaceOnUse\" width=\"20\" height=\"12\" "),
              std::string::npos)
        << "fill mode: four times the picture";
    EXPECT_NE(w.definitions.find("<image id=\"image2\" width=\"5\" height=\"3\" href=\"data:image/png;base64,iVBOR"),
              std::string::npos);
    EXPECT_NE(w.definitions.find("<pattern id=\"pattern3\" patternUnits=\"userSpaceOnUse\" width=\"5\" height=\"3\" "),
              std::string::npos)
        << "tile mode: the picture's own size";
    EXPECT_NE(w.definitions.find("<image id=\"image4\""), std::string::npos);

    const struct {
        const char* key;
        const char* mime;
    } kinds[] = {{"jpeg", "data:image/jpeg;base64,/9gBAg=="}, {"gif", "data:image/gif;base64,R0lGODlh"},
                 {"webp", "data:image/webp;base64,"}};
    for (const auto& k : kinds) {
        // Clearing first makes sure that a match comes from this key and not from an earlier one.
        w.definitions.clear();
        EXPECT_TRUE(svg_paint_attrs(w, fill(k.key), 10, 10).has_value()) << k.key;
        EXPECT_NE(w.definitions.find(k.mime), std::string::npos) << k.key << ": " << w.definitions;
    }
    // Unrecognised and undecodable: nothing, yet both ids stay taken; a missing key takes none.
    for (const char* key : {"short-webp", "junk"}) {
        const std::uint32_t before = w.counter;
        EXPECT_EQ(svg_paint_attrs(w, fill(key), 10, 10), std::nullopt) << key;
        // The two ids are the pattern's and the image's. The lookup of the key therefore has to
        // come before any id is taken, and the check of the bytes after both.
        EXPECT_EQ(w.counter, before + 2) << key;
    }
    const std::uint32_t before = w.counter;
    EXPECT_EQ(svg_paint_attrs(w, fill("no such picture"), 10, 10), std::nullopt);
    EXPECT_EQ(w.counter, before);
}

TEST(SvgPaint, PatternsEndEvenWhenTheirSourceHoldsThemselves) {
    DocBuilder b;
    const NodeId src = b.rect(b.page, 500, 500, 4, 4, {1, 0, 0, 1});
    PatternPaint pp;
    pp.source = src;
    // The source filled with a pattern of itself: every level would draw the next one.
    b.node(src).fills_mut().push_back(Paint{pp});
    // The user's fill is pattern1, which draws the source. The source's own pattern fill becomes
    // pattern2, which draws the source again and asks for pattern3. That one is left empty, which
    // ends the chain.
    const NodeId user = b.rect(b.page, 0, 0, 20, 20, {0, 0, 0, 1});
    b.node(user).fills_mut() = {Paint{pp}};
    const std::vector<NodeId> ids{user};
    const auto svg = svg_export_nodes(b.doc, ids, {});
    ASSERT_TRUE(svg);
    pugi::xml_document xml;
    EXPECT_TRUE(xml.load_buffer(svg->data(), svg->size()));
    // Levels one and two are drawn, the third is defined empty.
    EXPECT_NE(svg->find("patternTransform=\"translate(0 0)\"></pattern>"), std::string::npos) << *svg;
    EXPECT_NE(svg->find("<pattern id=\"pattern3\""), std::string::npos) << *svg;
    EXPECT_EQ(svg->find("<pattern id=\"pattern4\""), std::string::npos) << *svg;

    // Inside a tile the renderer is drawing (the counter is shared), no further level is expanded.
    {
        SvgWriter w = writer_for(b.doc);
        // The depth is not part of the writer, so a new writer does not reset it. It has to return
        // to 0 right after the call, or later patterns would start at the limit too.
        render_pattern_depth() = kPatternNestingLimit;
        const auto attrs = svg_paint_attrs(w, Paint{pp}, 20, 20);
        render_pattern_depth() = 0;
        EXPECT_EQ(attrs, "fill=\"url(#pattern1)\"");
        EXPECT_TRUE(w.definitions.ends_with("patternTransform=\"translate(0 0)\"></pattern>")) << w.definitions;
        // The search starts at 1 to skip the pattern at the very start of the text, so a match
        // would be a second, nested one.
        EXPECT_EQ(w.definitions.find("<pattern", 1), std::string::npos) << w.definitions;
    }

    // A source with a visible effect: one PNG tile.
    b.node(src).fills_mut() = {solid({1, 0, 0, 1})};
    // The fill is plain again, so the effect alone decides the outcome here: the tile becomes a
    // picture instead of nested shapes.
    b.node(src).effects_mut() = {Effect{DropShadow{}}};
    SvgWriter w = writer_for(b.doc);
    EXPECT_EQ(svg_paint_attrs(w, Paint{pp}, 20, 20), "fill=\"url(#pattern1)\"");
    EXPECT_NE(w.definitions.find("preserveAspectRatio=\"none\" href=\"data:image/png;base64,"), std::string::npos);

    // A missing or page source: nothing.
    pp.source = b.page;
    // The page exists in the document but can't serve as a tile, while the number tried next
    // belongs to no node. Both end the same way, with no attributes at all.
    EXPECT_EQ(svg_paint_attrs(w, Paint{pp}, 20, 20), std::nullopt);
    pp.source = 424242;
    EXPECT_EQ(svg_paint_attrs(w, Paint{pp}, 20, 20), std::nullopt);
}

TEST(SvgStroke, SvgStrokesOrNothing) {
    struct Case {
        const char* what;
        NodeKind kind;
        double w, h;
        // Runs after the node has its size and one opaque black stroke paint, so a case sets only
        // what differs.
        std::function<void(Node&)> set;
        std::optional<std::string> expect;  // a piece of the result, or none for no result
    };
    const auto stroke = [](double weight, StrokeAlign align) {
        // Weight and alignment are captured by copy because the setter runs later in the loop,
        // after the call that made it has returned.
        return [=](Node& n) {
            n.stroke_mut().weight = weight;
            n.stroke_mut().align = align;
        };
    };
    // SVG centres a stroke on its path, so inside and outside strokes move the path by half the
    // weight. Weight 4 inside a 100 by 50 box gives corners at 2 and 98 by 48, weight 2 outside a
    // box of 10 runs from -1 to 11, and the ellipse of radius 5 starts at x 9. Weight 10 inside a
    // box of 10 leaves no shape, so there is no result. Stars, partial ellipses and rings can't be
    // moved this way.
    const std::vector<Case> cases = {
        {"centre", RectangleKind{}, 100, 50, stroke(2, StrokeAlign::Center),
         "<path transform=\"matrix(1 0 0 1 0 0)\" d=\"M0 0L100 0L100 50L0 50Z\" fill=\"none\" stroke=\"#000000\" "
         "stroke-width=\"2\"/>"},
        {"inside", RectangleKind{}, 100, 50, stroke(4, StrokeAlign::Inside), "d=\"M2 2L98 2L98 48L2 48Z\" fill=\"none\" stroke=\"#000000\" stroke-width=\"4\"/>"},
        {"outside", RectangleKind{}, 10, 10, stroke(2, StrokeAlign::Outside), "d=\"M-1 -1L11 -1L11 11L-1 11Z\""},
        {"radius gone", RectangleKind{}, 50, 50,
         [&](Node& n) {
             // Half the weight is 15, more than the corner radius of 10, so the moved path has no
             // radius left to draw.
             stroke(30, StrokeAlign::Inside)(n);
             n.corners_mut().radii = {10, 10, 10, 10};
         },
         std::nullopt},
        {"smoothed", RectangleKind{}, 50, 50,
         [&](Node& n) {
             stroke(2, StrokeAlign::Inside)(n);
             n.corners_mut().smoothing = 0.6;
         },
         std::nullopt},
        {"shape gone", RectangleKind{}, 10, 10, stroke(10, StrokeAlign::Inside), std::nullopt},
        {"outside dashed", RectangleKind{}, 10, 10,
         [&](Node& n) {
             // Moving the path out by 1 lengthens each side from 10 to 12, so the dashes would
             // fall in other places. The centred case below keeps its path and therefore its
             // dashes.
             stroke(2, StrokeAlign::Outside)(n);
             n.stroke_mut().dashes = {4, 2.5};
         },
         std::nullopt},
        {"centre dashed", RectangleKind{}, 10, 10,
         [&](Node& n) {
             stroke(2, StrokeAlign::Center)(n);
             n.stroke_mut().dashes = {4, 2.5};
         },
         " stroke-dasharray=\"4 2.5\"/>"},
        {"miter 10", RectangleKind{}, 10, 10,
         [&](Node& n) {
             stroke(2, StrokeAlign::Center)(n);
             n.stroke_mut().miter_limit = 10;
         },
         "stroke-width=\"2\" stroke-miterlimit=\"10\"/>"},
        {"miter 0.5", RectangleKind{}, 10, 10,
         [&](Node& n) {
             // SVG allows no miter limit below 1, so 0.5 is raised to 1.
             stroke(2, StrokeAlign::Center)(n);
             n.stroke_mut().miter_limit = 0.5;
         },
         "stroke-width=\"2\" stroke-miterlimit=\"1\"/>"},
        {"round join, round start, square end", LineKind{}, 10, 0,
         [&](Node& n) {
             // SVG has one cap setting for both ends of a line. When the ends differ, the start
             // cap is the one written.
             stroke(2, StrokeAlign::Center)(n);
             n.stroke_mut().join = StrokeJoin::Round;
             n.stroke_mut().cap_start = StrokeCap::Round;
             n.stroke_mut().cap_end = StrokeCap::Square;
         },
         "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"},
        {"arrow", LineKind{}, 10, 0,
         [&](Node& n) {
             // SVG's own caps are butt, round and square, so an arrow can't be expressed as a
             // stroke attribute.
             stroke(2, StrokeAlign::Center)(n);
             n.stroke_mut().cap_end = StrokeCap::LineArrow;
         },
         std::nullopt},
        {"per side", RectangleKind{}, 10, 10,
         [&](Node& n) {
             // One stroke-width can't hold four different weights.
             stroke(2, StrokeAlign::Center)(n);
             n.stroke_mut().sides = std::array<double, 4>{1, 2, 3, 4};
         },
         std::nullopt},
        {"infinite weight", RectangleKind{}, 10, 10, stroke(std::numeric_limits<double>::infinity(), StrokeAlign::Center),
         std::nullopt},
        {"star inside", StarKind{}, 10, 10, stroke(2, StrokeAlign::Inside), std::nullopt},
        {"star centre", StarKind{}, 10, 10, stroke(2, StrokeAlign::Center), "stroke-width=\"2\"/>"},
        {"pie inside", EllipseKind{0, 3, 0}, 10, 10, stroke(2, StrokeAlign::Inside), std::nullopt},
        {"ring outside", EllipseKind{0, 6.283185307179586, 0.5}, 10, 10, stroke(2, StrokeAlign::Outside), std::nullopt},
        {"ellipse inside", EllipseKind{}, 10, 10, stroke(2, StrokeAlign::Inside), "d=\"M9 5C"},
        {"text", TextData{}, 10, 10, stroke(2, StrokeAlign::Center), std::nullopt},
    };
    for (const Case& c : cases) {
        DocBuilder b;
        const NodeId id = b.add(b.page, c.kind, 0, 0, c.w, c.h, {1, 0, 0, 1});
        Node& n = b.node(id);
        n.strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
        c.set(n);
        SvgWriter w = writer_for(b.doc);
        const auto out = svg_stroke_paths(w, n, Affine::identity());
        // No result must be an absent value, not an empty string. The loop then moves on, since
        // there is nothing to search.
        if (!c.expect) {
            EXPECT_EQ(out, std::nullopt) << c.what;
            continue;
        }
        ASSERT_TRUE(out) << c.what;
        EXPECT_NE(out->find(*c.expect), std::string::npos) << c.what << ": " << *out;
    }

    // Paints become stroke attributes; gradients are referred to through `stroke`.
    DocBuilder b;
    const NodeId id = b.rect(b.page, 0, 0, 10, 10, {1, 0, 0, 1});
    Node& n = b.node(id);
    n.stroke_mut().align = StrokeAlign::Center;
    // Each visible paint gives a path of its own, and the last one, with opacity 0, gives none.
    // The solid paint takes no id, so the gradient is still paint1.
    n.strokes_mut() = {solid({0, 0, 0, 1}, 0.5f), Paint{Gradient{}}, solid({0, 0, 0, 1}, 0)};
    SvgWriter w = writer_for(b.doc);
    const auto out = svg_stroke_paths(w, n, Affine::identity());
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("fill=\"none\" stroke=\"#000000\" stroke-opacity=\"0.5\" stroke-width=\"1\"/>"), std::string::npos);
    EXPECT_NE(out->find("fill=\"none\" stroke=\"url(#paint1)\" stroke-width=\"1\"/>"), std::string::npos) << *out;
    // The stroke paths have no fill, so an opacity left under the fill's name would have no effect
    // and the stroke would be drawn at full strength.
    EXPECT_EQ(out->find("fill-opacity"), std::string::npos);
}

TEST(SvgEffects, DropShadowsAndBlursAsOneFilter) {
    DocBuilder b;
    const NodeId id = b.rect(b.page, 0, 0, 100, 50, {1, 0, 0, 1});
    DropShadow shadow;
    shadow.offset = {0, 4};
    shadow.radius = 8;
    shadow.color = {0, 0, 0, 0.25f};
    b.node(id).effects_mut() = {Effect{shadow}};
    SvgWriter w = writer_for(b.doc);
    EXPECT_EQ(svg_effect_filter(w, b.node(id), false, Affine::identity()), "filter1");
    const std::string& f = w.definitions;
    // The region leaves three times the radius on every side and then follows the offset. With
    // radius 8 that is 24, so x runs from -24 to 124 and y from -24 + 4 = -20 to 50 + 24 + 4 = 78,
    // giving 148 by 98.
    EXPECT_TRUE(f.starts_with("<filter id=\"filter1\" filterUnits=\"userSpaceOnUse\" x=\"-24\" y=\"-20\" width=\"148\" "
                              "height=\"98\" color-interpolation-filters=\"sRGB\"><feImage href=\"data:image/svg+xml;base64,"))
        << f;
    // The deviation is half the radius. The matrix drops the source's colours and keeps a quarter
    // of its alpha. The "out" step then removes the shadow where the layer's cover lies, so it
    // doesn't show through a translucent fill.
    EXPECT_NE(f.find("result=\"cover\"/><feOffset in=\"SourceAlpha\" dx=\"0\" dy=\"4\"/><feGaussianBlur stdDeviation=\"4\"/>"
                     "<feColorMatrix type=\"matrix\" values=\"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.25 0\" result=\"s0\"/>"
                     "<feComposite in=\"s0\" in2=\"cover\" operator=\"out\" result=\"s0\"/>"
                     "<feMerge><feMergeNode in=\"s0\"/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter>"),
              std::string::npos)
        << f;

    // Showing behind: no cut-out. A spread without the geometry route: a morphology step.
    shadow.show_behind = true;
    // The sign of the spread picks the operator and its size the radius, so -3 becomes an erode of
    // 3. The offset must read the eroded result, or the spread would be lost.
    shadow.spread = -3;
    b.node(id).effects_mut() = {Effect{shadow}};
    w.definitions.clear();
    ASSERT_TRUE(svg_effect_filter(w, b.node(id), false, Affine::identity()));
    EXPECT_EQ(w.definitions.find("feComposite"), std::string::npos);
    EXPECT_NE(w.definitions.find("<feMorphology in=\"SourceAlpha\" operator=\"erode\" radius=\"3\" result=\"s0m\"/>"
                                 "<feOffset in=\"s0m\""),
              std::string::npos)
        << w.definitions;

    // Two layer blurs: both written, the last wins in the merge; radii clamped and never infinite.
    LayerBlur big;
    // Half of 40000 would be 20000, but the deviation is held to 5000. An infinite radius becomes
    // 0 and not that upper limit.
    big.radius = 40000;
    LayerBlur endless;
    endless.radius = std::numeric_limits<double>::infinity();
    b.node(id).effects_mut() = {Effect{big}, Effect{endless}};
    w.definitions.clear();
    ASSERT_TRUE(svg_effect_filter(w, b.node(id), false, Affine::identity()));
    EXPECT_NE(w.definitions.find("<feGaussianBlur in=\"SourceGraphic\" stdDeviation=\"5000\" result=\"blur\"/>"
                                 "<feGaussianBlur in=\"SourceGraphic\" stdDeviation=\"0\" result=\"blur\"/>"
                                 "<feMerge><feMergeNode in=\"blur\"/></feMerge>"),
              std::string::npos)
        << w.definitions;

    // Nothing kept: no filter and no id taken.
    b.node(id).effects_mut() = {Effect{InnerShadow{}}, Effect{DropShadow{}, false}};
    // An inner shadow is drawn by groups of its own and the drop shadow is switched off, so
    // neither asks for this filter. The count is compared with its earlier value because this
    // writer has already handed out ids.
    const std::uint32_t before = w.counter;
    EXPECT_EQ(svg_effect_filter(w, b.node(id), false, Affine::identity()), std::nullopt);
    EXPECT_EQ(w.counter, before);
}

TEST(SvgEffects, SpreadShadowsAsGeometryAndInnerShadows) {
    DocBuilder b;
    const NodeId id = b.rect(b.page, 10, 10, 100, 50, {1, 0, 0, 1});
    DropShadow grow;
    grow.spread = 3;
    grow.offset = {0, 4};
    b.node(id).effects_mut() = {Effect{grow}};
    const std::vector<NodeId> ids{id};
    // The layer at (10, 10) with offset (0, 4) puts the shadow at (10, 14). A stroke 6 wide has
    // half its width outside the edge, which grows the filled shape by the spread of 3. The
    // opacity sits on the outer group, so the overlap of fill and stroke doesn't come out darker.
    auto svg = svg_export_nodes(b.doc, ids, {.region = Rect{0, 0, 200, 100}});
    ASSERT_TRUE(svg);
    // The grown shape in a blurred group before the layer, the layer's own filter without it.
    EXPECT_NE(svg->find("<g opacity=\"0.25\"><g filter=\"url(#filter1)\"><path transform=\"matrix(1 0 0 1 10 14)\" "
                        "d=\"M0 0L100 0L100 50L0 50Z\" fill=\"#000000\"/><path transform=\"matrix(1 0 0 1 10 14)\" "
                        "d=\"M0 0L100 0L100 50L0 50Z\" fill=\"none\" stroke=\"#000000\" stroke-width=\"6\" "
                        "stroke-linejoin=\"miter\" stroke-miterlimit=\"4\"/></g></g><g>"),
              std::string::npos)
        << *svg;
    EXPECT_EQ(svg->find("feMorphology"), std::string::npos);

    grow.spread = -3;
    b.node(id).effects_mut() = {Effect{grow}};
    svg = svg_export_nodes(b.doc, ids, {.region = Rect{0, 0, 200, 100}});
    ASSERT_TRUE(svg);
    // Shrinking reverses the colours: white keeps the shape and the black stroke takes 3 away from
    // inside its edge. The mask's area is the shape from (10, 14) to (110, 64) with a margin of 1,
    // hence 9, 13, 102 and 52.
    EXPECT_NE(svg->find("<mask id=\"mask2\" maskUnits=\"userSpaceOnUse\" x=\"9\" y=\"13\" width=\"102\" height=\"52\">"
                        "<path transform=\"matrix(1 0 0 1 10 14)\" d=\"M0 0L100 0L100 50L0 50Z\" fill=\"white\"/>"
                        "<path transform=\"matrix(1 0 0 1 10 14)\" d=\"M0 0L100 0L100 50L0 50Z\" fill=\"none\" "
                        "stroke=\"black\" stroke-width=\"6\""),
              std::string::npos)
        << *svg;

    // Nothing casts the shadow: the filter's morphology takes the spread.
    b.node(id).fills_mut().clear();
    // Without fills there is no shape to grow with a stroke, so a positive spread turns into a
    // dilate, the counterpart of the erode above.
    grow.spread = 3;
    b.node(id).effects_mut() = {Effect{grow}};
    svg = svg_export_nodes(b.doc, ids, {.region = Rect{0, 0, 200, 100}});
    ASSERT_TRUE(svg);
    EXPECT_NE(svg->find("operator=\"dilate\" radius=\"3\" result=\"s0m\""), std::string::npos) << *svg;

    // An inner shadow: no filter on the group; ids clip, hole mask, mask, filter.
    b.node(id).fills_mut() = {solid({1, 0, 0, 1})};
    InnerShadow inner;
    inner.spread = 2;
    b.node(id).effects_mut() = {Effect{inner}};
    svg = svg_export_nodes(b.doc, ids, {.region = Rect{0, 0, 200, 100}});
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->find("<g filter"), std::string::npos);
    // The shadow is a rectangle seen through a mask. The clip is the outermost group, so what the
    // blur spreads beyond the layer is cut off after the filter has run.
    EXPECT_NE(svg->find("<g clip-path=\"url(#clip1)\"><g opacity=\"0.25\" filter=\"url(#filter4)\"><g mask=\"url(#mask3)\">"
                        "<rect "),
              std::string::npos)
        << *svg;
    EXPECT_NE(svg->find("<mask id=\"mask2\""), std::string::npos);
    // Without blur the group needs no filter, and without spread one id fewer is taken before the
    // mask, so it is now mask2 instead of mask3.
    inner.radius = 0;
    inner.spread = 0;
    b.node(id).effects_mut() = {Effect{inner}};
    svg = svg_export_nodes(b.doc, ids, {.region = Rect{0, 0, 200, 100}});
    ASSERT_TRUE(svg);
    EXPECT_NE(svg->find("<g opacity=\"0.25\"><g mask=\"url(#mask2)\">"), std::string::npos) << *svg;
}

TEST(SvgEffects, LayersSvgCantDrawBecomeImages) {
    DocBuilder b;
    const NodeId textured = b.rect(b.page, 0, 0, 20, 10, {1, 0, 0, 1});
    b.node(textured).effects_mut() = {Effect{Texture{}}};
    // The effect sits on the group while the fill to draw is its child's, so the single image has
    // to include the children.
    const NodeId group = b.add(b.page, GroupKind{}, 30, 0, 20, 10, {1, 0, 0, 1});
    b.rect(group, 0, 0, 20, 10, {0, 0, 1, 1});
    b.node(group).effects_mut() = {Effect{InnerShadow{}}};
    const NodeId grainy = b.rect(b.page, 60, 0, 20, 10, {0, 1, 0, 1});
    Noise noise;
    noise.density = 1;
    noise.blend = BlendMode::multiply;
    b.node(grainy).effects_mut() = {Effect{noise}};
    // At two pixels per unit, as in the images below, 3000 units would need 6000 pixels. The
    // longer side is held to 4096 instead, a scale of about 1.365, and 1000 units then give
    // 1365.3, rounded up to 1366.
    const NodeId blurred_back = b.rect(b.page, 0, 20, 3000, 1000, {0, 1, 0, 0.5f});
    BackgroundBlur back;
    back.radius = 10;
    b.node(blurred_back).effects_mut() = {Effect{back}};
    for (NodeId id : {textured, group}) {
        const std::vector<NodeId> ids{id};
        const auto svg = svg_export_nodes(b.doc, ids, {});
        ASSERT_TRUE(svg);
        // The factor 0.5 means two image pixels per unit.
        EXPECT_NE(svg->find("<g><image transform=\"matrix(0.5 0 0 0.5 "), std::string::npos) << *svg;
        EXPECT_EQ(svg->find("<path"), std::string::npos) << "the layer is one image";
    }
    std::vector<NodeId> ids{grainy};
    auto svg = svg_export_nodes(b.doc, ids, {});
    ASSERT_TRUE(svg);
    // The layer stays a path and only the grain is an image on top. The isolated group keeps the
    // multiply blend from reaching what lies behind the layer.
    EXPECT_NE(svg->find("<g style=\"isolation:isolate\"><path"), std::string::npos) << *svg;
    EXPECT_NE(svg->find("style=\"image-rendering:pixelated;mix-blend-mode:multiply\" href=\"data:image/png;base64,"),
              std::string::npos)
        << *svg;
    // A background blur over a long layer: one image, its longer side 4096 pixels.
    ids = {grainy, blurred_back};
    svg = svg_export_nodes(b.doc, ids, {});
    ASSERT_TRUE(svg);
    EXPECT_NE(svg->find("width=\"4096\" height=\"1366\" href=\"data:image/png;base64,"), std::string::npos);
}

// Whatever the geometry, no attribute holds a non-finite number or "-0", and the file parses.
TEST(SvgExport, BrokenGeometryStillGivesWellFormedNumbers) {
    DocBuilder b;
    const double inf = std::numeric_limits<double>::infinity();
    const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 100, 100, {1, 1, 1, 1});
    const NodeId r = b.rect(frame, 0, 0, 10, 10, {1, 0, 0, 1});
    // The values cover the ways a bad number can arise: infinite, NaN, negative zero, and small
    // ones such as -0.0001 that only turn into "-0" when rounded.
    b.node(r).transform = Affine{{inf, -0.0, std::nan(""), 1e-9, -0.0001, inf}};
    b.node(r).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    b.node(r).effects_mut() = {Effect{DropShadow{}}, Effect{LayerBlur{}}};
    // The position and width are finite but so large that sums or products with them can overflow,
    // and the height is NaN.
    const NodeId e = b.add(frame, EllipseKind{}, -0.0, 1e300, 1e308, std::nan(""), {0, 1, 0, 1});
    b.node(e).fills_mut().push_back(Paint{Gradient{GradientKind::radial, {}, {inf, 0}, {0, inf}, {0, 0}, {}}});
    const std::vector<NodeId> ids{frame};
    const auto svg = svg_export_nodes(b.doc, ids, {.region = Rect{0, 0, 100, 100}});
    ASSERT_TRUE(svg);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_buffer(svg->data(), svg->size())) << *svg;
    // Each "-0" pattern includes the character that ends the number, so a legitimate value such as
    // -0.5 doesn't match.
    for (const char* bad : {"inf", "nan", "\"-0\"", " -0 ", "(-0 ", " -0)", "M-0 ", "L-0 "})
        EXPECT_EQ(svg->find(bad), std::string::npos) << bad << " in\n" << *svg;
    // Numbers only: embedded data is left out of the search.
    std::string text = *svg;
    // Base64 text can contain a digit, an "e" and a digit by chance. Erasing starts at the marker
    // itself, so the next search can't find the same one again and the loop ends.
    for (std::size_t at = text.find("base64,"); at != std::string::npos; at = text.find("base64,", at))
        text.erase(at, text.find('"', at) - at);
    // The bounds check lets the loop look two characters ahead near the end of the text.
    const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        // Matches forms such as 1e21, 1e-9 and 1e+21. Colours are written with capital hex digits,
        // so the lower-case "e" doesn't catch them.
        const bool exponent = text[i] == 'e' && digit(i - 1) &&
                              (digit(i + 1) || ((text[i + 1] == '-' || text[i + 1] == '+') && digit(i + 2)));
        EXPECT_FALSE(exponent) << "an exponent at " << i << " in\n" << text;
    }
}

}  // namespace
}  // namespace zelto
