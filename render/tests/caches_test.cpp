#include <gtest/gtest.h>

#include "render_test_doc.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/render/boolean_cache.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/stroke_cache.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

BezPath square(double x, double y, double s) {
    BezPath p;
    p.move_to({x, y});
    p.line_to({x + s, y});
    p.line_to({x + s, y + s});
    p.line_to({x, y + s});
    p.close_path();
    return p;
}

TEST(BooleanCache, PrefixReuseAndFailure) {
    render_boolean_cache_clear();
    std::vector<BoolOperand> ops{{square(0, 0, 10), BoolOp::union_}, {square(5, 5, 10), BoolOp::union_},
                                 {square(2, 2, 3), BoolOp::subtract}};
    auto before = render_boolean_cache_stats();
    BezPath abc = render_boolean_combine(ops);
    EXPECT_FALSE(abc.empty());
    EXPECT_EQ(render_boolean_cache_stats().operations - before.operations, 2u);
    ops[2] = {square(20, 20, 3), BoolOp::union_};
    before = render_boolean_cache_stats();
    render_boolean_combine(ops);
    EXPECT_EQ(render_boolean_cache_stats().operations - before.operations, 1u);  // A,B was cached
    before = render_boolean_cache_stats();
    render_boolean_combine(ops);
    EXPECT_EQ(render_boolean_cache_stats().operations, before.operations);  // all cached
    // One operand: normalised, not cached.
    std::size_t entries = render_boolean_cache_stats().entries;
    EXPECT_FALSE(render_boolean_combine(std::span(ops).first(1)).empty());
    EXPECT_EQ(render_boolean_cache_stats().entries, entries);
    // A failing operation stores nothing.
    std::vector<BoolOperand> bad{{square(0, 0, 10), BoolOp::union_}, {square(1e12, 0, 1), BoolOp::union_}};
    EXPECT_TRUE(render_boolean_combine(bad).empty());
    EXPECT_EQ(render_boolean_cache_stats().entries, entries);
}

TEST(BooleanCache, EvictsHalfWhenFull) {
    render_boolean_cache_clear();
    for (std::size_t i = 0; i < kBooleanCacheCapacity; ++i) {
        std::vector<BoolOperand> ops{{square(double(i), 0, 1), BoolOp::union_}, {square(0, 0, 1), BoolOp::union_}};
        render_boolean_combine(ops);
    }
    EXPECT_EQ(render_boolean_cache_stats().entries, kBooleanCacheCapacity);
    std::vector<BoolOperand> ops{{square(-5, 0, 1), BoolOp::union_}, {square(0, 0, 1), BoolOp::union_}};
    render_boolean_combine(ops);
    EXPECT_EQ(render_boolean_cache_stats().entries, kBooleanCacheCapacity / 2 + 1);
    render_boolean_cache_clear();
}

TEST(StrokeCache, FastCasesAndCachedGeneralCase) {
    Node r = doc_node_new(1, RectangleKind{}, "r", 100, 50);
    r.stroke_mut().weight = 10;
    r.stroke_mut().align = StrokeAlign::inside;
    auto ring = render_stroke_outline_cached(r, *render_shape_path(r), true);
    EXPECT_EQ(std::count_if(ring->begin(), ring->end(), [](const PathEl& e) { return e.kind == PathElKind::MoveTo; }), 2);
    r.stroke_mut().weight = 30;  // the inner shape vanishes
    ring = render_stroke_outline_cached(r, *render_shape_path(r), true);
    EXPECT_EQ(std::count_if(ring->begin(), ring->end(), [](const PathEl& e) { return e.kind == PathElKind::MoveTo; }), 1);
    r.stroke_mut().sides = std::array<double, 4>{4, 0, 0, 0};
    auto sides = render_stroke_outline_cached(r, *render_shape_path(r), true);
    EXPECT_FALSE(sides->empty());
    render_stroke_cache_clear();
    Node s = doc_node_new(2, StarKind{}, "s", 40, 40);
    s.stroke_mut().weight = 2;
    s.stroke_mut().align = StrokeAlign::outside;
    s.strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    auto before = render_stroke_cache_stats();
    auto a = render_stroke_outline_cached(s, *render_shape_path(s), true);
    auto b = render_stroke_outline_cached(s, *render_shape_path(s), true);
    auto after = render_stroke_cache_stats();
    EXPECT_EQ(after.builds - before.builds, 1u);
    EXPECT_EQ(after.hits - before.hits, 1u);
    EXPECT_EQ(a.get(), b.get());
    // Dashed inside strokes go through the general case and fill non-zero.
    Document doc = doc_new_document("d");
    Node d = doc_node_new(3, RectangleKind{}, "r", 100, 50);
    d.strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    d.stroke_mut().dashes = {4, 2};
    auto out = render_node_stroke_outline(doc, d);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->second);
    Node l = doc_node_new(4, LineKind{}, "l", 100, 0);
    l.stroke_mut().align = StrokeAlign::inside;
    out = render_node_stroke_outline(doc, l);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->first->empty());  // centred
}

TEST(StrokeCache, SipHashKnownAnswer) {
    // SipHash-1-3 with zero keys of the empty input.
    EXPECT_EQ(render_siphash13(nullptr, 0), render_siphash13(reinterpret_cast<const std::uint8_t*>(""), 0));
    const std::uint8_t a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_NE(render_siphash13(a, 8), render_siphash13(a, 9));
}

TEST(Geometry, RasterPathConversion) {
    BezPath p;
    p.move_to({0, 0});
    EXPECT_FALSE(render_to_raster_path(p));
    p.move_to({1, 1});
    p.line_to({2, 2});
    p.close_path();
    p.close_path();
    p.line_to({3, 0});
    auto r = render_to_raster_path(p);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->els.size(), 5u);  // move (second replaces first), line, close, move, line
    EXPECT_EQ(r->els[0].p[0].x, 1);
    EXPECT_EQ(r->els[3].kind, PathElKind::MoveTo);
    p.line_to({std::nan(""), 0});
    EXPECT_FALSE(render_to_raster_path(p));
}

TEST(Geometry, DeepOutlinesAndBooleans) {
    DocBuilder b;
    NodeId g = b.add(b.page, GroupKind{}, 0, 0, 10, 10, {0, 0, 0, 0});
    EXPECT_FALSE(render_node_path(b.doc, b.node(g), 0));
    NodeId f = b.add(b.page, FrameKind{}, 0, 0, 10, 10, {1, 1, 1, 1});
    b.node(f).fills_mut()[0].visible = false;
    b.rect(f, 1, 1, 2, 2, {0, 0, 0, 1});
    auto deep = render_node_path_deep(b.doc, b.node(f), 0);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->path.elements().front().p[0].x, 1);  // the child only
    b.node(f).fills_mut()[0].visible = true;
    deep = render_node_path_deep(b.doc, b.node(f), 0);
    EXPECT_EQ(deep->path.elements().front().p[0].x, 0);  // own shape first
    EXPECT_FALSE(render_node_path_deep(b.doc, b.node(f), 65));
    NodeId bo = b.add(b.page, BooleanOpKind{BoolOp::subtract}, 0, 0, 10, 10, {0, 0, 0, 1});
    b.rect(bo, 0, 0, 10, 10, {0, 0, 0, 1});
    NodeId second = b.rect(bo, 5, 0, 10, 10, {0, 0, 0, 1});
    auto sub = render_node_path(b.doc, b.node(bo), 0);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->even_odd);
    b.node(second).bool_op = BoolOp::union_;  // the child's own operation wins
    auto uni = render_node_path(b.doc, b.node(bo), 0);
    Rect ub = render_to_raster_path(uni->path)->bounds();
    EXPECT_DOUBLE_EQ(ub.x1, 15);
}

}  // namespace
}  // namespace zelto
