#include "page_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "render_test_doc.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

// Layers spread over a large page: plain, rotated, shadowed (reaching far past their boxes), one
// over everything and lines of no width.
DocBuilder spread_page() {
    DocBuilder b;
    for (int i = 0; i < 1500; ++i) {
        const double x = (i * 7919) % 9000, y = (i * 104729) % 9000;
        const NodeId id = b.rect(b.page, x, y, 20 + i % 60, 15 + i % 40,
                                 {float(i % 5) / 5, float(i % 3) / 3, 0.5f, i % 4 == 0 ? 1.0f : 0.6f});
        Node& n = b.node(id);
        if (i % 7 == 0) n.transform = n.transform * Affine::rotate(0.3 + i % 5);
        if (i % 11 == 0) {
            DropShadow s;
            s.radius = 30;
            s.offset = {120, 90};
            s.color = {0, 0, 0, 0.5f};
            n.effects_mut() = {Effect{s, true}};
        }
    }
    b.rect(b.page, -100, -100, 9300, 9300, {0.9f, 0.9f, 0.2f, 0.3f});
    b.rect(b.page, 300, 300, 0, 500, {0, 0, 0, 1});
    return b;
}

Pixmap every_layer(const Document& doc, NodeId page, const RenderTarget& t) {
    Pixmap p = *Pixmap::create(t.width, t.height);
    std::memset(p.data.data(), 255, p.data.size());
    render_draw_list(doc, doc_node(doc, page)->children, t, p, 0);
    return p;
}

// A render of part of the page visits only the layers the index finds there, with the very pixels
// of drawing every layer.
TEST(PageIndex, PartialRendersMatchDrawingEveryLayer) {
    const DocBuilder b = spread_page();
    for (const RenderTarget& t : std::to_array<RenderTarget>({{0, 0, 1, 300, 200},
                                                              {4000.5, 3999.25, 1, 256, 256},
                                                              {8950, 8950, 1, 200, 200},
                                                              {2500, 6000, 0.37, 400, 300},
                                                              {7000, 100, 2.5, 320, 240},
                                                              {-400, -300, 0.05, 500, 500}})) {
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y << " x" << t.scale);
        auto page = render_page(b.doc, b.page, t, {});
        ASSERT_TRUE(page);
        EXPECT_EQ(test::bytes_differing(*page, every_layer(b.doc, b.page, t)), 0u);
    }
    // The query leaves out what lies far away and keeps the page's order.
    auto index = render_page_index(b.doc, b.page);
    const auto near = render_page_index_query(*index, {4000, 4000, 4256, 4256});
    EXPECT_LT(near.size(), 100u);
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    EXPECT_EQ(render_page_index_query(*index, {-1e9, -1e9, 1e9, 1e9}).size(), doc_node(b.doc, b.page)->children.size());
}

// A new version measures only the layers that changed or came new; a moved layer is found where it
// went and no longer where it was.
TEST(PageIndex, ANewVersionMeasuresOnlyWhatChanged) {
    DocBuilder b = spread_page();
    ASSERT_EQ(render_page_index_measured(*render_page_index(b.doc, b.page)), 1502u);
    const NodeId moved = doc_node(b.doc, b.page)->children.at(10);
    b.node(moved).transform = Affine::translate(20000, 20000);
    auto after = render_page_index(b.doc, b.page);
    EXPECT_EQ(render_page_index_measured(*after), 1u);
    // The line of no width has no bounds to go by: every query visits it.
    const NodeId line = doc_node(b.doc, b.page)->children.back();
    EXPECT_EQ(render_page_index_query(*after, {19990, 19990, 20010, 20010}), (std::vector<NodeId>{moved, line}));
    EXPECT_EQ(render_page_index_query(*after, {15000, 15000, 15001, 15001}), std::vector<NodeId>{line});
    const NodeId added_id = b.rect(b.page, 30000, 30000, 5, 5, {1, 0, 0, 1});
    auto added = render_page_index(b.doc, b.page);
    EXPECT_EQ(render_page_index_measured(*added), 1u);
    EXPECT_EQ(render_page_index_query(*added, {29999, 29999, 30001, 30001}), (std::vector<NodeId>{line, added_id}));
    const RenderTarget t{19950, 19950, 1, 200, 200};
    auto page = render_page(b.doc, b.page, t, {});
    ASSERT_TRUE(page);
    EXPECT_EQ(test::bytes_differing(*page, every_layer(b.doc, b.page, t)), 0u);
}

// Edits one layer at a time, more of them than a version notes before building its own grid: each
// version measures only the layer moved, finds it where it went and not where it was, and a layer
// added after them leaves the moved ones where they went.
TEST(PageIndex, ManyEditsFindEachLayerWhereItWent) {
    DocBuilder b = spread_page();
    (void)render_page_index(b.doc, b.page);
    const std::vector<NodeId> kids = doc_node(b.doc, b.page)->children;
    const NodeId line = kids.back();
    const auto at = [](int k) { return Point{20000.0 + (k % 40) * 100, 20000.0 + (k / 40) * 100}; };
    for (int k = 0; k < 1100; ++k) {
        const NodeId moved = kids[std::size_t(k * 37 % 1500)];
        const Point was{b.node(moved).transform.m[4], b.node(moved).transform.m[5]};
        b.node(moved).transform = Affine::translate(at(k).x, at(k).y);
        auto index = render_page_index(b.doc, b.page);
        ASSERT_EQ(render_page_index_measured(*index), 1u) << k;
        // Shadows of the layers moved before it may reach there too.
        const auto now = render_page_index_query(*index, {at(k).x + 1, at(k).y + 1, at(k).x + 2, at(k).y + 2});
        EXPECT_EQ(std::ranges::count(now, moved), 1) << k;
        EXPECT_TRUE(std::ranges::is_sorted(now)) << k;
        if (was.x < 10000) {
            const auto old = render_page_index_query(*index, {was.x + 1, was.y + 1, was.x + 2, was.y + 2});
            EXPECT_EQ(std::ranges::count(old, moved), 0) << k;
        }
    }
    const NodeId added = b.rect(b.page, 30000, 30000, 5, 5, {1, 0, 0, 1});
    auto index = render_page_index(b.doc, b.page);
    EXPECT_EQ(render_page_index_measured(*index), 1u);
    EXPECT_EQ(render_page_index_query(*index, {29999, 29999, 30001, 30001}), (std::vector<NodeId>{line, added}));
    const NodeId last = kids[1099 * 37 % 1500];
    EXPECT_EQ(std::ranges::count(render_page_index_query(*index, {at(1099).x + 1, at(1099).y + 1, at(1099).x + 2,
                                                                   at(1099).y + 2}),
                                 last),
              1);
    for (const RenderTarget& t : std::to_array<RenderTarget>({{19950, 19950, 1, 400, 300}, {0, 0, 0.03, 1100, 1100}})) {
        auto page = render_page(b.doc, b.page, t, {});
        ASSERT_TRUE(page);
        EXPECT_EQ(test::bytes_differing(*page, every_layer(b.doc, b.page, t)), 0u);
    }
}

}  // namespace
}  // namespace zelto
