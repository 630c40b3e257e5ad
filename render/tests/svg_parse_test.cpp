// The simplified SVG tree: the style cascade, units, viewports, `use`/`symbol`/`switch`, visibility,
// path data, paint servers, clip paths and masks, and the bounds on hostile references.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "svg_import_fixture.hpp"
#include "svg_parse_tree.hpp"
#include "svg_parse_values.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {
namespace {

using svg_test::as_bytes;

// Wraps `body` in a root element with both namespaces declared. The body is a format argument, not
// part of the format string, so the braces of a style sheet in it need no doubling. Passing other
// root attributes replaces the 100 × 100 size altogether.
std::string parse_svg(std::string_view body, std::string_view root_attrs = R"~(width="100" height="100")~") {
    return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" {}>{}</svg>)~",
                       root_attrs, body);
}

// On failure this records the error together with the SVG text and returns an empty tree, so a
// caller can go on and fail on its own checks. Tests that expect an error call svg_parse directly.
SvgTree parse_ok(const std::string& text) {
    auto t = svg_parse(as_bytes(text));
    EXPECT_TRUE(t) << (t ? "" : t.error()) << "\n" << text;
    return t ? std::move(*t) : SvgTree{};
}

// Paths in paint order, depth first.
std::vector<const SvgPath*> paths(const SvgGroup& g) {
    // The pointers refer into the tree, which has to outlive the list. Just the children are
    // walked: images are passed over, and the content of a group's clip or mask is not entered, so
    // tests call this on that content separately.
    std::vector<const SvgPath*> out;
    for (const SvgNode& n : g.children) {
        if (const auto* sub = std::get_if<std::unique_ptr<SvgGroup>>(&n)) {
            auto more = paths(**sub);
            out.insert(out.end(), more.begin(), more.end());
        } else if (const auto* p = std::get_if<SvgPath>(&n)) {
            out.push_back(p);
        }
    }
    return out;
}

// Turns a paint into a short string so that tables can state the expected result as text: a colour
// as `#RRGGBB`, a paint server by its kind.
std::string paint_text(const SvgPaint& p, float opacity) {
    std::string s;
    if (const auto* c = std::get_if<SvgRgb>(&p)) s = fmt::format("#{:02X}{:02X}{:02X}", c->r, c->g, c->b);
    else if (std::holds_alternative<std::shared_ptr<const SvgLinearGradient>>(p)) s = "linear";
    else if (std::holds_alternative<std::shared_ptr<const SvgRadialGradient>>(p)) s = "radial";
    else s = "pattern";
    if (opacity != 1) s += fmt::format("@{:g}", opacity);
    return s;
}

// A path without a fill at all reads as "none", which keeps it apart from a black fill, the
// initial value.
std::string fill_text(const SvgPath& p) { return p.fill ? paint_text(p.fill->paint, p.fill->opacity) : "none"; }
std::string stroke_text(const SvgPath& p) { return p.stroke ? paint_text(p.stroke->paint, p.stroke->opacity) : "none"; }

// The fill of the one path the document draws (id "t" when it draws several).
std::string target_fill(const std::string& text) {
    // The first path with id "t" decides; without one the document must draw exactly one path. A
    // `<rect/>` without a size makes no path, so tests can use it as a sibling that counts for
    // selectors but not here.
    const SvgTree tree = parse_ok(text);
    for (const SvgPath* p : paths(tree.root))
        if (p->id == "t") return fill_text(*p);
    const auto all = paths(tree.root);
    // Any other number of paths becomes a text such as "3 paths", so the comparison fails with the
    // reason in its message.
    return all.size() == 1 ? fill_text(*all[0]) : fmt::format("{} paths", all.size());
}

// Rebuilds the outline and measures it in the path's own coordinates: neither abs_transform nor
// the stroke width is included. `p` holds the points of a verb in order, with the end point last:
// two numbers for a move or line, four for a quad, six for a cubic.
Rect box_of(const SvgPath& p) {
    BezPath b;
    for (const SvgPathEl& e : p.data) {
        if (e.verb == SvgVerb::move) b.move_to({e.p[0], e.p[1]});
        else if (e.verb == SvgVerb::line) b.line_to({e.p[0], e.p[1]});
        else if (e.verb == SvgVerb::quad) b.quad_to({e.p[0], e.p[1]}, {e.p[2], e.p[3]});
        else if (e.verb == SvgVerb::cubic) b.cubic_to({e.p[0], e.p[1]}, {e.p[2], e.p[3]}, {e.p[4], e.p[5]});
        else b.close_path();
    }
    // A path without a bounding box gives the zero rectangle.
    return path_bbox(b).value_or(Rect{});
}

TEST(SvgParse, CascadeOrdersAttributesSheetsStyleAndImportance) {
    // The rules that may win each have a colour of their own, so a result names the rule that won.
    // The red ones must not apply: an import after other rules, a print-only block, a hover state,
    // a sibling rule with no sibling present, and a rule inside a comment.
    const std::string sheet = R"~(<style type="text/css">
        /* a comment { fill: red } */
        rect { fill: #010101 }
        * { stroke: none }
        .a { fill: #020202 }
        rect.a.b { fill: #030303 }
        #t { fill: #040404 }
        [data-k] { fill: #050505 }
        [data-k="v"].a.b { fill: #060606 }
        g > rect.c { fill: #070707 }
        svg g rect.d { fill: #080808 }
        .e { fill: #090909 !important }
        @import url(other.css);
        @media print { rect { fill: #FF0000 } }
        rect:hover { fill: #FF0000 }
        rect + rect { fill: #FF0000 }
    </style>)~";
    struct Case {
        const char* what;
        std::string body;
        std::string want;
    };
    // Worked example: with `data-k="v" class="a b"`, the selector `[data-k="v"].a.b` counts three
    // classes and beats `rect.a.b`, which counts two and a type. When the child combinator finds
    // `a` instead of `g` as the parent, the plain `rect` rule is what remains.
    for (const auto& c : std::vector<Case>{
             {"presentation attribute loses to a type rule", R"~(<rect width="1" height="1" fill="#FF0000"/>)~", "#010101"},
             {"a class beats a type", R"~(<rect class="a" width="1" height="1"/>)~", "#020202"},
             {"two classes and a type beat one", R"~(<rect class="a b" width="1" height="1"/>)~", "#030303"},
             {"an id beats classes", R"~(<rect id="t" class="a b" width="1" height="1"/>)~", "#040404"},
             {"attribute presence", R"~(<rect data-k="x" width="1" height="1"/>)~", "#050505"},
             {"attribute value with classes", R"~(<rect data-k="v" class="a b" width="1" height="1"/>)~", "#060606"},
             {"child combinator", R"~(<g><rect class="c" width="1" height="1"/></g>)~", "#070707"},
             {"child combinator needs the direct parent", R"~(<g><a><rect class="c" width="1" height="1"/></a></g>)~", "#010101"},
             {"descendant combinator across levels", R"~(<g><a><g><rect class="d" width="1" height="1"/></g></a></g>)~", "#080808"},
             {"style attribute beats the sheet", R"~(<rect id="t" style="fill:#0A0A0A" width="1" height="1"/>)~", "#0A0A0A"},
             {"!important in the sheet beats the style attribute", R"~(<rect class="e" style="fill:#0B0B0B" width="1" height="1"/>)~", "#090909"},
             {"!important in the style attribute beats it back", R"~(<rect class="e" style="fill:#0C0C0C !important" width="1" height="1"/>)~", "#0C0C0C"},
         })
        EXPECT_EQ(target_fill(parse_svg(sheet + c.body)), c.want) << c.what;
    // Structural pseudo-classes count elements only: comments and text between them don't.
    const std::string structural = R"~(<style>rect:first-child { fill: #0D0D0D } rect:last-child { fill: #0E0E0E }
        rect:only-child { fill: #0F0F0F } :root > g > rect.r { fill: #101010 } rect.p::first-line { fill: #FF0000 }</style>)~";
    // An only child is also first and last; the three rules weigh the same, so the last written
    // wins with #0F0F0F. The `:root > g > rect.r` rule has one more class and beats `:first-child`
    // on the same element. Black is the initial fill and means that no rule matched.
    for (const auto& c : std::vector<Case>{
             {"the first of its siblings", R"~(<g> <rect id="t" width="1" height="1"/><!-- c --><rect/></g>)~", "#0D0D0D"},
             {"the last, text and a comment after it", R"~(<g><rect/><rect id="t" width="1" height="1"/> text <!-- c --></g>)~", "#0E0E0E"},
             {"the only one", R"~(<g><rect id="t" width="1" height="1"/></g>)~", "#0F0F0F"},
             {"neither first nor last", R"~(<g><rect/><rect id="t" width="1" height="1"/><rect/></g>)~", "#000000"},
             {"below the root", R"~(<g><rect id="t" class="r" width="1" height="1"/><rect/></g>)~", "#101010"},
             {"a pseudo-element matches nothing", R"~(<g><rect/><rect id="t" class="p" width="1" height="1"/><rect/></g>)~", "#000000"},
         })
        EXPECT_EQ(target_fill(parse_svg(structural + c.body)), c.want) << c.what;
    // Sibling combinators: the element just before (+) or any before (~), elements only.
    const std::string siblings = R"~(<style>rect.a + rect { fill: #111111 } circle ~ rect.b { fill: #121212 }
        g > rect+rect.c { fill: #131313 } rect.a~rect.d { fill: #141414 } + rect { fill: #FF0000 }</style>)~";
    // The last rule of this sheet starts with a combinator and has nothing on its left. It must be
    // dropped, not read as `rect`, which would turn the targets red.
    for (const auto& c : std::vector<Case>{
             {"just after", R"~(<rect class="a"/><!-- c --><rect id="t" width="1" height="1"/>)~", "#111111"},
             {"not just after", R"~(<rect class="a"/><circle/><rect id="t" width="1" height="1"/>)~", "#000000"},
             {"any before", R"~(<circle/><rect/><rect/><rect id="t" class="b" width="1" height="1"/>)~", "#121212"},
             {"after, not before", R"~(<rect id="t" class="b" width="1" height="1"/><circle/>)~", "#000000"},
             {"with a child combinator", R"~(<g><rect/><rect id="t" class="c" width="1" height="1"/></g>)~", "#131313"},
             {"written without spaces", R"~(<rect class="a"/><circle/><rect id="t" class="d" width="1" height="1"/>)~", "#141414"},
         })
        EXPECT_EQ(target_fill(parse_svg(siblings + c.body)), c.want) << c.what;
    // A negation of one compound selector; anything more drops the rule.
    const std::string negations = R"~(<style>rect:not(.a) { fill: #151515 } rect:not([data-k="v"]).b { fill: #161616 }
        rect:not(#u):not(.c).d { fill: #171717 } rect:not(g rect) { fill: #FF0000 } rect:not(:first-child) { fill: #FF0000 }</style>)~";
    // Both red rules would match these targets if they were accepted: no `g` stands above the
    // rectangle, and the style element comes before it, so it isn't a first child. In the
    // attribute row, class `a` rules out the first selector, and `data-k="w"` lets the second
    // through.
    for (const auto& c : std::vector<Case>{
             {"not of a class", R"~(<rect id="t" width="1" height="1"/>)~", "#151515"},
             {"the class it negates", R"~(<rect id="t" class="a" width="1" height="1"/>)~", "#000000"},
             {"not of an attribute value", R"~(<rect id="t" class="a b" data-k="w" width="1" height="1"/>)~", "#161616"},
             {"the value it negates", R"~(<rect id="t" class="a b" data-k="v" width="1" height="1"/>)~", "#000000"},
             {"two negations", R"~(<rect id="t" class="a d" width="1" height="1"/>)~", "#171717"},
             {"one of them failing", R"~(<rect id="t" class="a c d" width="1" height="1"/>)~", "#000000"},
         })
        EXPECT_EQ(target_fill(parse_svg(negations + c.body)), c.want) << c.what;
    // A sheet of another type is not read.
    EXPECT_EQ(target_fill(parse_svg(R"~(<style type="text/other">rect{fill:red}</style><rect width="1" height="1"/>)~")), "#000000");
}

// Each row puts one target at a given place among otherwise empty rectangles and checks whether
// the selector reaches it. The step and offset are tried with positive, negative and zero values,
// from both ends.
TEST(SvgParse, PositionalSelectorsCountElementSiblingsByAnPlusB) {
    struct Case {
        const char* selector;
        int at, of;  // the target's place among its parent's elements, from 1
        bool matches;
    };
    // `-2n+5` gives 5, 3 and 1 for n = 0, 1, 2; place 7 would need a negative n, so it doesn't
    // match. From the end, place 5 of 6 is number 2, which `2n` takes. `0n+0` matches nothing
    // because places start at 1. Letters may be in either case, and spaces are allowed around the
    // inner sign but not inside a term.
    for (const Case& c : std::to_array<Case>({
             {"rect:nth-child(3)", 3, 5, true},
             {"rect:nth-child(3)", 2, 5, false},
             {"rect:nth-child(odd)", 5, 6, true},
             {"rect:nth-child(odd)", 4, 6, false},
             {"rect:nth-child(EVEN)", 4, 6, true},
             {"rect:nth-child(2n+1)", 1, 3, true},
             {"rect:nth-child(3n)", 6, 7, true},
             {"rect:nth-child(3n)", 4, 7, false},
             {"rect:nth-child(-n+3)", 3, 5, true},
             {"rect:nth-child(-n+3)", 4, 5, false},
             {"rect:nth-child(n)", 7, 7, true},
             {"rect:nth-child( +2N - 1 )", 3, 4, true},
             {"rect:nth-child(-2n+5)", 1, 7, true},
             {"rect:nth-child(-2n+5)", 7, 7, false},
             {"rect:nth-child(-2n+5)", 2, 7, false},
             {"rect:nth-child(0n+0)", 1, 1, false},
             {"rect:nth-last-child(1)", 6, 6, true},
             {"rect:nth-last-child(1)", 5, 6, false},
             {"rect:nth-last-child(2n)", 5, 6, true},
             {"g > rect:nth-child(2):nth-last-child(2)", 2, 3, true},
             {"rect:not(.x):nth-child(2)", 2, 3, true},
             // Arguments that don't read drop the rule.
             {"rect:nth-child(2 n)", 2, 3, false},
             {"rect:nth-child(n+)", 2, 3, false},
             {"rect:nth-child(+ 2)", 2, 3, false},
             {"rect:nth-child()", 2, 3, false},
             {"rect:nth-child(1.5)", 1, 3, false},
         })) {
        // Text and comments between the elements are not counted.
        std::string body = "<g>";
        // The surrounding group keeps the style element out of the count, so place 1 is the first
        // rectangle. The fillers have no size and draw nothing.
        for (int k = 1; k <= c.of; ++k)
            body += k == c.at ? R"~( text <rect id="t" width="1" height="1"/><!-- c -->)~" : "<rect/>";
        // The doubled braces come out of the formatter as single ones around the declaration.
        const std::string sheet = fmt::format("<style>{} {{ fill: #222222 }}</style>", c.selector);
        EXPECT_EQ(target_fill(parse_svg(sheet + body + "</g>")), c.matches ? "#222222" : "#000000") << c.selector << " at " << c.at << " of " << c.of;
    }
    // A position counts as a class: it beats a type selector written after it. The style element is a
    // sibling like any other.
    EXPECT_EQ(target_fill(parse_svg(R"~(<style>rect:nth-child(2) { fill: #222222 } rect { fill: #333333 }</style><rect width="1" height="1"/>)~")), "#222222");
    // Across many siblings, each place is found once (a walk back per element would be quadratic).
    std::string many = "<style>rect:nth-child(2n) { fill: #222222 } rect:nth-last-child(3) { stroke: #444444 }</style><g>";
    // Adds 19,999 fillers, so the target is element 20,000, an even place that `2n` takes. The
    // `:nth-last-child` rule makes the parser count from the end as well; its stroke isn't
    // checked.
    for (int k = 1; k < 20000; ++k) many += "<rect/>";
    many += R"~(<rect id="t" width="1" height="1"/></g>)~";
    EXPECT_EQ(target_fill(parse_svg(many)), "#222222");
}

TEST(SvgParse, EscapesInSelectorNamesAndReferences) {
    struct Case {
        const char* sheet;
        const char* attrs;
        std::string want;
    };
    // In `#\31 23` the hex digits 31 stand for the character 1 and the space after them is
    // swallowed, which leaves the id `123`. An id selector can't begin with a plain digit, hence
    // the escape. The `.a\:b` rows with class `a` and class `c` check that the escaped colon is
    // part of the name and doesn't start a pseudo-class.
    for (const Case& c : std::to_array<Case>({
             {R"~(#\31 23)~", R"~(id="123")~", "#222222"},
             {R"~(#\000031 0)~", R"~(id="10")~", "#222222"},  // six digits at most, then the space that ends them
             {R"~(.a\:b)~", R"~(class="a:b")~", "#222222"},
             {R"~(rect#a\.b)~", R"~(id="a.b")~", "#222222"},
             {R"~(.\61 bc)~", R"~(class="abc")~", "#222222"},
             {R"~(.\41 BC)~", R"~(class="ABC")~", "#222222"},  // the digits end at the space: B and C are letters
             {R"~(.a\!)~", R"~(class="a!")~", "#222222"},
             {R"~(\72 ect.k)~", R"~(class="k")~", "#222222"},
             {R"~(.a\:b)~", R"~(class="a")~", "#000000"},
             {R"~(rect:not(.a\:b))~", R"~(class="c")~", "#222222"},
             {R"~(rect:not(.a\:b))~", R"~(class="a:b")~", "#000000"},
         })) {
        const std::string text = parse_svg(fmt::format("<style>{} {{ fill: #222222 }}</style><rect {} width=\"1\" height=\"1\"/>", c.sheet, c.attrs));
        EXPECT_EQ(target_fill(text), c.want) << c.sheet;
    }
    // `id` is the name expected after decoding; empty means that the value holds no usable
    // reference.
    struct Url {
        const char* value;
        std::string id;
    };
    // Zero, a surrogate such as D800 and anything above 10FFFF are no valid characters, so each
    // becomes U+FFFD, which is EF BF BD in UTF-8. A bare `)` ends an unquoted reference, but
    // inside quotes it is an ordinary character.
    for (const Url& u : std::to_array<Url>({
             {R"~(url(#a\:b))~", "a:b"},
             {R"~(url( "#a\:b" ))~", "a:b"},
             {R"~(url(#\31 23))~", "123"},
             {R"~(url(#a\)b))~", "a)b"},
             {R"~(url('#a)b'))~", "a)b"},
             {R"~(url(#\0))~", "\xEF\xBF\xBD"},
             {R"~(url(#\D800))~", "\xEF\xBF\xBD"},
             {R"~(url(#\110000))~", "\xEF\xBF\xBD"},
             {R"~(url(#ab\))~", ""},  // the escape takes the ')': nothing closes the reference
             {R"~(#a\:b)~", R"~(a\:b)~"},  // outside url() the text is not CSS
         }))
        EXPECT_EQ(svg_url_id(u.value), u.id) << u.value;
    // Through the cascade to the paint server: the fallback shows only when the reference is not found.
    const std::string gradient = R"~(<linearGradient id="a:b"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)~";
    // If the escape were not decoded, the reference would miss the gradient and the fallback
    // #333333 would show. "linear" therefore proves the lookup.
    EXPECT_EQ(target_fill(parse_svg(gradient + R"~(<rect fill="url(#a\:b) #333333" width="1" height="1"/>)~")), "linear");
    EXPECT_EQ(target_fill(parse_svg(gradient + R"~(<style>rect { fill: url(#a\3A b) #333333 }</style><rect width="1" height="1"/>)~")), "linear");
    const SvgTree clipped = parse_ok(parse_svg(R"~(<clipPath id="c.1"><rect width="1" height="1"/></clipPath><rect clip-path="url(#c\.1)" width="5" height="5"/>)~"));
    // The clipped rectangle is wrapped in a group that carries the clip; the clipPath element
    // itself adds no child to the root.
    ASSERT_EQ(clipped.root.children.size(), 1u);
    const auto* group = std::get_if<std::unique_ptr<SvgGroup>>(&clipped.root.children[0]);
    ASSERT_TRUE(group);
    ASSERT_NE((*group)->clip, nullptr);
    EXPECT_EQ((*group)->clip->id, "c.1");
}

// Each row draws one rectangle and reads its final fill, so the table covers both where a value
// comes from and what happens to one that can't be read.
TEST(SvgParse, InheritanceAndCurrentColor) {
    struct Case {
        const char* what;
        std::string body;
        std::string want;
    };
    // Alpha and fill-opacity multiply: 0.5 × 50% = 0.25. In `#F008` the last digit doubles to 88
    // hex, 136 of 255, or 0.533333. `currentColor` is inherited as a keyword and resolved on the
    // rectangle, so its own #123456 wins over the group's red. An unreadable word after a
    // reference voids the whole declaration, whereas a reference that isn't found uses its
    // fallback.
    for (const auto& c : std::vector<Case>{
             {"initial fill", R"~(<rect width="1" height="1"/>)~", "#000000"},
             {"inherited from a group", R"~(<g fill="blue"><g><rect width="1" height="1"/></g></g>)~", "#0000FF"},
             {"inherit keyword", R"~(<g fill="lime"><rect fill="inherit" width="1" height="1"/></g>)~", "#00FF00"},
             {"currentColor takes the element's own colour", R"~(<g color="red" fill="currentColor"><rect color="#123456" width="1" height="1"/></g>)~", "#123456"},
             {"opacities multiply the colour's alpha", R"~(<rect fill="rgba(255,0,0,0.5)" fill-opacity="50%" width="1" height="1"/>)~", "#FF0000@0.25"},
             {"an invalid colour is dropped for the inherited one", R"~(<g fill="red"><rect fill="nonsense" width="1" height="1"/></g>)~", "#FF0000"},
             {"so is anything after a reference but a colour", R"~(<g fill="red"><rect fill="url(#g) nonsense" width="1" height="1"/></g>)~", "#FF0000"},
             {"a weaker valid declaration holds", R"~(<rect fill="#0000FF" style="fill: nonsense" width="1" height="1"/>)~", "#0000FF"},
             {"keywords and functions in any case", R"~(<g color="lime"><rect fill="URL(#none) CurrentColor" width="1" height="1"/></g>)~", "#00FF00"},
             {"hsl", R"~(<rect fill="hsl(120, 100%, 50%)" width="1" height="1"/>)~", "#00FF00"},
             {"short hex with alpha", R"~(<rect fill="#F008" width="1" height="1"/>)~", "#FF0000@0.533333"},
             {"none", R"~(<rect fill="none" width="1" height="1"/>)~", "none"},
         })
        EXPECT_EQ(target_fill(parse_svg(c.body)), c.want) << c.what;
}

TEST(SvgParse, UnitsAtNinetySixPerInch) {
    struct Case {
        std::string attrs;
        double width, height;
    };
    // The first rows write one inch in different units: 2.54 cm, 25.4 mm, 72 pt and 6 pc are 96
    // pixels each. With a font size of 20, 2em is 40 and 1ex is taken as half an em, 10.
    // Percentages refer to the 200 × 200 root.
    for (const auto& c : std::vector<Case>{
             {R"~(width="1in" height="2.54cm")~", 96, 96},
             {R"~(width="25.4mm" height="72pt")~", 96, 96},
             {R"~(width="6pc" height="10px")~", 96, 10},
             {R"~(width="2em" height="1ex" font-size="20")~", 40, 10},
             {R"~(width="50%" height="25%")~", 100, 50},
         }) {
        const SvgTree t = parse_ok(parse_svg("<rect " + c.attrs + "/>", R"~(width="200" height="200")~"));
        const auto all = paths(t.root);
        ASSERT_EQ(all.size(), 1u) << c.attrs;
        const Rect r = box_of(*all[0]);
        EXPECT_NEAR(r.width(), c.width, 1e-3) << c.attrs;
        EXPECT_NEAR(r.height(), c.height, 1e-3) << c.attrs;
    }
    // An inherited font size in em is the parent's size: the child does not apply the factor again.
    const SvgTree em = parse_ok(parse_svg(R"~(<g font-size="2em"><g><rect width="1em" height="1em"/></g></g>)~",
                                    R"~(width="200" height="200" font-size="10")~"));
    ASSERT_EQ(paths(em.root).size(), 1u);
    // The root's 10 times 2em makes 20. If the inner group inherited the text "2em" instead of the
    // computed size, it would double again to 40.
    EXPECT_NEAR(box_of(*paths(em.root)[0]).width(), 20, 1e-3);
    const SvgTree mm = parse_ok(parse_svg("", R"~(width="210mm" height="1in")~"));
    // 210 mm ÷ 25.4 × 96 is about 793.70.
    EXPECT_NEAR(mm.width, 793.7, 0.01);
    EXPECT_FLOAT_EQ(mm.height, 96);
}

TEST(SvgParse, ViewBoxFitsThePreservedAspectRatio) {
    struct Case {
        const char* par;
        SvgTransform want;
    };
    // A 10 × 10 box in 200 × 100 could scale by 20 across or 10 down. `meet` takes the smaller,
    // 10, which leaves 100 units spare in width: the offset is 0, 50 or 100 for min, mid and max.
    // `slice` takes 20, so the height becomes 200 and centring shifts it by -50. An empty value
    // acts as `xMidYMid meet`.
    for (const auto& c : std::vector<Case>{
             {"", {10, 0, 0, 10, 50, 0}},
             {"xMinYMin meet", {10, 0, 0, 10, 0, 0}},
             {"xMaxYMax", {10, 0, 0, 10, 100, 0}},
             {"xMidYMid slice", {20, 0, 0, 20, 0, -50}},
             {"none", {20, 0, 0, 10, 0, 0}},
         }) {
        const SvgTree t = parse_ok(parse_svg("", fmt::format(R"~(width="200" height="100" viewBox="0 0 10 10" preserveAspectRatio="{}")~", c.par)));
        EXPECT_EQ(t.root.abs_transform, c.want) << c.par;
    }
    // Size from the viewBox when width and height are missing; a negative or unreadable side counts as
    // missing; a zero one draws nothing with a warning; a too large one fails.
    const SvgTree vb = parse_ok(parse_svg("", R"~(viewBox="5 5 30 40")~"));
    EXPECT_EQ(vb.width, 30);
    EXPECT_EQ(vb.height, 40);
    // The size equals the viewBox, so the scale is 1 and what remains is the shift of its corner
    // (5, 5) to the origin.
    EXPECT_EQ(vb.root.abs_transform, (SvgTransform{1, 0, 0, 1, -5, -5}));
    // There is no viewBox to take a size from here, so the unusable width comes out as 100 while
    // the given height is kept.
    for (const char* missing : {R"~(width="-5" height="10")~", R"~(width="abc" height="10")~"}) {
        const SvgTree t = parse_ok(parse_svg("", missing));
        EXPECT_EQ(t.width, 100) << missing;
        EXPECT_EQ(t.height, 10) << missing;
    }
    // Zero is told apart from unreadable: the parse succeeds with an empty tree and a warning, and
    // the rectangle in the body must not appear.
    for (const char* zero : {R"~(width="0" height="10")~", R"~(width="10" height="0")~"}) {
        const SvgTree t = parse_ok(parse_svg(R"~(<rect width="5" height="5"/>)~", zero));
        EXPECT_TRUE(t.root.children.empty()) << zero;
        EXPECT_EQ(t.width * t.height, 0) << zero;
        EXPECT_EQ(t.warnings, std::vector<std::string>{"the SVG's width or height is zero: nothing of it is drawn"}) << zero;
    }
    // 1e39 is above the largest float, about 3.4e38. This is a failed parse rather than a warning,
    // so svg_parse is called directly.
    for (const char* bad : {R"~(width="1e39" height="10")~", R"~(width="10" height="1e39")~"}) {
        auto t = svg_parse(as_bytes(parse_svg("", bad)));
        EXPECT_EQ(t ? std::string("success") : t.error(), "the SVG has an invalid size") << bad;
    }
}

// One document holds each way of reusing or choosing content, and the tests read the flattened
// list of paths: what is drawn, in what order, and with which final transform.
TEST(SvgParse, UseSymbolSwitchAndNestedViewports) {
    const SvgTree t = parse_ok(parse_svg(R"~(
        <defs>
          <rect id="r" width="10" height="10" fill="inherit"/>
          <symbol id="s" viewBox="0 0 1 1"><circle id="c" cx="0.5" cy="0.5" r="0.5"/></symbol>
        </defs>
        <use id="u1" href="#r" x="5" y="7" fill="red"/>
        <use id="u2" xlink:href="#s" x="20" width="40" height="40"/>
        <switch>
          <rect id="ext" requiredExtensions="http://example.org/x" width="1" height="1"/>
          <rect id="fr" systemLanguage="fr" width="1" height="1"/>
          <rect id="en" systemLanguage="de, en-GB" width="1" height="1"/>
          <rect id="later" width="1" height="1"/>
        </switch>
        <svg id="inner" x="50" y="50" width="20" height="10" viewBox="0 0 2 1"><rect id="big" width="100" height="100"/></svg>)~"));
    const auto all = paths(t.root);
    std::vector<std::string> ids;
    for (auto* p : all) ids.push_back(p->id);
    // Shapes inside `defs` appear only through their uses. The switch draws the first child whose
    // conditions hold: the extension is unknown, French is not accepted, `en-GB` in the list is,
    // and so "later" is never reached although it has no condition.
    EXPECT_EQ(ids, (std::vector<std::string>{"r", "c", "en", "big"}));
    // The use's x and y translate its content; its fill is inherited by the instance.
    EXPECT_EQ(all[0]->abs_transform, (SvgTransform{1, 0, 0, 1, 5, 7}));
    // The rectangle says `fill="inherit"`, and in the instance its parent is the `use`, so it
    // takes red from there.
    EXPECT_EQ(fill_text(*all[0]), "#FF0000");
    // The symbol's viewBox maps 1 unit to 40.
    EXPECT_EQ(all[1]->abs_transform, (SvgTransform{40, 0, 0, 40, 20, 0}));
    // The nested viewport scales by 10 and clips to its own rectangle.
    EXPECT_EQ(all[3]->abs_transform, (SvgTransform{10, 0, 0, 10, 50, 50}));
    // The nested viewport becomes a group that keeps the element's id, so it is looked up among
    // the root's direct children. The pointer stays valid as long as `t` lives.
    const SvgGroup* inner = nullptr;
    for (const SvgNode& n : t.root.children)
        if (auto* g = std::get_if<std::unique_ptr<SvgGroup>>(&n); g && (*g)->id == "inner") inner = g->get();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->clip, nullptr);
    const auto clip_paths = paths(*inner->clip->content);
    ASSERT_EQ(clip_paths.size(), 1u);
    // The clip rectangle is kept in the outer units, 20 wide. The clip's transform of 0.1 undoes
    // the viewport's scale of 10 and brings it to 2, the width of the viewBox.
    const Rect port = box_of(*clip_paths[0]);
    EXPECT_EQ(port.width(), 20);
    EXPECT_EQ(inner->clip->transform, (SvgTransform{0.1f, 0, 0, 0.1f, 0, 0}));
}

// The two properties act differently: `display: none` removes the element with everything below
// it, while a hidden path stays in the tree with its flag off. It works that way because a child
// may turn visibility on again, as "shown" does.
TEST(SvgParse, DisplayAndVisibility) {
    const SvgTree t = parse_ok(parse_svg(R"~(
        <g display="none"><rect id="gone" width="1" height="1"/></g>
        <rect id="gone2" style="display:none" width="1" height="1"/>
        <g visibility="hidden">
          <rect id="hidden" width="1" height="1"/>
          <rect id="shown" visibility="visible" width="1" height="1"/>
        </g>)~"));
    std::vector<std::pair<std::string, bool>> got;
    for (auto* p : paths(t.root)) got.emplace_back(p->id, p->visible);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"hidden", false}, {"shown", true}}));
}

TEST(SvgParse, ShapesAndPathDataBecomePathElements) {
    struct Case {
        const char* what;
        std::string element;
        std::string verbs;  // m l q c z
        Rect box;
    };
    // Uses the verb's number as an index into the letters, so it relies on the enumerators being
    // numbered move, line, quad, cubic, close from 0.
    const auto verbs_of = [](const SvgPath& p) {
        std::string s;
        for (const auto& e : p.data) s += "mlqcz"[static_cast<int>(e.verb)];
        return s;
    };
    // For the rounded rectangle, ry takes rx = 3 and is then limited to 2, half of the height 4.
    // In the long path, H and V become lines, T a quad and S a cubic with reflected control
    // points; its right edge of 11 comes from `t1 1`, which ends at (11, 3). Broken data keeps its
    // whole commands and drops the incomplete one.
    for (const auto& c : std::vector<Case>{
             {"rect", R"~(<rect x="1" y="2" width="3" height="4"/>)~", "mlllz", {1, 2, 4, 6}},
             {"rounded rect, ry from rx, clamped to half", R"~(<rect width="10" height="4" rx="3"/>)~", "mlclclclcz", {0, 0, 10, 4}},
             {"circle", R"~(<circle cx="5" cy="5" r="5"/>)~", "mccccz", {0, 0, 10, 10}},
             {"ellipse", R"~(<ellipse cx="5" cy="5" rx="5" ry="2"/>)~", "mccccz", {0, 3, 10, 7}},
             {"line", R"~(<line x1="1" y1="1" x2="4" y2="5"/>)~", "ml", {1, 1, 4, 5}},
             {"polygon with an odd number", R"~(<polygon points="0,0 10,0 10,10 5"/>)~", "mllz", {0, 0, 10, 10}},
             {"polyline", R"~(<polyline points="0 0 10 0 10 10"/>)~", "mll", {0, 0, 10, 10}},
             {"every path command", R"~(<path d="M0 0 H10 V10 h-5 v-5 L2 2 l1 1 Q5 0 6 2 T8 2 q1 1 2 0 t1 1 C9 9 8 8 7 7 S5 5 4 4 c1 0 1 1 0 1 s-1 0 -1 -1 Z"/>)~", "mllllllqqqqccccz", {0, 0, 11, 10}},
             {"an arc becomes cubics", R"~(<path d="M0 5 A5 5 0 0 1 10 5"/>)~", "mcc", {0, 0, 10, 5}},
             {"drawn up to the first error", R"~(<path d="M0 0 L10 0 L10 10 L5 x 7"/>)~", "mll", {0, 0, 10, 10}},
             {"a whole command before an unknown one", R"~(<path d="M0 0 L10 0 L10 10 x L0 10"/>)~", "mll", {0, 0, 10, 10}},
             {"a close before numbers without a command", R"~(<path d="M0 0 L10 0 L10 10 Z 5 5"/>)~", "mllz", {0, 0, 10, 10}},
             {"a command cut short at the end", R"~(<path d="M0 0 L10 0 L10 10 L5"/>)~", "mll", {0, 0, 10, 10}},
         }) {
        const SvgTree t = parse_ok(parse_svg(c.element));
        const auto all = paths(t.root);
        ASSERT_EQ(all.size(), 1u) << c.what;
        EXPECT_EQ(verbs_of(*all[0]), c.verbs) << c.what;
        // The box is checked as well as the verbs, since a right sequence of letters could still
        // have wrong coordinates.
        const Rect r = box_of(*all[0]);
        EXPECT_NEAR(r.x0, c.box.x0, 1e-3) << c.what;
        EXPECT_NEAR(r.y0, c.box.y0, 1e-3) << c.what;
        EXPECT_NEAR(r.x1, c.box.x1, 1e-3) << c.what;
        EXPECT_NEAR(r.y1, c.box.y1, 1e-3) << c.what;
    }
    // Shapes that draw nothing.
    for (const char* none : {R"~(<rect width="0" height="5"/>)~", R"~(<circle r="-1"/>)~", R"~(<polyline points="1 1"/>)~", R"~(<path d="L 5 5"/>)~"})
        EXPECT_TRUE(paths(parse_ok(parse_svg(none)).root).empty()) << none;
}

TEST(SvgParse, StrokeSettings) {
    const SvgTree t = parse_ok(parse_svg(R"~(
        <path id="a" d="M0 0 L10 0" stroke="red" stroke-width="4" stroke-dasharray="5, 1 2" stroke-dashoffset="3"
              stroke-linecap="round" stroke-linejoin="bevel" stroke-miterlimit="8" paint-order="stroke"/>
        <path id="b" d="M0 0 L10 0" stroke="red" stroke-dasharray="5 -1" stroke-width="0"/>
        <path id="c" d="M0 0 L10 0" stroke="red" stroke-dasharray="0 0" stroke-miterlimit="0.5"/>)~"));
    const auto all = paths(t.root);
    // All three paths must be in the tree, including "b", which ends up without a stroke; the
    // indices below depend on that.
    ASSERT_EQ(all.size(), 3u);
    ASSERT_TRUE(all[0]->stroke);
    const SvgStroke& s = *all[0]->stroke;
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.dashes, (std::vector<float>{5, 1, 2, 5, 1, 2}));  // an odd list is repeated
    EXPECT_EQ(s.dash_offset, 3);
    EXPECT_EQ(s.cap, SvgLineCap::round);
    EXPECT_EQ(s.join, SvgLineJoin::bevel);
    EXPECT_EQ(s.miter_limit, 8);
    // `paint-order="stroke"` names only the stroke, which is enough to draw it before the fill.
    EXPECT_TRUE(all[0]->stroke_first);
    EXPECT_FALSE(all[1]->stroke);  // zero width: not stroked
    ASSERT_TRUE(all[2]->stroke);
    EXPECT_FALSE(all[2]->stroke->dashes);  // a list that sums to zero draws solid
    // A miter limit below 1 is invalid, so 0.5 is ignored and the default of 4 stays.
    EXPECT_EQ(all[2]->stroke->miter_limit, 4);
}

// The gradients reach the shapes fully resolved: attributes and stops gathered along the href
// chain, and bounding-box units turned into a transform for the shape that uses them.
TEST(SvgParse, GradientsInheritThroughHrefAndFoldBoundingBoxUnits) {
    const SvgTree t = parse_ok(parse_svg(R"~(
        <defs>
          <linearGradient id="base" x1="0.25" spreadMethod="reflect">
            <stop offset="0" stop-color="red"/>
            <stop offset="50%" style="stop-color:blue; stop-opacity:0.5"/>
            <stop offset="0.2" stop-color="currentColor" color="lime"/>
          </linearGradient>
          <linearGradient id="child" href="#base" x2="0.75"/>
          <radialGradient id="user" gradientUnits="userSpaceOnUse" cx="10" cy="10" r="5" fx="12" xlink:href="#base"/>
          <linearGradient id="one"><stop offset="1" stop-color="#00FF00" stop-opacity="0.5"/></linearGradient>
          <linearGradient id="loop1" href="#loop2"/>
          <linearGradient id="loop2" href="#loop1"/>
        </defs>
        <rect id="p1" x="10" y="20" width="100" height="50" fill="url(#child)"/>
        <rect id="p2" width="10" height="10" fill="url('#user')"/>
        <rect id="p3" width="10" height="10" fill="url(#one)"/>
        <rect id="p4" width="10" height="10" fill="url(#missing) #0000FF"/>
        <rect id="p5" width="10" height="10" fill="url(#loop1) none"/>
        <line id="p6" x2="10" stroke="url(#child)"/>
        <linearGradient id="empty"/><rect id="p7" width="10" height="10" fill="url(#empty) #0000FF"/>)~"));
    const auto all = paths(t.root);
    // A shape whose fill resolves to nothing, such as p5, still counts here, so p1 to p7 stand at
    // indices 0 to 6.
    ASSERT_EQ(all.size(), 7u);
    ASSERT_TRUE(all[0]->fill);
    const auto* lin = std::get_if<std::shared_ptr<const SvgLinearGradient>>(&all[0]->fill->paint);
    ASSERT_TRUE(lin);
    const SvgLinearGradient& g = **lin;
    // x1, the spread and the stops come from "base" through the href; x2 is the child's own.
    EXPECT_EQ(g.x1, 0.25f);
    EXPECT_EQ(g.x2, 0.75f);
    EXPECT_EQ(g.spread, SvgSpread::reflect);
    // The box of p1 is 100 × 50 at (10, 20), so the unit square is scaled by 100 and 50 and moved
    // there.
    EXPECT_EQ(g.transform, (SvgTransform{100, 0, 0, 50, 10, 20}));
    ASSERT_EQ(g.stops.size(), 3u);
    EXPECT_EQ(g.stops[1].color, (SvgRgb{0, 0, 255}));
    EXPECT_EQ(g.stops[1].opacity, 0.5f);
    EXPECT_EQ(g.stops[2].offset, 0.5f);  // offsets never go back
    // `currentColor` on a stop takes the stop's own `color`, here lime.
    EXPECT_EQ(g.stops[2].color, (SvgRgb{0, 255, 0}));

    const auto* rad = std::get_if<std::shared_ptr<const SvgRadialGradient>>(&all[1]->fill->paint);
    ASSERT_TRUE(rad);
    // This gradient is in user space, so no box is folded in and the transform stays the identity.
    EXPECT_EQ((*rad)->transform, SvgTransform{});
    EXPECT_EQ((*rad)->fx, 12);
    EXPECT_EQ((*rad)->fy, 10);  // the focus defaults to the centre
    // A radial gradient can take its stops from a linear one through href.
    EXPECT_EQ((*rad)->stops.size(), 3u);

    EXPECT_EQ(fill_text(*all[2]), "#00FF00@0.5");  // one stop: its colour
    EXPECT_EQ(fill_text(*all[3]), "#0000FF");      // a missing server: the fallback
    EXPECT_EQ(fill_text(*all[4]), "none");         // a cycle gives no stops: the fallback none
    EXPECT_EQ(stroke_text(*all[5]), "none");       // bounding-box units on a box without height
    EXPECT_EQ(fill_text(*all[6]), "none");         // a server without stops paints nothing: no fallback
}

TEST(SvgParse, ClipPathsAndMasks) {
    const SvgTree t = parse_ok(parse_svg(R"~(
        <clipPath id="c" clipPathUnits="objectBoundingBox" clip-path="url(#c2)" transform="translate(0.5 0)">
          <rect width="0.5" height="1" fill="red" stroke="blue" clip-rule="evenodd"/>
          <g><rect width="1" height="1"/></g>
          <use href="#shape"/>
        </clipPath>
        <clipPath id="c2"><circle r="4"/></clipPath>
        <clipPath id="self" clip-path="url(#self)"><rect width="1" height="1"/></clipPath>
        <mask id="m" style="mask-type:alpha" mask="url(#m)"><rect width="5" height="5" fill="white"/></mask>
        <defs><rect id="shape" width="2" height="2"/></defs>
        <rect id="a" x="10" y="20" width="100" height="40" clip-path="url(#c)"/>
        <g id="b" mask="url(#m)" opacity="0.5" style="mix-blend-mode:multiply; isolation:isolate"><rect width="1" height="1"/></g>
        <rect id="d" width="1" height="1" clip-path="url(#self)"/>)~"));
    // The clipPath, mask and defs elements leave no nodes behind, so the children are the three
    // drawn elements in document order.
    ASSERT_EQ(t.root.children.size(), 3u);
    // A clipped shape sits in a group of its own; bounding-box units fold into the clip's transform.
    const SvgGroup& a = *std::get<std::unique_ptr<SvgGroup>>(t.root.children[0]);
    EXPECT_EQ(a.id, "");
    ASSERT_NE(a.clip, nullptr);
    // The box of the rectangle is 100 × 40 at (10, 20). The clip's own translate of 0.5 is in box
    // units and becomes 50, hence 10 + 50 = 60.
    EXPECT_EQ(a.clip->transform, (SvgTransform{100, 0, 0, 40, 60, 20}));
    const auto clip_shapes = paths(*a.clip->content);
    ASSERT_EQ(clip_shapes.size(), 2u);  // the group inside is not a clip shape; the use stands for its rectangle
    // Only the geometry of a clip shape matters: its red fill becomes plain black and its stroke
    // is dropped. The clip-rule arrives as the fill's rule, which is where a consumer of the tree
    // has to look for it.
    EXPECT_EQ(fill_text(*clip_shapes[0]), "#000000");
    EXPECT_EQ(clip_shapes[0]->fill->rule, SvgFillRule::evenodd);
    EXPECT_FALSE(clip_shapes[0]->stroke);
    // A clip-path set on the clipPath element itself becomes a nested clip.
    ASSERT_NE(a.clip->clip, nullptr);
    EXPECT_EQ(a.clip->clip->id, "c2");

    const SvgGroup& b = *std::get<std::unique_ptr<SvgGroup>>(t.root.children[1]);
    // An element that is already a group carries the mask, opacity and blend mode itself and keeps
    // its id, unlike the wrapper around "a", whose id is empty.
    EXPECT_EQ(b.id, "b");
    EXPECT_EQ(b.opacity, 0.5f);
    EXPECT_EQ(b.blend, SvgBlend::multiply);
    EXPECT_TRUE(b.isolate);
    ASSERT_NE(b.mask, nullptr);
    EXPECT_EQ(b.mask->kind, SvgMaskKind::alpha);
    EXPECT_EQ(b.mask->mask, nullptr);  // masked by itself: the cycle is cut
    EXPECT_EQ(paths(*b.mask->content).size(), 1u);

    const SvgGroup& d = *std::get<std::unique_ptr<SvgGroup>>(t.root.children[2]);
    // A clip that names itself still clips; just the reference back to itself is left out.
    ASSERT_NE(d.clip, nullptr);
    EXPECT_EQ(d.clip->clip, nullptr);
    // Users of one bounding-box clip share its content; each has the transform of its own box.
    const SvgTree shared = parse_ok(parse_svg(R"~(<clipPath id="u" clipPathUnits="objectBoundingBox"><circle cx="0.5" cy="0.5" r="0.5"/></clipPath>
        <rect width="10" height="10" clip-path="url(#u)"/><rect x="20" width="30" height="10" clip-path="url(#u)"/>)~"));
    ASSERT_EQ(shared.root.children.size(), 2u);
    const auto& first = std::get<std::unique_ptr<SvgGroup>>(shared.root.children[0])->clip;
    const auto& second = std::get<std::unique_ptr<SvgGroup>>(shared.root.children[1])->clip;
    ASSERT_TRUE(first && second);
    // This compares pointers, not shapes. Sharing works because the content stays in unit
    // coordinates and the size and place of the box go into each user's transform.
    EXPECT_EQ(first->content, second->content);
    EXPECT_EQ(first->transform, (SvgTransform{10, 0, 0, 10, 0, 0}));
    EXPECT_EQ(second->transform, (SvgTransform{30, 0, 0, 10, 20, 0}));
    // Stroke-inclusive boxes, absolute.
    EXPECT_EQ(a.abs_bbox, (std::array<float, 4>{10, 20, 110, 60}));
}

// References can be chained or looped by a document at will, so depth and cycles both have to end
// the work without an error: parse_ok fails the test if the parse does.
TEST(SvgParse, HostileReferencesEndInBoundedWork) {
    // A long chain of uses, each naming the next: bounded depth, no stack overflow.
    std::string chain;
    // u0 names u1, and so on up to u2999, which names the rectangle u3000. The chain sits in
    // `defs`, so it is entered just once, through the use of u0.
    for (int i = 0; i < 3000; ++i) chain += fmt::format(R"~(<use id="u{}" href="#u{}"/>)~", i, i + 1);
    chain += R"~(<rect id="u3000" width="1" height="1"/>)~";
    const SvgTree deep = parse_ok(parse_svg("<defs>" + chain + "</defs><use href=\"#u0\"/>"));
    EXPECT_TRUE(paths(deep.root).empty());  // deeper than the build goes
    // Uses of their own ancestors, and each other, make nothing more than one copy.
    const SvgTree cyc = parse_ok(parse_svg(R"~(
        <g id="g1"><rect id="r1" width="1" height="1"/><use href="#g1"/><use href="#g2"/></g>
        <g id="g2"><use href="#g1"/></g>)~"));
    // g1 draws r1; its use of itself is cut, and its use of g2 leads back to g1 and is cut as
    // well. g2, drawn in its own right, then gives the second copy. Following a cycle even once
    // more would raise the count.
    EXPECT_EQ(paths(cyc.root).size(), 2u);  // r1, and r1 again through g2's use of g1
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// Checks the place, turn, scale and clip of markers by mapping known points of their content
// through the final transforms.
TEST(SvgParse, MarkersAreGroupsOfTheirContentAtTheVertices) {
    const SvgTree t = parse_ok(parse_svg(R"~(
        <marker id="arrow" viewBox="0 0 10 10" refX="10" refY="5" markerWidth="5" markerHeight="5" orient="auto">
          <path id="head" d="M0 0 L10 5 L0 10 Z" marker-end="url(#arrow)"/>
        </marker>
        <marker id="dot" markerUnits="userSpaceOnUse" orient="45"><circle id="c" r="1"/></marker>
        <path id="p" d="M0 0 L10 0 L10 10" stroke="black" stroke-width="2"
              marker-start="url(#dot)" marker-mid="url(#dot)" marker-end="url(#arrow)"/>)~"));
    std::vector<std::string> ids;
    for (const SvgPath* p : paths(t.root)) ids.push_back(p->id);
    // Drawn after the path; the marker inside its own content is a cycle and is not repeated.
    EXPECT_EQ(ids, (std::vector<std::string>{"p", "c", "c", "head"}));
    const auto all = paths(t.root);
    // The reference point lands on the end vertex, the marker turned along the last segment (down).
    const Affine head = svg_to_f64(all[3]->abs_transform);
    // (10, 5) is the arrow's refX and refY, and (10, 10) is where the path ends.
    const Point ref = head.apply({10, 5});
    EXPECT_NEAR(ref.x, 10, 1e-4);
    EXPECT_NEAR(ref.y, 10, 1e-4);
    // This point is ten units behind the reference along the marker's axis, so it shows a wrong
    // scale and a wrong turn alike.
    const Point tip_base = head.apply({0, 5});
    EXPECT_NEAR(tip_base.x, 10, 1e-4);
    EXPECT_NEAR(tip_base.y, 0, 1e-4);  // the viewBox fit halves, the stroke width doubles: 10 units back up the segment
    const Affine mid = svg_to_f64(all[2]->abs_transform);
    EXPECT_NEAR(mid.apply({0, 0}).x, 10, 1e-5);
    // The dot's angle is fixed at 45 degrees, whatever the path's direction. Its units are user
    // space, so the stroke width of 2 must not scale it; otherwise this would be twice as large.
    EXPECT_NEAR(mid.a(), std::cos(M_PI / 4), 1e-6);
    // Each marker group is clipped to its viewport, in its content's coordinates; not when overflow shows.
    const auto marker_clip = [](const SvgTree& tree, std::size_t i) {
        // Both `at` and `get` throw when the child is absent or isn't a group, which fails the
        // test instead of reading something else.
        return std::get<std::unique_ptr<SvgGroup>>(tree.root.children.at(i))->clip;
    };
    // Child 0 is the path and the next three are its markers in the order start, mid, end, so
    // index 3 is the arrow.
    ASSERT_EQ(t.root.children.size(), 4u);
    const auto arrow_clip = marker_clip(t, 3);
    ASSERT_TRUE(arrow_clip);
    EXPECT_EQ(arrow_clip->transform, (SvgTransform{2, 0, 0, 2, 0, 0}));  // the viewBox fit halved the 10 × 10 box
    const SvgTree shown = parse_ok(parse_svg(R"~(<marker id="m" overflow="visible"><circle r="9"/></marker>
        <path d="M0 0L10 0" stroke="black" marker-end="url(#m)"/>)~"));
    ASSERT_EQ(shown.root.children.size(), 2u);
    // Child 1 is the marker group; with visible overflow it has no clip, although a circle of
    // radius 9 is larger than the default marker viewport of 3 × 3.
    EXPECT_FALSE(marker_clip(shown, 1));
}

TEST(SvgParse, MarkerShorthandAndSlicedImages) {
    // `marker` sets all three markers, from a sheet or the style attribute (not as an attribute).
    for (const char* how : {R"~(<style>path { marker: url(#dot) }</style><path d="M0 0L5 0L5 5"/>)~",
                            R"~(<path d="M0 0L5 0L5 5" style="marker: url(#dot)"/>)~"}) {
        const SvgTree t = parse_ok(parse_svg(std::string(R"~(<marker id="dot" markerUnits="userSpaceOnUse"><circle r="1"/></marker>)~") + how));
        EXPECT_EQ(paths(t.root).size(), 4u) << how;  // the path and a dot at each of its three vertices
    }
    // Written as an attribute, the shorthand is ignored, so the path is the sole result.
    EXPECT_EQ(paths(parse_ok(parse_svg(R"~(<marker id="dot"><circle r="1"/></marker><path d="M0 0L5 0" marker="url(#dot)"/>)~")).root).size(), 1u);
    // A sliced image overflows its box: a clip of the box cuts it.
    const std::string png =
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=";
    // The same image is parsed both ways, so the clip can be tied to slicing alone.
    for (const char* par : {"xMidYMid slice", "xMidYMid meet"}) {
        const SvgTree t = parse_ok(parse_svg(fmt::format(R"~(<image x="10" y="10" width="20" height="20" preserveAspectRatio="{}" href="data:image/png;base64,{}"/>)~",
                                                   par, png)));
        ASSERT_EQ(t.root.children.size(), 1u) << par;
        const auto* g = std::get_if<std::unique_ptr<SvgGroup>>(&t.root.children[0]);
        // Slicing wraps the image in a group that carries the clip. With `meet` the image fits its
        // box and stays a direct child, so the remaining checks are skipped for it.
        EXPECT_EQ(g != nullptr, std::string_view(par).ends_with("slice")) << par;
        if (!g) continue;
        ASSERT_TRUE((*g)->clip);
        const auto* clip_rect = std::get_if<SvgPath>(&(*g)->clip->content->children.at(0));
        ASSERT_TRUE(clip_rect);
        const Rect r = box_of(*clip_rect);
        // The clip is the image element's own box, 20 × 20 from (10, 10), not the larger area the
        // scaled picture covers.
        EXPECT_EQ(r, (Rect{10, 10, 30, 30}));
        const auto* image = std::get_if<SvgImage>(&(*g)->children.at(0));
        ASSERT_TRUE(image);
        // Covering the height of 20 with one pixel row takes a scale of 20, which makes the
        // picture 40 wide, 20 more than the box. Fitting it inside would take a scale of 10.
        EXPECT_FLOAT_EQ(image->abs_transform.a, 20);  // the 2 × 1 image scaled to cover the 20 × 20 box
    }
}

}  // namespace
}  // namespace zelto
