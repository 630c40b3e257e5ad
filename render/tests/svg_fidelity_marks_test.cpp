// Transform origins, context paint, markers, links, display, visibility and paint order, drawn as SVG
// draws them (see svg_fidelity_fixture.hpp).
#include "svg_fidelity_fixture.hpp"

#include <mutex>

#include "zelto/text/font_db.hpp"

namespace zelto {
namespace {

using namespace svg_fidelity;

// An origin o turns a transform T into a move by -o, T, then a move by o, and the rows differ in
// which box o is measured in. With scale(0.5) about right bottom, o is (100, 100) and the full
// rectangle shrinks to 50..100, so (75, 75) is green and (25, 25) is empty; without the origin it
// would be the other way round. Percentages of 50 % give x' = 2x - 50, which puts the 50 wide
// rectangle at -50..50.
TEST(SvgFidelityMarks, TransformOriginOnShapesGroupsAndUse) {
    // The false that ends a row is reference_follows, so the row is judged by its probes alone;
    // the last row, which has no transform, is also compared with the reader. Rotation by 90 about
    // (50, 50) sends (x, y) to (100 - y, x), so the 50 × 20 rectangle lands on x 80..100 and y
    // 0..50. The stroke box row starts from 40, the fill's 50 less half the stroke of 20, and
    // shrinks 40..100 to 40..70; the fill box's corner would give 45..75 and paint (72, 72).
    expect_drawn({
        // Without a transform-box, keywords and percentages are of the view box.
        {"keywords of the view box", R"~(<rect width="100" height="100" fill="green" transform="scale(0.5)" style="transform-origin: right bottom"/>)~",
         {{75, 75, kGreen}, {25, 25, kNone}}, false},
        {"percentages of the view box", R"~(<rect width="50" height="50" fill="green" transform="scale(2)" style="transform-origin: 50% 50%"/>)~",
         {{0, 0, kGreen}, {30, 30, kGreen}, {70, 70, kNone}}, false},
        {"lengths", R"~(<rect width="20" height="20" fill="green" transform="scale(2)" transform-origin="20 20"/>)~",
         {{5, 5, kGreen}, {15, 15, kGreen}, {30, 30, kNone}}, false},
        {"on a group", R"~(<g transform="rotate(90)" transform-origin="50 50"><rect width="50" height="20" fill="green"/></g>)~",
         {{90, 20, kGreen}, {20, 10, kNone}}, false},
        {"on a use", R"~(<defs><rect id="r" width="50" height="20" fill="green"/></defs><use href="#r" transform="rotate(90)" transform-origin="50 50"/>)~",
         {{90, 20, kGreen}, {20, 10, kNone}}, false},
        {"the center keyword", R"~(<rect x="25" y="25" width="50" height="50" fill="green" transform="scale(0.5)" transform-origin="center"/>)~",
         {{50, 50, kGreen}, {30, 30, kNone}}, false},
        {"the fill box as reference", R"~(<rect x="20" y="20" width="40" height="40" fill="green" style="transform-box: fill-box; transform-origin: center; transform: rotate(45deg)"/>)~",
         {{40, 40, kGreen}, {40, 13, kGreen}, {62, 22, kNone}, {22, 22, kNone}}, false},
        {"the fill box's corner by default", R"~(<rect x="50" y="50" width="40" height="40" fill="green" transform="scale(0.5)" transform-box="fill-box"/>)~",
         {{60, 60, kGreen}, {80, 80, kNone}, {30, 30, kNone}}, false},
        {"the stroke box", R"~(<rect x="50" y="50" width="40" height="40" fill="green" stroke="green" stroke-width="20" transform="scale(0.5)" style="transform-box: stroke-box"/>)~",
         {{45, 45, kGreen}, {72, 72, kNone}}, false},
        // Groups and uses turn about the box of their content, a use's x and y included.
        {"a group's fill box", R"~(<g transform="scale(0.5)" style="transform-box: fill-box; transform-origin: center"><rect width="60" height="60" fill="green"/></g>)~",
         {{30, 30, kGreen}, {10, 10, kNone}, {50, 50, kNone}}, false},
        {"a group's fill box corner by default", R"~(<g transform="scale(0.5)" transform-box="fill-box"><rect x="50" y="50" width="40" height="40" fill="green"/></g>)~",
         {{60, 60, kGreen}, {80, 80, kNone}, {30, 30, kNone}}, false},
        {"a group's stroke box", R"~(<g transform="scale(0.5)" style="transform-box: stroke-box"><rect x="50" y="50" width="40" height="40" fill="green" stroke="green" stroke-width="20"/></g>)~",
         {{45, 45, kGreen}, {72, 72, kNone}}, false},
        {"a group's box holds its children's transforms",
         R"~(<g transform="rotate(90)" transform-box="fill-box" transform-origin="center"><rect transform="translate(10 0)" width="80" height="20" fill="green"/></g>)~",
         {{50, 40, kGreen}, {50, 60, kNone}, {20, 10, kNone}}, false},
        {"a clip in bounding-box units inside a boxed group",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>
             <g transform="scale(0.5)" transform-box="fill-box"><g clip-path="url(#c)"><rect x="40" y="40" width="60" height="60" fill="green"/></g></g>)~",
         {{47, 55, kGreen}, {62, 55, kNone}, {30, 30, kNone}}, false},
        {"a use's fill box", R"~(<defs><rect id="r" x="20" y="20" width="40" height="40" fill="green"/></defs>
             <use href="#r" x="20" y="20" transform="scale(0.5)" style="transform-box: fill-box; transform-origin: center"/>)~",
         {{60, 60, kGreen}, {68, 68, kGreen}, {48, 48, kNone}, {75, 75, kNone}}, false},
        {"an origin without a transform changes nothing", R"~(<rect width="50" height="50" fill="green" transform-origin="50 50"/>)~",
         {{25, 25, kGreen}, {75, 75, kNone}}},
    });
}

// The paths here have no stroke in most rows, so a green probe can come from a marker and from
// nothing else. Empty probes sit where a wrong angle, unit or vertex would put one.
TEST(SvgFidelityMarks, MarkersOrientUnitsViewBoxAndVertices) {
    // The reference point is the centre of the 10 × 10 square, so a marker covers 5 pixels to each
    // side of its vertex, whatever the direction of the path.
    const std::string square = R"~(<marker id="m" markerWidth="10" markerHeight="10" refX="5" refY="5" markerUnits="userSpaceOnUse" overflow="visible"><rect width="10" height="10" fill="green"/></marker>)~";
    // The reference point is the middle of the left edge, so the marker reaches 20 pixels ahead of
    // its vertex and shows which way it was turned.
    const std::string arrow = R"~(<marker id="a" markerWidth="20" markerHeight="20" refX="0" refY="10" orient="auto-start-reverse" markerUnits="userSpaceOnUse"><rect width="20" height="20" fill="green"/></marker>)~";
    // With auto-start-reverse the start marker is turned by 180 degrees and covers 10..30 behind x
    // = 30, while the end marker covers 70..90. In stroke-width units 4 × 5 makes a square of 20
    // around (80, 50), that is 70..90; (72, 50) lies on the blue line too, so green there also
    // shows that the marker is drawn over the stroke. The view box of 2 units on 20 pixels scales
    // by 10, the reference point included. Half opacity gives (0, 64, 0, 128) because the probes
    // are premultiplied.
    expect_drawn({
        {"every vertex of a closed path", square + R"~(<path d="M20 20 H80 V80 H20 Z" fill="none" stroke="none" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/>)~",
         {{20, 20, kGreen}, {80, 20, kGreen}, {80, 80, kGreen}, {20, 80, kGreen}, {50, 50, kNone}}},
        {"every vertex of curves", square + R"~(<path d="M20 50 C20 20 50 20 50 50 S80 80 80 50" fill="none" marker-mid="url(#m)"/>)~",
         {{50, 50, kGreen}, {20, 50, kNone}, {80, 50, kNone}}},
        {"auto-start-reverse", arrow + R"~(<path d="M30 50 H70" stroke="none" marker-start="url(#a)" marker-end="url(#a)"/>)~",
         {{20, 50, kGreen}, {80, 50, kGreen}, {50, 50, kNone}}},
        {"stroke-width units", R"~(<marker id="s" markerWidth="4" markerHeight="4" refX="2" refY="2"><rect width="4" height="4" fill="green"/></marker>)~"
                               R"~(<path d="M20 50 H80" stroke="blue" stroke-width="5" marker-end="url(#s)"/>)~",
         {{88, 50, kGreen}, {72, 50, kGreen}, {95, 50, kNone}}},
        {"a view box", R"~(<marker id="v" markerWidth="20" markerHeight="20" refX="1" refY="1" viewBox="0 0 2 2" markerUnits="userSpaceOnUse"><rect width="2" height="2" fill="green"/></marker>)~"
                       R"~(<path d="M50 50 H80" stroke="none" marker-start="url(#v)"/>)~",
         {{42, 42, kGreen}, {58, 58, kGreen}, {62, 50, kNone}}},
        {"the marker's own opacity", R"~(<marker id="h" markerWidth="20" markerHeight="20" refX="10" refY="10" markerUnits="userSpaceOnUse" opacity="0.5"><rect width="20" height="20" fill="green"/></marker>)~"
                                     R"~(<path d="M50 50 H80" stroke="none" marker-start="url(#h)"/>)~",
         {{45, 45, {0, 64, 0, 128}}, {30, 30, kNone}}},
        {"a fixed angle in turns", R"~(<marker id="o" markerWidth="20" markerHeight="4" refX="0" refY="2" orient="0.5turn" markerUnits="userSpaceOnUse"><rect width="20" height="4" fill="green"/></marker>)~"
                                   R"~(<path d="M50 50 H80" stroke="none" marker-start="url(#o)"/>)~",
         {{40, 50, kGreen}, {60, 50, kNone}}, false},
        {"a fixed angle", R"~(<marker id="o" markerWidth="20" markerHeight="10" refX="0" refY="5" orient="90" markerUnits="userSpaceOnUse"><rect width="20" height="10" fill="green"/></marker>)~"
                          R"~(<path d="M50 30 H80" stroke="none" marker-start="url(#o)"/>)~",
         {{50, 45, kGreen}, {60, 30, kNone}}},
    });
}

// Every basic shape's path carries markers (the reader at hand draws none on rectangles and ellipses).
TEST(SvgFidelityMarks, MarkersOnEveryBasicShape) {
    // At 5 pixels to each side the square is small enough to tell near vertices apart: on the
    // rounded rectangle the markers at (30, 20) and (20, 30) both leave the corner (20, 20) empty.
    const std::string square = R"~(<marker id="m" markerWidth="10" markerHeight="10" refX="5" refY="5" markerUnits="userSpaceOnUse"><rect width="10" height="10" fill="green"/></marker>)~";
    // An arrow that points along the path: green ahead of the vertex, nothing behind it.
    const std::string arrow = R"~(<marker id="a" markerWidth="10" markerHeight="6" refX="0" refY="3" orient="auto" markerUnits="userSpaceOnUse"><rect width="10" height="6" fill="green"/></marker>)~";
    // Shared by the rows for the whole marker property and for marker-mid alone, since both must
    // mark all four corners. The two empty probes are the centre, which shows that nothing is
    // filled, and the middle of the top edge, which shows that no marker sits between corners.
    const std::vector<Probe> square_corners{{20, 20, kGreen}, {80, 20, kGreen}, {80, 80, kGreen}, {20, 80, kGreen}, {50, 50, kNone}, {50, 20, kNone}};
    expect_drawn({
        {"a rectangle's corners", square + R"~(<rect x="20" y="20" width="60" height="60" fill="none" style="marker: url(#m)"/>)~", square_corners, false},
        // The path goes back to the start along the left side before it closes: a middle vertex there.
        {"a rectangle's middle vertices", square + R"~(<rect x="20" y="20" width="60" height="60" fill="none" marker-mid="url(#m)"/>)~", square_corners, false},
        {"a rounded rectangle's arc ends", square + R"~(<rect x="20" y="20" width="60" height="60" rx="10" fill="none" style="marker: url(#m)"/>)~",
         {{30, 20, kGreen}, {70, 20, kGreen}, {80, 30, kGreen}, {80, 70, kGreen}, {70, 80, kGreen}, {30, 80, kGreen}, {20, 70, kGreen}, {20, 30, kGreen},
          {20, 20, kNone}, {80, 80, kNone}, {50, 20, kNone}}, false},
        {"a circle's quarters", square + R"~(<circle cx="50" cy="50" r="30" fill="none" style="marker: url(#m)"/>)~",
         {{80, 50, kGreen}, {50, 80, kGreen}, {20, 50, kGreen}, {50, 20, kGreen}, {50, 50, kNone}, {71, 29, kNone}}, false},
        // The last quarter is closed by the close itself: no middle vertex where the circle starts.
        {"a circle's middle vertices", square + R"~(<circle cx="50" cy="50" r="30" fill="none" marker-mid="url(#m)"/>)~",
         {{50, 80, kGreen}, {20, 50, kGreen}, {50, 20, kGreen}, {80, 50, kNone}}, false},
        {"an ellipse's quarters", square + R"~(<ellipse cx="50" cy="50" rx="30" ry="20" fill="none" style="marker: url(#m)"/>)~",
         {{80, 50, kGreen}, {50, 70, kGreen}, {20, 50, kGreen}, {50, 30, kGreen}, {50, 50, kNone}}, false},
        // Turned along the circle: at its start the arrow points down, the way both segments there go.
        {"a circle's start turned along it", arrow + R"~(<circle cx="50" cy="50" r="30" fill="none" marker-start="url(#a)"/>)~",
         {{80, 55, kGreen}, {80, 45, kNone}}, false},
        {"a line's ends", square + R"~(<line x1="20" y1="50" x2="80" y2="50" style="marker: url(#m)"/>)~", {{20, 50, kGreen}, {80, 50, kGreen}, {50, 50, kNone}}},
        {"a polyline's vertices", square + R"~(<polyline points="20 20 50 80 80 20" fill="none" style="marker: url(#m)"/>)~",
         {{20, 20, kGreen}, {50, 80, kGreen}, {80, 20, kGreen}, {50, 20, kNone}}},
        // The close ends at the start: an end vertex there, not a middle one.
        {"a polygon's middle vertices", square + R"~(<polygon points="20 80 50 20 80 80" fill="none" marker-mid="url(#m)"/>)~",
         {{50, 20, kGreen}, {80, 80, kGreen}, {20, 80, kNone}, {50, 60, kNone}}},
    });
}

// The marker's content is moved to the vertex, and its clip, mask and filter have to move with it.
// Were they resolved in the path's space instead, a clip of 0..20 would miss the marker, which
// starts at x = 30, and nothing would be drawn.
TEST(SvgFidelityMarks, AMarkersOwnClipMaskAndFilterHoldInItsContentsSpace) {
    // A 40 × 40 marker at (30, 30), its content green; what it keeps of itself is in its own space.
    const auto marked = [](std::string_view defs, std::string_view attrs, int width = 40) {
        // No refX, refY or orient is given, so the marker's top left corner lies on the vertex
        // unturned and its content covers 30..70 both ways. The width narrows the marker's
        // viewport but not the green rectangle, which stays 40 wide and is cut by the viewport
        // unless the attributes make overflow visible.
        return fmt::format(R"~({}<marker id="m" markerWidth="{}" markerHeight="40" markerUnits="userSpaceOnUse" {}><rect width="40" height="40" fill="green"/></marker>)~"
                           R"~(<path d="M30 30 H80" stroke="none" marker-start="url(#m)"/>)~",
                           defs, width, attrs);
    };
    // What a clip or mask of the content's left half leaves: 0..20 in the marker's space is 30..50
    // in the drawing. So (40, 50) is green, (60, 50) is cut away and (20, 50) lies before the
    // marker.
    const std::vector<Probe> left{{40, 50, kGreen}, {60, 50, kNone}, {20, 50, kNone}};
    // A blue copy of the source's shape is moved 45 down and the source is laid on top. The marker
    // is 40 high, so the copy begins at y = 75, clear of the content's end at 70 and outside the
    // marker's viewport. The filter region is three times the box in both directions, -10..110
    // here, so that it does not cut the copy off at the probe (50, 90).
    const std::string shadow = R"~(<filter id="f" x="-1" y="-1" width="3" height="3"><feFlood flood-color="blue"/><feComposite in2="SourceAlpha" operator="in"/>)~"
                               R"~(<feOffset dx="0" dy="45"/><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>)~";
    // The third row needs both clips at once: the clip path keeps 40..70 and the viewport of width
    // 30 keeps 30..60, which leaves 40..60. The probe at 35 fails if the clip path is dropped, the
    // one at 65 if the viewport's clip is. In bounding-box units, half of the 40 wide content is
    // the same 20 as in the first row.
    expect_drawn({
        {"its clip path", marked(R"~(<clipPath id="c"><rect width="20" height="40"/></clipPath>)~", R"~(clip-path="url(#c)")~"), left},
        {"its clip path in bounding-box units",
         marked(R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>)~", R"~(clip-path="url(#c)")~"), left},
        {"its clip path and its viewport's",
         marked(R"~(<clipPath id="c"><rect x="10" width="30" height="40"/></clipPath>)~", R"~(clip-path="url(#c)")~", 30),
         {{45, 50, kGreen}, {35, 50, kNone}, {65, 50, kNone}}},
        {"its mask",
         marked(R"~(<mask id="k" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect width="20" height="40" fill="white"/></mask>)~",
                R"~(mask="url(#k)")~"),
         left},
        {"its filter", marked(shadow, R"~(filter="url(#f)" overflow="visible")~"), {{50, 50, kGreen}, {50, 90, kBlue}, {90, 90, kNone}}},
        // The viewport clips the content the filter takes, not what the filter makes (the independent reader
        // installed here clips both).
        {"its filter outside its viewport's clip", marked(shadow, R"~(filter="url(#f)")~"), {{50, 50, kGreen}, {50, 90, kBlue}}, false},
    });
}

// Isolation and opacity both make a group a layer of its own, and blending inside it must not
// reach what lies below that layer.
TEST(SvgFidelityMarks, BlendingStaysInsideIsolatedAndFadedGroups) {
    // Green multiplied over blue is black; inside an isolated group it meets only the group's transparent
    // backdrop and stays green.
    const auto over_blue = [](std::string_view group) {
        // The squares overlap on 30..60, which is where (50, 50) reads the blend. (20, 20) lies on
        // the blue alone, and (75, 75) on the green alone, where there is nothing to multiply
        // with.
        return fmt::format(R"~(<rect width="60" height="60" fill="blue"/><g {}><rect x="30" y="30" width="60" height="60" fill="green" style="mix-blend-mode: multiply"/></g>)~",
                           group);
    };
    // In the faded group the green stays whole inside the layer and is halved when the layer is
    // laid down: (0, 64, 0, 128) over blue leaves half of the blue, so (0, 64, 128, 255). Had the
    // blend reached the blue first, the green would be lost and the probe would read about (0, 0,
    // 128, 255). The row with an id expects the same as the one without, so naming the group must
    // not undo its isolation.
    expect_drawn({
        {"a group that does not isolate", over_blue(""), {{50, 50, {0, 0, 0, 255}}, {20, 20, kBlue}, {75, 75, kGreen}}},
        {"an isolated group", over_blue(R"~(style="isolation: isolate")~"), {{50, 50, kGreen}, {20, 20, kBlue}, {75, 75, kGreen}}},
        {"a named isolated group", over_blue(R"~(id="g" style="isolation: isolate")~"), {{50, 50, kGreen}}},
        {"a faded group", over_blue(R"~(opacity="0.5")~"), {{75, 75, {0, 64, 0, 128}}, {50, 50, {0, 64, 128, 255}}}},
    });
}

// Context paints take their colour from the element that refers to the content, the marked path or
// the use, and not from the place where the content is defined.
TEST(SvgFidelityMarks, ContextPaintInMarkersAndUse) {
    // The rectangle's fill asks for the path's stroke paint, so the keyword has to work across the
    // two kinds of paint; its own stroke is off and adds nothing at the probes.
    const std::string ctx_marker = R"~(<marker id="m" markerWidth="10" markerHeight="10" refX="5" refY="5" markerUnits="userSpaceOnUse"><rect width="10" height="10" fill="context-stroke" stroke="none"/></marker>)~";
    // The line is 2 wide and ends at x = 80, so (82, 52) is reached by the marker alone, which
    // covers 75..85 and 45..55. In the third row red would mean that context-stroke took the use's
    // fill. Both stops of the gradient are green, so that row shows whether a gradient arrives as
    // a context paint, not how it is laid out.
    expect_drawn({
        {"context-stroke of the marked path", ctx_marker + R"~(<path d="M20 50 H80" stroke="green" stroke-width="2" marker-end="url(#m)"/>)~",
         {{82, 52, kGreen}, {50, 40, kNone}}},
        {"context-fill in a used symbol", R"~(<defs><rect id="r" width="40" height="40" fill="context-fill"/></defs><use href="#r" x="10" y="10" fill="green"/>)~",
         {{30, 30, kGreen}, {70, 70, kNone}}},
        {"context-stroke in a used symbol as its fill", R"~(<defs><rect id="r" width="40" height="40" fill="context-stroke"/></defs><use href="#r" x="10" y="10" stroke="blue" fill="red"/>)~",
         {{30, 30, kBlue}}},
        {"context-fill with a gradient", R"~(<linearGradient id="g"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="green"/></linearGradient>)~"
                                         R"~(<defs><rect id="r" width="40" height="40" fill="context-fill"/></defs><use href="#r" x="10" y="10" fill="url(#g)"/>)~",
         {{30, 30, kGreen}}},
    });
}

// Display and visibility differ in what a child can undo: a visible child shows inside a hidden
// group but stays away inside a group with display none.
TEST(SvgFidelityMarks, LinksDisplayVisibilityAndPaintOrder) {
    // The link inside text has no probes and no comparison, so it asks only that the document
    // imports and renders. For paint order, the stroke of 20 on the edge x = 20 covers 10..30, and
    // (25, 50) in its inner half is green when the fill comes last and blue when the stroke does;
    // (15, 50) is outside the fill and stays blue. In the last row the stroke covers the marker at
    // (78, 50), while (83, 54) is past the line's end and keeps the marker's green.
    expect_drawn({
        {"a link draws its content", R"~(<a href="https://127.0.0.1/"><rect width="50" height="50" fill="green"/></a>)~", {{25, 25, kGreen}}},
        {"a link with a transform", R"~(<a transform="translate(50 50)"><rect width="50" height="50" fill="green"/></a>)~", {{75, 75, kGreen}, {25, 25, kNone}}},
        {"a link's opacity and clip", R"~(<clipPath id="c"><rect width="50" height="100"/></clipPath><a clip-path="url(#c)"><rect width="100" height="100" fill="green"/></a>)~",
         {{25, 50, kGreen}, {75, 50, kNone}}},
        {"a link inside text", R"~(<text x="10" y="50" font-size="40" fill="green"><a href="#x"><tspan fill="blue">II</tspan></a></text>)~", {}, false},
        {"display none on a group hides visible children", R"~(<g display="none"><rect width="50" height="50" fill="red" visibility="visible"/></g>)~", {{25, 25, kNone}}},
        {"a visible child of a hidden group shows", R"~(<g visibility="hidden"><rect width="50" height="50" fill="red"/><rect x="50" width="50" height="50" fill="green" visibility="visible"/></g>)~",
         {{25, 25, kNone}, {75, 25, kGreen}}},
        {"visibility collapse hides", R"~(<rect width="50" height="50" fill="red" visibility="collapse"/>)~", {{25, 25, kNone}}},
        {"display none inside a used element", R"~(<defs><g id="u"><rect width="50" height="50" fill="green"/><rect x="50" width="50" height="50" fill="red" display="none"/></g></defs><use href="#u"/>)~",
         {{25, 25, kGreen}, {75, 25, kNone}}},
        {"a used element hidden by the use's display", R"~(<defs><rect id="r" width="50" height="50" fill="red"/></defs><use href="#r" display="none"/>)~", {{25, 25, kNone}}},
        {"paint order stroke first", R"~(<rect x="20" y="20" width="60" height="60" fill="green" stroke="blue" stroke-width="20" paint-order="stroke"/>)~",
         {{25, 50, kGreen}, {15, 50, kBlue}}},
        {"paint order normal", R"~(<rect x="20" y="20" width="60" height="60" fill="green" stroke="blue" stroke-width="20"/>)~",
         {{25, 50, kBlue}, {40, 50, kGreen}}},
        {"paint order fill markers stroke", R"~(<marker id="m" markerWidth="10" markerHeight="10" refX="5" refY="5" markerUnits="userSpaceOnUse"><rect width="10" height="10" fill="green"/></marker>)~"
                                            R"~(<path d="M20 50 H80" stroke="blue" stroke-width="4" marker-end="url(#m)" paint-order="fill markers stroke"/>)~",
         {{78, 50, kBlue}, {83, 54, kGreen}}},
    });
}

// The order is checked in two ways: by pixels, against a drawing that needs no paint-order at all,
// and by the nodes the import makes.
TEST(SvgFidelityMarks, TextPaintedStrokeFirstShowsItsStrokeUnderItsFill) {
    // The fonts have to be in the database before the first text is imported, as the texts below
    // name DejaVu Sans; the flag keeps a repeated run in the same process from scanning again.
    static std::once_flag fonts;
    std::call_once(fonts, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/dejavu"}); });
    const auto text = [](std::string_view attrs, std::string_view inner) {
        // Position, font and size are fixed here, so two texts made by this helper lie exactly
        // over each other and can stand for two layers of one. The inner part goes in unescaped,
        // which lets a case pass a tspan.
        return fmt::format(R"~(<text x="6" y="72" font-family="DejaVu Sans" font-weight="bold" font-size="60" {}>{}</text>)~",
                           attrs, inner);
    };
    // Stroke first is the stroke drawn alone with the fill drawn over it: the hand-made reference is two
    // texts, one for each paint.
    struct Case {
        const char* what;
        // Both are bodies for in_drawing: the text as the case writes it, and the same picture
        // built without stroke-first painting.
        std::string drawn, reference;
    };
    // Half of the 8 lies inside the glyphs' outlines. Those inner 4 pixels are what the order
    // changes: hidden under an opaque fill when the stroke is first, covering the fill when it is
    // last.
    const std::string thick = R"~(stroke="blue" stroke-width="8")~";
    // In the faint case the reference's stroke layer is a plain HI without the tspan, because a
    // tspan's own fill would win over the inherited none and the run would be filled twice. The
    // last case names the normal order and must equal a text that has no paint-order, so the
    // attribute alone must not change the picture.
    for (const Case& c : std::to_array<Case>({
             {"stroke first", text(R"~(fill="green" paint-order="stroke" )~" + thick, "HI"),
              text(R"~(fill="none" )~" + thick, "HI") + text(R"~(fill="green")~", "HI")},
             {"stroke first, then markers", text(R"~(fill="green" paint-order="stroke fill markers" )~" + thick, "HI"),
              text(R"~(fill="none" )~" + thick, "HI") + text(R"~(fill="green")~", "HI")},
             // The stroke's inner half shows through a faint run; the run's fill is drawn once.
             {"a faint stroke under a faint run",
              text(R"~(fill="green" paint-order="stroke" stroke-opacity="0.5" )~" + thick, R"~(H<tspan fill="red" fill-opacity="0.5">I</tspan>)~"),
              text(R"~(fill="none" stroke-opacity="0.5" )~" + thick, "HI") +
                  text(R"~(fill="green")~", R"~(H<tspan fill="red" fill-opacity="0.5">I</tspan>)~")},
             {"fill first", text(R"~(fill="green" paint-order="fill" )~" + thick, "HI"), text(R"~(fill="green" )~" + thick, "HI")},
         })) {
        // Both drawings come from the same renderer, so glyph shapes and edge smoothing are equal
        // and a difference points to the paint order.
        const auto mine = ours(in_drawing(c.drawn));
        const auto wanted = ours(in_drawing(c.reference));
        ASSERT_TRUE(mine && wanted) << c.what;
        // The drawing has 100 × 100 pixels, so 0.001 allows 10 of them to differ by more than the
        // comparison's tolerance.
        EXPECT_LE(share_apart(*mine, *wanted), 0.001) << c.what;
        // Without the reader this is empty and the case rests on the comparison above.
        if (const auto reference = theirs(in_drawing(c.drawn))) {
            const double share = share_apart(*mine, *reference);
            std::cout << c.what << ": " << fmt::format("{:.2f}", 100 * share) << " % of pixels apart from the reader\n";
            // The limit is 200 pixels here, wider than above, as another renderer smooths the
            // edges of glyphs in its own way.
            EXPECT_LE(share, 0.02) << c.what;
        }
    }
    // Drawn stroke first, the text is two layers: the stroke alone under the fill alone.
    const auto imported = svg_test::import_ok(in_drawing(text(R"~(fill="green" paint-order="stroke" )~" + thick, R"~(H<tspan fill="red">I</tspan>)~")));
    // Asserted rather than expected, because the lines below read both children.
    ASSERT_EQ(imported.count(), 2u);
    // The first child is painted first and so lies underneath: it has to be the stroke.
    const Node& under = imported.child(0);
    const Node& over = imported.child(1);
    EXPECT_TRUE(under.fills().empty());
    EXPECT_TRUE(std::ranges::all_of(imported.text(0).runs, [](const StyleRun& r) { return !r.style.fills || r.style.fills->empty(); }));
    ASSERT_EQ(under.strokes().size(), 1u);
    EXPECT_EQ(under.stroke().weight, 8);
    // A stroke left on the upper layer would be painted over the fill and bring the normal order
    // back.
    EXPECT_TRUE(over.strokes().empty());
    EXPECT_EQ(over.fills().size(), 1u);
    // The two layers stand for one text element, so they share its name.
    EXPECT_EQ(under.name, over.name);
    // With different transforms the stroke would no longer follow the outline of the fill.
    EXPECT_EQ(under.transform, over.transform);
}

}  // namespace
}  // namespace zelto
