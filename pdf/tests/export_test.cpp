/*
 * Builds small documents with PdfDoc, exports them with pdf_export() and judges the result from
 * outside: by the text of qpdf and pdfinfo, by rendered pixels, or by the error message of a
 * refused request. Two tests skip the document and call pdf_marks_path() and pdf_print_geometry()
 * directly, which separates wrong margin arithmetic from wrong page writing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zelto/pdf/pdf_export.hpp"
#include "zelto/pdf/print_geometry.hpp"
#include "pdf_tools.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Turns both outcomes into one string, so refusals and successes compare with the same EXPECT_EQ.
std::string error_text(const std::expected<std::vector<std::uint8_t>, PdfExportError>& r) {
    return r ? std::string("ok") : pdf_export_error_fmt(r.error());
}

TEST(PdfExport, PrintedFrameHasBoxesInformationAndMarks) {
    PdfDoc d;
    // The place on the canvas (10, 20) must not show. Bleed 9 with marks gives a margin of 33, so
    // the page is 100 + 2 × 33 = 166 by 50 + 2 × 33 = 116, the trim starts at 33 and the bleed at
    // 33 - 9 = 24.
    const NodeId f = d.add(d.page, FrameKind{}, 10, 20, 100, 50, {1, 0, 0, 1});
    PdfExportOptions o;
    o.title = "Poster";
    o.print = {.bleed = 9, .cropMarks = true, .bleedMarks = true, .cmyk = false};
    auto bytes = pdf_export(d.doc, {{f}}, o);
    ASSERT_TRUE(bytes) << error_text(bytes);
    PdfFile file(*bytes);
    EXPECT_EQ(file.run("qpdf", "--check").status, 0) << file.run("qpdf", "--check").out;
    const std::string info = file.said("pdfinfo", "-box");
    EXPECT_NE(info.find("Page size: 166 x 116 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("MediaBox: 0.00 0.00 166.00 116.00"), std::string::npos) << info;
    EXPECT_NE(info.find("BleedBox: 24.00 24.00 142.00 92.00"), std::string::npos) << info;
    EXPECT_NE(info.find("TrimBox: 33.00 33.00 133.00 83.00"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator: Zelto"), std::string::npos) << info;
    EXPECT_NE(info.find("Producer: Zelto"), std::string::npos) << info;
    EXPECT_NE(info.find("Title: Poster"), std::string::npos) << info;
    // A creation time would make two exports of one document differ and break the byte comparison
    // at the end.
    EXPECT_EQ(info.find("CreationDate"), std::string::npos) << info;

    // The frame fills its bleed (9 points at 72 dpi past the trim), the margin beyond stays white.
    const auto page = file.render(72);
    // At 72 dpi a point is one pixel, so the box numbers above serve as pixel positions.
    ASSERT_EQ(page.width, 166u);
    EXPECT_EQ(page.at(83, 58), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(page.at(26, 58), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(page.at(22, 58)[1], 255);
    // The first crop mark runs along y = 33 from x = 21 to 3.
    EXPECT_LT(page.at(12, 33 - 1)[1] + page.at(12, 33)[1], 2 * 255);

    // The same input gives the same bytes.
    auto again = pdf_export(d.doc, {{f}}, o);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *bytes);
}

TEST(PdfExport, MarkLinesFollowTheTrimAndBleedEdges) {
    const Rect trim{33, 33, 133, 83}, bleed{24, 24, 142, 92};
    // The last argument picks the box the marks line up with. Eight lines of a start and an end
    // make the 16 elements. A mark begins 3 points past the bleed edge and runs 18, here from x =
    // 24 - 3 = 21 to 3.
    const BezPath crop = pdf_marks_path(trim, 9, trim);
    ASSERT_EQ(crop.size(), 16u);
    EXPECT_EQ(crop[0].p[0], (Point{21, 33}));
    EXPECT_EQ(crop[1].p[0], (Point{3, 33}));
    const BezPath marks = pdf_marks_path(trim, 9, bleed);
    EXPECT_EQ(marks[14].p[0], (Point{142, 95}));
    EXPECT_EQ(marks[15].p[0], (Point{142, 113}));
}

TEST(PdfExport, PrintGeometryClampsBleedAndSizesTheMargin) {
    struct Case {
        double bleed;
        bool crop, bleed_marks;
        double want_bleed, want_margin;
        bool want_marks;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Bleed is held to 0..144 and NaN counts as 0. Marks add 24 to the margin (9 + 24 = 33), but
    // bleed marks do so only with a bleed above 0: NaN gives margin 0 with bleedMarks and 24 with
    // cropMarks.
    for (const Case& c : {Case{200, false, false, 144, 144, true}, Case{-5, false, false, 0, 0, false},
                          Case{nan, false, true, 0, 0, false}, Case{nan, true, false, 0, 24, true},
                          Case{0, false, true, 0, 0, false}, Case{0, true, false, 0, 24, true},
                          Case{9, false, true, 9, 33, true}}) {
        const auto g = pdf_print_geometry({.bleed = c.bleed, .cropMarks = c.crop, .bleedMarks = c.bleed_marks, .cmyk = false});
        EXPECT_EQ(g.bleed, c.want_bleed) << c.bleed;
        EXPECT_EQ(g.margin, c.want_margin) << c.bleed;
        EXPECT_EQ(g.marks, c.want_marks) << c.bleed;
    }
}

TEST(PdfExport, RequestErrorsComeBeforeWriting) {
    PdfDoc d;
    const NodeId r = d.rect(d.page, 0, 0, 10, 10, {0, 0, 0, 1});
    PdfExportOptions o;
    EXPECT_EQ(error_text(pdf_export(d.doc, {}, o)), "nothing to export");
    EXPECT_EQ(error_text(pdf_export(d.doc, {{}, {}}, o)), "nothing to export");
    // One unknown id refuses the export, though r in the same group exists.
    EXPECT_EQ(error_text(pdf_export(d.doc, {{r, 9999}}, o)), "no such node 9999");

    // The margin counts towards the page limit: 199990 + 2 × 24 = 200038 points is refused, 199990
    // without marks is accepted. The message gives the size of the content, without the margin.
    const NodeId wide = d.rect(d.page, 0, 0, 199990, 10, {0, 0, 0, 1});
    o.print.cropMarks = true;
    EXPECT_EQ(error_text(pdf_export(d.doc, {{wide}}, o)), "a 199990 × 10 page is too large for PDF");
    o.print.cropMarks = false;
    EXPECT_EQ(error_text(pdf_export(d.doc, {{wide}}, o)), "ok");

    NodeId parent = d.add(d.page, FrameKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    const NodeId top = parent;
    // Leaves `parent` at the deepest frame, 257 steps below `top`, so it is the first layer past a
    // depth of 256 and the one the message has to name.
    for (int i = 0; i < 257; ++i) parent = d.add(parent, FrameKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    EXPECT_EQ(error_text(pdf_export(d.doc, {{top}}, o)),
              fmt::format("cannot export layer {}: layer {} exceeds the maximum export depth of 256; select an inner "
                          "layer or reduce nesting",
                          top, parent));
}

TEST(PdfExport, PageSizeFollowsTheContentArea) {
    PdfDoc d;
    const NodeId a = d.rect(d.page, 0, 0, 40, 30, {0, 0, 1, 1});
    const NodeId b = d.rect(d.page, 100, 50, 20, 10, {0, 0, 1, 1});
    const NodeId thin = d.rect(d.page, 0, 0, 0.2, 0.2, {0, 0, 1, 1});
    PdfExportOptions o;
    // Two groups give two pages. The first spans both rectangles, 100 + 20 across and 50 + 10
    // down; the content of 0.2 × 0.2 comes out as a 1 × 1 page.
    auto bytes = pdf_export(d.doc, {{a, b}, {thin}}, o);
    ASSERT_TRUE(bytes) << error_text(bytes);
    PdfFile file(*bytes);
    const std::string info = file.said("pdfinfo", "-f 1 -l 2");
    EXPECT_NE(info.find("Page 1 size: 120 x 60 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page 2 size: 1 x 1 pts"), std::string::npos) << info;
    // Without marks a page has only its MediaBox.
    const std::string objects = file.objects();
    EXPECT_EQ(objects.find("/TrimBox"), std::string::npos);
    EXPECT_EQ(objects.find("/BleedBox"), std::string::npos);
    EXPECT_NE(objects.find("/MediaBox [ 0 0 120 60 ]"), std::string::npos) << objects;

    // An explicit area counts only with one group.
    o.area = Rect{0, 0, 300, 200};
    // Left to its content this page would be 40 × 30.
    auto one = pdf_export(d.doc, {{a}}, o);
    ASSERT_TRUE(one);
    EXPECT_NE(PdfFile(*one).run("pdfinfo").out.find("300 x 200 pts"), std::string::npos);
}

}  // namespace
}  // namespace zelto
