/*
 * Draws one small scene and compares it byte by byte with a stored PNG. The scene goes through
 * render_page into a Pixmap; check_reference can first store that image, then loads the file and
 * looks for the largest channel difference. The two PNG helpers mirror each other: each swaps red
 * and blue between the Pixmap's order and cairo's, so a change to one needs the same change in the
 * other.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "render_test_doc.hpp"
#include "zelto/render/render.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

// Reference images are made by this code and checked by eye; ZELTO_WRITE_REFERENCES=1 rewrites them.
std::string ref_path(const std::string& name) { return std::string(ZELTO_TEST_DATA_DIR) + "/" + name; }

void write_png(const Pixmap& p, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(p.height));
    unsigned char* d = cairo_image_surface_get_data(s);
    // Cairo picks the row length and may pad it, so rows are stepped by its stride and not by
    // width * 4.
    const int stride = cairo_image_surface_get_stride(s);
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const std::uint8_t* q = p.pixel(x, y);
            unsigned char* o = d + y * std::size_t(stride) + x * 4;
            // The byte order assumes a little-endian machine: an ARGB32 pixel is one native 32-bit
            // word, which lies in memory as blue, green, red, alpha.
            o[0] = q[2], o[1] = q[1], o[2] = q[0], o[3] = q[3];
        }
    // Cairo must be told that the pixels were written directly, or it may use stale cached
    // contents.
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

std::optional<Pixmap> read_png(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // A missing or unreadable file gives an error surface, not null, so the status tells failure
    // apart.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    auto p = Pixmap::create(std::uint32_t(cairo_image_surface_get_width(s)), std::uint32_t(cairo_image_surface_get_height(s)));
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (std::uint32_t y = 0; y < p->height; ++y)
        for (std::uint32_t x = 0; x < p->width; ++x) {
            const unsigned char* i = d + y * std::size_t(stride) + x * 4;
            std::uint8_t* q = p->pixel(x, y);
            q[0] = i[2], q[1] = i[1], q[2] = i[0], q[3] = i[3];
        }
    cairo_surface_destroy(s);
    return p;
}

void check_reference(const Pixmap& got, const std::string& name) {
    const char* env = std::getenv("ZELTO_WRITE_REFERENCES");
    // Only the exact value 1 rewrites. The write comes before the read, so such a run compares the
    // image with the file it has just stored.
    if (env && std::string(env) == "1") write_png(got, ref_path(name));
    auto want = read_png(ref_path(name));
    ASSERT_TRUE(want) << name;
    // Equal sizes are needed before the loop, which indexes both buffers with one counter.
    ASSERT_EQ(want->width, got.width);
    ASSERT_EQ(want->height, got.height);
    int worst = 0;
    for (std::size_t i = 0; i < got.data.size(); ++i) worst = std::max(worst, std::abs(int(got.data[i]) - int(want->data[i])));
    // PNG stores colour without alpha multiplied in, so the trip through cairo can round
    // translucent channels. One byte off by 3 fails the whole image.
    EXPECT_LE(worst, 2) << name;
}

TEST(Reference, ShapesPaintsMasksAndClips) {
    DocBuilder b;
    // A rounded, stroked rectangle with a linear gradient.
    NodeId r = b.rect(b.page, 6, 6, 50, 34, {0, 0, 0, 1});
    b.node(r).corners_mut().radii = {8, 8, 8, 8};
    b.node(r).fills_mut() = {Paint{Gradient{GradientKind::linear, {{0, {1, 0.3f, 0, 1}}, {1, {0.2f, 0.2f, 1, 1}}}, {0, 0.5}, {1, 0.5}, {0, 1}, {}}}};
    b.node(r).strokes_mut() = {doc_solid_paint({0.1f, 0.1f, 0.1f, 1})};
    b.node(r).stroke_mut().weight = 2;
    b.node(r).stroke_mut().align = StrokeAlign::Center;
    // A half-transparent ellipse over it.
    b.add(b.page, EllipseKind{}, 36, 20, 40, 30, {0, 0.7f, 0.3f, 0.6f});
    // A star with an outside stroke.
    NodeId s = b.add(b.page, StarKind{}, 62, 2, 30, 30, {1, 0.85f, 0, 1});
    b.node(s).strokes_mut() = {doc_solid_paint({0.5f, 0.2f, 0, 1})};
    b.node(s).stroke_mut().weight = 1.5;
    b.node(s).stroke_mut().align = StrokeAlign::Outside;
    // An angular gradient circle masked by an ellipse.
    NodeId g = b.add(b.page, GroupKind{}, 6, 50, 40, 40, {0, 0, 0, 0});
    b.node(g).fills_mut().clear();
    NodeId m = b.add(g, EllipseKind{}, 0, 0, 40, 40, {0, 0, 0, 1});
    b.node(m).is_mask = true;
    NodeId sq = b.rect(g, 0, 0, 40, 40, {0, 0, 0, 1});
    b.node(sq).fills_mut() = {Paint{Gradient{GradientKind::angular, {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}}}};
    // A rotated clipping frame holding a bar that it cuts.
    NodeId f = b.add(b.page, FrameKind{}, 70, 50, 20, 20, {0.9f, 0.9f, 0.9f, 1});
    // This replaces the position given to add; the frame turns 22.5 degrees about its own origin,
    // then moves.
    b.node(f).transform = Affine::translate(70, 48) * Affine::rotate(std::numbers::pi / 8);
    b.node(f).clip = true;
    b.node(f).corners_mut().radii = {4, 4, 4, 4};
    // The bar runs from -10 to 30 in a frame 20 wide, so 10 units stick out on either side.
    b.rect(f, -10, 7, 40, 6, {0.6f, 0, 0.6f, 1});
    auto pix = render_page(b.doc, b.page, {0, 0, 1, 96, 96}, {});
    ASSERT_TRUE(pix);
    check_reference(*pix, "shapes_paints_masks.png");
}

}  // namespace
}  // namespace zelto
