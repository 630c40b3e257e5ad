// Values read as the format reads them where a slip draws a different picture: gradients inheriting from
// the other kind, radii that are errors, colours of mixed forms, overflow that inherits (see
// svg_fidelity_fixture.hpp).

#include "svg_fidelity_fixture.hpp"

namespace zelto {
namespace {

using namespace svg_fidelity;

// Each test hands expect_drawn a table of small drawings with pixels to probe, and every probe
// sits where a misread value would give another colour or leave the pixel empty. The table's
// strings are SVG bodies, except in tests whose doc helper writes a whole svg element because the
// root's own attributes matter. The last test also draws with ours and measures two results
// against each other with share_apart. Gradient cases share the stops below, green at the start
// and blue at the end, so a probe's colour tells how far along the gradient it lies.
const std::string kStops = R"~(<stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/>)~";

// In the first case the heir keeps the default x1 of 0 and x2 of 1, so green runs to blue once
// across 100 px. Had 0.5 and 0.6 passed along with the repeat, the period would be 10 px and x =
// 97 would fall inside a period, not near its blue end. In the second, the default circle of
// radius 50 leaves (2, 2) about 68 px from the centre, past the last stop and so blue; a centre at
// 0,0 would turn both probes round.
TEST(SvgFidelityValues, AGradientTakesOnlyTheSharedAttributesFromOneOfTheOtherKind) {
    expect_drawn({
        // A linear gradient's own x1, x2 written on the radial one it inherits from stay there.
        {"linear from radial", R"~(<radialGradient id="r" x1="0.5" x2="0.6" spreadMethod="repeat">)~" + kStops +
                                   R"~(</radialGradient><linearGradient id="l" href="#r"/><rect width="100" height="100" fill="url(#l)"/>)~",
         {{2, 50, kGreen}, {97, 50, kBlue}}},
        // And a radial one's centre and radius written on a linear one.
        {"radial from linear", R"~(<linearGradient id="l" cx="0" cy="0" r="0.1">)~" + kStops +
                                   R"~(</linearGradient><radialGradient id="r" href="#l"/><rect width="100" height="100" fill="url(#r)"/>)~",
         {{50, 50, kGreen}, {2, 2, kBlue}}},
        // Units, transform and spread pass across kinds.
        {"units and spread pass", R"~(<radialGradient id="r" gradientUnits="userSpaceOnUse" spreadMethod="reflect">)~" + kStops +
                                      R"~(</radialGradient><linearGradient id="l" href="#r" x2="50"/><rect width="100" height="100" fill="url(#l)"/>)~",
         {{0, 50, kGreen}, {50, 50, kBlue}, {99, 50, kGreen}}},
        // Between gradients of one kind every attribute passes.
        {"radial from radial", R"~(<radialGradient id="a" cx="0" cy="0" r="0.5">)~" + kStops +
                                   R"~(</radialGradient><radialGradient id="b" href="#a"/><rect width="100" height="100" fill="url(#b)"/>)~",
         {{0, 0, kGreen}, {60, 60, kBlue}}},
    });
}

// A negative radius counts as not given, so it takes the other one's value. With rx -10 and ry 40
// the shape is a circle of radius 40: (85, 50) is 35 from the centre and inside, (50, 95) is 45
// away and outside. Zero is a valid value and is not replaced, which is why the last case stays
// empty although ry is 40.
TEST(SvgFidelityValues, ANegativeEllipseRadiusIsAnErrorAndTheOtherHolds) {
    expect_drawn({
        {"negative rx", R"~(<ellipse cx="50" cy="50" rx="-10" ry="40" fill="green"/>)~", {{50, 50, kGreen}, {85, 50, kGreen}, {50, 95, kNone}}},
        {"negative ry", R"~(<ellipse cx="50" cy="50" rx="30" ry="-1" fill="green"/>)~", {{50, 75, kGreen}, {50, 85, kNone}}},
        {"both negative", R"~(<ellipse cx="50" cy="50" rx="-30" ry="-1" fill="green"/>)~", {{50, 50, kNone}}},
        {"a zero radius still draws nothing", R"~(<ellipse cx="50" cy="50" rx="0" ry="40" fill="green"/>)~", {{50, 50, kNone}}},
    });
}

TEST(SvgFidelityValues, ACommaRgbMixingNumbersAndPercentagesIsDroppedAndTheInheritedPaintHolds) {
    // The probe colours have their alpha multiplied in: green 128 at alpha 128 of 255 gives 64. In
    // the space form 50.2% of 255 is 128, so both spellings end in the same pixel.
    const Rgba half_green{0, 64, 0, 128};
    // The refused colours would all be visible if they were read: the first as half transparent,
    // the others as a darker green of about 50. Full green can only come from the group around the
    // rect.
    expect_drawn({
        {"rgba mixed", R"~(<g fill="green"><rect width="100" height="100" fill="rgba(0, 50%, 0, 0.5)"/></g>)~", {{50, 50, kGreen}}, false},
        {"rgb mixed", R"~(<g fill="green"><rect width="100" height="100" fill="rgb(0%, 50, 0)"/></g>)~", {{50, 50, kGreen}}, false},
        {"mixed in a style", R"~(<g style="fill:green"><rect width="100" height="100" style="fill:rgb(0, 20%, 0)"/></g>)~", {{50, 50, kGreen}}, false},
        // The alpha may be either, and the space form may mix.
        {"percent alpha", R"~(<rect width="100" height="100" fill="rgba(0, 128, 0, 50%)"/>)~", {{50, 50, half_green}}},
        {"space form mixing", R"~(<rect width="100" height="100" fill="rgb(0 50.2% 0 / 0.5)"/>)~", {{50, 50, half_green}}, false},
    });
}

TEST(SvgFidelityValues, ABadUrlMakesThePaintInvalidAndTheInheritedOneHolds) {
    const Rgba red{255, 0, 0, 255};
    // Puts the value on a rect inside a red group, beside a gradient named g. The three possible
    // readings then differ: red when the whole paint is invalid, plain green when only the
    // fallback after the url is used, green to blue when the reference holds.
    const auto paint = [](std::string_view value) {
        return fmt::format(R"~(<linearGradient id="g">{}</linearGradient><g fill="red"><rect width="100" height="100" fill="{}"/></g>)~", kStops, value);
    };
    // The good references are probed at both edges, because the left one is green with the
    // fallback too; only blue at x = 99 proves the gradient. In the escape case, \67 is the
    // hexadecimal code of the letter g, ended by the parenthesis.
    expect_drawn({
        // Unquoted, a url may hold no quote, parenthesis, inner white space or control character.
        {"a quote inside", paint("url(#g') green"), {{50, 50, red}}},
        {"a space after the hash", paint("url(# g) green"), {{50, 50, red}}},
        {"two words", paint("url(#g x) green"), {{50, 50, red}}},
        {"a parenthesis inside", paint("url(#g(x) green"), {{50, 50, red}}, false},
        {"anything after a quoted reference", paint("url('#g' x) green"), {{50, 50, red}}, false},
        // White space around the reference is part of the form.
        {"spaces around", paint("url( #g ) green"), {{0, 50, kGreen}, {99, 50, kBlue}}},
        {"quoted with spaces", paint("url( '#g' ) green"), {{0, 50, kGreen}, {99, 50, kBlue}}},
        {"an escape", paint("url(#\\67) green"), {{0, 50, kGreen}, {99, 50, kBlue}}},
    });
}

TEST(SvgFidelityValues, AMarkersInheritedOverflowIsItsParentsComputedValue) {
    // The content is larger than the marker's box on purpose. With the reference point 5,5 set on
    // the path's start at (20, 50), the box covers 15 to 25 by 45 to 55 and the content 5 to 35 by
    // 35 to 65. The pixel (29, 41) lies in the content but outside the box, so it shows whether
    // the box clips.
    const std::string marker = R"~(<marker id="m" markerWidth="10" markerHeight="10" refX="5" refY="5" overflow="inherit" markerUnits="userSpaceOnUse">)~"
                               R"~(<rect x="-10" y="-10" width="30" height="30" fill="green"/></marker>)~";
    // Only the start carries a marker, so no second copy can reach the probes.
    const std::string line = R"~(<path d="M20 50 L80 50" stroke="black" stroke-width="2" marker-start="url(#m)"/>)~";
    expect_drawn({
        // The root's overflow is visible: the marker's content shows past its box.
        {"under the root", marker + line, {{20, 50, kGreen}, {29, 41, kGreen}}},
        {"under a group", "<g>" + marker + "</g>" + line, {{20, 50, kGreen}, {29, 41, kGreen}}},
        {"under a hidden group", R"~(<g overflow="hidden">)~" + marker + "</g>" + line, {{20, 50, kGreen}, {29, 41, kNone}}, false},
        // Without a value of its own a marker clips to its box.
        {"its own default", R"~(<marker id="m" markerWidth="10" markerHeight="10" refX="5" refY="5" markerUnits="userSpaceOnUse">)~"
                            R"~(<rect x="-10" y="-10" width="30" height="30" fill="green"/></marker>)~" + line,
         {{20, 50, kGreen}, {29, 41, kNone}}},
    });
}

TEST(SvgFidelityValues, AClipPathsChildWhoseOwnClipPathNamesNothingAddsNothing) {
    // One case clips by text in DejaVu Sans, so fonts are scanned before anything is drawn.
    scan_fonts();
    // A second child that is always good. It keeps (75, 75) green and so tells a child that adds
    // nothing from a clip path that fails as a whole; green at (25, 25) would mean the bad
    // reference had been ignored.
    const std::string other = R"~(<rect x="60" y="60" width="30" height="30"/>)~";
    expect_drawn({
        {"a missing reference", R"~(<clipPath id="c"><rect width="50" height="50" clip-path="url(#nothing)"/>)~" + other +
                                    R"~(</clipPath><rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~",
         {{25, 25, kNone}, {75, 75, kGreen}}, false},
        {"a reference to a shape", R"~(<clipPath id="c"><rect id="s" width="50" height="50" clip-path="url(#s)"/>)~" + other +
                                       R"~(</clipPath><rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~",
         {{25, 25, kNone}, {75, 75, kGreen}}, false},
        {"text with a missing reference", R"~(<clipPath id="c"><text x="0" y="40" font-family="DejaVu Sans" font-size="40" clip-path="url(#nothing)">&#x2588;</text>)~" + other +
                                              R"~(</clipPath><rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~",
         {{75, 75, kGreen}, {10, 30, kNone}}, false},
        // A reference that holds clips the child; outside a clip path a missing one is as if not written.
        {"a reference that holds", R"~(<clipPath id="k"><rect width="25" height="50"/></clipPath><clipPath id="c"><rect width="50" height="50" clip-path="url(#k)"/>)~" + other +
                                       R"~(</clipPath><rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~",
         {{10, 25, kGreen}, {40, 25, kNone}, {75, 75, kGreen}}, false},
        {"outside a clip path", R"~(<rect width="100" height="100" fill="green" clip-path="url(#nothing)"/>)~", {{25, 25, kGreen}}},
    });
}

TEST(SvgFidelityValues, FontSizesInRootAndViewportUnits) {
    // Writes its own root, since the units are measured against it. The viewBox of 100 on a 200 px
    // drawing doubles everything, so user units and pixels can't be mistaken for each other.
    const auto doc = [](std::string_view root, std::string_view body) {
        return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 100 100" {}>{}</svg>)~", root, body);
    };
    // The drawing is 200 px wide, so 1vw is 2 px of user space; the rects are 20 units, 40 px, a side.
    const std::vector<Probe> square{{35, 35, kGreen}, {45, 45, kNone}};
    // Each case comes to a font size of 10 units: 5vw of a 100 unit wide view, 5vmin of the same
    // square, or half of the root's 20. Then 2em is 20 units, or 40 px, and the probes at 35 and
    // 45 px stand on either side of that edge.
    expect_drawn({
        {"vw", doc("", R"~(<g font-size="5vw"><rect width="2em" height="2em" fill="green"/></g>)~"), square, false, true},
        {"vmin in a style", doc("", R"~(<g style="font-size:5vmin"><rect width="2em" height="2em" fill="green"/></g>)~"), square, false, true},
        {"rem of the root's size", doc(R"~(font-size="20")~", R"~(<g font-size="0.5rem"><rect width="2em" height="2em" fill="green"/></g>)~"), square, false, true},
        {"a marker's content", doc("", R"~(<marker id="m" markerUnits="userSpaceOnUse" markerWidth="100" markerHeight="100" font-size="5vw">)~"
                                       R"~(<rect width="2em" height="2em" fill="green"/></marker><path d="M0 0 H1" marker-start="url(#m)"/>)~"),
         square, false, true},
    });
}

TEST(SvgFidelityValues, AStretchedOrSkewedLinesStrokeIsAsWideAsItsBandMapsTo) {
    // The dashed line is stretched only in x: it runs from 10 to 90, its dashes and gaps are 20
    // long, so x = 20 is in the first dash and x = 40 in the first gap. Its width of 10 still ends
    // at y = 55. The last line is stretched only across: it lies at y = 50, 20 wide, from 40 to
    // 60.
    expect_drawn({
        {"stretched and skewed", R"~(<line x1="10" y1="10" x2="60" y2="60" stroke="green" stroke-width="10" transform="scale(1.5 0.7) skewX(20)"/>)~",
         {}, true, false, 0.01},
        // Stretched along its length: dashes lengthen, the width stays.
        {"dashed and stretched along", R"~(<line x1="5" y1="50" x2="45" y2="50" stroke="green" stroke-width="10" stroke-dasharray="10 10" transform="matrix(2 0 0 1 0 0)"/>)~",
         {{20, 50, kGreen}, {40, 50, kNone}, {20, 56, kNone}}},
        {"stretched across", R"~(<line x1="10" y1="25" x2="90" y2="25" stroke="green" stroke-width="10" transform="scale(1 2)"/>)~",
         {{50, 50, kGreen}, {50, 41, kGreen}, {50, 61, kNone}}},
    });
}

TEST(SvgFidelityValues, AMaskWithNothingVisibleHidesWhatItMasks) {
    // If a mask without content were treated as no mask, this rect would show whole, so an empty
    // (50, 50) proves that the mask was applied.
    const std::string masked = R"~(<rect width="100" height="100" fill="green" mask="url(#m)"/>)~";
    // White lets everything through, and the margin of 10 leaves (5, 5) masked out even where the
    // mask works.
    const std::string white = R"~(<rect x="10" y="10" width="80" height="80" fill="white"/>)~";
    expect_drawn({
        {"a hidden mask", R"~(<mask id="m" visibility="hidden">)~" + white + "</mask>" + masked, {{50, 50, kNone}}},
        {"a mask of hidden shapes", R"~(<mask id="m"><g visibility="collapse">)~" + white + "</g></mask>" + masked, {{50, 50, kNone}}},
        {"a mask masked by one of hidden shapes", R"~(<mask id="n"><rect width="100" height="100" fill="white" visibility="hidden"/></mask>)~"
                                                  R"~(<mask id="m" mask="url(#n)">)~" + white + "</mask>" + masked,
         {{50, 50, kNone}}, false},
        // A visible shape in a hidden group shows.
        {"a visible shape in a hidden group", R"~(<mask id="m"><g visibility="hidden"><rect x="10" y="10" width="80" height="80" fill="white" visibility="visible"/></g></mask>)~" + masked,
         {{50, 50, kGreen}, {5, 5, kNone}}},
    });
}

TEST(SvgFidelityValues, ConditionsOnTheRootHoldForTheWholeDrawing) {
    // The condition has to stand on the root itself, so the root is written here.
    const auto doc = [](std::string_view attrs) {
        return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" {}><rect width="100" height="100" fill="green"/></svg>)~", attrs);
    };
    // The independent reader takes its language from the machine's settings: hand-made probes.
    expect_drawn({
        {"another language", doc(R"~(systemLanguage="ru")~"), {{50, 50, kNone}}, false, true},
        {"an unknown extension", doc(R"~(requiredExtensions="http://example.com/x")~"), {{50, 50, kNone}}, false, true},
        {"English", doc(R"~(systemLanguage="fr, en-GB")~"), {{50, 50, kGreen}}, false, true},
    });
    // A refused root is still a successful import: the frame is made at the SVG's size, with no
    // layers in it, and one warning says why.
    const auto refused = svg_test::import_ok(doc(R"~(systemLanguage="ru")~"));
    EXPECT_EQ(refused.count(), 0u);
    EXPECT_EQ(refused.node(refused.frame).width, 100);
    EXPECT_EQ(refused.warnings,
              std::vector<std::string>{"the SVG's root asks for a language or extension this reader lacks: nothing of it is drawn"});
}

// Text drawn as outlines (in a clip path, or with spans stroked apart) is kerned as a text layer is.
TEST(SvgFidelityValues, TextOutlinesAreKernedAsTextLayersAre) {
    scan_fonts();
    // The letters are pairs that kerning pulls together, such as AV and WA. Without it the shifts
    // add up along the word, so the last letters would lie well off.
    const std::string word = R"~(x="2" y="60" font-family="DejaVu Sans" font-size="30")~";
    // The reference for both outlined forms: the same word, place and size as one plain text
    // layer.
    const auto layer = ours(in_drawing(fmt::format(R"~(<text {} fill="green">AVAWAY</text>)~", word)));
    ASSERT_TRUE(layer);
    // The second form gives one span a stroke of its own, which parts it from the rest, but at
    // 0.01 wide it is too thin to change the picture.
    const std::vector<std::pair<const char*, std::string>> outlined = {
        {"in a clip path", fmt::format(R"~(<clipPath id="c"><text {}>AVAWAY</text></clipPath><rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~", word)},
        {"spans stroked apart", fmt::format(R"~(<text {} fill="green">AVA<tspan stroke="green" stroke-width="0.01">WAY</tspan></text>)~", word)},
    };
    for (const auto& [what, body] : outlined) {
        const auto drawn = ours(in_drawing(body));
        ASSERT_TRUE(drawn) << what;
        EXPECT_LE(share_apart(*drawn, *layer), 0.005) << what;
    }
    // The drawing itself, against the independent reader's.
    expect_drawn({{"kerned outlines", outlined[0].second, {}, true, false, 0.01}});
}

}  // namespace
}  // namespace zelto
