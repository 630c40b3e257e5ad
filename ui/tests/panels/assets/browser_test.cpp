// The Assets tab in whole frames: notes, search, a tile click and drags onto the canvas (place, a frame
// to land in, the Alt swap, a drop outside), styles applied to the selection, the tile's menu, the
// collapsed sections, thumbnails eight a frame, and the libraries page.
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "panels/assets/asset_frames.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "a11y/node.hpp"

namespace zelto::shell {
namespace {

using test::AssetFrames;

TEST_F(AssetFrames, AnEmptyFileSaysHowToMakeComponentsAndStyles) {
    started();
    frame();
    EXPECT_TRUE(find("Local components"));
    EXPECT_TRUE(find("Local styles"));
    EXPECT_TRUE(find("No styles yet."));
    bool note = false;
    // The chord's text is not fixed here, so the note is recognised by its start and its final
    // full stop. Being longer than those fixed parts together proves that something stands between
    // them.
    for (const auto& [id, n] : ctx.current().a11y->nodes)
        if (n.label && n.label->starts_with("No components yet. Select layers and press ") && n.label->ends_with("."))
            note = n.label->size() > std::string("No components yet. Select layers and press .").size();
    EXPECT_TRUE(note) << "the note names the chord of component.create";
}

TEST_F(AssetFrames, AClickPlacesAtTheViewCentreAndTheListingFollowsEdits) {
    const NodeId card = component("Card", 0);
    started();
    frame();
    ASSERT_TRUE(find("Card"));
    // Keeps the reference itself, so the comparisons below ask whether it is the same listing, not
    // whether two listings have equal contents. A frame without edits must reuse it, and placing
    // an instance edits the document and must replace it.
    const AssetListingRef first = *ctx.store().find<AssetListingRef>(ui_id("asset_listing"));
    frame();
    EXPECT_EQ(*ctx.store().find<AssetListingRef>(ui_id("asset_listing")), first) << "same key: the same listing";
    // The log's size before an action is also the index of the first command that action adds; the
    // tests here use it both ways.
    const std::size_t before = engine_command_log(ui.engine).size();
    press("Card");
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"instance.place"}));
    const Json& a = *engine_command_log(ui.engine)[before].args;
    EXPECT_EQ(a["component"], card);
    // A click gives no drop point, so the instance goes to the centre of the view.
    EXPECT_DOUBLE_EQ(a["x"].get<double>(), tab().viewport.cx);
    EXPECT_DOUBLE_EQ(a["y"].get<double>(), tab().viewport.cy);
    EXPECT_NE(*ctx.store().find<AssetListingRef>(ui_id("asset_listing")), first) << "the change counter moved";
}

TEST_F(AssetFrames, SearchKeepsMatchesAndTheNotesSaySo) {
    component("Primary button", 0);
    component("Card", 200);
    started();
    frame();
    const UiRect field = widget(ui_id("asset_filter_field"));
    click_at(mid(field));
    type("  BUTTON");
    // The query is stored trimmed and in lower case: "  BUTTON" becomes "button", which then
    // matches "Primary button".
    EXPECT_EQ(listing().query, "button");
    EXPECT_TRUE(find("Primary button"));
    EXPECT_FALSE(find("Card"));
    // The file has no styles at all, yet while a search is on the note speaks of matches and not
    // of an empty file.
    EXPECT_TRUE(find("No matching styles"));
    // Typing adds to the text already in the field, so the query is now "buttonzzz".
    type("zzz");
    frame();
    EXPECT_TRUE(find("No matching components"));
    // The search text stays while the libraries page is shown and back.
    ui.main_window.panels.libraries_open = true;
    // A frame is drawn with the libraries page in place of the search field, so the text has to be
    // kept outside the field to survive.
    frame();
    ui.main_window.panels.libraries_open = false;
    frame();
    EXPECT_EQ(listing().query, "buttonzzz");
}

TEST_F(AssetFrames, DragsPlaceIntoFramesSwapWithAltAndDoNothingOutside) {
    const NodeId card = component("Card", 0, 0);
    const NodeId chip = component("Chip", 200, 0);
    // Covers 300 to 500 across and 200 to 400 down, so the drop point (400, 300) is its centre.
    const NodeId holder = add(FrameKind{}, 300, 200, 200, 200);
    // An instance of Chip, so that swapping it to Card later is a visible change.
    const NodeId inst = run("instance.create", Json{{"component", chip}, {"x", 600}, {"y", 500}})["id"].get<NodeId>();
    started();
    frame();
    const UiVec2 tile = at("Card");

    // Onto the frame: the preview marks it while dragging, the drop places there and clears it.
    const UiVec2 in_frame = screen_of(400, 300);
    // The button stays down after this, because the preview exists only during the drag. Releasing
    // is a separate step, and the log is measured between the two to show that the command comes
    // from the release.
    hold_over(tile, in_frame);
    EXPECT_EQ(ui.engine.tools().overlay.drop_target, holder);
    EXPECT_FALSE(ui.engine.tools().overlay.swap_target);
    std::size_t before = engine_command_log(ui.engine).size();
    release_at(in_frame);
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"instance.place"}));
    EXPECT_EQ((*engine_command_log(ui.engine)[before].args)["component"], card);
    EXPECT_NEAR((*engine_command_log(ui.engine)[before].args)["x"].get<double>(), 400, 1);
    // Placing selects the new instance, so its id is read from the selection. Its parent then
    // shows that it landed in the frame and not on the page.
    const NodeId placed = engine_command_log(ui.engine).size() > before ? tab().selection.at(0) : 0;
    EXPECT_EQ(node(placed).parent, holder);
    EXPECT_FALSE(ui.engine.tools().overlay.drop_target);

    // With Alt over the instance: swapped.
    ImGui::GetIO().KeyAlt = true;
    before = engine_command_log(ui.engine).size();
    drag(at("Card"), screen_of(600, 500));
    // Released before the next drag, which would otherwise run as a swap too.
    ImGui::GetIO().KeyAlt = false;
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"instance.swapAt"}));
    // The layer keeps its id through the swap; only the component it points to changes.
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, card);
    EXPECT_FALSE(ui.engine.tools().overlay.swap_target);

    // Released over the panel: no command, and the preview is gone.
    before = engine_command_log(ui.engine).size();
    const UiVec2 start = at("Card");
    // Moves 60 points straight down, far enough to count as a drag but still over the panel.
    drag(start, UiVec2{start.x, start.y + 60});
    EXPECT_TRUE(ran_since(before).empty());
    EXPECT_FALSE(ui.engine.tools().overlay.drop_target || ui.engine.tools().overlay.insert_line ||
                 ui.engine.tools().overlay.swap_target);
    // The drag's own state must be gone from the store too, or the next frame could take it as
    // still running.
    EXPECT_FALSE(ctx.store().find<int>(ui_id("asset_drag")));
}

TEST_F(AssetFrames, StylesApplyToTheSelectionOnly) {
    Style s;
    s.id = "S:1";
    s.name = "Brand";
    s.kind = StylePaint{{doc_solid_paint({0, 1, 0, 1})}};
    // Put straight into the document and not through a command, so nothing about it reaches the
    // log.
    doc_mut(tab()).styles.mut().push_back(s);
    const NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    started();
    frame();
    std::size_t before = engine_command_log(ui.engine).size();
    press("Brand");
    EXPECT_TRUE(ran_since(before).empty());
    EXPECT_EQ(status(), "Select layers to apply the style to");
    tab().selection = {r};
    frame();
    // The same count still serves as the starting point, because the first press ran nothing.
    press("Brand");
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"style.apply"}));
    // Only the style is named: the layers come from the selection when the command runs.
    EXPECT_EQ(*engine_command_log(ui.engine)[before].args, (Json{{"style", "S:1"}}));
}

TEST_F(AssetFrames, TheTileMenuHidesWhenPublishing) {
    const NodeId card = component("Card", 0);
    started();
    frame();
    const UiVec2 p = at("Card");
    frame(p, false, {zelto::test::moved(p)});
    frame(p, false, {zelto::test::button(UiButton::secondary, true, p)});
    // The frame helper's flag stands for the primary button, so Dear ImGui's state of the right
    // button, index 1, is set by hand beside the event and cleared again before the release.
    ImGui::GetIO().MouseDown[1] = true;
    frame(p, false);
    ImGui::GetIO().MouseDown[1] = false;
    frame(p, false, {zelto::test::button(UiButton::secondary, false, p)});
    frame();
    const std::size_t before = engine_command_log(ui.engine).size();
    press("Hide when publishing");
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"component.hideWhenPublishing"}));
    // Hiding is stored in the name itself, as a leading dot; the listing then reads the component
    // as hidden.
    EXPECT_EQ(node(card).name, ".Card");
    frame();
    frame();
    EXPECT_TRUE(listing().local.at(0).items.at(0).hidden);
}

TEST_F(AssetFrames, ThumbnailsComeEightAFrame) {
    // Twelve is more than one frame's share of eight and less than two, so the work must split
    // into 8 and 4.
    for (int i = 0; i < 12; ++i) component("C" + std::to_string(i), i * 120.0);
    std::vector<std::size_t> made;
    for (int f = 0; f < 5; ++f) {
        frame();
        // Records the running total after each frame, starting with the first that uploaded
        // anything: 8, then 12. Staying at 12 also shows that no thumbnail is made twice, even
        // though the fixture's upload returns an empty texture.
        if (!uploads.empty()) made.push_back(uploads.size());
    }
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.front(), 8u) << "the first listing frame";
    EXPECT_EQ(made.back(), 12u);
    for (const std::string& n : uploads) EXPECT_TRUE(n.starts_with("asset-thumb-")) << n;
}

TEST_F(AssetFrames, FoldersCollapseAndASearchOpensThem) {
    // The slash in the name makes the folder: "Icons" becomes the folder and the tile is called
    // just "Star".
    component("Icons/Star", 0);
    started();
    frame();
    ASSERT_TRUE(find("Star"));
    press("Folder: click to collapse");
    EXPECT_FALSE(find("Star"));
    EXPECT_TRUE(find("Folder: click to expand"));
    click_at(mid(widget(ui_id("asset_filter_field"))));
    // The folder was left collapsed above, so the tile can only show because the search overrides
    // that.
    type("star");
    EXPECT_TRUE(find("Star")) << "a query opens every folder";
}

TEST_F(AssetFrames, TheLibrariesPagePublishesAndRemoves) {
    component("Card", 0);
    // The path leads nowhere on purpose: the library is enabled but can't be read.
    doc_mut(tab()).libraries.mut().enabled = {{"kit", "Kit", "/nonexistent-zelto-folder/kit.zelto", 1}};
    started();
    frame();
    // The library's section says why it can't be read.
    bool unreadable = false;
    // Only the start of the message is compared, as the reason after it may vary.
    for (const auto& [id, n] : ctx.current().a11y->nodes)
        unreadable = unreadable || (n.label && n.label->starts_with("Can't read this library: "));
    EXPECT_TRUE(unreadable);
    press("Libraries");
    EXPECT_TRUE(ui.main_window.panels.libraries_open);
    EXPECT_TRUE(find("This file"));
    EXPECT_TRUE(find("Card")) << "the component's box in the publish form";
    const std::size_t before = engine_command_log(ui.engine).size();
    press("Publish");
    EXPECT_EQ(status(), "Published version 1: save the file so other files can use it");
    // Counted again after publishing, so that removing the library is judged by its own command
    // alone.
    const std::size_t published = engine_command_log(ui.engine).size();
    EXPECT_GT(published, before);
    // A library whose file is gone is still removed.
    press("Remove library from this file");
    EXPECT_EQ(ran_since(published), (std::vector<std::string>{"library.remove"}));
    EXPECT_TRUE(tab().document->libraries->enabled.empty());
    press("Back to assets");
    EXPECT_FALSE(ui.main_window.panels.libraries_open);
}

// A file saved as Kit.zelto from a document nobody named: its library goes by the file's name.
TEST_F(AssetFrames, ThisFilesLibraryIsNamedAfterItsFile) {
    component("Card", 0);
    doc_mut(tab()).name = "Untitled";
    // The file need not exist: only its name without the extension, "Kit", is used for the label.
    tab().file = "/nonexistent-zelto-folder/Kit.zelto";
    ui.main_window.panels.libraries_open = true;
    started();
    frame();
    const auto shown = [&](std::string_view note) { return !test::a11y_known_as(ctx, note).empty(); };
    EXPECT_TRUE(shown("Kit · not published"));
    press("Publish");
    frame();
    EXPECT_TRUE(shown("Kit · published version 1"));
    // The name has to hold after publishing as well, where the document's own "Untitled" could
    // slip back in.
    EXPECT_FALSE(shown("Untitled · published version 1"));
}

TEST_F(AssetFrames, EachFileKeepsItsOwnPublishForm) {
    // One box clicked in the first file is that file's choice only: the second file's form starts afresh
    // and its box shows the default.
    component("Card", 0);
    ui.main_window.panels.libraries_open = true;
    started();
    frame();
    // The form's state is stored under the tab's id, so the first id is kept to tell the two forms
    // apart.
    const std::uint64_t first = tab().id;
    press("Card");
    const PublishFormState* a = ctx.store().find<PublishFormState>(ui_id("asset_publish_form", first));
    ASSERT_TRUE(a);
    // Only boxes that were clicked have a choice stored; the others follow the default.
    ASSERT_EQ(a->choices.size(), 1u);
    EXPECT_FALSE(a->choices.begin()->second) << "ticked by default, unticked by the click";
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "file.new", Json::object()));
    ASSERT_NE(tab().id, first);
    // The same name on purpose: if choices were shared between files by name, the unticked box
    // would turn up here.
    component("Card", 0);
    frame();
    frame();
    const PublishFormState* b = ctx.store().find<PublishFormState>(ui_id("asset_publish_form", tab().id));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->choices.empty());
    // Other nodes can carry the label "Card" too, so the role is compared as well to get the
    // publish form's box.
    const auto box = std::find_if(ctx.current().a11y->nodes.begin(), ctx.current().a11y->nodes.end(), [](const auto& e) {
        return e.second.label && *e.second.label == "Card" && e.second.role == A11yRole::CheckBox;
    });
    ASSERT_NE(box, ctx.current().a11y->nodes.end());
    EXPECT_EQ(box->second.toggled, true) << "the default, not the first file's choice";
}

}  // namespace
}  // namespace zelto::shell
