/*
 * Exports small text documents and checks them in two ways: through what the PDF tools report
 * about fonts, text and links, and by comparing pixels with a second export whose text is drawn as
 * outlines. The tests that need real glyphs follow one path: build a document, export it, open it
 * as a PdfFile, query it, then hold far_share below 0.02. The font database is shared by all tests
 * in the process, so faces scanned by one test stay known to the later ones. Tests that edit a
 * face each use a family of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "zelto/pdf/pdf_export.hpp"
#include "zelto/text/font_db.hpp"
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "font_test_util.hpp"
#include "pdf_tools.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Adds a text of fixed font and size in a 300 × 30 box at the given place and returns its node.
// The font folder is scanned on the first call only, since the database outlives the test. Tests
// that need another face have to scan its folder themselves.
NodeId add_text(PdfDoc& d, std::string chars, double x, double y, Color fill) {
    static std::once_flag once;
    std::call_once(once, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/dejavu"}); });
    TextData t;
    t.characters = std::move(chars);
    t.style.font_family = "DejaVu Sans";
    t.style.font_style = "Book";
    t.style.font_size = 20;
    return d.add(d.page, std::move(t), x, y, 300, 30, fill);
}

// Pixels of the outlined picture that nothing within one pixel of the other comes close to, as a share of its
// ink: glyphs drawn from a font are hinted, outlines are not. 1 when there is too little ink to judge.
double far_share(const PdfFile::Raster& text, const PdfFile::Raster& outlines) {
    // Rasters of different size can't be compared pixel by pixel, so they score as a full
    // mismatch. Two failed renderings, both of size 0, pass this line but end at the ink check
    // below, which also returns 1.
    if (text.width != outlines.width || text.height != outlines.height) return 1;
    std::size_t far = 0, ink = 0;
    // The outermost pixels are left out so that the 3 × 3 neighbourhood stays inside the picture.
    // Writing y + 1 < height instead of y < height - 1 keeps an unsigned height of 0 from wrapping
    // around.
    for (std::uint32_t y = 1; y + 1 < text.height; ++y)
        for (std::uint32_t x = 1; x + 1 < text.width; ++x) {
            // Ink is judged on the green channel of the outlined picture alone, so the fill must
            // be dark in green; pure red or black passes, bright green would not.
            ink += outlines.at(x, y)[1] < 128;
            bool near = false;
            for (std::uint32_t v = y - 1; v <= y + 1; ++v)
                for (std::uint32_t u = x - 1; u <= x + 1; ++u)
                    near = near || std::abs(outlines.at(x, y)[1] - text.at(u, v)[1]) <= 96;
            // Blank pixels count as well, so stray ink in the text picture raises the share, not
            // just missing ink. With 1000 ink pixels, 20 far ones give 0.02, which the tests
            // already reject.
            far += !near;
        }
    return ink < 500 ? 1 : double(far) / double(ink);
}

// The layer's page with every text as outlines, at 144 dpi.
PdfFile::Raster outlines_of(const Document& doc, NodeId id) {
    // The temporary PdfFile lives until the raster has been returned from render, then its
    // destructor runs the other readers on this export too.
    PdfExportOptions o;
    o.outline_text = true;
    return PdfFile(pdf_bytes(doc, {{id}}, o)).render(144);
}

TEST(PdfText, TextIsSearchableInOneSubsetFont) {
    PdfDoc d;
    const NodeId a = add_text(d, "Hello world", 0, 0, {0, 0, 0, 1});
    const NodeId b = add_text(d, "Second page", 0, 100, {0.2f, 0.2f, 0.8f, 1});
    // Two groups make two pages, and both texts use the same face, so pdffonts must list one font
    // for the whole file.
    PdfFile file(pdf_bytes(d.doc, {{a}, {b}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0) << file.run("qpdf", "--check").out;
    const std::string text = file.text();
    EXPECT_EQ(count_of(text, "Hello world"), 1u) << text;
    EXPECT_EQ(count_of(text, "Second page"), 1u) << text;
    const std::string fonts = file.said("pdffonts");
    // The three "yes" columns stand for embedded, subset and mapped to Unicode. pdffonts pads its
    // columns with blanks, so the match needs the squeezed output of said().
    EXPECT_EQ(count_of(fonts, "CID TrueType Identity-H yes yes yes"), 1u) << fonts;
    EXPECT_NE(fonts.find("+DejaVuSans "), std::string::npos) << fonts;
    // The subset tag is six capital letters.
    const std::size_t plus = fonts.find("+DejaVuSans");
    ASSERT_NE(plus, std::string::npos);
    for (std::size_t i = plus - 6; i < plus; ++i) EXPECT_TRUE(fonts[i] >= 'A' && fonts[i] <= 'Z') << fonts;
}

// Faces with CFF outlines take a different embedding form from TrueType ones, so pdffonts must
// name the type "CID Type 0C". The folder has its own once flag because add_text scans only the
// DejaVu fonts.
TEST(PdfText, CffFacesEmbedAsCidType0) {
    static std::once_flag once;
    std::call_once(once, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/opentype/noto"}); });
    PdfDoc d;
    TextData t;
    t.characters = "漢字のテキスト";
    t.style.font_family = "Noto Sans CJK JP";
    t.style.font_style = "Regular";
    t.style.font_size = 20;
    const NodeId a = d.add(d.page, std::move(t), 0, 0, 300, 30, {0, 0, 0, 1});
    PdfFile file(pdf_bytes(d.doc, {{a}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0) << file.run("qpdf", "--check").out;
    EXPECT_EQ(count_of(file.text(), "漢字のテキスト"), 1u) << file.text();
    const std::string fonts = file.said("pdffonts");
    EXPECT_EQ(count_of(fonts, "CID Type 0C Identity-H yes yes yes"), 1u) << fonts;
    EXPECT_NE(fonts.find("+NotoSansCJKjp-Regular"), std::string::npos) << fonts;
    // The characters show their own glyphs: the page matches the same text drawn as outlines.
    EXPECT_LT(far_share(file.render(144), outlines_of(d.doc, a)), 0.02);
}

TEST(PdfText, VariableFacesEmbedOncePerInstanceTheyAreShapedAt) {
    static std::once_flag once;
    std::call_once(once, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/inter-vf"}); });
    PdfDoc d;
    // Every text names the same family, and only the style differs, so the style name alone
    // selects the instance of the variable font.
    const auto inter = [&](const char* chars, const char* style, double y) {
        TextData t;
        t.characters = chars;
        t.style.font_family = "Inter";
        t.style.font_style = style;
        t.style.font_size = 24;
        return d.add(d.page, std::move(t), 0, y, 300, 40, {0, 0, 0, 1});
    };
    const NodeId regular = inter("Regular words", "Regular", 0);
    const NodeId bold = inter("Bold words", "Bold", 50);
    const NodeId black = inter("Black words", "Black", 100);
    const NodeId bold_again = inter("More bold", "Bold", 150);
    PdfFile file(pdf_bytes(d.doc, {{regular, bold, black, bold_again}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0) << file.run("qpdf", "--check").out;
    for (const char* words : {"Regular words", "Bold words", "Black words", "More bold"})
        EXPECT_EQ(count_of(file.text(), words), 1u) << words << ": " << file.text();
    // Three instances, three subsets: the two bold texts share one.
    const std::string fonts = file.said("pdffonts");
    EXPECT_EQ(count_of(fonts, "CID TrueType Identity-H yes yes yes"), 3u) << fonts;
    // Each instance draws its own weight: the page matches the same texts drawn as outlines.
    PdfExportOptions o;
    o.outline_text = true;
    // Both files hold the same four texts on one page, so an instance embedded at the wrong weight
    // would show as stems that are too thick or too thin.
    EXPECT_LT(far_share(file.render(144), PdfFile(pdf_bytes(d.doc, {{regular, bold, black, bold_again}}, o)).render(144)),
              0.02);
}

// The text must come back in the order it was typed although it is drawn from right to left.
// Searching for it, rather than comparing the whole output, allows for other characters around it.
TEST(PdfText, ArabicTextIsFoundAndShaped) {
    PdfDoc d;
    const NodeId a = add_text(d, "مرحبا بالعالم", 0, 0, {0, 0, 0, 1});
    PdfFile file(pdf_bytes(d.doc, {{a}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    const std::string text = file.text();
    EXPECT_NE(text.find("مرحبا بالعالم"), std::string::npos) << text;
    EXPECT_LT(far_share(file.render(144), outlines_of(d.doc, a)), 0.02);
}

// Every glyph a page places is in the subset: letters DejaVu builds from other glyphs (whose parts
// come along) and ligatures, glyphs for more than one character with no single text of their own.
TEST(PdfText, EveryPlacedGlyphShows) {
    for (const char* chars : {"Ça été déjà ŵǻ", "office flow fi fl"}) {
        PdfDoc d;
        const NodeId a = add_text(d, chars, 0, 0, {0, 0, 0, 1});
        PdfFile file(pdf_bytes(d.doc, {{a}}));
        EXPECT_EQ(file.run("qpdf", "--check").status, 0) << chars;
        // A ligature must read back as the letters it stands for, or "office" would not be found.
        EXPECT_NE(file.text().find(chars), std::string::npos) << file.text();
        EXPECT_LT(far_share(file.render(144), outlines_of(d.doc, a)), 0.02) << chars;
    }
}

// The messages logged under `target` while `run` runs.
std::vector<std::string> logged(const std::string& target, const std::function<void()>& run) {
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    // Registering a name twice throws in spdlog, so an existing logger is reused. A new one is
    // registered so that a lookup by name finds it.
    auto logger = spdlog::get(target);
    if (!logger) {
        logger = std::make_shared<spdlog::logger>(target);
        spdlog::register_logger(logger);
    }
    logger->sinks().push_back(sink);
    run();
    // Takes off the sink added above, which holds as long as the call leaves the logger's sinks as
    // they were.
    logger->sinks().pop_back();
    return sink->last_formatted();
}

// A copy of a system face, edited, in a folder of its own that the font database reads.
void add_edited_face(const TempDir& dir, const std::string& file, const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    auto font = read_bytes("/usr/share/fonts/truetype/noto/" + file);
    edit(font);
    write_bytes(dir.path / file, font);
    text_fonts_scan_folders(text_font_db(), {dir.path});
}

NodeId add_text_in(PdfDoc& d, const std::string& family, std::string chars, double y) {
    TextData t;
    t.characters = std::move(chars);
    t.style.font_family = family;
    t.style.font_style = "Regular";
    t.style.font_size = 20;
    return d.add(d.page, std::move(t), 0, y, 300, 30, {0, 0, 0, 1});
}

TEST(PdfText, FacesThatForbidEmbeddingAreOutlinedWithOneWarning) {
    TempDir dir("zelto-pdf-font");
    add_edited_face(dir, "NotoSerif-Regular.ttf", [](std::vector<std::uint8_t>& font) {
        const std::size_t os2 = table_record(font, "OS/2");
        // ASSERT leaves only this lambda, not the test; the face would then be written unedited
        // and the later checks would fail.
        ASSERT_NE(os2, 0u);
        // A table record holds tag, checksum, offset and length, four bytes each, so bytes 8 to 11
        // are the table's offset, highest byte first. The embedding rights stand 8 bytes into
        // 'OS/2': offset bytes 0, 0, 1, 56 mean 312, and the flags are at 320.
        const std::size_t at = (std::size_t(font[os2 + 8]) << 24 | std::size_t(font[os2 + 9]) << 16 |
                                std::size_t(font[os2 + 10]) << 8 | font[os2 + 11]) + 8;
        font[at] = 0, font[at + 1] = 2;  // restricted licence
    });
    PdfDoc d;
    const NodeId a = add_text_in(d, "Noto Serif", "Kept private", 0);
    const NodeId b = add_text_in(d, "Noto Serif", "Also private", 40);
    std::vector<std::uint8_t> bytes;
    const auto lines = logged("zelto_pdf::text", [&] { bytes = pdf_bytes(d.doc, {{a}, {b}}); });
    // Two texts on two pages use the face, yet it is reported once per export. This has to be an
    // ASSERT because the next check reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("PDF export: the font Noto Serif Regular can't be embedded; its text is outlined"),
              std::string::npos) << lines[0];
    PdfFile file(bytes);
    // The search also matches /FontFile2 and /FontFile3, so no kind of embedded font program slips
    // by.
    EXPECT_EQ(file.objects().find("/FontFile"), std::string::npos);
    EXPECT_LT(far_share(file.render(144), outlines_of(d.doc, a)), 0.02);

    PdfExportOptions o;
    o.outline_text = true;
    // With outlines requested from the start no font has to be embedded, so there is nothing to
    // warn about.
    EXPECT_TRUE(logged("zelto_pdf::text", [&] { bytes = pdf_bytes(d.doc, {{a}}, o); }).empty());
}

// A face that lays out and draws but whose file the subsetter refuses (its 'post' table cut short) fails the
// first attempt at the end; the export is written once more with every text as outlines.
TEST(PdfText, FailedFontsAreRetriedAsOutlines) {
    TempDir dir("zelto-pdf-font");
    add_edited_face(dir, "NotoSans-Regular.ttf", [](std::vector<std::uint8_t>& font) {
        const std::size_t post = table_record(font, "post");
        ASSERT_NE(post, 0u);
        // Byte 12 of the record is the table's length. Four bytes are fewer than the 32 of a
        // 'post' header, while the table's data stays in place.
        wr32(font, post + 12, 4);
    });
    PdfDoc d;
    const NodeId a = add_text_in(d, "Noto Sans", "Retried text", 0);
    std::vector<std::uint8_t> bytes;
    const auto lines = logged("zelto_pdf", [&] { bytes = pdf_bytes(d.doc, {{a}}); });
    PdfFile file(bytes);
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    EXPECT_EQ(file.objects().find("/FontFile"), std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    // The message is matched in two pieces because the writer's own reason stands between them.
    EXPECT_NE(lines[0].find("PDF export with embedded fonts failed (PDF writer: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("); retrying with outlined text"), std::string::npos) << lines[0];
    EXPECT_LT(far_share(file.render(144), outlines_of(d.doc, a)), 0.02);
}

TEST(PdfText, TwoFillsGiveTheTextOnce) {
    PdfDoc d;
    const NodeId a = add_text(d, "Layered words", 0, 0, {0, 0, 0, 1});
    // The half-transparent red lies over the black fill, so the glyphs are painted twice, but a
    // reader must find or copy the words only once.
    d.node(a).fills_mut().push_back(doc_solid_paint({1, 0, 0, 0.5f}));
    PdfFile file(pdf_bytes(d.doc, {{a}}));
    EXPECT_EQ(count_of(file.text(), "Layered words"), 1u) << file.text();
}

TEST(PdfText, GradientTextStaysText) {
    PdfDoc d;
    const NodeId a = add_text(d, "Shaded", 0, 0, {0, 0, 0, 1});
    d.node(a).fills_mut() = {Paint{Gradient{GradientKind::linear, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {0, 0.5}, {1, 0.5}, {0, 1}, {}}}};
    PdfFile file(pdf_bytes(d.doc, {{a}}));
    EXPECT_EQ(count_of(file.text(), "Shaded"), 1u);
    // Text mode 7 adds the glyphs to the clipping path instead of painting them. The gradient then
    // shows through their shapes while the characters remain readable as text.
    EXPECT_NE(file.objects().find("7 Tr"), std::string::npos);
}

// A stroke goes around the glyphs' outlines while the fill stays text.
TEST(PdfText, StrokedTextKeepsItsTextAndDrawsItsStroke) {
    PdfDoc d;
    const NodeId a = add_text(d, "Edged", 0, 0, {0, 0, 0, 1});
    d.node(a).strokes_mut() = {doc_solid_paint({1, 0, 0, 1})};
    StrokeProps stroke = d.node(a).stroke();
    stroke.weight = 2;
    // stroke is a copy of the node's properties, so the new weight takes effect only when it is
    // set back.
    d.node(a).set_stroke(stroke);
    PdfFile file(pdf_bytes(d.doc, {{a}}));
    EXPECT_EQ(count_of(file.text(), "Edged"), 1u) << file.text();
    const auto page = file.render(72);
    std::size_t red = 0;
    for (std::uint32_t y = 0; y < page.height; ++y)
        for (std::uint32_t x = 0; x < page.width; ++x) red += page.at(x, y)[0] > 200 && page.at(x, y)[1] < 80;
    EXPECT_GT(red, 20u);
}

TEST(PdfText, OutlinedTextEmbedsNoFont) {
    PdfDoc d;
    const NodeId a = add_text(d, "Outlined", 0, 0, {0, 0, 0, 1});
    PdfExportOptions o;
    o.outline_text = true;
    PdfFile file(pdf_bytes(d.doc, {{a}}, o));
    EXPECT_EQ(file.objects().find("/FontFile2"), std::string::npos);
    // Outlines are plain shapes, so no text can be read back; the pixel check below shows that the
    // word is drawn all the same.
    EXPECT_EQ(file.text().find("Outlined"), std::string::npos);
    const auto page = file.render(72);
    bool ink = false;
    for (std::size_t i = 0; i < page.rgb.size(); ++i) ink = ink || page.rgb[i] < 100;
    EXPECT_TRUE(ink);
}

// Real text lands where the glyph outlines do.
TEST(PdfText, TextCoversItsOutlines) {
    PdfDoc d;
    const NodeId a = add_text(d, "Quick brown fox, jumps", 0, 0, {0.1f, 0.1f, 0.1f, 1});
    // Runs are half-open: 6 to 11 covers "brown" after the six characters of "Quick ". The run
    // starts as a copy of the base style, so only the font size differs, and the text after it
    // must move along just as its outlines do.
    d.node(a).as_mut<TextData>()->runs.push_back(StyleRun{6, 11, d.node(a).as<TextData>()->style});
    d.node(a).as_mut<TextData>()->runs.back().style.font_size = 30;
    EXPECT_LT(far_share(PdfFile(pdf_bytes(d.doc, {{a}})).render(144), outlines_of(d.doc, a)), 0.02);
}

TEST(PdfText, OnlyWebAndMailLinksBecomeAnnotations) {
    PdfDoc d;
    const NodeId a = add_text(d, "bad good mail", 0, 0, {0, 0, 0, 1});
    auto& t = *d.node(a).as_mut<TextData>();
    const auto run = [&](std::uint64_t s, std::uint64_t e, std::string link) {
        StyleRun r{s, e, t.style};
        r.style.link = std::move(link);
        t.runs.push_back(r);
    };
    // The ranges are half-open and leave the blanks out: "bad" is 0 to 3, "good" 4 to 8, "mail" 9
    // to 13.
    run(0, 3, "javascript:alert(1)");
    run(4, 8, "https://example.com/a(b)");
    run(9, 13, "mailto:someone@example.com");
    PdfFile file(pdf_bytes(d.doc, {{a}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    const std::string urls = file.run("pdfinfo", "-url").out;
    EXPECT_EQ(urls.find("javascript"), std::string::npos) << urls;
    // Parentheses delimit strings in PDF, so this address also checks that they survive being
    // written and read back.
    EXPECT_NE(urls.find("https://example.com/a(b)"), std::string::npos) << urls;
    EXPECT_NE(urls.find("mailto:someone@example.com"), std::string::npos) << urls;
    // The script link is dropped altogether, not kept as an annotation without a target: three
    // links go in, two annotations come out.
    EXPECT_EQ(count_of(file.objects(), "/Subtype /Link"), 2u);
}

// Two exports of an unchanged document must agree byte for byte, so nothing that varies between
// calls, such as the time or a random identifier, may reach the file.
TEST(PdfText, SameInputSameBytes) {
    PdfDoc d;
    const NodeId a = add_text(d, "Stable", 0, 0, {0, 0, 0, 1});
    EXPECT_EQ(pdf_bytes(d.doc, {{a}}), pdf_bytes(d.doc, {{a}}));
}

}  // namespace
}  // namespace zelto
