// Whole frames of the Inspect tab with the accessibility tree on: the layer's header and sections, the
// colour format and code choices, the copy controls with a recording clipboard, the assets and the
// ready-for-dev list with nothing selected, the caches' keys, the handoff status and the focus view bar.
#include <gtest/gtest.h>

#include <string>

#include "panels/right/section_frames.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/canvas/overlays/focus_bar.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/inspect/inspect.hpp"
#include "zelto/ui/state/dev.hpp"

namespace zelto::shell {
namespace {

// Every test starts with a red rectangle of 24 by 40. The width matters later: it is the "24px"
// and the "1.5rem" looked for in the copied code.
struct InspectFrames : test::SectionFrames {
    NodeId card = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        card = add(RectangleKind{}, 10, 20, 24, 40);
        edit(card).name = "Card";
        edit(card).set_fills({doc_solid_paint({1, 0, 0, 1})});
        ui.win().right_tab = RightTab::Inspect;
    }
    // Counts the commands with this id from a given log position on, so a test can leave out those
    // its own preparation sent.
    std::size_t commands_named(std::string_view id, std::size_t from = 0) {
        std::size_t n = 0;
        for (std::size_t i = from; i < ui.engine.command_log.size(); ++i) n += ui.engine.command_log[i].id == id;
        return n;
    }
    // Gives an empty string when there is no status, which lets a test compare the text without a
    // check of its own.
    std::string status() { return ui.status ? ui.status->text : ""; }
};

TEST_F(InspectFrames, EmptySelectionShowsTheHintsAndTheReadyList) {
    started();
    frame();
    EXPECT_TRUE(find("Select a layer to see its properties and code"));
    EXPECT_TRUE(find("Hover other layers to measure the distance"));
    EXPECT_TRUE(find("Nothing here yet. Set a frame's status to list it."));
    // The copy button and the colour format belong to a selected layer, so their absence shows
    // that the empty view replaces the layer's view and is not just added to it.
    EXPECT_FALSE(find("Copy CSS"));
    EXPECT_FALSE(find("Color format"));
}

TEST_F(InspectFrames, CopyButtonPutsTheShownCodeOnTheClipboardOnce) {
    tab().selection = {card};
    started();
    frame();
    EXPECT_FALSE(find("Select a layer to see its properties and code"));
    EXPECT_TRUE(find("Color format"));
    press("Copy CSS");
    ASSERT_EQ(host->clipboard.size(), 1u);
    // The clipboard must hold exactly what the generator gives for this layer, with nothing added
    // by the panel.
    EXPECT_EQ(host->clipboard.back(), dev_code_for_layer(*tab().document, card, CodeLanguage::css));
    EXPECT_NE(host->clipboard.back().find("24px"), std::string::npos) << host->clipboard.back();
    EXPECT_EQ(status(), "Copied CSS");

    // rem: what the box shows is what is copied.
    ui_mem_set_bool(ctx, ui_id(kInspectRemId), true);
    frame();
    press("Copy CSS");
    ASSERT_EQ(host->clipboard.size(), 2u);
    // One rem is 16px here, so the width of 24 becomes 24 / 16 = 1.5. The next check makes sure
    // the pixel value is gone and not merely joined by the new one.
    EXPECT_NE(host->clipboard.back().find("1.5rem"), std::string::npos) << host->clipboard.back();
    EXPECT_EQ(host->clipboard.back().find("24px"), std::string::npos) << host->clipboard.back();
}

TEST_F(InspectFrames, APropertyRowCopiesItsValue) {
    tab().selection = {card};
    started();
    frame();
    const std::vector<InspectSection> sections = dev_inspect_sections(*tab().document, card);
    // The first row is taken from the same function the panel shows, so the test does not depend
    // on which property comes first. The two checks keep front() off an empty list.
    ASSERT_FALSE(sections.empty());
    ASSERT_FALSE(sections.front().rows.empty());
    const std::string value = sections.front().rows.front().value;
    // The button is named after the value. Should two rows share a value, either button would copy
    // the same text.
    press("Copy " + value);
    ASSERT_EQ(host->clipboard.size(), 1u);
    EXPECT_EQ(host->clipboard.back(), value);
    EXPECT_EQ(status(), "Copied " + value);
}

TEST_F(InspectFrames, SwiftUiHidesTheUnitAndKeepsPxWhateverIsStored) {
    tab().selection = {card};
    // The rem choice is stored before SwiftUI is selected by index 4, so both settings are present
    // when the first frame is drawn.
    ui_mem_set_bool(ctx, ui_id(kInspectRemId), true);
    ui_mem_set_index(ctx, ui_id(kInspectLangId), 4);
    started();
    frame();
    EXPECT_FALSE(find("rem")) << "no unit choice for SwiftUI";
    press("Copy SwiftUI");
    ASSERT_EQ(host->clipboard.size(), 1u);
    // The generator's plain output is expected: the stored rem setting must not alter the SwiftUI
    // code while its control is hidden.
    EXPECT_EQ(host->clipboard.back(), dev_code_for_layer(*tab().document, card, CodeLanguage::swiftui));
    EXPECT_EQ(status(), "Copied SwiftUI");
    // Back to React: the stored unit applies again.
    ui_mem_set_index(ctx, ui_id(kInspectLangId), 2);
    frame();
    // The choice comes back without being set again, because switching to SwiftUI ignored the
    // stored value and did not clear it.
    EXPECT_TRUE(find("rem"));
    press("Copy React");
    EXPECT_EQ(status(), "Copied React");
}

TEST_F(InspectFrames, TheSecondLanguageNamesTheButtonAndTheToast) {
    tab().selection = {card};
    // Index 1 is HTML + CSS. The button and the message both take the language's display name.
    ui_mem_set_index(ctx, ui_id(kInspectLangId), 1);
    started();
    frame();
    press("Copy HTML + CSS");
    EXPECT_EQ(status(), "Copied HTML + CSS");
}

TEST_F(InspectFrames, AStoredSevenShowsHexAndAChosenFormatShowsFromTheNextFrame) {
    tab().selection = {card};
    // A stored number can lie past the end of the list, here 7; the panel then shows Hex and does
    // not index the list with it.
    ui_mem_set_index(ctx, ui_id(kInspectColorFormatId), 7);
    started();
    frame();
    EXPECT_TRUE(find("Hex"));
    press("Hex");
    press("HSL");
    frame();
    // Choosing a format replaces the bad number with a valid one: HSL is 3.
    EXPECT_EQ(ui_mem_get_index(ctx, ui_id(kInspectColorFormatId)), 3u);
    EXPECT_TRUE(find("HSL")) << "the dropdown shows the new format";
    // RGB is a row of the menu only, so finding it would mean the menu was still open.
    EXPECT_FALSE(find("RGB")) << "the menu closed";
}

TEST_F(InspectFrames, AStaleSelectionShowsNoSectionsAndStillTheCode) {
    // The selection is not empty, so the view for a selected layer is shown although the id finds
    // no layer. Each part must cope with the missing node on its own.
    tab().selection = {NodeId{987654}};
    started();
    frame();
    EXPECT_TRUE(find("Color format"));
    EXPECT_TRUE(find("Copy CSS"));
    EXPECT_TRUE(find("No assets: no export settings, icons or images. Add export settings in the Design tab."));
}

TEST_F(InspectFrames, AnAssetRowExportsThatAssetAlone) {
    // The asset row exists because of this export setting, which also replaces the message for no
    // assets.
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {card}}}));
    tab().selection = {card};
    started();
    frame();
    EXPECT_FALSE(find("No assets: no export settings, icons or images. Add export settings in the Design tab."));
    // An answer without a value is queued before the press that opens the dialog. The checks look
    // only at what was asked for, not at a written file.
    host->answers.push_back(std::nullopt);
    press("Export Card");
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_FALSE(host->dialogs.back().folder_chooser) << "one file: the save dialog";
    EXPECT_EQ(host->dialogs.back().extensions, std::vector<std::string>{"png"});
}

TEST_F(InspectFrames, ReadyListRowsSelectAndZoomAndFollowEdits) {
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"props", {{"devStatus", "readyForDev"}}}}));
    started();
    frame();
    // Taken after the status command, so the counts below cover only what the press sends.
    const std::size_t from = ui.engine.command_log.size();
    press("Go to Card");
    EXPECT_EQ(tab().selection, std::vector<NodeId>{card});
    EXPECT_EQ(commands_named("select.set", from), 1u);
    EXPECT_EQ(commands_named("view.zoomSelection", from), 1u);
    // A click on a row selects and zooms, but does not enter the focus view.
    EXPECT_EQ(commands_named("dev.focus", from), 0u);

    // An edit moves the change counter: the next frame lists the new name without a click.
    tab().selection.clear();
    // This edit goes through the engine, which moves the counter by itself, unlike the direct
    // edits in the cache tests.
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"props", {{"name", "Card v2"}}}}));
    frame();
    frame();
    EXPECT_TRUE(find("Go to Card v2"));
    // The whole text has to match: "Go to Card v2" does not count as "Go to Card", so this proves
    // that the old row is gone.
    EXPECT_FALSE(find("Go to Card"));
}

// The cache is keyed on the document's revision and the chosen filter. Code that changes the
// document without raising the revision keeps seeing the old list.
TEST_F(InspectFrames, ReadyListCacheKeepsItsListUntilTheKeyMoves) {
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"props", {{"devStatus", "completed"}}}}));
    const auto* first = ready_list_items(ui);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->empty()) << "ready for dev only";
    // Filter 1 lists completed layers. The filter is part of the key, so the next call builds a
    // new list although the revision is the same.
    ui.win().dev->ready_filter = 1;
    const auto* completed = ready_list_items(ui);
    ASSERT_EQ(completed->size(), 1u);
    EXPECT_EQ(completed->front().name, "Card");
    // The same key: the same list, even when the document changed under it without a new revision.
    edit(card).name = "Changed behind the counter";
    EXPECT_EQ(ready_list_items(ui)->front().name, "Card");
    // Raised by hand because the direct edit above does not do it; only now is the new name picked
    // up.
    ++tab().revision;
    EXPECT_EQ(ready_list_items(ui)->front().name, "Changed behind the counter");
    ui.win().dev->ready_filter = 7;  // any status
    EXPECT_EQ(ready_list_items(ui)->size(), 1u);
    // The filter is limited before it enters the key: 7 is stored as 2, so all numbers past the
    // end share one cached list.
    EXPECT_EQ(ui.win().dev->ready_list_cache->key.input, 2u);
}

// Revision, layer and language together form the key. Each is changed in turn below, and after
// each change the result must equal freshly generated code.
TEST_F(InspectFrames, LayerCodeIsCachedPerDocumentChangeLayerAndLanguage) {
    const std::string css = inspect_layer_code(ui, card, CodeLanguage::css);
    EXPECT_EQ(css, dev_code_for_layer(*tab().document, card, CodeLanguage::css));
    edit(card).name = "Renamed";
    EXPECT_EQ(inspect_layer_code(ui, card, CodeLanguage::css), css) << "same key: the cached code";
    // Another language at the same revision is a different key, so this code is generated now,
    // after the rename.
    EXPECT_EQ(inspect_layer_code(ui, card, CodeLanguage::react),
              dev_code_for_layer(*tab().document, card, CodeLanguage::react));
    ++tab().revision;
    EXPECT_EQ(inspect_layer_code(ui, card, CodeLanguage::css),
              dev_code_for_layer(*tab().document, card, CodeLanguage::css));
    // An id that finds no layer is passed on to the generator and gives the same result as calling
    // it directly.
    EXPECT_EQ(inspect_layer_code(ui, NodeId{424242}, CodeLanguage::css),
              dev_code_for_layer(*tab().document, NodeId{424242}, CodeLanguage::css));
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// Two frames directly on the page and one nested in the first. The nesting is what separates them:
// only a frame outside other frames can have a status here.
struct StatusFrames : test::SectionFrames {
    NodeId a = 0, b = 0, inner = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        a = add(FrameKind{}, 0, 0, 100, 100);
        b = add(FrameKind{}, 200, 0, 100, 100);
        inner = add(FrameKind{}, 10, 10, 20, 20, a);
        ui.win().right_tab = RightTab::Inspect;
    }
};

TEST_F(StatusFrames, StatusTextsOfTheSharedState) {
    const Document& d = *tab().document;
    const std::vector<NodeId> none;
    // No layers means no shared state, so the answer is the same as for layers that differ.
    // Missing ids are dropped first, which makes a list of only unknown ids equal to an empty one.
    EXPECT_EQ(dev_status_text(d, none), "Mixed");
    EXPECT_EQ(dev_status_text(d, std::vector<NodeId>{424242}), "Mixed") << "no id found";
    EXPECT_EQ(dev_status_text(d, std::vector<NodeId>{a, 424242}), "No status") << "missing ids are skipped";
    // From the first edit on, each check fetches the document from tab() again and does not rely
    // on d still being the current one.
    edit(a).dev_status = DevStatus::readyForDev;
    EXPECT_EQ(dev_status_text(*tab().document, std::vector<NodeId>{a}), "Ready for dev");
    edit(b).dev_status = DevStatus::readyForDev;
    edit(b).dev_changed = true;
    // The flag decides the text: this frame is still ready for dev, yet "Changed" is shown
    // instead.
    EXPECT_EQ(dev_status_text(*tab().document, std::vector<NodeId>{b}), "Changed");
    // Both frames have the same status, so the comparison has to include the flag as well as the
    // status.
    EXPECT_EQ(dev_status_text(*tab().document, std::vector<NodeId>{a, b}), "Mixed") << "differ in the flag only";
    edit(a).dev_status = DevStatus::completed;
    EXPECT_EQ(dev_status_text(*tab().document, std::vector<NodeId>{a}), "Completed");
    EXPECT_TRUE(dev_status_target(*tab().document, *doc_node(*tab().document, a)));
    EXPECT_FALSE(dev_status_target(*tab().document, *doc_node(*tab().document, inner))) << "a frame inside a frame";
}

TEST_F(StatusFrames, AChosenStatusReachesTheLayersWithOneCommand) {
    tab().selection = {a};
    started();
    frame();
    EXPECT_TRUE(find("Focus view"));
    // The selector shows the current status, and pressing that text opens its menu.
    press("No status");
    press("Completed");
    EXPECT_EQ(last().id, "node.set");
    // The ids go as a list even for one layer, the same form that serves a selection of several.
    EXPECT_EQ(args(), (Json{{"ids", {a}}, {"props", {{"devStatus", "completed"}}}}));
    EXPECT_EQ(node(a).dev_status, DevStatus::completed);
    frame();
    EXPECT_TRUE(find("Completed"));
    EXPECT_FALSE(find("Ready for dev")) << "the menu closed";

    // Two frames: the selector for both and no button row.
    tab().selection = {a, b};
    frame();
    frame();
    // One frame is completed and the other has no status, so the selector has no single text to
    // show. The focus view needs one frame, hence no button.
    EXPECT_TRUE(find("Mixed"));
    EXPECT_FALSE(find("Focus view"));
}

TEST_F(StatusFrames, FocusViewLeavesItsButtonOutOnceFocused) {
    tab().selection = {a};
    started();
    frame();
    press("Focus view");
    EXPECT_EQ(last().id, "dev.focus");
    EXPECT_EQ(tab().focused_frame, a);
    frame();
    // The button depends on the focused frame, so it takes a new frame for it to go.
    EXPECT_FALSE(find("Focus view"));
    // A frame inside another frame has no status section at all.
    tab().selection = {inner};
    frame();
    frame();
    // This layer was never given a status, so a selector would read "No status"; its absence shows
    // that the section is left out.
    EXPECT_FALSE(find("No status"));
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

struct FocusBarFrames : test::SectionFrames {
    NodeId a = 0, b = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        a = add(FrameKind{}, 0, 0, 100, 100);
        b = add(FrameKind{}, 200, 0, 100, 100);
        edit(a).name = "First";
        edit(b).name = "Second";
        ui.win().canvas_rect = {0, 0, 1000, 800};
        // Both frames are marked ready, which gives the bar a list of two to count and step
        // through.
        for (NodeId id : {a, b})
            EXPECT_TRUE(ui.engine.execute("node.set", Json{{"ids", {id}}, {"props", {{"devStatus", "readyForDev"}}}}));
    }
};

TEST_F(FocusBarFrames, ShowsOnlyForAFocusOnTheCurrentPage) {
    // Nothing is focused yet. Each case below stores an id directly, without the command, so that
    // ids the command might refuse can be tried too.
    EXPECT_EQ(dev_focus_shown(tab()), std::nullopt);
    tab().focused_frame = a;
    EXPECT_EQ(dev_focus_shown(tab()), a);
    tab().focused_frame = NodeId{999999};
    EXPECT_EQ(dev_focus_shown(tab()), std::nullopt) << "a layer the document lacks";
    const NodeId other = *doc_add_page(doc_mut(tab()), "Other");
    // The last argument makes the new page the parent. The page shown is still the first one, so
    // this layer exists but must not count.
    const NodeId there = add(FrameKind{}, 0, 0, 10, 10, other);
    tab().focused_frame = there;
    EXPECT_EQ(dev_focus_shown(tab()), std::nullopt) << "on another page";
}

TEST_F(FocusBarFrames, StepsAndExitSendTheirCommands) {
    ASSERT_TRUE(ui.engine.execute("dev.focus", Json{{"id", a}}));
    started();
    frame();
    EXPECT_TRUE(find("1 of 2"));
    EXPECT_TRUE(find("First"));
    press("Next ready for dev");
    EXPECT_EQ(last().id, "dev.focus");
    // Only the direction is sent; the engine works out the next frame from the one now in focus.
    EXPECT_EQ(args(), (Json{{"direction", "next"}}));
    EXPECT_EQ(tab().focused_frame, b);
    frame();
    EXPECT_TRUE(find("2 of 2"));
    press("Next ready for dev");
    // The list has two entries, so the step from "2 of 2" goes back to "1 of 2" and does not stop
    // at the end.
    EXPECT_EQ(tab().focused_frame, a) << "wraps to the first";
    frame();
    press("Exit focus view (Esc)");
    EXPECT_EQ(last().id, "dev.unfocus");
    EXPECT_FALSE(tab().focused_frame);
    frame();
    EXPECT_FALSE(find("Exit focus view (Esc)"));
}

TEST_F(FocusBarFrames, ChangedLayersOfferCompare) {
    ASSERT_TRUE(ui.engine.execute("dev.focus", Json{{"id", a}}));
    started();
    frame();
    EXPECT_FALSE(find("Compare changes"));
    edit(a).dev_changed = true;
    // The flag was set directly on the layer, so the revision is raised by hand to mark the
    // document as changed before the next frame.
    ++tab().revision;
    frame();
    EXPECT_TRUE(find("Compare changes"));
    press("Compare changes");
    EXPECT_EQ(last().id, "dev.compare");
    // The same command can also carry false in "show", which is why the button states the wanted
    // state explicitly.
    EXPECT_EQ(args(), (Json{{"id", a}, {"show", true}}));
}

}  // namespace
}  // namespace zelto::shell
