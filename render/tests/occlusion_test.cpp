// Layers painted over by later opaque rectangles are left out of page renders: which ones are
// left out, and that no pixel changes for it at any scale, in bands too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

#include "occlusion.hpp"
#include "render_test_doc.hpp"
#include "zelto/render/render.hpp"
#include "zelto/text/font_db.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

// A busy page like a large document's: rounded, half-transparent rectangles with a shadow and a
// blur, text, stroked vectors and opaque rectangles, overlapping in turn, some off the pixel
// grid, one multiplied and one opaque rectangle turned.
DocBuilder busy_page(int count) {
    static std::once_flag once;
    std::call_once(once, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/dejavu"}); });
    DocBuilder b;
    for (int i = 0; i < count; ++i) {
        const double x = (i * 37 % 230) * 1.5 + 0.3 * (i % 3), y = (i * 53 % 170) * 0.75 + 0.45 * (i % 2);
        const float shade = float(i % 17) / 17.0f;
        switch (i % 4) {
            case 0: {
                NodeId id = b.rect(b.page, x, y, 40.5 + i % 9, 14.25 + i % 5, {shade, 0.4f, 0.7f, 1});
                Node& n = b.node(id);
                DropShadow s;
                s.radius = 8;
                s.offset = {0, 2};
                n.set_effects({Effect{s, true}, Effect{LayerBlur{}, true}});
                n.set_corners(Corners{{4, 4, 8, 8}, 0.6});
                n.opacity = 0.85f;
                if (i % 24 == 0) n.blend = BlendMode::multiply;
                break;
            }
            case 1: {
                TextData t;
                t.characters = "The quick brown fox " + std::to_string(i);
                t.style.font_family = "DejaVu Sans";
                t.style.font_style = "Book";
                t.style.font_size = 9;
                b.add(b.page, std::move(t), x, y, 44, 20, {0.1f, 0.1f, 0.1f, 1});
                break;
            }
            case 2: {
                VectorNetwork net;
                for (int k = 0; k < 4; ++k)
                    net.vertices.push_back(Vertex{k * 6.5, (k % 2) * 5.25, 0, {}, {}, {}});
                for (std::uint64_t k = 0; k < 4; ++k) net.segments.push_back(Segment{k, (k + 1) % 4, {1.5, 0}, {-1.5, 0}});
                net.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
                NodeId id = b.add(b.page, KindBox<VectorKind>(VectorKind{std::move(net)}), x, y, 20, 6, {0.2f, shade, 0.5f, 1});
                b.node(id).strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
                break;
            }
            default: {
                NodeId id = b.add(b.page, FrameKind{}, x, y, 68.5 + i % 7, 24.75 + i % 3, {0.9f, shade, 0.3f, 1});
                if (i % 40 == 3) b.node(id).transform = Affine::translate(x, y) * Affine::rotate(0.3);
                break;
            }
        }
    }
    return b;
}

// The same page with nothing left out: an invisible layer with a background blur makes every
// layer count, as a backdrop could read what lies under a later rectangle.
Document with_all_layers(const DocBuilder& b) {
    DocBuilder all = b;
    NodeId id = all.rect(all.page, 0, 0, 5, 5, {1, 1, 1, 1});
    all.node(id).visible = false;
    BackgroundBlur blur;
    blur.radius = 6;
    all.node(id).set_effects({Effect{blur, true}});
    return all.doc;
}

TEST(Occlusion, CoveredLayersLeftOutChangeNoPixel) {
    const DocBuilder b = busy_page(240);
    const Document all = with_all_layers(b);
    // The page really has layers to leave out, else the comparison below proves nothing.
    RenderCtx ctx;
    ctx.doc = &b.doc;
    ctx.scale = 1;
    const auto covered = render_covered_layers(ctx, doc_node(b.doc, b.page)->children, Affine::scale(1, 1), 380, 180);
    EXPECT_GE(std::count(covered.begin(), covered.end(), true), 10);
    struct Case {
        double scale;
        std::uint32_t w, h;
        bool simplify;
    };
    for (auto [scale, w, h, simplify] : std::to_array<Case>({{1, 380, 180, false},
                                                             {0.2332, 90, 42, false},
                                                             {2.7, 1030, 480, false},
                                                             {0.4, 152, 72, true},
                                                             {1.37, 520, 250, true}})) {
        const RenderTarget target{-3.5, -2.25, scale, w, h};
        RenderOptions options;
        options.simplify = simplify;
        const auto fast = render_parallel_bands(b.doc, b.page, target, options);
        const auto slow = render_parallel_bands(all, b.page, target, options);
        ASSERT_TRUE(fast && slow) << scale;
        EXPECT_EQ(test::bytes_differing(*fast, *slow), 0u) << "scale " << scale << " simplify " << simplify;
    }
    // Against the plain draw list, which draws every listed layer, on the page's white.
    const RenderTarget target{0, 0, 1.5, 560, 270};
    const auto page = render_page(b.doc, b.page, target, {});
    Pixmap listed = *Pixmap::create(target.width, target.height);
    std::fill(listed.data.begin(), listed.data.end(), std::uint8_t(255));
    render_draw_list(b.doc, doc_node(b.doc, b.page)->children, target, listed, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(test::bytes_differing(*page, listed), 0u);
}

TEST(Occlusion, OnlyLayersWhollyUnderLaterOpaqueRectanglesAreLeftOut) {
    DocBuilder b;
    const NodeId under = b.rect(b.page, 12, 12, 10, 10, {1, 0, 0, 1});
    const NodeId sticks_out = b.rect(b.page, 12, 12, 30, 10, {0, 1, 0, 1});
    const NodeId shadowed = b.rect(b.page, 14, 14, 6, 6, {0, 0, 1, 1});
    DropShadow far;
    far.offset = {0, 30};
    b.node(shadowed).set_effects({Effect{far, true}});
    const NodeId cover = b.rect(b.page, 10, 10, 16, 16, {0.5f, 0.5f, 0.5f, 1});
    RenderCtx ctx;
    ctx.doc = &b.doc;
    const Affine S;
    auto flags = [&](const Document& doc) {
        ctx.doc = &doc;
        const auto& kids = doc_node(doc, b.page)->children;
        return render_covered_layers(ctx, kids, S, 60, 60);
    };
    // The shadow reaches out from under the cover; the wide one too; the cover itself is on top.
    EXPECT_EQ(flags(b.doc), (std::vector<bool>{true, false, false, false}));

    struct Change {
        const char* what;
        std::function<void(Node&)> edit;
    };
    for (const auto& [what, edit] : std::vector<Change>{
             {"half transparent", [](Node& n) { n.fills_mut()[0].opacity = 0.5f; }},
             {"translucent colour", [](Node& n) { n.fills_mut() = {doc_solid_paint({1, 1, 1, 0.99f})}; }},
             {"through a layer", [](Node& n) { n.opacity = 0.9f; }},
             {"multiplied fill", [](Node& n) { n.fills_mut()[0].blend = BlendMode::multiply; }},
             {"turned", [](Node& n) { n.transform = Affine::translate(10, 10) * Affine::rotate(0.01); }},
             {"rounded", [](Node& n) { n.corners_mut().radii = {1, 0, 0, 0}; }},
             {"hidden", [](Node& n) { n.visible = false; }},
             {"a mask", [](Node& n) { n.is_mask = true; }},
             {"an ellipse", [](Node& n) { n.kind = EllipseKind{}; }},
             {"beyond single precision", [](Node& n) { n.width = 1e39; }},
         }) {
        DocBuilder c = b;
        edit(c.node(cover));
        EXPECT_EQ(flags(c.doc), (std::vector<bool>(4, false))) << what;
    }
    // Outline views draw what lies under, and backdrops read it.
    ctx.outline_all = true;
    EXPECT_EQ(flags(b.doc), (std::vector<bool>(4, false)));
    ctx.outline_all = false;
    EXPECT_EQ(flags(with_all_layers(b)), (std::vector<bool>(5, false)));
    (void)under;
    (void)sticks_out;
}

}  // namespace
}  // namespace zelto
