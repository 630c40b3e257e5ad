// The keys of vector edit mode, leaving it and the vector tool switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

#include "areas/tools/tests/pointer_fixture.hpp"
#include "vector_chain.hpp"
#include "vector_fixture.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/vector/edit_mode.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "current_tab_tools.hpp"

namespace zelto {
namespace {

using test::args_of;

struct VecKeys : test::VectorPage {
    NodeId v = 0;
    void SetUp() override {
        VectorPage::SetUp();
        tab().viewport.snap_objects = false;
        tab().viewport.snap_pixel = false;
        v = vector(test::vector_chain({{0, 0}, {50, 0}, {50, 50}}, {{0, 1}, {1, 2}}), 100, 100);
        run("vector.edit.begin", args_of({{"id", v}}));
        engine_prefs(e).nudge_small = 1;
        engine_prefs(e).nudge_big = 10;
    }
    std::string key(std::string_view k, bool shift = false, bool alt = false, bool command = false) {
        auto r = tool_key(e, k, shift, alt, command);
        if (!r) return cmd_error_fmt(r.error());
        return *r ? "handled" : "not handled";
    }
    std::string tool() { return run("vector.edit.state")["tool"].get<std::string>(); }
};

TEST_F(VecKeys, EachRowOfTheKeyTable) {
    struct Case {
        const char* key;
        bool shift, alt, command;
        const char* answer;
        const char* tool;  // the tool afterwards
    };
    for (const Case& c : std::vector<Case>{
             {"P", false, false, false, "handled", "pen"},
             {"p", false, false, false, "not handled", "pen"},  // names are case-sensitive
             {"V", false, false, false, "handled", "move"},
             {"P", true, false, false, "not handled", "move"},
             {"B", true, false, false, "handled", "paint"},
             {"B", false, false, false, "handled", "paint"},
             {"Q", false, false, false, "handled", "lasso"},
             {"Q", true, false, false, "not handled", "lasso"},
             {"X", false, false, false, "handled", "cut"},
             {"X", true, false, false, "not handled", "cut"},
             {"E", false, false, false, "not handled", "cut"},
             {"E", true, false, false, "handled", "eraser"},
             {"W", false, false, false, "not handled", "eraser"},
             {"W", true, false, false, "handled", "width"},
             {"V", false, true, false, "not handled", "width"},  // letters with Alt
             {"V", false, false, false, "handled", "move"},
             {"J", false, false, false, "not handled", "move"},  // join needs Command
             {"A", true, false, true, "not handled", "move"},
             {"Z", false, false, false, "not handled", "move"},
         }) {
        EXPECT_EQ(key(c.key, c.shift, c.alt, c.command), c.answer) << c.key << c.shift << c.alt << c.command;
        EXPECT_EQ(tool(), c.tool) << c.key;
    }
    EXPECT_EQ(key("A", false, false, true), "handled");
    EXPECT_EQ(session().selected_vertices.size(), 3u);
}

TEST_F(VecKeys, ArrowsNudgeBySmallOrBigAmountsAndOnlyWithoutAltOrCommand) {
    run("vector.edit.select", args_of({{"vertices", Json::array({1})}}));
    const Point start = page_of(v, 1);
    struct Case {
        const char* key;
        bool shift, alt, command;
        const char* answer;
        Point moved;  // since the start
    };
    for (const Case& c : std::vector<Case>{
             {"ArrowLeft", true, false, false, "handled", {-10, 0}},
             {"Left", false, false, false, "handled", {-11, 0}},
             {"ArrowLeft", false, false, true, "not handled", {-11, 0}},
             {"Up", false, true, false, "not handled", {-11, 0}},
             {"Down", false, false, false, "handled", {-11, 1}},
             {"ArrowUp", true, false, false, "handled", {-11, -9}},
             {"Right", false, false, false, "handled", {-10, -9}},
             {"ArrowRight", true, false, false, "handled", {0, -9}},
         }) {
        EXPECT_EQ(key(c.key, c.shift, c.alt, c.command), c.answer) << c.key;
        EXPECT_EQ(page_of(v, 1) - start, c.moved) << c.key;
    }
    // Each nudge is its own step under the command's name.
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{"Nudge points"});
    // An amount that is not finite is sent as no number, which moves nothing; the other axis is 0.
    engine_prefs(e).nudge_big = std::numeric_limits<double>::infinity();
    EXPECT_EQ(key("ArrowLeft", true), "handled");
    EXPECT_EQ(page_of(v, 1) - start, (Point{0, -9}));
}

TEST_F(VecKeys, DeleteJoinEnterAndEscape) {
    // Delete with the width tool and no width point: handled, nothing changes.
    ASSERT_EQ(key("W", true), "handled");
    const DocPtr before = tab().document;
    EXPECT_EQ(key("Delete"), "handled");
    EXPECT_EQ(tab().document, before);
    ASSERT_EQ(key("V"), "handled");

    EXPECT_EQ(key("Delete", true, true), "not handled");
    EXPECT_EQ(key("Backspace", false, false, true), "not handled");
    run("vector.edit.select", args_of({{"vertices", Json::array({1})}}));
    EXPECT_EQ(key("Delete", true), "handled");  // heals: the two ends joined by one segment
    EXPECT_EQ(net(v).vertices.size(), 2u);
    EXPECT_EQ(net(v).segments.size(), 1u);
    EXPECT_EQ(engine_undo_labels(e, 1), std::vector<std::string>{"Delete and heal selection"});

    run("vector.edit.select", args_of({{"vertices", Json::array({0, 1})}}));
    EXPECT_EQ(key("J", false, false, true), "handled");

    // Enter with an open pen path ends the path only; then Enter leaves the mode.
    session().anchor = 0;
    EXPECT_EQ(key("Enter"), "handled");
    ASSERT_TRUE(tab().vector_edit);
    EXPECT_FALSE(session().anchor);
    EXPECT_EQ(key("Enter"), "handled");
    EXPECT_FALSE(tab().vector_edit);
    // Without a session the mode's keys are not the mode's.
    EXPECT_EQ(key("P"), "not handled");

    run("vector.edit.begin", args_of({{"id", v}}));
    session().anchor = 1;
    EXPECT_EQ(key("Escape"), "handled");
    EXPECT_TRUE(tab().vector_edit);
    EXPECT_EQ(key("Escape"), "handled");
    EXPECT_FALSE(tab().vector_edit);
}

// Tab and Shift+Tab walk the points (wrapping, from the only selected one when none was reached yet),
// Space or Enter selects the one reached (Shift adds it), and Enter with none reached leaves the mode.
TEST_F(VecKeys, TabWalksThePointsAndSpaceOrEnterSelects) {
    const auto reached = [&]() -> std::optional<std::uint64_t> {
        const auto& o = engine_tools(e).overlay;
        if (!o.vector_hover || o.vector_hover_on != v) return std::nullopt;
        const auto* p = std::get_if<VectorHoverVertex>(&*o.vector_hover);
        return p ? std::optional(p->index) : std::nullopt;
    };
    struct Case {
        const char* key;
        bool shift;
        std::optional<std::uint64_t> reached;        // afterwards
        std::vector<std::uint64_t> selected;          // afterwards
    };
    for (const Case& c : std::vector<Case>{
             {"Tab", false, 0, {}},
             {"Tab", false, 1, {}},
             {"Tab", false, 2, {}},
             {"Tab", false, 0, {}},   // wraps
             {"Tab", true, 2, {}},    // and back
             {"Space", false, std::nullopt, {2}},
             {"Tab", false, 0, {2}},  // on from the selected point
             {"Enter", true, std::nullopt, {2, 0}},
             {"Tab", true, 2, {2, 0}},
             {"Enter", false, std::nullopt, {2}},
         }) {
        EXPECT_EQ(key(c.key, c.shift), "handled") << c.key << c.shift;
        EXPECT_EQ(reached(), c.reached) << c.key << c.shift;
        std::vector<std::uint64_t> got = session().selected_vertices, want = c.selected;
        std::ranges::sort(got);
        std::ranges::sort(want);
        EXPECT_EQ(got, want) << c.key << c.shift;
    }
    // Arrows move the selection the keys made; with Alt or Command, Tab is not the mode's.
    const Point start = page_of(v, 2);
    EXPECT_EQ(key("Right"), "handled");
    EXPECT_EQ(page_of(v, 2) - start, (Point{1, 0}));
    EXPECT_EQ(key("Tab", false, true), "not handled");
    EXPECT_EQ(key("Tab", false, false, true), "not handled");
    // Space with no point reached is not the mode's; Enter leaves it.
    EXPECT_EQ(key("Space"), "not handled");
    EXPECT_EQ(key("Enter"), "handled");
    EXPECT_FALSE(tab().vector_edit);
}

// Switching the vector tool or leaving the mode in the middle of a drag cancels the drag's gesture:
// the document is as at the press and no step is left behind.
TEST_F(VecKeys, AToolSwitchOrLeavingCancelsARunningDrag) {
    struct Case {
        const char* what;
        std::function<void()> interrupt;
        bool mode_after;
    };
    for (const Case& c : std::vector<Case>{
             {"pen key", [&] { ASSERT_EQ(key("P"), "handled"); }, true},
             {"tool command", [&] { run("vector.edit.tool", args_of({{"tool", "bend"}})); }, true},
             {"done", [&] { run("vector.edit.end"); }, false},
             {"canvas tool", [&] { tool_select(e, tool_kind::Rectangle); }, false},
         }) {
        if (!tab().vector_edit) run("vector.edit.begin", args_of({{"id", v}}));
        run("vector.edit.tool", args_of({{"tool", "move"}}));
        tool_select(e, tool_kind::Move);
        const DocPtr before = tab().document;
        const std::size_t steps = tab().undo.size();
        const Point at = page_of(v, 2);
        ASSERT_TRUE(tool_pointer(e, event(PointerKind::Press, at.x, at.y)));
        ASSERT_TRUE(tool_pointer(e, event(PointerKind::Move, at.x + 30, at.y)));
        ASSERT_NE(tab().document, before) << c.what;
        c.interrupt();
        EXPECT_FALSE(tab().gesture) << c.what;
        EXPECT_FALSE(drag_busy(engine_tools(e).drag)) << c.what;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << c.what;
        EXPECT_EQ(tab().undo.size(), steps) << c.what;
        EXPECT_EQ(tab().vector_edit.has_value(), c.mode_after) << c.what;
    }
}

TEST_F(VecKeys, EditableTargetsTakeTheWholeListOrNothing) {
    const NodeId r = test::add_rect(doc_mut(tab()), 0, 0, 10, 10, 0);
    const NodeId f = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 0, 0, 10, 10);
    EXPECT_EQ(vec_editable_targets(doc(), std::vector<NodeId>{v, r}), (std::vector<NodeId>{v, r}));
    EXPECT_FALSE(vec_editable_targets(doc(), std::vector<NodeId>{v, f}));
    EXPECT_FALSE(vec_editable_targets(doc(), std::vector<NodeId>{}));
    EXPECT_FALSE(vec_editable_targets(doc(), std::vector<NodeId>{v, 999'999}));
}

}  // namespace
}  // namespace zelto
