// The canvas tools ask the instance locks during a drag: a locked layer shows the not-allowed
// pointer and its drag is cancelled at the end, leaving no undo step.
#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "areas/tools/tests/pointer_fixture.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {
namespace {

struct CompTools : PointerFixture {
    NodeId card = 0, bg = 0;
    void SetUp() override {
        PointerFixture::SetUp();
        Document& d = doc_mut(tab());
        card = test::add_node(d, ComponentKind{}, "Card", 0, 0, 100, 60);
        bg = test::add_rect(d, 10, 10, 40, 40, card);
    }
};

TEST_F(CompTools, DraggingALayerOfAnInstanceIsCancelled) {
    auto inst = comp_instantiate(doc_mut(tab()), card, page, 300, 0);
    ASSERT_TRUE(inst);
    const NodeId copy = doc_node(doc(), *inst)->children.front();
    select({copy});
    const DocPtr before = tab().document;
    const auto labels = undo_labels();
    ASSERT_EQ(press(330, 30), "ok");
    ASSERT_EQ(move(360, 50), "ok");
    EXPECT_EQ(engine_tools(e).overlay.cursor.kind, CursorKind::notAllowed);
    ASSERT_EQ(release(360, 50), "ok");
    EXPECT_TRUE(engine_document_eq(doc(), *before));
    EXPECT_EQ(undo_labels(), labels);
    // The main's own layer moves, and its copy follows.
    select({bg});
    drag({30, 30}, {40, 30});
    EXPECT_EQ(doc_node(doc(), bg)->transform.m[4], 20);
    EXPECT_EQ(doc_node(doc(), copy)->transform.m[4], 20);
}

}  // namespace
}  // namespace zelto
