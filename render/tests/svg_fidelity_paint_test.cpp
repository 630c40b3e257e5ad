// Paint fallbacks, patterns at their edges, the outer svg element's size, encoding and namespaces, and
// conditional processing, drawn as SVG draws them (see svg_fidelity_fixture.hpp).

#include "svg_fidelity_fixture.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {
namespace {

using namespace svg_fidelity;

// The stops run across the painted shape's own box, since no gradientUnits is given: over a
// 100-wide rectangle x = 2 is almost pure green and x = 90 almost pure blue. A case that paints
// with url(#g) has to put this text in its own drawing. The raw strings here are delimited with ~
// because text such as url(#g)" holds the two characters that would end a plain raw string.
const std::string kGradient = R"~(<linearGradient id="g"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/></linearGradient>)~";

// Probe places are chosen so that the wrong reading shows another colour. With url(#g)x the whole
// fill is invalid and the group's green is inherited; had the gradient been painted, x = 90 would
// be nearly blue. The capital URL is probed at x = 2, where the gradient is still green. On the
// lines, the empty probe at 5 shows that the stroke ends at 10, where the line does.
TEST(SvgFidelityPaint, FallbacksForMissingServersAndBoxesWithoutArea) {
    // Colours are compared with alpha multiplied in: 50.2% of 255 is 128, half alpha is 128 of
    // 255, and 128 × 128 / 255 gives the 64 of the green channel.
    const Rgba half_green{0, 64, 0, 128};
    // A case is a name, the SVG text and probes of x, y and expected colour, followed by settings
    // for the comparison. The cases are separate drawings, so ids such as g and p may come back
    // from one to the next.
    expect_drawn({
        {"a missing server's colour", R"~(<rect width="100" height="100" fill="url(#none) green"/>)~", {{50, 50, kGreen}}, true, false, 0.01},
        {"a missing server's currentColor", R"~(<rect width="100" height="100" color="green" fill="url(#none) currentColor"/>)~", {{50, 50, kGreen}}, true, false, 0.01},
        {"a missing server without fallback", R"~(<rect width="100" height="100" fill="url(#none)"/>)~", {{50, 50, kNone}}, true, false, 0.01},
        {"a reference in capitals", kGradient + R"~(<rect width="100" height="100" fill="URL(#g)"/>)~", {{2, 50, kGreen}}, true, false, 0.01},
        {"anything after a reference but a colour", kGradient + R"~(<g fill="green"><rect width="100" height="100" fill="url(#g)x"/></g>)~", {{90, 50, kGreen}}, true, false, 0.01},
        {"a reference to a shape", R"~(<rect id="r" width="1" height="1" fill="none"/><rect width="100" height="100" fill="url(#r) green"/>)~", {{50, 50, kGreen}}, true, false, 0.01},
        {"rgba in percentages", R"~(<rect width="100" height="100" fill="rgba(0%, 50.2%, 0%, 0.5)"/>)~", {{50, 50, half_green}}, true, false, 0.01},
        {"an alpha in percent", R"~(<rect width="100" height="100" fill="rgba(0%, 50.2%, 0%, 50%)"/>)~", {{50, 50, half_green}}, true, false, 0.01},
        {"a space-separated rgb", R"~(<rect width="100" height="100" fill="rgb(0 128 0 / 50%)"/>)~", {{50, 50, half_green}}, true, false, 0.01},
        // A bounding-box server on a line (no height) gives way to the fallback colour, or paints nothing.
        {"a gradient on a line with a fallback", kGradient + R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="url(#g) green" stroke-width="20"/>)~",
         {{50, 50, kGreen}, {5, 50, kNone}}, true, false, 0.01},
        {"a gradient on a line without one", kGradient + R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="url(#g)" stroke-width="20"/>)~", {{50, 50, kNone}}, true, false, 0.01},
        {"a gradient on an upright path", kGradient + R"~(<path d="M50 10 V90" stroke="url(#g) green" stroke-width="20"/>)~",
         {{50, 50, kGreen}, {50, 5, kNone}}, true, false, 0.01},
        {"a pattern on a line", R"~(<pattern id="p" width="1" height="1"><rect width="100" height="100" fill="red"/></pattern>)~"
                                R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="url(#p) green" stroke-width="20"/>)~",
         {{50, 50, kGreen}}, true, false, 0.01},
        // In user space the line's box doesn't matter: the gradient paints.
        {"a user-space gradient on a line",
         R"~(<linearGradient id="u" gradientUnits="userSpaceOnUse" x1="0" x2="100"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/></linearGradient>)~"
         R"~(<line x1="10" y1="50" x2="90" y2="50" stroke="url(#u) red" stroke-width="20"/>)~",
         {{12, 50, {0, 117, 23, 255}}}, true, false, 0.01},
    });
}

// The probes follow from the tile sizes. Half of an 80-wide box starting at 10 gives tiles at 10
// and 50 with green on their first 10 units, so 15 and 55 are green and 35 is empty. The 0.2 tile
// under scale(100) repeats every 20 units with green on the first 10: 9 and 89 lie just inside an
// edge, 95 outside. In the pattern that refers to itself the inner reference paints nothing, while
// the tile's other square is still drawn.
TEST(SvgFidelityPaint, PatternUnitsFallBackAndTinyTilesStaySharp) {
    // The independent reader installed here draws nothing for units it can't read; SVG reads them as the
    // initial value.
    expect_drawn({
        {"invalid pattern units are the bounding box's",
         R"~(<pattern id="p" patternUnits="invalid" width="0.5" height="0.5"><rect width="10" height="10" fill="green"/></pattern><rect x="10" y="10" width="80" height="80" fill="url(#p)"/>)~",
         {{15, 15, kGreen}, {55, 55, kGreen}, {35, 15, kNone}, {25, 25, kNone}}, false},
        {"invalid content units are user space",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" patternContentUnits="bogus" width="20" height="20"><rect width="10" height="10" fill="green"/></pattern><rect x="10" y="10" width="80" height="80" fill="url(#p)"/>)~",
         {{25, 25, kGreen}, {15, 15, kNone}, {45, 45, kGreen}}, false},
        // A tile of a fraction of a unit scaled up a hundred times keeps its edges where they are.
        {"a tiny tile scaled up",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="0.2" height="0.2" patternTransform="scale(100)"><rect width="0.1" height="0.1" fill="green"/></pattern><rect width="100" height="100" fill="url(#p)"/>)~",
         {{9, 45, kGreen}, {5, 5, kGreen}, {15, 5, kNone}, {89, 89, kGreen}, {95, 95, kNone}}, true, false, 0.01},
        {"a pattern defined after its use, through href",
         R"~(<rect x="10" y="10" width="80" height="80" fill="url(#q)"/><pattern id="q" href="#p"/>)~"
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20"><rect width="10" height="10" fill="green"/></pattern>)~",
         {{25, 25, kGreen}, {35, 35, kNone}, {45, 45, kGreen}}, true, false, 0.01},
        {"a pattern painting itself through a child",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20"><rect width="10" height="10" fill="url(#p)"/><rect x="10" y="10" width="10" height="10" fill="green"/></pattern>)~"
         R"~(<rect width="100" height="100" fill="url(#p)"/>)~",
         {{15, 15, kGreen}, {5, 5, kNone}}, true, false, 0.01},
    });
}

// These cases write their own root element, because its size, view box and namespace are what is
// tested. Red marks what must not appear: content in another namespace is skipped by its
// namespace, whatever its local name, while an s: prefix bound to SVG's namespace draws as usual.
TEST(SvgFidelityPaint, TheOuterSvgElementsSizeAndNamespaces) {
    // The root already carries the default SVG namespace, so the attributes passed in must not
    // declare xmlns again: a repeated attribute makes the XML malformed. Prefixed declarations
    // such as xmlns:x are fine.
    const auto whole = [](std::string_view root, std::string_view body) {
        return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" {}>{}</svg>)~", root, body);
    };
    const std::string square = R"~(<rect width="50" height="50" fill="green"/>)~";
    // The square covers only the top left quarter of a 100 × 100 drawing. A wrong scale, or a red
    // shape drawn by mistake, would show at one of the two points.
    const std::vector<Probe> corner{{25, 25, kGreen}, {75, 75, kNone}};
    // The fifth value is true throughout this list, where each text is a complete document; the
    // tests whose cases are fragments pass false or leave it out. In the stretched case x is
    // scaled by 2 and y by 1, so the circle becomes an ellipse from 0 to 100 across. With the
    // aspect ratio kept it would span only 25 to 75, and the probe at x = 95 would be empty.
    expect_drawn({
        {"no size: the view box's", whole(R"~(viewBox="0 0 100 100")~", square), corner, true, true, 0.01},
        {"a negative size counts as none", whole(R"~(width="-10" height="-10" viewBox="0 0 100 100")~", square), corner, true, true, 0.01},
        {"a view box stretched", whole(R"~(width="100" height="100" viewBox="0 0 50 100" preserveAspectRatio="none")~", R"~(<circle cx="25" cy="50" r="25" fill="green"/>)~"),
         {{50, 50, kGreen}, {95, 50, kGreen}, {5, 5, kNone}}, true, true, 0.01},
        {"a prefixed svg", R"~(<s:svg xmlns:s="http://www.w3.org/2000/svg" width="100" height="100"><s:rect width="50" height="50" fill="green"/></s:svg>)~", corner, true, true, 0.01},
        {"an element of another namespace", whole(R"~(xmlns:x="http://example.com/x" width="100" height="100")~", R"~(<x:rect width="100" height="100" fill="red"/>)~" + square),
         corner, true, true, 0.01},
        {"a group of another default namespace", whole(R"~(width="100" height="100")~", R"~(<g xmlns="http://example.com/x"><rect width="100" height="100" fill="red"/></g>)~" + square),
         corner, true, true, 0.01},
        // Nothing inside an element that isn't SVG's is drawn, even what is SVG's again.
        {"SVG's namespace inside another's",
         whole(R"~(width="100" height="100")~", R"~(<x:g xmlns:x="http://example.com/x"><rect x="50" width="50" height="50" fill="red"/></x:g><g xmlns="http://example.com/x"><svg:g xmlns:svg="http://www.w3.org/2000/svg"><svg:rect width="50" height="50" fill="green"/></svg:g></g>)~"),
         {{25, 25, kNone}, {75, 25, kNone}}, true, true, 0.01},
    });
    // A zero side draws nothing and doesn't fail: the drawing's frame comes in empty, with a warning.
    for (const char* root : {R"~(width="0" height="100")~", R"~(width="100" height="0" viewBox="0 0 10 10")~"}) {
        // The second root has a view box as well, which must not stand in for the zero height: a
        // side given as zero differs from a missing or negative one, where the view box decides.
        const auto imported = svg_test::import_ok(whole(root, square));
        // The frame must be there although count() is zero, so the count leaves the frame itself
        // out. ASSERT ends the test here when there is none.
        ASSERT_TRUE(imported.frame) << root;
        EXPECT_EQ(imported.count(), 0u) << root;
        // The whole list is compared, so a second warning or a change in the wording fails as
        // well.
        EXPECT_EQ(imported.warnings, std::vector<std::string>{"the SVG's width or height is zero: nothing of it is drawn"}) << root;
    }
    // Nor does a root not displayed.
    const auto hidden = svg_test::import_ok(whole(R"~(width="100" height="100" style="display: none")~", square));
    // The display is set in a style on the root itself, which has a proper size, so the reason for
    // drawing nothing differs from the zero sides above and has its own warning.
    EXPECT_EQ(hidden.count(), 0u);
    EXPECT_EQ(hidden.warnings, std::vector<std::string>{"the SVG's root is not displayed: nothing of it is drawn"});
    // An embedded SVG without area draws nothing either.
    const auto nested = svg_test::import_ok(in_drawing(
        R"~(<image width="50" height="50" href="data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/%3E"/>)~" + square));
    // The one item counted is the square written after the image; the embedded SVG with width 0
    // adds none, and the import as a whole still succeeds. Its markup uses single quotes and
    // percent-encoded angle brackets to fit inside the href attribute.
    EXPECT_EQ(nested.count(), 1u);
}

// Each case draws the same text twice, once in the encoding under test and once in UTF-8, and the
// two drawings have to agree. The comparison is between pictures, so a byte decoded to the wrong
// character shows as another glyph.
TEST(SvgFidelityPaint, EncodingsNamedInTheXmlDeclarationAreRead) {
    // The texts below ask for a font family by name, so the fonts are scanned before anything is
    // drawn.
    scan_fonts();
    // The same text written in UTF-8 is the hand-made reference.
    const auto doc = [](std::string_view declaration, std::string_view text) {
        // The declaration goes directly before the root with nothing in front of it, since XML
        // allows it only at the very start of the document.
        return fmt::format(R"~({}<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><text x="5" y="60" font-family="DejaVu Sans" font-size="30" fill="green">{}</text></svg>)~",
                           declaration, text);
    };
    // Writes each code point as one 16-bit unit after a byte order mark. That holds for characters
    // up to U+FFFF, which covers the texts used here; higher ones would need surrogate pairs.
    const auto utf16 = [](std::string_view utf8, bool big_endian) {
        std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char32_t c : utf8_decode(utf8)) {
            // The euro sign U+20AC splits into 20 and AC, an ASCII letter into 00 and its own
            // code.
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            // The braces build a string of exactly two characters, so the zero byte that goes with
            // every ASCII character is kept. Appending through a C string would stop at that zero.
            out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    // The warnings field holds the full list expected from the import: empty for the encodings
    // that are known, one message for the one that isn't.
    struct Case {
        const char* what;
        std::string drawn, reference;
        std::vector<std::string> warnings;
    };
    // This is "café €" in UTF-8. The euro sign tells the readings of byte 80 apart: it is the euro
    // in windows-1252 but a control character in strict ISO-8859-1, and the Latin-1 case expects
    // the euro too.
    const std::string cafe = doc("", "caf\xC3\xA9 \xE2\x82\xAC");
    // The letters are U+0416 and U+0438. Windows-1251 writes them C6 E8 and KOI8-R writes them F6
    // C9, so mixing up the two tables would give other letters.
    const std::string cyrillic = doc("", "\xD0\x96\xD0\xB8");
    // The UTF-16 cases have no declaration, so the byte order mark alone has to tell the encoding.
    // For the unknown name the byte E9 becomes U+FFFD, written EF BF BD in the reference, and the
    // ASCII letters before it stay.
    for (const Case& c : std::to_array<Case>({
             {"Latin-1", doc(R"~(<?xml version="1.0" encoding="ISO-8859-1"?>)~", "caf\xE9 \x80"), cafe, {}},
             {"windows-1252 in capitals", doc(R"~(<?xml version='1.0' encoding='WINDOWS-1252'?>)~", "caf\xE9 \x80"), cafe, {}},
             {"windows-1251", doc(R"~(<?xml version="1.0" encoding="windows-1251"?>)~", "\xC6\xE8"), cyrillic, {}},
             {"KOI8-R", doc(R"~(<?xml version="1.0" encoding="KOI8-R"?>)~", "\xF6\xC9"), cyrillic, {}},
             {"UTF-16 little-endian", utf16(cafe, false), cafe, {}},
             {"UTF-16 big-endian", utf16(cafe, true), cafe, {}},
             {"an encoding not known here", doc(R"~(<?xml version="1.0" encoding="x-unknown"?>)~", "caf\xE9"), doc("", "caf\xEF\xBF\xBD"),
              {"the SVG's encoding \"x-unknown\" isn't known: characters outside ASCII were replaced"}},
         })) {
        const auto imported = svg_test::import_ok(c.drawn);
        EXPECT_EQ(imported.warnings, c.warnings) << c.what;
        const auto mine = ours(c.drawn);
        const auto wanted = ours(c.reference);
        // Both drawings are dereferenced below, so the test stops here if either could not be
        // made.
        ASSERT_TRUE(mine && wanted) << c.what;
        // The limit is zero because both texts should decode to the same characters and go through
        // the same drawing code; no tolerance for another renderer is needed.
        EXPECT_LE(share_apart(*mine, *wanted), 0.0) << c.what;
        // Two blank pictures would agree perfectly. Comparing with the same document without text
        // shows that glyphs were really drawn.
        EXPECT_GT(share_apart(*mine, *ours(doc("", ""))), 0.01) << c.what << ": the text is drawn";
    }
    // Without a declaration, or declared UTF-8, text that isn't UTF-8 stays refused.
    for (const std::string& bad : {doc("", "caf\xE9"), doc(R"~(<?xml version="1.0" encoding="UTF-8"?>)~", "caf\xE9")}) {
        // Each text is imported into a new document, so nothing left from the first attempt can
        // affect the second.
        Document d = doc_new_document("D");
        const auto r = svg_import(d, svg_test::as_bytes(bad), d.pages.front(), 0, 0, "Drawing");
        // error() is read only when the import failed. A success turns into the word "imported",
        // which fails the comparison with a readable message.
        EXPECT_EQ(r ? std::string("imported") : r.error(), "the SVG data is not UTF-8 text");
    }
}

// An unknown keyword makes its declaration count for nothing, as if it had not been written. What
// applies then is the next source in line: the presentation attribute under an invalid style, the
// parent's value for an inherited property, or the initial value when no ancestor sets one. If
// bogus were read as visible, the first two cases would show red. The invalid line cap ends the
// stroke at 20; a round or square cap would reach 10 and colour the probe at 15.
TEST(SvgFidelityPaint, KeywordsOutsideTheirPropertysWordsAreDropped) {
    // Both squares run in the same direction, so the nonzero rule would fill the middle and only
    // even-odd leaves a hole from 30 to 70. The probe at 50, 50 tells the two rules apart. The
    // text is the d attribute alone; each case closes the element after it.
    const std::string ring = R"~(d="M10 10H90V90H10Z M30 30H70V70H30Z")~";
    expect_drawn({
        {"an invalid visibility inherits hidden", R"~(<g visibility="hidden"><rect width="50" height="50" fill="red" visibility="bogus"/></g>)~",
         {{25, 25, kNone}}, true, false, 0.01},
        {"an invalid style leaves the attribute", R"~(<rect width="50" height="50" fill="red" visibility="hidden" style="visibility: bogus"/>)~",
         {{25, 25, kNone}}, true, false, 0.01},
        {"an invalid fill rule inherits even-odd", R"~(<g fill-rule="evenodd"><path fill="green" fill-rule="odd" )~" + ring + "/></g>",
         {{20, 20, kGreen}, {50, 50, kNone}}, true, false, 0.01},
        {"an invalid line cap is butt", R"~(<path d="M20 50H80" stroke="green" stroke-width="20" stroke-linecap="flat"/>)~",
         {{50, 50, kGreen}, {15, 50, kNone}}, true, false, 0.01},
        {"keywords in any case", R"~(<path fill="green" fill-rule="EvenOdd" )~" + ring + "/>", {{20, 20, kGreen}}, true, false, 0.01},
    });
}

// The choice depends on the conditions alone and is made once. A first child that passes is taken
// even if it then draws nothing, and the later ones are not tried; red on those later shapes shows
// when that rule is broken. A child from another namespace is no candidate and is skipped.
TEST(SvgFidelityPaint, SwitchDrawsItsFirstChildWhoseConditionsHoldAndLanguagesMatchEnglish) {
    // The second rectangle has no condition and so takes over when the language doesn't match:
    // green means the language was accepted, blue that it was not.
    const auto pick = [](std::string_view lang) {
        return fmt::format(R"~(<switch><rect systemLanguage="{}" width="50" height="50" fill="green"/><rect width="50" height="50" fill="blue"/></switch>)~", lang);
    };
    // The independent reader takes its language from the machine's settings: hand-made probes.
    const std::vector<Probe> first{{25, 25, kGreen}}, second{{25, 25, kBlue}};
    // A language tag matches when it is en, in any case, or starts with en followed by a hyphen:
    // en-US and EN-gb pass while eng does not. A list passes when one of its entries does, with
    // the spaces around them ignored, and an empty value matches nothing. Outside a switch the
    // attribute still decides whether its element is drawn.
    expect_drawn({
        {"en", pick("en"), first, false},
        {"a region", pick("en-US"), first, false},
        {"another case", pick("EN-gb"), first, false},
        {"in a list with spaces", pick("ru , en "), first, false},
        {"another language", pick("ru"), second, false},
        {"a prefix that is not a subtag", pick("eng"), second, false},
        {"empty", pick(""), second, false},
        {"outside a switch", R"~(<rect systemLanguage="fr" width="50" height="50" fill="red"/><rect x="50" systemLanguage="en" width="50" height="50" fill="green"/>)~",
         {{25, 25, kNone}, {75, 25, kGreen}}, false},
        // The first element is the one drawn even where it draws nothing.
        {"a gradient first", R"~(<switch><linearGradient id="x"/><rect width="50" height="50" fill="red"/></switch>)~", {{25, 25, kNone}}, true, false, 0.01},
        {"a foreign object first", R"~(<switch><foreignObject width="50" height="50"/><rect width="50" height="50" fill="red"/></switch>)~", {{25, 25, kNone}}, true, false, 0.01},
        {"an element of another namespace is passed over",
         R"~(<switch><x:any xmlns:x="http://example.com/x"/><rect width="50" height="50" fill="green"/></switch>)~", first, false},
        {"unknown extensions fail", R"~(<switch><rect requiredExtensions="http://example.com/x" width="50" height="50" fill="red"/><rect width="50" height="50" fill="green"/></switch>)~",
         first, true, false, 0.01},
        // Display and visibility play no part in the choice: a chosen child not displayed leaves it empty.
        {"a first child not displayed", R"~(<switch><rect display="none" width="50" height="50" fill="red"/><rect width="50" height="50" fill="red"/></switch>)~",
         {{25, 25, kNone}}, true, false, 0.01},
        {"a first child hidden", R"~(<switch><rect visibility="hidden" width="50" height="50" fill="red"/><rect width="50" height="50" fill="red"/></switch>)~",
         {{25, 25, kNone}}, true, false, 0.01},
        {"a first group whose children are not displayed",
         R"~(<switch><g><rect display="none" width="50" height="50" fill="red"/></g><rect width="50" height="50" fill="red"/></switch>)~",
         {{25, 25, kNone}}, true, false, 0.01},
    });
}

// Each drawing is set against one that writes the result out by hand. Scaling by 0.5 about 50, 50
// moves the origin by 50 − 0.5 × 50 = 25 on both axes, hence translate(25 25) scale(0.5). In the
// context-stroke case the use has a stroke width of 0: its blue reaches the letters as their fill,
// and no outline is added that the reference lacks.
TEST(SvgFidelityPaint, TextTakesContextPaintAndTransformOrigins) {
    scan_fonts();
    struct Case {
        const char* what;
        std::string drawn, reference;
    };
    // Both sides of a case share these attributes, so a difference can only come from the paint or
    // the transform. Bold letters at size 50 cover enough pixels for the blank check below to tell
    // them from nothing.
    const std::string face = R"~(font-family="DejaVu Sans" font-weight="bold" font-size="50")~";
    // The independent reader installed here draws no context paint on text and no transform origin on
    // it: the reference is the same text written out.
    for (const Case& c : std::to_array<Case>({
             {"context-fill through a use", fmt::format(R"~(<defs><text id="t" x="5" y="70" {} fill="context-fill">HI</text></defs><use href="#t" fill="green"/>)~", face),
              fmt::format(R"~(<text x="5" y="70" {} fill="green">HI</text>)~", face)},
             {"context-stroke as a fill", fmt::format(R"~(<defs><text id="t" x="5" y="70" {} fill="context-stroke">HI</text></defs><use href="#t" stroke="blue" stroke-width="0"/>)~", face),
              fmt::format(R"~(<text x="5" y="70" {} fill="blue">HI</text>)~", face)},
             {"a transform origin", fmt::format(R"~(<text x="5" y="70" {} fill="green" transform="scale(0.5)" transform-origin="50 50">HI</text>)~", face),
              fmt::format(R"~(<text x="5" y="70" {} fill="green" transform="translate(25 25) scale(0.5)">HI</text>)~", face)},
         })) {
        const auto mine = ours(in_drawing(c.drawn));
        const auto wanted = ours(in_drawing(c.reference));
        ASSERT_TRUE(mine && wanted) << c.what;
        // The two texts reach the same picture by different ways, so a tenth of a percent of the
        // pixels may differ, unlike in the encoding test, where none may.
        EXPECT_LE(share_apart(*mine, *wanted), 0.001) << c.what;
        EXPECT_GT(share_apart(*mine, *ours(in_drawing(""))), 0.01) << c.what << ": the text is drawn";
    }
}

// A marker filled with context-stroke continues the path's gradient as if it were part of the
// path: bounding-box units refer to the path's box and user space is the path's, not the marker's.
// Expected colours are taken at pixel centres. In the scaled case pixel 35 has its centre at 35.5,
// which scale(2) brings back to 17.75 in the path's space, so t is 0.1775.
TEST(SvgFidelityPaint, ContextPaintKeepsTheMarkedPathsBoxAndUserSpace) {
    // The colour t of the way from green to blue.
    const auto at = [](double t) { return Rgba{0, int(std::lround(128 * (1 - t))), int(std::lround(255 * t)), 255}; };
    const std::string user = R"~(<linearGradient id="u" gradientUnits="userSpaceOnUse" x1="0" x2="100"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/></linearGradient>)~";
    // Without markerUnits the marker grows with the stroke width: at width 2 its 20 units become
    // 40, from 30 to 70 around the path's end at 50. The gradient must not grow with it.
    const std::string marker = R"~(<marker id="m" markerWidth="20" markerHeight="20" refX="10" refY="10" overflow="visible"><rect width="20" height="20" fill="context-stroke"/></marker>)~";
    // In user space units the marker stays 40 wide whatever the stroke width. Centred on the
    // path's end at 60, 70 it spans x from 40 to 80, while the path's box runs from 10 to 60.
    // Pixel 42 is at (42.5 − 10) / 50 = 0.65, and 75 lies past the box, where the last colour
    // continues.
    const std::string big = R"~(<marker id="m" markerWidth="40" markerHeight="40" refX="20" refY="20" markerUnits="userSpaceOnUse"><rect width="40" height="40" fill="context-stroke"/></marker>)~";
    // The independent reader installed here paints context paints in the marker's own space and box.
    expect_drawn({
        {"a bounding-box gradient over the path's box", kGradient + big + R"~(<path d="M10 30 L60 70" stroke="url(#g)" stroke-width="4" marker-end="url(#m)"/>)~",
         {{42, 60, at(0.65)}, {75, 60, at(1)}}, false},
        {"a user-space gradient in the path's space, the marker scaled", user + marker + R"~(<path d="M10 50 L50 50" stroke="url(#u)" stroke-width="2" marker-end="url(#m)"/>)~",
         {{35, 40, at(0.355)}, {65, 40, at(0.655)}}, false},
        // The path's user space is scaled: so is the gradient, over twice the width.
        {"under a transform of the marked path", user + marker + R"~(<path d="M5 25 L25 25" transform="scale(2)" stroke="url(#u)" marker-end="url(#m)"/>)~",
         {{35, 40, at(0.1775)}, {65, 40, at(0.3275)}}, false},
        {"a use's context in its own box", kGradient + R"~(<defs><rect id="r" width="80" height="80" fill="context-fill"/></defs><use href="#r" x="10" y="10" fill="url(#g)"/>)~",
         {{12, 50, at(0.025)}, {88, 50, at(0.975)}}},
    });
}

// Each probe set also rules out a turn about 0, 0. The halved gradient runs from 25 to 75; about
// zero it would end at 50 and be blue there. The doubled pattern has 40-unit tiles starting at
// −10, 30 and 70 with green on their first 20, so 45 and 85 are green; about zero, 15 and 55 would
// be. The halved clip path covers x 25 to 50 and y 25 to 75.
TEST(SvgFidelityPaint, TransformOriginsOfGradientsPatternsAndClipPaths) {
    // at(0) is the start colour, also where the gradient has not begun yet, and at(1) the end
    // colour beyond its last stop. Halfway is 0, 64, 128.
    const auto at = [](double t) { return Rgba{0, int(std::lround(128 * (1 - t))), int(std::lround(255 * t)), 255}; };
    // The green rectangle fills the whole drawing, so what remains visible is exactly the clip
    // path's shape. Each case that uses it has to define its clip path under the id c.
    const std::string full = R"~(<rect width="100" height="100" fill="green" clip-path="url(#c)"/>)~";
    // The independent reader installed here turns these about their coordinates' origin: hand-made probes.
    expect_drawn({
        {"a user-space gradient halved about the middle",
         R"~(<linearGradient id="u" gradientUnits="userSpaceOnUse" x1="0" x2="100" gradientTransform="scale(0.5)" transform-origin="50 50"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/></linearGradient>)~"
         R"~(<rect width="100" height="100" fill="url(#u)"/>)~",
         {{20, 50, at(0)}, {50, 50, at(0.5)}, {80, 50, at(1)}}, false},
        {"in a style, by keyword",
         R"~(<linearGradient id="u" gradientUnits="userSpaceOnUse" x1="0" x2="100" gradientTransform="scale(0.5)" style="transform-origin: center"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/></linearGradient>)~"
         R"~(<rect width="100" height="100" fill="url(#u)"/>)~",
         {{20, 50, at(0)}, {50, 50, at(0.5)}, {80, 50, at(1)}}, false},
        {"a pattern doubled about the middle",
         R"~(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20" patternTransform="scale(2)" transform-origin="50 50"><rect width="10" height="10" fill="green"/></pattern>)~"
         R"~(<rect width="100" height="100" fill="url(#p)"/>)~",
         {{15, 15, kNone}, {55, 55, kNone}, {45, 45, kGreen}, {85, 85, kGreen}}, false},
        {"a clip path halved about the middle",
         R"~(<clipPath id="c" transform="scale(0.5)" transform-origin="50 50"><rect width="50" height="100"/></clipPath>)~" + full,
         {{30, 50, kGreen}, {40, 70, kGreen}, {20, 50, kNone}, {50, 20, kNone}}, false},
        {"a bounding-box clip path about its own coordinates",
         R"~(<clipPath id="c" clipPathUnits="objectBoundingBox" transform="scale(0.5)" transform-origin="0.5 0.5"><rect width="1" height="1"/></clipPath>)~" + full,
         {{50, 50, kGreen}, {10, 10, kNone}, {80, 80, kNone}}, false},
        {"an origin without a transform changes nothing",
         R"~(<clipPath id="c" transform-origin="50 50"><rect width="50" height="100"/></clipPath>)~" + full, {{25, 50, kGreen}, {75, 50, kNone}}},
        // In bounding-box units the origin is a point of those units: lengths are fractions of the box,
        // and percentages of the view box (its 100 × 100) are read as so many boxes.
        {"a bounding-box gradient halved about the box's middle",
         R"~(<linearGradient id="b" gradientTransform="scale(0.5)" transform-origin="0.5 0.5"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/></linearGradient>)~"
         R"~(<rect x="20" width="60" height="100" fill="url(#b)"/>)~",
         {{30, 50, at(0)}, {50, 50, at(0.5)}, {70, 50, at(1)}}, false},
        {"a bounding-box gradient about a percentage",
         R"~(<linearGradient id="b" gradientTransform="scale(0.5)" style="transform-origin: 50% 50%"><stop offset="0" stop-color="green"/><stop offset="1" stop-color="blue"/></linearGradient>)~"
         R"~(<rect x="20" width="60" height="100" fill="url(#b)"/>)~",
         {{25, 50, at(0)}, {75, 50, at(0)}}, false},
    });
}

// Whatever the property says, and wherever it is set, the picture and the warnings must equal
// those of the bare shapes. That includes a value that is no keyword at all, which is dropped
// without a message.
TEST(SvgFidelityPaint, CrispEdgesAreDrawnAntiAliasedAndNothingIsSaidLeftOut) {
    // Layers have no setting for edges without anti-aliasing: the shapes come in as they are, smooth,
    // and with nothing left out the import warns of nothing.
    const std::string shapes = R"~(<rect x="10.5" y="10" width="30" height="30" fill="green"/><circle cx="70" cy="70" r="20" fill="green"/>)~";
    struct Case {
        const char* what;
        std::string body;
    };
    // The sheet case names only the circle, so one shape has the property and the other doesn't.
    // In the nested case the inner group's auto overrides the outer crispEdges for both shapes.
    for (const Case& c : std::to_array<Case>({
             {"on each shape", R"~(<g shape-rendering="crispEdges">)~" + shapes + "</g>"},
             {"speed over precision", R"~(<g style="shape-rendering: optimizeSpeed">)~" + shapes + "</g>"},
             {"in any case", R"~(<g shape-rendering="CRISPEDGES">)~" + shapes + "</g>"},
             {"in a sheet", R"~(<style>circle { shape-rendering: crispEdges }</style>)~" + shapes},
             {"geometric precision", R"~(<g shape-rendering="geometricPrecision">)~" + shapes + "</g>"},
             {"an invalid value", R"~(<g shape-rendering="crisp">)~" + shapes + "</g>"},
             {"turned back for the shapes", R"~(<g shape-rendering="crispEdges"><g shape-rendering="auto">)~" + shapes + "</g></g>"},
         })) {
        const std::string text = in_drawing(c.body);
        EXPECT_EQ(svg_test::import_ok(text).warnings, std::vector<std::string>{}) << c.what;
        // Drawn as without the property: the rectangle's left edge half covers its column.
        const auto mine = ours(text), plain = ours(in_drawing(shapes));
        ASSERT_TRUE(mine && plain) << c.what;
        // No pixel may differ, since the property must leave the drawing unchanged, not merely
        // close to it.
        EXPECT_EQ(share_apart(*mine, *plain), 0) << c.what;
        // The rectangle starts at x = 10.5, so column 10 is half covered: alpha 128 and green 64
        // with alpha multiplied in. Crisp edges would make this pixel either full or empty. Row 20
        // lies well inside the rectangle, so only the left edge counts.
        EXPECT_TRUE(near(pixel(*mine, 10, 20), Rgba{0, 64, 0, 128})) << c.what << ": " << fmt::format("{}", fmt::join(pixel(*mine, 10, 20), " "));
    }
}

// An em inside referenced content is measured by the font size of the referenced element or its
// ancestors in the document, not by that of the element using it. This is checked for clip paths,
// masks, markers and patterns, and for a text that gets its family, weight and size from the clip
// path around it.
TEST(SvgFidelityPaint, ReferencedContentTakesItsFontSizeFromWhereItIsWritten) {
    scan_fonts();
    // Two em of 25 are 50 units: the left half; the painted element's own size (10) plays no part.
    const std::string painted = R"~(<rect width="100" height="100" fill="green" font-size="10" )~";
    // With the painted element's size of 10, 2em would be 20 units and the probe at 40 would be
    // empty. The probe at 60 fails if the content is wider than 50 or isn't applied at all.
    const std::vector<Probe> left{{40, 50, kGreen}, {60, 50, kNone}};
    expect_drawn({
        {"in a clip path", R"~(<clipPath id="c" font-size="25"><rect width="2em" height="100"/></clipPath>)~" + painted + R"~(clip-path="url(#c)"/>)~",
         left, true, false, 0.01},
        {"from the clip path's ancestors", R"~(<g font-size="25"><clipPath id="c"><rect width="2em" height="100"/></clipPath></g>)~" + painted + R"~(clip-path="url(#c)"/>)~",
         left, true, false, 0.01},
        {"in a mask", R"~(<mask id="m" font-size="25" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect width="2em" height="100" fill="white"/></mask>)~" + painted +
                          R"~(mask="url(#m)"/>)~",
         left, true, false, 0.01},
        {"in a marker", R"~(<marker id="k" font-size="25" markerUnits="userSpaceOnUse" markerWidth="100" markerHeight="100"><rect width="2em" height="100" fill="green"/></marker>)~"
                        R"~(<path d="M0 0 H1" font-size="10" marker-start="url(#k)"/>)~",
         left, true, false, 0.01},
        {"in a pattern", R"~(<pattern id="p" font-size="25" patternUnits="userSpaceOnUse" width="100" height="100"><rect width="2em" height="100" fill="green"/></pattern>)~"
                         R"~(<rect width="100" height="100" font-size="10" fill="url(#p)"/>)~",
         left, true, false, 0.01},
        {"a text in a clip path", R"~(<clipPath id="c" font-family="DejaVu Sans" font-weight="bold" font-size="50"><text x="5" y="60">HI</text></clipPath>)~" + painted +
                                      R"~(clip-path="url(#c)"/>)~",
         {{12, 40, kGreen}, {12, 80, kNone}}, true, false, 0.01},
    });
}

// Text stays text only while one stroke serves all its spans. A span with another paint, another
// width or no stroke makes the whole text come in as outlines, announced by a warning; spans that
// differ only in fill do not.
TEST(SvgFidelityPaint, TextWhoseSpansAreStrokedApartComesAsOutlines) {
    scan_fonts();
    const std::string face = R"~(x="5" y="70" font-family="DejaVu Sans" font-weight="bold" font-size="50")~";
    const std::string outlined = "text whose spans are stroked differently came in as outlines";
    struct Case {
        const char* what;
        std::string body;
        bool outlines;
    };
    // The first three cases each change one thing about the stroke: its paint, its width, its
    // presence. The last keeps a single gradient stroke while the fill changes, so it must not be
    // outlined.
    for (const Case& c : std::to_array<Case>({
             {"a span stroked with a gradient", kGradient + "<text " + face + R"~( fill="green">H<tspan stroke="url(#g)" stroke-width="4">IH</tspan></text>)~", true},
             {"a span stroked wider", "<text " + face + R"~( fill="green" stroke="blue">H<tspan stroke-width="6">I</tspan></text>)~", true},
             {"a span unstroked", "<text " + face + R"~( fill="green" stroke="blue" stroke-width="4">H<tspan stroke="none">I</tspan></text>)~", true},
             // One stroke over spans of other fills stays text: its gradient is resolved once per span.
             {"spans filled apart", kGradient + "<text " + face + R"~( fill="green" stroke="url(#g)" stroke-width="3">H<tspan fill="blue">I</tspan></text>)~", false},
         })) {
        const std::string text = in_drawing(c.body);
        const auto imported = svg_test::import_ok(text);
        // Only this message is counted, so other warnings don't matter here. It has to come
        // exactly once for a text that is outlined and not at all for one that stays text.
        EXPECT_EQ(std::ranges::count(imported.warnings, outlined), c.outlines ? 1 : 0) << c.what;
        const auto mine = ours(text);
        ASSERT_TRUE(mine) << c.what;
        // When the reader gives no picture the comparison is skipped, and the case rests on the
        // warning and on the drawing having been made.
        if (const auto reference = theirs(text)) {
            const double share = share_apart(*mine, *reference);
            // The share is a fraction, so 0.0123 prints as 1.23. It is printed before the check
            // and so shows for passing cases too.
            std::cout << c.what << ": " << fmt::format("{:.2f}", 100 * share) << " % of pixels apart from the reader\n";
            // Two percent of the pixels may differ, more than elsewhere in these tests, because
            // the letters' edges come from two separate renderers.
            EXPECT_LE(share, 0.02) << c.what;
        }
    }
}

}  // namespace
}  // namespace zelto
