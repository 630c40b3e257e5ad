/*
 * Applies JSON property objects to a layer and checks either what the layer then stores or the
 * exact error text. Numbers out of range are mostly clamped, while values of the wrong kind are
 * refused with a message for that key. Calls within a test build on the state left by the ones
 * before, so moving one can change the numbers expected later. The pattern tests also link several
 * layers, because whether a source is accepted depends on the paints set earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/pattern_guard.hpp"

namespace zelto {
namespace {

using test::args_of;

// Refused values are reported behind this prefix; a missing layer is not, as the 999999 case
// shows.
constexpr const char* kInvalid = "invalid parameters for `node.set`: ";

// The rectangle `r` unless another layer is named.
struct PaintProps : test::PropsFixture {
    // Initialised after the base class, so `doc` already exists. googletest builds a new fixture
    // object for each test, which gives each one its own rectangle.
    NodeId r = test::add_rect(doc, 0, 0, 100, 50);
    // Id 0 stands for `r`. The wrappers hide the base members of the same names, so the calls have
    // to be qualified with PropsFixture.
    CmdStatus apply(const Json& props, NodeId id = 0) { return PropsFixture::apply(id ? id : r, props); }
    const Node& n(NodeId id = 0) { return PropsFixture::n(id ? id : r); }
    std::string err(const Json& props, NodeId id = 0) { return PropsFixture::err(id ? id : r, props); }
    const StrokeProps& stroke() { return n().stroke(); }
    // Goes through the paint codec instead of spelling out the JSON, so the fill has the shape the
    // codec writes.
    static Json pattern_fill(NodeId source) {
        PatternPaint p;
        p.source = source;
        return Json::array({json_ser_paint_e(Paint{p, 1, true, BlendMode::normal})});
    }
};

TEST_F(PaintProps, SingleColoursAndPaintLists) {
    // The alpha of a colour moves to the paint: [1, 0, 0, 0.5] is stored as an opaque red with
    // opacity 0.5.
    ASSERT_TRUE(apply(args_of({{"fill", Json::array({1, 0, 0, 0.5})}, {"stroke", "#00ff00"}})));
    ASSERT_EQ(n().fills().size(), 1u);
    EXPECT_EQ(n().fills()[0].kind, PaintKind(SolidPaint{Color{1, 0, 0, 1}}));
    EXPECT_FLOAT_EQ(n().fills()[0].opacity, 0.5f);
    EXPECT_TRUE(n().fills()[0].visible);
    EXPECT_EQ(n().fills()[0].blend, BlendMode::normal);
    ASSERT_EQ(n().strokes().size(), 1u);
    EXPECT_EQ(n().strokes()[0].kind, PaintKind(SolidPaint{Color{0, 1, 0, 1}}));

    // A list may mix hex texts and number arrays, and an empty list removes the strokes set above.
    ASSERT_TRUE(apply(json_parse(R"({"fills": ["#ff0000", [0, 0, 1]], "strokes": []})")));
    EXPECT_EQ(n().fills().size(), 2u);
    EXPECT_TRUE(n().strokes().empty());

    EXPECT_EQ(err(args_of({{"fills", true}})), std::string(kInvalid) + "`fills` must be paints or colours");
    EXPECT_EQ(err(args_of({{"strokes", true}})), std::string(kInvalid) + "`strokes` must be paints or colours");
    EXPECT_EQ(err(args_of({{"fill", "not a colour"}})), std::string(kInvalid) + "`fill` must be a colour");
    EXPECT_EQ(err(args_of({{"stroke", 3}})), std::string(kInvalid) + "`stroke` must be a colour");
    EXPECT_EQ(err(args_of({{"fill", "#fff"}}), 999999), "no such node 999999");
}

TEST_F(PaintProps, StrokeWeightsAndSides) {
    ASSERT_TRUE(apply(args_of({{"strokeWeight", -3}})));
    EXPECT_EQ(stroke().weight, 0);
    // Two numbers are repeated over top, right, bottom, left: [1, 2] becomes 1, 2, 1, 2. Three are
    // refused below, and null takes the separate sides away again.
    ASSERT_TRUE(apply(args_of({{"strokeSides", Json::array({1, 2})}})));
    EXPECT_EQ(stroke().sides, (std::array<double, 4>{1, 2, 1, 2}));
    EXPECT_EQ(err(args_of({{"strokeSides", Json::array({1, 2, 3})}})), std::string(kInvalid) + "strokeSides: [t,r,b,l]");
    ASSERT_TRUE(apply(args_of({{"strokeSides", nullptr}})));
    EXPECT_FALSE(stroke().sides);

    ASSERT_TRUE(apply(args_of({{"strokeWeight", 2}})));
    // With no sides stored, the other three start from the uniform weight 2, and only the last
    // entry, left, becomes 4.
    ASSERT_TRUE(apply(args_of({{"strokeLeftWeight", 4}})));
    EXPECT_EQ(stroke().sides, (std::array<double, 4>{2, 2, 2, 4}));
    // Now that sides exist, only the top changes: -1 is clamped to 0 and the left 4 is kept.
    ASSERT_TRUE(apply(args_of({{"strokeTopWeight", -1}})));
    EXPECT_EQ(stroke().sides, (std::array<double, 4>{0, 2, 2, 4}));
    EXPECT_EQ(err(args_of({{"strokeRightWeight", "wide"}})), std::string(kInvalid) + "`strokeRightWeight` must be a number");
}

TEST_F(PaintProps, NonFiniteNumbersAreRefusedWithTheKeysMessage) {
    // Made in code because JSON text has no way to write infinity, while a Json value can hold
    // one.
    const Json inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        Json value;
        const char* msg;
    };
    // Texts are tried as well as numbers, since common number parsers accept "inf" and "nan". A
    // single infinite entry refuses the whole cornerRadius list.
    for (const auto& c : std::to_array<Case>({{"strokeWeight", inf, "`strokeWeight` must be a number"},
                                              {"strokeWeight", "inf", "`strokeWeight` must be a number"},
                                              {"strokeBottomWeight", "nan", "`strokeBottomWeight` must be a number"},
                                              {"topLeftRadius", inf, "`topLeftRadius` must be a number"},
                                              {"miterAngle", "-inf", "`miterAngle` must be degrees"},
                                              {"cornerRadius", Json::array({1, inf}), "cornerRadius: n or [tl,tr,br,bl]"},
                                              {"strokeSides", "nan", "strokeSides: [t,r,b,l]"}})) {
        EXPECT_EQ(err(args_of({{c.key, c.value}})), std::string(kInvalid) + c.msg) << c.key;
    }
    // The miter limit falls back to its default instead of storing the value; smoothing and dashes refuse it.
    ASSERT_TRUE(apply(args_of({{"miterLimit", inf}})));
    EXPECT_EQ(stroke().miter_limit, 4);
    EXPECT_EQ(err(args_of({{"cornerSmoothing", inf}})), std::string(kInvalid) + "`cornerSmoothing` must be a number from 0 to 1");
    EXPECT_EQ(err(args_of({{"dashes", Json::array({inf, 3})}})), std::string(kInvalid) + "`dashes` must be a list of lengths");
}

TEST_F(PaintProps, EnumerationWords) {
    for (const char* word : {"Round", "ROUND", " round "}) {
        // Going back to square first makes a spelling prove itself; otherwise the Round left by
        // the previous word would hide one that did nothing.
        ASSERT_TRUE(apply(args_of({{"strokeCap", "square"}})));
        ASSERT_TRUE(apply(args_of({{"strokeCap", word}}))) << word;
        EXPECT_EQ(stroke().cap_start, StrokeCap::Round) << word;
        EXPECT_EQ(stroke().cap_end, StrokeCap::Round) << word;
    }
    // Case, hyphens and underscores don't matter in these words, and these two keys set one end
    // each where strokeCap sets both.
    ASSERT_TRUE(apply(args_of({{"startCap", "triangle-arrow"}, {"endCap", "CIRCLE_FILLED"}})));
    EXPECT_EQ(stroke().cap_start, StrokeCap::TriangleArrow);
    EXPECT_EQ(stroke().cap_end, StrokeCap::CircleFilled);
    // Part of a name isn't enough: "arrow" doesn't select TriangleArrow.
    EXPECT_EQ(err(args_of({{"strokeCap", "arrow"}})), std::string(kInvalid) + "unknown stroke cap");
    EXPECT_EQ(err(args_of({{"endCap", 1}})), std::string(kInvalid) + "unknown stroke cap");
    ASSERT_TRUE(apply(args_of({{"strokeAlign", "OUTSIDE"}, {"strokeJoin", "Bevel"}})));
    EXPECT_EQ(stroke().align, StrokeAlign::Outside);
    EXPECT_EQ(stroke().join, StrokeJoin::Bevel);
    EXPECT_EQ(err(args_of({{"strokeAlign", "middle"}})), std::string(kInvalid) + "strokeAlign: inside|center|outside");
    EXPECT_EQ(err(args_of({{"strokeJoin", "sharp"}})), std::string(kInvalid) + "strokeJoin: miter|bevel|round");
}

TEST_F(PaintProps, MiterAndDashes) {
    struct Case {
        Json props;
        double limit;
    };
    // An angle becomes 1 / sin(angle / 2): 60 degrees gives 1 / 0.5 = 2, and 0.5 degrees gives
    // about 229, cut to 100. Limits stay between 1 and 100, so 500 ends at 100 and 0.2 at 1, while
    // a text that isn't a number gives the default 4.
    for (const auto& c : std::to_array<Case>({{args_of({{"miterAngle", 60}}), 2},
                                              {args_of({{"miterAngle", 0.5}}), 100},
                                              {args_of({{"miterAngle", 400}}), 1},
                                              {args_of({{"miterLimit", "abc"}}), 4},
                                              {args_of({{"miterLimit", 500}}), 100},
                                              {args_of({{"miterLimit", 0.2}}), 1}})) {
        ASSERT_TRUE(apply(c.props)) << c.props.dump();
        EXPECT_NEAR(stroke().miter_limit, c.limit, 1e-9) << c.props.dump();
    }
    EXPECT_EQ(err(args_of({{"miterAngle", "sharp"}})), std::string(kInvalid) + "`miterAngle` must be degrees");
    // Lengths as numbers or a number's text, a null left out (the design panel sends one for a length that is
    // not finite); anything else (which was dropped, or cleared them all) is refused.
    ASSERT_TRUE(apply(json_parse(R"({"dashes": [4, "2", null]})")));
    EXPECT_EQ(stroke().dashes, (std::vector<double>{4, 2}));
    for (const char* bad : {R"({"dashes": [4, "x"]})", R"({"dashes": [4, true]})", R"({"dashes": "4"})"})
        EXPECT_EQ(err(json_parse(bad)), std::string(kInvalid) + "`dashes` must be a list of lengths") << bad;
    // The refused lists changed nothing: the 4 read before the bad entry wasn't stored, and the
    // earlier dashes are still there.
    EXPECT_EQ(stroke().dashes, (std::vector<double>{4, 2}));
    ASSERT_TRUE(apply(json_parse(R"({"dashes": null})")));
    EXPECT_TRUE(stroke().dashes.empty());
}

TEST_F(PaintProps, WidthProfiles) {
    ASSERT_TRUE(apply(args_of({{"widthProfile", "taper"}})));
    ASSERT_TRUE(stroke().width_profile);
    EXPECT_EQ(stroke().width_profile->points, *doc_width_preset(WidthPreset::taper));

    // Points are sorted by position, so the one at 0 comes first although it was given second. A
    // missing third number is stored as 0.
    ASSERT_TRUE(apply(json_parse(R"({"widthProfile": [[0.5, 2], [0, 1]]})")));
    EXPECT_EQ(stroke().width_profile->points, (std::vector<WidthPoint>{{0, 1, 0}, {0.5, 2, 0}}));
    // Three numbers give a position and two widths. Here 1 and 3 are stored as their mean, 2, and
    // as 0.5, which agrees with (3 - 1) / (3 + 1).
    ASSERT_TRUE(apply(json_parse(R"({"widthProfile": {"points": [[0, 1, 3]]}})")));
    EXPECT_EQ(stroke().width_profile->points, (std::vector<WidthPoint>{{0, 2, 0.5}}));
    // t is a fraction along the path: a percentage text means that fraction.
    ASSERT_TRUE(apply(json_parse(R"({"widthProfile": [["50%", 2], {"t": "25%", "scale": 3}, [7, 2000]]})")));
    EXPECT_EQ(stroke().width_profile->points, (std::vector<WidthPoint>{{0.25, 3, 0}, {0.5, 2, 0}, {1, 1000, 0}}));

    ASSERT_TRUE(apply(json_parse(R"({"widthProfile": []})")));
    EXPECT_FALSE(stroke().width_profile);
    // A profile is set again so that "uniform" has something to remove; like the empty list, it
    // stores no profile at all.
    ASSERT_TRUE(apply(args_of({{"widthProfile", "taper"}})));
    ASSERT_TRUE(apply(json_parse(R"({"widthProfile": {"preset": "uniform"}})")));
    EXPECT_FALSE(stroke().width_profile);

    // Refused in turn: an unknown preset, a bare number, an object with neither preset nor points,
    // a point without a width, and a position that isn't a number. Only the start of the message
    // is compared.
    for (const char* bad : {R"("wavy")", R"(3)", R"({"scale": 2})", R"([[0.5]])", R"([["x", 1]])"})
        EXPECT_TRUE(err(json_parse(fmt::format(R"({{"widthProfile": {}}})", bad))).starts_with(
            std::string(kInvalid) + "widthProfile: a preset (uniform|wedge|taper|eye|rounded|pinch), points"))
            << bad;
}

TEST_F(PaintProps, Brushes) {
    // A name alone fills in the preset's own settings, here a spacing of 1.5 for "ink".
    ASSERT_TRUE(apply(args_of({{"brush", "ink"}})));
    ASSERT_TRUE(stroke().brush);
    EXPECT_EQ(stroke().brush->preset, "ink");
    EXPECT_EQ(stroke().brush->spacing, 1.5);
    // Another key for the same field. Spacing 500 is clamped to 100, and the settings left out are
    // 0.
    ASSERT_TRUE(apply(json_parse(R"({"strokeBrush": {"preset": "dots", "spacing": 500, "sizeJitter": 0.5}})")));
    EXPECT_EQ(stroke().brush, (Brush{"dots", 100, 0.5, 0, 0, 0}));
    ASSERT_TRUE(apply(args_of({{"brush", nullptr}})));
    EXPECT_FALSE(stroke().brush);
    // Unlike the stroke words, preset names are case-sensitive: "ink" worked above and "Ink" is
    // refused.
    EXPECT_EQ(err(args_of({{"brush", "Ink"}})),
              std::string(kInvalid) +
                  "brush: a preset (taper|ink|ribbon|bristle: stretched; dots|stars|confetti|leaves: scattered), "
                  "{preset, spacing? (× weight), sizeJitter? (0-1), rotationJitter? (0-1), scatter? (0-4 × weight), "
                  "seed?}, or null (a plain stroke)");
}

TEST_F(PaintProps, Corners) {
    // Two radii alternate round the corners, so top left and bottom right get 4 and the other two
    // get 8.
    ASSERT_TRUE(apply(args_of({{"cornerRadius", Json::array({4, 8})}})));
    EXPECT_EQ(n().corners().radii, (std::array<double, 4>{4, 8, 4, 8}));
    ASSERT_TRUE(apply(args_of({{"cornerRadius", -3}})));
    EXPECT_EQ(n().corners().radii, (std::array<double, 4>{0, 0, 0, 0}));
    // Keys apply in byte order: bottomLeftRadius, then cornerRadius, then topRightRadius.
    ASSERT_TRUE(apply(args_of({{"cornerRadius", Json::array({1, 2, 3, 4})}, {"bottomLeftRadius", 9}, {"topRightRadius", -2}})));
    EXPECT_EQ(n().corners().radii, (std::array<double, 4>{1, 0, 3, 4}));
    EXPECT_EQ(err(args_of({{"cornerRadius", Json::array({1, 2, 3})}})), std::string(kInvalid) + "cornerRadius: n or [tl,tr,br,bl]");
    EXPECT_EQ(err(args_of({{"bottomRightRadius", "round"}})), std::string(kInvalid) + "`bottomRightRadius` must be a number");

    // Smoothing is a fraction: "60%" is 0.6 and "1%" is 0.01, not 1.
    struct Case {
        Json value;
        double want;
    };
    for (const auto& c : std::to_array<Case>({{0.6, 0.6}, {"60%", 0.6}, {"1%", 0.01}, {5, 1}, {-1, 0}, {nullptr, 0}})) {
        // Starting from 0.3 shows that -1 and null really write 0 and don't just leave the old
        // value.
        ASSERT_TRUE(apply(args_of({{"cornerSmoothing", 0.3}})));
        ASSERT_TRUE(apply(args_of({{"cornerSmoothing", c.value}}))) << c.value.dump();
        EXPECT_NEAR(n().corners().smoothing, c.want, 1e-12) << c.value.dump();
    }
    // A word was taken as 0 with success.
    EXPECT_EQ(err(args_of({{"cornerSmoothing", "smooth"}})), std::string(kInvalid) + "`cornerSmoothing` must be a number from 0 to 1");
    // Still the 0 written by the last case above, so the refused word changed nothing.
    EXPECT_NEAR(n().corners().smoothing, 0, 1e-12);
}

TEST_F(PaintProps, CornerRadiusOnAVectorSetsVertexRadiiAndRefitsTheBox) {
    Document& d = doc;
    VectorKind vk;
    // A triangle whose network starts 5 units right of the layer's origin.
    vk.network.vertices = {{5, 0, 0, {}, {}, {}}, {25, 0, 0, {}, {}, {}}, {15, 10, 0, {}, {}, {}}};
    vk.network.segments = {{0, 1, {}, {}}, {1, 2, {}, {}}, {2, 0, {}, {}}};
    // The box is 30 wide although the network only spans x = 5 to 25, which gives the refit
    // something to correct.
    auto v = doc_create_node(d, d.pages.front(), vk, "Vector", 100, 100, 30, 10);
    ASSERT_TRUE(v);
    ASSERT_TRUE(apply(args_of({{"cornerRadius", Json::array({4, 8})}}), *v));
    const auto& net = (*n(*v).as<VectorKind>()).network;
    // Vertices have no fixed four corners, so the first number, 4, goes to each of them and the 8
    // isn't used.
    for (const Vertex& vx : net.vertices) EXPECT_EQ(vx.radius, 4);
    // The network is moved 5 to the left to start at 0, the width becomes 25 - 5 = 20, and the
    // layer moves from 100 to 105 to make up for it, so the shape stays where it was drawn.
    // Nothing changes vertically.
    EXPECT_EQ(net.vertices[0].x, 0);
    EXPECT_EQ(n(*v).width, 20);
    EXPECT_EQ(n(*v).height, 10);
    EXPECT_NEAR(n(*v).transform.e(), 105, 1e-9);
    EXPECT_NEAR(n(*v).transform.f(), 100, 1e-9);
}

TEST_F(PaintProps, Effects) {
    Json shadow = json_ser_effect_e(*doc_effect_from_name("drop shadow"));
    // Camel-case keys arrive in the codec's snake case.
    if (shadow.contains("show_behind")) {
        // Set to true under the camel-case key and removed under the other, so the value can only
        // arrive if the key is translated.
        shadow["showBehind"] = true;
        shadow.erase("show_behind");
    }
    ASSERT_TRUE(apply(args_of({{"effects", Json::array({shadow, json_ser_effect_e(*doc_effect_from_name("blur"))})}})));
    ASSERT_EQ(n().effects().size(), 2u);
    // The fallback false makes the check fail if the key got lost on the way.
    EXPECT_EQ(json_ser_effect_e(n().effects()[0]).value("show_behind", false), true);
    ASSERT_TRUE(apply(args_of({{"effects", Json::array()}})));
    EXPECT_TRUE(n().effects().empty());
    // A single effect outside a list is refused, even one that was accepted inside a list above.
    EXPECT_TRUE(err(args_of({{"effects", shadow}})).starts_with(std::string(kInvalid) + "effects: ")) << err(args_of({{"effects", shadow}}));
    EXPECT_TRUE(err(json_parse(R"({"effects": [{"type": "sparkle"}]})")).starts_with(std::string(kInvalid) + "effects: "));
}

TEST_F(PaintProps, PatternFillsThatWouldDrawThemselvesAreRefused) {
    Document& d = doc;
    const NodeId first_page = d.pages.front();
    const NodeId frame = *doc_create_node(d, first_page, FrameKind{}, "Frame", 200, 0, 100, 100);
    const NodeId inner = test::add_rect(d, 0, 0, 10, 10, frame);
    const NodeId a = test::add_rect(d, 400, 0, 10, 10);
    const NodeId b = test::add_rect(d, 500, 0, 10, 10);
    const NodeId other = test::add_rect(d, 600, 0, 10, 10);

    // Straight to itself, and to a layer that contains it.
    EXPECT_EQ(err(args_of({{"fills", pattern_fill(r)}})),
              fmt::format("{}layer {} can't be the source of its own pattern fill", kInvalid, r));
    // Strokes are checked like fills, and the source needs no pattern of its own: drawing the
    // frame would draw `inner` with it.
    EXPECT_EQ(err(args_of({{"strokes", pattern_fill(frame)}}), inner),
              fmt::format("{}pattern source {} contains layer {}: the pattern would draw itself", kInvalid, frame, inner));
    // The refusal comes before anything is stored.
    EXPECT_TRUE(n(inner).strokes().empty());

    // Through other layers: a shows b, so b may not show a, nor the frame once a shows the frame's child.
    ASSERT_TRUE(apply(args_of({{"fills", pattern_fill(b)}}), a));
    EXPECT_EQ(err(args_of({{"fills", pattern_fill(a)}}), b),
              fmt::format("{}pattern source {} leads back to layer {} through other pattern fills: the pattern would "
                          "draw itself",
                          kInvalid, a, b));
    // Allowed, since `b` isn't inside the frame and nothing in the frame has a pattern yet. The
    // chain is now a, b, frame.
    ASSERT_TRUE(apply(args_of({{"fills", pattern_fill(frame)}}), b));
    // Following `a` leads to `b`, then to the frame, which contains `inner`, so the pattern would
    // come back to the layer that asked for it.
    EXPECT_FALSE(err(args_of({{"fills", pattern_fill(a)}}), inner) == "ok");

    // Patterns that end somewhere else are fine, also several layers deep.
    ASSERT_TRUE(apply(args_of({{"fills", pattern_fill(other)}}), r));
    // This makes the chain r, other, a, b, frame. It ends there because `inner` has no pattern, so
    // the check of the whole page finds nothing.
    ASSERT_TRUE(apply(args_of({{"fills", pattern_fill(a)}}), other));
    EXPECT_EQ(pattern_chain_error_in_subtree(d, first_page), std::nullopt);

    // A layer moved under the source of its own chain is caught by the subtree check.
    doc_node_mut_opt(d, a)->children.push_back(other);  // as a move would leave it: other inside a
    doc_node_mut_opt(d, other)->parent = a;
    EXPECT_NE(pattern_chain_error_in_subtree(d, other), std::nullopt);
}

}  // namespace
}  // namespace zelto
