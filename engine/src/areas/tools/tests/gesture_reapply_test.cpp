// A drag's edit re-applied to the gesture's snapshot on every move.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "areas/tools/pointer/gesture_reapply.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

using test::add_node;

// The drag's end point goes to tool_drag_line as its own argument, so this sample matters for its
// Shift flag and its position stays at the default.
PointerEvent pointer(bool shift) {
    PointerEvent p;
    p.shift = shift;
    p.kind = PointerKind::Move;
    return p;
}

// A line inside a frame at (50, 50), so its world placement differs from its own transform.
struct ReapplyFixture : test::PageFixture {
    NodeId frame = 0, line = 0, other = 0;
    // The layers and the selection must be in place before the gesture begins, because beginning
    // it records the snapshot and selection that each later move starts from.
    void SetUp() override {
        PageFixture::SetUp();
        Document& d = doc_mut(tab());
        frame = add_node(d, FrameKind{}, "F", 50, 50, 500, 500);
        line = add_node(d, LineKind{}, "Line", 0, 0, 0, 0, frame);
        other = rect(300, 300, 10, 10);
        select({line});
        ASSERT_TRUE(engine_gesture_begin(e, "Line"));
    }
    // Both helpers look the line up again on each call, since a move can replace the tab's
    // document and leave an earlier reference stale.
    double width() { return node(line).width; }
    Affine world() { return doc_node_world_transform(doc(), line); }
};

TEST_F(ReapplyFixture, LineFromStartToEnd) {
    // The cosine and sine of 45 degrees, as they appear in the rotated matrices of the table.
    const double r2 = std::sqrt(0.5);
    struct Case {
        const char* what;
        Point end;
        bool shift;
        double width;
        Affine world;
    };
    // A line is a width along its own x axis, turned about the start at (100, 100), with height 0.
    // Ending at (100, 130) gives width 30 and a quarter turn. Shift turns to the nearest multiple
    // of 45 degrees and keeps the length: the offset (10, 9), about 42 degrees, goes to 45 with
    // length √181, and (10, 3), about 17 degrees, goes flat with length √109. A zero length has no
    // direction and stays unrotated.
    for (const Case& c : std::vector<Case>{
             {"plain", {110, 100}, false, 10, Affine{{1, 0, 0, 1, 100, 100}}},
             {"straight down", {100, 130}, false, 30, Affine{{0, 1, -1, 0, 100, 100}}},
             {"zero length", {100, 100}, false, 0, Affine{{1, 0, 0, 1, 100, 100}}},
             {"zero length with Shift", {100, 100}, true, 0, Affine{{1, 0, 0, 1, 100, 100}}},
             {"Shift: 45 degrees, the length kept", {110, 109}, true, std::sqrt(181.0),
              Affine{{r2, r2, -r2, r2, 100, 100}}},
             {"Shift: flat, the length kept", {110, 103}, true, std::sqrt(109.0), Affine{{1, 0, 0, 1, 100, 100}}},
             {"Shift: up and left", {90, 91}, true, std::hypot(10.0, 9.0), Affine{{-r2, -r2, r2, -r2, 100, 100}}},
         }) {
        // The rows share one open gesture without any reset, which works because each call starts
        // from the snapshot and not from the previous row's result.
        ASSERT_TRUE(tool_drag_line(e, &tab(), c.end, {100, 100}, pointer(c.shift), line)) << c.what;
        EXPECT_NEAR(width(), c.width, 1e-9) << c.what;
        EXPECT_EQ(node(line).height, 0) << c.what;
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(world().m[i], c.world.m[i], 1e-9) << c.what << " " << i;
    }
    // The layer's own transform is relative to its frame.
    EXPECT_NEAR(node(line).transform.e(), 50, 1e-9);
}

TEST_F(ReapplyFixture, EachMoveStartsFromTheSnapshot) {
    ASSERT_TRUE(tool_drag_line(e, &tab(), {140, 100}, {100, 100}, pointer(false), line));
    ASSERT_TRUE(tool_drag_line(e, &tab(), {100, 120}, {100, 100}, pointer(false), line));
    // Keeping this pointer lets the checks below compare identity: an unchanged document has to be
    // the very same object, not an equal copy.
    const DocPtr after_two = tab().document;
    const auto rev = tab().revision;

    // The same move again changes nothing: no new document, no new revision.
    ASSERT_TRUE(tool_drag_line(e, &tab(), {100, 120}, {100, 100}, pointer(false), line));
    EXPECT_EQ(tab().document, after_two);
    EXPECT_EQ(tab().revision, rev);

    // A failing edit leaves the previous move's document and keeps the gesture open.
    auto failed = engine_gesture_reapply(e, e.active_tab(), [](Document& d) -> CmdStatus {
        // The edit alters its document before it fails. The new page name must not reach the tab,
        // so a failed edit's partial work has to be thrown away.
        doc_node_mut_opt(d, d.pages.front())->name = "changed";
        return std::unexpected(CmdError::message("no"));
    });
    EXPECT_EQ(failed.error(), CmdError::message("no"));
    EXPECT_EQ(tab().document, after_two);
    EXPECT_EQ(tab().revision, rev);
    EXPECT_TRUE(tab().gesture.has_value());
    EXPECT_EQ(tool_drag_line(e, &tab(), {1, 1}, {0, 0}, pointer(false), 999999).error(), CmdError::no_such_node(999999));
    EXPECT_EQ(tab().document, after_two);

    // A value comes back as the edit gave it; the selection returns to the gesture's, cleaned.
    tab().selection = {other};
    auto value = engine_gesture_reapply(e, e.active_tab(), [](Document&) -> std::expected<int, CmdError> { return 7; });
    EXPECT_EQ(value, 7);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{line});
    // The edit changes nothing, so the snapshot takes the place of the second move's document and
    // the selection goes back too; together they raise the revision once.
    EXPECT_EQ(tab().revision, rev + 1);
    // The gesture's selection may name a layer that isn't in the document; 999999 is dropped when
    // the selection is restored.
    tab().gesture->selection = {line, 999999};
    tab().selection = {other};
    ASSERT_TRUE(engine_gesture_reapply(e, e.active_tab(), [](Document&) -> CmdStatus { return {}; }));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{line});

    // One undo step for the whole drag, back to the snapshot.
    ASSERT_TRUE(tool_drag_line(e, &tab(), {100, 120}, {100, 100}, pointer(false), line));
    // Held here because the gesture's record goes away when the gesture ends.
    const DocPtr snapshot = tab().gesture->document;
    const auto undo_before = tab().undo.size();
    ASSERT_TRUE(engine_gesture_end(e));
    ASSERT_EQ(tab().undo.size(), undo_before + 1);
    EXPECT_EQ(tab().undo.back().label, "Line");
    ASSERT_TRUE(engine_undo(e));
    // Undo is judged by content, since the restored document need not be the same object as the
    // snapshot.
    EXPECT_TRUE(engine_document_eq(doc(), *snapshot));
}

TEST_F(ReapplyFixture, PropsAsNodeSetAppliesThem) {
    ASSERT_TRUE(tool_drag_set_props(e, &tab(), other, json_parse(R"({"name": "Moved"})")));
    ASSERT_TRUE(tool_drag_set_props(e, &tab(), other, json_parse(R"({"opacity": 0.5})")));
    // The second move replaced the first: the name is the snapshot's again.
    EXPECT_EQ(node(other).opacity, 0.5f);
    EXPECT_EQ(node(other).name, "Rectangle");

    const DocPtr kept = tab().document;
    auto bad = tool_drag_set_props(e, &tab(), other, json_parse(R"({"opacity": "much"})"));
    ASSERT_FALSE(bad.has_value());
    Document copy = doc();
    // A drag has to report the same error as node.set does for the same props. The direct attempt
    // runs on a copy, so it can't disturb the tab's document.
    EXPECT_EQ(bad.error(), cmd_apply_props("node.set", copy, other, json_parse(R"({"opacity": "much"})"), engine_build_services()).error());
    EXPECT_EQ(tab().document, kept);
}

TEST(GestureReapply, NeedsATabAndAGesture) {
    // The tab is checked before the gesture: an engine without one reports the missing document,
    // and an engine with a tab but no open gesture reports that instead.
    Engine none;
    auto edit = [](Document&) -> CmdStatus { return {}; };
    EXPECT_EQ(engine_gesture_reapply(none, none.active_tab(), edit).error(), CmdError::no_document());
    Engine e = engine_new_with_document(new_empty_document("d"));
    const auto rev = e.active_tab()->revision;
    EXPECT_EQ(engine_gesture_reapply(e, e.active_tab(), edit).error(), CmdError::message("no gesture in progress"));
    EXPECT_EQ(tool_drag_set_props(e, e.active_tab(), 1, Json::object()).error(), CmdError::message("no gesture in progress"));
    EXPECT_EQ(e.active_tab()->revision, rev);
}

}  // namespace
}  // namespace zelto
