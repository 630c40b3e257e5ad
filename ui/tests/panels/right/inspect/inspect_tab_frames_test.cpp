// Whole frames of the Inspect tab with the accessibility tree on: the layer's header and sections, the
// colour format and code choices, the copy controls with a recording clipboard, the assets and the
// ready-for-dev list with nothing selected, the caches' keys, the handoff status and the focus view bar;
// the annotation sections with the commands they send and the canvas cards read from the painter; the
// "Connect to code" section with its live template preview.
#include <gtest/gtest.h>

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "panels/right/design/component_panel_fixture.hpp"
#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/canvas/overlays/annotations.hpp"
#include "panels/right/inspect/annotations.hpp"
#include "panels/right/inspect/code_connect.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/bridge.hpp"
#include "canvas/overlays/focus_bar.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// Fixture with a single red rectangle, 24 by 40 at (10, 20), and the Inspect tab open. Nothing is
// selected here, so each test sets the selection and any stored choices before it draws its first
// frame. The width of 24 is the number the code and unit tests look for.
struct InspectFrames : test::SectionFrames {
    NodeId card = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        card = add(RectangleKind{}, 10, 20, 24, 40);
        edit(card).name = "Card";
        edit(card).set_fills({doc_solid_paint({1, 0, 0, 1})});
        ui.main_window.panels.right_tab = RightTab::Inspect;
    }
    // Counts the log entries with this id from index `from` on. Take the log's size before an
    // action and pass it in, and entries written while the test was being set up stay out of the
    // count.
    std::size_t commands_named(std::string_view id, std::size_t from = 0) {
        std::size_t n = 0;
        const std::vector<LogEntry>& log = engine_command_log(ui.engine);
        for (std::size_t i = from; i < log.size(); ++i) n += log[i].id == id;
        return n;
    }
    // With no status set this gives an empty string, so a missing toast shows up as a failed
    // comparison and not as a read through an empty value.
    std::string status() { return ui.status ? ui.status->text : ""; }
};

// The selection stays empty on purpose: the hints and the ready list take the place of the layer's
// header, so the format choice and the copy button must both be absent.
TEST_F(InspectFrames, EmptySelectionShowsTheHintsAndTheReadyList) {
    started();
    frame();
    EXPECT_TRUE(find("Select a layer to see its properties and code"));
    EXPECT_TRUE(find("Hover other layers to measure the distance"));
    EXPECT_TRUE(find("Nothing here yet. Set a frame's status to list it."));
    EXPECT_FALSE(find("Copy CSS"));
    EXPECT_FALSE(find("Color format"));
}

// Copies the card's code twice, first in px and then in rem. The clipboard keeps a list of all
// writes, so its size shows that one press makes exactly one write.
TEST_F(InspectFrames, CopyButtonPutsTheShownCodeOnTheClipboardOnce) {
    tab().selection = {card};
    started();
    frame();
    EXPECT_FALSE(find("Select a layer to see its properties and code"));
    EXPECT_TRUE(find("Color format"));
    press("Copy CSS");
    ASSERT_EQ(host->clipboard.size(), 1u);
    EXPECT_EQ(host->clipboard.back(), dev_code_for_layer(*tab().document, card, CodeLanguage::css));
    // The card is 24 wide, so the px code must hold 24px. With rem on, the same width at 16 to the
    // unit is 24 / 16 = 1.5rem, and no 24px may remain.
    EXPECT_NE(host->clipboard.back().find("24px"), std::string::npos) << host->clipboard.back();
    EXPECT_EQ(status(), "Copied CSS");

    // rem: what the box shows is what is copied.
    ui_mem_set_bool(ctx, ui_id(kInspectRemId), true);
    // The unit was written straight into the interface's memory, so a frame is drawn before the
    // next press to let the panel show the code in rem.
    frame();
    press("Copy CSS");
    ASSERT_EQ(host->clipboard.size(), 2u);
    EXPECT_NE(host->clipboard.back().find("1.5rem"), std::string::npos) << host->clipboard.back();
    EXPECT_EQ(host->clipboard.back().find("24px"), std::string::npos) << host->clipboard.back();
}

TEST_F(InspectFrames, APropertyRowCopiesItsValue) {
    tab().selection = {card};
    started();
    frame();
    // The expected value comes from the same sections the engine gives for this layer, so the test
    // doesn't depend on which property happens to stand first.
    const std::vector<InspectSection> sections = dev_inspect_sections(*tab().document, card);
    ASSERT_FALSE(sections.empty());
    ASSERT_FALSE(sections.front().rows.empty());
    const std::string value = sections.front().rows.front().value;
    press("Copy " + value);
    ASSERT_EQ(host->clipboard.size(), 1u);
    EXPECT_EQ(host->clipboard.back(), value);
    EXPECT_EQ(status(), "Copied " + value);
}

// A property row's "Copy" tip stays off the rows below it: at the pointer it covered the next value.
TEST_F(InspectFrames, APropertyRowsTipLeavesTheNextRowsValueInSight) {
    tab().selection = {card};
    started();
    frame();
    const std::vector<InspectSection> sections = dev_inspect_sections(*tab().document, card);
    ASSERT_FALSE(sections.empty());
    ASSERT_GE(sections.front().rows.size(), 2u);
    const auto first = find("Copy " + sections.front().rows[0].value);
    const auto next = find("Copy " + sections.front().rows[1].value);
    ASSERT_TRUE(first && next);
    const UiVec2 p = mid(*first);
    // The move event brings the pointer onto the row; the three still frames after it give the tip
    // time to open and settle at its final place.
    frame(p, false, {zelto::test::moved(p)});
    for (int i = 0; i < 3; ++i) frame(p, false, {});
    // This is the name ImGui itself gives its first tooltip window. A window can still be found by
    // name after it was last shown, so Active is checked as well before its rectangle is used.
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_TRUE(tip && tip->Active) << "no tip over the row";
    const UiRect shown{tip->Pos.x, tip->Pos.y, tip->Pos.x + tip->Size.x, tip->Pos.y + tip->Size.y};
    // Two rectangles overlap when their spans cross on both axes. The comparisons are strict, so a
    // tip ending at y 100 above a row that starts at y 100 doesn't count as covering it.
    const bool covers = shown.x0 < next->x1 && next->x0 < shown.x1 && shown.y0 < next->y1 && next->y0 < shown.y1;
    EXPECT_FALSE(covers) << "tip " << shown.x0 << "," << shown.y0 << "-" << shown.x1 << "," << shown.y1 << " over the row at "
                         << next->x0 << "," << next->y0 << "-" << next->x1 << "," << next->y1;
}

// A layout's words show in the interface's language; numbers stay as they are, and the copy is what the
// engine wrote.
TEST_F(InspectFrames, ALayoutsWordsShowInTheInterfacesLanguage) {
    // A vertical layout with a gap of 8 gives both kinds of row: words that are translated, and a
    // number that reads the same in either language.
    const NodeId stack = add(FrameKind{}, 100, 20, 80, 80);
    AutoLayout layout;
    layout.mode = LayoutMode::vertical;
    layout.gap = 8;
    edit(stack).set_layout(layout);
    tab().selection = {stack};
    std::uint8_t de = 0;
    for (std::size_t i = 0; i < ui_languages().size(); ++i)
        if (ui_languages()[i].code == "de") de = static_cast<std::uint8_t>(i);
    // Zero doubles as the result of a search that found nothing, so this also requires that German
    // isn't the first language in the list.
    ASSERT_NE(de, 0);
    started();
    // The language outlives this test's frames, so the findings are gathered into flags and the
    // old language is put back before the expectations. The ASSERT below can then end the test
    // without leaving German on for the next one.
    const std::uint8_t was = ui_current_language();
    ui_set_current_language(de);
    frame();
    const bool vertical = find("Vertikal kopieren").has_value();
    const bool align = find("Anfang, Anfang kopieren").has_value();
    const bool gap = find("8 kopieren").has_value();
    // Looks for the untranslated words inside the German sentence, which is how a value that
    // missed its translation would read.
    const bool english = find("Vertical kopieren").has_value() || find("start, start kopieren").has_value();
    if (align) press("Anfang, Anfang kopieren");
    ui_set_current_language(was);
    EXPECT_TRUE(vertical);
    EXPECT_TRUE(align);
    EXPECT_TRUE(gap);
    EXPECT_FALSE(english);
    ASSERT_FALSE(host->clipboard.empty());
    // The row read "Anfang, Anfang" when it was pressed, yet the clipboard holds the engine's own
    // words: translation applies to what is shown and not to what is copied.
    EXPECT_EQ(host->clipboard.back(), "start, start");
}

TEST_F(InspectFrames, SwiftUiHidesTheUnitAndKeepsPxWhateverIsStored) {
    tab().selection = {card};
    // Both choices are stored before the first frame, so the panel meets the pair of rem and
    // SwiftUI at once, as it would with values kept from earlier use.
    ui_mem_set_bool(ctx, ui_id(kInspectRemId), true);
    ui_mem_set_index(ctx, ui_id(kInspectLangId), 4);
    started();
    frame();
    EXPECT_FALSE(find("rem")) << "no unit choice for SwiftUI";
    press("Copy SwiftUI");
    ASSERT_EQ(host->clipboard.size(), 1u);
    // The expected code comes straight from the engine with no unit conversion, so a stored rem
    // flag that still had an effect would make the two differ.
    EXPECT_EQ(host->clipboard.back(), dev_code_for_layer(*tab().document, card, CodeLanguage::swiftui));
    EXPECT_EQ(status(), "Copied SwiftUI");
    // Back to React: the stored unit applies again.
    ui_mem_set_index(ctx, ui_id(kInspectLangId), 2);
    // The rem flag was never cleared while SwiftUI was chosen. Finding the unit choice again under
    // React shows that it was merely hidden.
    frame();
    EXPECT_TRUE(find("rem"));
    press("Copy React");
    EXPECT_EQ(status(), "Copied React");
}

TEST_F(InspectFrames, TheSecondLanguageNamesTheButtonAndTheToast) {
    tab().selection = {card};
    // Index 1 is HTML + CSS. The button and the toast must take the language's name from the same
    // choice, so both texts are checked.
    ui_mem_set_index(ctx, ui_id(kInspectLangId), 1);
    started();
    frame();
    press("Copy HTML + CSS");
    EXPECT_EQ(status(), "Copied HTML + CSS");
}

TEST_F(InspectFrames, AStoredSevenShowsHexAndAChosenFormatShowsFromTheNextFrame) {
    tab().selection = {card};
    // An index of 7 fits none of the formats offered, so the dropdown falls back to Hex and still
    // has a label to press.
    ui_mem_set_index(ctx, ui_id(kInspectColorFormatId), 7);
    started();
    frame();
    EXPECT_TRUE(find("Hex"));
    // The first press opens the dropdown by its current label and the second picks from the open
    // menu. HSL is stored as index 3, and a further frame is drawn before the dropdown's label is
    // read.
    press("Hex");
    press("HSL");
    frame();
    EXPECT_EQ(ui_mem_get_index(ctx, ui_id(kInspectColorFormatId)), 3u);
    EXPECT_TRUE(find("HSL")) << "the dropdown shows the new format";
    // RGB isn't the chosen format, so it could be on screen only as a row of an open menu.
    EXPECT_FALSE(find("RGB")) << "the menu closed";
}

TEST_F(InspectFrames, AStaleSelectionShowsNoSectionsAndStillTheCode) {
    // The id belongs to no layer in the document. The selection still isn't empty, so the panel
    // keeps its format choice and copy button in place of the hints shown when nothing is
    // selected.
    tab().selection = {NodeId{987654}};
    started();
    frame();
    EXPECT_TRUE(find("Color format"));
    EXPECT_TRUE(find("Copy CSS"));
    EXPECT_TRUE(find("No assets: no export settings, icons or images. Add export settings in the Design tab."));
}

TEST_F(InspectFrames, AnAssetRowExportsThatAssetAlone) {
    // Gives the card an export setting without naming a format. The png extension expected from
    // the dialog below is therefore the default one.
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {card}}}));
    tab().selection = {card};
    started();
    frame();
    EXPECT_FALSE(find("No assets: no export settings, icons or images. Add export settings in the Design tab."));
    // The dialog's answer has to be queued before the press that opens it. An empty answer means
    // no path was chosen, so the test looks at what was asked for and not at a written file.
    host->answers.push_back(std::nullopt);
    press("Export Card");
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_FALSE(host->dialogs.back().folder_chooser) << "one file: the save dialog";
    EXPECT_EQ(host->dialogs.back().extensions, std::vector<std::string>{"png"});
}

// "Export all" with several assets asks for a folder; with one, for the file.
TEST_F(InspectFrames, ExportAllAsksForAFolderForSeveralAssets) {
    const NodeId badge = add(RectangleKind{}, 60, 20, 10, 10);
    edit(badge).name = "Badge";
    // Both layers get a setting in one command, so the section holds two assets and the same
    // button has to choose between a folder and a file.
    ASSERT_TRUE(ui.engine.execute("export.add", Json{{"ids", {card, badge}}}));
    tab().selection = {card, badge};
    started();
    frame();
    ASSERT_TRUE(find("Export Card"));
    ASSERT_TRUE(find("Export Badge"));
    host->answers.push_back(std::nullopt);
    press("Export all");
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_TRUE(host->dialogs.back().folder_chooser) << "two files: a folder";

    // Narrowing the selection to one layer changes the answer the button must give. Frames are
    // drawn first so that the asset list follows the new selection before the press.
    tab().selection = {card};
    frame();
    frame();
    host->answers.push_back(std::nullopt);
    press("Export all");
    // The host keeps all requests, so the second dialog makes the size 2 and back() is the new
    // one.
    ASSERT_EQ(host->dialogs.size(), 2u);
    EXPECT_FALSE(host->dialogs.back().folder_chooser) << "one file: the save dialog";
}

TEST_F(InspectFrames, ReadyListRowsSelectAndZoomAndFollowEdits) {
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"props", {{"devStatus", "readyForDev"}}}}));
    started();
    frame();
    // Taken after the status command and the first frame, so the counts below cover the press
    // alone.
    const std::size_t from = engine_command_log(ui.engine).size();
    press("Go to Card");
    EXPECT_EQ(tab().selection, std::vector<NodeId>{card});
    EXPECT_EQ(commands_named("select.set", from), 1u);
    EXPECT_EQ(commands_named("view.zoomSelection", from), 1u);
    // A click on the row selects and zooms but must not enter the focus view, which has a command
    // of its own.
    EXPECT_EQ(commands_named("dev.focus", from), 0u);

    // An edit moves the change counter: the next frame lists the new name without a click.
    tab().selection.clear();
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"props", {{"name", "Card v2"}}}}));
    frame();
    frame();
    EXPECT_TRUE(find("Go to Card v2"));
    // The old label is a prefix of the new one, so this holds because find compares whole labels.
    // With a match on part of the text, "Go to Card v2" would be taken for it.
    EXPECT_FALSE(find("Go to Card"));
}

// A list longer than the panel draws only the rows in view, 28 points apart, and keeps its full height,
// so the panel scrolls to the last row.
TEST_F(InspectFrames, ALongReadyListDrawsTheRowsInViewAndScrollsToTheLast) {
    // The frames are 100 wide and start 300 apart, so they stand side by side on the page without
    // touching, and 150 of them make a list far longer than the panel.
    for (int i = 0; i < 150; ++i) {
        const NodeId f = add(FrameKind{}, 300.0 * i, 0, 100, 100);
        edit(f).name = "Frame " + std::to_string(i);
        edit(f).dev_status = DevStatus::readyForDev;
    }
    // The names and statuses were written straight into the layers, past the commands, so the
    // counter the list's cache depends on has to be moved by hand.
    ++tab().revision;
    started();
    frame();
    const std::optional<UiRect> top = find("Go to Frame 0");
    ASSERT_TRUE(top);
    std::size_t drawn = 0;
    while (drawn < 150 && find("Go to Frame " + std::to_string(drawn))) ++drawn;
    EXPECT_LT(drawn, 150u) << "rows below the panel were drawn";
    EXPECT_GT(drawn, 10u);
    // The loop above stopped at the first gap. Checking all the later rows too proves that the
    // drawn rows are one unbroken run from the top.
    for (std::size_t i = drawn; i < 150; ++i) EXPECT_FALSE(find("Go to Frame " + std::to_string(i))) << i;
    const std::optional<UiRect> last = find("Go to Frame " + std::to_string(drawn - 1));
    ASSERT_TRUE(last);
    // Measures from the first row to the last one drawn: with 15 rows drawn, the last starts 28 *
    // 14 = 392 points below the first. Rows left out must not shift those that are drawn.
    EXPECT_FLOAT_EQ(last->y0 - top->y0, 28.0f * static_cast<float>(drawn - 1));

    // The wheel over the panel brings the last row in, at its place in the full list.
    const UiVec2 over{top->x0 + 20, top->y0};
    // The limit of 200 turns ends the loop when the last row can't be reached, so a broken scroll
    // fails at the assertion below and doesn't hang the run.
    for (int turn = 0; turn < 200 && !find("Go to Frame 149"); ++turn) {
        // ImGui uses up the wheel value with each frame, so it is set again for the next one. A
        // negative value scrolls down.
        ImGui::GetIO().MouseWheel = -5;
        frame(over);
    }
    const std::optional<UiRect> end = find("Go to Frame 149");
    ASSERT_TRUE(end) << "the last row never came into view";
    const std::optional<UiRect> before = find("Go to Frame 148");
    ASSERT_TRUE(before);
    // Neighbouring rows keep their 28 points at the end of the scroll too, so the rows skipped
    // above them still take up their full height.
    EXPECT_FLOAT_EQ(end->y0 - before->y0, 28.0f);
    EXPECT_FALSE(find("Go to Frame 0")) << "the first row is out of view";
    const std::size_t from = engine_command_log(ui.engine).size();
    press("Go to Frame 149");
    EXPECT_EQ(commands_named("select.set", from), 1u);
    ASSERT_EQ(tab().selection.size(), 1u);
    // Compares the selected layer's name with the pressed row, which catches a row that is drawn
    // in the right place but stands for another entry.
    EXPECT_EQ(node(tab().selection.front()).name, "Frame 149");
}

TEST_F(InspectFrames, ReadyListCacheKeepsItsListUntilTheKeyMoves) {
    ASSERT_TRUE(ui.engine.execute("node.set", Json{{"ids", {card}}, {"props", {{"devStatus", "completed"}}}}));
    // Called directly, with no frame drawn, so the test controls exactly when the list is asked
    // for. The result is read before the next call, because a call under another key works out a
    // new list.
    const auto* first = ready_list_items(main_window_frame(ui));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->empty()) << "ready for dev only";
    // The filter is part of the cache's key: 0 lists layers ready for development and 1 the
    // completed ones. Changing it is enough to get another list, with no new revision.
    ui.main_window.dev->ready_filter = 1;
    const auto* completed = ready_list_items(main_window_frame(ui));
    ASSERT_EQ(completed->size(), 1u);
    EXPECT_EQ(completed->front().name, "Card");
    // The same key: the same list, even when the document changed under it without a new revision.
    edit(card).name = "Changed behind the counter";
    // The old name is the wanted result here. It proves that the list was kept and not worked out
    // again, which looking at an unchanged document couldn't show.
    EXPECT_EQ(ready_list_items(main_window_frame(ui))->front().name, "Card");
    ++tab().revision;
    EXPECT_EQ(ready_list_items(main_window_frame(ui))->front().name, "Changed behind the counter");
    ui.main_window.dev->ready_filter = 7;  // any status
    EXPECT_EQ(ready_list_items(main_window_frame(ui))->size(), 1u);
    // The stored 7 reaches the key as 2, the number for any status, so all values out of range
    // share one key and don't each make a list of their own.
    EXPECT_EQ(ui.main_window.dev->ready_list_cache->key.input, 2u);
}

TEST_F(InspectFrames, LayerCodeIsCachedPerDocumentChangeLayerAndLanguage) {
    const std::string css = inspect_layer_code(main_window_frame(ui), card, CodeLanguage::css);
    EXPECT_EQ(css, dev_code_for_layer(*tab().document, card, CodeLanguage::css));
    // Renames the layer without moving the revision, so cached code and fresh code can be told
    // apart from here on.
    edit(card).name = "Renamed";
    EXPECT_EQ(inspect_layer_code(main_window_frame(ui), card, CodeLanguage::css), css) << "same key: the cached code";
    // Another language under the same revision is another key, so this code is generated now and
    // already holds the new name, while the CSS above still holds the old one.
    EXPECT_EQ(inspect_layer_code(main_window_frame(ui), card, CodeLanguage::react),
              dev_code_for_layer(*tab().document, card, CodeLanguage::react));
    ++tab().revision;
    EXPECT_EQ(inspect_layer_code(main_window_frame(ui), card, CodeLanguage::css),
              dev_code_for_layer(*tab().document, card, CodeLanguage::css));
    // An id the document lacks goes the same way as a real one and must give what the engine gives
    // for it, not the code kept for the card.
    EXPECT_EQ(inspect_layer_code(main_window_frame(ui), NodeId{424242}, CodeLanguage::css),
              dev_code_for_layer(*tab().document, NodeId{424242}, CodeLanguage::css));
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// Fixture with two frames on the page and a third inside the first. A status belongs to the outer
// ones, and the inner one shows that the section stays away from nested frames.
struct StatusFrames : test::SectionFrames {
    NodeId a = 0, b = 0, inner = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        a = add(FrameKind{}, 0, 0, 100, 100);
        b = add(FrameKind{}, 200, 0, 100, 100);
        inner = add(FrameKind{}, 10, 10, 20, 20, a);
        ui.main_window.panels.right_tab = RightTab::Inspect;
    }
};

TEST_F(StatusFrames, StatusTextsOfTheSharedState) {
    const Document& d = *tab().document;
    const std::vector<NodeId> none;
    // No layers means no shared state, so the text is the same as for layers that differ. A caller
    // can't tell the two cases apart by this text.
    EXPECT_EQ(dev_status_text(d, none), "Mixed");
    EXPECT_EQ(dev_status_text(d, std::vector<NodeId>{424242}), "Mixed") << "no id found";
    // The id that isn't found doesn't count as a layer that differs: the frame that is left
    // decides alone, and it has no status.
    EXPECT_EQ(dev_status_text(d, std::vector<NodeId>{a, 424242}), "No status") << "missing ids are skipped";
    edit(a).dev_status = DevStatus::readyForDev;
    // From here on the document is fetched from the tab again instead of through d, so the check
    // reads the edited one even if an edit put another document in its place.
    EXPECT_EQ(dev_status_text(*tab().document, std::vector<NodeId>{a}), "Ready for dev");
    edit(b).dev_status = DevStatus::readyForDev;
    edit(b).dev_changed = true;
    // The changed flag takes over the text: the status is still ready for development, but the
    // word shown is the one for the change.
    EXPECT_EQ(dev_status_text(*tab().document, std::vector<NodeId>{b}), "Changed");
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
    // The selector carries the current status as its label, so the first press opens the menu and
    // the second picks from it.
    press("No status");
    press("Completed");
    EXPECT_EQ(last().id, "node.set");
    // Compares the whole argument object, so a command that sent further properties along would
    // fail here too.
    EXPECT_EQ(args(), (Json{{"ids", {a}}, {"props", {{"devStatus", "completed"}}}}));
    EXPECT_EQ(node(a).dev_status, DevStatus::completed);
    frame();
    EXPECT_TRUE(find("Completed"));
    EXPECT_FALSE(find("Ready for dev")) << "the menu closed";

    // Two frames: the selector for both and no button row.
    tab().selection = {a, b};
    frame();
    frame();
    // The first frame is completed and the second has no status, so the selector shows the word
    // for layers that differ.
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
    EXPECT_FALSE(find("Focus view"));
    // A frame inside another frame has no status section at all.
    tab().selection = {inner};
    frame();
    frame();
    // The inner frame has no status, so "No status" is the label its selector would carry if the
    // section were drawn.
    EXPECT_FALSE(find("No status"));
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// Fixture for the bar over the canvas: two named frames, both ready for development, so that
// stepping has a first and a last place.
struct FocusBarFrames : test::SectionFrames {
    NodeId a = 0, b = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        a = add(FrameKind{}, 0, 0, 100, 100);
        b = add(FrameKind{}, 200, 0, 100, 100);
        edit(a).name = "First";
        edit(b).name = "Second";
        // The canvas area is filled in by hand so that the bar has a canvas of known size before
        // the first frame.
        ui.main_window.canvas.canvas_rect = {0, 0, 1000, 800};
        for (NodeId id : {a, b})
            EXPECT_TRUE(ui.engine.execute("node.set", Json{{"ids", {id}}, {"props", {{"devStatus", "readyForDev"}}}}));
    }
};

// Asks the rule directly, without frames: a focus counts when its layer exists and lies on the
// current page. In all other cases nothing is returned, even though the tab still holds the id.
TEST_F(FocusBarFrames, ShowsOnlyForAFocusOnTheCurrentPage) {
    EXPECT_EQ(dev_focus_shown(tab()), std::nullopt);
    tab().focused_frame = a;
    EXPECT_EQ(dev_focus_shown(tab()), a);
    tab().focused_frame = NodeId{999999};
    EXPECT_EQ(dev_focus_shown(tab()), std::nullopt) << "a layer the document lacks";
    const NodeId other = *doc_add_page(doc_mut(tab()), "Other");
    // The new page is passed as the parent, so this frame exists in the document but not on the
    // page the tab shows.
    const NodeId there = add(FrameKind{}, 0, 0, 10, 10, other);
    tab().focused_frame = there;
    EXPECT_EQ(dev_focus_shown(tab()), std::nullopt) << "on another page";
}

TEST_F(FocusBarFrames, StepsAndExitSendTheirCommands) {
    // Focus is entered through the command before the first frame, so the bar has to be there from
    // the start, at place 1 of the 2 ready frames.
    ASSERT_TRUE(ui.engine.execute("dev.focus", Json{{"id", a}}));
    started();
    frame();
    EXPECT_TRUE(find("1 of 2"));
    EXPECT_TRUE(find("First"));
    press("Next ready for dev");
    EXPECT_EQ(last().id, "dev.focus");
    // The step names a direction and no layer, so the engine works out the next frame from the one
    // in focus. The bar doesn't decide where to go.
    EXPECT_EQ(args(), (Json{{"direction", "next"}}));
    EXPECT_EQ(tab().focused_frame, b);
    frame();
    EXPECT_TRUE(find("2 of 2"));
    press("Next ready for dev");
    // The second step starts from 2 of 2, so there is no further frame and the engine goes round
    // to the first.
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
    // The flag is written past the commands, so the revision is moved with it. Without that,
    // nothing would tell the kept results that the layer is different.
    edit(a).dev_changed = true;
    ++tab().revision;
    frame();
    EXPECT_TRUE(find("Compare changes"));
    press("Compare changes");
    EXPECT_EQ(last().id, "dev.compare");
    // The command names the focused layer and asks for the comparison to be shown outright, so the
    // result doesn't depend on whether it was open before.
    EXPECT_EQ(args(), (Json{{"id", a}, {"show", true}}));
}

// ---- Whole frames

struct AnnotationFrames : test::SectionFrames {
    NodeId card = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        // This card is a frame, not a rectangle, but keeps the same 24 by 40 at (10, 20). Its
        // top-right corner is therefore (34, 20), which the canvas tests measure from, and a
        // pinned width reads 24.
        card = add(FrameKind{}, 10, 20, 24, 40);
        edit(card).name = "Card";
        ui.main_window.panels.right_tab = RightTab::Inspect;
    }
    // An ASSERT in a helper leaves the helper and not the test that called it, so after a failure
    // the test goes on and the id in the message tells which command failed.
    void run_ok(std::string_view id, Json args) { ASSERT_TRUE(ui.engine.execute(id, std::move(args))) << id; }
    // Looks the layer up anew on each call, so a check after a command reads the present layer and
    // not a reference taken before it.
    const Node& layer() { return node(card); }
    // Types a new name over the first category's and presses Enter.
    void rename(std::string_view text) {
        // A click selects the whole name, so the typing replaces it.
        click_at(mid(widget(ui_id_child(ui_id("cat_name", "development"), "click"))));
        type(text);
        enter();
    }
    // Commits the focused text area: a press beside it takes the keyboard away.
    void commit_beside(std::string_view field) {
        const std::optional<UiRect> r = find(field);
        ASSERT_TRUE(r) << field;
        // Presses 8 points left of the field at half its height: for a field from y 40 to 60 that
        // starts at x 100, the press lands at (92, 50).
        click_at({r->x0 - 8, (r->y0 + r->y1) / 2});
    }
};

TEST_F(AnnotationFrames, CategoriesSectionAddsRenamesDeletesAndSetsTheFilter) {
    started();
    frame();
    EXPECT_TRUE(find("All categories")) << "the filter drop-down";
    press("Add a category");
    EXPECT_EQ(last().id, "annotation.addCategory");
    EXPECT_EQ(args(), (Json{{"name", "Category 1"}}));
    frame();
    // The document starts with four categories, so the added one makes five.
    EXPECT_EQ(cmd_annotation_categories(*tab().document).size(), 5u);

    // A name typed with spaces around it is sent trimmed; spaces alone send nothing.
    const std::size_t before = engine_command_log(ui.engine).size();
    // A blank name must be dropped before a command is made, which the unchanged size of the log
    // shows.
    rename("   ");
    EXPECT_EQ(engine_command_log(ui.engine).size(), before);
    rename("  Dev  ");
    EXPECT_EQ(last().id, "annotation.editCategory");
    EXPECT_EQ(args(), (Json{{"id", "development"}, {"name", "Dev"}}));

    // Each category has a delete button with this same name. With no index given the first one is
    // pressed, which belongs to "development", as the arguments below confirm.
    press("Delete category (its annotations stay)");
    EXPECT_EQ(last().id, "annotation.removeCategory");
    EXPECT_EQ(args(), (Json{{"id", "development"}}));

    frame();
    press("All categories");
    press("No category");
    // The filter stores an id and not the label: "none" stands for annotations without a category,
    // and "all" switches the filter off.
    EXPECT_EQ(ui.main_window.dev->annotation_filter, "none");
    frame();
    EXPECT_TRUE(find("No category"));
    EXPECT_FALSE(find("All categories")) << "the menu closed";
}

// A frame in which two rows act (a rename left by the keyboard moving, as a screen reader moves it, to
// another row's delete button, which it presses) sends one command, after the list is drawn.
TEST_F(AnnotationFrames, CategoriesSendOneCommandAFrame) {
    started();
    frame();
    click_at(mid(widget(ui_id_child(ui_id("cat_name", "development"), "click"))));
    type("Dev");
    const std::size_t from = engine_command_log(ui.engine).size();
    // The typed name hasn't been confirmed yet, and this queues the press on another row's button.
    // Both take effect in the frame below: the field loses the keyboard and the button acts.
    ui_a11y_activate(ctx, {0, ui_id("cat_del", "interaction")});
    frame();
    const std::size_t sent = engine_command_log(ui.engine).size() - from;
    EXPECT_EQ(sent, 1u) << "one command for the frame";
    // Ends the test if nothing was sent, because the lines below read the log at `from`, which
    // would then lie past its end.
    ASSERT_GE(sent, 1u);
    EXPECT_EQ(engine_command_log(ui.engine)[from].id, "annotation.removeCategory") << "the last asked for";
    EXPECT_EQ(*engine_command_log(ui.engine)[from].args, (Json{{"id", "interaction"}}));
    frame();
    frame();
    EXPECT_EQ(engine_command_log(ui.engine).size(), from + sent) << "nothing left over for the next frames";
    const std::vector<AnnotationCategory> left = cmd_annotation_categories(*tab().document);
    ASSERT_EQ(left.size(), 3u);
    // The rename gave way to the delete, so the first category keeps its old name. Four less the
    // removed one leaves three.
    EXPECT_EQ(left[0].name, "Development");
}

TEST_F(AnnotationFrames, ThePaletteRingsTheCurrentColourAndSendsThePick) {
    started();
    frame();
    // The colour button is found by the category's id, because its swatch has no text that would
    // tell one row from another.
    click_at(mid(widget(ui_id("cat_color", "development"))));
    press("#8A4FE0");
    ASSERT_FALSE(engine_command_log(ui.engine).empty());
    EXPECT_EQ(last().id, "annotation.editCategory");
    // The colour goes out without the name, so a pick can't write back a name that was changed
    // elsewhere in the meantime.
    EXPECT_EQ(args(), (Json{{"id", "development"}, {"color", "#8A4FE0"}}));
}

// The add field stays while the layer holds fewer than 64 annotations.
TEST_F(AnnotationFrames, TheAddFieldGoesAtSixtyFourAnnotations) {
    // Fills the layer directly up to one below the limit, so the single annotation added later is
    // the one that crosses it.
    for (int i = 0; i < 63; ++i)
        edit(card).annotations_mut().push_back(Annotation{"Note " + std::to_string(i), {}, std::nullopt});
    tab().selection = {card};
    started();
    frame();
    EXPECT_TRUE(find("Add an annotation for developers")) << "63 of 64";
    edit(card).annotations_mut().push_back(Annotation{"The last", {}, std::nullopt});
    // The 64th annotation was also written past the commands, so the revision has to follow before
    // the panel is drawn again.
    ++tab().revision;
    frame();
    frame();
    EXPECT_FALSE(find("Add an annotation for developers")) << "64: no more";
}

TEST_F(AnnotationFrames, NotesAreAddedEditedAndRemovedWhenLeftEmpty) {
    tab().selection = {card};
    started();
    frame();
    EXPECT_FALSE(find("Remove annotation")) << "no annotation yet";
    press("Add an annotation for developers");
    type(" Hello ");
    commit_beside("Add an annotation for developers");
    EXPECT_EQ(last().id, "annotation.add");
    // The note keeps the spaces at both ends, unlike a category's name, which is trimmed before it
    // is sent.
    EXPECT_EQ(args(), (Json{{"id", card}, {"label", " Hello "}})) << "sent as typed";
    frame();
    ASSERT_EQ(layer().annotations().size(), 1u);
    EXPECT_TRUE(find("Remove annotation"));

    // The second note comes from a command and not from the field, so frames are drawn for the
    // panel to show its row before the button in that row is pressed.
    run_ok("annotation.add", Json{{"id", card}, {"label", "Second"}});
    frame();
    frame();
    press("Remove annotation", 1);
    EXPECT_EQ(last().id, "annotation.remove");
    // Annotations are addressed by their place in the layer's list, so the command has to carry
    // the index of the row that was pressed. Index 0 would remove "Hello" here.
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 1}})) << "the second one's index";
    frame();
    ASSERT_EQ(layer().annotations().size(), 1u);

    // A pin, then clearing the note keeps the annotation with an empty note.
    press("Pin a property");
    press("Width");
    EXPECT_EQ(last().id, "annotation.edit");
    // Pinning sends the full list of pinned properties and leaves the note out, so the text can't
    // be overwritten by a pin.
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}, {"properties", Json::array({"width"})}}));
    frame();
    EXPECT_TRUE(find("Copy 24")) << "the pinned width's row";
}

TEST_F(AnnotationFrames, ClearingTheLastContentRemovesTheAnnotation) {
    // The note is spaces alone, so the pinned width is all this annotation has to show. Taking the
    // pin away leaves it with no content.
    run_ok("annotation.add", Json{{"id", card}, {"label", "   "}, {"properties", Json::array({"width"})}});
    tab().selection = {card};
    started();
    frame();
    // Unpinning the only property of a blank note removes it.
    press("Pin a property");
    press("Width");
    // With no pin and a blank note left, the panel sends a removal in place of an edit with an
    // empty list.
    EXPECT_EQ(last().id, "annotation.remove");
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}}));
}

TEST_F(AnnotationFrames, AStaleCategoryShowsNoCategoryInThePicker) {
    run_ok("annotation.add", Json{{"id", card}, {"label", "Note"}, {"category", "development"}});
    // An id that names no category in effect, as a file may hold.
    edit(card).annotations_mut().front().category = "gone";
    tab().selection = {card};
    started();
    frame();
    // The picker shows an id it can't match just as it shows no category, so the row still has a
    // label and another category can be picked.
    EXPECT_TRUE(find("No category"));
    press("No category");
    press("    Interaction");  // unchecked rows lead with four spaces
    EXPECT_EQ(last().id, "annotation.edit");
    // The edit replaces the unknown id by the chosen one and touches neither the note nor the
    // pins.
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}, {"category", "interaction"}}));
}

// ---- The canvas cards, read from the painter

struct AnnotationCanvas : AnnotationFrames {
    // The painter records shapes and measures text with a fixed rule, so the heights in these
    // tests are plain sums that don't depend on a loaded font.
    CanvasPainter p{canvas_measure_fixed};
    void SetUp() override {
        AnnotationFrames::SetUp();
        show_canvas_800x600(1);  // page points are screen points
    }
    // Runs the overlay by itself, with no window frame around it. The painter is cleared first,
    // since shapes of an earlier call would otherwise be counted again.
    std::vector<CanvasShape> draw() {
        p.clear();
        annotation_canvas_overlay(main_window_frame(ui), p, ui_tokens_light(), {0, 0, 800, 600});
        return p.shapes();
    }
    // The cards' own fills (the panel colour, 220 wide), top to bottom.
    std::vector<UiRect> cards() {
        std::vector<UiRect> out;
        for (const CanvasShape& s : draw())
            if (s.kind == CanvasShape::Kind::rect_fill && s.color == ui_tokens_light().panel_bg &&
                s.points[1].x - s.points[0].x == 220)
                out.push_back({s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y});
        return out;
    }
    // Takes the shapes from the caller, so several counts can be made on one and the same drawing.
    std::size_t count(const std::vector<CanvasShape>& shapes, CanvasShape::Kind kind) {
        return static_cast<std::size_t>(std::ranges::count_if(shapes, [&](const CanvasShape& s) { return s.kind == kind; }));
    }
};

TEST_F(AnnotationCanvas, CardsStackBesideTheLayerWithOneLeader) {
    for (const char* label : {"One", "Two", "Three"}) run_ok("annotation.add", Json{{"id", card}, {"label", label}});
    const std::vector<UiRect> c = cards();
    // The anchor is the top-right corner (34, 20); a note line is 11 high in the fixed measure.
    ASSERT_EQ(c.size(), 3u);
    // The cards start 24 to the right of the anchor: 34 + 24 = 58.
    EXPECT_EQ(c[0].x0, 58);
    EXPECT_EQ(c[0].y0, 20);
    // A card is 16 plus its content, here one line of 11, so it runs from 20 to 47. With gaps of 6
    // the second starts at 53 and the third at 86.
    EXPECT_EQ(c[0].y1, 20 + 16 + 11);
    EXPECT_EQ(c[1].y0, c[0].y1 + 6);
    EXPECT_EQ(c[2].y0, c[1].y1 + 6);
    const std::vector<CanvasShape> shapes = draw();
    // Three cards on one layer share a single line and a single dot. A line for each card would
    // give three of them.
    EXPECT_EQ(count(shapes, CanvasShape::Kind::segment), 1u);
    EXPECT_EQ(count(shapes, CanvasShape::Kind::circle_fill), 1u);
    const auto leader = std::ranges::find_if(shapes, [](const CanvasShape& s) { return s.kind == CanvasShape::Kind::segment; });
    // The line meets the first card 14 below its top edge, not at its corner.
    EXPECT_EQ(leader->points[1].y, 20 + 14);
    EXPECT_EQ(leader->color, kAccent) << "no category: the accent";

    // The filter hides the first: the line goes to the first card shown.
    run_ok("annotation.edit", Json{{"id", card}, {"index", 1}, {"category", "content"}});
    ui.main_window.dev->annotation_filter = "content";
    ASSERT_EQ(cards().size(), 1u);
    const std::vector<CanvasShape> one = draw();
    EXPECT_EQ(count(one, CanvasShape::Kind::segment), 1u);
    // The second annotation is now the one left. It moves up to 20 from the 53 it had below the
    // first card, and the row for its category adds 18: 20 + 16 + 18 + 11 = 65.
    const UiRect only = cards().front();
    EXPECT_EQ(only.y0, 20);
    EXPECT_EQ(only.y1, 20 + 16 + 18 + 11) << "the chip's row";
}

// Wrapped notes are kept from frame to frame by their text; a font of other widths wraps them anew, and
// an edited note is wrapped as it now reads.
TEST_F(AnnotationCanvas, KeptNoteLinesFollowTheFontAndTheText) {
    run_ok("annotation.add", Json{{"id", card}, {"label", "alpha beta gamma delta epsilon zeta eta theta"}});
    const auto height = [](const std::vector<UiRect>& c) { return c.empty() ? 0.0f : c.front().y1 - c.front().y0; };
    const float narrow = height(cards());
    EXPECT_EQ(height(cards()), narrow) << "the same lines the next frame";
    // Twice as wide a font: more lines, and so a taller card.
    p = CanvasPainter([](std::string_view text, float size, bool semibold) {
        // Doubles the widths and leaves the line height alone, so the card can get taller only
        // through more lines.
        const UiVec2 v = canvas_measure_fixed(text, size, semibold);
        return UiVec2{v.x * 2, v.y};
    });
    const float wide = height(cards());
    EXPECT_GT(wide, narrow);
    // A return to the first font must bring the first height back, so lines wrapped for the wide
    // font may not be used again by their text alone.
    p = CanvasPainter(canvas_measure_fixed);
    EXPECT_EQ(height(cards()), narrow) << "back to the first font";
    run_ok("annotation.edit", Json{{"id", card}, {"index", 0}, {"label", "alpha"}});
    // The shorter text fits on one line, so the height drops to 27. Lines kept from the long note
    // would leave the card taller.
    EXPECT_EQ(height(cards()), 16 + 11) << "one line";
}

TEST_F(AnnotationCanvas, HiddenLayersOtherTabsAndPresentingDrawNothing) {
    run_ok("annotation.add", Json{{"id", card}, {"label", "Note"}});
    ASSERT_EQ(cards().size(), 1u);
    ui.main_window.panels.right_tab = RightTab::Design;
    // Checks all shapes, not just the cards, so a line or dot left behind on another tab would
    // fail as well.
    EXPECT_TRUE(draw().empty());
    ui.main_window.panels.right_tab = RightTab::Inspect;
    run_ok("node.set", Json{{"ids", {card}}, {"props", {{"visible", false}}}});
    // The layer is hidden and its annotation stays in the document, which is why the card is back
    // once the layer is shown again.
    EXPECT_TRUE(cards().empty());
    run_ok("node.set", Json{{"ids", {card}}, {"props", {{"visible", true}}}});
    EXPECT_EQ(cards().size(), 1u);
}

TEST_F(AnnotationCanvas, OverlappingLayersCardsMoveDownAndSelectionTurnsTheBorderBlue) {
    // This frame's right edge is at 44, so its card would start at 68 and run to 288. The first
    // layer's card covers 58 to 278, so at the same height the two would overlap.
    const NodeId next = add(FrameKind{}, 20, 20, 24, 40);
    run_ok("annotation.add", Json{{"id", card}, {"label", "Left"}});
    run_ok("annotation.add", Json{{"id", next}, {"label", "Right"}});
    const std::vector<UiRect> c = cards();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1].x0, 68);
    // The first card ends at 47, so the second is pushed down to 53 while its x stays at 68.
    EXPECT_EQ(c[1].y0, c[0].y1 + 6) << "below the earlier layer's card";

    tab().selection = {next};
    std::size_t blue = 0;
    // The kind has to be checked along with the colour, because the lines of annotations without a
    // category use the accent too. One match means that the other layer's card keeps its normal
    // border.
    for (const CanvasShape& s : draw()) blue += s.kind == CanvasShape::Kind::rect_stroke && s.color == kAccent;
    EXPECT_EQ(blue, 1u);
}

TEST_F(AnnotationCanvas, ADeletedFilterCategoryResetsAndFocusRestricts) {
    const NodeId other = add(FrameKind{}, 300, 20, 50, 50);
    const NodeId inner = add(RectangleKind{}, 5, 5, 10, 10, other);
    run_ok("annotation.add", Json{{"id", card}, {"label", "Outside"}});
    run_ok("annotation.add", Json{{"id", inner}, {"label", "Inside"}});
    // No category has this id. Taken literally the filter would hide all cards, so drawing puts it
    // back to "all", and both annotations show in that same drawing.
    ui.main_window.dev->annotation_filter = "gone";
    EXPECT_EQ(cards().size(), 2u);
    EXPECT_EQ(ui.main_window.dev->annotation_filter, "all");

    run_ok("dev.focus", Json{{"id", other}});
    const std::vector<UiRect> focused = cards();
    ASSERT_EQ(focused.size(), 1u);
    // The card of the layer outside would start at 58, so an x beyond 300 shows that it is the
    // inner layer's card that was kept. The focused frame includes the layers inside it.
    EXPECT_GT(focused.front().x0, 300) << "only the card inside the focused frame";
}

TEST_F(AnnotationCanvas, PinnedRowsShowValuesOrADash) {
    run_ok("annotation.add", Json{{"id", card}, {"label", ""}, {"properties", Json::array({"width", "fontSize"})}});
    const std::vector<UiRect> c = cards();
    ASSERT_EQ(c.size(), 1u);
    // An empty note takes no line at all, so the height is 16 for the card and 18 for each pinned
    // row: 52.
    EXPECT_EQ(c[0].y1 - c[0].y0, 16 + 2 * 18) << "no note: two rows";
    std::vector<std::string> texts;
    for (const CanvasShape& s : draw())
        if (s.kind == CanvasShape::Kind::text) texts.push_back(s.text);
    // These bytes are the UTF-8 form of the long dash. A pinned property the layer doesn't have
    // keeps its row and label, with the dash in place of a value.
    EXPECT_NE(std::ranges::find(texts, "\xE2\x80\x94"), texts.end()) << "a frame has no font size";
    EXPECT_NE(std::ranges::find(texts, "Font size"), texts.end());
}

// ---- Connect to code

constexpr std::string_view kCssHint =
    "Choose React, Leptos, SwiftUI or Compose above to connect this component to its code.";

// Fixture on top of the component one, which supplies the main component `card` and its instance
// `inst`. The language starts as CSS, so tests that need a connection call react() before they
// show a layer.
struct CodeConnectFrames : test::ComponentFrames {
    void SetUp() override {
        ComponentFrames::SetUp();
        ui.main_window.panels.right_tab = RightTab::Inspect;
    }
    void react() { ui_mem_set_index(ctx, ui_id(kInspectLangId), 2); }
};

TEST_F(CodeConnectFrames, APlainFrameHasNoSectionAndCssOnlyExplains) {
    const NodeId plain = add(FrameKind{}, 600, 0, 50, 50);
    show(plain);
    EXPECT_FALSE(find(kCssHint));
    EXPECT_FALSE(find("Connect to code"));
    tab().selection = {card};
    frame();
    frame();
    // The same selection without a language that can be connected gets the sentence alone, so the
    // user learns why there is no button.
    EXPECT_TRUE(find(kCssHint));
    EXPECT_FALSE(find("Connect to code")) << "no button for CSS";
}

TEST_F(CodeConnectFrames, ConnectAndDisconnectOneLanguage) {
    react();
    show(inst);
    press("Connect to code");
    EXPECT_EQ(last_id(), "codeConnect.set");
    // The instance is selected, but the link is stored on the component, so all instances of it
    // share one connection.
    EXPECT_EQ(args(), (Json{{"id", card}, {"language", "react"}})) << "the instance's main component";
    frame();
    EXPECT_TRUE(find("Connected"));
    // Reads the link from the document as well, so the "Connected" label is backed by stored data
    // and not just by the panel's own state.
    ASSERT_TRUE(dev_code_link_of(*tab().document, card, CodeLanguage::react));
    press("Disconnect from code");
    EXPECT_EQ(last_id(), "codeConnect.remove");
    EXPECT_EQ(args(), (Json{{"id", card}, {"language", "react"}}));
    frame();
    EXPECT_FALSE(find("Connected"));
}

TEST_F(CodeConnectFrames, TheTemplatePreviewsLiveAndSendsOnceWithUnknownNames) {
    react();
    run("codeConnect.set", Json{{"id", card}, {"language", "react"}, {"name", "Card"}, {"template", "<Card />"}});
    show(card);
    // Taken after the set-up command, so what is counted from here on comes from the field.
    const std::size_t before = engine_command_log(ui.engine).size();
    press("<Button size={size}>{label}</Button>");
    // The text is added behind the template already in the field, which makes the draft "<Card
    // />X{foo}".
    type("X{foo}");
    EXPECT_EQ(engine_command_log(ui.engine).size(), before) << "typing sends nothing";
    // This call takes the interface's context as well, and through it the code follows the text
    // still in the field, while the document holds the old template.
    const std::string shown = inspect_layer_code(main_window_frame(ui), ctx, card, CodeLanguage::react);
    EXPECT_NE(shown.find("<Card />X"), std::string::npos) << shown;
    // Leaving the field: one command with the template.
    const std::optional<UiRect> r = find("<Button size={size}>{label}</Button>");
    ASSERT_TRUE(r);
    click_at({r->x0 - 8, (r->y0 + r->y1) / 2});
    ASSERT_EQ(engine_command_log(ui.engine).size(), before + 1);
    EXPECT_EQ(last_id(), "codeConnect.set");
    // The command holds the template and not the name set earlier, so leaving this field can't
    // change the component's connected name.
    EXPECT_EQ(args(), (Json{{"id", card}, {"language", "react"}, {"template", "<Card />X{foo}"}}));
    ASSERT_TRUE(ui.status);
    // A placeholder that matches no property isn't refused: the template is stored as typed and
    // the toast names what will stay as plain text.
    EXPECT_EQ(ui.status->text, "Not properties, kept as written: foo");
    // Once the field is left there is no draft to show, so the code must equal what the engine
    // makes from the stored template.
    EXPECT_EQ(inspect_layer_code(main_window_frame(ui), ctx, card, CodeLanguage::react),
              dev_code_for_layer(*tab().document, card, CodeLanguage::react))
        << "the generated code again";
}

}  // namespace
}  // namespace zelto::shell
