/*
 * Drives the retained viewport renderer through a slot that carries the last image from one call
 * to the next, and checks which result kind each view change gives: full, updated, unchanged or
 * none. Where an image was updated in part, its bytes are compared with a render of the same view
 * through an empty slot, so reuse may not change a pixel. The last test checks the pixel shift by
 * itself on a tiny pixmap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stop_token>

#include "render_test_doc.hpp"
#include "zelto/render/viewport.hpp"

namespace zelto {
namespace {

std::shared_ptr<const Document> scene(test::DocBuilder& b) {
    b.rect(b.page, 5, 5, 40, 30, Color{1, 0, 0, 1});
    b.rect(b.page, 60, 10, 30, 50, Color{0, 0, 1, 0.5f});
    // The document is copied here, so later edits through the builder don't reach a snapshot
    // already handed to the renderer.
    return std::make_shared<const Document>(b.doc);
}

RenderOptions canvas_options() {
    RenderOptions o;
    o.simplify = true;
    return o;
}

TEST(Viewport, TargetAndInvalidViews) {
    test::DocBuilder b;
    auto doc = scene(b);
    std::optional<RetainedViewport> slot;
    auto r = render_viewport(slot, doc, b.page, {10.3, 20.7, 2, 80, 60}, canvas_options());
    ASSERT_EQ(r.kind, ViewportResultKind::full);
    // The origin snaps down to a whole device pixel: 10.3 * 2 = 20.6 becomes 20, which is 10 in
    // page units, and 20.7 * 2 = 41.4 becomes 41, which is 20.5. The image is one pixel larger
    // each way, so the view's far edge stays covered after the snap.
    EXPECT_DOUBLE_EQ(r.target.x, 10);
    EXPECT_DOUBLE_EQ(r.target.y, 20.5);
    EXPECT_EQ(r.target.width, 81u);
    EXPECT_EQ(r.target.height, 61u);
    EXPECT_EQ(r.pixmap->data.size(), 81u * 61 * 4);
    for (double zoom : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        auto bad = render_viewport(slot, doc, b.page, {0, 0, zoom, 80, 60}, canvas_options());
        EXPECT_EQ(bad.kind, ViewportResultKind::none) << zoom;
        // The first bad zoom also drops the image retained by the good render above, which is why
        // the valid view after the loop has to start in full.
        EXPECT_FALSE(slot.has_value());
    }
    EXPECT_EQ(render_viewport(slot, doc, b.page, {0, 0, 1, 80, 60}, canvas_options()).kind, ViewportResultKind::full);
}

// A stop asked for before or during the render gives no image, never a half-drawn one taken for the
// page, and leaves nothing retained; without a stop the same view draws in full.
TEST(Viewport, AStoppedRenderGivesNoImageAndRetainsNothing) {
    test::DocBuilder b;
    auto doc = scene(b);
    std::stop_source stop;
    RenderOptions o = canvas_options();
    // The token shares its state with `stop`, so the request made further down reaches these same
    // options without setting them again.
    o.stop = stop.get_token();
    std::optional<RetainedViewport> slot;
    ASSERT_EQ(render_viewport(slot, doc, b.page, {0, 0, 1, 80, 60}, o).kind, ViewportResultKind::full);
    stop.request_stop();
    EXPECT_FALSE(render_page(*doc, b.page, RenderTarget{0, 0, 1, 80, 60}, o).has_value());
    EXPECT_FALSE(render_parallel_bands(*doc, b.page, RenderTarget{0, 0, 1, 2000, 2000}, o).has_value());
    // A retained image is not handed out either: the pan would redraw a strip with the stopped renderer.
    auto stopped = render_viewport(slot, doc, b.page, {5, 0, 1, 80, 60}, o);
    EXPECT_EQ(stopped.kind, ViewportResultKind::none);
    EXPECT_EQ(stopped.pixmap, nullptr);
    EXPECT_FALSE(slot.has_value());
    // This view overlaps the first one, but the stopped call emptied the slot, so there is nothing
    // to shift and it can't come back as updated.
    EXPECT_EQ(render_viewport(slot, doc, b.page, {5, 0, 1, 80, 60}, canvas_options()).kind, ViewportResultKind::full);
}

TEST(Viewport, PanRedrawsTheStripAndMatchesAFullRender) {
    test::DocBuilder b;
    auto doc = scene(b);
    std::optional<RetainedViewport> slot;
    ASSERT_EQ(render_viewport(slot, doc, b.page, {0, 0, 1, 100, 80}, canvas_options()).kind, ViewportResultKind::full);
    auto same = render_viewport(slot, doc, b.page, {0, 0, 1, 100, 80}, canvas_options());
    EXPECT_EQ(same.kind, ViewportResultKind::unchanged);
    EXPECT_EQ(same.redrawn, 0u);
    auto pan = render_viewport(slot, doc, b.page, {10, 0, 1, 100, 80}, canvas_options());
    ASSERT_EQ(pan.kind, ViewportResultKind::updated);
    // Moving 10 units at zoom 1 uncovers 10 columns, each 81 pixels tall because the target has
    // one row more than the view's 80.
    EXPECT_EQ(pan.redrawn, 10u * 81);
    std::optional<RetainedViewport> fresh;
    auto full = render_viewport(fresh, doc, b.page, {10, 0, 1, 100, 80}, canvas_options());
    EXPECT_EQ(pan.pixmap->data, full.pixmap->data);
    // Zoom changes and full-width pans render in full.
    EXPECT_EQ(render_viewport(slot, doc, b.page, {10, 0, 1.5, 100, 80}, canvas_options()).kind, ViewportResultKind::full);
    // At zoom 1.5 the move from 10 to 400 is 585 device pixels, far past the 101 wide image, so no
    // retained pixel is still in view.
    EXPECT_EQ(render_viewport(slot, doc, b.page, {400, 0, 1.5, 100, 80}, canvas_options()).kind, ViewportResultKind::full);
}

TEST(Viewport, PansMatchAFullRenderForSampledFillsAtFractionalZoom) {
    test::DocBuilder b;
    test::add_sampled_fills(b, 0, 0);
    auto doc = std::make_shared<const Document>(b.doc);
    for (double zoom : {9.7, 6.1}) {
        // Each zoom starts with an empty slot, while the two pans below share it: the second
        // shifts an image that was itself patched, so an error left by the first would show up
        // there too.
        std::optional<RetainedViewport> slot;
        ASSERT_EQ(render_viewport(slot, doc, b.page, {1.3, 2.1, zoom, 600, 400}, canvas_options()).kind,
                  ViewportResultKind::full);
        // At zoom 9.7 the snapped origin goes from (12, 20) to (81, 31), then to (32, 96), so the
        // pans move both ways across and uncover a column strip and a row strip together.
        for (auto [x, y] : {std::pair{8.4, 3.2}, std::pair{3.3, 9.9}}) {
            auto pan = render_viewport(slot, doc, b.page, {x, y, zoom, 600, 400}, canvas_options());
            ASSERT_EQ(pan.kind, ViewportResultKind::updated);
            std::optional<RetainedViewport> fresh;
            auto full = render_viewport(fresh, doc, b.page, {x, y, zoom, 600, 400}, canvas_options());
            EXPECT_EQ(test::bytes_differing(*pan.pixmap, *full.pixmap), 0u) << zoom << " at " << x << ", " << y;
        }
    }
}

TEST(Viewport, EditsRedrawTheirBoxesAndLateImagesRenderInFull) {
    test::DocBuilder b;
    const NodeId moved = b.rect(b.page, 5, 5, 10, 10, Color{1, 0, 0, 1});
    auto before = std::make_shared<const Document>(b.doc);
    std::optional<RetainedViewport> slot;
    ASSERT_EQ(render_viewport(slot, before, b.page, {0, 0, 1, 100, 80}, canvas_options()).kind, ViewportResultKind::full);
    // The rectangle goes from x 5..15 to 20..30. Both boxes must be redrawn: missing the old one
    // would leave a ghost, missing the new one would lose the shape.
    b.node(moved).transform = Affine::translate(20, 5);
    auto after = std::make_shared<const Document>(b.doc);
    auto edit = render_viewport(slot, after, b.page, {0, 0, 1, 100, 80}, canvas_options());
    ASSERT_EQ(edit.kind, ViewportResultKind::updated);
    std::optional<RetainedViewport> fresh;
    EXPECT_EQ(edit.pixmap->data, render_viewport(fresh, after, b.page, {0, 0, 1, 100, 80}, canvas_options()).pixmap->data);
    // Bytes arriving for an image key change no node, yet the picture must appear.
    b.doc.image_index.mut()["late"] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(3, 1), 1, 1};
    auto with_image = std::make_shared<const Document>(b.doc);
    EXPECT_EQ(render_viewport(slot, with_image, b.page, {0, 0, 1, 100, 80}, canvas_options()).kind,
              ViewportResultKind::full);
}

TEST(Viewport, ScrollPixmap) {
    Pixmap p = *Pixmap::create(3, 2);
    // Only the first byte of each pixel is set, numbering them 1 2 3 in the top row and 4 5 6 in
    // the bottom one.
    for (std::size_t i = 0; i < 6; ++i) p.data[i * 4] = std::uint8_t(i + 1);
    Pixmap q = p;
    EXPECT_TRUE(render_scroll_pixmap(q, 1, 1));
    EXPECT_EQ(q.data[0], 5);  // pixel (1, 1) moved to (0, 0)
    EXPECT_EQ(q.data[4], 6);
    q = p;
    EXPECT_TRUE(render_scroll_pixmap(q, -1, 0));
    // A negative shift moves pixels right, so 1 and 2 land in columns 1 and 2. Column 0 is left
    // unchecked, as it is the strip a caller has to redraw.
    EXPECT_EQ(q.data[4], 1);
    EXPECT_EQ(q.data[8], 2);
    // A shift by the full width of 3 keeps no pixel, which is reported as false; a shift of zero
    // keeps them all and counts as success.
    EXPECT_FALSE(render_scroll_pixmap(q, 3, 0));
    EXPECT_TRUE(render_scroll_pixmap(q, 0, 0));
}

}  // namespace
}  // namespace zelto
