// The entries a window's canvas calls (pointer, keys, gestures, the readers behind its drawing) act on
// the tab the caller names, never on the one current, and leave the current one as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/tools/tests/pointer_fixture.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/vector/pen.hpp"

namespace zelto {
namespace {

using test::add_rect;

// The first tab current; the second holds its own rectangle.
struct NamedTab : PointerFixture {
    NodeId a = 0, b = 0;
    TabId first = 0, second = 0;
    void SetUp() override {
        PointerFixture::SetUp();
        a = rect(0, 0, 10, 10);
        Document two = new_empty_document("Two");
        b = add_rect(two, 0, 0, 10, 10);
        DocTab& t = engine_add_tab(e, engine_tab_new(std::move(two), std::nullopt));
        t.viewport.snap_objects = false;
        t.viewport.snap_pixel = false;
        second = t.id;
        first = e.tabs[0].id;
        e.active = 0;
    }
    const Document& second_doc() { return *e.tabs[1].document; }
    std::string send_to(TabId tab, PointerKind kind, double x, double y) {
        auto r = tool_pointer(e, tab, event(kind, x, y));
        return r ? std::string("ok") : cmd_error_fmt(r.error());
    }
};

TEST_F(NamedTab, ADragOnTheNamedTabMovesItsLayerAndTheCurrentTabStays) {
    ASSERT_EQ(send_to(second, PointerKind::Press, 5, 5), "ok");
    EXPECT_EQ(e.active, 0u);
    EXPECT_EQ(engine_selection_ids(e, second), std::vector<NodeId>{b});
    EXPECT_TRUE(engine_selection_ids(e, first).empty());
    ASSERT_EQ(send_to(second, PointerKind::Move, 25, 5), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Release, 25, 5), "ok");
    EXPECT_EQ(e.active, 0u);
    test::expect_box(doc_node_world_bounds(second_doc(), b).value(), {20, 0, 30, 10}, "dragged on the second");
    test::expect_box(box(a), {0, 0, 10, 10}, "the first untouched");
    EXPECT_TRUE(e.tabs[0].undo.empty());
    ASSERT_EQ(e.tabs[1].undo.size(), 1u);
    // Escape mid-drag on the named tab backs its drag out there.
    ASSERT_EQ(send_to(second, PointerKind::Press, 25, 5), "ok");
    ASSERT_EQ(send_to(second, PointerKind::Move, 45, 5), "ok");
    ASSERT_TRUE(tool_escape(e, second));
    test::expect_box(doc_node_world_bounds(second_doc(), b).value(), {20, 0, 30, 10}, "backed out on the second");
    test::expect_box(box(a), {0, 0, 10, 10}, "the first still untouched");
    EXPECT_EQ(e.tabs[1].undo.size(), 1u);
    EXPECT_EQ(e.active, 0u);
}

TEST_F(NamedTab, GesturesAndReadersFollowTheNamedTab) {
    ASSERT_TRUE(engine_gesture_begin(e, second, "Edit"));
    EXPECT_TRUE(e.tabs[1].gesture.has_value());
    EXPECT_FALSE(e.tabs[0].gesture.has_value());
    doc_node_mut_opt(doc_mut(e.tabs[1]), b)->name = "Edited";
    ASSERT_TRUE(engine_gesture_end(e, second));
    ASSERT_EQ(e.tabs[1].undo.size(), 1u);
    EXPECT_EQ(e.tabs[1].undo.back().label, "Edit");
    auto token = engine_gesture_begin(e, second, "Held", "panel");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->tab, second);
    EXPECT_EQ(e.active, 0u);
    // A caret asked of the second tab finds its layer; the first has no such layer.
    EXPECT_TRUE(tool_text_caret_at(e, second, b, 5, 5));
    EXPECT_EQ(tool_snapshot(e, second)["tool"], tool_snapshot(e)["tool"]);
}

TEST_F(NamedTab, ATabThatIsNotOpenRefusesAsNoDocument) {
    const TabId gone = second + 100;
    for (const CmdStatus& r : {tool_pointer(e, gone, event(PointerKind::Press, 5, 5)), tool_escape(e, gone),
                               engine_gesture_begin(e, gone, "Edit"), tool_pen_finish(e, gone)}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, CmdError::Kind::NoDocument);
    }
    EXPECT_FALSE(tool_key(e, gone, "ArrowRight", false, false, false));
    EXPECT_TRUE(engine_selection_ids(e, gone).empty());
    EXPECT_FALSE(text_edit_range(e, gone));
    EXPECT_EQ(e.active, 0u);
    EXPECT_TRUE(e.tabs[0].selection.empty());
}

}  // namespace
}  // namespace zelto
