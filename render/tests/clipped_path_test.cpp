#include <gtest/gtest.h>

#include <cairo.h>

#include "cairo_bridge.hpp"
#include "render_test_doc.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;
using test::rgba;

// Points of the path a context holds after appending, and whether the append succeeded.
struct Appended {
    bool ok = false;
    std::size_t points = 0;
};
Appended append(const RasterPath& path, const Affine& to_pixels, std::size_t max_points) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(s);
    Appended a;
    a.ok = cairo_bridge::append_path(cr, path, to_pixels, {-2, -2, 102, 102}, max_points);
    cairo_path_t* p = cairo_copy_path(cr);
    for (int i = 0; i < p->num_data; i += p->data[i].header.length) a.points += std::size_t(p->data[i].header.length - 1);
    cairo_path_destroy(p);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return a;
}

TEST(ClippedPath, CurvesFarBeyondTheTargetCostPointsOnlyNearIt) {
    // 63 bytes found by fuzzing: arcs 5.5e26 units across, one of them passing the target.
    auto parsed = parse_svg_path("M0 0a10 10 0 0119 555555555555555555555555550A1 010 0 0,1,1 000");
    ASSERT_TRUE(parsed);
    auto raster = render_to_raster_path(*parsed);
    ASSERT_TRUE(raster);
    for (const Affine& t : {Affine::identity(), Affine::translate(50, 50), Affine::scale(64, 64)}) {
        const Appended a = append(*raster, t, 20'000);
        EXPECT_TRUE(a.ok);
        EXPECT_GT(a.points, 0u);
    }
}

TEST(ClippedPath, PastTheBudgetNothingIsAppended) {
    BezPath p;
    p.move_to({-1e7, 50});
    for (int i = 0; i < 50; ++i) p.cubic_to({10.0 + i, -40}, {20.0 + i, 140}, {30.0 + i, 50});
    p.close_path();
    auto raster = render_to_raster_path(p);
    ASSERT_TRUE(raster);
    const Appended all = append(*raster, Affine::identity(), cairo_bridge::kMaxClippedPathPoints);
    ASSERT_TRUE(all.ok);
    ASSERT_GT(all.points, 100u);
    const Appended cut = append(*raster, Affine::identity(), all.points / 2);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.points, 0u);
}

TEST(ClippedPath, HugeCircleIsExactWhereItCrossesTheTarget) {
    // A circle 2e14 pixels across whose left edge runs down the middle of the target: its
    // curves are far too long to flatten whole, yet the edge must lie at x = 50.
    DocBuilder b;
    b.add(b.page, EllipseKind{}, 0, 0, 2, 2, {0, 0, 1, 1});
    const double s = 1e14;
    auto pix = render_page(b.doc, b.page, {-50 / s, 1 - 50 / s, s, 100, 100}, {});
    ASSERT_TRUE(pix);
    for (std::uint32_t y : {0u, 30u, 50u, 70u, 99u}) {
        EXPECT_EQ(rgba(*pix, 48, y), "255,255,255,255") << y;
        EXPECT_EQ(rgba(*pix, 51, y), "0,0,255,255") << y;
        EXPECT_EQ(rgba(*pix, 99, y), "0,0,255,255") << y;
    }
}

}  // namespace
}  // namespace zelto
