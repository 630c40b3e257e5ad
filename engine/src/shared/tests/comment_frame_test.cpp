#include "zelto/engine/routines/comment_frame.hpp"

#include <gtest/gtest.h>

#include <array>

#include "zelto/document/tree_edit.hpp"
#include "areas/proto/proto_routines.hpp"

namespace zelto {
namespace {

struct FrameDoc {
    Document doc = doc_new_document("t");
    NodeId page = doc.pages.at(0);

    FrameDoc() {
        add(page, 10, FrameKind{}, "Checkout", 0, 0, 100, 100);
        add(10, 11, FrameKind{}, "Inner", 10, 10, 50, 50);
        add(11, 12, RectangleKind{}, "Button", 5, 5, 10, 10);
        add(page, 20, GroupKind{}, "Group", 200, 0, 50, 50);
        add(20, 21, RectangleKind{}, "Inside group", 0, 0, 10, 10);
        add(page, 30, SectionKind{}, "Behind", 300, 0, 100, 100);
        add(page, 31, FrameKind{}, "Hidden", 300, 0, 100, 100);
        (*doc_node_mut(doc, 31))->visible = false;
        add(page, 40, RectangleKind{}, "Loose", 500, 0, 50, 50);
        add(page, 50, InstanceKind{}, "Card", 600, 0, 50, 50);
    }
    void add(NodeId parent, NodeId id, NodeKind kind, const char* name, double x, double y, double w, double h) {
        Node n = doc_node_new(id, std::move(kind), name, w, h);
        n.transform = Affine::translate(x, y);
        ASSERT_TRUE(doc_insert_node(doc, std::move(n), parent).has_value());
    }
    Comment thread(std::optional<NodeId> anchor, double x, double y) const {
        Comment c;
        c.page = page;
        c.anchor = anchor;
        c.x = x;
        c.y = y;
        return c;
    }
};

TEST(CommentFrame, AnchoredThreadsTakeThePageChildHoldingTheAnchor) {
    FrameDoc d;
    struct Case {
        NodeId anchor;
        std::optional<NodeId> want;
    };
    for (auto [anchor, want] : std::to_array<Case>({
             {12, 10},            // nested two frames deep: the top-level frame
             {11, 10},
             {10, 10},            // the frame itself
             {21, std::nullopt},  // inside a group on the page
             {20, std::nullopt},
             {40, std::nullopt},  // a loose shape
             {50, 50},            // instances count as frames
             {d.page, std::nullopt},
         }))
        // The pin plays no part while the anchor exists.
        EXPECT_EQ(proto_comment_frame(d.doc, d.thread(anchor, 1000, 1000)), want) << anchor;
}

TEST(CommentFrame, PinnedThreadsTakeTheFrontMostVisibleFrameUnderThePin) {
    FrameDoc d;
    struct Case {
        double x, y;
        std::optional<NodeId> want;
    };
    for (auto [x, y, want] : std::to_array<Case>({
             {0, 0, 10},               // left and top edges belong to the frame
             {50, 50, 10},             // the top-level frame, not the nested one
             {100, 50, std::nullopt},  // right edge
             {50, 100, std::nullopt},  // bottom edge
             {350, 50, 30},            // hidden frame in front: the section behind it
             {225, 25, std::nullopt},  // a group is no frame
             {525, 25, std::nullopt},
             {610, 10, 50},
         }))
        EXPECT_EQ(proto_comment_frame(d.doc, d.thread(std::nullopt, x, y)), want) << x << "," << y;

    // An anchor gone from the document leaves the stored position as a page position.
    EXPECT_EQ(proto_comment_frame(d.doc, d.thread(999, 50, 50)), 10u);
    Comment lost = d.thread(std::nullopt, 50, 50);
    lost.page = 998;
    EXPECT_EQ(proto_comment_frame(d.doc, lost), std::nullopt);
}

TEST(CommentFrame, SearchFindsThreadsByTheirFrameName) {
    FrameDoc d;
    Comment c = d.thread(12, 0, 0);
    c.message = {"Ann", "Looks good", 0, 0, {}};
    EXPECT_TRUE(proto_comment_matches_text(c, "checkout", d.doc));
    EXPECT_FALSE(proto_comment_matches_text(c, "inner", d.doc));  // only the top-level frame's name counts
    EXPECT_TRUE(proto_comment_matches_text(c, "ann", d.doc));
    Comment loose = d.thread(21, 0, 0);
    EXPECT_FALSE(proto_comment_matches_text(loose, "group", d.doc));
}

}  // namespace
}  // namespace zelto
