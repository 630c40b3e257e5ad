// Clip paths and masks in their details, nested viewports and patterns inherited through references,
// drawn as SVG draws them (see svg_fidelity_fixture.hpp).
#include <mutex>

#include "svg_fidelity_fixture.hpp"
#include "zelto/text/font_db.hpp"

namespace zelto {
namespace {

using namespace svg_fidelity;

// A green square over the whole 100 by 100 canvas, clipped by whatever the case defines as a. What
// stays green is therefore the shape of the clip itself, and a case that uses this string has to
// define a clip path with that id.
const std::string kWhole = R"~(<rect width="100" height="100" fill="green" clip-path="url(#a)"/>)~";

// A clip path on a clipPath element narrows the whole of it, while one on a shape inside narrows
// just that shape. The case with two rectangles tells them apart: b keeps the right half, yet the
// small rectangle at the lower left isn't subject to b and stays green at 10,90.
TEST(SvgFidelityClip, ClipPathsClippedByClipPathsKeepOnlyWhatBothKeep) {
    // With three links, c keeps y from 20, b keeps x from 50 and a keeps y up to 50, which leaves
    // x 50 to 100 and y 20 to 50. Each empty probe fails exactly one link: 75,10 fails c, 25,35
    // fails b and 75,75 fails a. In the last case b is measured in the box of the clipped square,
    // so its width of 0.5 means x up to 50.
    expect_drawn({
        {"a clip path with its own clip path",
         R"~(<clipPath id="b"><rect x="50" width="50" height="100"/></clipPath>
             <clipPath id="a" clip-path="url(#b)"><rect width="100" height="50"/></clipPath>)~" + kWhole,
         {{75, 25, kGreen}, {25, 25, kNone}, {75, 75, kNone}, {25, 75, kNone}}, false},
        {"three links",
         R"~(<clipPath id="c"><rect y="20" width="100" height="80"/></clipPath>
             <clipPath id="b" clip-path="url(#c)"><rect x="50" width="50" height="100"/></clipPath>
             <clipPath id="a" clip-path="url(#b)"><rect width="100" height="50"/></clipPath>)~" + kWhole,
         {{75, 35, kGreen}, {75, 10, kNone}, {25, 35, kNone}, {75, 75, kNone}}, false},
        {"a clip path on a shape inside a clip path",
         R"~(<clipPath id="b"><rect x="50" width="50" height="100"/></clipPath>
             <clipPath id="a"><rect width="100" height="50" clip-path="url(#b)"/><rect y="80" width="20" height="20"/></clipPath>)~" + kWhole,
         {{75, 25, kGreen}, {25, 25, kNone}, {10, 90, kGreen}, {75, 75, kNone}}, false},
        {"a bounding-box clip path clipping a user-space one",
         R"~(<clipPath id="b" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>
             <clipPath id="a" clip-path="url(#b)"><rect width="100" height="50"/></clipPath>)~" + kWhole,
         {{25, 25, kGreen}, {75, 25, kNone}, {25, 75, kNone}}, false},
    });
}

// In bounding-box units the numbers are fractions of the clipped element's box. For a box of 60
// starting at 20, a width of 0.5 covers 20 to 50. A transform on such a clip path works in the
// same fractions: a shift of 0.5 moves the clip by 30 to 50 to 80, so 70 is green and 30 empty.
// Read as half a pixel, the shift would leave 30 green.
TEST(SvgFidelityClip, ClipPathUnitsRulesTransformsAndUse) {
    // The two squares in the rule cases run in the same direction, so the non-zero rule counts 2
    // in the middle and keeps it, while even-odd cuts a hole; that is why 50,50 stays green when
    // only fill-rule is set. A clip follows the transform of the element it clips: 0 to 25 shifted
    // by 50 keeps 50 to 75. The inset takes top, right, bottom and left in that order, leaving x
    // 40 to 80 and y 10 to 70.
    expect_drawn({
        {"bounding-box units", R"~(<clipPath id="a" clipPathUnits="objectBoundingBox"><rect width="0.5" height="0.5"/></clipPath>
             <rect x="20" y="20" width="60" height="60" fill="green" clip-path="url(#a)"/>)~",
         {{30, 30, kGreen}, {60, 60, kNone}, {10, 10, kNone}}},
        {"bounding-box units with a transform on the clip path",
         R"~(<clipPath id="a" clipPathUnits="objectBoundingBox" transform="translate(0.5 0)"><rect width="0.5" height="1"/></clipPath>
             <rect x="20" y="20" width="60" height="60" fill="green" clip-path="url(#a)"/>)~",
         {{70, 50, kGreen}, {30, 50, kNone}}},
        {"an even-odd clip rule", R"~(<clipPath id="a"><path clip-rule="evenodd" d="M10 10H90V90H10Z M30 30H70V70H30Z"/></clipPath>)~" + kWhole,
         {{20, 20, kGreen}, {50, 50, kNone}, {5, 5, kNone}}},
        {"a clip rule inherited from the clip path", R"~(<clipPath id="a" clip-rule="evenodd"><path d="M10 10H90V90H10Z M30 30H70V70H30Z"/></clipPath>)~" + kWhole,
         {{20, 20, kGreen}, {50, 50, kNone}}},
        {"a fill rule means nothing in a clip", R"~(<clipPath id="a"><path fill-rule="evenodd" d="M10 10H90V90H10Z M30 30H70V70H30Z"/></clipPath>)~" + kWhole,
         {{20, 20, kGreen}, {50, 50, kGreen}}},
        {"a use inside a clip path", R"~(<defs><rect id="r" width="50" height="50"/></defs><clipPath id="a"><use href="#r" x="25" y="25"/></clipPath>)~" + kWhole,
         {{50, 50, kGreen}, {10, 10, kNone}, {80, 80, kNone}}},
        {"a use with a transform inside a clip path",
         R"~(<defs><rect id="r" width="50" height="50"/></defs><clipPath id="a"><use href="#r" transform="translate(50 50)"/></clipPath>)~" + kWhole,
         {{75, 75, kGreen}, {25, 25, kNone}}},
        {"a transform on the clip path", R"~(<clipPath id="a" transform="translate(50 0)"><rect width="50" height="100"/></clipPath>)~" + kWhole,
         {{75, 50, kGreen}, {25, 50, kNone}}},
        {"a transform on the clipped element",
         R"~(<clipPath id="a"><rect width="25" height="100"/></clipPath><rect transform="translate(50 0)" width="50" height="100" fill="green" clip-path="url(#a)"/>)~",
         {{60, 50, kGreen}, {90, 50, kNone}, {20, 50, kNone}}},
        {"a transform on a shape in the clip path", R"~(<clipPath id="a"><rect transform="translate(0 50)" width="100" height="50"/></clipPath>)~" + kWhole,
         {{50, 75, kGreen}, {50, 25, kNone}}},
        {"hidden and undisplayed shapes clip nothing in",
         R"~(<clipPath id="a"><rect width="50" height="100"/><rect x="50" width="50" height="50" visibility="hidden"/><rect x="50" y="50" width="50" height="50" display="none"/></clipPath>)~" + kWhole,
         {{25, 50, kGreen}, {75, 25, kNone}, {75, 75, kNone}}},
        {"an inset shape", R"~(<rect width="100" height="100" fill="green" style="clip-path: inset(10px 20px 30px 40px)"/>)~",
         {{45, 15, kGreen}, {45, 5, kNone}, {85, 50, kNone}, {35, 50, kNone}, {50, 75, kNone}, {50, 65, kGreen}}, false},
        {"a clipped group", R"~(<clipPath id="a"><circle cx="50" cy="50" r="30"/></clipPath><g clip-path="url(#a)"><rect width="50" height="100" fill="green"/><rect x="50" width="50" height="100" fill="blue"/></g>)~",
         {{35, 50, kGreen}, {65, 50, kBlue}, {10, 10, kNone}, {90, 90, kNone}}},
    });
}

// The clip is the union of the glyph shapes, so paint is irrelevant: a text with no fill clips
// just like a filled one, and spans that are hidden or not displayed add nothing. The probes
// depend on the metrics of one font.
TEST(SvgFidelityClip, TextInClipPathsClipsByItsGlyphs) {
    static std::once_flag fonts;
    // The folder must be scanned before the first case is drawn, because the probes fit this face
    // only. The database is shared by the process, hence the once flag.
    std::call_once(fonts, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/opentype/inter"}); });
    // A capital I in the face both readers pick: its stem covers about x 20 to 32 and y 3 to 90.
    const auto text = [](std::string_view attrs, std::string_view content = "I") {
        // The attributes go into the opening tag, and the content is inserted as it is, so a case
        // can pass tspan markup. The baseline is at y 90 and the glyph starts from x 10.
        return fmt::format(R"~(<text x="10" y="90" font-family="Inter" font-size="120" {}>{}</text>)~", attrs, content);
    };
    // Wraps the given markup in the clip path a and adds the green square that uses it. With no
    // units the clip is in user space, as SVG has it by default.
    const auto clip = [&](std::string_view inside, std::string_view units = "") {
        return fmt::format(R"~(<clipPath id="a" {}>{}</clipPath>)~", units, inside) + kWhole;
    };
    // One probe in the stem, one on either side, and one at y 96, below the baseline. Together
    // they tell a clip by the glyph from one by the text's box.
    const std::vector<Probe> stem{{27, 50, kGreen}, {5, 50, kNone}, {50, 50, kNone}, {27, 96, kNone}};
    // The same stem shifted by 40, whether by a transform or by the x of a use: 27 + 40 = 67. The
    // old place must be empty, or the glyph was drawn twice or not moved.
    const std::vector<Probe> moved{{67, 50, kGreen}, {27, 50, kNone}};
    // Empty at both the normal and the shifted position, for a clip that contains no visible glyph
    // and so hides the whole square.
    const std::vector<Probe> nothing{{27, 50, kNone}, {67, 50, kNone}};
    // In the bounding-box case the position 0.1, 0.9 and the size 1.2 are multiplied by the
    // square's 100 and give 10, 90 and 120, the same text as in the first case, so the same probes
    // apply. The bold probe at 34 lies just outside the regular stem, which ends at about 32. The
    // italic ones sit near the top, where the lean moves the stem away from 22 and over 36. In the
    // text with its own clip, 27,75 is inside the stem but below the half that b keeps.
    expect_drawn({
        {"a text", clip(text("")), stem},
        {"a text without fill clips by its shape", clip(text(R"~(fill="none")~")), stem},
        {"a transformed text", clip(text(R"~(transform="translate(40 0)")~")), moved},
        // The independent reader installed here clips by hidden spans and ignores a clip path on a text in a clip.
        {"a hidden span", clip(text("", R"~(<tspan visibility="hidden">I</tspan>)~")), nothing, false},
        {"an undisplayed span", clip(text("", R"~(<tspan display="none">I</tspan>)~")), nothing},
        {"a text drawn by a use", R"~(<defs>)~" + text(R"~(id="t")~") + "</defs>" + clip(R"~(<use href="#t"/>)~"), stem},
        {"a use's x moves the text", R"~(<defs>)~" + text(R"~(id="t")~") + "</defs>" + clip(R"~(<use href="#t" x="40"/>)~"), moved},
        {"a text clipped itself",
         R"~(<clipPath id="b"><rect width="100" height="50"/></clipPath>)~" + clip(text(R"~(clip-path="url(#b)")~")),
         {{27, 25, kGreen}, {27, 75, kNone}, {50, 25, kNone}}, false},
        {"bounding-box units",
         clip(R"~(<text x="0.1" y="0.9" font-family="Inter" font-size="1.2">I</text>)~", R"~(clipPathUnits="objectBoundingBox")~"), stem},
        // Each span in its own face: a bold stem is wider, an italic one leans right.
        {"a bold text", clip(text(R"~(font-weight="bold")~")), {{27, 50, kGreen}, {34, 50, kGreen}}},
        {"an italic text", clip(text(R"~(font-style="italic")~")), {{36, 10, kGreen}, {22, 10, kNone}}},
        {"a bold span", clip(text("", R"~(I<tspan font-weight="900">I</tspan>)~")), {{27, 50, kGreen}}},
    });
}

// Masks multiply, so a mask on a mask element, or a clip path beside a mask, leaves only what both
// let through. In the first three cases one keeps the right half and the other the top half, and
// only the upper right quarter remains.
TEST(SvgFidelityClip, MasksMaskedByMasksAndMaskDetails) {
    // The second case fills its mask with opaque black. By luminance that would hide everything;
    // by alpha it shows everything, so green at 75,25 proves that each mask is read by its own
    // type. In the last case the content is in fractions of the box: 0.5 of 60 from 20 covers 20
    // to 50, which includes 30 and not 70.
    expect_drawn({
        {"a mask with its own mask",
         R"~(<mask id="b" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect x="50" width="50" height="100" fill="white"/></mask>
             <mask id="a" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100" mask="url(#b)"><rect width="100" height="50" fill="white"/></mask>
             <rect width="100" height="100" fill="green" mask="url(#a)"/>)~",
         {{75, 25, kGreen}, {25, 25, kNone}, {75, 75, kNone}}},
        {"an alpha mask under a luminance mask",
         R"~(<mask id="b" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect x="50" width="50" height="100" fill="white"/></mask>
             <mask id="a" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100" mask-type="alpha" mask="url(#b)"><rect width="100" height="50" fill="black"/></mask>
             <rect width="100" height="100" fill="green" mask="url(#a)"/>)~",
         {{75, 25, kGreen}, {25, 25, kNone}, {75, 75, kNone}}, false},
        {"a clip path and a mask on one element",
         R"~(<clipPath id="c"><rect x="50" width="50" height="100"/></clipPath>
             <mask id="a" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect width="100" height="50" fill="white"/></mask>
             <rect width="100" height="100" fill="green" mask="url(#a)" clip-path="url(#c)"/>)~",
         {{75, 25, kGreen}, {25, 25, kNone}, {75, 75, kNone}}},
        {"mask content in bounding-box units", R"~(<mask id="a" maskContentUnits="objectBoundingBox"><rect width="0.5" height="1" fill="white"/></mask>
             <rect x="20" y="20" width="60" height="60" fill="green" mask="url(#a)"/>)~",
         {{30, 50, kGreen}, {70, 50, kNone}}},
    });
}

// Whether an effect in bounding-box units applies is decided by the geometry without the stroke. A
// user-space clip path needs no box, so the same line is still cut by one.
TEST(SvgFidelityClip, BoundingBoxClipPathsOnBoxesWithoutAreaAreIgnored) {
    // A line's box has no height, however thick its stroke: a bounding-box effect on it is ignored, and
    // the line is drawn as if it had no clip path.
    const std::string half = R"~(<clipPath id="b" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>)~";
    // The horizontal line runs from x 10 to 90 with a stroke from y 40 to 60. If the stroke
    // counted towards the box, the clip would keep only the left half and 80,50 would be empty;
    // the probe at 50,30 is simply off the stroke. The group takes its box from the line in it and
    // behaves the same. In the last case b is ignored but a is not, so the line still ends at x
    // 50.
    expect_drawn({
        {"a horizontal line", half + R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="green" stroke-width="20" clip-path="url(#b)"/>)~",
         {{20, 50, kGreen}, {80, 50, kGreen}, {50, 30, kNone}}},
        {"a vertical line", half + R"~(<path d="M50 10V90" stroke="green" stroke-width="20" clip-path="url(#b)"/>)~",
         {{45, 20, kGreen}, {55, 80, kGreen}}},
        {"a group of one line", half + R"~(<g clip-path="url(#b)"><path d="M10 50H90" stroke="green" stroke-width="20"/></g>)~",
         {{20, 50, kGreen}, {80, 50, kGreen}}},
        {"a user-space clip path still clips a line",
         R"~(<clipPath id="a"><rect width="50" height="100"/></clipPath><path d="M10 50H90" stroke="green" stroke-width="20" clip-path="url(#a)"/>)~",
         {{20, 50, kGreen}, {80, 50, kNone}}},
        {"a user-space clip path clipped by an ignored one keeps its own clip",
         half + R"~(<clipPath id="a" clip-path="url(#b)"><rect width="50" height="100"/></clipPath>
                    <path d="M10 50H90" stroke="green" stroke-width="20" clip-path="url(#a)"/>)~",
         {{20, 50, kGreen}, {80, 50, kNone}}},
    });
}

// The first two cases differ only in how the transform is written, and both must come out as if it
// were absent. The third guards against going too far, since transforms on shapes inside the mask
// do count.
TEST(SvgFidelityClip, AMaskHasNoTransformOfItsOwn) {
    // The mask element has no transform attribute (a clip path has one): one written on it is not
    // read, in an attribute or a style. The independent reader installed here applies it: hand-made probes.
    const std::string masked = R"~(<rect width="100" height="100" fill="green" mask="url(#m)"/>)~";
    // This string begins in the middle of a tag: it supplies the remaining attributes, the closing
    // bracket, the content and the end tag. A case has to put an unfinished mask tag directly
    // before it.
    const std::string content = R"~(maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect width="50" height="100" fill="white"/></mask>)~";
    // The mask shows the left half. If the transform of 50 were applied, it would show the right
    // half and both probes would turn round.
    const std::vector<Probe> left{{25, 50, kGreen}, {75, 50, kNone}};
    // In the third case the rectangle inside the mask is moved from 0 to 50 up to 50 to 100, so
    // the green is on the right and the probes are the reverse of the first two.
    expect_drawn({
        {"in an attribute", R"~(<mask id="m" transform="translate(50 0)" )~" + content + masked, left, false},
        {"in a style", R"~(<mask id="m" style="transform: translate(50px, 0)" )~" + content + masked, left, false},
        {"its content's own transforms hold",
         R"~(<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect transform="translate(50 0)" width="50" height="100" fill="white"/></mask>)~" +
             masked,
         {{75, 50, kGreen}, {25, 50, kNone}}},
    });
}

// A nested svg element clips to its viewport unless overflow says otherwise, and it sets a new
// basis for percentages: its view box if it has one, its size if not. A clip path or mask on the
// element itself belongs to the space outside, before the view box scales anything.
TEST(SvgFidelityClip, NestedViewportsOverflowAndPercentages) {
    // 50% of a viewport of 50 is 25, which lies between the probes at 20 and 30. With a view box
    // of 50 shown at 100, 50% is 25 units or 50 pixels. In the doubled viewport one unit is 6
    // pixels, so the inner one starts at 20 + 5 * 6 = 50 and ends at 80. The slice scales by 10 to
    // a square of 100 and keeps only y 25 to 75. If the clip of 50 were read in view box units it
    // would be 500 wide, and 75,50 would be green.
    expect_drawn({
        {"overflow hidden by default", R"~(<svg x="10" y="10" width="40" height="40"><rect width="80" height="80" fill="green"/></svg>)~",
         {{30, 30, kGreen}, {70, 70, kNone}}},
        {"overflow visible", R"~(<svg x="10" y="10" width="40" height="40" overflow="visible"><rect width="80" height="80" fill="green"/></svg>)~",
         {{30, 30, kGreen}, {70, 70, kGreen}}},
        {"overflow auto shows everything", R"~(<svg x="10" y="10" width="40" height="40" style="overflow:auto"><rect width="80" height="80" fill="green"/></svg>)~",
         {{70, 70, kGreen}}},
        {"percentages of the nearest viewport", R"~(<svg width="50" height="50"><rect width="50%" height="50%" fill="green"/></svg>)~",
         {{20, 20, kGreen}, {30, 30, kNone}}},
        {"percentages of a view box", R"~(<svg width="100" height="100" viewBox="0 0 50 50"><rect width="50%" height="100%" fill="green"/></svg>)~",
         {{40, 50, kGreen}, {60, 50, kNone}}},
        {"a nested viewport's own size in percentages", R"~(<svg x="50%" width="50%" height="100%"><rect width="100%" height="100%" fill="green"/></svg>)~",
         {{75, 50, kGreen}, {25, 50, kNone}}},
        {"a viewport inside a viewport", R"~(<svg x="20" y="20" width="60" height="60" viewBox="0 0 10 10"><svg x="5" width="5" height="10"><rect width="100" height="100" fill="green"/></svg></svg>)~",
         {{65, 50, kGreen}, {35, 50, kNone}, {90, 50, kNone}}},
        {"a slice cut to its viewport", R"~(<svg x="0" y="25" width="100" height="50" viewBox="0 0 10 10" preserveAspectRatio="xMidYMid slice"><rect width="10" height="10" fill="green"/></svg>)~",
         {{50, 50, kGreen}, {50, 10, kNone}, {50, 90, kNone}}},
        {"a clip path on the nested viewport itself", R"~(<clipPath id="c"><rect width="50" height="100"/></clipPath><svg width="100" height="100" clip-path="url(#c)"><rect width="100" height="100" fill="green"/></svg>)~",
         {{25, 50, kGreen}, {75, 50, kNone}}},
        {"its clip path in its user space, not its view box's", R"~(<clipPath id="c"><rect width="50" height="100"/></clipPath><svg width="100" height="100" viewBox="0 0 10 10" clip-path="url(#c)"><rect width="10" height="10" fill="green"/></svg>)~",
         {{25, 50, kGreen}, {75, 50, kNone}}},
        {"a mask on the nested viewport", R"~(<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect y="50" width="100" height="50" fill="white"/></mask><svg x="10" y="10" width="80" height="80" mask="url(#m)"><rect width="100" height="100" fill="green"/></svg>)~",
         {{50, 75, kGreen}, {50, 25, kNone}, {95, 75, kNone}}},
        {"a zero-sized viewport draws nothing", R"~(<svg width="0" height="50"><rect width="100" height="100" fill="green"/></svg>)~",
         {{20, 20, kNone}}},
    });
}

// The symbol's rectangle fills its view box, so the green area is the viewport itself. On its own
// the geometry covers x 20 to 60 and y 30 to 70, with one empty probe beyond each side. A size on
// the use replaces the symbol's, giving 20 to 40 by 30 to 50, while its x and y are added, giving
// 30 to 70 by 40 to 80. With overflow visible the content still starts at the symbol's 10,10, so
// 5,5 stays empty.
TEST(SvgFidelityClip, SymbolsPlaceTheirViewportByTheirOwnGeometry) {
    // Takes two sets of attributes, the first for the symbol and the second for the use; an empty
    // one leaves that element without geometry.
    const auto symbol = [](std::string_view geometry, std::string_view use) {
        return fmt::format(R"~(<symbol id="s" {} viewBox="0 0 10 10"><rect width="10" height="10" fill="green"/></symbol><use href="#s" {}/>)~",
                           geometry, use);
    };
    // The independent reader installed here sizes every symbol as its use's viewport: only the renderer is read
    // where the symbol has geometry of its own.
    expect_drawn({
        {"the whole viewport without geometry", symbol("", ""), {{5, 5, kGreen}, {95, 95, kGreen}}},
        {"its own x, y, width and height", symbol(R"~(x="20" y="30" width="40" height="40")~", ""),
         {{25, 35, kGreen}, {55, 65, kGreen}, {15, 50, kNone}, {40, 25, kNone}, {65, 50, kNone}, {40, 75, kNone}}, false},
        {"the use's size over the symbol's", symbol(R"~(x="20" y="30" width="40" height="40")~", R"~(width="20" height="20")~"),
         {{30, 40, kGreen}, {45, 55, kNone}, {15, 35, kNone}}, false},
        {"the use's x and y added to the symbol's", symbol(R"~(x="20" y="30" width="40" height="40")~", R"~(x="10" y="10")~"),
         {{35, 45, kGreen}, {65, 75, kGreen}, {25, 35, kNone}, {75, 85, kNone}}, false},
        {"percentages of the use's viewport", symbol(R"~(x="50%" width="50%" height="50%")~", ""),
         {{75, 25, kGreen}, {25, 25, kNone}, {75, 75, kNone}}, false},
        {"clipped to its viewport", R"~(<symbol id="s" x="10" y="10" width="30" height="30"><rect width="100" height="100" fill="green"/></symbol><use href="#s"/>)~",
         {{20, 20, kGreen}, {50, 50, kNone}, {5, 5, kNone}}, false},
        {"its overflow visible", R"~(<symbol id="s" x="10" y="10" width="30" height="30" overflow="visible"><rect width="100" height="100" fill="green"/></symbol><use href="#s"/>)~",
         {{20, 20, kGreen}, {50, 50, kGreen}, {5, 5, kNone}}, false},
    });
}

// What a pattern doesn't state itself is taken from the one it refers to, attribute by attribute,
// but content is taken only when it has none. In the second case the referenced content is red, so
// any mixing of the two would show at 5,50, which has to be empty.
TEST(SvgFidelityClip, PatternsInheritThroughHrefAndNest) {
    // Most probes can be checked by the remainder within a tile. With tiles of 20, green up to 10,
    // x 45 gives 5 and is green, while 15 is not. Scaled by 2 the period is 40 with green up to
    // 20, so 50 falls on 10. The view box of 10 by 20 fits a tile of 50 at 2.5 and covers 25
    // pixels from the left. The straight lines have a box without area, which doesn't matter to a
    // user-space pattern. In the nested case 7,10 hits an inner gap and 2,40 the unfilled lower
    // half of the outer tile.
    expect_drawn({
        {"attributes and content through href",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20"><rect width="10" height="20" fill="green"/></pattern>
             <pattern id="q" href="#p"/><rect width="100" height="100" fill="url(#q)"/>)~",
         {{5, 50, kGreen}, {15, 50, kNone}, {45, 50, kGreen}}},
        {"own content in place of the referenced one",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20"><rect width="10" height="20" fill="red"/></pattern>
             <pattern id="q" href="#p"><rect x="10" width="10" height="20" fill="green"/></pattern><rect width="100" height="100" fill="url(#q)"/>)~",
         {{15, 50, kGreen}, {5, 50, kNone}}},
        {"a pattern transform through href",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20" patternTransform="scale(2)"><rect width="10" height="20" fill="green"/></pattern>
             <pattern id="q" href="#p"/><rect width="100" height="100" fill="url(#q)"/>)~",
         {{10, 50, kGreen}, {30, 50, kNone}, {50, 50, kGreen}}},
        {"a view box met inside the tile",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="50" height="50" viewBox="0 0 10 20" preserveAspectRatio="xMinYMid meet"><rect width="10" height="20" fill="green"/></pattern>
             <rect width="100" height="100" fill="url(#p)"/>)~",
         {{10, 25, kGreen}, {40, 25, kNone}}},
        {"a pattern on a straight line's stroke",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="10"><rect width="10" height="10" fill="green"/></pattern>
             <line x1="10" y1="50" x2="90" y2="50" stroke="url(#p)" stroke-width="20"/><path d="M50 70 V90" stroke="url(#p)" stroke-width="20"/>)~",
         {{25, 45, kGreen}, {35, 45, kNone}, {45, 55, kGreen}, {5, 50, kNone}, {50, 30, kNone}, {45, 80, kGreen}, {55, 80, kNone}}},
        {"a pattern inside a pattern",
         R"~(<pattern id="inner" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="5" height="10" fill="green"/></pattern>
             <pattern id="p" patternUnits="userSpaceOnUse" width="50" height="50"><rect width="50" height="25" fill="url(#inner)"/></pattern>
             <rect width="100" height="100" fill="url(#p)"/>)~",
         {{2, 10, kGreen}, {7, 10, kNone}, {2, 40, kNone}}},
    });
}

}  // namespace
}  // namespace zelto
