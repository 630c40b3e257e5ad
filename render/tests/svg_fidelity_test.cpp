// Small files drawn as SVG draws them: each imported, drawn by the renderer and read at a few probe
// pixels whose colours follow from the format's rules; where the independent reader is installed and
// draws the case by those rules, its drawing is read at the same pixels too.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "svg_fidelity_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using namespace svg_fidelity;

TEST(SvgFidelity, OpenSubpathsAreFilledAsIfClosedButNotStrokedThere) {
    expect_drawn({
        {"a triangle without Z", R"~(<path d="M20 20 L80 20 L80 80" fill="green"/>)~", {{70, 30, kGreen}, {30, 70, kNone}}},
        // The closing edge is filled up to but not stroked.
        {"open and stroked", R"~(<path d="M20 20 L80 20 L80 80" fill="green" stroke="blue" stroke-width="8"/>)~",
         {{70, 30, kGreen}, {47, 53, kNone}, {50, 20, kBlue}}},
        {"a closed and an open subpath", R"~(<path d="M10 10 H40 V40 H10 Z M60 60 H90 V90" fill="green"/>)~",
         {{25, 25, kGreen}, {85, 65, kGreen}, {65, 85, kNone}}},
        {"an open curve", R"~(<path d="M10 60 C10 10 90 10 90 60" fill="green"/>)~",
         {{50, 40, kGreen}, {50, 70, kNone}}},
        {"an open polyline", R"~(<polyline points="10 10 90 10 90 90" fill="green"/>)~", {{80, 20, kGreen}, {20, 80, kNone}}},
    });
}

TEST(SvgFidelity, SubpathsOfNoLengthDrawTheirCaps) {
    const auto dot = [](std::string_view d, std::string_view cap) {
        return fmt::format(R"~(<path d="{}" stroke="green" stroke-width="20" stroke-linecap="{}"/>)~", d, cap);
    };
    expect_drawn({
        {"a closed one with round caps", dot("M50 50 Z", "round"), {{50, 50, kGreen}, {50, 42, kGreen}, {58, 58, kNone}, {62, 50, kNone}}},
        {"a closed one among others", dot("M10 10 H30 M50 50 Z", "round"), {{50, 50, kGreen}, {20, 10, kGreen}}},
        {"a closed one with a line of no length", dot("M50 50 L50 50 Z", "round"), {{50, 50, kGreen}, {62, 50, kNone}}},
        {"butt caps draw nothing", dot("M50 50 Z", "butt"), {{50, 50, kNone}}},
        // The independent reader installed here draws no square caps on a subpath of no length.
        {"a closed one with square caps", dot("M50 50 Z", "square"), {{50, 50, kGreen}, {58, 58, kGreen}, {62, 50, kNone}}, false},
        {"an open one with square caps", dot("M50 50 L50 50", "square"), {{58, 42, kGreen}, {62, 50, kNone}}, false},
    });
}

TEST(SvgFidelity, NonScalingStrokesKeepTheirWidthAndDashesInTheDrawingsUnits) {
    expect_drawn({
        {"under a stretch", R"~(<g transform="scale(4 1)"><path d="M5 50 H20" stroke="green" stroke-width="10" vector-effect="non-scaling-stroke"/></g>)~",
         {{50, 50, kGreen}, {50, 47, kGreen}, {50, 42, kNone}, {50, 58, kNone}}},
        // The independent reader installed here scales the stroke with a uniform scale.
        {"under a scale", R"~(<g transform="scale(3)"><path d="M5 15 H30" stroke="green" stroke-width="10" vector-effect="non-scaling-stroke"/></g>)~",
         {{50, 45, kGreen}, {50, 38, kNone}, {50, 52, kNone}}, false},
        {"dashes in a style", R"~(<g transform="scale(3)"><path d="M5 15 H30" stroke="green" stroke-width="10" stroke-dasharray="10 10" style="vector-effect: non-scaling-stroke"/></g>)~",
         {{20, 45, kGreen}, {30, 45, kNone}, {40, 45, kGreen}}, false},
        {"scaled without it", R"~(<g transform="scale(3)"><path d="M5 15 H30" stroke="green" stroke-width="10"/></g>)~", {{50, 38, kGreen}}},
    });
}

TEST(SvgFidelity, AClipPathWithNothingVisibleClipsEverythingAway) {
    const std::string red = R"~(<rect width="100" height="100" fill="red" clip-path="url(#c)"/>)~";
    expect_drawn({
        {"empty", R"~(<clipPath id="c"/>)~" + red, {{50, 50, kNone}}},
        {"a hidden child", R"~(<clipPath id="c"><rect width="100" height="100" visibility="hidden"/></clipPath>)~" + red,
         {{50, 50, kNone}}},
        {"an undisplayed child", R"~(<clipPath id="c"><rect width="100" height="100" display="none"/></clipPath>)~" + red,
         {{50, 50, kNone}}},
        {"an invalid child", R"~(<clipPath id="c"><rect width="0" height="100"/><circle r="-5"/></clipPath>)~" + red,
         {{50, 50, kNone}}},
        {"a group, which clip paths can't hold", R"~(<clipPath id="c"><g><rect width="100" height="100"/></g></clipPath>)~" + red,
         {{50, 50, kNone}}},
        {"an image, which clip paths can't hold",
         R"~(<clipPath id="c"><image width="100" height="100" href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPj/HwADAgH/p+FUFAAAAABJRU5ErkJggg=="/></clipPath>)~" + red,
         {{50, 50, kNone}}},
        // Clipped by an empty clip path, the first one keeps nothing either.
        {"clipped by an empty one", R"~(<clipPath id="e"/><clipPath id="c" clip-path="url(#e)"><rect width="100" height="100"/></clipPath>)~" + red,
         {{50, 50, kNone}}, false},
        // A reference to nothing is as if there were no clip path.
        {"a missing clip path", R"~(<rect width="100" height="100" fill="green" clip-path="url(#nothing)"/>)~", {{50, 50, kGreen}}},
        {"a usable clip path", R"~(<clipPath id="c"><rect width="50" height="100"/></clipPath><rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~",
         {{25, 50, kGreen}, {75, 50, kNone}}},
    });
}

TEST(SvgFidelity, TransformOriginMovesThePointATransformTurnsAbout) {
    // A 20 × 20 square at (40, 40) turned half a turn: about its centre it stays where it is; about the
    // origin it leaves the drawing.
    const auto square = [](std::string_view attrs) {
        return fmt::format(R"~(<rect x="40" y="40" width="20" height="20" fill="green" transform="rotate(180)" {}/>)~", attrs);
    };
    const std::vector<Probe> kept{{50, 50, kGreen}, {30, 50, kNone}};
    // The independent reader installed here ignores transform-origin: only the renderer is read.
    expect_drawn({
        {"none: about (0, 0)", square(""), {{50, 50, kNone}}},
        {"lengths", square(R"~(transform-origin="50 50")~"), kept, false},
        {"pixels in a style", square(R"~(style="transform-origin: 50px 50px")~"), kept, false},
        {"percentages of the viewport", square(R"~(transform-origin="50% 50%")~"), kept, false},
        {"one keyword", square(R"~(transform-origin="center")~"), kept, false},
        {"a style sheet", "<style>rect { transform-origin: center center }</style>" + square(""), kept, false},
        // Keywords in either order: a half-size copy in the bottom-right quarter.
        {"bottom right", R"~(<rect width="100" height="100" fill="green" transform="scale(0.5)" transform-origin="bottom right"/>)~",
         {{75, 75, kGreen}, {25, 25, kNone}}, false},
        {"right bottom", R"~(<rect width="100" height="100" fill="green" transform="scale(0.5)" transform-origin="right bottom"/>)~",
         {{75, 75, kGreen}, {25, 75, kNone}}, false},
        {"a scale about the right edge", R"~(<rect x="60" y="0" width="40" height="100" fill="green" transform="scale(0.5 1)" transform-origin="right"/>)~",
         {{90, 50, kGreen}, {70, 50, kNone}}, false},
        {"a vertical keyword alone", R"~(<rect x="0" y="60" width="100" height="40" fill="green" transform="scale(1 0.5)" transform-origin="bottom"/>)~",
         {{50, 90, kGreen}, {50, 70, kNone}}, false},
        {"a length and a keyword", R"~(<rect x="0" y="0" width="20" height="20" fill="green" transform="scale(2)" transform-origin="10 top"/>)~",
         {{25, 35, kGreen}, {35, 35, kNone}}, false},
    });
}

TEST(SvgFidelity, TheTransformPropertyInStylesAndSheets) {
    const std::string square = R"~(<rect width="50" height="50" fill="green" )~";
    expect_drawn({
        {"a style attribute", square + R"~(style="transform: translate(50px, 50px)"/>)~", {{75, 75, kGreen}, {25, 25, kNone}}},
        {"a style sheet", "<style>rect { transform: translateX(50px) }</style>" + square + "/>", {{75, 25, kGreen}, {25, 25, kNone}}},
        // The attribute is a presentation attribute, below any style; the reader installed here lets
        // the attribute win.
        {"the style over the attribute", square + R"~(transform="translate(0 50)" style="transform: translate(50px)"/>)~",
         {{75, 25, kGreen}, {25, 75, kNone}}, false},
        {"none", "<style>rect { transform: none }</style>" + square + R"~(transform="translate(50 50)"/>)~", {{25, 25, kGreen}}, false},
        {"one axis scaled", R"~(<rect width="50" height="25" fill="green" style="transform: scaleY(2)"/>)~",
         {{25, 45, kGreen}, {25, 55, kNone}}},
        {"an angle unit", square + R"~(style="transform: rotate(0.5turn)" transform-origin="50 50"/>)~",
         {{75, 75, kGreen}, {25, 25, kNone}}, false},
    });
}

TEST(SvgFidelity, MarkersSitOnTheVerticesTurnedAsOrientSays) {
    // A 10 × 10 square whose left middle is the reference point: it points the way the marker is turned.
    const auto marker = [](std::string_view attrs) {
        return fmt::format(R"~(<marker id="m" markerWidth="10" markerHeight="10" refX="0" refY="5" viewBox="0 0 10 10" {}>)~"
                           R"~(<rect width="10" height="10" fill="blue"/></marker>)~",
                           attrs);
    };
    const std::string user = R"~(markerUnits="userSpaceOnUse")~";
    const std::string line_end = R"~(<path d="M20 50 L80 50" fill="none" marker-end="url(#m)"/>)~";
    const std::vector<Probe> along{{85, 50, kBlue}, {75, 50, kNone}};
    const std::vector<Probe> down{{80, 57, kBlue}, {88, 50, kNone}};
    expect_drawn({
        {"auto", marker(user + R"~( orient="auto")~") + line_end, along},
        {"degrees", marker(user + R"~( orient="90deg")~") + line_end, down},
        {"a bare number", marker(user + R"~( orient="90")~") + line_end, down},
        {"turns", marker(user + R"~( orient="0.25turn")~") + line_end, down, false},
        {"grads", marker(user + R"~( orient="100grad")~") + line_end, down},
        {"radians", marker(user + R"~( orient="1.5707963rad")~") + line_end, down},
        {"past a whole turn", marker(user + R"~( orient="450deg")~") + line_end, down},
        {"reversed at the start", marker(user + R"~( orient="auto-start-reverse")~") +
                                      R"~(<path d="M20 50 L80 50" fill="none" marker-start="url(#m)"/>)~",
         {{15, 50, kBlue}, {25, 50, kNone}}},
        // Stroke-width units follow the property even when nothing is stroked: twice the size.
        {"stroke-width units", marker(R"~(orient="auto")~") + R"~(<path d="M20 50 L80 50" fill="none" stroke-width="2" marker-end="url(#m)"/>)~",
         {{95, 42, kBlue}, {75, 50, kNone}}},
        // The start of a closed subpath is entered along the closing segment: the marker bisects it and
        // the first segment, pointing up and to the right. The reader installed here takes the first
        // segment alone.
        {"the start of a closed subpath", marker(user + R"~( orient="auto")~") +
                                              R"~(<path d="M30 30 L70 30 L70 70 Z" fill="none" marker-start="url(#m)"/>)~",
         {{33, 23, kBlue}, {38, 30, kNone}}, false},
        // Its end, the same point, is left along the first segment: the same turn.
        {"the end of a closed subpath", marker(user + R"~( orient="auto")~") +
                                            R"~(<path d="M30 30 L70 30 L70 70 Z" fill="none" marker-end="url(#m)"/>)~",
         {{33, 23, kBlue}, {38, 30, kNone}}, false},
        {"the end of a curve", marker(user + R"~( orient="auto")~") + R"~(<path d="M20 80 C20 20 80 20 80 80" fill="none" marker-end="url(#m)"/>)~",
         {{80, 86, kBlue}, {86, 80, kNone}}},
        // Every basic shape takes markers, a rectangle too (the reader at hand draws none there).
        {"on a rectangle", marker(user) + R"~(<rect x="40" y="40" width="20" height="20" fill="none" marker-start="url(#m)"/>)~",
         {{45, 40, kBlue}, {45, 50, kNone}, {35, 40, kNone}}, false},
        {"on a line", marker(user) + R"~(<line x1="20" y1="50" x2="80" y2="50" marker-end="url(#m)"/>)~", along},
        // Painted first, a marker lies under the path's stroke (its square cap reaches over the marker).
        {"under the stroke", marker(user) + R"~(<path d="M20 50 L80 50" stroke="green" stroke-width="20" stroke-linecap="square")~"
                                            R"~( paint-order="markers" marker-end="url(#m)"/>)~",
         {{85, 50, kGreen}}},
        {"over the stroke", marker(user) + R"~(<path d="M20 50 L80 50" stroke="green" stroke-width="20" stroke-linecap="square")~"
                                           R"~( paint-order="stroke" marker-end="url(#m)"/>)~",
         {{85, 50, kBlue}}},
    });
}

TEST(SvgFidelity, ContextPaintsAreThoseOfTheMarkedPathOrTheUse) {
    const auto marker = [](std::string_view paint) {
        return fmt::format(R"~(<marker id="m" markerWidth="10" markerHeight="10" refY="5" markerUnits="userSpaceOnUse" orient="auto">)~"
                           R"~(<rect width="10" height="10" {}/></marker>)~",
                           paint);
    };
    expect_drawn({
        {"a marker in the path's stroke", marker(R"~(fill="context-stroke")~") +
                                              R"~(<path d="M20 50 L80 50" fill="none" stroke="blue" marker-end="url(#m)"/>)~",
         {{86, 50, kBlue}}},
        {"a marker in the path's fill", marker(R"~(fill="context-fill")~") +
                                            R"~(<path d="M20 50 L80 50" fill="green" stroke="blue" marker-end="url(#m)"/>)~",
         {{86, 50, kGreen}}},
        {"a used rectangle in the use's stroke",
         R"~(<defs><rect id="r" width="50" height="50" fill="context-stroke"/></defs><use href="#r" stroke="blue" stroke-width="2"/>)~",
         {{25, 25, kBlue}}},
        // With no element to take it from, a context paint is none.
        {"no context", R"~(<rect width="50" height="50" fill="context-fill"/>)~", {{25, 25, kNone}}},
    });
}

TEST(SvgFidelity, ReferencedContentInheritsFromWhereItIsWrittenNotWhereItIsUsed) {
    expect_drawn({
        {"a marker", R"~(<g fill="green"><marker id="m" markerWidth="10" markerHeight="10" refY="5" markerUnits="userSpaceOnUse">)~"
                     R"~(<rect width="10" height="10"/></marker></g><path d="M20 50 L80 50" fill="none" stroke="blue" marker-end="url(#m)"/>)~",
         {{86, 50, kGreen}}},
        {"a pattern", R"~(<defs fill="green"><pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse">)~"
                      R"~(<rect width="10" height="10"/></pattern></defs><rect width="50" height="50" fill="url(#p)"/>)~",
         {{25, 25, kGreen}}},
        {"a clip path's rule", R"~(<g clip-rule="evenodd"><clipPath id="c"><path d="M0 0H100V100H0Z M25 25H75V75H25Z"/></clipPath></g>)~"
                               R"~(<rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~",
         {{10, 10, kGreen}, {50, 50, kNone}}},
        {"a mask", R"~(<g fill="white"><mask id="m"><rect width="50" height="100"/></mask></g>)~"
                   R"~(<rect width="100" height="100" fill="green" mask="url(#m)"/>)~",
         {{25, 50, kGreen}, {75, 50, kNone}}},
    });
}

TEST(SvgFidelity, LengthsInRootAndViewportUnits) {
    // Bars 10 high whose width is the length under test, inside a group with a large font size.
    const auto bar = [](std::string_view width) {
        return fmt::format(R"~(<g font-size="40"><rect width="{}" height="10" fill="green"/></g>)~", width);
    };
    // The reader installed here knows none of these units: only the renderer is read.
    expect_drawn({
        {"rem: the root's 16 px, not the group's 40", bar("2rem"), {{30, 5, kGreen}, {34, 5, kNone}}, false},
        {"em for comparison", bar("1em"), {{38, 5, kGreen}, {42, 5, kNone}}},
        {"vw", bar("50vw"), {{48, 5, kGreen}, {52, 5, kNone}}, false},
        {"vh", R"~(<rect width="10" height="30vh" fill="green"/>)~", {{5, 28, kGreen}, {5, 32, kNone}}, false},
        {"vmin and vmax", R"~(<rect width="20vmin" height="40vmax" fill="green"/>)~", {{18, 38, kGreen}, {22, 5, kNone}, {5, 42, kNone}}, false},
        {"quarter millimetres", bar("40q"), {{36, 5, kGreen}, {39, 5, kNone}}, false},
        {"ch, half an em here", bar("1ch"), {{18, 5, kGreen}, {22, 5, kNone}}, false},
    });
}

TEST(SvgFidelity, CommentsInAStyleAttributeAreSkipped) {
    expect_drawn({
        {"around names and values", R"~(<rect width="100" height="50" style="/* a: b; c */ fill: /* x */ green /* y */; /* z */"/>)~",
         {{50, 25, kGreen}}},
        {"a semicolon inside one splits nothing", R"~(<rect width="100" height="50" fill="red" style="fill: green /* ; fill: red */"/>)~",
         {{50, 25, kGreen}}},
        {"before an importance", R"~(<style>rect { fill: red }</style><rect width="100" height="50" style="fill: green /* c */ !important"/>)~",
         {{50, 25, kGreen}}},
    });
}

TEST(SvgFidelity, ClipPathsWrittenAsShapesInTheirReferenceBoxes) {
    const std::string full = R"~(<rect width="100" height="100" fill="green" clip-path=")~";
    // A square at (20, 20) of side 60 with a 20 wide stroke: its fill box is 20..80, its stroke box 10..90.
    const std::string stroked = R"~(<rect x="20" y="20" width="60" height="60" fill="green" stroke="blue" stroke-width="20" clip-path=")~";
    // The reader installed here knows none of these: only the renderer is read.
    expect_drawn({
        {"a circle", full + R"~(circle(30px at 50px 50px)"/>)~", {{50, 50, kGreen}, {50, 75, kGreen}, {50, 85, kNone}, {75, 75, kNone}}, false},
        {"a circle of the box's closest side", full + R"~(circle(at 50% 30%)"/>)~", {{50, 5, kGreen}, {50, 65, kNone}, {10, 30, kNone}}, false},
        {"a percentage radius is of the diagonal / √2", full + R"~(circle(20%)"/>)~", {{50, 31, kGreen}, {50, 28, kNone}}, false},
        {"an ellipse", full + R"~(ellipse(40px 20px at 50% 50%)"/>)~", {{15, 50, kGreen}, {50, 35, kGreen}, {50, 25, kNone}, {5, 50, kNone}}, false},
        {"an inset of two sides", full + R"~(inset(10px 20px)"/>)~", {{25, 15, kGreen}, {15, 50, kNone}, {50, 5, kNone}}, false},
        {"an inset with round corners", full + R"~(inset(10% round 20px) view-box"/>)~", {{50, 15, kGreen}, {13, 13, kNone}}, false},
        {"one corner rounded", full + R"~(inset(0 round 40px 0 0 0)"/>)~",
         {{3, 3, kNone}, {97, 3, kGreen}, {97, 97, kGreen}, {3, 97, kGreen}}, false},
        {"elliptical corners after a slash", full + R"~(inset(0 round 50px/10px)"/>)~",
         {{5, 2, kNone}, {10, 5, kGreen}, {50, 2, kGreen}}, false},
        {"overlapping radii shrink together", full + R"~(inset(0 round 150px 50px 0 0)"/>)~",
         {{20, 20, kNone}, {40, 20, kGreen}, {97, 3, kNone}, {97, 97, kGreen}}, false},
        {"two slashes are not a radius", full + R"~(inset(0 round 10px / 5px / 5px)"/>)~", {{50, 50, kGreen}, {2, 2, kGreen}}, false},
        {"a polygon", full + R"~(polygon(0 0, 100% 0, 0 100%)"/>)~", {{20, 20, kGreen}, {80, 80, kNone}}, false},
        {"a polygon's rule", full + R"~(polygon(evenodd, 0 0, 100px 0, 100px 100px, 0 100px, 0 0, 50px 0, 50px 50px, 0 50px)"/>)~",
         {{25, 25, kNone}, {75, 25, kGreen}, {25, 75, kGreen}}, false},
        {"a path", full + R"~(path(evenodd, 'M0 0H100V100H0Z M25 25H75V75H25Z')"/>)~", {{10, 10, kGreen}, {50, 50, kNone}}, false},
        // The stroke box is the default (border-box stands for it); fill-box leaves the outer half of
        // the stroke out.
        {"inset(0) keeps the stroke", stroked + R"~(inset(0)"/>)~", {{12, 50, kBlue}, {50, 50, kGreen}}, false},
        {"the fill box alone", stroked + R"~(fill-box"/>)~", {{12, 50, kNone}, {25, 50, kBlue}, {50, 50, kGreen}}, false},
        {"a circle in the fill box", stroked + R"~(circle(50%) fill-box"/>)~", {{50, 50, kGreen}, {22, 22, kNone}}, false},
        // On a group the boxes are those of its content, in its own space.
        {"a moved group", R"~(<g clip-path="circle(25px at left 50px)" transform="translate(50 0)"><rect width="100" height="100" fill="green"/></g>)~",
         {{60, 50, kGreen}, {40, 50, kNone}, {80, 50, kNone}}, false},
        {"an invalid shape clips nothing", full + R"~(circle(bogus)"/>)~", {{50, 50, kGreen}, {2, 2, kGreen}}, false},
        {"a shape without area clips everything", full + R"~(circle(0)"/>)~", {{50, 50, kNone}}, false},
        // Clip path elements, for comparison with the reader.
        {"bounding-box units", R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><circle cx="0.5" cy="0.5" r="0.5"/></clipPath>)~"
                               R"~(<rect x="20" y="20" width="60" height="40" fill="green" clip-path="url(#c)"/>)~",
         {{50, 40, kGreen}, {22, 22, kNone}, {22, 40, kGreen}}},
        // Each child clips by its own rule; the reader installed here fills them all by one.
        {"a rule per child over the clip path's own", R"~(<clipPath id="c" clip-rule="evenodd"><path d="M0 0H50V100H0Z M10 25H40V75H10Z"/>)~"
                                                      R"~(<path d="M50 0H100V100H50Z M60 25H90V75H60Z" clip-rule="nonzero"/></clipPath>)~" +
                                                          full + R"~(url(#c)"/>)~",
         {{5, 50, kGreen}, {25, 50, kNone}, {75, 50, kGreen}}, false},
    });
}

TEST(SvgFidelity, PatternsInEveryUnitsViewBoxAndTransform) {
    // A 20 × 20 tile whose top-left quarter is green, unless a case says otherwise.
    const auto tile = [](std::string_view attrs, std::string_view content = R"~(<rect width="10" height="10" fill="green"/>)~") {
        return fmt::format(R"~(<pattern id="p" {}>{}</pattern>)~", attrs, content);
    };
    const std::string user = R"~(width="20" height="20" patternUnits="userSpaceOnUse")~";
    const std::string all = R"~(<rect width="100" height="100" fill="url(#p)"/>)~";
    const std::string circle = R"~(<circle cx="5" cy="5" r="5" fill="green"/>)~";
    expect_drawn({
        {"user space", tile(user) + all, {{5, 5, kGreen}, {15, 5, kNone}, {15, 15, kNone}, {25, 25, kGreen}}},
        // Bounding-box units: a quarter of the 80-wide box, starting at its corner.
        {"bounding-box units", tile(R"~(width="0.25" height="0.25")~") + R"~(<rect x="10" y="10" width="80" height="80" fill="url(#p)"/>)~",
         {{15, 15, kGreen}, {25, 15, kNone}, {35, 15, kGreen}, {5, 5, kNone}}},
        {"content in bounding-box units", tile(R"~(width="0.5" height="0.5" patternContentUnits="objectBoundingBox")~",
                                               R"~(<rect width="0.25" height="0.25" fill="green"/>)~") + all,
         {{10, 10, kGreen}, {30, 10, kNone}, {60, 10, kGreen}}},
        {"percentages in user space", tile(R"~(width="25%" height="25%" patternUnits="userSpaceOnUse")~") + all,
         {{5, 5, kGreen}, {15, 5, kNone}, {30, 30, kGreen}}},
        // A 10 × 10 view box in a 50 × 25 tile: met, the circle is 25 across in the tile's middle; the
        // reader installed here places it otherwise.
        {"a view box met", tile(R"~(width="50" height="25" patternUnits="userSpaceOnUse" viewBox="0 0 10 10")~", circle) + all,
         {{25, 12, kGreen}, {5, 12, kNone}, {75, 37, kGreen}}, false},
        // Sliced from the top left, it is 50 across and its lower half is cut off by the tile.
        {"a view box sliced", tile(R"~(width="50" height="25" patternUnits="userSpaceOnUse" viewBox="0 0 10 10" preserveAspectRatio="xMinYMin slice")~", circle) + all,
         {{25, 20, kGreen}, {25, 45, kGreen}, {2, 2, kNone}}},
        {"x and y move the grid", tile(R"~(x="5" y="5" width="20" height="20" patternUnits="userSpaceOnUse")~") + all,
         {{10, 10, kGreen}, {2, 2, kNone}, {20, 20, kNone}, {30, 30, kGreen}}},
        // Turned 45°: the tile point (25, 5) lands at (14, 21), the gap at (15, 5) at (7, 14).
        {"a turned grid", tile(user + R"~( patternTransform="rotate(45)")~") + all,
         {{14, 21, kGreen}, {7, 14, kNone}, {14, 49, kGreen}, {7, 42, kNone}}},
        {"the pattern's transform after the element's", tile(user + R"~( patternTransform="translate(10 0)")~") +
                                                             R"~(<rect width="50" height="50" fill="url(#p)" transform="scale(2)"/>)~",
         {{30, 10, kGreen}, {10, 10, kNone}, {70, 10, kGreen}}},
        // Attributes come through href from further down the chain, whichever is written first.
        {"an href chain", R"~(<pattern id="p" xlink:href="#b" patternTransform="scale(2)"/><pattern id="b" href="#a" x="10"/>)~"
                          R"~(<pattern id="a" width="20" height="20" patternUnits="userSpaceOnUse"><rect width="10" height="10" fill="green"/></pattern>)~" + all,
         {{30, 10, kGreen}, {10, 10, kNone}, {50, 10, kNone}, {70, 10, kGreen}}},
        // A pattern drawn inside its own tile is left out there; the rest of the tile is drawn.
        {"a self reference", tile(user, R"~(<rect width="10" height="10" fill="url(#p)"/><rect x="10" y="10" width="10" height="10" fill="green"/>)~") + all,
         {{15, 15, kGreen}, {5, 5, kNone}}},
        {"two patterns naming each other",
         R"~(<pattern id="p" width="20" height="20" patternUnits="userSpaceOnUse"><rect width="20" height="20" fill="url(#b)"/></pattern>)~"
         R"~(<pattern id="b" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="5" height="5" fill="url(#p)"/>)~"
         R"~(<rect x="5" width="5" height="5" fill="green"/></pattern>)~" + all,
         {{7, 2, kGreen}, {2, 2, kNone}, {17, 12, kGreen}}},
        {"a tiny tile scaled up", R"~(<pattern id="p" width="2" height="2" patternUnits="userSpaceOnUse"><rect width="1" height="1" fill="green"/></pattern>)~"
                                  R"~(<rect width="10" height="10" fill="url(#p)" transform="scale(10)"/>)~",
         {{5, 5, kGreen}, {15, 5, kNone}, {25, 25, kGreen}}},
    });
}

TEST(SvgFidelity, NestedViewportsFitTheirViewBoxAsPreserveAspectRatioSays) {
    // A 10 × 10 view box (a blue square under a green circle) in an 80 × 40 viewport at (10, 20).
    const auto nested = [](std::string_view par) {
        return fmt::format(R"~(<svg x="10" y="20" width="80" height="40" viewBox="0 0 10 10" preserveAspectRatio="{}">)~"
                           R"~(<rect width="10" height="10" fill="blue"/><circle cx="5" cy="5" r="5" fill="green"/></svg>)~",
                           par);
    };
    std::vector<Fixture> table;
    std::vector<std::string> names;
    names.reserve(20);
    const std::array<std::pair<const char*, double>, 3> xs{{{"xMin", 0}, {"xMid", 0.5}, {"xMax", 1}}};
    const std::array<std::pair<const char*, double>, 3> ys{{{"YMin", 0}, {"YMid", 0.5}, {"YMax", 1}}};
    for (const auto& [xn, fx] : xs)
        for (const auto& [yn, fy] : ys) {
            const std::string align = std::string(xn) + yn;
            // Met, the square is 40 across, moved along x only.
            const int x0 = 10 + int(fx * 40);
            table.push_back({names.emplace_back(align + " meet").c_str(), nested(align + " meet"),
                             {{x0 + 20, 40, kGreen}, {x0 + 2, 22, kBlue}, {x0 < 30 ? 85 : 15, 40, kNone}, {50, 10, kNone}}});
            // Sliced, it is 80 across, moved along y only and cut to the viewport.
            const int cy = 20 - int(fy * 40) + 40;
            table.push_back({names.emplace_back(align + " slice").c_str(), nested(align + " slice"),
                             {{50, std::clamp(cy, 22, 58), kGreen}, {12, cy >= 40 ? 22 : 58, kBlue}, {50, 65, kNone}, {50, 15, kNone}}});
        }
    table.push_back({"none stretches", nested("none"), {{50, 40, kGreen}, {88, 40, kGreen}, {12, 22, kBlue}, {50, 65, kNone}}});
    // A side left out is the parent viewport's; a negative one is invalid and counts as left out.
    table.push_back({"no size", R"~(<svg x="10" y="10" viewBox="0 0 10 10"><rect width="10" height="10" fill="green"/></svg>)~",
                     {{50, 50, kGreen}, {5, 50, kNone}}});
    table.push_back({"a negative width", R"~(<svg x="10" y="10" width="-10" height="50"><circle cx="5" cy="5" r="50" fill="green"/></svg>)~",
                     {{40, 40, kGreen}, {50, 65, kNone}, {5, 30, kNone}}});
    table.push_back({"a zero width draws nothing", R"~(<svg x="10" y="10" width="0" height="50"><rect width="100" height="100" fill="green"/></svg>)~",
                     {{50, 30, kNone}}});
    expect_drawn(table);
}

TEST(SvgFidelity, TheRootViewportFitsItsViewBoxAndSizesMissingSides) {
    const auto root = [](std::string_view attrs, std::string_view body) {
        return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" {}>{}</svg>)~", attrs, body);
    };
    const std::string circle = R"~(<circle cx="5" cy="5" r="5" fill="green"/>)~";
    struct Case {
        const char* what;
        std::string text;
        double w, h;
        std::vector<Probe> probes;
    };
    for (const Case& c : std::vector<Case>{
             // 100 × 60 showing a 10 × 10 view box: met at the right, the circle is 60 across at x 40..100.
             {"met at the end", root(R"~(width="100" height="60" viewBox="0 0 10 10" preserveAspectRatio="xMaxYMax meet")~", circle),
              100, 60, {{70, 30, kGreen}, {20, 30, kNone}}},
             {"sliced at the middle", root(R"~(width="100" height="60" viewBox="0 0 10 10" preserveAspectRatio="xMinYMid slice")~", circle),
              100, 60, {{50, 30, kGreen}, {50, 2, kGreen}, {5, 5, kNone}}},
             {"stretched", root(R"~(width="100" height="60" viewBox="0 0 10 10" preserveAspectRatio="none")~", circle),
              100, 60, {{95, 30, kGreen}, {50, 57, kGreen}, {5, 5, kNone}}},
             {"no size: the view box's", root(R"~(viewBox="0 0 40 20")~", circle), 40, 20, {{5, 5, kGreen}, {15, 15, kNone}}},
             // One side given: the other follows the view box's proportions.
             {"a width only", root(R"~(width="80" viewBox="0 0 40 20")~", circle), 80, 40, {{10, 10, kGreen}, {30, 30, kNone}}},
             {"a height only", root(R"~(height="50" viewBox="0 0 40 20")~", circle), 100, 50, {{12, 12, kGreen}, {40, 40, kNone}}},
             {"a negative width counts as none", root(R"~(width="-5" height="50" viewBox="0 0 40 20")~", circle), 100, 50,
              {{12, 12, kGreen}}},
             {"no size and no view box", root("", circle), 100, 100, {{5, 5, kGreen}}},
         }) {
        const auto imported = svg_test::import_ok(c.text);
        ASSERT_TRUE(imported.frame) << c.what;
        EXPECT_DOUBLE_EQ(imported.node(imported.frame).width, c.w) << c.what;
        EXPECT_DOUBLE_EQ(imported.node(imported.frame).height, c.h) << c.what;
        expect_drawn({{c.what, c.text, c.probes, true, true}});
    }
    // The root's own clip path, mask and opacity hold for all of its content.
    const auto whole = [](std::string_view attrs, std::string_view defs) {
        return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" {}>{})~"
                           R"~(<rect width="100" height="100" fill="green"/></svg>)~",
                           attrs, defs);
    };
    expect_drawn({
        {"a clip path on the root", whole(R"~(clip-path="url(#c)")~", R"~(<clipPath id="c"><rect width="50" height="100"/></clipPath>)~"),
         {{25, 50, kGreen}, {75, 50, kNone}}, true, true},
        {"a mask on the root", whole(R"~(mask="url(#m)")~", R"~(<mask id="m"><rect width="100" height="50" fill="white"/></mask>)~"),
         {{50, 25, kGreen}, {50, 75, kNone}}, true, true},
        {"opacity on the root", whole(R"~(opacity="0.5")~", ""), {{50, 50, Rgba{0, 64, 0, 128}}}, true, true},
    });
    // The old clip property cuts a viewport to rect(top, right, bottom, left), each an offset inward from
    // its own side, auto standing for the edge itself. The reader installed here ignores the property:
    // only the renderer is read where it cuts.
    const std::string nested_full = R"~(<svg x="0" y="0" width="100" height="100" clip="{}"><rect width="100" height="100" fill="green"/></svg>)~";
    expect_drawn({
        {"clip on the root", whole(R"~(clip="rect(10px, 10px, 40px, 20px)")~", ""),
         {{50, 30, kGreen}, {15, 30, kNone}, {95, 30, kNone}, {50, 5, kNone}, {50, 70, kNone}}, false, true},
        // Right and bottom count from their own sides, not from the left and top.
        {"clip's right and bottom from their sides", whole(R"~(clip="rect(0 30px 30px 0)")~", ""),
         {{60, 60, kGreen}, {75, 50, kNone}, {50, 75, kNone}}, false, true},
        {"clip offsets that meet cut everything", whole(R"~(clip="rect(0 60px 0 50px)")~", ""),
         {{45, 50, kNone}, {55, 50, kNone}}, false, true},
        {"clip on the root with auto sides", whole(R"~(clip="rect(auto auto 50px auto)")~", ""),
         {{2, 2, kGreen}, {98, 45, kGreen}, {50, 55, kNone}}, false, true},
        {"clip is ignored when the root's overflow is visible", whole(R"~(clip="rect(10px, 90px, 60px, 20px)" overflow="visible")~", ""),
         {{5, 5, kGreen}, {95, 95, kGreen}}, true, true},
        {"an invalid clip cuts nothing", whole(R"~(clip="rect(10px, 90px, 60px)")~", ""), {{5, 5, kGreen}}, true, true},
        {"clip on a nested viewport", fmt::format(fmt::runtime(nested_full), "rect(0 50px 0 0)"),
         {{25, 50, kGreen}, {75, 50, kNone}}, false},
    });
}

TEST(SvgFidelity, ImagesTakeTheirSizeAndFitAsTheElementSays) {
    const std::string png = png_url(20, 10);
    const auto image = [&](std::string_view attrs) { return fmt::format(R"~(<image x="10" y="10" {} href="{}"/>)~", attrs, png); };
    // An SVG of 20 × 10 whose 2 × 1 view box has a unit square moved to its right half.
    const std::string svg = "data:image/svg+xml;base64," +
                            base64_encode(svg_test::as_bytes(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 2 1">)~"
                                                             R"~(<rect width="1" height="1" fill="green" transform="translate(1 0)"/></svg>)~"));
    // The reader installed here draws an image without a height at its own size: the proportional
    // cases are read from the renderer alone.
    expect_drawn({
        {"its own size", image(""), {{15, 15, kGreen}, {25, 15, kBlue}, {35, 15, kNone}, {15, 25, kNone}}},
        {"auto sides", image(R"~(width="auto" height="auto")~"), {{15, 15, kGreen}, {25, 15, kBlue}, {15, 25, kNone}}},
        {"a width only: the height in proportion", image(R"~(width="60")~"), {{20, 20, kGreen}, {60, 20, kBlue}, {20, 45, kNone}}, false},
        {"a height only: the width in proportion", image(R"~(height="40")~"), {{20, 30, kGreen}, {80, 30, kBlue}, {20, 55, kNone}}, false},
        {"an auto width beside a height", image(R"~(width="auto" height="40")~"), {{20, 30, kGreen}, {80, 30, kBlue}}, false},
        {"a negative width counts as auto", image(R"~(width="-40" height="40")~"), {{20, 30, kGreen}, {80, 30, kBlue}}, false},
        {"met in the middle", image(R"~(width="80" height="80")~"), {{20, 50, kGreen}, {80, 50, kBlue}, {50, 20, kNone}, {50, 80, kNone}}},
        {"met at the end", image(R"~(width="80" height="80" preserveAspectRatio="xMaxYMax")~"), {{20, 70, kGreen}, {80, 70, kBlue}, {50, 40, kNone}}},
        {"sliced and cut to its box", image(R"~(width="80" height="80" preserveAspectRatio="xMinYMin slice")~"),
         {{50, 50, kGreen}, {95, 50, kNone}, {50, 5, kNone}}},
        {"stretched", image(R"~(width="80" height="80" preserveAspectRatio="none")~"), {{30, 50, kGreen}, {70, 50, kBlue}}},
        {"an odd pixel size", fmt::format(R"~(<image x="10" y="10" href="{}"/>)~", png_url(3, 7)), {{10, 16, kGreen}, {12, 16, kBlue}, {14, 16, kNone}, {11, 18, kNone}}},
        {"an embedded SVG fitted, its own transform kept", fmt::format(R"~(<image x="10" y="10" width="80" height="80" href="{}"/>)~", svg),
         {{70, 50, kGreen}, {30, 50, kNone}, {70, 25, kNone}}},
        {"an embedded SVG at its own size", fmt::format(R"~(<image x="10" y="10" href="{}"/>)~", svg), {{25, 15, kGreen}, {15, 15, kNone}}},
    });
    // Text imported without a folder loads no linked file: no layer, and a warning.
    const auto linked = svg_test::import_ok(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)~"
                                            R"~(<image width="80" height="80" href="picture.png"/><rect width="10" height="10" fill="green"/></svg>)~");
    EXPECT_EQ(linked.count(), 1u);
    EXPECT_EQ(linked.warnings, std::vector<std::string>{"a linked image was missing or unreadable: it was left out"});
}

TEST(SvgFidelity, ImagesWithHardPixelEdgesKeepThem) {
    const std::string png = png_url(4, 4);  // green on the left half, blue on the right
    const auto image = [&](std::string_view attrs) {
        return fmt::format(R"~(<image width="100" height="100" {} href="{}"/>)~", attrs, png);
    };
    // On either side of the middle: the pixels' own colours, not a blend of them.
    expect_drawn({
        {"pixelated", image(R"~(style="image-rendering: pixelated")~"), {{47, 50, kGreen}, {52, 50, kBlue}}, false},
        {"optimizeSpeed", image(R"~(image-rendering="optimizeSpeed")~"), {{47, 50, kGreen}, {52, 50, kBlue}}, false},
        {"inherited from a group", "<g image-rendering='crisp-edges'>" + image("") + "</g>", {{47, 50, kGreen}, {52, 50, kBlue}}, false},
    });
    const auto entry_side = [](const svg_test::Imported& im) {
        const auto& index = im.doc.image_index.get();
        return index.size() == 1 ? index.begin()->second.width : 0u;
    };
    // Enlarged by a whole factor (25), a smooth one kept at its own pixels; a few pixels drawn small stay.
    EXPECT_EQ(entry_side(svg_test::import_ok(in_drawing(image(R"~(image-rendering="pixelated")~")))), 100u);
    EXPECT_EQ(entry_side(svg_test::import_ok(in_drawing(image(R"~(image-rendering="auto")~")))), 4u);
    EXPECT_EQ(entry_side(svg_test::import_ok(in_drawing(
                  fmt::format(R"~(<image width="6" height="6" image-rendering="pixelated" href="{}"/>)~", png)))),
              4u);
    // The enlarged copy is at most 2048 pixels on a side.
    EXPECT_EQ(entry_side(svg_test::import_ok(in_drawing(
                  fmt::format(R"~(<image width="9000" height="9000" image-rendering="pixelated" href="{}"/>)~", png)))),
              2048u);
}

TEST(SvgFidelity, MasksByTypeUnitsAndRegion) {
    const std::string all = R"~(<rect width="100" height="100" fill="green" mask="url(#m)"/>)~";
    const std::string inner = R"~(<rect x="20" y="20" width="60" height="60" fill="green" mask="url(#m)"/>)~";
    const std::string white = R"~(<rect x="-50" y="-50" width="200" height="200" fill="white"/>)~";
    constexpr Rgba kHalfGreen{0, 64, 0, 128};
    expect_drawn({
        {"alpha", R"~(<mask id="m" mask-type="alpha"><rect width="50" height="100" fill="black" fill-opacity="0.5"/></mask>)~" + all,
         {{25, 50, kHalfGreen}, {75, 50, kNone}}},
        {"alpha from a style", R"~(<mask id="m" style="mask-type: alpha"><rect width="50" height="100" fill="black"/></mask>)~" + all,
         {{25, 50, kGreen}, {75, 50, kNone}}},
        {"luminance", R"~(<mask id="m"><rect width="50" height="100" fill="white"/><rect x="50" width="50" height="100" fill="#808080"/></mask>)~" + all,
         {{25, 50, kGreen}, {75, 50, kHalfGreen}}},
        // In linearRGB a mid grey weighs 0.216, not 0.5; white and black stay as they are.
        {"luminance in linearRGB", R"~(<mask id="m" color-interpolation="linearRGB"><rect width="50" height="100" fill="white"/>)~"
                                   R"~(<rect x="50" width="50" height="100" fill="#808080"/></mask>)~" + all,
         {{25, 50, kGreen}, {75, 50, Rgba{0, 28, 0, 55}}}, false},
        {"linearRGB inherited into a gradient's stops", R"~(<defs color-interpolation="linearRGB"><linearGradient id="g"><stop stop-color="#808080"/></linearGradient>)~"
                                   R"~(<mask id="m"><rect width="100" height="100" fill="url(#g)"/></mask></defs>)~" + all,
         {{50, 50, Rgba{0, 28, 0, 55}}}, false},
        {"linearRGB leaves an alpha mask alone", R"~(<mask id="m" mask-type="alpha" color-interpolation="linearRGB">)~"
                                   R"~(<rect width="100" height="100" fill="#808080" fill-opacity="0.5"/></mask>)~" + all,
         {{50, 50, kHalfGreen}}},
        {"a region in user space", R"~(<mask id="m" maskUnits="userSpaceOnUse" x="20" y="20" width="40" height="40">)~" + white + "</mask>" + all,
         {{40, 40, kGreen}, {70, 70, kNone}, {10, 10, kNone}}},
        {"a region in percentages", R"~(<mask id="m" maskUnits="userSpaceOnUse" x="10%" y="10%" width="50%" height="50%">)~" + white + "</mask>" + all,
         {{30, 30, kGreen}, {70, 70, kNone}, {5, 5, kNone}}},
        {"part of the bounding box", R"~(<mask id="m" x="0.25" y="0" width="0.5" height="0.5">)~" + white + "</mask>" + inner,
         {{50, 30, kGreen}, {25, 30, kNone}, {50, 60, kNone}}},
        {"content in bounding-box units", R"~(<mask id="m" maskContentUnits="objectBoundingBox"><rect width="0.5" height="0.5" fill="white"/></mask>)~" + inner,
         {{30, 30, kGreen}, {60, 60, kNone}}},
        // The default region reaches 10 % past the fill box: a wide stroke is cut there.
        {"the default region", "<mask id=\"m\">" + white + "</mask>" +
                                   R"~(<rect x="20" y="20" width="60" height="60" fill="green" stroke="blue" stroke-width="20" mask="url(#m)"/>)~",
         {{12, 50, kNone}, {16, 50, kBlue}, {50, 50, kGreen}}},
        // The reader installed here draws no flood in a turned filter region at all.
        {"a turned region", R"~(<mask id="m" maskUnits="userSpaceOnUse" x="25" y="25" width="50" height="50">)~" + white +
                                R"~(</mask><g transform="rotate(45 50 50)">)~" + all + "</g>",
         {{50, 50, kGreen}, {50, 20, kGreen}, {30, 30, kNone}}},
        {"a region without area hides everything", R"~(<mask id="m" maskUnits="userSpaceOnUse" width="0">)~" + white + "</mask>" + all,
         {{50, 50, kNone}}},
    });
}

TEST(SvgFidelity, StopColoursFromCurrentColorAndInherit) {
    // Two stops of one colour fill the rectangle with it; the rectangle's own colour plays no part.
    const auto filled = [](std::string_view gradient_attrs, std::string_view stop_attrs, std::string_view around = "") {
        return fmt::format(R"~(<defs {2}><linearGradient id="g" {0}><stop offset="0" {1}/><stop offset="1" {1}/></linearGradient></defs>)~"
                           R"~(<rect width="100" height="100" fill="url(#g)" color="red"/>)~",
                           gradient_attrs, stop_attrs, around);
    };
    const std::vector<Probe> green{{10, 50, kGreen}, {90, 50, kGreen}};
    expect_drawn({
        {"currentColor of the stop", filled("", R"~(color="green" stop-color="currentColor")~"), green},
        {"currentColor inherited from the gradient", filled(R"~(color="green")~", R"~(stop-color="currentColor")~"), green},
        {"currentColor inherited from the definitions", filled("", R"~(style="stop-color: currentcolor")~", R"~(color="green")~"), green},
        {"currentColor through an inherited colour", filled(R"~(color="inherit")~", R"~(stop-color="currentColor")~", R"~(color="green")~"), green},
        {"inherit from the gradient", filled(R"~(stop-color="green")~", R"~(stop-color="inherit")~"), green},
        {"inherit of the gradient's current colour", filled(R"~(stop-color="currentColor" color="green")~", R"~(stop-color="inherit")~"), green},
        // Not inherited without asking: the initial black.
        {"no inherit, no colour", filled(R"~(stop-color="green")~", ""), {{10, 50, {0, 0, 0, 255}}}},
        {"an opacity inherited from the gradient", filled(R"~(stop-opacity="0.5")~", R"~(stop-color="green" stop-opacity="inherit")~"),
         {{10, 50, {0, 64, 0, 128}}}},
        {"an opacity not inherited without asking", filled(R"~(stop-opacity="0.5")~", R"~(stop-color="green")~"), green},
    });
}

TEST(SvgFidelity, RadialGradientsWithAFocalRadiusAndAFocalPoint) {
    // Blue at the start, green at the end: t of the way is (0, 128 t, 255 (1 - t)), t read at the probed
    // pixel's centre.
    const auto at = [](double t) { return Rgba{0, int(std::lround(128 * t)), int(std::lround(255 * (1 - t))), 255}; };
    const auto radial = [](std::string_view attrs) {
        return fmt::format(R"~(<radialGradient id="g" {}><stop offset="0" stop-color="blue"/><stop offset="1" stop-color="green"/>)~"
                           R"~(</radialGradient><rect width="100" height="100" fill="url(#g)"/>)~",
                           attrs);
    };
    const std::string user = R"~(gradientUnits="userSpaceOnUse" cx="50" cy="50")~";
    const std::string focal_out = radial(user + R"~( r="30" fx="95" fy="50")~");
    expect_drawn({
        // The stops run from the focal circle's edge: blue inside it.
        {"a focal radius", radial(user + R"~( r="40" fr="20")~"), {{55, 50, kBlue}, {80, 50, at(0.5)}, {95, 50, kGreen}}},
        {"a focal radius in bounding-box units", R"~(<radialGradient id="g" fr="0.2"><stop offset="0" stop-color="blue"/>)~"
                                                 R"~(<stop offset="1" stop-color="green"/></radialGradient>)~"
                                                 R"~(<rect x="10" y="10" width="80" height="80" fill="url(#g)"/>)~",
         {{55, 50, kBlue}, {78, 50, at(0.5)}}},
        // Repeated and reflected, the periods run inwards inside the focal circle too.
        {"a focal radius repeated", radial(user + R"~( r="20" fr="10" spreadMethod="repeat")~"),
         {{55, 50, at(0.552)}, {62, 50, at(0.251)}, {73, 50, at(0.35)}}},
        {"a focal radius reflected", radial(user + R"~( r="20" fr="10" spreadMethod="reflect")~"),
         {{55, 50, at(0.448)}, {78, 50, at(0.15)}}},
        {"a focal circle as large as the end circle paints the last stop", radial(user + R"~( r="20" fr="20")~"),
         {{50, 50, kGreen}, {90, 90, kGreen}}, false},
        // Larger than the end circle, the stops run inwards: the last inside the end circle, the first
        // outside the focal one.
        {"a focal circle larger than the end circle", radial(user + R"~( r="20" fr="40")~"),
         {{50, 50, kGreen}, {65, 50, kGreen}, {80, 50, at(0.5)}, {95, 50, kBlue}}},
        {"stops and units through href from a linear gradient",
         R"~(<linearGradient id="l" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="blue"/><stop offset="1" stop-color="green"/>)~"
         R"~(</linearGradient><radialGradient id="g" href="#l" cx="50" cy="50" r="50"/><rect width="100" height="100" fill="url(#g)"/>)~",
         {{50, 50, kBlue}, {75, 50, at(0.5)}, {2, 2, kGreen}}},
        // Focal points: the circles' centres and radii move evenly from the focal circle to the end one.
        {"a focal point inside", radial(user + R"~( r="40" fx="70" fy="50")~"),
         {{70, 50, kBlue}, {98, 50, kGreen}, {2, 2, kGreen}, {30, 50, at(0.658)}}},
        // Outside the end circle a focal point makes a cone: nothing is drawn beside it.
        {"a focal point outside", focal_out, {{98, 50, kNone}, {95, 10, kNone}, {2, 50, kGreen}}},
        {"a focal point in bounding-box units, three stops",
         R"~(<radialGradient id="g" fx="0.3" fy="0.3"><stop offset="0" stop-color="blue"/><stop offset="0.5" stop-color="white"/>)~"
         R"~(<stop offset="1" stop-color="green"/></radialGradient><rect width="100" height="100" fill="url(#g)"/>)~",
         {{2, 98, kGreen}, {98, 98, kGreen}, {30, 30, kBlue}}},
        {"a focal point on a wide box", R"~(<radialGradient id="g" fx="0.7" fy="0.4"><stop offset="0" stop-color="blue"/>)~"
                                        R"~(<stop offset="1" stop-color="green"/></radialGradient><rect y="25" width="100" height="50" fill="url(#g)"/>)~",
         {{70, 45, kBlue}, {2, 27, kGreen}}},
        {"a focal point, reflected", radial(user + R"~( r="20" fx="40" fy="50" spreadMethod="reflect")~"), {{40, 50, kBlue}}},
        {"a focal point, repeated", radial(user + R"~( r="20" fx="60" fy="45" spreadMethod="repeat")~"), {{60, 45, at(0.053)}}},
        {"a focal point and a focal radius, repeated", radial(user + R"~( r="30" fx="60" fy="50" fr="8" spreadMethod="repeat")~"),
         {{60, 50, at(0.736)}, {50, 50, at(0.047)}}},
        {"a focal circle holding the end circle off its centre", radial(user + R"~( r="20" fx="60" fy="50" fr="40")~"),
         {{50, 50, kGreen}, {98, 50, at(0.05)}, {10, 50, kBlue}}},
        {"a focal circle reaching out of the end circle", radial(user + R"~( r="20" fx="65" fy="50" fr="10")~"), {{98, 50, kNone}}},
        // Larger than the end circle beside it, the focal circle makes a cone narrowing past the end circle
        // to a point: the smallest circle through a pixel paints it, the last stop all over the end circle.
        {"a focal circle larger than the end circle beside it", radial(user + R"~( r="20" fx="75" fy="50" fr="40")~"),
         {{50, 50, kGreen}, {30, 50, kGreen}, {20, 50, kNone}, {50, 5, kNone}, {98, 98, kBlue}, {90, 50, at(0.544)}, {60, 20, at(0.523)}}},
        // Repeated and reflected, the periods run on towards the cone's point and out past the focal circle.
        {"a focal circle larger than the end circle beside it, repeated", radial(user + R"~( r="20" fx="75" fy="50" fr="40" spreadMethod="repeat")~"),
         {{50, 50, at(0.433)}, {30, 50, at(0.877)}, {98, 98, at(0.51)}, {20, 50, kNone}}},
        {"a focal circle larger than the end circle beside it, reflected", radial(user + R"~( r="20" fx="75" fy="50" fr="40" spreadMethod="reflect")~"),
         {{50, 50, at(0.567)}, {30, 50, at(0.123)}, {98, 98, at(0.49)}, {95, 5, at(0.313)}}},
        {"a focal circle larger than the end circle, turned and squeezed",
         radial(user + R"~( r="10" fx="70" fy="30" fr="25" gradientTransform="rotate(30 50 50) scale(1 0.7)" spreadMethod="reflect")~"), {}},
        {"a focal circle larger than the end circle in bounding-box units",
         R"~(<radialGradient id="g" cx="0.4" cy="0.5" r="0.1" fx="0.65" fy="0.5" fr="0.3"><stop offset="0" stop-color="blue"/>)~"
         R"~(<stop offset="1" stop-color="green"/></radialGradient><rect x="10" y="20" width="80" height="50" fill="url(#g)"/>)~",
         {{15, 45, kNone}, {30, 45, kNone}, {50, 25, kNone}, {40, 45, kGreen}, {70, 45, at(0.43)}, {80, 25, kBlue}}},
        // As large as the end circle, the circles between them make a band.
        {"a focal circle as large as the end circle beside it", radial(user + R"~( r="20" fx="70" fy="50" fr="20")~"),
         {{50, 50, kGreen}, {10, 50, kGreen}, {75, 10, kNone}, {98, 98, kNone}, {85, 50, at(0.225)}, {98, 50, kBlue}}},
    });
    // The layer's gradient holds the focal point, in radii from the centre; nothing is dropped.
    const std::string inside = radial(user + R"~( r="40" fx="70" fy="50")~");
    for (const std::string& text : {inside, focal_out}) {
        const auto imported = svg_test::import_ok(in_drawing(text));
        EXPECT_TRUE(imported.warnings.empty()) << fmt::format("{}", fmt::join(imported.warnings, "; "));
    }
    {
        const auto imported = svg_test::import_ok(in_drawing(inside));
        ASSERT_EQ(imported.count(), 1u);
        const auto& g = std::get<Gradient>(imported.child(0).fills().at(0).kind);
        EXPECT_EQ(g.kind, GradientKind::radial);
        EXPECT_NEAR(g.focal.x, 0.5, 1e-6);
        EXPECT_NEAR(g.focal.y, 0, 1e-6);
    }
    {
        // A focal circle the model can't reach by re-spreading stops is held as it is, in radii.
        const auto imported = svg_test::import_ok(in_drawing(radial(user + R"~( r="20" fx="75" fy="50" fr="40")~")));
        ASSERT_EQ(imported.count(), 1u);
        const auto& g = std::get<Gradient>(imported.child(0).fills().at(0).kind);
        EXPECT_NEAR(g.focal.x, 1.25, 1e-6);
        EXPECT_NEAR(g.focal_radius, 2, 1e-6);
        EXPECT_TRUE(imported.warnings.empty());
    }
    EXPECT_TRUE(svg_test::import_ok(in_drawing(radial(user + R"~( r="40" fr="20")~"))).warnings.empty());
    // Written out again, the focal gradients draw as the renderer draws them.
    for (const std::string& text : {inside, focal_out, radial(user + R"~( r="20" fx="40" fy="50" spreadMethod="reflect")~"),
                                    radial(user + R"~( r="20" fx="75" fy="50" fr="40")~")}) {
        const auto imported = svg_test::import_ok(in_drawing(text));
        const auto mine = ours(in_drawing(text));
        ASSERT_TRUE(mine);
        const Affine placed = imported.node(imported.frame).transform;
        SvgExportOptions options;
        options.region = Rect{placed.e(), placed.f(), placed.e() + 100, placed.f() + 100};
        const NodeId frame = imported.frame;
        const auto written = svg_export_nodes(imported.doc, std::span(&frame, 1), options);
        ASSERT_TRUE(written);
        EXPECT_NE(written->find("fx=\""), std::string::npos);
        const auto again = ours(*written);
        ASSERT_TRUE(again);
        EXPECT_LE(share_apart(*mine, *again), 0.01) << *written;
        if (const auto reference = theirs(*written)) {
            EXPECT_LE(share_apart(*mine, *reference), 0.01) << *written;
        }
    }
}

TEST(SvgFidelity, AFloodFillsTheFilterRegion) {
    constexpr Rgba kHalfBlue{0, 0, 128, 128};
    // The reader installed here widens a filter region by about a pixel on each side: 2.4 % apart.
    const std::string square = R"~(<rect x="20" y="20" width="50" height="50" fill="blue" filter="url(#f)"/>)~";
    expect_drawn({
        // 10 % past the box on every side, the content replaced.
        {"a flood alone", R"~(<filter id="f"><feFlood flood-color="green"/></filter>)~" + square,
         {{16, 16, kGreen}, {50, 50, kGreen}, {74, 74, kGreen}, {12, 50, kNone}, {78, 50, kNone}}, true, false, 0.03},
        {"a region in user space, half opaque",
         R"~(<filter id="f" filterUnits="userSpaceOnUse" x="10" y="10" width="30" height="80"><feFlood flood-color="blue" flood-opacity="0.5"/></filter>)~" + square,
         {{20, 50, kHalfBlue}, {35, 85, kHalfBlue}, {60, 50, kNone}, {20, 95, kNone}}},
        {"a flood merged under the content",
         R"~(<filter id="f"><feFlood flood-color="green" result="bg"/><feMerge><feMergeNode in="bg"/><feMergeNode in="SourceGraphic"/></feMerge></filter>)~" + square,
         {{50, 50, kBlue}, {17, 50, kGreen}, {12, 50, kNone}}, true, false, 0.03},
        {"a flood without opacity leaves nothing", R"~(<filter id="f"><feFlood flood-color="green" flood-opacity="0"/></filter>)~" + square,
         {{50, 50, kNone}, {17, 17, kNone}}},
        // The reader installed here draws no flood in a turned filter region at all.
        {"a turned region", R"~(<filter id="f"><feFlood flood-color="green"/></filter><g transform="rotate(45 50 50)">)~"
                            R"~(<rect x="35" y="35" width="30" height="30" fill="blue" filter="url(#f)"/></g>)~",
         {{50, 50, kGreen}, {50, 28, kGreen}, {30, 30, kNone}}, false},
    });
    // The flood is a rectangle layer; one that another filter would take as its source is left out.
    const auto flood = svg_test::import_ok(in_drawing(R"~(<filter id="f"><feFlood flood-color="green"/></filter>)~" + square));
    EXPECT_TRUE(flood.warnings.empty());
    const auto chained = svg_test::import_ok(in_drawing(R"~(<filter id="f"><feFlood flood-color="green"/></filter>)~"
                                                        R"~(<filter id="b"><feGaussianBlur stdDeviation="2"/></filter>)~"
                                                        R"~(<rect x="20" y="20" width="50" height="50" fill="blue" filter="url(#f) url(#b)"/>)~"));
    EXPECT_EQ(chained.warnings, std::vector<std::string>{"filter f, b isn't a shadow or blur: the layer is drawn without it"});
}

TEST(SvgFidelity, AnArcIsOneSegmentForMarkers) {
    // Blue dots of radius 3 at the vertices of a thin green stroke.
    const std::string dot = R"~(<marker id="m" markerWidth="6" markerHeight="6" refX="3" refY="3" markerUnits="userSpaceOnUse">)~"
                            R"~(<circle cx="3" cy="3" r="3" fill="blue"/></marker>)~";
    const auto path = [&](std::string_view d, std::string_view which) {
        return fmt::format(R"~({}<path d="{}" fill="none" stroke="green" style="{}: url(#m)"/>)~", dot, d, which);
    };
    expect_drawn({
        // Over the top from (10, 50) to (90, 50): no vertex at its top or at its quarter points.
        {"one arc", path("M10 50 A40 40 0 0 1 90 50", "marker") , {{10, 50, kBlue}, {90, 50, kBlue}, {50, 13, kNone}, {23, 23, kNone}, {77, 23, kNone}}},
        {"two arcs meet at one vertex", path("M10 50 A20 20 0 0 1 50 50 A20 20 0 0 0 90 50", "marker-mid"),
         {{50, 50, kBlue}, {30, 33, kNone}, {70, 67, kNone}, {10, 50, kNone}}},
        {"relative arcs with packed flags", path("M10 50 a20 20 0 0140 0 a20 20 0 0040 0", "marker-mid"),
         {{50, 50, kBlue}, {30, 33, kNone}, {70, 67, kNone}}},
        {"a whole turn has no middle", path("M10 50 A40 40 0 1 1 10 50.01", "marker-mid"), {{88, 50, kNone}, {50, 13, kNone}, {50, 87, kNone}}},
        {"between lines", path("M10 80 L10 50 A40 40 0 0 1 90 50 L90 80", "marker-mid"),
         {{10, 50, kBlue}, {90, 50, kBlue}, {50, 13, kNone}, {10, 80, kNone}}},
        {"after a close", path("M10 90 H30 Z A10 10 0 0 1 30 90 A10 10 0 0 1 50 90", "marker-mid"),
         {{30, 90, kBlue}, {20, 83, kNone}}},
    });
}

TEST(SvgFidelity, PaintOrderWithMarkersAndInvalidValues) {
    constexpr Rgba kRed{255, 0, 0, 255};
    // A green square with a blue 20-wide stroke: at (25, 50) the stroke's inner half shows unless the
    // fill is painted over it.
    const auto square = [](std::string_view order) {
        return fmt::format(R"~(<rect x="20" y="20" width="60" height="60" fill="green" stroke="blue" stroke-width="20" paint-order="{}"/>)~", order);
    };
    // A red 20 × 20 marker at the end of a blue line 10 wide.
    const auto marked = [](std::string_view order) {
        return fmt::format(R"~(<marker id="m" markerWidth="20" markerHeight="20" refX="10" refY="10" markerUnits="userSpaceOnUse">)~"
                           R"~(<rect width="20" height="20" fill="red"/></marker>)~"
                           R"~(<path d="M20 50 L80 50" fill="green" stroke="blue" stroke-width="10" paint-order="{}" marker-end="url(#m)"/>)~",
                           order);
    };
    expect_drawn({
        {"stroke first", square("stroke"), {{25, 50, kGreen}, {15, 50, kBlue}}},
        {"normal", square("normal"), {{25, 50, kBlue}}},
        {"fill named alone", square("fill"), {{25, 50, kBlue}}},
        {"a keyword twice is invalid", square("stroke stroke"), {{25, 50, kBlue}}},
        {"an unknown keyword is invalid", square("stroke bogus"), {{25, 50, kBlue}}},
        {"normal with another is invalid", square("normal stroke"), {{25, 50, kBlue}}},
        {"markers last", marked("normal"), {{75, 50, kRed}, {50, 50, kBlue}}},
        {"markers between fill and stroke", marked("fill markers"), {{75, 50, kBlue}, {85, 50, kRed}, {75, 42, kRed}, {50, 50, kBlue}}},
        {"markers between stroke and fill", marked("stroke markers"), {{75, 50, kRed}, {50, 50, kBlue}}},
        {"markers first", marked("markers"), {{75, 50, kBlue}, {85, 50, kRed}}},
        // A bounding-box gradient on geometry without height paints nothing.
        {"a box without height", R"~(<linearGradient id="g"><stop offset="0" stop-color="blue"/><stop offset="1" stop-color="green"/></linearGradient>)~"
                                 R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="url(#g)" stroke-width="10"/>)~",
         {{50, 50, kNone}}},
    });
    // Between fill and stroke, the marker sits between two layers of one outline: the filled one
    // without a stroke, the stroked one without a fill.
    const auto imported = svg_test::import_ok(in_drawing(marked("fill markers")));
    ASSERT_EQ(imported.count(), 3u);
    EXPECT_EQ(imported.child(0).name, "Line");
    EXPECT_TRUE(imported.child(0).strokes().empty());
    EXPECT_EQ(imported.child(1).name, "Rectangle");
    EXPECT_EQ(imported.child(2).name, "Line");
    EXPECT_TRUE(imported.child(2).fills().empty());
}

}  // namespace
}  // namespace zelto
