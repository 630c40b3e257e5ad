/*
 * Exports layers with shadows, masks, clips, strokes, blurs and patterns, and checks what reaches
 * the page. Most tests build a PdfDoc, run pdf_bytes() and then look at the file in two ways: the
 * text of its objects shows which PDF construct was chosen, and the rendered pixels show whether
 * it looks right. Renders at 72 dpi make one point one pixel, so layer coordinates double as pixel
 * positions. The path conversion is tested directly, without a document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "zelto/pdf/pdf_export.hpp"
#include "content.hpp"
#include "pdf_tools.hpp"

namespace zelto {
namespace {

using namespace zelto::test;
using Rgb = std::array<int, 3>;

Effect drop_shadow(Point offset, double radius, Color color) {
    DropShadow s;
    s.offset = offset;
    s.radius = radius;
    s.color = color;
    return Effect{s, true};
}

// Compares channel by channel, so differences do not add up: at the default tolerance {0, 120, 0}
// is near {0, 128, 0}, and {0, 119, 0} is not.
bool near(const Rgb& a, const Rgb& b, int tolerance = 8) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

const Rgb kWhite{255, 255, 255};

TEST(PdfLayer, HiddenAndTransparentLayersLeaveNoTrace) {
    PdfDoc d;
    // The white sheet under the two layers makes a stray shadow visible: the hidden layer's would
    // cover 5..25, the transparent one's 15..35, both black.
    const NodeId back = d.rect(d.page, 0, 0, 40, 40, {1, 1, 1, 1});
    const NodeId hidden = d.rect(d.page, 0, 0, 20, 20, {1, 0, 0, 1});
    d.node(hidden).visible = false;
    d.node(hidden).effects_mut() = {drop_shadow({5, 5}, 0, {0, 0, 0, 1})};
    const NodeId clear = d.rect(d.page, 20, 20, 20, 20, {1, 0, 0, 1});
    d.node(clear).opacity = 0;
    d.node(clear).effects_mut() = {drop_shadow({-5, -5}, 0, {0, 0, 0, 1})};
    const auto page = PdfFile(pdf_bytes(d.doc, {{back, hidden, clear}})).render(72);
    for (std::uint32_t y = 0; y < page.height; ++y)
        for (std::uint32_t x = 0; x < page.width; ++x) ASSERT_EQ(page.at(x, y), kWhite) << x << "," << y;
}

TEST(PdfLayer, BleedCutsAFramesShadowAndClipsChildren) {
    PdfDoc d;
    const NodeId frame = d.add(d.page, FrameKind{}, 0, 0, 100, 50, {0, 0, 1, 1});
    d.node(frame).clip = true;
    // The shadow spans x = 20..120, beyond the bleed edge at 100 + 9 = 109. The pixel checked at
    // 112 would be red if the bleed box did not cut it.
    d.node(frame).effects_mut() = {drop_shadow({20, 0}, 0, {1, 0, 0, 1})};
    // The child spans x = 90..130, past the frame's own edge at 100. With a bleed the clip widens
    // to 109, so the child shows at 105 and is gone at 112.
    d.rect(frame, 90, 10, 40, 10, {0, 1, 0, 1});
    PdfExportOptions o;
    o.print.bleed = 9;
    o.print.cropMarks = true;
    PdfFile file(pdf_bytes(d.doc, {{frame}}, o));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    const auto page = file.render(72);
    ASSERT_EQ(page.width, 166u);
    // Trim box from 33: the frame's fill reaches 9 points into the bleed, and so does its child.
    EXPECT_TRUE(near(page.at(33 + 105, 33 + 40), {0, 0, 255})) << page.at(138, 73)[0];
    EXPECT_TRUE(near(page.at(33 + 105, 33 + 15), {0, 255, 0}));
    // Past the bleed box the shadow and the child are cut off.
    EXPECT_EQ(page.at(33 + 112, 33 + 40), kWhite);
    EXPECT_EQ(page.at(33 + 112, 33 + 15), kWhite);
}

TEST(PdfLayer, RoundedClippingFrameClipsItsChildren) {
    PdfDoc d;
    const NodeId frame = d.add(d.page, FrameKind{}, 0, 0, 100, 100, {1, 1, 1, 1});
    d.node(frame).clip = true;
    d.node(frame).corners_mut().radii = {40, 40, 40, 40};
    // The child covers the frame and 10 points around it, so only the rounded clip can keep a
    // corner white. Pixel (2, 2) is 38 across and 38 down from the corner's centre (40, 40), about
    // 54 away and outside the radius of 40.
    d.rect(frame, -10, -10, 120, 120, {1, 0, 0, 1});
    const auto page = PdfFile(pdf_bytes(d.doc, {{frame}})).render(72);
    EXPECT_EQ(page.at(2, 2), kWhite);
    EXPECT_TRUE(near(page.at(50, 50), {255, 0, 0}));
}

TEST(PdfLayer, LinesAreNeverFilled) {
    PdfDoc d;
    const NodeId back = d.rect(d.page, 0, 0, 40, 40, {1, 1, 1, 1});
    // The red given here is the line's fill and the test sets no stroke, so red in row 20 could
    // only come from filling the line.
    const NodeId line = d.add(d.page, LineKind{}, 0, 20, 40, 0, {1, 0, 0, 1});
    const auto page = PdfFile(pdf_bytes(d.doc, {{back, line}})).render(72);
    for (std::uint32_t x = 0; x < page.width; ++x) ASSERT_EQ(page.at(x, 20), kWhite);
}

// Strokes the PDF's pen can draw go out as PDF strokes, and the page looks as it does with the strokes
// as filled outlines: the same layers with a second, unseen gradient paint on their strokes, which
// keeps them outlines.
TEST(PdfLayer, StrokesAsStrokesDrawLikeTheirOutlines) {
    PdfDoc plain, outlined;
    // Taken from `plain` but used for both exports. That works because both documents are built by
    // the same calls in the same order and so hand out the same ids; a layer added to one alone
    // would break it.
    std::vector<NodeId> ids;
    const auto build = [](PdfDoc& d, std::vector<NodeId>* out, bool outline) {
        struct Shape {
            NodeKind kind;
            double x, y, w, h, weight;
            StrokeAlign align;
            std::function<void(Node&)> more;
        };
        // The shapes are picked for their corners and ends. An inside stroke of 8 runs 4 points in
        // from the edge, so a corner radius of 12 becomes 8 along its middle; with weight 10 and
        // radius 3 the middle lies 5 in, past the whole radius, and the corner has none left.
        const std::vector<Shape> shapes = {
            {RectangleKind{}, 10, 10, 60, 40, 6, StrokeAlign::Center, {}},
            {RectangleKind{}, 90, 10, 60, 40, 8, StrokeAlign::Inside, [](Node& n) { n.corners_mut().radii = {12, 12, 12, 12}; }},
            {FrameKind{}, 170, 10, 60, 40, 10, StrokeAlign::Inside, [](Node& n) { n.corners_mut().radii = {3, 3, 3, 3}; }},
            {EllipseKind{}, 10, 70, 60, 40, 5, StrokeAlign::Inside, {}},
            {EllipseKind{}, 90, 70, 60, 40, 7, StrokeAlign::Center,
             [](Node& n) { n.strokes_mut()[0] = doc_solid_paint({0.9f, 0.2f, 0.1f, 0.5f}); }},
            {LineKind{}, 170, 90, 60, 0, 9, StrokeAlign::Center,
             [](Node& n) { n.stroke_mut().cap_start = n.stroke_mut().cap_end = CapStyle::Round; }},
            {LineKind{}, 180, 110, 40, 0, 6, StrokeAlign::Center,
             [](Node& n) { n.stroke_mut().cap_start = n.stroke_mut().cap_end = CapStyle::Square; }},
            {PolygonKind{}, 10, 130, 60, 50, 6, StrokeAlign::Center, [](Node& n) { n.stroke_mut().miter_limit = 10; }},
            {StarKind{}, 90, 130, 60, 50, 4, StrokeAlign::Center, {}},
            {StarKind{}, 170, 130, 60, 50, 5, StrokeAlign::Center, [](Node& n) { n.stroke_mut().join = LineJoin::Round; }},
            {RectangleKind{}, 20, 200, 50, 30, 4, StrokeAlign::Center, [](Node& n) {
                 // Scaling unevenly makes the stroke's width depend on its direction, here 4 × 1.5
                 // = 6 against 4 × 0.8 = 3.2, so a pen of one width on the page would not match
                 // the outline.
                 n.transform = Affine::translate(60, 190) * Affine::rotate(0.5) * Affine::scale(1.5, 0.8);
                 n.stroke_mut().join = LineJoin::Bevel;
             }},
        };
        for (const Shape& s : shapes) {
            const NodeId id = d.add(d.page, s.kind, s.x, s.y, s.w, s.h, {0.9f, 0.9f, 0.6f, 1});
            Node& n = d.node(id);
            n.strokes_mut() = {doc_solid_paint({0.1f, 0.2f, 0.7f, 1})};
            n.stroke_mut().weight = s.weight;
            n.stroke_mut().align = s.align;
            // Runs after the common values are set, because these edits override them and one
            // replaces strokes_mut()[0], which must already exist.
            if (s.more) s.more(n);
            if (outline) {
                Gradient g;
                g.stops = {{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}};
                g.to = {1, 1};
                Paint unseen{g};
                unseen.opacity = 0;
                n.strokes_mut().push_back(unseen);
            }
            if (out) out->push_back(id);
        }
    };
    build(plain, &ids, false);
    build(outlined, nullptr, true);
    PdfFile strokes(pdf_bytes(plain.doc, {ids}));
    PdfFile outlines(pdf_bytes(outlined.doc, {ids}));
    // In page content S paints a stroke and Q restores the graphics state, so " S Q" marks one
    // layer stroked by the PDF itself. Filled outlines contain none.
    EXPECT_EQ(count_of(strokes.objects(), " S Q"), ids.size());
    EXPECT_EQ(count_of(outlines.objects(), " S Q"), 0u);
    const auto a = strokes.render(144);
    const auto b = outlines.render(144);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_GT(a.width, 0u);
    // Edges are smoothed a little differently; a misplaced join, cap or side would differ by far more.
    std::size_t off = 0;
    for (std::uint32_t y = 0; y < a.height; ++y)
        for (std::uint32_t x = 0; x < a.width; ++x)
            if (!near(a.at(x, y), b.at(x, y), 60)) ++off;
    // At most one pixel in 500 may be off. For a picture of 460 × 480 pixels that is 220800 / 500
    // = 441.
    EXPECT_LT(off, std::size_t(a.width) * a.height / 500) << off;
}

// Strokes the pen can't draw the same stay outlines: dashes, a side of its own, an outside stroke, an
// arrow, a brush of widths.
TEST(PdfLayer, StrokesThePenCannotDrawStayOutlines) {
    PdfDoc d;
    std::vector<NodeId> ids;
    // A PDF stroke has one width, is centred on its path and uses one cap style for both ends.
    // Sides of their own break the first, an outside stroke the second, and a round end with
    // cap_start left alone the third.
    const std::vector<std::function<void(Node&)>> edits = {
        [](Node& n) { n.stroke_mut().dashes = {4, 2}; },
        [](Node& n) { n.stroke_mut().sides = std::array<double, 4>{1, 2, 3, 4}; },
        [](Node& n) { n.stroke_mut().align = StrokeAlign::Outside; },
        [](Node& n) { n.stroke_mut().cap_end = CapStyle::Round; },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const NodeId id = d.rect(d.page, 10 + 50.0 * double(i), 10, 40, 40, {1, 1, 1, 1});
        Node& n = d.node(id);
        n.strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
        n.stroke_mut().weight = 3;
        n.stroke_mut().align = StrokeAlign::Center;
        // Has to come after the common settings, or Center would overwrite the Outside case.
        edits[i](n);
        ids.push_back(id);
    }
    PdfFile file(pdf_bytes(d.doc, {ids}));
    EXPECT_EQ(count_of(file.objects(), " S Q"), 0u);
}

TEST(PdfLayer, LuminanceMaskShowsMembersByItsBrightness) {
    PdfDoc d;
    const NodeId group = d.add(d.page, GroupKind{}, 0, 0, 100, 20, {0, 0, 0, 0});
    d.node(group).fills_mut().clear();
    const NodeId mask = d.rect(group, 0, 0, 100, 20, {0, 0, 0, 1});
    d.node(mask).is_mask = true;
    d.node(mask).mask_type = MaskType::luminance;
    // The gradient runs from white on the left to black on the right, so the mask lets about 95%
    // through at x = 5 and about 5% at x = 95.
    d.node(mask).fills_mut() = {Paint{Gradient{GradientKind::linear, {{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 1}}}, {0, 0.5}, {1, 0.5}, {0, 1}, {}}}};
    d.rect(group, 0, 0, 100, 20, {1, 0, 0, 1});
    PdfExportOptions o;
    o.print.cmyk = true;
    PdfFile file(pdf_bytes(d.doc, {{group}}, o));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    const auto page = file.render(72);
    // Red over white lowers green from 255 towards 0, so 255 minus green measures how much of the
    // member shows.
    EXPECT_GT(255 - page.at(5, 10)[1], 200);   // bright mask: the red shows
    EXPECT_LT(255 - page.at(95, 10)[1], 40);   // dark mask: nearly nothing
    // Mask contents are RGB even in CMYK mode.
    const std::string objects = file.objects();
    EXPECT_NE(objects.find("/ColorSpace /DeviceRGB"), std::string::npos);
    // The members' CMYK appears as the k operator below, so a /DeviceCMYK colour space in the file
    // could only come from the mask's side.
    EXPECT_EQ(objects.find("/ColorSpace /DeviceCMYK"), std::string::npos);
    EXPECT_NE(objects.find("0 1 1 0 k"), std::string::npos) << "the members are CMYK";
}

TEST(PdfLayer, DropShadowIsAnImageUnderVectorContent) {
    PdfDoc d;
    const NodeId back = d.rect(d.page, 0, 0, 80, 80, {1, 1, 1, 1});
    const NodeId r = d.rect(d.page, 10, 10, 40, 40, {0, 0, 1, 1});
    // With radius 0 the shadow is the square moved to 20..60. Pixel (30, 30) lies under both and
    // must be blue, (55, 55) has only the shadow, and (5, 75) has neither.
    d.node(r).effects_mut() = {drop_shadow({10, 10}, 0, {0, 0, 0, 1})};
    PdfFile file(pdf_bytes(d.doc, {{back, r}}));
    EXPECT_NE(file.said("pdfimages", "-list").find(" image "), std::string::npos);
    const auto page = file.render(72);
    EXPECT_TRUE(near(page.at(30, 30), {0, 0, 255}));
    EXPECT_TRUE(near(page.at(55, 55), {0, 0, 0}, 30));
    EXPECT_EQ(page.at(5, 75), kWhite);
}

TEST(PdfLayer, BackdropAndNoiseBecomeImagesInTheClipArea) {
    PdfDoc d;
    d.rect(d.page, 0, 0, 60, 40, {1, 0, 0, 1});
    d.rect(d.page, 30, 0, 30, 40, {0, 0, 1, 1});
    const NodeId glassy = d.rect(d.page, 10, 10, 40, 20, {1, 1, 1, 0.2f});
    BackgroundBlur blur;
    blur.radius = 8;
    d.node(glassy).effects_mut() = {Effect{blur, true}};
    const NodeId grainy = d.rect(d.page, 0, 50, 60, 20, {0.3f, 0.6f, 0.3f, 1});
    d.node(grainy).effects_mut() = {Effect{Noise{}, true}};
    // Exports the page's children in their own order. The blurred layer needs the red and blue
    // ones beneath it, since its backdrop is made of them.
    PdfFile file(pdf_bytes(d.doc, {doc_node(d.doc, d.page)->children}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    const std::string list = file.said("pdfimages", "-list");
    // The backdrop of the blurred layer (40 × 20 points at 2 pixels each) and the grainy layer's raster.
    EXPECT_NE(list.find("image 80 40"), std::string::npos) << list;
    EXPECT_NE(list.find("image 120 40"), std::string::npos) << list;
    // Across the middle of the blurred area red and blue run into each other.
    const auto page = file.render(72);
    const Rgb mid = page.at(30, 20);
    // Red meets blue at x = 30. Without the blur this pixel would be pure blue or pure red under
    // 20% white, leaving the other channel at 0.2 × 255 = 51, so 60 in both shows real mixing.
    EXPECT_GT(mid[0], 60);
    EXPECT_GT(mid[2], 60);
}

TEST(PdfLayer, PatternsNestTwoLevelsAndStop) {
    PdfDoc d;
    const NodeId source = d.rect(d.page, 500, 500, 10, 10, {0, 0.5f, 0, 1});
    PatternPaint pp;
    pp.source = source;
    // The source's own fill now draws the source again, a cycle that would never end if nesting
    // had no limit. The solid green beneath it is what remains visible, and 0.5 green is 128.
    d.node(source).fills_mut().push_back(Paint{pp});
    const NodeId r = d.rect(d.page, 0, 0, 40, 40, {0, 0, 0, 1});
    d.node(r).fills_mut() = {Paint{pp}};
    PdfFile file(pdf_bytes(d.doc, {{r}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    EXPECT_NE(file.objects().find("/PatternType 1"), std::string::npos);
    EXPECT_TRUE(near(file.render(72).at(5, 5), {0, 128, 0}, 12));
}

TEST(PdfLayer, PathConversionRefusesWhatItCannotDraw) {
    BezPath lone;
    lone.move_to({1, 1});
    // A lone move has no segment to paint, so it is refused just like an empty path. The cases
    // after it are refused for a coordinate out of range and for one that is not a number.
    EXPECT_FALSE(pdf_path_from_bezpath(lone));
    EXPECT_FALSE(pdf_path_from_bezpath(BezPath{}));
    BezPath far;
    far.move_to({0, 0});
    far.line_to({2e9, 0});
    EXPECT_FALSE(pdf_path_from_bezpath(far));
    BezPath nan;
    nan.move_to({0, 0});
    nan.line_to({std::numeric_limits<double>::quiet_NaN(), 0});
    EXPECT_FALSE(pdf_path_from_bezpath(nan));

    BezPath p;
    p.move_to({5, 5});
    p.move_to({0, 0});
    p.quad_to({3, 0}, {3, 3});
    p.close_path();
    p.close_path();
    p.line_to({1, 2});
    const auto out = pdf_path_from_bezpath(p);
    ASSERT_TRUE(out);
    // The first move is dropped because another follows at once, and so is the second close. The
    // curve becomes cubic by going two thirds of the way to its control point from both ends: (0,
    // 0) gives (2, 0), (3, 3) gives (3, 1). A line after a close needs a new move to where the
    // subpath began. The bounds leave out the dropped (5, 5).
    EXPECT_EQ(out->ops, "0 0 m\n2 0 3 1 3 3 c\nh\n0 0 m\n1 2 l\n");
    EXPECT_EQ(out->bounds, (Rect{0, 0, 3, 3}));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

using namespace zelto::test;

// Layers with values at and past their limits still give a valid file, drawing what can be drawn.
TEST(PdfLayer, OddLayersStillMakeValidFiles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    PdfDoc d;
    const NodeId back = d.rect(d.page, 0, 0, 50, 50, {1, 1, 1, 1});
    const NodeId bad_transform = d.rect(d.page, 0, 0, 10, 10, {1, 0, 0, 1});
    d.node(bad_transform).transform = Affine{{nan, 0, 0, 1, 0, 0}};
    const NodeId no_stops = d.rect(d.page, 0, 0, 10, 10, {0, 0, 0, 1});
    d.node(no_stops).fills_mut() = {Paint{Gradient{GradientKind::linear, {}, {0, 0}, {1, 0}, {0, 1}, {}}}};
    const NodeId flat = d.rect(d.page, 0, 0, 10, 10, {0, 0, 0, 1});
    // Centre and end point coincide, so the gradient has no radius, and it has a single stop.
    d.node(flat).fills_mut() = {Paint{Gradient{GradientKind::radial, {{0.5f, {1, 0, 0, 1}}}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 1}, {}}}};
    const NodeId nan_colour = d.rect(d.page, 0, 0, 10, 10, {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1});
    const NodeId zero = d.rect(d.page, 20, 20, 0, 0, {0, 0, 0, 1});
    const NodeId wild_shadow = d.rect(d.page, 5, 5, 10, 10, {0, 0, 0, 1});
    DropShadow s;
    s.radius = inf;
    s.offset = {nan, 1e12};
    d.node(wild_shadow).effects_mut() = {Effect{s, true}};
    const NodeId missing_pattern = d.rect(d.page, 0, 0, 10, 10, {0, 0, 0, 1});
    PatternPaint pp;
    // No node has this id, so the pattern has nothing to repeat.
    pp.source = 987654;
    d.node(missing_pattern).fills_mut() = {Paint{pp}};
    PdfExportOptions o;
    o.raster_scale = nan;
    o.print.bleed = inf;
    o.print.cropMarks = true;
    o.print.cmyk = true;
    PdfFile file(pdf_bytes(d.doc, {{back, bad_transform, no_stops, flat, nan_colour, zero, wild_shadow, missing_pattern}}, o));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0) << file.run("qpdf", "--check").out;
    // 50 + 2 × 24 = 98: the infinite bleed counts as 0, not as the upper limit of 144, which would
    // give 338. The shadow with its NaN offset does not widen the page either.
    EXPECT_EQ(file.render(72).width, 98u);
}

}  // namespace
}  // namespace zelto
