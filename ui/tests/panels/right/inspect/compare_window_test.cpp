// The compare changes window: its size for the screen, the change list's summary, the overlay's split
// dragged past its ends, and whole frames of a changed ready-for-dev frame: the cache kept per document
// version, a row selecting its layer, the rows' tips, the mode switch, resolving with its toast, and the
// window closing when its frame is deleted.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "fixtures/widget_fixture.hpp"
#include "panels/right/design/section_frames.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/compare/compare.hpp"
#include "panels/right/inspect/compare_window.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {
namespace {

// Tests the compare window from its parts up to whole frames. Window size, summary text and split
// dragging are checked on their own first. The fixture then marks a card ready for dev, changes
// its layers through engine commands, puts a CompareWindow into the dev state and draws. That
// optional state is what the frame tests read back: it holds the cache, the hovered layer and the
// mode, and it is empty once the window has closed.
TEST(CompareWindowSize, TheScreenLessItsMarginsWithinTheBounds) {
    struct Case {
        UiVec2 screen, want;
    };
    // The margins take 64 from the width and 96 from the height: 1000 × 600 gives 936 × 504. The
    // bounds are applied after that, so 500 × 300 comes out at the minimum of 560 × 320, larger
    // than the screen itself.
    const Case cases[] = {
        {{1920, 1080}, {1120, 700}}, {{500, 300}, {560, 320}}, {{1000, 600}, {936, 504}}, {{0, 0}, {560, 320}}};
    for (const Case& c : cases) {
        const UiVec2 got = compare_window_size(c.screen);
        EXPECT_EQ(got.x, c.want.x) << c.screen.x;
        EXPECT_EQ(got.y, c.want.y) << c.screen.y;
    }
}

TEST(CompareChangeSummary, CountsInPluralFormsLeavingOutTheZeroes) {
    // A result with a snapshot (or none), n listed changes and the kinds' counts.
    const auto result = [](bool snapshot, std::size_t n, std::uint64_t added, std::uint64_t removed,
                            std::uint64_t modified) {
        // The number of listed changes and the counts by kind are set separately, so a case has to
        // keep them in agreement itself.
        CompareResult r;
        r.snapshot = snapshot;
        r.changes.resize(n);
        r.added = added;
        r.removed = removed;
        r.modified = modified;
        return r;
    };
    struct Case {
        CompareResult r;
        std::string want;
    };
    // Without a snapshot the summary is "Changes unknown" even with three changes listed.
    // Otherwise the kinds read changed, added, removed in that order, and only the word "layer"
    // takes a plural.
    const Case cases[] = {
        {result(false, 3, 0, 0, 3), "Changes unknown"},
        {result(true, 0, 0, 0, 0), "No changes"},
        {result(true, 4, 0, 1, 3), "4 layers · 3 changed, 1 removed"},
        {result(true, 1, 1, 0, 0), "1 layer · 1 added"},
        {result(true, 3, 1, 1, 1), "3 layers · 1 changed, 1 added, 1 removed"},
    };
    for (const Case& c : cases) EXPECT_EQ(compare_change_summary(c.r), c.want);
}

// Overlaid, the split follows a drag of its handle and stays within the frame's two edges when the
// pointer goes past them.
TEST(CompareSplit, ADragPastEitherEndStopsAtThatEnd) {
    zelto::test::WidgetHarness h;
    SnapshotImage first, second;
    first.box = second.box = Rect{0, 0, 200, 100};
    float split = 0.5f;
    // In this area the two images overlaid are drawn 400 × 200 at (200, 211); the handle in its middle.
    const auto body = [&] {
        // The view writes the dragged position back into split, so the same variable is its input
        // for the next frame and the value checked below.
        snapshot_compare_view(h.ctx, ui_tokens_light(), {50, 50, 750, 550}, first, "Then", second, "Now", true, split,
                              std::nullopt);
    };
    // The split is (x - 200) / 400, held between 0 and 1: 300 gives 0.25, while 700 gives 1.25 and
    // stops at 1. Coming back from 900 to 500 gives 0.75 at once, because the pointer's position
    // counts and not the distance it has moved.
    const struct Step {
        float x;
        float want;
    } steps[] = {{300, 0.25f}, {100, 0.0f}, {-40, 0.0f}, {700, 1.0f}, {900, 1.0f}, {500, 0.75f}};
    // At a split of 0.5 the handle is at 200 + 0.5 × 400 = 400. One frame runs with the pointer
    // over it before the button goes down, so the press begins on the handle.
    h.move(400, 311);
    h.frame(body);
    h.press();
    h.frame(body);
    for (const Step& s : steps) {
        h.move(s.x, 311);
        h.frame(body);
        EXPECT_FLOAT_EQ(split, s.want) << s.x;
    }
    h.release();
    h.frame(body);
    EXPECT_FLOAT_EQ(split, 0.75f);
}

// A frame with two child layers, marked ready for dev and not yet changed. The mark comes after
// the children have been added and named, so that this setup is not itself a change since the
// mark.
struct CompareFrames : test::SectionFrames {
    NodeId card = 0, label = 0, badge = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        card = add(FrameKind{}, 0, 0, 200, 120);
        label = add(RectangleKind{}, 10, 10, 50, 20, card);
        badge = add(RectangleKind{}, 100, 10, 40, 40, card);
        edit(card).name = "Card";
        edit(label).name = "Label";
        edit(badge).name = "Badge";
        ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"props", {{"devStatus", "readyForDev"}}}}));
    }
    // Makes one change of each kind, a rename and a deletion, and checks that the card is flagged
    // as changed. A failed ASSERT leaves only this helper, and the calling test carries on.
    void change_it() {
        ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {label}}, {"props", {{"name", "Title"}}}}));
        ASSERT_TRUE(ui.engine.execute("edit.delete", Json{{"ids", {badge}}}));
        ASSERT_TRUE(node(card).dev_changed);
    }
    std::string status() { return ui.status ? ui.status->text : ""; }
};

TEST_F(CompareFrames, AChangedFrameListsItsLayersAndARowSelectsOne) {
    change_it();
    // The values are the compared frame, the split, the overlay mode, the hovered layer and the
    // cache. The cache starts null and is filled by drawing.
    ui.main_window.dev->dev_compare = CompareWindow{card, 0.5f, false, std::nullopt, nullptr};
    started();
    frame();
    ASSERT_TRUE(ui.main_window.dev->dev_compare);
    EXPECT_TRUE(find("Compare changes"));
    EXPECT_TRUE(find("2 layers · 1 changed, 1 removed"));
    // A changed row carries the layer's present name, and a removed row the name the layer had
    // before it was deleted.
    ASSERT_TRUE(find("Changed Title"));
    ASSERT_TRUE(find("Removed Badge"));
    ASSERT_TRUE(ui.main_window.dev->dev_compare->cache);
    // Borrowed from the window's state. It is compared by address after the next frame, where an
    // equal pointer means the comparison was not built again.
    const CompareCache* kept = ui.main_window.dev->dev_compare->cache.get();
    EXPECT_TRUE(kept->before && kept->now) << "both sides rendered";
    ASSERT_TRUE(kept->before);
    ASSERT_EQ(kept->before->boxes.size(), 1u) << "the removed layer, on the first side only";
    EXPECT_EQ(kept->before->boxes.front().id, badge);
    ASSERT_EQ(kept->now->boxes.size(), 1u);
    EXPECT_EQ(kept->now->boxes.front().id, label);
    frame();
    EXPECT_EQ(ui.main_window.dev->dev_compare->cache.get(), kept) << "the same version: the same comparison";

    // A removed row selects nothing; a changed one selects its layer and the window stays.
    const std::size_t from = engine_command_log(ui.engine).size();
    // The log's length is compared instead of its last entry, so a command of any kind would fail
    // the check.
    press("Removed Badge");
    EXPECT_EQ(engine_command_log(ui.engine).size(), from);
    press("Changed Title");
    ASSERT_EQ(last().id, "select.set");
    EXPECT_EQ(args(), (Json{{"ids", {label}}}));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{label});
    ASSERT_TRUE(ui.main_window.dev->dev_compare);
    frame(at("Changed Title"));
    frame();
    EXPECT_EQ(ui.main_window.dev->dev_compare->hovered, label);

    press("Overlay");
    EXPECT_TRUE(ui.main_window.dev->dev_compare->overlay);
    press("Side by side");
    EXPECT_FALSE(ui.main_window.dev->dev_compare->overlay);
}

// The tip over a row: a removed layer, which a click can't select, says so; another row offers to select.
TEST_F(CompareFrames, ARemovedRowsTipSaysItWasRemoved) {
    change_it();
    ui.main_window.dev->dev_compare = CompareWindow{card, 0.5f, false, std::nullopt, nullptr};
    started();
    frame();
    // The tip's width, none without a tip; whether one of the loaded fonts sets the text at that width.
    const auto tip = []() -> std::optional<float> {
        // This is Dear ImGui's own name for its first tooltip window. The window object outlives
        // the tip, so Active has to be checked as well, or an old tip's width would be returned.
        const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
        if (!w || !w->Active) return std::nullopt;
        return w->ContentSize.x;
    };
    // The tip is recognised by its width, not by reading its text: the expected words are measured
    // in each loaded font at that font's size, and a difference under 1 counts as a match.
    const auto set_at = [](std::string_view text, float width) {
        for (const ImFont* f : ImGui::GetIO().Fonts->Fonts)
            if (std::abs(f->CalcTextSizeA(f->FontSize, FLT_MAX, 0, text.data(), text.data() + text.size()).x - width) < 1)
                return true;
        return false;
    };
    const struct Case {
        const char* row;
        std::string_view tip;
    } cases[] = {{"Removed Badge", "Removed since it was marked"}, {"Changed Title", "Select layer"}};
    for (const Case& c : cases) {
        const UiVec2 over = at(c.row);
        // The pointer rests on the row for many frames, so a tip that waits before showing has
        // time to appear.
        for (int i = 0; i < 40; ++i) frame(over);
        const std::optional<float> width = tip();
        ASSERT_TRUE(width) << c.row;
        EXPECT_TRUE(set_at(c.tip, *width)) << c.row << ": " << *width;
        // Moves the pointer off the row, so this tip is not still up when the next row is
        // measured.
        frame(UiVec2{2, 2});
    }
}

TEST_F(CompareFrames, ResolvingShowsTheToastAndCloses) {
    change_it();
    ui.main_window.dev->dev_compare = CompareWindow{card, 0.5f, false, std::nullopt, nullptr};
    started();
    frame();
    press("Resolve change");
    EXPECT_EQ(last().id, "dev.resolveChange");
    // The command names the marked frame, not the layers that changed inside it.
    EXPECT_EQ(args(), (Json{{"ids", {card}}}));
    EXPECT_EQ(status(), "Change resolved");
    EXPECT_FALSE(ui.main_window.dev->dev_compare);
    EXPECT_FALSE(node(card).dev_changed);
}

TEST_F(CompareFrames, AnUnchangedFrameShowsTheMessageAndCannotResolve) {
    // change_it is not called here, so the card is marked but has no changes. The window still
    // opens, and only its Resolve button is out of use.
    ui.main_window.dev->dev_compare = CompareWindow{card, 0.5f, false, std::nullopt, nullptr};
    started();
    frame();
    EXPECT_TRUE(find("Nothing changed since this was marked ready for dev."));
    EXPECT_TRUE(find("Changes unknown"));
    const std::size_t from = engine_command_log(ui.engine).size();
    press("Resolve change");
    EXPECT_EQ(engine_command_log(ui.engine).size(), from) << "disabled";
    EXPECT_TRUE(ui.main_window.dev->dev_compare);
    press("Close");
    EXPECT_FALSE(ui.main_window.dev->dev_compare);
}

TEST_F(CompareFrames, DeletingTheFrameClosesTheWindowAndANewVersionIsComparedAgain) {
    change_it();
    // The split and the mode differ from the other tests' values, so a window reset to those would
    // show up in the split check below.
    ui.main_window.dev->dev_compare = CompareWindow{card, 0.25f, true, std::nullopt, nullptr};
    started();
    frame();
    const CompareCache* first = ui.main_window.dev->dev_compare->cache.get();
    // The rename gives the document a new version, so the next frame replaces the cache while the
    // window's other state stays.
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {label}}, {"props", {{"name", "Heading"}}}}));
    frame();
    ASSERT_TRUE(ui.main_window.dev->dev_compare);
    EXPECT_NE(ui.main_window.dev->dev_compare->cache.get(), first);
    EXPECT_TRUE(find("Changed Heading"));
    EXPECT_EQ(ui.main_window.dev->dev_compare->split, 0.25f);
    // The command only deletes the card; the window is checked after the following frame.
    ASSERT_TRUE(ui.engine.execute("edit.delete", Json{{"ids", {card}}}));
    frame();
    EXPECT_FALSE(ui.main_window.dev->dev_compare);
}

}  // namespace
}  // namespace zelto::shell
