/*
 * Exercises the caches for boolean and stroke outlines, and the conversion of nodes into paths.
 * The caches are shared by the whole process, so tests that depend on their contents clear them
 * first and compare counters as differences between two snapshots. The number of operations or
 * builds tells whether a result was reused, and direct computation or a run on an emptied cache
 * tells whether it was right. The geometry tests build small documents and look at the first
 * point, bounds or fill rule of the path they get.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>

#include "render_test_doc.hpp"
#include "zelto/curves/boolean.hpp"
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
    // Three operands take two operations, (A, B) and then that result with C. Both results are
    // kept, which the next steps rely on.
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
    // A span of one operand has no operation to run, yet the call still returns its outline; the
    // entry count must stay as it was.
    EXPECT_FALSE(render_boolean_combine(std::span(ops).first(1)).empty());
    EXPECT_EQ(render_boolean_cache_stats().entries, entries);
    // A failing operation stores nothing.
    std::vector<BoolOperand> bad{{square(0, 0, 10), BoolOp::union_}, {square(1e12, 0, 1), BoolOp::union_}};
    EXPECT_TRUE(render_boolean_combine(bad).empty());
    EXPECT_EQ(render_boolean_cache_stats().entries, entries);
}

// A long chain is computed run by run; editing its last operand then costs one operation, and an
// edit in the middle recomputes without reusing a result of another chain.
TEST(BooleanCache, LongChainsKeepTheirLastStepCheap) {
    render_boolean_cache_clear();
    std::vector<BoolOperand> ops;
    // Squares 10 wide at steps of 4 overlap their neighbours, so every operation has real work to
    // do. The subtract at index 5 makes the order of operands matter.
    for (int i = 0; i < 8; ++i) ops.push_back({square(i * 4.0, 0, 10), i == 5 ? BoolOp::subtract : BoolOp::union_});
    const BezPath whole = render_boolean_combine(ops);
    EXPECT_FALSE(whole.empty());
    auto before = render_boolean_cache_stats();
    EXPECT_EQ(render_boolean_combine(ops), whole);
    EXPECT_EQ(render_boolean_cache_stats().operations, before.operations);
    // Only the last of eight operands changes, so the result of the first seven must be found in
    // the cache for the count to be 1.
    ops.back() = {square(100, 0, 10), BoolOp::union_};
    before = render_boolean_cache_stats();
    const BezPath edited = render_boolean_combine(ops);
    EXPECT_EQ(render_boolean_cache_stats().operations - before.operations, 1u);
    // Operand 2 now differs, so any cached result that includes it belongs to another chain.
    // Running the same list on an emptied cache below proves that nothing stale was mixed in.
    ops[2] = {square(8, 30, 10), BoolOp::union_};
    const BezPath middle = render_boolean_combine(ops);
    EXPECT_NE(middle, edited);
    render_boolean_cache_clear();
    EXPECT_EQ(render_boolean_combine(ops), middle);
}

// A 64-bit multiply-xor mix over the operands' words, as a cache might key on. Every step can be
// undone, so two operand lists that land on one value are easy to find.
struct WeakMix {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The multiplier is odd, so multiplying modulo 2^64 can be reversed, and so can the xor with
    // the shifted value. Equal results after one word therefore mean equal values of h ^ v before
    // it.
    void word(std::uint64_t v) {
        h ^= v;
        h *= 0x100000001b3ull;
        h ^= h >> 29;
    }
    // Mixes the element count, then each element's kind and the exact bits of its coordinates, x
    // before y. The state lambda below repeats this order by hand and must be kept in step with
    // it.
    void path(const BezPath& p) {
        word(p.size());
        for (const PathEl& el : p) {
            word(std::uint64_t(el.kind) + 0x9e37);
            for (int i = 0; i < el.point_count(); ++i) {
                word(std::bit_cast<std::uint64_t>(el.p[std::size_t(i)].x));
                word(std::bit_cast<std::uint64_t>(el.p[std::size_t(i)].y));
            }
        }
    }
};

// Two operands whose last corner is (x, y), left open so the corner's y is the last word mixed.
BezPath open_quad(double x0, double x, double y) {
    BezPath p;
    p.move_to({x0, 0});
    p.line_to({x0 + 20, 0});
    p.line_to({x0 + 20, 20});
    p.line_to({x, y});
    return p;
}

TEST(BooleanCache, OperandListsWithOneHashKeepTheirOwnResults) {
    // Before the last word, each list's mix is some state s; lists collide when sA ^ yA == sB ^ yB.
    auto state = [](const BezPath& first, const BezPath& second) {
        // Mixes a list of two operands just as WeakMix::path would, but stops short of the final
        // y, so that y can be chosen afterwards.
        WeakMix m;
        m.path(first);
        m.word(std::uint64_t(BoolOp::union_) + 0x51);
        BezPath head = second;
        m.word(head.size());
        for (std::size_t i = 0; i < head.size(); ++i) {
            const PathEl& el = head.elements()[i];
            m.word(std::uint64_t(el.kind) + 0x9e37);
            for (int j = 0; j < el.point_count(); ++j) {
                m.word(std::bit_cast<std::uint64_t>(el.p[std::size_t(j)].x));
                // True for all points but the last one of the last element, whose y is left out.
                if (i + 1 < head.size() || j + 1 < el.point_count())
                    m.word(std::bit_cast<std::uint64_t>(el.p[std::size_t(j)].y));
            }
        }
        return m.h;
    };
    const double ya = 15;
    const BezPath a0 = square(0, 0, 10), a1 = open_quad(5, 5, ya);
    std::optional<std::pair<BezPath, BezPath>> b;
    for (int i = 1; i < 200000 && !b; ++i) {
        // Each try changes the first square's side by a billionth, which is enough to give an
        // unrelated state. The probe's y of 0 is a placeholder that the state never sees.
        const BezPath b0 = square(0, 0, 10 + i * 1e-9), probe = open_quad(5, 5, 0);
        // Solves sA ^ yA == sB ^ yB for yB and reads the resulting bits as a double.
        const double yb = std::bit_cast<double>(state(a0, a1) ^ std::bit_cast<std::uint64_t>(ya) ^ state(b0, probe));
        // The bits are as good as random, so most tries give an unusable size. Around 10 of the
        // 2048 exponents lie between 1 and 1000, so about one try in two hundred succeeds, far
        // fewer than the loop allows.
        if (std::isfinite(yb) && std::fabs(yb) >= 1 && std::fabs(yb) <= 1000) b.emplace(b0, open_quad(5, 5, yb));
    }
    ASSERT_TRUE(b);
    WeakMix ka, kb;
    ka.path(a0), ka.word(std::uint64_t(BoolOp::union_) + 0x51), ka.path(a1);
    kb.path(b->first), kb.word(std::uint64_t(BoolOp::union_) + 0x51), kb.path(b->second);
    ASSERT_EQ(ka.h, kb.h);  // the fixture collides

    render_boolean_cache_clear();
    const std::vector<BoolOperand> a{{a0, BoolOp::union_}, {a1, BoolOp::union_}};
    const std::vector<BoolOperand> bl{{b->first, BoolOp::union_}, {b->second, BoolOp::union_}};
    const BezPath ra = render_boolean_combine(a);
    // The first list's result is already cached when the second is looked up, so a cache that
    // trusted such a hash alone would return ra here.
    const BezPath rb = render_boolean_combine(bl);
    EXPECT_EQ(ra, path_boolean_op(a0, a1, PathOp::Union).value());
    EXPECT_EQ(rb, path_boolean_op(b->first, b->second, PathOp::Union).value());
    // Without this the two checks above could pass even if one list had been given the other's
    // result.
    EXPECT_NE(ra, rb);
    render_boolean_cache_clear();
}

TEST(BooleanCache, EvictsHalfWhenFull) {
    render_boolean_cache_clear();
    for (std::size_t i = 0; i < kBooleanCacheCapacity; ++i) {
        // Each list differs in its first square and needs one operation, so each round adds
        // exactly one entry, starting from the cleared cache.
        std::vector<BoolOperand> ops{{square(double(i), 0, 1), BoolOp::union_}, {square(0, 0, 1), BoolOp::union_}};
        render_boolean_combine(ops);
    }
    EXPECT_EQ(render_boolean_cache_stats().entries, kBooleanCacheCapacity);
    // The square at -5 matches none of the stored lists. Storing its result finds the cache full,
    // which drops half the entries before adding the new one.
    std::vector<BoolOperand> ops{{square(-5, 0, 1), BoolOp::union_}, {square(0, 0, 1), BoolOp::union_}};
    render_boolean_combine(ops);
    EXPECT_EQ(render_boolean_cache_stats().entries, kBooleanCacheCapacity / 2 + 1);
    render_boolean_cache_clear();
}

TEST(StrokeCache, FastCasesAndCachedGeneralCase) {
    Node r = doc_node_new(1, RectangleKind{}, "r", 100, 50);
    // With an inside stroke of 10 on a 100 by 50 rectangle the outline is a ring, the outer edge
    // and an inner one of 80 by 30, hence two subpaths.
    r.stroke_mut().weight = 10;
    r.stroke_mut().align = StrokeAlign::Inside;
    auto ring = render_stroke_outline_cached(r, *render_shape_path(r), true);
    EXPECT_EQ(std::count_if(ring->begin(), ring->end(), [](const PathEl& e) { return e.kind == PathElKind::MoveTo; }), 2);
    // Two sides of 30 exceed the height of 50, so no hole is left and one subpath remains.
    r.stroke_mut().weight = 30;  // the inner shape vanishes
    ring = render_stroke_outline_cached(r, *render_shape_path(r), true);
    EXPECT_EQ(std::count_if(ring->begin(), ring->end(), [](const PathEl& e) { return e.kind == PathElKind::MoveTo; }), 1);
    r.stroke_mut().sides = std::array<double, 4>{4, 0, 0, 0};
    auto sides = render_stroke_outline_cached(r, *render_shape_path(r), true);
    EXPECT_FALSE(sides->empty());
    render_stroke_cache_clear();
    Node s = doc_node_new(2, StarKind{}, "s", 40, 40);
    s.stroke_mut().weight = 2;
    s.stroke_mut().align = StrokeAlign::Outside;
    s.strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    auto before = render_stroke_cache_stats();
    auto a = render_stroke_outline_cached(s, *render_shape_path(s), true);
    auto b = render_stroke_outline_cached(s, *render_shape_path(s), true);
    auto after = render_stroke_cache_stats();
    EXPECT_EQ(after.builds - before.builds, 1u);
    EXPECT_EQ(after.hits - before.hits, 1u);
    // The hit must hand out the very object that the first call built, not an equal copy.
    EXPECT_EQ(a.get(), b.get());
    // Dashed inside strokes go through the general case and fill non-zero.
    Document doc = doc_new_document("d");
    Node d = doc_node_new(3, RectangleKind{}, "r", 100, 50);
    d.strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
    d.stroke_mut().dashes = {4, 2};
    auto out = render_node_stroke_outline(doc, d);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->second);
    // A line encloses no area, so an inside stroke taken literally would have nothing to cover.
    Node l = doc_node_new(4, LineKind{}, "l", 100, 0);
    l.stroke_mut().align = StrokeAlign::Inside;
    out = render_node_stroke_outline(doc, l);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->first->empty());  // centred
}

TEST(Geometry, RasterPathConversion) {
    BezPath p;
    p.move_to({0, 0});
    // A lone move draws nothing, so there is no raster path at all.
    EXPECT_FALSE(render_to_raster_path(p));
    p.move_to({1, 1});
    p.line_to({2, 2});
    p.close_path();
    p.close_path();
    // Drawing on after a close needs a new subpath, so the conversion inserts a move before this
    // line; the second close in a row is dropped.
    p.line_to({3, 0});
    auto r = render_to_raster_path(p);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->els.size(), 5u);  // move (second replaces first), line, close, move, line
    EXPECT_EQ(r->els[0].p[0].x, 1);
    EXPECT_EQ(r->els[3].kind, PathElKind::MoveTo);
    // One coordinate that is not finite rejects the whole path, including the good elements before
    // it.
    p.line_to({std::nan(""), 0});
    EXPECT_FALSE(render_to_raster_path(p));
}

TEST(Geometry, DeepOutlinesAndBooleans) {
    DocBuilder b;
    NodeId g = b.add(b.page, GroupKind{}, 0, 0, 10, 10, {0, 0, 0, 0});
    // A group has no shape of its own to outline.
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
    // The last argument is the nesting depth; at 65 the walk gives up, which bounds recursion in
    // deeply nested documents.
    EXPECT_FALSE(render_node_path_deep(b.doc, b.node(f), 65));
    NodeId bo = b.add(b.page, BooleanOpKind{BoolOp::subtract}, 0, 0, 10, 10, {0, 0, 0, 1});
    b.rect(bo, 0, 0, 10, 10, {0, 0, 0, 1});
    NodeId second = b.rect(bo, 5, 0, 10, 10, {0, 0, 0, 1});
    auto sub = render_node_path(b.doc, b.node(bo), 0);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->even_odd);
    b.node(second).bool_op = BoolOp::union_;  // the child's own operation wins
    auto uni = render_node_path(b.doc, b.node(bo), 0);
    // The squares span 0 to 10 and 5 to 15. Their union reaches x = 15, whereas the parent's
    // subtract would end at 5.
    Rect ub = render_to_raster_path(uni->path)->bounds();
    EXPECT_DOUBLE_EQ(ub.x1, 15);
}

}  // namespace
}  // namespace zelto
