// The summary kept for a version and derived from the version before it is the summary a walk of
// the whole document gives, through edits of effects, paints, ancestors and the layers themselves.
#include "doc_summary.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "render_test_doc.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

void expect_same(const RenderSummary& got, const RenderSummary& want, const char* what) {
    EXPECT_EQ(got.backdrop_reach, want.backdrop_reach) << what;
    EXPECT_EQ(got.pattern_sources, want.pattern_sources) << what;
    ASSERT_EQ(got.effect_boxes.size(), want.effect_boxes.size()) << what;
    for (std::size_t i = 0; i < got.effect_boxes.size(); ++i) {
        const Rect& g = got.effect_boxes[i];
        const Rect& w = want.effect_boxes[i];
        EXPECT_TRUE(g.x0 == w.x0 && g.y0 == w.y0 && g.x1 == w.x1 && g.y1 == w.y1) << what << " box " << i;
    }
}

TEST(DocSummary, DerivedVersionsMatchAWalkOfTheWholeDocument) {
    DocBuilder b;
    const NodeId frame = b.add(b.page, FrameKind{}, 100, 50, 300, 300, {1, 1, 1, 1});
    const NodeId grainy = b.rect(frame, 10, 10, 40, 40, {1, 0, 0, 1});
    const NodeId patterned = b.rect(b.page, 500, 0, 40, 40, {0, 0, 1, 1});
    const NodeId source = b.rect(b.page, 900, 0, 10, 10, {0, 1, 0, 1});
    for (int i = 0; i < 50; ++i) (void)b.rect(b.page, i * 20.0, 600, 10, 10, {0, 0, 0, 1});
    const auto pattern = [&](NodeId src) {
        PatternPaint pp;
        pp.source = src;
        return Paint{pp};
    };
    struct Step {
        const char* what;
        std::function<void()> edit;
    };
    const std::vector<Step> steps = {
        {"nothing yet", [] {}},
        {"grain on a layer", [&] { b.node(grainy).effects_mut() = {Effect{Noise{}, true}}; }},
        {"its frame moved", [&] { b.node(frame).transform = Affine::translate(250, 80); }},
        {"a pattern fill", [&] { b.node(patterned).fills_mut() = {pattern(source)}; }},
        {"a pattern stroke too", [&] { b.node(patterned).strokes_mut() = {pattern(frame)}; }},
        {"a backdrop blur", [&] { b.node(frame).effects_mut() = {Effect{BackgroundBlur{Blur{12}}, true}}; }},
        {"the grain hidden", [&] { b.node(grainy).effects_mut() = {Effect{Noise{}, false}}; }},
        {"the blur taken off", [&] { b.node(frame).effects_mut().clear(); }},
        {"a texture on a new layer", [&] {
             const NodeId t = b.rect(frame, 0, 0, 5, 5, {0, 0, 0, 1});
             b.node(t).effects_mut() = {Effect{Texture{}, true}};
         }},
        {"the patterned layer removed", [&] {
             auto& kids = b.node(b.page).children;
             std::erase(kids, patterned);
             (void)doc_nodes_remove(b.doc.nodes, patterned);
         }},
    };
    for (const Step& s : steps) {
        s.edit();
        const auto shared = render_doc_summary_shared(b.doc);
        expect_same(*shared, render_doc_summary(b.doc), s.what);
        // The same version again is the summary already made.
        EXPECT_EQ(render_doc_summary_shared(b.doc), shared) << s.what;
    }
    // The frame's move is seen in the grain's box, which the frame's record alone changed.
    b.node(grainy).effects_mut() = {Effect{Noise{}, true}};
    const RenderSummary before = *render_doc_summary_shared(b.doc);
    b.node(frame).transform = Affine::translate(0, 0);
    const RenderSummary after = *render_doc_summary_shared(b.doc);
    // The grain's box first (in id order), then the texture's, inside the same frame.
    ASSERT_EQ(before.effect_boxes.size(), 2u);
    ASSERT_EQ(after.effect_boxes.size(), 2u);
    EXPECT_EQ(before.effect_boxes[0].x0 - after.effect_boxes[0].x0, 250);
    EXPECT_EQ(before.effect_boxes[1].y0 - after.effect_boxes[1].y0, 80);
}

}  // namespace
}  // namespace zelto
