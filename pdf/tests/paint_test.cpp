/*
 * Checks fills, gradients, images and blending in exported files. The strongest check compares a
 * rendered page with the picture render_draw_list() makes of the same layers: reference() produces
 * that picture and differing_share() counts the pixels that disagree. Other tests search the
 * file's objects or the list of pdfimages for the expected construct, since a page can look right
 * and still be a raster where vectors were wanted. Scene is the shared document with one of many
 * kinds of layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "zelto/pdf/pdf_export.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "pdf_tools.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// A picture of four coloured quarters, opaque, 8 × 6 pixels unless told otherwise.
std::string add_quarters(Document& doc, ExportFormat format, std::uint32_t w = 8, std::uint32_t h = 6) {
    Pixmap pic = *Pixmap::create(w, h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* q = pic.pixel(x, y);
            // Top left comes out yellow, top right green, bottom left red and bottom right blue,
            // so a turned or mirrored picture shows in any quarter.
            q[0] = x < w / 2 ? 255 : 0, q[1] = y < h / 2 ? 255 : 0, q[2] = x >= w / 2 && y >= h / 2 ? 255 : 0, q[3] = 255;
        }
    auto file = format == ExportFormat::jpg ? render_encode_jpeg(pic, 95, std::nullopt) : render_encode_png(pic);
    // Format and size are part of the key, so pictures of different sizes live side by side and a
    // repeated call replaces an entry with the same picture.
    const std::string key = fmt::format("quarters-{}-{}x{}", format == ExportFormat::jpg ? "jpeg" : "png", w, h);
    doc.image_index.mut()[key] =
        ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::move(file.value())), w, h};
    return key;
}

Paint image_paint(const std::string& key) {
    ImagePaint ip;
    ip.image = key;
    return Paint{ip};
}

// The renderer's picture of the layers over white at `scale`, from the area's top left.
std::vector<std::uint8_t> reference(const Document& doc, const std::vector<NodeId>& ids, const Rect& area, double scale,
                                    std::uint32_t w, std::uint32_t h) {
    Pixmap pixmap = *Pixmap::create(w, h);
    render_draw_list(doc, ids, RenderTarget{area.x0, area.y0, scale, w, h}, pixmap, 0);
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* p = pixmap.pixel(x, y);
            // Puts the pixel on white. The colours are premultiplied by alpha, so adding 255 -
            // alpha is enough: half-covered red (128, 0, 0, 128) becomes (255, 127, 127).
            for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<std::uint8_t>(p[c] + (255 - p[3])));
        }
    return rgb;
}

// Pixels (in hundredths) of the pictures of `width` pixels whose channels differ by more than `tolerance`, over
// the pixel box (x0, y0)..(x1, y1).
double differing_share(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance,
                       std::uint32_t width, std::array<std::uint32_t, 4> box) {
    std::size_t off = 0, all = 0;
    for (std::uint32_t y = box[1]; y < box[3]; ++y)
        for (std::uint32_t x = box[0]; x < box[2]; ++x) {
            const std::size_t i = (std::size_t(y) * width + x) * 3;
            if (i + 2 >= a.size() || i + 2 >= b.size()) continue;
            bool far = false;
            // One channel beyond the tolerance is enough to count the pixel, and it counts once
            // however many channels are off.
            for (std::size_t c = 0; c < 3; ++c) far = far || std::abs(int(a[i + c]) - int(b[i + c])) > tolerance;
            off += far;
            ++all;
        }
    // With nothing compared, as when a picture is missing, the answer is 100, so the checks for a
    // small share fail instead of passing on no data.
    return all ? 100.0 * double(off) / double(all) : 100;
}

struct Scene {
    PdfDoc d;
    NodeId root = 0;
    Scene() {
        // Opaque white and 200 × 160, the frame sets the page size and gives both renderers the
        // same ground.
        root = d.add(d.page, FrameKind{}, 0, 0, 200, 160, {1, 1, 1, 1});
        d.rect(root, 10, 10, 40, 30, {0.9f, 0.1f, 0.1f, 1});
        d.add(root, EllipseKind{}, 60, 10, 40, 30, {0.1f, 0.6f, 0.2f, 1});
        const NodeId lin = d.rect(root, 110, 10, 80, 30, {0, 0, 0, 1});
        // The half-transparent middle stop is there on purpose: PDF shadings carry no alpha, so
        // this gradient needs a soft mask, which another test looks for.
        d.node(lin).fills_mut() = {Paint{Gradient{GradientKind::linear, {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 0.5f}}, {1, {0, 0, 1, 1}}},
                                                  {0, 0.5}, {1, 0.5}, {0, 1}, {}}}};
        const NodeId rad = d.rect(root, 10, 50, 80, 40, {0, 0, 0, 1});
        d.node(rad).fills_mut() = {Paint{Gradient{GradientKind::radial, {{0, {1, 1, 0, 1}}, {1, {0, 0, 0.5f, 1}}},
                                                  {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {0.4, -0.3}}}};
        const NodeId stroked = d.rect(root, 110, 55, 30, 30, {0.8f, 0.8f, 1, 1});
        d.node(stroked).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
        d.node(stroked).stroke_mut().weight = 4;
        d.node(stroked).stroke_mut().align = StrokeAlignment::Center;
        const NodeId under = d.rect(root, 150, 50, 30, 30, {1, 0.8f, 0, 1});
        (void)under;
        // Overlaps the layer before it in 160..180 × 60..80, since multiply needs something
        // beneath to show. There (1, 0.8, 0) times (0, 0.6, 1) is (0, 0.48, 0), and at half
        // opacity the result is (0.5, 0.64, 0).
        const NodeId over = d.rect(root, 160, 60, 30, 30, {0, 0.6f, 1, 1});
        d.node(over).blend = BlendMode::multiply;
        d.node(over).opacity = 0.5f;
        // A vector mask over its two siblings in a group.
        const NodeId group = d.add(root, GroupKind{}, 0, 100, 80, 60, {0, 0, 0, 0});
        d.node(group).fills_mut().clear();
        // On the page the mask covers x = 10..60, y = 100..150. The siblings meet at x = 40, so
        // points at 20 and 50 show one each, and (75, 155) lies outside the mask.
        const NodeId mask = d.add(group, EllipseKind{}, 10, 0, 50, 50, {0, 0, 0, 1});
        d.node(mask).is_mask = true;
        d.node(mask).mask_type = MaskType::vector;
        d.rect(group, 0, 0, 40, 60, {0.5f, 0, 0.5f, 1});
        d.rect(group, 40, 0, 40, 60, {0, 0.5f, 0.5f, 1});
        // Shadows are rasters placed around the vector layer.
        const NodeId shadowed = d.rect(root, 150, 100, 25, 20, {0.9f, 0.9f, 0.2f, 1});
        DropShadow drop;
        drop.offset = {4, 4};
        drop.radius = 6;
        drop.color = {0, 0, 0, 0.6f};
        InnerShadow inner;
        inner.offset = {2, 2};
        inner.radius = 3;
        inner.color = {0.5f, 0, 0, 0.8f};
        d.node(shadowed).effects_mut() = {Effect{drop, true}, Effect{inner, true}};
        // An image fill.
        const NodeId pic = d.rect(root, 100, 100, 40, 50, {0, 0, 0, 1});
        d.node(pic).fills_mut() = {image_paint(add_quarters(d.doc, ExportFormat::png, 40, 50))};
    }
};

TEST(PdfPaint, PageLooksLikeTheRenderer) {
    Scene s;
    // The page is rendered at 144 dpi, two pixels to a point, so the reference is drawn at scale 2
    // and positions given in points are doubled.
    PdfFile file(pdf_bytes(s.d.doc, {{s.root}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0) << file.run("qpdf", "--check").out;
    const auto page = file.render(144);
    ASSERT_EQ(page.width, 400u);
    ASSERT_EQ(page.height, 320u);
    const auto want = reference(s.d.doc, {s.root}, Rect{0, 0, 200, 160}, 2, 400, 320);
    // Smoothed edges differ between renderers, hence a share instead of equality: 2% of 400 × 320
    // is 2560 pixels. The smaller boxes below keep a local mistake from being lost in so large a
    // total.
    EXPECT_LT(differing_share(page.rgb, want, 24, 400, {0, 0, 400, 320}), 2.0);
    // The radial gradient spreads from its focal point as the renderer draws it.
    EXPECT_LT(differing_share(page.rgb, want, 24, 400, {20, 100, 180, 180}), 2.0);
    // The shadows land where the renderer puts them.
    EXPECT_LT(differing_share(page.rgb, want, 32, 400, {280, 180, 390, 270}), 3.0);
    // Inside the mask both siblings show, outside it neither does.
    EXPECT_EQ(page.at(2 * 20, 2 * 125), (std::array<int, 3>{128, 0, 128}));
    EXPECT_EQ(page.at(2 * 50, 2 * 125), (std::array<int, 3>{0, 128, 128}));
    EXPECT_EQ(page.at(2 * 75, 2 * 155), (std::array<int, 3>{255, 255, 255}));
}

TEST(PdfPaint, AFocalCircleLargerThanTheEndCircleDrawsTheRenderersCone) {
    PdfDoc d;
    const NodeId root = d.add(d.page, FrameKind{}, 0, 0, 100, 100, {1, 1, 1, 1});
    const NodeId r = d.rect(root, 0, 0, 100, 100, {0, 0, 0, 1});
    // The end circle's radius is a fifth of the box; the focal circle, twice as large, lies beside it.
    Gradient cone{GradientKind::radial, {{0, {0, 0, 1, 1}}, {1, {0, 0.5f, 0, 1}}}, {0.5, 0.5}, {0.7, 0.5}, {0.5, 0.7}, {1.25, 0}};
    // The end circle has centre 50 and radius 20; the focal one has centre 50 + 1.25 × 20 = 75 and
    // radius 40. The centres are 25 apart and the radii differ by 20, so neither circle contains
    // the other and the colours form a cone. From 75 to 50 the radius halves, so it reaches zero
    // at x = 25, the cone's point.
    cone.focal_radius = 2;
    d.node(r).fills_mut() = {Paint{cone}};
    PdfFile file(pdf_bytes(d.doc, {{root}}));
    const auto page = file.render(144);
    ASSERT_EQ(page.width, 200u);
    const auto want = reference(d.doc, {root}, Rect{0, 0, 100, 100}, 2, 200, 200);
    EXPECT_LT(differing_share(page.rgb, want, 24, 200, {0, 0, 200, 200}), 2.0);
    // Left of the cone's point nothing is drawn.
    EXPECT_EQ(page.at(2 * 10, 2 * 50), (std::array<int, 3>{255, 255, 255}));
}

TEST(PdfPaint, BlendOpacityAndStrokesAreVectors) {
    Scene s;
    const std::string objects = PdfFile(pdf_bytes(s.d.doc, {{s.root}})).objects();
    EXPECT_NE(objects.find("/BM /Multiply"), std::string::npos);
    EXPECT_NE(objects.find("/ca 0.5"), std::string::npos);
    // Type 2 is a linear shading and type 3 a radial one. Function type 3 joins several functions,
    // as a gradient of three stops needs.
    EXPECT_NE(objects.find("/ShadingType 2"), std::string::npos);
    EXPECT_NE(objects.find("/ShadingType 3"), std::string::npos);
    EXPECT_NE(objects.find("/FunctionType 3"), std::string::npos);
    // The translucent stop becomes a luminosity soft mask.
    EXPECT_NE(objects.find("/S /Luminosity"), std::string::npos);
    // The plain centred stroke is the PDF's own: one stroke, 4 wide, and no other on a page without marks.
    EXPECT_EQ(count_of(objects, " S Q"), 1u);
    EXPECT_NE(objects.find("4 w"), std::string::npos);
}

TEST(PdfPaint, CmykModeWritesDeviceCmyk) {
    PdfDoc d;
    const NodeId red = d.rect(d.page, 0, 0, 10, 10, {1, 0, 0, 1});
    const NodeId black = d.rect(d.page, 10, 0, 10, 10, {0, 0, 0, 1});
    const NodeId white = d.rect(d.page, 20, 0, 10, 10, {1, 1, 1, 1});
    PdfExportOptions o;
    o.print.cmyk = true;
    PdfFile file(pdf_bytes(d.doc, {{red, black, white}}, o));
    const std::string objects = file.objects();
    // Pure red is full magenta and yellow. Black goes out as black ink alone and not as a mix of
    // the other three, and white as no ink.
    EXPECT_NE(objects.find("0 1 1 0 k"), std::string::npos);
    EXPECT_NE(objects.find("0 0 0 1 k"), std::string::npos);
    EXPECT_NE(objects.find("0 0 0 0 k"), std::string::npos);
    // A single RGB fill operator anywhere would leave the file with mixed colours.
    EXPECT_EQ(objects.find(" rg"), std::string::npos);
}

TEST(PdfPaint, ImagesAreEmbeddedOncePerDocument) {
    PdfDoc d;
    const std::string key = add_quarters(d.doc, ExportFormat::png);
    std::vector<NodeId> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(d.rect(d.page, 30.0 * i, 0, 20, 15, {0, 0, 0, 1}));
        d.node(ids.back()).fills_mut() = {image_paint(key)};
    }
    // The third rectangle is in a second group and so on a second page, which shows that the
    // picture is shared across pages and not only within one.
    auto bytes = pdf_export(d.doc, {{ids[0], ids[1]}, {ids[2]}}, {});
    ASSERT_TRUE(bytes);
    PdfFile file(*bytes);
    EXPECT_EQ(count_of(file.objects(), "/Subtype /Image"), 1u);
    const std::string list = file.said("pdfimages", "-list");
    // Three placements on two pages, all of one object.
    const std::size_t at = list.find("rgb 3 8 image yes ");
    ASSERT_NE(at, std::string::npos) << list;
    // Cuts out the row from the colour column through the object number and the first digit of the
    // generation. The matched text is 18 characters long, so the search from 18 + 1 skips the
    // number's first digit and finds the space after it. For object 7 the result is "rgb 3 8 image
    // yes 7 0".
    const std::string object = list.substr(at, list.find(' ', at + 18 + 1) + 2 - at);
    EXPECT_EQ(count_of(list, object), 3u) << list;
}

TEST(PdfPaint, JpegBytesPassThroughUnlessTheyWouldShowTurned) {
    PdfDoc d;
    const std::string key = add_quarters(d.doc, ExportFormat::jpg);
    const NodeId r = d.rect(d.page, 0, 0, 80, 60, {0, 0, 0, 1});
    d.node(r).fills_mut() = {image_paint(key)};
    EXPECT_NE(PdfFile(pdf_bytes(d.doc, {{r}})).objects().find("/DCTDecode"), std::string::npos);
    // Filtered pictures are written as their adjusted pixels.
    d.node(r).fills_mut() = {image_paint(key)};
    std::get<ImagePaint>(d.node(r).fills_mut()[0].kind).filters.exposure = 0.2f;
    EXPECT_EQ(PdfFile(pdf_bytes(d.doc, {{r}})).objects().find("/DCTDecode"), std::string::npos);
    // Puts the plain paint back, so that below only the orientation can be the reason for writing
    // pixels.
    d.node(r).fills_mut() = {image_paint(key)};

    // The same picture marked as turned upside down (EXIF orientation 3) is written as pixels.
    auto turned = *d.doc.image_index->at(key).data;
    const std::vector<std::uint8_t> exif{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                         0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0};
    // A JPEG file opens with a two-byte marker that must stay first, so the segment goes in right
    // after it.
    turned.insert(turned.begin() + 2, exif.begin(), exif.end());
    // The stored bytes are const and shared, so the edited copy replaces them under the same key.
    d.doc.image_index.mut()[key].data = std::make_shared<const std::vector<std::uint8_t>>(turned);
    const std::string objects = PdfFile(pdf_bytes(d.doc, {{r}})).objects();
    EXPECT_EQ(objects.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(objects.find("/Subtype /Image"), std::string::npos);

    // The page still shows the picture as the renderer does.
    const auto page = PdfFile(pdf_bytes(d.doc, {{r}})).render(72);
    // The top left quarter is yellow, high in red and without blue. Turned by half, the blue
    // quarter would be here and both checks would fail.
    EXPECT_GT(page.at(10, 10)[0], 200);
    EXPECT_LT(page.at(10, 10)[2], 60);
}

TEST(PdfPaint, MissingImagesDrawNothing) {
    PdfDoc d;
    const NodeId r = d.rect(d.page, 0, 0, 20, 20, {0, 0, 0, 1});
    d.node(r).fills_mut() = {image_paint("absent")};
    PdfFile file(pdf_bytes(d.doc, {{r}}));
    // A key without an entry is not an error: the export succeeds and the file is valid, with that
    // fill left out.
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    EXPECT_EQ(file.objects().find("/Subtype /Image"), std::string::npos);
}

TEST(PdfPaint, AngularGradientsAndTiledImagesHaveTheirOwnForms) {
    PdfDoc d;
    const NodeId group = d.add(d.page, GroupKind{}, 0, 0, 30, 30, {0, 0, 0, 0});
    d.node(group).fills_mut().clear();
    // The raster's size follows the size on the page and not the layer's own: 10 points × 3 at 2
    // pixels a point gives the 60 × 60 image expected below.
    d.node(group).transform = Affine::scale(3, 3);
    const NodeId angular = d.rect(group, 0, 0, 10, 10, {0, 0, 0, 1});
    d.node(angular).fills_mut() = {Paint{Gradient{GradientKind::angular, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}},
                                                  {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}}}};
    const NodeId tiled = d.rect(d.page, 40, 0, 40, 30, {0, 0, 0, 1});
    ImagePaint ip;
    ip.image = add_quarters(d.doc, ExportFormat::png);
    ip.scale_mode = ScaleMode::tile;
    d.node(tiled).fills_mut() = {Paint{ip}};
    PdfFile file(pdf_bytes(d.doc, {{group, tiled}}));
    EXPECT_EQ(file.run("qpdf", "--check").status, 0);
    EXPECT_NE(file.said("pdfimages", "-list").find("image 60 60 rgb"), std::string::npos)
        << file.said("pdfimages", "-list");
    EXPECT_NE(file.objects().find("/PatternType 1"), std::string::npos);
    // Tiles repeat across the layer: the red top-left quarter of the picture shows in more than one place.
    const auto page = file.render(72);
    EXPECT_GT(page.at(41, 1)[0], 200);
    EXPECT_GT(page.at(40 + 9, 1)[0], 200);
}

TEST(PdfPaint, BlurredLayerIsOneCappedRaster) {
    PdfDoc d;
    const NodeId r = d.rect(d.page, 0, 0, 3000, 1000, {0.2f, 0.4f, 0.6f, 1});
    Effect blur{LayerBlur{}, true};
    // So small a radius changes nothing visible, yet the layer still has a blur and takes the
    // raster route, with no noticeable growth in size.
    std::get<LayerBlur>(blur.kind).radius = 0.0001;
    d.node(r).effects_mut() = {blur};
    PdfFile file(pdf_bytes(d.doc, {{r}}));
    const std::string list = file.said("pdfimages", "-list");
    // At 2 pixels a point the raster would be 6000 × 2000. The longer side is held to 4096, and
    // the other follows as 1000 × 4096 / 3000 = 1365.3, rounded up to 1366.
    EXPECT_NE(list.find("image 4096 1366"), std::string::npos) << list;
}

}  // namespace
}  // namespace zelto
