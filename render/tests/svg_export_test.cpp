// The SVG writer: the document's frame, layer groups, clips and masks, text, and what an
// independent reader makes of the output.
#include "zelto/render/svg_export.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "render_test_doc.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

// Both colours are opaque with channels at 0 or 1, so they appear in the output as exactly #FF0000
// and #0000FF. The expected strings, and the import tests that compare paints for equality, rely
// on that.
constexpr Color kExportRed{1, 0, 0, 1};
constexpr Color kExportBlue{0, 0, 1, 1};

// Besides exporting, this parses the result with pugixml, so a test that goes through it also
// checks that the output is well-formed XML. Expectations are used rather than assertions because
// a gtest ASSERT can't return from a function that has a return value. A failed export gives back
// an empty string, and text that doesn't parse is still returned so the caller's own checks can
// run on it.
std::string svg_of(const Document& doc, std::vector<NodeId> ids, SvgExportOptions options = {}) {
    auto out = svg_export_nodes(doc, ids, options);
    EXPECT_TRUE(out.has_value());
    // The expectation above only records the failure and carries on, so this return is what keeps
    // an error result from being dereferenced.
    if (!out) return {};
    pugi::xml_document xml;
    const auto parsed = xml.load_buffer(out->data(), out->size());
    EXPECT_TRUE(parsed) << parsed.description() << "\n" << *out;
    return *out;
}

// The text between the root's opening tag and its closing one.
std::string inner(const std::string& svg) {
    // The first '>' ends the root tag as long as no root attribute holds a bare one. An empty
    // string is harmless: open and close are both npos, open + 1 wraps to 0, the count wraps to
    // npos, and substr(0, npos) of an empty string is empty.
    const auto open = svg.find('>');
    const auto close = svg.rfind("</svg>");
    return svg.substr(open + 1, close - open - 1);
}

TEST(SvgExport, WorkedExampleExactly) {
    DocBuilder b;
    const NodeId r = b.rect(b.page, 10, 20, 100, 50, kExportRed);
    // The layer stands at 10,20 on the page, yet the view box starts at 0 0 and the matrix moves
    // by 0 0. Without a region the frame is the layer's own bounds, and content is written
    // relative to their corner.
    EXPECT_EQ(svg_of(b.doc, {r}),
              "<svg width=\"100\" height=\"50\" viewBox=\"0 0 100 50\" fill=\"none\" "
              "xmlns=\"http://www.w3.org/2000/svg\"><g><path transform=\"matrix(1 0 0 1 0 0)\" "
              "d=\"M0 0L100 0L100 50L0 50Z\" fill=\"#FF0000\"/></g></svg>\n");
}

TEST(SvgExport, EntryBoundsAndErrors) {
    DocBuilder b;
    const NodeId r = b.rect(b.page, 10, 20, 100, 50, kExportRed);
    // Hidden first, so the region cases below get their size from the bounds given and not from
    // anything drawn. With x from 50 to 10 the width would be -40 and is written as 0, while the
    // height stays 5 - 0 = 5.
    b.node(r).visible = false;
    // Hidden layers with bounds given: the frame of the bounds, an empty body, no definitions.
    EXPECT_EQ(svg_of(b.doc, {r}, {.region = Rect{0, 0, 30, 40}}),
              "<svg width=\"30\" height=\"40\" viewBox=\"0 0 30 40\" fill=\"none\" "
              "xmlns=\"http://www.w3.org/2000/svg\"></svg>\n");
    // x1 < x0: a width of 0.
    EXPECT_NE(svg_of(b.doc, {r}, {.region = Rect{50, 0, 10, 5}}).find("width=\"0\" height=\"5\" viewBox=\"0 0 0 5\""),
              std::string::npos);

    const std::vector<NodeId> none;
    // True only when the export fails and the error is ExportEmpty. It calls svg_export_nodes
    // directly because svg_of would record a failure for the refusal that is expected here.
    const auto empty = [&](std::span<const NodeId> ids) {
        const auto out = svg_export_nodes(b.doc, ids, {});
        return !out && std::holds_alternative<ExportEmpty>(out.error());
    };
    EXPECT_TRUE(empty(none));
    // An id that names no layer gives the same error as an empty list, not a separate one.
    const std::vector<NodeId> missing{987654};
    EXPECT_TRUE(empty(missing));

    // A NaN in the bounds: the layers' own bounds instead.
    b.node(r).visible = true;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(svg_of(b.doc, {r}, {.region = Rect{0, nan, 5, 5}}).starts_with("<svg width=\"100\" height=\"50\" "));

    // Too deep: both ids; hidden on the way down exports.
    NodeId at = b.add(b.page, FrameKind{}, 0, 0, 10, 10, kExportRed);
    const NodeId top = at;
    // Remembers a group partway down, so that the same tree can be tried again with its branch cut
    // off well above the depth limit.
    NodeId level100 = 0;
    // Builds a chain of 257 groups, one inside the other, below the top frame. At i == 99 the
    // hundredth group is noted; the rectangle added after the loop sits below the last group.
    for (int i = 0; i < 257; ++i) {
        at = b.add(at, GroupKind{}, 0, 0, 10, 10, kExportRed);
        if (i == 99) level100 = at;
    }
    b.rect(at, 0, 0, 1, 1, kExportRed);
    const std::vector<NodeId> deep{top};
    const auto refused = svg_export_nodes(b.doc, deep, {});
    ASSERT_FALSE(refused.has_value());
    const auto* too_deep = std::get_if<ExportTooDeep>(&refused.error());
    // An assertion, because the next two lines read through this pointer and it is null when the
    // error is of another kind.
    ASSERT_NE(too_deep, nullptr);
    EXPECT_EQ(too_deep->root, top);
    // The error names two layers: the one the caller asked for and one further down. They must
    // differ, or the caller couldn't tell where the nesting is.
    EXPECT_NE(too_deep->layer, top);
    // Nothing is removed from the tree. Hiding the hundredth group is enough, since the depth
    // check doesn't go below a hidden layer and the remaining visible chain is short.
    b.node(level100).visible = false;
    EXPECT_TRUE(svg_export_nodes(b.doc, deep, {}).has_value());
}

TEST(SvgExport, LayerIdsAreUniqueAndEscaped) {
    DocBuilder b;
    // Pairs of layer name and expected id, in drawing order, which matters for the suffixes. The
    // first Card keeps its name and the second becomes Card_2. The third layer is really named
    // Card_2, finds that id taken and becomes Card_2_2. Spaces and tabs turn into underscores,
    // quotes and angle brackets are escaped, an empty name becomes layer, and 300 characters are
    // cut to 200.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Card", "Card"},
        {"Card", "Card_2"},
        {"Card_2", "Card_2_2"},
        {"My layer", "My_layer"},
        {"", "layer"},
        {"tab\there", "tab_here"},
        {"say \"hi\" & <go>", "say_&quot;hi&quot;_&amp;_&lt;go&gt;"},
        {std::string(300, 'x'), std::string(200, 'x')},
        {"caf\xC3\xA9\xFF", "caf\xC3\xA9\xEF\xBF\xBD"},  // not UTF-8: replaced
    };
    std::vector<NodeId> ids;
    for (const auto& [name, id] : cases) {
        ids.push_back(b.rect(b.page, 0, 0, 5, 5, kExportRed));
        b.node(ids.back()).name = name;
    }
    const std::string svg = svg_of(b.doc, ids, {.region = std::nullopt, .svgIdAttribute = true});
    // Each search starts at the previous hit, so the groups must appear in the order of the cases.
    // The pattern includes the closing quote, so a search for Card can't stop at Card_2. When an
    // id isn't found the position stays put, and the remaining cases are still checked.
    std::size_t at = 0;
    for (const auto& [name, id] : cases) {
        const auto found = svg.find(fmt::format("<g id=\"{}\">", id), at);
        EXPECT_NE(found, std::string::npos) << name;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(svg_of(b.doc, ids).find(" id=\""), std::string::npos) << "ids only when asked";
}

// The expected strings all end in '>', so an attribute that shouldn't be there fails the
// comparison just as a missing one does. An opacity of 0.9995 is close enough to 1 to be left out.
// A container with a child and normal blending needs isolation, because its children must not
// blend with what lies behind it; pass-through asks for the opposite and gets a bare group.
TEST(SvgExport, GroupAttributes) {
    const struct {
        float opacity;
        BlendMode blend;
        bool container_with_child;
        std::string group;
    } cases[] = {
        {0.9995f, BlendMode::normal, false, "<g>"},
        {0.5f, BlendMode::normal, false, "<g opacity=\"0.5\">"},
        {1, BlendMode::multiply, false, "<g style=\"mix-blend-mode:multiply\">"},
        {1, BlendMode::luminosity, false, "<g style=\"mix-blend-mode:luminosity\">"},
        {1, BlendMode::plusDarker, false, "<g style=\"mix-blend-mode:plus-darker\">"},
        {1, BlendMode::normal, true, "<g style=\"isolation:isolate\">"},
        {1, BlendMode::passThrough, true, "<g>"},
    };
    for (const auto& c : cases) {
        DocBuilder b;
        const NodeId n = c.container_with_child ? b.add(b.page, FrameKind{}, 0, 0, 10, 10, kExportRed)
                                                : b.rect(b.page, 0, 0, 10, 10, kExportRed);
        // The isolation cases need something inside the frame, so the child is added only for
        // them.
        if (c.container_with_child) b.rect(n, 1, 1, 2, 2, kExportBlue);
        b.node(n).opacity = c.opacity;
        b.node(n).blend = c.blend;
        // Compares just the beginning of the body, cut to the length of the expected tag; what the
        // group contains doesn't matter here.
        EXPECT_EQ(inner(svg_of(b.doc, {n})).substr(0, c.group.size()), c.group) << c.group;
    }
}

// Frames nested in a clipping frame: where the outer clip lands, and the ids' one counter.
TEST(SvgExport, FrameClipsChainAndPlainContainersPassTheClipOn) {
    DocBuilder b;
    const NodeId outer = b.add(b.page, FrameKind{}, 0, 0, 100, 100, kExportRed);
    b.node(outer).clip = true;
    // With no fill the outer frame paints nothing itself, so its only mark on the output is its
    // clip.
    b.node(outer).fills_mut().clear();
    const NodeId inner_frame = b.add(outer, FrameKind{}, 10, 10, 50, 50, kExportBlue);
    b.node(inner_frame).clip = true;
    b.node(inner_frame).strokes_mut() = {doc_solid_paint(kExportRed)};
    b.node(inner_frame).stroke_mut().weight = 2;
    b.node(inner_frame).stroke_mut().align = StrokeAlign::Center;
    // At 5,5 in a frame that stands at 10,10, so its matrix is expected to move by 15 15.
    b.rect(inner_frame, 5, 5, 10, 10, kExportRed);

    std::string svg = svg_of(b.doc, {outer});
    // The plain inner frame: no clip on its group, the outer clip on groups around its own fill and
    // stroke (a clip on the transformed path would be read in the path's coordinates), and its clip
    // path chained to the outer one.
    EXPECT_NE(svg.find("<clipPath id=\"clip1\"><path d=\"M0 0L100 0L100 100L0 100Z\"/></clipPath>"
                       "<clipPath id=\"clip2\" clip-path=\"url(#clip1)\"><path d=\"M10 10L60 10L60 60L10 60Z\"/></clipPath>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<g><g clip-path=\"url(#clip1)\"><path transform=\"matrix(1 0 0 1 10 10)\" "
                       "d=\"M0 0L50 0L50 50L0 50Z\" fill=\"#0000FF\"/></g>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<g clip-path=\"url(#clip1)\"><path transform=\"matrix(1 0 0 1 10 10)\" d=\"M0 0L50 0L50 50L0 50Z\" "
                       "fill=\"none\""),
              std::string::npos)
        << svg;
    // The pattern ends in a self-closing tag, which a path has and a group or a clipPath element
    // doesn't. The legitimate uses of clip1 on those elements therefore don't match.
    EXPECT_EQ(svg.find("\" clip-path=\"url(#clip1)\"/>"), std::string::npos) << "no transformed path carries the clip\n" << svg;
    EXPECT_NE(svg.find("<g clip-path=\"url(#clip2)\"><path transform=\"matrix(1 0 0 1 15 15)\" "
                       "d=\"M0 0L10 0L10 10L0 10Z\" fill=\"#FF0000\"/></g>"),
              std::string::npos)
        << "a leaf's group carries the chained clip\n"
        << svg;

    // Not plain: the group carries the outer clip and its clip path none.
    b.node(inner_frame).opacity = 0.5f;
    // With an opacity the inner frame is composited as one group, and the outer clip on that group
    // already covers everything inside. Chaining clip2 to clip1 as well would apply the same clip
    // twice, so its definition must now go straight from the id to the path.
    svg = svg_of(b.doc, {outer});
    EXPECT_NE(svg.find("<g opacity=\"0.5\" clip-path=\"url(#clip1)\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<clipPath id=\"clip2\"><path"), std::string::npos) << svg;

    // A section never clips.
    DocBuilder s;
    // The child reaches to 101 in a section of 50 and the clip flag is set, so a section treated
    // like a frame would write a clip path here.
    const NodeId section = s.add(s.page, SectionKind{}, 0, 0, 50, 50, kExportRed);
    s.node(section).clip = true;
    s.rect(section, 1, 1, 100, 100, kExportBlue);
    EXPECT_EQ(svg_of(s.doc, {section}).find("<clipPath"), std::string::npos);
}

// An alpha mask has to state its type, while luminance is the default in SVG and is written
// without a style. A vector mask becomes a clip path holding the mask's outline, moved by its 5 5
// offset. A mask with nothing after it still produces its group, which stays empty.
TEST(SvgExport, MaskRuns) {
    const struct {
        MaskType type;
        bool hidden;
        bool last;
        std::string expect;
    } cases[] = {
        {MaskType::alpha, false, false, "<mask id=\"mask2\" maskUnits=\"userSpaceOnUse\" style=\"mask-type:alpha\">"},
        {MaskType::luminance, false, false, "<mask id=\"mask2\" maskUnits=\"userSpaceOnUse\"><g><path"},
        {MaskType::vector, false, false,
         "<clipPath id=\"clip2\"><path transform=\"matrix(1 0 0 1 5 5)\" d=\"M0 0L20 0L20 20L0 20Z\"/></clipPath>"},
        {MaskType::alpha, false, true, "<g mask=\"url(#mask2)\"></g>"},
    };
    for (const auto& c : cases) {
        DocBuilder b;
        const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 100, 100, kExportRed);
        // The clip is there to use up the first number. Clips and masks share one counter, which
        // is why the expected ids are mask2 and clip2.
        b.node(frame).clip = true;
        // The mask is the only blue layer in the document. Since the definitions come after the
        // drawn content, blue before the defs element would mean that the mask was painted as a
        // layer.
        const NodeId mask = b.rect(frame, 5, 5, 20, 20, kExportBlue);
        b.node(mask).is_mask = true;
        b.node(mask).mask_type = c.type;
        // A mask works on the siblings after it, so leaving this rectangle out makes the mask the
        // last layer with nothing to cover.
        if (!c.last) b.rect(frame, 0, 0, 50, 50, kExportRed);
        const std::string svg = svg_of(b.doc, {frame});
        EXPECT_NE(svg.find("clip1"), std::string::npos) << "the frame clip takes 1, the mask 2";
        EXPECT_NE(svg.find(c.expect), std::string::npos) << c.expect << "\n" << svg;
        // The mask layer is never drawn as content.
        EXPECT_EQ(inner(svg).substr(0, inner(svg).find("<defs>")).find("fill=\"#0000FF\""), std::string::npos) << svg;
    }
    // A hidden mask: the rest is drawn unmasked.
    DocBuilder b;
    const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 100, 100, kExportRed);
    const NodeId mask = b.rect(frame, 5, 5, 20, 20, kExportBlue);
    b.node(mask).is_mask = true;
    b.node(mask).visible = false;
    b.rect(frame, 0, 0, 50, 50, kExportRed);
    const std::string svg = svg_of(b.doc, {frame});
    // Searching for the bare word catches a definition as well as a reference, so a hidden mask
    // may leave neither behind.
    EXPECT_EQ(svg.find("mask"), std::string::npos) << svg;
    EXPECT_NE(svg.find("d=\"M0 0L50 0L50 50L0 50Z\""), std::string::npos);
}

TEST(SvgExport, TextElementsKeepTheFileWellFormed) {
    DocBuilder b;
    // The colour works out to #336699: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    const NodeId t = b.add(b.page, TextData{}, 0, 0, 200, 60, {0.2f, 0.4f, 0.6f, 1});
    auto& text = *b.node(t).as_mut<TextData>();
    // Three kinds of trouble in one string: a control character that XML 1.0 forbids even when
    // escaped, markup characters that need escaping, and a byte that isn't UTF-8. The first is
    // dropped, which leaves two spaces after ONE, and the last is replaced by U+FFFD.
    text.characters = std::string("one \x01 & <two>\nline two\n\xFF");
    text.style.font_family = std::string("Fa\x02mily \"X\"");
    text.style.font_size = 20;
    // Ten percent of the font size of 20 comes out as a letter-spacing of 2. The size has to be
    // known for this, since the attribute is written as a length.
    text.style.letter_spacing = LetterSpacingPercent{10};
    // The case is applied to the characters themselves, so the file contains ONE and LINE TWO and
    // no style that asks for capitals.
    text.style.case_ = TextCase::upper;
    const std::string svg = svg_of(b.doc, {t}, {.region = std::nullopt, .svgIdAttribute = false, .svgOutlineText = false});
    EXPECT_NE(svg.find("font-family=\"Family &quot;X&quot;\" font-size=\"20\" font-weight=\"400\" letter-spacing=\"2\" "
                       "fill=\"#336699\" xml:space=\"preserve\">"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find(">ONE  &amp; &lt;TWO&gt;</tspan>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">LINE TWO</tspan>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("\xEF\xBF\xBD</tspan>"), std::string::npos) << svg;

    // Outlined, or on a path: glyph paths, no text element.
    EXPECT_EQ(svg_of(b.doc, {t}).find("<text"), std::string::npos);
    // The outline option is still off in the next export. Text on a path is turned into glyph
    // shapes regardless of it.
    b.node(t).as_mut<TextData>()->path = TextPath{"M0 0L200 0", 0, false};
    EXPECT_EQ(svg_of(b.doc, {t}, {.region = std::nullopt, .svgIdAttribute = false, .svgOutlineText = false}).find("<text"),
              std::string::npos);
}

// Marks an existing layer as a mask. It then applies to the siblings after it in the same parent,
// so callers create the mask before the content it should cover.
void as_mask(DocBuilder& b, NodeId id, MaskType type) {
    b.node(id).is_mask = true;
    b.node(id).mask_type = type;
}

// What an independent SVG reader draws equals what the renderer draws, within anti-aliasing: clips,
// gradients, opacity, strokes, corner radii, vector and alpha masks, text.
TEST(SvgExport, IndependentReaderDrawsWhatTheRendererDraws) {
    // Comes before the fonts and scenes because the whole test is a comparison against this
    // program; a non-zero exit status from the version call means it can't be run.
    ZELTO_REQUIRE_INSTALLED(std::system("rsvg-convert --version >/dev/null 2>&1") == 0, "rsvg-convert is not installed");
    static std::once_flag fonts;
    // The font database is shared by the whole process, so the folder is scanned once even if the
    // test is repeated.
    std::call_once(fonts, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/dejavu"}); });
    struct Scene {
        const char* what;
        double allowed;  // fraction of pixels apart by more than 10 %
        std::function<std::vector<NodeId>(DocBuilder&)> build;  // the layers exported together
    };
    const std::vector<Scene> scenes{
        {"clips, gradients, opacity, strokes", 0.02,
         [](DocBuilder& b) -> std::vector<NodeId> {
             const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 120, 80, {1, 1, 1, 1});
             b.node(frame).clip = true;
             b.rect(frame, 10, 10, 40, 30, kExportRed);
             const NodeId grad = b.rect(frame, 60, 10, 50, 30, kExportRed);
             // The gradient runs from the middle of the left edge to the middle of the right edge,
             // blue to green.
             b.node(grad).fills_mut() = {Paint{Gradient{GradientKind::linear, {{0, kExportBlue}, {1, {0, 1, 0, 1}}}, {0, 0.5}, {1, 0.5}, {0, 1}, {}}}};
             // Covers 30 to 70 in both directions, overlapping the red rectangle and the gradient,
             // so a wrong opacity shows against three different backgrounds.
             const NodeId half = b.rect(frame, 30, 30, 40, 40, {0, 0.5f, 0, 1});
             b.node(half).opacity = 0.5f;
             const NodeId stroked = b.add(frame, EllipseKind{}, 80, 45, 30, 30, kExportBlue);
             b.node(stroked).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
             b.node(stroked).stroke_mut().weight = 3;
             // Reaches to 140 by 100 in a frame of 120 by 80.
             b.rect(frame, 100, 60, 40, 40, kExportRed);  // cut by the frame
             return {frame};
         }},
        {"corner radii", 0.02,
         [](DocBuilder& b) -> std::vector<NodeId> {
             const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 120, 80, {1, 1, 1, 1});
             const NodeId even = b.rect(frame, 10, 10, 45, 60, kExportRed);
             b.node(even).set_corners(Corners{{12, 12, 12, 12}, 0});
             const NodeId mixed = b.rect(frame, 65, 10, 45, 60, kExportBlue);
             b.node(mixed).set_corners(Corners{{0, 20, 5, 10}, 0});
             b.node(mixed).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
             b.node(mixed).stroke_mut().weight = 4;
             // SVG centres a stroke on its path, so an inside stroke can't be had by writing the
             // weight on the same outline. Unequal corners make a misplaced stroke visible.
             b.node(mixed).stroke_mut().align = StrokeAlign::Inside;
             return {frame};
         }},
        {"vector and alpha masks", 0.02,
         [](DocBuilder& b) -> std::vector<NodeId> {
             const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 120, 80, {1, 1, 1, 1});
             // Each mask gets a group of its own. In a shared parent the first mask would also
             // cover the layers of the second.
             const NodeId group = b.add(frame, GroupKind{}, 0, 0, 120, 80, kExportRed);
             const NodeId shape = b.add(group, EllipseKind{}, 5, 5, 50, 50, {0, 0, 0, 1});
             as_mask(b, shape, MaskType::vector);
             b.rect(group, 0, 0, 60, 80, kExportBlue);
             const NodeId alpha_group = b.add(frame, GroupKind{}, 0, 0, 120, 80, kExportRed);
             // White at half alpha: as an alpha mask it lets the red through at half strength, and
             // outside its 50 by 60 box nothing of the red remains.
             const NodeId alpha = b.rect(alpha_group, 60, 10, 50, 60, {1, 1, 1, 0.5f});
             as_mask(b, alpha, MaskType::alpha);
             b.rect(alpha_group, 60, 0, 60, 80, kExportRed);
             return {frame};
         }},
        {"text", 0.04,
         [](DocBuilder& b) -> std::vector<NodeId> {
             const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 160, 60, {1, 1, 1, 1});
             const NodeId t = b.add(frame, TextData{}, 10, 10, 140, 40, {0.1f, 0.2f, 0.5f, 1});
             auto& text = *b.node(t).as_mut<TextData>();
             text.characters = "Export me\nsecond line";
             // This face comes from the folder scanned at the start. The export uses the default
             // options, which turn text into paths, so the reader's own choice of fonts has no
             // influence.
             text.style.font_family = "DejaVu Sans";
             text.style.font_style = "Book";
             text.style.font_size = 16;
             return {frame};
         }},
        // Screens side by side, exported as one selection: each screen's clip holds in its children's
        // coordinates, whatever the child's own transform.
        {"several clipping frames away from the origin", 0.02,
         [](DocBuilder& b) -> std::vector<NodeId> {
             std::vector<NodeId> screens;
             // The screens are 390 wide and start 450 apart, which leaves gaps of 60 between them.
             // A clip written in the wrong coordinates would miss its screen by hundreds of
             // pixels.
             for (double x : {800.0, 1250.0, 1700.0}) {
                 const NodeId screen = b.add(b.page, FrameKind{}, x, 0, 390, 300, {1, 1, 1, 1});
                 b.node(screen).clip = true;
                 const NodeId card = b.add(screen, FrameKind{}, 19, 40, 320, 200, kExportBlue);
                 b.node(card).clip = true;
                 b.rect(card, 20, 20, 120, 80, kExportRed);
                 b.rect(card, 250, 150, 100, 100, {0, 0.5f, 0, 1});  // cut by the card
                 b.rect(screen, 300, 250, 200, 100, kExportRed);     // cut by the screen
                 screens.push_back(screen);
             }
             return screens;
         }},
    };
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's files.
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("svgx-{}", ::getpid());
    std::filesystem::create_directories(dir);
    for (const Scene& scene : scenes) {
        DocBuilder b;
        const std::vector<NodeId> ids = scene.build(b);
        const std::string svg = svg_of(b.doc, ids);
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before the converter opens it.
        std::ofstream(dir / "a.svg") << svg;
        ASSERT_EQ(std::system(fmt::format("rsvg-convert -o '{}' '{}'", (dir / "a.png").string(), (dir / "a.svg").string()).c_str()), 0);
        std::ifstream in(dir / "a.png", std::ios::binary);
        const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto theirs = render_decode_image(png, ColorProfile::srgb);
        ASSERT_TRUE(theirs) << scene.what;
        // The union of the layers' render bounds is the frame the exporter uses when no region is
        // given. Rasterizing exactly this box makes the two images line up pixel for pixel.
        Rect box = *doc_node_render_bounds(b.doc, ids.front());
        for (NodeId id : ids) {
            const Rect r = *doc_node_render_bounds(b.doc, id);
            box = Rect{std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1), std::max(box.y1, r.y1)};
        }
        const auto ours = render_rasterize_nodes(b.doc, ids, box, 1, 0);
        ASSERT_TRUE(ours) << scene.what;
        // Assertions, because the loop below uses one index for both buffers and would read past
        // the end of a smaller one.
        ASSERT_EQ(theirs->pixmap.width, ours->width) << scene.what;
        ASSERT_EQ(theirs->pixmap.height, ours->height) << scene.what;
        std::size_t differing = 0, drawn = 0;
        for (std::size_t i = 0; i < ours->data.size(); i += 4) {
            // Counts pixels that are clearly not white. Without this count two blank images would
            // agree perfectly and the scene would pass.
            if (ours->data[i] < 200 || ours->data[i + 1] < 200 || ours->data[i + 2] < 200) ++drawn;
            // A pixel counts once, however many of its four channels differ. The threshold of 26
            // out of 255 is just above 10 %.
            for (std::size_t k = 0; k < 4; ++k)
                if (std::abs(int(ours->data[i + k]) - int(theirs->pixmap.data[i + k])) > 26) {
                    ++differing;
                    break;
                }
        }
        // At least one pixel in fifty must be drawn: for 120 by 80 that is more than 192 of 9600.
        // The next check, with 0.02 allowed, lets the same number differ.
        EXPECT_GT(drawn, ours->data.size() / 4 / 50) << scene.what << ": the scene draws next to nothing";
        EXPECT_LE(static_cast<double>(differing), scene.allowed * static_cast<double>(ours->data.size() / 4))
            << scene.what << ": pixels apart by more than 10 %: " << differing << "\n" << svg;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// Leaf layers under `root` in drawing order, with their page boxes.
void leaves(const Document& doc, NodeId root, std::vector<const Node*>& out) {
    // An unknown id ends the walk quietly. Children are visited in order, so the result is in
    // drawing order, and a container without children counts as a leaf.
    const Node* n = doc_node(doc, root);
    if (!n) return;
    if (n->children.empty()) out.push_back(n);
    for (NodeId c : n->children) leaves(doc, c, out);
}

// What the import makes of the export: the same kinds, boxes, paints, strokes, opacity and blend.
// A layer's fill and its stroke are two path elements, so they come back as two layers.
TEST(SvgExport, ImportReadsTheExportBack) {
    DocBuilder b;
    const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 200, 100, {1, 1, 1, 1});
    // The frame has children, so it isn't among the expected leaves. If it kept its fill, the
    // export would contain a path for it and the import would return one layer too many.
    b.node(frame).fills_mut().clear();
    const NodeId half = b.rect(frame, 10, 10, 40, 30, kExportRed);
    b.node(half).opacity = 0.5f;
    const NodeId ring = b.add(frame, EllipseKind{}, 60, 10, 30, 20, kExportBlue);
    b.node(ring).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    b.node(ring).stroke_mut().weight = 3;
    b.node(ring).stroke_mut().align = StrokeAlign::Center;
    const NodeId dark = b.rect(frame, 100, 10, 50, 50, {0, 1, 0, 1});
    b.node(dark).blend = BlendMode::multiply;
    const std::string svg = svg_of(b.doc, {frame});

    DocBuilder into;
    const std::vector<std::uint8_t> bytes(svg.begin(), svg.end());
    const auto imported = svg_import(into.doc, bytes, into.page, 0, 0, "back");
    ASSERT_TRUE(imported) << imported.error();
    std::vector<const Node*> got;
    leaves(into.doc, imported->frame, got);
    struct Want {
        const Node* node;
        bool fill;
    };
    std::vector<const Node*> sources;
    leaves(b.doc, frame, sources);
    // One entry per expected path, fill before stroke, as the exporter writes them. The ring gives
    // two and each rectangle one, four in all.
    std::vector<Want> want;
    for (const Node* n : sources) {
        if (!n->fills().empty()) want.push_back({n, true});
        if (!n->strokes().empty()) want.push_back({n, false});
    }
    // Has to hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(got.size(), want.size()) << svg;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Node& g = *got[i];
        const Node& w = *want[i].node;
        EXPECT_EQ(doc_kind_name(g.kind), doc_kind_name(w.kind)) << i;
        // The e and f of the world transform are the layer's position on the page. They can be
        // compared directly because the source frame and the import both stand at 0,0, even if the
        // import nests its groups differently.
        const Affine gp = doc_node_world_transform(into.doc, g.id), wp = doc_node_world_transform(b.doc, w.id);
        EXPECT_NEAR(gp.e(), wp.e(), 0.01) << i;
        EXPECT_NEAR(gp.f(), wp.f(), 0.01) << i;
        EXPECT_NEAR(g.width, w.width, 0.01) << i;
        EXPECT_NEAR(g.height, w.height, 0.01) << i;
        EXPECT_NEAR(g.opacity, w.opacity, 0.001) << i;
        // Compares only whether the blend mode is multiply; a difference between two other modes
        // would not show here.
        EXPECT_EQ(g.blend == BlendMode::multiply, w.blend == BlendMode::multiply) << i;
        if (want[i].fill) {
            // Exact equality holds because the colour channels are 0 or 1 and survive being
            // written as two hex digits.
            EXPECT_EQ(g.fills(), w.fills()) << i;
            EXPECT_TRUE(g.strokes().empty()) << i;
        } else {
            EXPECT_TRUE(g.fills().empty()) << i;
            EXPECT_EQ(g.strokes(), w.strokes()) << i;
            EXPECT_NEAR(g.stroke().weight, w.stroke().weight, 0.001) << i;
        }
    }
}

// Corner radii and masks through the import: the rounded rectangle keeps its radius, a vector mask
// comes back as a vector mask (a clip path) and an alpha mask as an alpha mask, each over the layer it masks.
TEST(SvgExport, CornerRadiiAndMasksComeBackThroughTheImport) {
    DocBuilder b;
    const NodeId frame = b.add(b.page, FrameKind{}, 0, 0, 200, 100, {1, 1, 1, 1});
    b.node(frame).fills_mut().clear();
    const NodeId round = b.rect(frame, 10, 10, 60, 40, kExportRed);
    b.node(round).set_corners(Corners{{8, 8, 8, 8}, 0});
    const NodeId group = b.add(frame, GroupKind{}, 0, 0, 200, 100, kExportRed);
    const NodeId shape = b.add(group, EllipseKind{}, 100, 10, 60, 60, {0, 0, 0, 1});
    as_mask(b, shape, MaskType::vector);
    b.rect(group, 90, 0, 80, 80, kExportBlue);
    const NodeId alpha_group = b.add(frame, GroupKind{}, 0, 0, 200, 100, kExportRed);
    const NodeId alpha = b.rect(alpha_group, 0, 60, 60, 40, {1, 1, 1, 0.5f});
    as_mask(b, alpha, MaskType::alpha);
    b.rect(alpha_group, 0, 60, 60, 40, kExportBlue);
    const std::string svg = svg_of(b.doc, {frame});

    DocBuilder into;
    const std::vector<std::uint8_t> bytes(svg.begin(), svg.end());
    const auto imported = svg_import(into.doc, bytes, into.page, 0, 0, "back");
    ASSERT_TRUE(imported) << imported.error();
    // The import may add groups of its own, so the layers are looked for in the whole subtree by
    // kind and box instead of by their place in a list.
    std::vector<NodeId> all = doc_subtree_ids(into.doc, imported->frame);
    const auto world_box = [&](const Node& n) {
        const Affine m = doc_node_world_transform(into.doc, n.id);
        return std::array<double, 4>{m.e(), m.f(), n.width, n.height};
    };
    // Compares x, y, width and height with a tolerance of 0.01, since the numbers have been
    // through text and back.
    const auto near_box = [](std::array<double, 4> a, std::array<double, 4> w) {
        for (std::size_t i = 0; i < 4; ++i)
            if (std::abs(a[i] - w[i]) > 0.01) return false;
        return true;
    };
    // These flags prove that the loop met each kind of layer. Without them an import that lost the
    // masks would skip the checks inside and still pass.
    bool rounded = false, vector_mask = false, alpha_mask = false;
    for (const NodeId id : all) {
        const Node& n = *doc_node(into.doc, id);
        if (n.is<RectangleKind>() && !n.is_mask && near_box(world_box(n), {10, 10, 60, 40})) {
            rounded = true;
            EXPECT_EQ(n.corners().radii, (std::array<double, 4>{8, 8, 8, 8})) << svg;
            EXPECT_EQ(n.fills(), b.node(round).fills());
        }
        if (!n.is_mask || !n.parent) continue;
        // The masked layer follows its mask in the same parent.
        const Node& parent = *doc_node(into.doc, *n.parent);
        const auto at = std::find(parent.children.begin(), parent.children.end(), id);
        // A mask in last place has nothing to cover. The assertion must come before the next line,
        // which reads the element after the mask.
        ASSERT_NE(at + 1, parent.children.end()) << svg;
        const Node& masked = *doc_node(into.doc, *(at + 1));
        if (n.mask_type == MaskType::vector) {
            vector_mask = true;
            EXPECT_TRUE(n.is<EllipseKind>()) << svg;
            EXPECT_TRUE(near_box(world_box(n), {100, 10, 60, 60})) << svg;
            EXPECT_TRUE(near_box(world_box(masked), {90, 0, 80, 80})) << svg;
        } else if (n.mask_type == MaskType::alpha) {
            alpha_mask = true;
            EXPECT_TRUE(near_box(world_box(n), {0, 60, 60, 40})) << svg;
            EXPECT_TRUE(near_box(world_box(masked), {0, 60, 60, 40})) << svg;
            // The masked layer must still be solid blue: the mask's half alpha belongs to the mask
            // and must not have been folded into the fill.
            EXPECT_EQ(masked.fills(), (std::vector<Paint>{doc_solid_paint(kExportBlue)})) << svg;
        }
    }
    EXPECT_TRUE(rounded && vector_mask && alpha_mask) << svg;
}

}  // namespace
}  // namespace zelto
