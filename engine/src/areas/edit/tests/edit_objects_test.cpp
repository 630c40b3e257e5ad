/*
 * Runs layer commands for visibility, locking, opacity, fills and strokes by name and compares
 * their answers as text. `outcome` gives either the result's JSON or the error message, so success
 * and refusal are checked in the same way, and the node, selection or undo list is then read for
 * the effect. Targets come from `ids` in the arguments or from the tab's selection. One test uses
 * an engine without a document instead of the fixture's.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

// A frame with two children and two rectangles at the top level, which is enough to tell a command
// that works on top-level layers from one that reaches inside frames.
struct ObjectsFixture : test::EngineFixture {
    NodeId page = 0, frame = 0, inner = 0, sibling = 0, r1 = 0, r2 = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        page = doc.pages.front();
        frame = *doc_create_node(doc, page, FrameKind{}, "Frame", 0, 0, 300, 200);
        inner = add_rect(doc, 10, 10, 20, 20, frame);
        sibling = add_rect(doc, 40, 10, 20, 20, frame);
        r1 = add_rect(doc, 500, 0, 50, 50);
        r2 = add_rect(doc, 600, 0, 50, 50);
        // The document is moved into the engine here, so from this point on tests must reach
        // layers by id through the current tab.
        open(std::move(doc));
    }
};

TEST_F(ObjectsFixture, VisibilityToggleShowsAMixedSetFirst) {
    edit(r2).visible = false;
    // With one of the two hidden, the toggle shows both. Once both are visible, the next toggle
    // hides both.
    EXPECT_EQ(outcome("object.toggleVisible", args_of({{"ids", ids({r1, r2})}})), R"({"visible":true})");
    EXPECT_TRUE(node(r2).visible);
    EXPECT_EQ(tab().undo.back().label, "Show/Hide selection");
    // A null `visible` counts as not given, so the command still toggles.
    EXPECT_EQ(outcome("object.toggleVisible", args_of({{"ids", ids({r1, r2})}, {"visible", nullptr}})), R"({"visible":false})");
    EXPECT_FALSE(node(r1).visible);
    // r1 is already hidden, so a toggle would show it. The answer false proves that "no" is read
    // as an explicit value.
    EXPECT_EQ(outcome("object.toggleVisible", args_of({{"ids", ids({r1})}, {"visible", "no"}})), R"({"visible":false})");
    EXPECT_FALSE(node(r1).visible);
    EXPECT_EQ(outcome("object.toggleVisible", Json::object()),
              "command `object.toggle` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(outcome("object.toggleLock", args_of({{"ids", ids({r1, 4242})}})), "no such node 4242");
}

TEST_F(ObjectsFixture, LockingClearsTheWholeSelection) {
    engine_set_selection(e, {r1, r2});
    // Just r1 is locked, yet r2 leaves the selection as well.
    EXPECT_EQ(outcome("object.toggleLock", args_of({{"ids", ids({r1})}})), R"({"locked":true})");
    EXPECT_TRUE(node(r1).locked);
    EXPECT_TRUE(tab().selection.empty());
    engine_set_selection(e, {r1, r2});
    // Unlocking leaves the selection alone, unlike locking.
    EXPECT_EQ(outcome("object.toggleLock", args_of({{"ids", ids({r1})}})), R"({"locked":false})");
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{r1, r2}));
}

TEST_F(ObjectsFixture, HideOthersTouchesTopLevelOnly) {
    engine_set_selection(e, {inner});
    // The frame stays visible because it holds the selected layer, and `sibling` stays because
    // layers inside a frame are not touched.
    EXPECT_EQ(outcome("object.hideOthers", Json::object()), R"({"ok":true})");
    EXPECT_TRUE(node(frame).visible);
    EXPECT_TRUE(node(sibling).visible);
    EXPECT_FALSE(node(r1).visible);
    EXPECT_FALSE(node(r2).visible);
    engine_set_selection(e, {});
    EXPECT_EQ(outcome("object.hideOthers", Json::object()), R"({"ok":true})");
    // With nothing selected no top-level layer is spared. `inner` keeps its own flag; it is the
    // frame that is hidden.
    EXPECT_FALSE(node(frame).visible);
    EXPECT_TRUE(node(inner).visible);
}

TEST_F(ObjectsFixture, OpacityKeys) {
    struct Case {
        Json digits;
        std::string want;
    };
    // One digit means tenths, with "0" as full opacity; two digits are a percentage, so "05" is
    // 0.05 and "00" is 0. The long decimals appear because opacity is a float printed at double
    // precision: 0.1f reads 0.10000000149011612.
    for (const auto& [digits, want] : std::vector<Case>{
             {"1", R"({"opacity":0.10000000149011612})"},
             {"9", R"({"opacity":0.8999999761581421})"},
             {"0", R"({"opacity":1.0})"},
             {"45", R"({"opacity":0.44999998807907104})"},
             {45, "invalid parameters for `object.opacityKeys`: `digits` must be a string"},
             {"05", R"({"opacity":0.05000000074505806})"},
             {"00", R"({"opacity":0.0})"},
             {"100", "invalid parameters for `object.opacityKeys`: `digits` must be one or two digits"},
             {"", "invalid parameters for `object.opacityKeys`: `digits` must be one or two digits"},
             {"4a", "invalid parameters for `object.opacityKeys`: `digits` must be one or two digits"},
             {Json::array(), "invalid parameters for `object.opacityKeys`: `digits` must be a string"},
         })
        EXPECT_EQ(outcome("object.opacityKeys", args_of({{"digits", digits}, {"ids", ids({r1})}})), want) << digits.dump();
    // "00" was the last accepted input, so 0 here also shows that the refused ones after it
    // changed nothing.
    EXPECT_FLOAT_EQ(node(r1).opacity, 0.0f);
    // The digits are checked before the targets.
    EXPECT_EQ(outcome("object.opacityKeys", Json::object()),
              "invalid parameters for `object.opacityKeys`: `digits` must be a string");
    EXPECT_EQ(outcome("object.opacityKeys", args_of({{"digits", "5"}})),
              "command `object.opacityKeys` is not available right now: nothing is selected (pass `ids`)");
}

TEST_F(ObjectsFixture, FillAndStrokeLists) {
    {
        Node& n = edit(r1);
        n.fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1}), doc_solid_paint(Color{0, 1, 0, 1})};
        n.strokes_mut().clear();
        n.stroke_mut().weight = 3;
    }
    // Read before the swap, so that the strokes can be compared with the earlier fills, order
    // included.
    const auto fills = node(r1).fills();
    EXPECT_EQ(outcome("object.swapFillStroke", args_of({{"ids", ids({r1})}})), R"({"ok":true})");
    EXPECT_TRUE(node(r1).fills().empty());
    EXPECT_EQ(node(r1).strokes(), fills);
    // The swap trades the paint lists; the stroke weight stays with the layer, and removing the
    // strokes below keeps it too.
    EXPECT_EQ(node(r1).stroke().weight, 3);
    EXPECT_EQ(outcome("object.removeStroke", args_of({{"ids", ids({r1, r2})}})), R"({"ok":true})");
    EXPECT_TRUE(node(r1).strokes().empty());
    EXPECT_EQ(node(r1).stroke().weight, 3);
    EXPECT_EQ(outcome("object.removeFill", args_of({{"ids", ids({r2})}})), R"({"ok":true})");
    EXPECT_TRUE(node(r2).fills().empty());
    EXPECT_EQ(tab().undo.back().label, "Remove fill");
    EXPECT_EQ(outcome("object.removeFill", Json::object()),
              "command `object.removeFill` is not available right now: nothing is selected (pass `ids`)");
}

TEST_F(ObjectsFixture, CollapseLayersNeedsNoDocument) {
    Engine none;
    EXPECT_EQ(cmd_error_fmt(none.execute("object.hideOthers", Json::object()).error()), "no open document");
    // Needs no tab: the engine answers ok and records an effect with the same name and empty
    // arguments.
    auto r = none.execute("layers.collapseAll", Json::object());
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, cmd_ok_value());
    ASSERT_EQ(none.effects().size(), 1u);
    EXPECT_EQ(none.effects()[0].name, "layers.collapseAll");
    EXPECT_EQ(none.effects()[0].args, Json::object());
}

}  // namespace
}  // namespace zelto
