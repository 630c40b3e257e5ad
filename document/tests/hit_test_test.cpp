/*
 * Builds small documents and checks which layer answers for a point, a rectangle or a click. The
 * first tests cover the outlines of several node kinds and a point against a single node; later
 * ones walk whole trees, where stacking, masks, clips, locks and damaged links decide the answer.
 * The index tests send the same probes through a HitIndexCache and through plain_hit, which uses
 * no index, so a stale or missing entry shows as a difference. Their cache must live across the
 * edits, or there would be no older index to bring up to date.
 */
#include "zelto/document/hit_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "doc_tree_fixture.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/hit_index_cache.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"

namespace zelto {
namespace {

using namespace testing;

// The translation is relative to the parent, so a child's x and y add to those of the frames
// around it. The visible fill makes the inside of the shape count in hit tests, not just its edge.
Node shape(NodeId id, NodeKind kind, double x, double y, double w, double h) {
    Node n = make_node(id, std::move(kind), w, h);
    n.transform = Affine::translate(x, y);
    n.fills_mut().push_back(doc_solid_paint({0.5f, 0.5f, 0.5f, 1}));
    return n;
}

TEST(NodeOutline, ByKind) {
    // The sign of the area depends on the direction the outline runs in, so it is dropped here.
    auto area = [](const Node& n) { return std::abs(path_signed_area(doc_node_path(n).value())); };
    EXPECT_NEAR(area(make_node(1, RectangleKind{}, 100, 50)), 5000, 1e-9);
    // Curves only approximate an ellipse, hence the tolerance of 1 on an area of about 3927.
    EXPECT_NEAR(area(make_node(1, EllipseKind{}, 100, 50)), std::numbers::pi * 50 * 25, 1);
    EXPECT_NEAR(area(make_node(1, TextData{}, 30, 20)), 600, 1e-9);
    EXPECT_FALSE(doc_node_path(make_node(1, GroupKind{})));
    EXPECT_FALSE(doc_node_path(make_node(1, BooleanOpKind{})));
    // Polygon counts clamp to 3..120; the first point is at the top centre.
    for (auto [count, points] : std::to_array<std::pair<std::uint32_t, std::size_t>>({{2, 3}, {500, 120}, {6, 6}})) {
        auto p = doc_node_path(make_node(1, PolygonKind{count}, 100, 100)).value();
        EXPECT_EQ(p[0].p[0], (Point{50, 0})) << count;
        // The closing edge counts as a segment too, so the number of segments equals the number of
        // corners: a count of 2 becomes a triangle with 3.
        std::size_t lines = 0;
        p.for_each_segment([&](const PathSeg&) { ++lines; });
        EXPECT_EQ(lines, points) << count;
    }
    auto line = doc_node_path(make_node(1, LineKind{}, 40, 0)).value();
    // size() counts path elements: one move and one line.
    EXPECT_EQ(line.size(), 2u);
    // An open vector uses its stroke path; a closed one its fill.
    Node v = make_node(1, VectorKind{doc_network_from_points(std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}, false)});
    EXPECT_EQ(doc_node_path(v).value().size(), 3u);
    // Non-finite sizes never give NaN outlines.
    Node bad = make_node(1, PolygonKind{5}, std::nan(""), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(doc_node_path(bad).value().is_finite());
}

struct PointCase {
    double x, y, tol;
    bool want;
};

TEST(NodeContains, BoxesLinesAndStrokes) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    NodeId f = add(doc, page, shape(2, FrameKind{}, 0, 0, 100, 100));
    const Node& frame = *doc_node(doc, f);
    // The right edge itself is outside: with no tolerance 99.9 hits and 100 misses. A tolerance of
    // 2 reaches 101, but no tolerance makes a NaN coordinate hit.
    for (auto c : std::to_array<PointCase>({{101, 50, 2, true}, {101, 50, 0, false}, {100, 50, 0, false},
                                            {99.9, 50, 0, true}, {std::nan(""), 50, 5, false}}))
        EXPECT_EQ(doc_node_contains_point(doc, f, frame, c.x, c.y, c.tol, false), c.want) << c.x << " " << c.tol;

    Node ln = shape(3, LineKind{}, 0, 200, 100, 0);
    // Weight 10 reaches 5 to each side of y = 200. So 196, at a distance of 4, hits, while 194, at
    // a distance of 6, misses even with a tolerance of 1. A NaN tolerance must not spoil the hit
    // that the weight alone gives.
    ln.stroke_mut().weight = 10;
    NodeId l = add(doc, page, ln);
    EXPECT_TRUE(doc_node_contains_point(doc, l, *doc_node(doc, l), 50, 196, 1, false));
    EXPECT_FALSE(doc_node_contains_point(doc, l, *doc_node(doc, l), 50, 194, 1, false));
    EXPECT_TRUE(doc_node_contains_point(doc, l, *doc_node(doc, l), 50, 196, std::nan(""), false));

    // Fills hidden, stroke visible: hit near the edge only.
    Node r = shape(4, RectangleKind{}, 300, 0, 100, 100);
    // The left edge is at x = 300. 301.5 lies on the stroke, 350 is in the empty middle, and 297
    // is 3 outside the edge, so it needs the tolerance of 5.
    r.fills_mut()[0].visible = false;
    r.strokes_mut().push_back(doc_solid_paint({0, 0, 0, 1}));
    r.stroke_mut().weight = 4;
    NodeId rid = add(doc, page, r);
    for (auto c : std::to_array<PointCase>(
             {{301.5, 50, 0, true}, {350, 50, 0, false}, {297, 50, 0, false}, {297, 50, 5, true}}))
        EXPECT_EQ(doc_node_contains_point(doc, rid, *doc_node(doc, rid), c.x, c.y, c.tol, false), c.want)
            << c.x << " " << c.tol;
    EXPECT_FALSE(doc_node_contains_point(doc, rid, *doc_node(doc, rid), 350, 50, 0, false));
    // With neither a fill nor a stroke visible, the inside counts again, so the same point that
    // missed just above now hits. A layer whose paints are all hidden can still be picked this
    // way.
    doc_node_mut(doc, rid).value()->strokes_mut()[0].visible = false;
    EXPECT_TRUE(doc_node_contains_point(doc, rid, *doc_node(doc, rid), 350, 50, 0, false));
    // Outline only: the middle no longer counts.
    EXPECT_FALSE(doc_node_contains_point(doc, rid, *doc_node(doc, rid), 350, 50, 0, true));

    // A singular transform never hits.
    Node flat = shape(5, RectangleKind{}, 0, 0, 10, 10);
    // Scaling x by 0 squeezes the shape to a line and leaves no inverse to bring the point into
    // local space. The probe lies right on that line with a huge tolerance and must still miss.
    flat.transform = Affine::scale(0, 1);
    NodeId fl = add(doc, page, flat);
    EXPECT_FALSE(doc_node_contains_point(doc, fl, *doc_node(doc, fl), 0, 5, 100, false));

    // The first point is 1 from the left edge and hits with a tolerance of 2; the centre of the
    // large box is 50 from every edge and misses. In a 3 by 3 box even the centre is only 1.5 from
    // an edge, so the whole box counts as edge.
    EXPECT_TRUE(doc_box_edge_hit_local(100, 100, 1, 50, 2));
    EXPECT_FALSE(doc_box_edge_hit_local(100, 100, 50, 50, 2));
    EXPECT_TRUE(doc_box_edge_hit_local(3, 3, 1.5, 1.5, 2));
}

TEST(HitTest, StackingMasksLocksAndOutlines) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    Node parent = shape(2, FrameKind{}, 0, 0, 200, 200);
    NodeId p = add(doc, page, parent);
    NodeId a = add(doc, p, shape(3, RectangleKind{}, 0, 0, 50, 50));
    NodeId b = add(doc, p, shape(4, RectangleKind{}, 25, 25, 50, 50));
    // Both rectangles cover (30, 30). The later child lies in front, so b wins over a; where no
    // child is hit the frame answers for itself.
    EXPECT_EQ(doc_hit_test(doc, page, 30, 30, 0), b);
    EXPECT_EQ(doc_hit_test(doc, page, 100, 100, 0), p);
    EXPECT_EQ(doc_hit_test(doc, page, 500, 500, 0), std::nullopt);
    // The layout has to exist before its flag can be set. reverse_z turns the stacking round, so
    // the earlier child a is now in front; the reset below restores the normal order for the
    // remaining checks.
    doc_node_mut(doc, p).value()->layout_mut() = AutoLayout{};
    doc_node_mut(doc, p).value()->layout_mut()->reverse_z = true;
    EXPECT_EQ(doc_hit_test(doc, page, 30, 30, 0), a);
    doc_node_mut(doc, p).value()->layout_mut().reset();

    // Locked and hidden layers let the point through to what lies behind them. Each flag is tried
    // alone, so b is unlocked again before it is hidden.
    doc_node_mut(doc, b).value()->locked = true;
    EXPECT_EQ(doc_hit_test(doc, page, 30, 30, 0), a);
    doc_node_mut(doc, b).value()->locked = false;
    doc_node_mut(doc, b).value()->visible = false;
    EXPECT_EQ(doc_hit_test(doc, page, 30, 30, 0), a);
    // b is still hidden at this point, yet this mode lets it answer: x = 25.5 is half a unit from
    // its left edge at 25, within the tolerance of 1.
    HitMode with_hidden{true, false};
    EXPECT_EQ(doc_hit_node(doc, p, 25.5, 40, 1, 0, nullptr, with_hidden), b);  // b's edge, a's middle
    HitMode outline_only{false, false};
    EXPECT_EQ(doc_hit_node(doc, p, 30, 30, 0, 0, nullptr, outline_only), p);  // a's middle doesn't count
    // The point is half a unit from the left edge of a, and also of the frame, as both start at x
    // = 0. The child answers before its parent.
    HitMode bounds{false, true};
    EXPECT_EQ(doc_hit_node(doc, p, 0.5, 30, 1, 0, nullptr, bounds), a);
    doc_node_mut(doc, b).value()->visible = true;

    // A mask before b: b only hits inside the mask's shape.
    Node m = shape(5, EllipseKind{}, 60, 60, 10, 10);
    m.is_mask = true;
    // Index 1 puts the mask between a and b. It cuts the siblings after it, so b is limited to the
    // ellipse from 60 to 70, while a, which comes before it, stays whole.
    auto ins = doc_insert_node(doc, m, p, 1);
    ASSERT_TRUE(ins);
    EXPECT_EQ(doc_hit_test(doc, page, 30, 30, 0), a);  // b masked out, search goes on
    EXPECT_EQ(doc_hit_test(doc, page, 65, 65, 0), b);
    // A hidden mask stops masking, so b is whole again at (30, 30).
    doc_node_mut(doc, m.id).value()->visible = false;
    EXPECT_EQ(doc_hit_test(doc, page, 30, 30, 0), b);

    // The list holds the container before its children, and the children front to back. The second
    // number is the depth below the root's children: 0 for the frame, 1 for what lies directly in
    // it.
    auto all = doc_hit_test_all(doc, page, 30, 30, 0);
    EXPECT_EQ(all, (std::vector<HitEntry>{{p, 0}, {b, 1}, {a, 1}}));
}

TEST(HitTest, BooleansClipsAndSections) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    // A boolean node has no path of its own, so without an outline function only its operands can
    // be hit: (10, 10) finds the rectangle, and (80, 80) finds nothing although it is within the
    // node's size.
    NodeId bo = add(doc, page, shape(2, BooleanOpKind{}, 0, 0, 100, 100));
    NodeId kid = add(doc, bo, shape(3, RectangleKind{}, 0, 0, 50, 50));
    EXPECT_EQ(doc_hit_test(doc, page, 10, 10, 0), kid);
    EXPECT_EQ(doc_hit_test(doc, page, 80, 80, 0), std::nullopt);
    // Stands in for the computed result of the boolean: a 100 by 100 square, whichever node is
    // asked for.
    OutlineFn big = [](NodeId, const Node&) -> std::optional<BezPath> {
        BezPath p;
        p.move_to({0, 0});
        p.line_to({100, 0});
        p.line_to({100, 100});
        p.line_to({0, 100});
        p.close_path();
        return p;
    };
    // Given an outline, the boolean answers where no operand does, but an operand under the point
    // still comes first.
    EXPECT_EQ(doc_hit_test(doc, page, 80, 80, 0, &big), bo);
    EXPECT_EQ(doc_hit_test(doc, page, 10, 10, 0, &big), kid);
    // Unlike the single hit, the full list names the boolean alone and leaves its operands out.
    auto all = doc_hit_test_all(doc, page, 10, 10, 0, &big);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, bo);

    // The frame spans x from 200 to 250 and its child from 300 to 350. At x = 310 only the child
    // is there, so it can be hit only while the frame doesn't clip.
    Node clip = shape(4, FrameKind{}, 200, 0, 50, 50);
    clip.clip = true;
    NodeId c = add(doc, page, clip);
    NodeId outside = add(doc, c, shape(5, RectangleKind{}, 100, 0, 50, 50));
    EXPECT_EQ(doc_hit_test(doc, page, 310, 10, 0), std::nullopt);
    doc_node_mut(doc, c).value()->clip = false;
    EXPECT_EQ(doc_hit_test(doc, page, 310, 10, 0), outside);

    // With this flag set the section answers in place of its contents: the rectangle covers (10,
    // 310) too, but isn't returned.
    Node sec = make_node(6, SectionKind{true}, 50, 50);
    sec.transform = Affine::translate(0, 300);
    NodeId s = add(doc, page, sec);
    add(doc, s, shape(7, RectangleKind{}, 0, 0, 50, 50));
    EXPECT_EQ(doc_hit_test(doc, page, 10, 310, 0), s);
}

TEST(HitTest, DamagedTreesEnd) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    NodeId f = add(doc, page, shape(2, FrameKind{}, 0, 0, 100, 100));
    // The frame lists itself (twice) and a missing node among its children.
    Node raw = *doc_node(doc, f);
    // A walk that trusted these links would never end. The frame must come out once, not again for
    // each time it lists itself.
    raw.children = {f, 999, f};
    put_raw(doc, raw);
    EXPECT_EQ(doc_hit_test(doc, page, 10, 10, 0), f);
    EXPECT_EQ(doc_hit_test_all(doc, page, 10, 10, 0).size(), 1u);
    // A chain deeper than the limit: its deepest nodes are never hit.
    Node pg = *doc_node(doc, page);
    pg.children.push_back(100);
    put_raw(doc, pg);
    // 600 frames, ids 100 to 699, each the only child of the one before. Just the first is
    // shifted, to y = 200, so they all cover the same square and (5, 205) lies in every one of
    // them.
    for (NodeId id = 100; id < 100 + 600; ++id) {
        Node n = shape(id, FrameKind{}, 0, id == 100 ? 200 : 0, 10, 10);
        n.parent = id == 100 ? page : id - 1;
        // The last frame, 699, gets no child, so the chain ends without a missing id.
        if (id + 1 < 700) n.children.push_back(id + 1);
        put_raw(doc, n);
    }
    // Frame 100 is at depth 0, so the deepest frame reached, 612, is at depth 512. The 87 frames
    // below it are ignored.
    EXPECT_EQ(doc_hit_test(doc, page, 5, 205, 0), std::optional<NodeId>{100 + 512});
    std::vector<NodeId> deep;
    // What matters here is that the call returns at all on this tree; the exact list isn't fixed.
    doc_deep_nodes_in_rect(doc, page, Rect{0, 0, 1000, 1000}, 0, deep);
    EXPECT_FALSE(deep.empty());
}

TEST(ClickTarget, Levels) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    NodeId frame = add(doc, page, shape(2, FrameKind{}, 0, 0, 100, 100));
    NodeId group = add(doc, frame, shape(3, GroupKind{}, 0, 0, 50, 50));
    NodeId rect = add(doc, group, shape(4, RectangleKind{}, 0, 0, 10, 10));
    NodeId sib_group = add(doc, frame, shape(5, RectangleKind{}, 60, 60, 10, 10));
    NodeId sib_rect = add(doc, group, shape(6, RectangleKind{}, 20, 20, 10, 10));
    // With nothing selected, a click passes through the top-level frame and stops at its child,
    // the group. The last argument set to true goes straight to the layer that was hit.
    EXPECT_EQ(doc_click_target(doc, rect, {}, false), group);
    EXPECT_EQ(doc_click_target(doc, rect, {}, true), rect);
    // The selection sets the level. A selected sibling of the group keeps the click at the group;
    // a selected sibling of the rectangle, inside the group, brings it down to the rectangle.
    EXPECT_EQ(doc_click_target(doc, rect, {sib_group}, false), group);
    EXPECT_EQ(doc_click_target(doc, rect, {sib_rect}, false), rect);
    // Entering goes one level below the selected ancestor: from the group to the rectangle, from
    // the frame to the group. At the rectangle itself there is nothing deeper, so it stays.
    EXPECT_EQ(doc_click_target_enter(doc, rect, {group}), rect);
    EXPECT_EQ(doc_click_target_enter(doc, rect, {frame}), group);
    EXPECT_EQ(doc_click_target_enter(doc, rect, {rect}), rect);

    // A section is passed through like a top-level frame, so its child is the target.
    NodeId sec = add(doc, page, make_node(7, SectionKind{}, 500, 500));
    NodeId in_sec = add(doc, sec, shape(8, RectangleKind{}, 0, 0, 10, 10));
    EXPECT_EQ(doc_click_target(doc, in_sec, {}, false), in_sec);
    // A group directly on the page isn't passed through: it is the target for its child and for
    // itself.
    NodeId top_group = add(doc, page, shape(9, GroupKind{}, 0, 0, 10, 10));
    NodeId in_group = add(doc, top_group, shape(10, RectangleKind{}, 0, 0, 10, 10));
    EXPECT_EQ(doc_click_target(doc, in_group, {}, false), top_group);
    EXPECT_EQ(doc_click_target(doc, top_group, {}, false), top_group);
}

TEST(RectSelection, ChildrenAndDeep) {
    Document doc = doc_new_document("d");
    NodeId page = first_page(doc);
    NodeId frame = add(doc, page, shape(2, FrameKind{}, 0, 0, 100, 100));
    add(doc, frame, shape(3, RectangleKind{}, 80, 80, 10, 10));
    NodeId other = add(doc, page, shape(4, RectangleKind{}, 200, 0, 10, 10));
    // The rectangle's right side is at x = 200, exactly where the second layer begins, so touching
    // is enough. The result follows the order of the children.
    EXPECT_EQ(doc_children_in_rect(doc, page, Rect{0, 0, 200, 5}), (std::vector<NodeId>{frame, other}));
    // An id that no node has gives an empty result, even though the rectangle overlaps the frame.
    EXPECT_TRUE(doc_children_in_rect(doc, page, Rect{0, 0, 5, 5}, NodeId{12345}).empty());
    std::vector<NodeId> deep;
    // The frame is returned itself because none of its children reach this corner. In the second
    // query a child does match, and then it takes the place of the frame.
    doc_deep_nodes_in_rect(doc, page, Rect{0, 0, 10, 10}, 0, deep);
    EXPECT_EQ(deep, std::vector<NodeId>{frame});
    deep.clear();
    doc_deep_nodes_in_rect(doc, page, Rect{85, 85, 86, 86}, 0, deep);
    EXPECT_EQ(deep, std::vector<NodeId>{3});
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// The front-most hit without any index: each child of the root in turn, as a caller could.
std::optional<NodeId> plain_hit(const Document& doc, NodeId root, double x, double y, double tol) {
    const Node* r = doc_node(doc, root);
    for (std::size_t i = r->children.size(); i-- > 0;) {
        if (auto h = doc_hit_node(doc, r->children[i], x, y, tol, 0, nullptr, HitMode{})) return h;
    }
    return std::nullopt;
}

TEST(HitTestIndex, SameAnswersAsAPlainWalkAndFollowsEdits) {
    Document doc = doc_new_document("d");
    NodeId page = testing::first_page(doc);
    NodeId next = 2;
    // A grid of 12 columns and 10 rows, 30 apart, that takes the five shapes in turn.
    for (int i = 0; i < 120; ++i) {
        const double x = (i % 12) * 30.0, y = (i / 12) * 30.0;
        Node n;
        switch (i % 5) {
            case 0: n = shape(next, RectangleKind{}, x, y, 12, 8); break;
            case 1: {
                n = shape(next, LineKind{}, x, y, 20, 0);
                n.stroke_mut().weight = 6;
                break;
            }
            case 2: {
                // Turned, stretched unevenly and visible only by its stroke: the index has to
                // bound the transformed shape, and its empty middle must still miss.
                n = shape(next, EllipseKind{}, x, y, 10, 10);
                n.transform = Affine::translate(x, y) * Affine::rotate(0.7) * Affine::scale(2, 0.5);
                n.fills_mut()[0].visible = false;
                n.strokes_mut().push_back(doc_solid_paint({0, 0, 0, 1}));
                n.stroke_mut().weight = 3;
                break;
            }
            case 3: {
                // The points run from -5 to 25, far past the node's size of 1 by 1, so an entry
                // bounded by width and height alone would lose hits.
                n = shape(next, VectorKind{doc_network_from_points(
                                    std::vector<Point>{{-5, -5}, {25, 0}, {0, 25}}, true)},
                          x, y, 1, 1);
                break;
            }
            default: n = shape(next, TextData{}, x, y, 15, 5); break;
        }
        add(doc, page, n);
        ++next;
    }
    HitIndexCache cache;
    int hits = 0;
    // Negative and NaN tolerances must also give the same answer on both ways. The steps don't
    // divide the grid spacing of 30, so the probes fall at varying places within the cells.
    for (double tol : {0.0, 1.5, -1.0, std::nan("")})
        for (double y = -10; y < 320; y += 9.1)
            for (double x = -10; x < 360; x += 8.3) {
                const auto want = plain_hit(doc, page, x, y, tol);
                ASSERT_EQ(doc_hit_test(doc, page, x, y, tol, nullptr, &cache), want) << x << "," << y << " tol " << tol;
                hits += want.has_value();
            }
    // Without this the comparison could pass with both sides finding nothing. The loops make 45 by
    // 37 probes for each of 4 tolerances, 6660 in all, and one index serves them.
    EXPECT_GT(hits, 50);
    EXPECT_EQ(cache.stats().misses, 1u) << "one index for the one version";
    EXPECT_GT(cache.stats().hits, 1000u);
    // An edit makes a new version: the next test sees the moved layer.
    const NodeId first = doc_node(doc, page)->children.front();
    EXPECT_EQ(doc_hit_test(doc, page, 5, 5, 0, nullptr, &cache), first);
    // The three tests after this edit share one new index, which brings the misses to 2: one for
    // each version of the document.
    doc_node_mut(doc, first).value()->transform = Affine::translate(1000, 1000);
    EXPECT_EQ(doc_hit_test(doc, page, 5, 5, 0, nullptr, &cache), std::nullopt);
    EXPECT_EQ(doc_hit_test(doc, page, 1005, 1005, 0, nullptr, &cache), first);
    EXPECT_EQ(doc_hit_test_all(doc, page, 1005, 1005, 0, nullptr, &cache), (std::vector<HitEntry>{{first, 0}}));
    EXPECT_EQ(cache.stats().misses, 2u);
    // Another owner's cache starts empty: nothing is shared between owners.
    HitIndexCache other;
    EXPECT_EQ(doc_hit_test(doc, page, 1005, 1005, 0, nullptr, &other), first);
    EXPECT_EQ(other.stats().misses, 1u);
    EXPECT_EQ(other.stats().hits, 0u);
}

// The index of an edited version is derived from the one before: every kind of edit below the
// root must reach the entries it touches, and edits of the root's own place or children start over.
TEST(HitTestIndex, FollowsEditsDeepInsideTheTree) {
    Document doc = doc_new_document("d");
    const NodeId page = testing::first_page(doc);
    // Starts well above the ids already taken by the new document.
    NodeId next = 1000;
    std::vector<NodeId> frames, leaves;
    for (int i = 0; i < 70; ++i) {
        const double x = (i % 10) * 40.0, y = (i / 10) * 40.0;
        const NodeId f = add_frame(doc, page, next++, Affine::translate(x, y), 30, 30);
        doc_node_mut_opt(doc, f)->fills_mut().clear();  // only the leaf inside is hit
        frames.push_back(f);
        leaves.push_back(add(doc, f, shape(next++, RectangleKind{}, 5, 5, 10, 10)));
    }
    // A frame with many children of its own, tested as a root.
    const NodeId wide = add_frame(doc, page, next++, Affine::translate(0, 400), 400, 100);
    for (int i = 0; i < 70; ++i) add(doc, wide, shape(next++, RectangleKind{}, i * 5.0, 10, 4, 4));
    const NodeId spare = leaves[3];
    // The edits run in this order on the same document and build on each other. They capture by
    // reference, so each sees the state the earlier ones left, including the next free id.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"a leaf moves far inside its frame",
         [&] { doc_node_mut_opt(doc, leaves[0])->transform = Affine::translate(-500, -500); }},
        {"a leaf grows", [&] { doc_node_mut_opt(doc, leaves[1])->width = 90; }},
        {"a leaf moves into another frame", [&] { ASSERT_TRUE(doc_move_node(doc, leaves[2], frames[40])); }},
        {"a leaf is removed", [&] { ASSERT_TRUE(doc_remove_node(doc, spare)); }},
        {"a leaf is added", [&] { add(doc, frames[5], shape(next++, EllipseKind{}, -30, -30, 20, 20)); }},
        {"a frame moves", [&] { doc_node_mut_opt(doc, frames[6])->transform = Affine::translate(600, 600); }},
        {"the page's children change", [&] { add(doc, page, shape(next++, RectangleKind{}, 700, 0, 20, 20)); }},
        {"the wide frame moves", [&] { doc_node_mut_opt(doc, wide)->transform = Affine::translate(50, 450); }},
        {"a child of the wide frame moves",
         [&] { doc_node_mut_opt(doc, doc_node(doc, wide)->children[7])->transform = Affine::translate(300, 60); }},
        {"nothing changes", [] {}},
    };
    // One cache serves both roots and every version, so an entry left behind by one edit would
    // also show up in the rounds that follow.
    HitIndexCache cache;
    // Probes at the middle of every layer, where it was and where it is after each edit.
    std::vector<Point> probes;
    // Each place once: a layer an edit left alone would add its middle again, and under the sanitizers the
    // repeats were most of the test's time.
    std::set<std::pair<double, double>> probed;
    auto add_probes = [&] {
        for (NodeId id : doc_subtree_ids(doc, page))
            if (auto b = doc_node_world_bounds(doc, id)) {
                const Point c = b->center();
                if (probed.emplace(c.x, c.y).second) probes.push_back(c);
            }
    };
    // A failed ASSERT leaves only this lambda, so the remaining rounds still run.
    auto same_answers = [&](NodeId root, const char* what) {
        for (Point p : probes) {
            const auto want = plain_hit(doc, root, p.x, p.y, 0.5);
            ASSERT_EQ(doc_hit_test(doc, root, p.x, p.y, 0.5, nullptr, &cache), want) << what << " at " << p.x << ","
                                                                                     << p.y;
        }
    };
    add_probes();
    // This first round fills the cache for both roots; without it the first edit would have no
    // earlier index to start from.
    same_answers(page, "before any edit");
    same_answers(wide, "before any edit");
    for (const auto& [what, edit] : edits) {
        edit();
        // New places are added before comparing, while the old ones stay: a moved layer must be
        // found at its new place and be gone from the old one.
        add_probes();
        same_answers(page, what);
        same_answers(wide, what);
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(NodeContains, VectorsOpenAndClosed) {
    // The three points span a triangle with its corner at (100, 0). (80, 20) lies within it, but
    // an open path encloses nothing, even with a fill. Weight 2 reaches 1 to each side, so (101,
    // 50), exactly 1 from the right segment, still hits.
    Node open = make_node(1, VectorKind{doc_network_from_points(std::vector<Point>{{0, 0}, {100, 0}, {100, 100}}, false)},
                          100, 100);
    open.fills_mut().push_back(doc_solid_paint({1, 0, 0, 1}));
    open.stroke_mut().weight = 2;
    // No regions: no inside, only the band around the segments.
    EXPECT_FALSE(doc_node_contains_local(open, 80, 20, 0, false));
    EXPECT_TRUE(doc_node_contains_local(open, 50, 0.5, 0, false));
    EXPECT_TRUE(doc_node_contains_local(open, 101, 50, 0, false));
    EXPECT_EQ(doc_node_geometry(open).value(), doc_node_path(open).value());

    Node closed = open;
    (*closed.as_mut<VectorKind>()).network =
        doc_network_from_points(std::vector<Point>{{0, 0}, {100, 0}, {100, 100}}, true);
    // Closing the path adds the diagonal from (100, 100) back to the origin. (80, 20) is on the
    // filled side of it and (20, 80) on the other; asking for the outline only takes the inside
    // away again.
    EXPECT_TRUE(doc_node_contains_local(closed, 80, 20, 0, false));
    EXPECT_FALSE(doc_node_contains_local(closed, 20, 80, 0, false));
    EXPECT_FALSE(doc_node_contains_local(closed, 80, 20, 0, true));
    // The geometry of a vector is its stroke path even when it has a fill.
    EXPECT_EQ(doc_node_geometry(closed).value().elements().back().kind, PathElKind::ClosePath);
    EXPECT_FALSE(doc_node_contains_local(closed, std::nan(""), 20, 5, false));
}

}  // namespace
}  // namespace zelto
