// Anchored threads after edits of the layer tree: moving with their layer, to another page, and
// passing to the nearest surviving ancestor when their layer goes, without the pin moving.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/comment_pins.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/proto/comments.hpp"

namespace zelto {
namespace {

using test::args_of;

// The rectangle sits three levels deep: its corner is at 100 + 10 + 20 = 130 on the page, so a pin
// at (140, 140) lies 10 units inside it both ways. `loose` is a direct child of the page, with no
// layer above it to take over a thread.
struct CommentFollow : test::PageFixture {
    NodeId frame = 0, group = 0, rect = 0, loose = 0, other = 0;
    void SetUp() override {
        PageFixture::SetUp();
        Document& d = doc_mut(tab());
        frame = test::add_node(d, FrameKind{}, "Frame", 100, 100, 400, 300);
        group = test::add_node(d, GroupKind{}, "Group", 10, 10, 200, 200, frame);
        rect = test::add_rect(d, 20, 20, 50, 50, group);
        loose = test::add_rect(d, 700, 700, 50, 50);
        other = *doc_add_page(d, "Two");
    }
    // Goes through the command, so x and y are page coordinates; the thread itself stores them
    // relative to its anchor.
    std::uint64_t pin(NodeId anchor, double x, double y) {
        return run("comment.add", args_of({{"x", x}, {"y", y}, {"text", "t"}, {"anchor", anchor}}))["id"].get<std::uint64_t>();
    }
    // A reference into the live document: a test that needs the state from before an edit has to
    // copy it first.
    const Comment& thread() { return doc().comments->front(); }
    Point world() { return doc_comment_world_pos(thread(), doc()); }
};

TEST_F(CommentFollow, MovingWithinThePageChangesNoThreadField) {
    pin(rect, 140, 140);
    const Comment before = thread();
    run("transform.move", args_of({{"ids", ids({frame})}, {"dx", 50}, {"dy", 0}}));
    // The stored point is relative to the rectangle, so a moved ancestor shows only in the world
    // position: 140 + 50 = 190.
    EXPECT_EQ(thread(), before);
    EXPECT_NEAR(world().x, 190, 1e-9);
}

TEST_F(CommentFollow, MovingToAnotherPageTakesTheThreadAlong) {
    pin(rect, 140, 140);
    const Comment before = thread();
    run("object.moveToPage", args_of({{"ids", ids({frame})}, {"page", other}}));
    EXPECT_EQ(thread().page, other);
    EXPECT_EQ(thread().anchor, rect);
    EXPECT_EQ(thread().x, before.x);
    EXPECT_EQ(thread().y, before.y);
    // Undo brings the page back with the layer.
    run("edit.undo");
    EXPECT_EQ(thread(), before);
}

TEST_F(CommentFollow, DeletingTheAnchorHandsTheThreadToTheNearestAncestorOnItsPage) {
    struct Case {
        const char* what;
        Affine frame_transform;
        // Takes the fixture and not an id, since the tree is set up again for each case after this
        // table is built.
        std::vector<NodeId> (*deleted)(const CommentFollow&);
        NodeId (*want)(const CommentFollow&);  // 0: unpinned
    };
    const auto deleted_rect = [](const CommentFollow& f) { return std::vector<NodeId>{f.rect}; };
    const auto deleted_group = [](const CommentFollow& f) { return std::vector<NodeId>{f.group}; };
    const auto want_frame = [](const CommentFollow& f) { return f.frame; };
    // Deleting the group takes the rectangle with it, so the search has to get past two missing
    // layers. Deleting the rectangle alone is expected to end at the frame as well, not at the
    // group.
    for (const auto& [what, transform, deleted, want] : std::to_array<Case>({
             {"the rectangle", Affine::translate(100, 100), deleted_rect, want_frame},
             {"its group", Affine::translate(100, 100), deleted_group, want_frame},
             {"in a turned frame", test::turned(30, 100, 100), deleted_rect, want_frame},
             {"in a scaled frame", Affine{{2, 0, 0, 0.5, 100, 100}}, deleted_group, want_frame},
         })) {
        // The case before deleted part of the tree, so each one starts from a new tree.
        SetUp();
        edit(frame).transform = transform;
        pin(rect, 0, 0);
        // A pin inside the rectangle, wherever the frame's transform put it.
        doc_mut(tab()).comments.mut()[0].x = 5;
        // In the scaled frame, (5, 7) in the rectangle is (35, 37) in the frame's own space, which
        // the page shows at (2 * 35 + 100, 0.5 * 37 + 100) = (170, 118.5).
        doc_mut(tab()).comments.mut()[0].y = 7;
        const Point before = world();
        run("edit.delete", args_of({{"ids", ids(deleted(*this))}}));
        EXPECT_EQ(thread().anchor, want(*this)) << what;
        EXPECT_NEAR(world().x, before.x, 1e-6) << what;
        EXPECT_NEAR(world().y, before.y, 1e-6) << what;
        EXPECT_EQ(thread().page, page) << what;
    }
}

TEST_F(CommentFollow, DeletingAPageChildUnpinsInPlace) {
    pin(loose, 710, 720);
    run("edit.delete", args_of({{"ids", ids({loose})}}));
    // With no layer to pass to, the stored point turns into the page point: (10, 20) in the
    // rectangle becomes (710, 720).
    EXPECT_EQ(thread().anchor, std::nullopt);
    EXPECT_DOUBLE_EQ(thread().x, 710);
    EXPECT_DOUBLE_EQ(thread().y, 720);
    // A second pass with nothing changed leaves it so.
    const Comment after = thread();
    proto_comments_follow_layers(doc_mut(tab()), doc());
    EXPECT_EQ(thread(), after);
}

TEST_F(CommentFollow, StepsOfABatchAreFollowedOneByOne) {
    // Each step is followed for the layers it wrote, against the document as the batch began.
    const auto step = [](const char* command, Json params) {
        Json s = Json::object();
        s["command"] = command;
        s["params"] = std::move(params);
        return s;
    };
    const auto create = [&] { return step("node.create", args_of({{"type", "rect"}})); };
    pin(rect, 140, 140);
    Json moved = Json::object();
    // The rectangles created before and after write other layers, and must not make the thread
    // miss the move.
    moved["commands"] = Json::array({create(), step("object.moveToPage", args_of({{"ids", ids({frame})}, {"page", other}})),
                                     create()});
    run("command.batch", moved);
    EXPECT_EQ(thread().page, other);
    EXPECT_EQ(thread().anchor, rect);

    SetUp();
    pin(rect, 140, 140);
    Json deleted = Json::object();
    deleted["commands"] = Json::array({create(), step("edit.delete", args_of({{"ids", ids({rect})}})), create()});
    run("command.batch", deleted);
    EXPECT_EQ(thread().anchor, frame);
}

TEST_F(CommentFollow, AFormerParentNowOnAnotherPageIsPassedOver) {
    pin(rect, 140, 140);
    // A copy of the whole document, because the edits below bypass the commands and the follow
    // pass is called by hand.
    const Document previous = doc();
    // In one edit: the group goes to the other page and the rectangle is deleted.
    Document& d = doc_mut(tab());
    // The group leaves first with the rectangle still inside it, so the rectangle's old parent
    // still exists at the end, but on the other page.
    ASSERT_TRUE(doc_move_node(d, group, other, std::nullopt));
    ASSERT_TRUE(doc_remove_node(d, rect));
    proto_comments_follow_layers(d, previous);
    EXPECT_EQ(thread().anchor, frame);
    EXPECT_EQ(thread().page, page);
}

}  // namespace
}  // namespace zelto
