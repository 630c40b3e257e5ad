// SVG import into layers: errors before any change, the root frame, shapes recognised or kept as
// vectors, groups kept or dissolved, clip reduction, paints, dashes, names, warnings and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>
#include <fmt/format.h>

#include "svg_import_context.hpp"
#include "svg_import_fixture.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto {
namespace {

// Imports small SVG texts and checks the layers, warnings or error that come back. A body is
// wrapped in a root of 100 × 50 unless another size is given, then usually goes through import_ok,
// which places it at (10, 20) of a fresh document; tests of failures call svg_import themselves so
// they can compare the document before and after. Many tests are tables of cases whose name is
// printed when one fails. The unnamed namespaces further down are all one within this source, so
// later tests use the helpers of the earlier ones.
std::string svg(std::string_view body, std::string_view size = R"~(width="100" height="50")~") {
    return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" {}>{}</svg>)~", size, body);
}

using svg_test::as_bytes;
using svg_test::import_ok;
using svg_test::Imported;

// Gives the kind as a string of its own, so tests can compare it with plain text and add to it.
std::string kind_name(const Node& n) {
    return std::string(doc_kind_name(n.kind));
}

TEST(SvgImport, EndingErrorsComeBeforeTheDocumentChanges) {
    // The groups are never closed, which would be an XML error too. The expected message shows
    // that the depth limit ends the reading first.
    std::string deep;
    for (int i = 0; i < 513; ++i) deep += "<g>";
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    // The column in the XML error points at the name in the end tag: the two start tags take
    // columns 1 to 8, the end tag's bracket and slash 9 and 10, its name begins at 11.
    for (const auto& c : std::vector<Case>{
             {"only the gzip magic", std::string("\x1F\x8B", 2), "malformed compressed SVG"},
             {"nested too deep", svg(deep), "elements nested more than 512 deep"},
             {"an XML error", "<svg><g></svg>", "XML error at line 1 column 11: Start-end tags mismatch"},
             {"not UTF-8", "<svg>\xFF</svg>", "the SVG data is not UTF-8 text"},
         }) {
        Document doc = doc_new_document("svg");
        // Counts every node of the document, not only the page's children, so a half-built layer
        // that was never attached would be noticed as well.
        const std::size_t before = doc.nodes.size();
        auto r = svg_import(doc, as_bytes(c.bytes), doc.pages.front(), 0, 0, "x");
        // The error is read only when there is one. An import that wrongly goes through shows up
        // as "success" in the comparison.
        EXPECT_EQ(r ? std::string("success") : r.error(), c.error) << c.what;
        EXPECT_EQ(doc.nodes.size(), before) << c.what;
    }
    // The parent is checked as well: a rectangle made by a first import is offered as the place
    // for a second, and the message names it by its id.
    Document doc = doc_new_document("svg");
    auto first = svg_import(doc, as_bytes(svg("<rect width='1' height='1'/>")), doc.pages.front(), 0, 0, "x");
    ASSERT_TRUE(first);
    const NodeId rect = doc_node(doc, first->frame)->children.at(0);
    auto refused = svg_import(doc, as_bytes(svg("")), rect, 0, 0, "y");
    EXPECT_EQ(refused ? std::string("success") : refused.error(), fmt::format("{} can't contain children", rect));
}

// An import no longer wanted (the file's open was given up) builds nothing more and fails, the document as
// it was; the same import unasked goes through.
TEST(SvgImport, AnImportAskedToStopEndsAndLeavesTheDocumentAsItWas) {
    // Two hundred shapes give both the parser and the builder work to break off, and a count to
    // check when the import runs whole.
    std::string many;
    for (int i = 0; i < 200; ++i) many += fmt::format("<rect x='{}' width='1' height='1'/>", i);
    std::stop_source stop;
    // The stop is asked for before the import starts, so the outcome doesn't depend on timing
    // between threads.
    stop.request_stop();
    Document doc = doc_new_document("svg");
    const std::size_t before = doc.nodes.size();
    auto r = svg_import(doc, as_bytes(svg(many)), doc.pages.front(), 0, 0, "x", kSvgImportMemory, {}, stop.get_token());
    EXPECT_EQ(r ? std::string("success") : r.error(), kSvgStopped);
    EXPECT_EQ(doc.nodes.size(), before);
    // Parsing alone honours the token too and ends with the same message, not only the import as a
    // whole.
    SvgParseOptions options;
    options.stop = stop.get_token();
    auto tree = svg_parse(as_bytes(svg(many)), options);
    EXPECT_EQ(tree ? std::string("success") : tree.error(), kSvgStopped);
    // This token could be stopped but never is. It goes into the same document as the stopped
    // import, which shows that the document can still be used afterwards.
    auto whole = svg_import(doc, as_bytes(svg(many)), doc.pages.front(), 0, 0, "x", kSvgImportMemory, {}, std::stop_source().get_token());
    ASSERT_TRUE(whole);
    EXPECT_EQ(doc_node(doc, whole->frame)->children.size(), 200u);
}

TEST(SvgImport, TheRootFrameHasTheSvgsSizeAndNoFill) {
    // An empty SVG still gives a frame, so its properties can be checked with nothing inside it.
    const Imported im = import_ok(svg(""));
    const Node& f = im.node(im.frame);
    EXPECT_EQ(kind_name(f), "frame");
    EXPECT_EQ(f.name, "Drawing");
    EXPECT_EQ(f.width, 100);
    EXPECT_EQ(f.height, 50);
    // The place that import_ok asks for, kept in the transform.
    EXPECT_EQ(f.transform, Affine::translate(10, 20));
    EXPECT_TRUE(f.fills().empty());
    // The frame is added after what the page already holds, so it lies on top.
    EXPECT_EQ(im.node(im.doc.pages.front()).children.back(), im.frame);
}

TEST(SvgImport, ShapesBecomeRectanglesEllipsesAndLinesOnlyWhereTheTransformAllows) {
    // One move and 40 lines make 41 path elements. The zigzag swings between x 0 and 10 while y
    // grows to 40, which gives the size of 10 × 40 expected below.
    std::string forty_one = "M0 0";
    for (int i = 1; i <= 40; ++i) forty_one += fmt::format(" L{} {}", i % 2 ? 10 : 0, i);
    // A width of 0 means that the size isn't checked, as for the skewed circle. The radius is
    // compared for rectangles only.
    struct Case {
        const char* what;
        std::string element;
        std::string kind;
        double width, height, radius;
    };
    // A rectangle holds one radius per corner, so a uniform scale of 2 turns 2 into 4, while
    // scaling by 3 and 2 makes the corners elliptical and only a vector can keep them. A line's
    // width is its length: 30 across and 40 down give 50, with height 0. An open path that returns
    // to its start fills like a closed one, but with a stroke the unjoined corner would show, so
    // it stays a vector.
    for (const auto& c : std::vector<Case>{
             {"rectangle", R"~(<rect x="5" y="6" width="30" height="20"/>)~", "rectangle", 30, 20, 0},
             {"square corners under a non-uniform scale", R"~(<rect width="10" height="10" transform="scale(3 2)"/>)~", "rectangle", 30, 20, 0},
             {"rounded corners under a uniform scale", R"~(<rect width="10" height="10" rx="2" transform="scale(2)"/>)~", "rectangle", 20, 20, 4},
             {"rounded corners under a non-uniform scale", R"~(<rect width="10" height="10" rx="2" transform="scale(3 2)"/>)~", "vector", 30, 20, 0},
             {"circle", R"~(<circle cx="10" cy="10" r="10"/>)~", "ellipse", 20, 20, 0},
             {"circle under a skew", R"~(<circle cx="10" cy="10" r="10" transform="skewX(30)"/>)~", "vector", 0, 0, 0},
             {"line", R"~(<line x1="0" y1="0" x2="30" y2="40" stroke="black"/>)~", "line", 50, 0, 0},
             {"two subpaths", R"~(<path d="M0 0 H10 V10 H0 Z M20 0 H30 V10 H20 Z"/>)~", "vector", 30, 10, 0},
             {"41 elements", "<path d=\"" + forty_one + "\"/>", "vector", 10, 40, 0},
             {"open, unstroked and meeting its start", R"~(<path d="M0 0 H10 V10 H0 V0"/>)~", "rectangle", 10, 10, 0},
             {"open and stroked", R"~(<path d="M0 0 H10 V10 H0 V0" stroke="red"/>)~", "vector", 10, 10, 0},
         }) {
        const Imported im = import_ok(svg(c.element));
        ASSERT_EQ(im.count(), 1u) << c.what;
        const Node& n = im.child(0);
        EXPECT_EQ(kind_name(n), c.kind) << c.what;
        if (c.width > 0) {
            EXPECT_NEAR(n.width, c.width, 1e-3) << c.what;
            EXPECT_NEAR(n.height, c.height, 1e-3) << c.what;
        }
        if (c.kind == "rectangle") {
            EXPECT_NEAR(n.corners().radii[0], c.radius, 1e-4) << c.what;
        }
    }
    // A rotated rectangle keeps its rotation in the transform.
    const Imported rot = import_ok(svg(R"~(<rect width="10" height="5" transform="translate(50 0) rotate(90)"/>)~"));
    const Node& r = rot.child(0);
    EXPECT_EQ(kind_name(r), "rectangle");
    // The sine of 90 degrees is 1, and the translation of 50 is applied after the turn, so it
    // arrives unchanged.
    EXPECT_NEAR(r.transform.b(), 1, 1e-6);
    EXPECT_NEAR(r.transform.e(), 50, 1e-4);
}

TEST(SvgImport, NamedGroupsStayAndSyntheticOnesDissolve) {
    // The id carries an escaped character: _x20_ is the code of a space, hence the name "my icon".
    // An id is also what keeps this group, which has no other effect, from dissolving.
    const Imported named = import_ok(svg(R"~(<g id="my_x20_icon"><rect x="5" y="5" width="10" height="10"/></g>)~"));
    ASSERT_EQ(named.count(), 1u);
    EXPECT_EQ(named.child(0).name, "my icon");
    EXPECT_EQ(kind_name(named.child(0)), "group");
    EXPECT_EQ(named.child(0).width, 10);  // fitted to the rectangle

    // Neither element has an id, and opacities can be multiplied: 0.5 × 0.5 = 0.25 on the one
    // rectangle that is left.
    const Imported plain = import_ok(svg(R"~(<g opacity="0.5"><rect width="10" height="10" opacity="0.5"/></g>)~"));
    ASSERT_EQ(plain.count(), 1u);
    EXPECT_EQ(kind_name(plain.child(0)), "rectangle");
    EXPECT_FLOAT_EQ(plain.child(0).opacity, 0.25f);

    // Two blend modes can't be combined into one as opacities can, so the outer one needs a layer
    // around the inner one even though neither group has a name.
    const Imported blends = import_ok(svg(
        R"~(<g style="mix-blend-mode:multiply"><g style="mix-blend-mode:screen"><rect width="10" height="10"/></g></g>)~"));
    ASSERT_EQ(blends.count(), 1u);
    const Node& outer = blends.child(0);
    EXPECT_EQ(kind_name(outer), "group");
    EXPECT_EQ(outer.blend, BlendMode::multiply);
    ASSERT_EQ(outer.children.size(), 1u);
    EXPECT_EQ(blends.node(outer.children[0]).blend, BlendMode::screen);

    // An escape is decoded only if it is a hexadecimal code of a character fit for a name: 1F is a
    // control character and ZZ no number, so both stay as written. E9 becomes é in UTF-8 and 41
    // becomes A. An empty id gives the fallback.
    for (const auto& [id, want] : std::vector<std::pair<std::string, std::string>>{
             {"a_x1F_b", "a_x1F_b"}, {"a_xZZ_b", "a_xZZ_b"}, {"_xE9_t_x41_", "\xC3\xA9tA"}, {"", "Group"}})
        EXPECT_EQ(svg_layer_name(id, "Group"), want) << id;
}

TEST(SvgImport, ClipPathsAreDroppedOnlyWhenTheyCutNothing) {
    // Imports a group holding a rect from 10 to 30 on both axes, clipped by the given shapes, and
    // lists the group's children in order. A clip that was kept shows as a first entry ending in
    // "mask".
    const auto layout = [](const std::string& clip) {
        const Imported im = import_ok(svg("<defs><clipPath id='c'>" + clip +
                                          "</clipPath></defs><g id='g' clip-path='url(#c)'><rect x='10' y='10' "
                                          "width='20' height='20'/></g>"));
        std::vector<std::string> names;
        const Node& g = im.child(0);
        for (NodeId c : g.children) {
            const Node& n = im.node(c);
            names.push_back(kind_name(n) + (n.is_mask ? " mask" : ""));
        }
        return names;
    };
    using V = std::vector<std::string>;
    // Only the plain rectangle that covers the content is dropped. The rounded one and the circle
    // of radius 50 cover it as well, yet they stay as masks. A width of 15 really cuts, as the
    // content reaches to 30, and two shapes need a group to act as one mask.
    EXPECT_EQ(layout("<rect width='100' height='100'/>"), (V{"rectangle"}));
    EXPECT_EQ(layout("<rect width='100' height='100' rx='5'/>"), (V{"rectangle mask", "rectangle"}));
    EXPECT_EQ(layout("<rect width='15' height='100'/>"), (V{"rectangle mask", "rectangle"}));
    EXPECT_EQ(layout("<circle cx='20' cy='20' r='50'/>"), (V{"ellipse mask", "rectangle"}));
    EXPECT_EQ(layout("<rect width='15' height='100'/><circle r='5'/>"), (V{"group mask", "rectangle"}));
    // Without an id the clipped group gets a fixed name of its own.
    const Imported im = import_ok(svg("<clipPath id='c'><circle r='5'/></clipPath><g clip-path='url(#c)'><rect width='9' height='9'/></g>"));
    EXPECT_EQ(im.child(0).name, "Mask group");
}

TEST(SvgImport, PaintsAndStrokes) {
    // Four layers are expected: the gradients are only definitions and make none. The second
    // gradient has no stops of its own and takes them through its href.
    const Imported im = import_ok(svg(R"~(
        <linearGradient id="lg"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
        <linearGradient id="rep" x2="0.01" spreadMethod="repeat" href="#lg"/>
        <rect width="40" height="20" fill="#336699" fill-opacity="0.5" stroke="red" stroke-width="4" paint-order="stroke"/>
        <rect width="40" height="20" fill="url(#lg)"/>
        <rect width="40" height="20" fill="url(#rep)"/>
        <path d="M0 0 L10 10" stroke="black" stroke-dasharray="10 5" stroke-dashoffset="3" transform="scale(2)"/>)~"));
    ASSERT_EQ(im.count(), 4u);
    const Node& solid = im.child(0);
    ASSERT_EQ(solid.fills().size(), 1u);
    const auto* sp = std::get_if<SolidPaint>(&solid.fills()[0].kind);
    ASSERT_TRUE(sp);
    EXPECT_NEAR(sp->color.g, 0x66 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(solid.fills()[0].opacity, 0.5f);
    // With the stroke painted first, the fill covers its inner half. What stays visible of a width
    // of 4 is 2 outside the edge.
    EXPECT_EQ(solid.stroke().align, StrokeAlignment::Outside);  // stroke painted first: half, outside
    EXPECT_EQ(solid.stroke().weight, 2);

    const auto* g = std::get_if<Gradient>(&im.child(1).fills()[0].kind);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->kind, GradientKind::linear);
    // The ends are fractions of the layer's box, not pixels: the default gradient runs from 0 to 1
    // across a rect 40 wide.
    EXPECT_NEAR(g->from.x, 0, 1e-9);
    EXPECT_NEAR(g->to.x, 1, 1e-9);
    EXPECT_NEAR(g->from.y, 0, 1e-9);
    EXPECT_EQ(g->stops.size(), 2u);
    // A hundred periods would be needed: one period instead.
    const auto* rep = std::get_if<Gradient>(&im.child(2).fills()[0].kind);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->stops.size(), 2u);

    const Node& dashed = im.child(3);
    // No stroke-width is given, so the default of 1 is doubled by the transform.
    EXPECT_EQ(dashed.stroke().weight, 2);
    // An offset of 3 starts the line inside the first dash: 7 of it are left, then the gap of 5,
    // then the 3 that were skipped come at the end. The closing gap of 0 keeps dashes and gaps in
    // pairs and joins the 3 to the next 7.
    EXPECT_EQ(dashed.stroke().dashes, (std::vector<double>{14, 10, 6, 0}));  // (10, 5) + 3, scaled by 2

    struct Case {
        double offset;
        bool butt;
        std::vector<double> want;
    };
    // At offset 12 the line starts 2 into the gap, so an empty dash comes first and the remaining
    // gap of 3 follows; each folded list still adds up to the period of 15. An empty dash draws
    // nothing with butt ends but would show as a dot with others, so there the offset is dropped.
    // A whole period changes nothing, -2 is the same as 13, and an offset that isn't a number
    // leaves the dashes alone.
    for (const auto& c : std::vector<Case>{{3, true, {7, 5, 3, 0}}, {12, true, {0, 3, 10, 2}}, {12, false, {10, 5}},
                                           {15, true, {10, 5}}, {-2, true, {0, 2, 10, 3}}, {NAN, true, {10, 5}}})
        EXPECT_EQ(svg_fold_dash_offset({10, 5}, c.offset, c.butt), c.want) << c.offset;
}

TEST(SvgImport, WarningsAreSortedAndTheLayerCapHolds) {
    // Only the turbulence filter warns. The clip path that is itself clipped by another can be
    // built as layers, so it passes without a word.
    const Imported im = import_ok(svg(R"~(
        <filter id="f"><feTurbulence/></filter>
        <clipPath id="c2"><circle r="3"/></clipPath>
        <clipPath id="c" clip-path="url(#c2)"><circle r="5"/></clipPath>
        <g filter="url(#f)"><rect width="1" height="1"/></g>
        <g clip-path="url(#c)"><rect width="9" height="9"/></g>)~"));
    EXPECT_EQ(im.warnings, (std::vector<std::string>{"filter f isn't a shadow or blur: the layer is drawn without it"}));
    std::string many;
    // One shape more than the cap, so a limit that is off by one in either direction changes the
    // count.
    for (int i = 0; i < 100'001; ++i) many += "<rect width='1' height='1'/>";
    const Imported big = import_ok(svg(many));
    EXPECT_EQ(big.count(), 100'000u);
    EXPECT_EQ(big.warnings, (std::vector<std::string>{"more than 100000 layers: the rest was left out"}));
}

TEST(SvgImport, NonFiniteValuesNeverReachALayer) {
    // The numbers are finite as doubles but leave the range of a float, about 3.4e38, once the
    // transforms are applied: a scale of 1e39, a length of 1e38 × 10, a stroke of 1e38 × 1e30.
    const Imported im = import_ok(svg(R"~(
        <rect width="10" height="10" transform="scale(1e39)"/>
        <path d="M0 0 L1e38 0 L1e38 1e38 Z" transform="scale(10)"/>
        <rect width="10" height="10" stroke="red" stroke-width="1e38" transform="scale(1e30)"/>
        <rect id="ok" width="10" height="10"/>)~"));
    // How many of the bad shapes survive is left open; whatever layer is made must have finite
    // numbers throughout.
    for (NodeId id : im.node(im.frame).children) {
        const Node& n = im.node(id);
        EXPECT_TRUE(std::isfinite(n.width) && std::isfinite(n.height)) << n.name;
        for (double v : n.transform.m) EXPECT_TRUE(std::isfinite(v)) << n.name;
        EXPECT_TRUE(std::isfinite(n.stroke().weight)) << n.name;
    }
    // The plain rect after the bad ones is still imported, so one unusable shape doesn't end the
    // import.
    EXPECT_EQ(im.child(im.count() - 1).name, "ok");
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// A PNG of the given size with every byte of its pixels at 255, so opaque white. The same size
// gives the same bytes again, which lets a test embed one image several times. The checks are
// EXPECT because ASSERT can't be used in a function that returns a value.
std::string png_base64(std::uint32_t w, std::uint32_t h) {
    auto pix = Pixmap::create(w, h);
    EXPECT_TRUE(pix);
    for (std::size_t i = 0; i < pix->data.size(); ++i) pix->data[i] = 0xFF;
    auto png = render_encode_png(*pix);
    EXPECT_TRUE(png);
    return base64_encode(*png);
}

TEST(SvgImport, EmbeddedImagesKeepTheirPixelSizeAndStretchByCrop) {
    const std::string data = "data:image/png;base64," + png_base64(4, 2);
    // Both imports go into this one document, and the frame ends up as the last import's. That is
    // how the index can be checked for what a second import does to an entry made by the first.
    Imported im;
    // First imported at its own pixel size, then drawn at 100 × 50 (same shape) and 50 × 50 (stretched).
    for (const std::string& body : {"<image href='" + data + "' width='4' height='2'/>",
                                    "<g id='logo'><image href='" + data + "' width='100' height='50'/></g>"
                                    "<image href='" + data + "' width='50' height='50' preserveAspectRatio='none'/>"}) {
        auto r = svg_import(im.doc, as_bytes(svg(body)), im.doc.pages.front(), 0, 0, "x");
        ASSERT_TRUE(r) << r.error();
        im.frame = r->frame;
    }
    // The same bytes are embedded three times over the two imports but stored once.
    ASSERT_EQ(im.doc.image_index.get().size(), 1u);
    const auto& [key, entry] = *im.doc.image_index.get().begin();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(entry.width, 4u);  // the pixels' size, kept by later imports
    EXPECT_EQ(entry.height, 2u);
    ASSERT_EQ(im.count(), 2u);
    const Node& logo = im.child(0);
    EXPECT_EQ(logo.name, "logo");  // the lone image takes its group's place and name
    EXPECT_EQ(kind_name(logo), "rectangle");
    EXPECT_EQ(logo.width, 100);
    const auto* fill = std::get_if<ImagePaint>(&logo.fills().at(0).kind);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->image, key);
    // The image is 4 × 2 and the box 100 × 50, both twice as wide as high, so filling the box cuts
    // nothing off.
    EXPECT_EQ(fill->scale_mode, ScaleMode::fill);
    const Node& square = im.child(1);
    EXPECT_EQ(square.width, 50);
    EXPECT_EQ(square.height, 50);
    const auto* stretched = std::get_if<ImagePaint>(&square.fills().at(0).kind);
    ASSERT_TRUE(stretched);
    // A square box doesn't have the image's shape, and filling it would cut the sides. A crop with
    // the identity lays the whole image over the whole box, which stretches it as
    // preserveAspectRatio none asks.
    EXPECT_EQ(stretched->scale_mode, ScaleMode::crop);
    EXPECT_EQ(stretched->crop, Affine::identity());
}

TEST(SvgImport, OnlyEmbeddedImagesOfKnownTypesAreRead) {
    const std::string b64 = png_base64(2, 2);
    // Declared as plain text on purpose: the bytes that follow are a PNG, so a layer can appear
    // only if the content is looked at.
    std::string percent = "data:text/plain,";
    {
        auto pix = Pixmap::create(2, 2);
        auto png = render_encode_png(*pix);
        // Every byte is written as a percent sign and two hexadecimal digits, including those that
        // could stand as they are.
        for (std::uint8_t b : *png) percent += fmt::format("%{:02X}", b);
    }
    // An empty warning means that none at all may be given, not that it goes unchecked.
    struct Case {
        std::string href;
        bool layer;
        std::string warning;  // linked files never load without the SVG's folder
    };
    const std::string outside = "a linked image outside the SVG's folder or on the network was not loaded";
    // Embedded data that can't be used is left out silently, while a linked image that isn't
    // loaded leaves a warning. A plain file name counts as missing; a file path from the root of
    // the disk or a network address gets the message about places outside the SVG's folder.
    for (const auto& c : std::vector<Case>{
             {"data:image/png;base64," + b64, true, {}},
             {percent, true, {}},  // percent-encoded, the type found from the bytes
             {"data:IMAGE/PNG;base64," + b64, false, {}},
             {"data:image/bmp;base64," + b64, false, {}},
             {"data:image/png;base64,AAAA", false, {}},  // not an image
             {"picture.png", false, "a linked image was missing or unreadable: it was left out"},
             {"file:///etc/passwd", false, outside},
             {"http://example.org/a.png", false, outside},
         }) {
        const Imported im = import_ok(svg("<image href='" + c.href + "' width='10' height='10'/>"));
        // Only the start of the href is printed on failure, since the embedded ones are long.
        EXPECT_EQ(im.count(), c.layer ? 1u : 0u) << c.href.substr(0, 40);
        EXPECT_EQ(im.warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
            << c.href.substr(0, 40);
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// The effects of the one layer an SVG with one filtered rectangle gives, or the warnings when none.
std::string effects_of(const std::string& filter, const std::string& transform = "") {
    const Imported im = import_ok(svg("<filter id='f'>" + filter + "</filter><rect width='10' height='10' filter='url(#f)'" +
                                      (transform.empty() ? "" : " transform='" + transform + "'") + "/>"));
    // A warning takes the place of the effects, so a table needs just one expected string per
    // case, whether the filter converts or not.
    if (!im.warnings.empty()) return im.warnings[0];
    if (im.count() != 1) return fmt::format("{} layers", im.count());
    std::string out;
    // Effects are listed in the layer's order. The {:g} format drops trailing zeros, so the
    // expected strings can say 0.25 and 6.
    for (const Effect& e : im.child(0).effects()) {
        if (!out.empty()) out += "; ";
        if (const auto* d = std::get_if<DropShadow>(&e.kind))
            out += fmt::format("drop {:g},{:g},{:g},{:g} at {:g},{:g} r{:g} s{:g}{}", d->color.r, d->color.g, d->color.b,
                               d->color.a, d->offset.x, d->offset.y, d->radius, d->spread, d->show_behind ? " behind" : "");
        else if (const auto* in = std::get_if<InnerShadow>(&e.kind))
            out += fmt::format("inner at {:g},{:g} r{:g}", in->offset.x, in->offset.y, in->radius);
        else if (const auto* b = std::get_if<LayerBlur>(&e.kind))
            out += fmt::format("blur r{:g}", b->radius);
    }
    // Tells a filter that converts to nothing from one that was refused, which would have returned
    // its warning above.
    return out.empty() ? "none" : out;
}

TEST(SvgImport, FiltersBecomeShadowsAndBlursOrAreLeftOutWithAWarning) {
    // A shadow step by step: the layer's alpha is moved by 2,4 and blurred by 3, then the matrix
    // sets the colour to black and keeps a quarter of the alpha. The result is named c, so each
    // case can decide what to do with it.
    const std::string shadow =
        "<feOffset in='SourceAlpha' dx='2' dy='4' result='o'/><feGaussianBlur in='o' stdDeviation='3' result='b'/>"
        "<feColorMatrix in='b' values='0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 0.25 0' result='c'/>";
    // The later node is painted on top, so this order puts the shadow under the layer. One case
    // swaps the two, and a shadow above the layer can't be expressed.
    const std::string merged = "<feMerge><feMergeNode in='c'/><feMergeNode in='SourceGraphic'/></feMerge>";
    const std::string warn = "filter f isn't a shadow or blur: the layer is drawn without it";
    std::string sixty_four;
    // An offset without dx and dy moves nothing, so these fill the 64 places that are read without
    // leaving an effect.
    for (int i = 0; i < 64; ++i) sixty_four += "<feOffset/>";
    struct Case {
        const char* what;
        std::string filter, transform, want;
    };
    // A layer's radius is twice the deviation, so 3 becomes r6, and r12 under a scale of 2. Two
    // blurs in a row add by their squares: 3 and 4 make 5, hence r10. The word "behind" means the
    // shadow also lies under the layer itself; cutting the source's shape out of it takes the word
    // away. In the inner shadow, k2 = -1 and k3 = 1 subtract the moved alpha from the layer's own,
    // leaving the strip along the edge.
    for (const auto& c : std::vector<Case>{
             {"no primitives", "", "", "none"},
             {"a drop shadow", shadow + merged, "", "drop 0,0,0,0.25 at 2,4 r6 s0 behind"},
             {"scaled by 2", shadow + merged, "scale(2)", "drop 0,0,0,0.25 at 4,8 r12 s0 behind"},
             {"knocked out", shadow + "<feComposite in='c' in2='SourceAlpha' operator='out' result='c'/>" + merged, "",
              "drop 0,0,0,0.25 at 2,4 r6 s0"},
             {"a blur of the layer", "<feGaussianBlur stdDeviation='5'/>", "", "blur r10"},
             {"two blurs", "<feGaussianBlur stdDeviation='3'/><feGaussianBlur stdDeviation='4'/>", "", "blur r10"},
             {"a flood in the blurred alpha",
              "<feGaussianBlur in='SourceAlpha' stdDeviation='1' result='b'/><feFlood flood-color='red' result='f'/>"
              "<feComposite in='f' in2='b' operator='in' result='s'/>"
              "<feMerge><feMergeNode in='s'/><feMergeNode in='SourceGraphic'/></feMerge>",
              "", "drop 1,0,0,1 at 0,0 r2 s0 behind"},
             {"an inner shadow",
              "<feOffset in='SourceAlpha' dx='1' dy='1' result='o'/>"
              "<feComposite in='o' in2='SourceAlpha' operator='arithmetic' k2='-1' k3='1' result='i'/>"
              "<feMerge><feMergeNode in='SourceGraphic'/><feMergeNode in='i'/></feMerge>",
              "", "inner at 1,1 r0"},
             {"feDropShadow", "<feDropShadow dx='1' dy='2' stdDeviation='1' flood-color='blue' flood-opacity='0.5'/>", "",
              "drop 0,0,1,0.5 at 1,2 r2 s0 behind"},
             {"a shadow above the layer", shadow + "<feMerge><feMergeNode in='SourceGraphic'/><feMergeNode in='c'/></feMerge>", "", warn},
             {"knocked out of an image", "<feImage result='i'/>" + shadow + "<feComposite in='c' in2='i' operator='out' result='c'/>" + merged,
              "", "drop 0,0,0,0.25 at 2,4 r6 s0"},
             {"an image merged in", "<feImage result='i'/><feMerge><feMergeNode in='i'/><feMergeNode in='SourceGraphic'/></feMerge>", "", warn},
             {"an image offset", "<feImage/><feOffset dx='1'/>", "", warn},
             {"an image composited in", "<feImage result='i'/><feComposite in='SourceGraphic' in2='i' operator='in'/>", "", warn},
             {"turbulence", "<feTurbulence/>", "", warn},
             {"a missing result", "<feOffset in='nothing'/>", "", warn},
             {"a saturate matrix", "<feColorMatrix type='saturate' values='0.5'/>", "", warn},
             {"a 65th primitive is never read", sixty_four + "<feTurbulence/>", "", "none"},
         })
        EXPECT_EQ(effects_of(c.filter, c.transform), c.want) << c.what;
    // Two filters on one group, one unconvertible: no effects at all, both named.
    const Imported two = import_ok(svg("<filter id='a'><feGaussianBlur stdDeviation='1'/></filter><filter id='b'><feTile/></filter>"
                                       "<g filter='url(#a) url(#b)'><rect width='1' height='1'/></g>"));
    EXPECT_EQ(two.warnings, (std::vector<std::string>{"filter a, b isn't a shadow or blur: the layer is drawn without it"}));
    // The blur of filter a could be converted on its own, but it isn't applied without b.
    EXPECT_TRUE(two.child(0).effects().empty());
    // Bounding-box primitive units: offsets and deviations are fractions of the 10 × 10 box.
    const Imported units = import_ok(svg("<filter id='u' primitiveUnits='objectBoundingBox'><feDropShadow dx='0.1' dy='0.2' "
                                         "stdDeviation='0.1' flood-color='blue' flood-opacity='0.5'/></filter>"
                                         "<rect width='10' height='10' filter='url(#u)'/>"));
    ASSERT_EQ(units.count(), 1u);
    ASSERT_EQ(units.child(0).effects().size(), 1u);
    const auto* drop = std::get_if<DropShadow>(&units.child(0).effects()[0].kind);
    ASSERT_TRUE(drop);
    // On a side of 10, the fractions 0.1 and 0.2 are 1 and 2, and a deviation of 0.1 is 1, which
    // doubles to a radius of 2.
    EXPECT_NEAR(drop->offset.x, 1, 1e-6);
    EXPECT_NEAR(drop->offset.y, 2, 1e-6);
    EXPECT_NEAR(drop->radius, 2, 1e-6);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(SvgImport, EmbeddedSvgImagesNestAtMostFourDeep) {
    // Each level draws a rectangle and embeds the next level; seven levels are written.
    std::string level;
    // Built from the inside out: L6 comes first and is wrapped by each next round, so L0 ends up
    // as the file itself.
    for (int k = 6; k >= 0; --k) {
        std::string body = fmt::format("<rect id='L{}' width='10' height='10'/>", k);
        // The first round has nothing to embed, so the innermost level is a rectangle alone.
        if (!level.empty()) {
            const auto* b = reinterpret_cast<const std::uint8_t*>(level.data());
            body += "<image width='10' height='10' href='data:image/svg+xml;base64," +
                    base64_encode(std::span(b, level.size())) + "'/>";
        }
        level = svg(body, "width='10' height='10'");
    }
    const Imported im = import_ok(level);
    std::vector<std::string> rects;
    // Picks the rectangles out of the whole tree under the frame, whatever groups lie between.
    // Each level writes its rectangle before its image, so the names are expected from the outside
    // in.
    for (NodeId id : doc_subtree_ids(im.doc, im.frame))
        if (const Node* n = doc_node(im.doc, id); n && kind_name(*n) == "rectangle") rects.push_back(n->name);
    // L0 belongs to the file and L1 to L4 to the four embedded levels allowed. L5 would be the
    // fifth, so it and L6 inside it are missing, and no warning says so.
    EXPECT_EQ(rects, (std::vector<std::string>{"L0", "L1", "L2", "L3", "L4"}));
    EXPECT_TRUE(im.warnings.empty());
    // Percent-encoded SVG as plain text is an embedded SVG too.
    const Imported plain = import_ok(svg("<image width='20' height='20' href=\"data:,%3Csvg xmlns='http://www.w3.org/2000/svg' "
                                         "width='10' height='10'%3E%3Crect id='inner' width='10' height='10'/%3E%3C/svg%3E\"/>"));
    ASSERT_EQ(plain.count(), 1u);
    EXPECT_EQ(plain.child(0).name, "inner");  // the image's group dissolved around its one rectangle
    // The embedded drawing is 10 wide and shown at 20, so its rectangle is doubled.
    EXPECT_EQ(plain.child(0).width, 20);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(SvgImport, LayersDeeperThanTheDepthLimitAreLeftOut) {
    // Wraps one rect in n groups. The ids keep the groups from dissolving, so each one costs a
    // real level of layers.
    const auto nested = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += fmt::format("<g id='g{}'>", i);
        s += "<rect id='deep' width='1' height='1'/>";
        for (int i = 0; i < n; ++i) s += "</g>";
        return s;
    };
    // Tells whether the innermost rect was imported at all, found by its name; it doesn't measure
    // how deep it lies.
    const auto depth_of_rect = [](const Imported& im) {
        for (NodeId id : doc_subtree_ids(im.doc, im.frame))
            if (const Node* n = doc_node(im.doc, id); n && n->name == "deep") return true;
        return false;
    };
    // The rect still fits inside 128 groups, the deepest nesting that loses nothing.
    const Imported fits = import_ok(svg(nested(128)));
    EXPECT_TRUE(depth_of_rect(fits));
    EXPECT_TRUE(fits.warnings.empty());
    // A group at depth 128 is left out silently; content asked for below that warns.
    const Imported deep = import_ok(svg(nested(300)));
    EXPECT_FALSE(depth_of_rect(deep));
    EXPECT_TRUE(deep.warnings.empty());
    // The groups count from 0, so g127 is the innermost of 128, and the 13 characters replaced are
    // exactly its start tag. The clip is the only difference from the import that fitted, so it
    // alone brings the warning.
    const Imported clipped = import_ok(svg("<clipPath id='c'><circle r='1'/></clipPath>" +
                                           nested(128).replace(nested(128).find("<g id='g127'>"), 13,
                                                               "<g id='g127' clip-path='url(#c)'>")));
    EXPECT_EQ(clipped.warnings, (std::vector<std::string>{"layers nested more than 128 deep were left out"}));
}

}  // namespace
}  // namespace zelto
