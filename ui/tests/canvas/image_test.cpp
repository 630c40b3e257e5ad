// The canvas's document image: its size and scale, the render key and when it changes, the request, the
// texture filter, taking a finished image and placing it so that it follows the view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "canvas/canvas_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/text/layout_cache.hpp"
#include "canvas/image.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// In a canvas vw by vh points wide and high, the page point at the left edge is cx - vw / (2 *
// zoom). At zoom 1 with the defaults and a centre of 0, the top-left corner is therefore (-500,
// -400).
Viewport view(double cx, double cy, double zoom, double vw = 1000, double vh = 800) {
    Viewport vp;
    vp.cx = cx;
    vp.cy = cy;
    vp.zoom = zoom;
    vp.vw = vw;
    vp.vh = vh;
    return vp;
}

// Normally the scale is zoom times pixels per point, the origin is the view's top-left page point,
// and a fractional side rounds up, an empty one to 1. In pixel preview, once zoom exceeds the
// preview scale, the image is drawn at that smaller scale instead: its origin is floored to the
// preview's pixel grid, and two extra pixels a side make up for the shift.
TEST(CanvasImageSize, NormalAndPixelPreviewSizes) {
    struct Case {
        const char* name;
        Viewport vp;
        UiRect rect;
        float ppp;
        CanvasImageSize expected;
    };
    // Half the view is 1000 / (2 * 8) = 62.5 units, so the left edge is 10.3 - 62.5 = -52.2. With
    // two pixels a unit that floors to -105 / 2 = -52.5, and the width is 1000 / 8 * 2 + 2 = 252.
    Viewport preview2 = view(10.3, 20.7, 8, 1000, 800);
    preview2.pixel_preview = true;
    preview2.pixel_scale = 2;
    Viewport preview_at_scale = preview2;
    preview_at_scale.zoom = 2;  // zoom must exceed the preview scale
    Viewport preview_stored0 = view(0, 0, 4, 100, 100);
    preview_stored0.pixel_preview = true;
    preview_stored0.pixel_scale = 0;  // counts as 1
    Viewport preview_stored9 = preview_stored0;
    preview_stored9.pixel_scale = 9;  // counts as 2
    // The second case tells two inputs apart: the origin uses the view's 1000 points, 100 - 500 /
    // 0.5 = -900, while the width uses the rectangle, 1000.2 * 2 = 2000.4, rounded up to 2001.
    const Case cases[] = {
        {"1 pixel a point", view(0, 0, 1), {0, 0, 1000, 800}, 1, {-500, -400, 1, 1000, 800}},
        {"2 pixels a point, zoom 0.5", view(100, 50, 0.5), {0, 0, 1000.2f, 800}, 2,
         {-900, -750, 1, 2001, 1600}},
        {"empty canvas still one pixel", view(0, 0, 1, 0, 0), {5, 5, 5, 5}, 1, {0, 0, 1, 1, 1}},
        {"pixel preview at zoom 8, scale 2", preview2, {0, 0, 1000, 800}, 1,
         {std::floor((10.3 - 62.5) * 2) / 2, std::floor((20.7 - 50) * 2) / 2, 2, 252, 202}},
        {"pixel preview at zoom 2 renders normally", preview_at_scale, {0, 0, 1000, 800}, 1,
         {10.3 - 250, 20.7 - 200, 2, 1000, 800}},
        {"stored scale 0 counts as 1", preview_stored0, {0, 0, 100, 100}, 1, {-13, -13, 1, 27, 27}},
        {"stored scale 9 counts as 2", preview_stored9, {0, 0, 100, 100}, 1, {-12.5, -12.5, 2, 52, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasImageSize s = canvas_image_size(c.vp, c.rect, c.ppp);
        EXPECT_DOUBLE_EQ(s.origin_x, c.expected.origin_x);
        EXPECT_DOUBLE_EQ(s.origin_y, c.expected.origin_y);
        EXPECT_DOUBLE_EQ(s.scale, c.expected.scale);
        EXPECT_EQ(s.width, c.expected.width);
        EXPECT_EQ(s.height, c.expected.height);
    }
    // A canvas too wide for 32 bits saturates instead of wrapping.
    const CanvasImageSize huge = canvas_image_size(view(0, 0, 1), {0, 0, 3e9f, 10}, 2);
    // 3e9 points at 2 pixels each would be 6e9 pixels, above the 4,294,967,295 that the field can
    // hold.
    EXPECT_EQ(huge.width, std::numeric_limits<std::uint32_t>::max());
}

struct KeyFixture : test::ShellFixture {
    NodeId box = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        box = add(RectangleKind{}, 0, 0, 200, 100);
        tab().viewport = view(0, 0, 1);
    }
    RenderKey key(float ppp = 1) {
        // The tab is read on each call, so a test takes a key, changes the tab and takes another.
        // The nullptr stands for no composition preview: the key then refers to the tab's own
        // document.
        auto k = canvas_render_key(ui_engine(ui), window_tab_id(ui, 0), canvas_image_size(tab().viewport, {0, 0, 1000, 800}, ppp), nullptr);
        EXPECT_TRUE(k.has_value());
        return *k;
    }
};

TEST_F(KeyFixture, TheKeyChangesWithWhatTheImageShowsAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void(KeyFixture&)> change;
        bool differs;
    };
    // The left edge starts at -500: -500.0004 still gives an equal key, -499.9989 does not. The
    // cases marked false matter as much as the others, because a key that changed there would ask
    // for a new render of the same pixels.
    const Case cases[] = {
        {"nothing", [](KeyFixture&) {}, false},
        {"a move below a thousandth of a unit", [](KeyFixture& f) { f.tab().viewport.cx -= 0.0004; }, false},
        {"a move of a thousandth", [](KeyFixture& f) { f.tab().viewport.cx += 0.0011; }, true},
        {"zoom", [](KeyFixture& f) { f.tab().viewport.zoom = 1.5; }, true},
        {"an edit replaces the document", [](KeyFixture& f) { f.add(EllipseKind{}, 5, 5, 5, 5); }, true},
        {"outline mode", [](KeyFixture& f) { f.tab().viewport.outlines = true; }, true},
        {"outlines of hidden layers", [](KeyFixture& f) { f.tab().viewport.outline_hidden = true; }, true},
        {"selection without outlines for the selection",
         [](KeyFixture& f) { f.tab().selection = {f.box}; }, false},
        {"selection with outlines for the selection",
         [](KeyFixture& f) {
             // With this flag on, the image itself shows the selection's outlines, so the
             // selection becomes part of the key. The case above sets the same selection without
             // the flag and keeps its key.
             f.tab().viewport.outlines_selection = true;
             f.tab().selection = {f.box};
         },
         true},
        {"soft proof of an sRGB document", [](KeyFixture& f) { f.tab().viewport.proof_srgb = true; }, false},
        {"pixel grid (drawn as an overlay)", [](KeyFixture& f) { f.tab().viewport.pixel_grid = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over keeps one case's change out of the next; outline mode, for instance, would
        // otherwise stay on for the cases after it.
        SetUp();
        const RenderKey before = key();
        c.change(*this);
        EXPECT_EQ(!(key() == before), c.differs);
    }
    // Soft proof counts only for a Display P3 document.
    SetUp();
    // The profile is set before the first key is taken, so the two keys differ through the proof
    // setting alone.
    doc_mut(tab()).color_profile = ColorProfile::displayP3;
    const RenderKey p3 = key();
    tab().viewport.proof_srgb = true;
    EXPECT_EQ(key().proof, 1);
    EXPECT_FALSE(key() == p3);
}

TEST_F(KeyFixture, TheFocusedFrameCountsOnlyWhileItIsolatesTheImage) {
    RenderKey a = key(), b = key();
    b.focused_frame = 42;  // no isolation: ignored
    EXPECT_TRUE(a == b);
    a.isolation = b.isolation = true;
    EXPECT_FALSE(a == b);
    // A composition preview document is drawn in place of the tab's.
    auto preview = std::make_shared<const Document>(*tab().document);
    // The preview has the same content as the tab's document but is a separate object, so the
    // check below shows that this very object went into the key.
    auto k = canvas_render_key(ui_engine(ui), window_tab_id(ui, 0), canvas_image_size(tab().viewport, {0, 0, 1000, 800}, 1), preview);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->document, preview);
    EXPECT_EQ(k->text_generation, text_font_generation());
    engine_show_tab(ui_engine(ui), 3);
    EXPECT_FALSE(canvas_render_key(ui_engine(ui), window_tab_id(ui, 0), CanvasImageSize{}, nullptr).has_value());
}

// A request goes out when the key differs from the one last asked for, which the canvas state
// remembers. The key stays equal for five more frames, so those calls return false and the worker
// renders once.
TEST_F(KeyFixture, AnIdleViewSendsOneRequestAndCapsItsSize) {
    zelto::test::Signal rendered;
    RenderWorkerConfig config;
    std::vector<RenderTarget> targets;
    std::mutex m;
    config.render = [&](std::optional<RetainedViewport>&, const RenderRequest& r, const RenderOptions&) {
        {
            std::lock_guard lock(m);
            targets.push_back(r.target);
        }
        rendered.notify();
        return ViewportResult{};
    };
    zelto::test::Signal ended;
    config.on_exit = [&] { ended.notify(); };
    {
        RenderWorkerHandle worker = render_worker_handle(std::move(config));
        CanvasUiState canvas;
        const CanvasImageSize size = canvas_image_size(tab().viewport, {0, 0, 20000, 800}, 1);
        EXPECT_TRUE(canvas_image_request(canvas, worker, key(), size));
        for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(canvas_image_request(canvas, worker, key(), size));
        ASSERT_TRUE(rendered.wait_for(1));
        // Declared after the worker, this lock is released before the worker handle is destroyed,
        // so the render callback cannot be left waiting for the mutex during shutdown.
        std::lock_guard lock(m);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].width, 16384u);  // a 20,000-pixel canvas asks for 16,384
        EXPECT_EQ(targets[0].height, 800u);
    }
    // The worker's callbacks refer to locals of this test, so its exit is awaited before they go
    // out of scope.
    ASSERT_TRUE(ended.wait_for(1));
}

TEST(CanvasImageRequest, SidesStayWithinWhatTheGpuTakes) {
    struct Case {
        std::uint32_t limit, side;
    };
    // The renderer draws one pixel more than asked, so below 16,384 the request stays one under.
    for (auto [limit, side] : {Case{32768, 16384}, Case{16384, 16384}, Case{8192, 8191}, Case{1, 1}}) {
        // One under a limit of 1 would leave an empty side, so that limit still gives 1.
        EXPECT_EQ(canvas_request_side_max(limit), side) << limit;
    }
    RenderKey k;
    k.isolation = true;
    k.focused_frame = 9;
    k.outline_ids = {1};
    k.proof = 1;
    const CanvasImageSize size{1.5, 2.5, 3, 20000, 9000};
    // Each side is capped separately, 20000 and 9000 both to 8191, while origin and scale pass
    // through: the image loses its right and bottom parts instead of shrinking.
    const RenderRequest r = canvas_render_request(k, size, 8191);
    EXPECT_EQ(r.target.width, 8191u);
    EXPECT_EQ(r.target.height, 8191u);
    EXPECT_DOUBLE_EQ(r.target.x, 1.5);
    EXPECT_DOUBLE_EQ(r.target.scale, 3);
    EXPECT_EQ(r.focus, std::optional<NodeId>(9));
    EXPECT_EQ(r.outline_ids, (std::vector<NodeId>{1}));
    EXPECT_EQ(r.proof, 1u);
    k.isolation = false;
    EXPECT_FALSE(canvas_render_request(k, size).focus.has_value());
}

TEST(CanvasImageFilter, NearestOnlyWhilePixelPreviewMagnifiesThePreviewScale) {
    struct Case {
        bool preview;
        std::uint8_t stored;
        double zoom, drawn_scale;
        UiTextureFilter filter;
    };
    // Nearest needs three things together: preview on, zoom above the preview scale, and an image
    // drawn at that scale. In the third case the image on hand has scale 8 from the normal view,
    // so it stays smoothed until a preview image replaces it.
    const Case cases[] = {
        {true, 2, 8, 2, UiTextureFilter::nearest},
        {true, 2, 2, 2, UiTextureFilter::linear},   // zoom must exceed the scale
        {true, 2, 8, 8, UiTextureFilter::linear},   // an image drawn before the switch
        {true, 0, 4, 1, UiTextureFilter::nearest},  // stored 0 counts as 1
        {false, 2, 8, 2, UiTextureFilter::linear},
    };
    for (const Case& c : cases) {
        Viewport vp = view(0, 0, c.zoom);
        vp.pixel_preview = c.preview;
        vp.pixel_scale = c.stored;
        EXPECT_EQ(canvas_texture_filter(vp, c.drawn_scale), c.filter) << c.zoom << " " << c.drawn_scale;
    }
}

TEST(CanvasImagePlacement, TheImageFollowsPanAndZoomAtOnce) {
    // The image spans 2001 / 2 = 1000.5 units. A page x lands at 600 + (x - cx) * zoom, 600 being
    // the rectangle's centre, so at zoom 2 the left edge is 600 - 1000 = -400 and the right edge
    // -400 + 2001 = 1601.
    const ImagePlacement p{-500, -400, 2, 2001, 1601};  // drawn at zoom 1 on a 2× screen
    const UiRect rect{100, 50, 1100, 850};
    struct Case {
        const char* name;
        Viewport vp;
        UiRect expected;
    };
    const Case cases[] = {
        {"the view it was drawn for", view(0, 0, 1), {100, 50, 1100.5f, 850.5f}},
        {"panned 30 units right", view(30, 0, 1), {70, 50, 1070.5f, 850.5f}},
        {"zoomed to 2 about the centre", view(0, 0, 2), {-400, -350, 1601, 1251}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UiRect r = canvas_image_screen_rect(p, c.vp, rect);
        EXPECT_FLOAT_EQ(r.x0, c.expected.x0);
        EXPECT_FLOAT_EQ(r.y0, c.expected.y0);
        EXPECT_FLOAT_EQ(r.x1, c.expected.x1);
        EXPECT_FLOAT_EQ(r.y1, c.expected.y1);
    }
}

// Requests go through a worker to a render callback that returns known numbers;
// canvas_image_receive then passes the result to hooks that record it. These callbacks capture the
// fixture, so it must outlive the worker.
struct ReceiveFixture : test::ShellFixture {
    zelto::test::Signal woke;
    zelto::test::Signal ended;
    RenderWorkerHandle worker;
    CanvasHooks hooks;
    std::vector<std::pair<std::uint32_t, UiTextureFilter>> uploads;
    bool refuse = false;
    std::vector<std::string> logged;

    void SetUp() override {
        ShellFixture::SetUp();
        RenderWorkerConfig config;
        config.wake = [this] { woke.notify(); };
        config.on_exit = [this] { ended.notify(); };
        config.render = [](std::optional<RetainedViewport>& retained, const RenderRequest& r, const RenderOptions&) {
            // The result carries only a pointer to the pixmap, so the pixels are kept in retained,
            // which belongs to the caller; a local pixmap would be gone before the upload reads
            // it.
            retained.emplace();
            retained->pixmap = *Pixmap::create(r.target.width + 1, r.target.height + 1);
            ViewportResult out;
            out.pixmap = &retained->pixmap;
            out.target = r.target;
            out.target.width += 1;
            out.target.height += 1;
            out.kind = ViewportResultKind::updated;
            out.redrawn = 12;
            return out;
        };
        worker = render_worker_handle(std::move(config));
        hooks.texture_upload = [this](std::optional<UiTexture>&, const UiColorImage& image,
                                      UiTextureFilter filter) -> std::expected<void, std::string> {
            if (refuse) return std::unexpected(std::string("texture \"zelto-canvas\" refused"));
            uploads.emplace_back(image.width, filter);
            return {};
        };
        hooks.log_warning = [this](std::string_view line) { logged.emplace_back(line); };
    }
    void TearDown() override {
        // Assigning an empty handle lets go of the worker, and the wait gives it time to finish
        // while the signals it notifies still exist.
        worker = RenderWorkerHandle{};
        ended.wait_for(1);
    }
    // Here n is the total of wakes since the test began, so the second delivery waits for 2. A
    // failed ASSERT leaves this helper but not the calling test.
    void deliver(double x, int n) {
        RenderRequest r;
        r.target = RenderTarget{x, 0, 2, 10, 5};
        render_worker_send(worker, r);
        ASSERT_TRUE(woke.wait_for(n));
    }
};

TEST_F(ReceiveFixture, AFinishedImageIsUploadedPlacedAndCounted) {
    EXPECT_FALSE(canvas_image_receive(main_window_frame(ui), worker, hooks));  // nothing yet
    deliver(3, 1);
    ASSERT_TRUE(canvas_image_receive(main_window_frame(ui), worker, hooks));
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0], (std::pair{11u, UiTextureFilter::linear}));
    // This refers to the window's lasting state, so the checks after the refused upload see what
    // the second receive left there.
    const CanvasUiState& c = main_window_frame(ui).win.canvas;
    EXPECT_EQ(c.placement, (std::optional<ImagePlacement>{{3, 0, 2, 11, 6}}));
    ASSERT_TRUE(c.stats);
    EXPECT_EQ(c.stats->work, (RenderWork{RenderWorkKind::partial, 12}));
    EXPECT_EQ(main_window_frame(ui).win.layout.render_ms, c.stats->render_ms);
    // Receiving takes the result away, so a second call with no new image returns false.
    EXPECT_FALSE(canvas_image_receive(main_window_frame(ui), worker, hooks));

    // A refused upload keeps the old pixels, so the old placement stays; the failure is logged.
    refuse = true;
    deliver(7, 2);
    // True means that a result was taken, even when its upload was refused.
    ASSERT_TRUE(canvas_image_receive(main_window_frame(ui), worker, hooks));
    EXPECT_EQ(c.placement->x, 3);
    EXPECT_EQ(logged, (std::vector<std::string>{"texture \"zelto-canvas\" refused"}));
}

TEST_F(ReceiveFixture, PixelPreviewImagesAreMagnifiedWithoutSmoothing) {
    tab().viewport.pixel_preview = true;
    tab().viewport.pixel_scale = 2;
    tab().viewport.zoom = 8;
    // The delivered image has scale 2 like the preview, and zoom 8 exceeds it. The request says
    // nothing of pixel preview, so the filter has to come from the tab's view at the time of
    // receiving.
    deliver(0, 1);
    ASSERT_TRUE(canvas_image_receive(main_window_frame(ui), worker, hooks));
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].second, UiTextureFilter::nearest);
}

TEST_F(ReceiveFixture, TheBackgroundIsThePagesColourElseTheThemesCanvasColour) {
    UiContext ctx;
    EXPECT_EQ(canvas_background_color(main_window_frame(ui), ctx), ui_rgb(0xF5F5F5));
    Node* page_node = doc_node_mut_opt(doc_mut(tab()), page);
    ASSERT_NE(page_node, nullptr);
    // Channels from 0 to 1 are scaled by 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    page_node->as_mut<PageKind>()->background = Color{0.2f, 0.4f, 0.6f, 1};
    EXPECT_EQ(canvas_background_color(main_window_frame(ui), ctx), (UiColor{51, 102, 153, 255}));
    engine_show_tab(ui_engine(ui), 9);  // no page: the theme's canvas colour
    Tokens dark = ui_tokens_light();
    dark.canvas_bg = ui_rgb(0x1E1E1E);
    ui_tokens_set(ctx, dark);
    EXPECT_EQ(canvas_background_color(main_window_frame(ui), ctx), ui_rgb(0x1E1E1E));
}

}  // namespace
}  // namespace zelto::shell
