// Layers of nested effects live while their descendants draw: an export holds at most a budget
// that follows the size of its image, whatever the nesting, and says so in a sentence past it.
#include <gtest/gtest.h>

#include <string>

#include "render_test_doc.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/render_budget.hpp"
#include "zelto/render/vector_export.hpp"

namespace zelto {
namespace {

// `depth` clipping frames, each inside the last and as large as the image, a wide drop shadow on
// every `every`th; a rectangle innermost.
test::DocBuilder nested_shadowed_frames(int depth, int every, double side) {
    test::DocBuilder b;
    NodeId parent = b.page;
    for (int i = 0; i < depth; ++i) {
        parent = b.add(parent, FrameKind{}, i == 0 ? 0 : 1, i == 0 ? 0 : 1, side - 2 * i, side - 2 * i, Color{1, 1, 1, 0.1f});
        b.node(parent).clip = true;
        if (i % every == 0) {
            DropShadow s;
            s.radius = 600;
            s.offset = {40, 40};
            b.node(parent).effects_mut() = {Effect{s, true}};
        }
    }
    (void)b.rect(parent, 10, 10, 50, 50, Color{1, 0, 0, 1});
    return b;
}

TEST(RenderBudget, TakesUpToTheLimitAndIsSpentPastIt) {
    RenderBudget budget(100);
    EXPECT_TRUE(budget.take(60));
    EXPECT_TRUE(budget.take(40));
    EXPECT_FALSE(budget.take(1));
    EXPECT_TRUE(budget.exceeded.load());
    budget.give(60);
    EXPECT_EQ(budget.held.load(), 40U);
    EXPECT_FALSE(budget.take(~std::uint64_t{0}));
    // Sixteen times the image, never less than 256 MiB, and no overflow.
    EXPECT_EQ(render_budget_for(10, 10), std::uint64_t{256} << 20);
    EXPECT_EQ(render_budget_for(8192, 8192), std::uint64_t{8192} * 8192 * 64);
    EXPECT_EQ(render_budget_for(~std::uint64_t{0}, 2), ~std::uint64_t{0});
}

// 200 nested frames, a shadow on every tenth: a raster export and the isolated image a PDF
// export takes refuse with the sentence instead of holding a layer per level; a few levels of the
// same still draw.
TEST(RenderBudget, DeeplyNestedShadowsAreRefusedWithASentenceAndShallowOnesDraw) {
    // Small enough to be drawn in one piece: the budget is the image's own.
    const double side = 500;
    const test::DocBuilder deep = nested_shadowed_frames(200, 10, side);
    const NodeId top = doc_node(deep.doc, deep.doc.pages.at(0))->children.at(0);
    std::string sentence;
    const auto pix = render_rasterize_nodes(deep.doc, {top}, Rect{0, 0, side, side}, 1, 0, &sentence);
    EXPECT_FALSE(pix);
    EXPECT_EQ(sentence,
              "the export's effects and groups need more than 256 MiB of memory at once: export it at a smaller scale "
              "or fewer layers at a time");
    std::string isolated;
    EXPECT_FALSE(render_node_isolated(deep.doc, top, RenderTarget{0, 0, 1, 500, 500}, false, &isolated));
    EXPECT_EQ(isolated, sentence);

    const test::DocBuilder shallow = nested_shadowed_frames(3, 10, side);
    const NodeId first = doc_node(shallow.doc, shallow.doc.pages.at(0))->children.at(0);
    std::string none;
    const auto drawn = render_rasterize_nodes(shallow.doc, {first}, Rect{0, 0, side, side}, 1, 0, &none);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(none.empty());
    // The innermost rectangle is there.
    EXPECT_GT(drawn->pixel(30, 30)[0], 200);
}

}  // namespace
}  // namespace zelto
