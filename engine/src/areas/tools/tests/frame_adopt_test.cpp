/*
 * Checks that a newly drawn frame or section becomes the parent of the layers it fully covers
 * while they keep their place on the page. The other layers exist before the container is drawn,
 * then the adopting call runs and the tree is read back. Hidden and locked layers, and the
 * siblings inside an auto layout parent, stay where they were.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "areas/tools/draw/frame_adopt.hpp"

namespace zelto {
namespace {

TEST(FrameAdopt, TakesInWhatItCovers) {
    struct Case {
        const char* what;
        NodeKind drawn;
        // Holds two corners, while creating the node takes a width and height, hence the
        // subtraction further down.
        Rect drawn_box;
        NodeKind other;
        bool taken;
    };
    // The other layer spans 10 to 60 on both axes. A box ending at 60 misses its far corner
    // because the end edges don't count, while 9 to 61 covers it. Starting at x 20 leaves part of
    // it out, and partial cover is not enough.
    const Case cases[] = {
        {"same bounds: right and bottom edges excluded", FrameKind{}, {10, 10, 60, 60}, RectangleKind{}, false},
        {"slightly larger", FrameKind{}, {9, 9, 61, 61}, RectangleKind{}, true},
        {"partly outside", FrameKind{}, {20, 9, 61, 61}, RectangleKind{}, false},
        {"a section into a frame", FrameKind{}, {0, 0, 100, 100}, SectionKind{}, false},
        {"a section into a section", SectionKind{}, {0, 0, 100, 100}, SectionKind{}, true},
    };
    for (const Case& c : cases) {
        Document doc = new_empty_document("adopt");
        const NodeId page = doc.pages.front();
        const NodeId other = *doc_create_node(doc, page, c.other, "O", 10, 10, 50, 50);
        const Rect b = c.drawn_box;
        const NodeId drawn = *doc_create_node(doc, page, c.drawn, "N", b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        ASSERT_TRUE(tool_adopt_covered_layers(doc, drawn)) << c.what;
        EXPECT_EQ(*doc_node(doc, other)->parent == drawn, c.taken) << c.what;
        // World bounds stay equal only if the position is converted for the new parent: inside a
        // frame at 9, 9 the layer's own offset becomes 1, 1.
        EXPECT_EQ(doc_node_world_bounds(doc, other), (Rect{10, 10, 60, 60})) << c.what;  // stays in place
    }
}

TEST(FrameAdopt, SkipsHiddenLockedAndAutoLayout) {
    Document doc = new_empty_document("adopt");
    const NodeId page = doc.pages.front();
    const NodeId hidden = *doc_create_node(doc, page, RectangleKind{}, "H", 10, 10, 5, 5);
    const NodeId locked = *doc_create_node(doc, page, RectangleKind{}, "L", 20, 10, 5, 5);
    const NodeId plain = *doc_create_node(doc, page, RectangleKind{}, "P", 30, 10, 5, 5);
    doc_node_mut_opt(doc, hidden)->visible = false;
    doc_node_mut_opt(doc, locked)->locked = true;
    const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "F", 0, 0, 100, 100);
    ASSERT_TRUE(tool_adopt_covered_layers(doc, frame));
    EXPECT_EQ(doc_node(doc, frame)->children, std::vector<NodeId>{plain});

    const NodeId stack = *doc_create_node(doc, page, FrameKind{}, "Stack", 200, 0, 300, 300);
    doc_node_mut_opt(doc, stack)->layout_mut() = AutoLayout{};
    const NodeId inside = *doc_create_node(doc, stack, RectangleKind{}, "I", 10, 10, 5, 5);
    // This box covers the sibling at 10, 10, so only the parent's auto layout keeps that sibling
    // out.
    const NodeId drawn = *doc_create_node(doc, stack, FrameKind{}, "D", 0, 0, 100, 100);
    ASSERT_TRUE(tool_adopt_covered_layers(doc, drawn));
    EXPECT_EQ(*doc_node(doc, inside)->parent, stack);
    // An unknown id counts as success with nothing to adopt, not as an error.
    EXPECT_TRUE(tool_adopt_covered_layers(doc, 987654));
}

}  // namespace
}  // namespace zelto
