// The menu action runner: copy and cut with their clipboard text, copy as PNG with its size cap,
// copy as text, CSS and link, closing a modified tab, dialogs, and every other id as a command.
#include <gtest/gtest.h>

#include "fixtures/keys_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/state/state.hpp"
#include "current_tab_steps.hpp"

namespace zelto::shell {
namespace {

using test::KeysFixture;

std::string status_of(const UiState& ui) { return ui.status ? ui.status->text : ""; }

TEST_F(KeysFixture, CopyAndCutFillTheEngineClipboardAndPutSvgOrTheMarker) {
    const std::vector<NodeId> ids{add(RectangleKind{}, 0, 0, 10, 10), add(RectangleKind{}, 20, 0, 10, 10),
                                  add(RectangleKind{}, 40, 0, 10, 10)};
    engine_set_selection(ui.engine, ids);
    canvas_menu_action(main_window_frame(ui), "edit.copy");
    ASSERT_EQ(host->texts_set.size(), 1u);
    // SVG text when the exporter gives it, else the marker with the count.
    const std::string& put = host->texts_set.back();
    if (auto svg = layers_svg_text(doc(), ids))
        EXPECT_EQ(put, *svg);
    else
        EXPECT_EQ(put, "zelto://clipboard/3");
    EXPECT_EQ(ui.clipboard_marker, put);
    ASSERT_TRUE(ui.engine.clipboard());
    EXPECT_EQ(ui.engine.clipboard()->roots.size(), 3u);

    canvas_menu_action(main_window_frame(ui), "edit.cut");
    EXPECT_EQ(page_children(), 0u);
    EXPECT_EQ(host->texts_set.size(), 2u);

    engine_set_selection(ui.engine, {});
    ASSERT_TRUE(ui.engine.execute("file.close", Json{{"force", true}}));
    canvas_menu_action(main_window_frame(ui), "edit.copy");
    EXPECT_EQ(host->texts_set.back(), "zelto://clipboard/0");
}

TEST_F(KeysFixture, CopyAsPngRefusesTooLargeSelectionsBeforeDrawing) {
    NodeId small = add(RectangleKind{}, 0, 0, 100, 50);
    NodeId huge = add(FrameKind{}, 0, 0, 50000, 50000);
    engine_set_selection(ui.engine, {small});
    canvas_menu_action(main_window_frame(ui), "edit.copyAsPng");
    ASSERT_EQ(host->images_set.size(), 1u);
    EXPECT_EQ(host->images_set[0].width, 200u);
    EXPECT_EQ(host->images_set[0].height, 100u);
    EXPECT_EQ(host->images_set[0].rgba.size(), 200u * 100u * 4u);
    EXPECT_EQ(status_of(ui), "Copied as PNG");

    engine_set_selection(ui.engine, {huge});
    canvas_menu_action(main_window_frame(ui), "edit.copyAsPng");
    EXPECT_EQ(host->images_set.size(), 1u);
    EXPECT_EQ(status_of(ui), "Selection too large to copy as PNG");
    // The program goes on: another copy still works.
    engine_set_selection(ui.engine, {small});
    canvas_menu_action(main_window_frame(ui), "edit.copyAsPng");
    EXPECT_EQ(host->images_set.size(), 2u);
}

TEST_F(KeysFixture, CopyAsTextAndLinkWriteWhatTheyShould) {
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    TextData a;
    a.characters = "first";
    TextData b;
    b.characters = "second";
    NodeId ta = add(std::move(a), 0, 0, 10, 10);
    NodeId tb = add(std::move(b), 0, 0, 10, 10);
    engine_set_selection(ui.engine, {tb, r, ta});
    canvas_menu_action(main_window_frame(ui), "edit.copyAsText");
    EXPECT_EQ(host->texts_set.back(), "second\nfirst");
    EXPECT_EQ(status_of(ui), "Copied as text");
    canvas_menu_action(main_window_frame(ui), "edit.copyLink");
    EXPECT_EQ(host->texts_set.back(), "zelto://node/" + std::to_string(tb));
    // A saved file's link names the file too, its path escaped, so the program can open it there.
    tab().file = "/tmp/a b/Sign in.zelto";
    canvas_menu_action(main_window_frame(ui), "edit.copyLink");
    EXPECT_EQ(host->texts_set.back(), "zelto://node/" + std::to_string(tb) + "?file=/tmp/a%20b/Sign%20in.zelto");
    const auto target = layer_link_target(host->texts_set.back());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->node, tb);
    EXPECT_EQ(target->file, "/tmp/a b/Sign in.zelto");
    tab().file.reset();

    // Nothing selected: no link to a layer that isn't there.
    engine_set_selection(ui.engine, {});
    const std::size_t links = host->texts_set.size();
    canvas_menu_action(main_window_frame(ui), "edit.copyLink");
    EXPECT_EQ(host->texts_set.size(), links);
    EXPECT_EQ(status_of(ui), "Select a layer to copy a link to it");
    ASSERT_TRUE(ui.engine.execute("file.close", Json{{"force", true}}));
    canvas_menu_action(main_window_frame(ui), "edit.copyAsText");
    EXPECT_EQ(host->texts_set.back(), "");
    const std::size_t before = host->texts_set.size();
    canvas_menu_action(main_window_frame(ui), "edit.copyAsSvg");
    canvas_menu_action(main_window_frame(ui), "edit.copyAsPng");
    EXPECT_EQ(host->texts_set.size(), before);
    EXPECT_TRUE(host->images_set.empty());
}

TEST_F(KeysFixture, CopyAsCssPutsTheFirstSelectedLayersCss) {
    NodeId wide = add(RectangleKind{}, 0, 0, 120, 40);
    NodeId small = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(ui.engine, {wide, small});
    canvas_menu_action(main_window_frame(ui), "edit.copyAsCss");
    ASSERT_EQ(host->texts_set.size(), 1u);
    EXPECT_EQ(host->texts_set.back(), dev_code_for_layer(doc(), wide, CodeLanguage::css));
    EXPECT_NE(host->texts_set.back().find("width: 120px;"), std::string::npos) << host->texts_set.back();
    EXPECT_EQ(status_of(ui), "Copied as CSS");

    // No selection, then no document: nothing is written and nothing is said.
    ui.status.reset();
    engine_set_selection(ui.engine, {});
    canvas_menu_action(main_window_frame(ui), "edit.copyAsCss");
    ASSERT_TRUE(ui.engine.execute("file.close", Json{{"force", true}}));
    canvas_menu_action(main_window_frame(ui), "edit.copyAsCss");
    EXPECT_EQ(host->texts_set.size(), 1u);
    EXPECT_FALSE(ui.status);
}

TEST_F(KeysFixture, CloseAsksToSaveAModifiedTabAndClosesASavedOne) {
    add(RectangleKind{}, 0, 0, 10, 10);
    canvas_menu_action(main_window_frame(ui), "file.close");
    ASSERT_NE(ui.engine.active_tab(), nullptr);
    // The question Save / Close without saving / Cancel, about this tab.
    EXPECT_TRUE(ui.main_window.dialogs.unsaved_prompt_open);
    EXPECT_EQ(ui.main_window.dialogs.unsaved_prompt_tab, tab().id);
    ui.main_window.dialogs.unsaved_prompt_open = false;
    ui.main_window.dialogs.unsaved_prompt_tab.reset();
    tab().saved = tab().document;
    tab().unsaved_extra = false;
    canvas_menu_action(main_window_frame(ui), "file.close");
    EXPECT_EQ(ui.engine.active_tab(), nullptr);
}

TEST_F(KeysFixture, DialogsAndOtherIds) {
    // A cancelled import dialog runs nothing.
    canvas_menu_action(main_window_frame(ui), "file.import");
    ASSERT_EQ(host->dialog_titles.size(), 1u);
    EXPECT_FALSE(ui.status);
    // Any other id is a command with no arguments.
    const double zoom = tab().viewport.zoom;
    canvas_menu_action(main_window_frame(ui), "view.zoomIn");
    EXPECT_GT(tab().viewport.zoom, zoom);
    canvas_menu_action(main_window_frame(ui), "no.suchAction");
    EXPECT_EQ(status_of(ui), "unknown command `no.suchAction`");
    // The plugin import asks for a manifest; cancelled, nothing happens.
    ui.status.reset();
    canvas_menu_action(main_window_frame(ui), "plugin.import");
    ASSERT_EQ(host->dialog_titles.size(), 2u);
    EXPECT_EQ(host->dialog_titles.back(), "Import plugin from manifest");
    EXPECT_FALSE(ui.status);
    // The export and find dialogs open in this window; find starts empty even when it was open.
    for (const char* id : {"file.export", "file.exportSvg"}) {
        ui.main_window.dialogs.export_open = false;
        canvas_menu_action(main_window_frame(ui), id);
        EXPECT_TRUE(ui.main_window.dialogs.export_open) << id;
    }
    ui.main_window.dialogs.find_replace = std::pair<std::string, std::string>{"old", "new"};
    canvas_menu_action(main_window_frame(ui), "edit.findReplace");
    EXPECT_EQ(ui.main_window.dialogs.find_replace, (std::pair<std::string, std::string>{}));
}

}  // namespace
}  // namespace zelto::shell
