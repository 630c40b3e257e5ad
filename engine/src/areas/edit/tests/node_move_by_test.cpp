// Moving a layer by a page-space offset through the transforms of its ancestors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "areas/edit/structure.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

// One row of the table: a parent matrix, an offset on the page, and the change expected in the
// layer's own translation. `what` names the row in failure messages.
struct MoveCase {
    const char* what;
    // The six numbers are a, b, c, d, e, f, with x' = a*x + c*y + e and y' = b*x + d*y + f.
    Affine parent;  // the frame's transform; the layer lies in it
    double dx, dy;
    double de, df;  // expected change of the layer's translation
};

TEST(NodeMoveBy, TranslationChangesThroughTheParentChain) {
    // The offset is taken back through the parent's linear part. Scaled by 2, 10 on the page is 5
    // inside. Rotated, x' = -y + 100, so moving 10 to the right on the page takes -10 in the
    // layer's y.
    const MoveCase cases[] = {
        {"plain frame", Affine{}, 12, -3, 12, -3},
        {"scaled by 2", Affine{{2, 0, 0, 2, 40, 50}}, 10, 0, 5, 0},
        {"rotated 90 degrees", Affine{{0, 1, -1, 0, 100, 0}}, 10, 0, 0, -10},
        {"mirrored", Affine{{-1, 0, 0, 1, 300, 0}}, 10, 0, -10, 0},
        {"no offset", Affine{{2, 0, 0, 2, 0, 0}}, 0, 0, 0, 0},
    };
    for (const MoveCase& c : cases) {
        Document doc = new_empty_document("Doc");
        const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 400, 400);
        doc_node_mut_opt(doc, frame)->transform = c.parent;
        const NodeId r = add_rect(doc, 7, 9, 20, 10, frame);
        doc_node_mut_opt(doc, r)->transform.m[0] = 1.5;  // a scaled layer keeps its linear part
        const Affine before = doc_node(doc, r)->transform;
        const Rect box = *doc_node_world_bounds(doc, r);
        // Building the document marks nodes as changed too; clearing here makes the check at the
        // end speak for the move alone.
        doc.changed.clear();

        ASSERT_TRUE(cmd_node_move_by(doc, r, c.dx, c.dy, "transform.move", "dx")) << c.what;
        const Affine after = doc_node(doc, r)->transform;
        // Compared exactly, since these offsets and their halves have exact binary values.
        EXPECT_EQ(after.e() - before.e(), c.de) << c.what;
        EXPECT_EQ(after.f() - before.f(), c.df) << c.what;
        // Entries 0 to 3 are scale and rotation, 4 and 5 the translation. A move may touch only
        // the last two.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after.m[i], before.m[i]) << c.what;
        // Measures the result on the page itself, which must shift by the full offset whatever the
        // parent does to it.
        const Rect moved = *doc_node_world_bounds(doc, r);
        EXPECT_NEAR(moved.x0 - box.x0, c.dx, 1e-9) << c.what;
        EXPECT_NEAR(moved.y0 - box.y0, c.dy, 1e-9) << c.what;
        EXPECT_TRUE(doc.changed.contains(r)) << c.what;
    }
}

TEST(NodeMoveBy, PageWithoutParentMovesItsOwnTranslation) {
    Document doc = new_empty_document("Doc");
    const NodeId page = doc.pages.front();
    // There is no ancestor to convert through, so the offset is added as it is.
    ASSERT_TRUE(cmd_node_move_by(doc, page, 4, 5, "transform.move", "dx"));
    EXPECT_EQ(doc_node(doc, page)->transform.e(), 4);
    EXPECT_EQ(doc_node(doc, page)->transform.f(), 5);
}

TEST(NodeMoveBy, RefusalsLeaveTheLayerAndItsNumbersFinite) {
    Document doc = new_empty_document("Doc");
    const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 400, 400);
    const NodeId inner = add_rect(doc, 10, 10, 20, 20, frame);
    const NodeId far = add_rect(doc, 0, 0, 20, 20);
    // Near the largest double, about 1.8e308: adding another 1e308 overflows to infinity, though
    // both numbers are finite.
    doc_node_mut_opt(doc, far)->transform.m[4] = 1e308;
    const double inf = std::numeric_limits<double>::infinity();

    // A missing node.
    auto missing = cmd_node_move_by(doc, 999999, 1, 1, "transform.move", "dx");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), CmdError::no_such_node(999999));

    // Overflow and non-finite offsets fail naming the argument; nothing changes.
    const struct {
        // The last row has its bad value in `dy`, yet the message says `dx`: the name comes from
        // the caller's last argument, not from the coordinate at fault.
        NodeId id;
        double dx, dy;
    } bad[] = {{far, 1e308, 0}, {inner, inf, 0}, {inner, 0, std::nan("")}};
    for (const auto& b : bad) {
        const Affine before = doc_node(doc, b.id)->transform;
        doc.changed.clear();
        auto r = cmd_node_move_by(doc, b.id, b.dx, b.dy, "transform.move", "dx");
        ASSERT_FALSE(r);
        EXPECT_EQ(cmd_error_fmt(r.error()),
                  "invalid parameters for `transform.move`: `dx` is too large: the result is not a finite number");
        EXPECT_EQ(doc_node(doc, b.id)->transform, before);
        // A refusal must not mark the layer as changed either.
        EXPECT_TRUE(doc.changed.empty());
    }

    // A parent scaled to nothing on one axis: the layer stays where it is, still finite.
    doc_node_mut_opt(doc, frame)->transform = Affine{{0, 0, 0, 1, 0, 0}};
    const Affine before = doc_node(doc, inner)->transform;
    // The matrix has determinant 0 and can't be inverted. The call succeeds without moving
    // anything, not even along y, where the parent isn't collapsed.
    ASSERT_TRUE(cmd_node_move_by(doc, inner, 10, 10, "transform.move", "dx"));
    EXPECT_EQ(doc_node(doc, inner)->transform, before);
    EXPECT_TRUE(doc_node(doc, inner)->transform.is_finite());
}

}  // namespace
}  // namespace zelto
