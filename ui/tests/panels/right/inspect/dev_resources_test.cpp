// The Inspect tab's dev resources and plugin rows in whole frames: adding (blank text sends nothing),
// opening through the one link opener (a file link opens nothing), editing and removing own links,
// inherited links without their buttons, and the read-only plugins' row labels.
#include <gtest/gtest.h>

#include <string>

#include "panels/right/design/section_frames.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "actions/open_link.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "panels/right/inspect/dev_sections.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

// Drives the dev resources section through presses and text edits, then checks the result where it
// lands: the command log for what was sent, the node for what was stored, and the host's list of
// urls for what was opened. The fixture shows the Inspect tab with one card selected, since the
// section follows the selection. Each frame test calls started() and draws a frame before it looks
// for a row. The plugin test at the end needs no frames and calls its function directly.
struct DevResourceFrames : test::SectionFrames {
    NodeId card = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        card = add(FrameKind{}, 10, 20, 100, 60);
        edit(card).name = "Card";
        ui.main_window.panels.right_tab = RightTab::Inspect;
        tab().selection = {card};
    }
    std::string status() { return ui.status ? ui.status->text : ""; }
};

TEST_F(DevResourceFrames, AddingOpeningEditingAndRemovingOwnLinks) {
    started();
    frame();
    EXPECT_TRUE(find("Add dev resource"));
    press("Add dev resource");
    // The id combines a fixed name with the layer's id, so the field belongs to this card alone.
    const UiId field = ui_id("devres_new", card);
    const std::size_t from = engine_command_log(ui.engine).size();
    edit_text(field, "   ");
    EXPECT_EQ(commands_since("devResource.add", from), 0u) << "blank text sends nothing";
    edit_text(field, "https://docs.example.com/card");
    ASSERT_EQ(last().id, "devResource.add");
    EXPECT_EQ(args(), (Json{{"id", card}, {"url", "https://docs.example.com/card"}}));
    ASSERT_EQ(node(card).dev_resources().size(), 1u);
    frame();
    // A flag that was never stored reads as true here and fails the check, so the form must have
    // been both opened and closed.
    EXPECT_FALSE(ui_mem_get_bool(ctx, ui_id("devres_adding", card)).value_or(true)) << "the add form closed";

    // Only a url was sent, so the row's label is a name the test did not choose. It is read back
    // from the node to find the row.
    const std::string name = node(card).dev_resources().front().name;
    press(name);
    EXPECT_EQ(host->urls, std::vector<std::string>{"https://docs.example.com/card"});

    press("Edit dev resource");
    EXPECT_EQ(host->urls.size(), 1u) << "the button's click is not the row's";
    ASSERT_TRUE(find("Done"));
    frame();  // the form's fields are found from the frame after the one that opened it
    // The last part of the id is the link's index as text, here the first link.
    edit_text(ui_id("devres_name", card, "0"), "Card docs");
    ASSERT_EQ(last().id, "devResource.edit");
    // The url is left out of the command because only the name was edited.
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}, {"name", "Card docs"}})) << "a name alone";
    press("Done");
    EXPECT_FALSE(find("Done"));

    press("Remove dev resource");
    ASSERT_EQ(last().id, "devResource.remove");
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}}));
    EXPECT_TRUE(node(card).dev_resources().empty());
    // Still the one url from before: pressing the remove button did not open the link.
    EXPECT_EQ(host->urls.size(), 1u);
}

// A layer keeps at most 32 links of its own: the header's add button goes with the 32nd.
TEST_F(DevResourceFrames, TheAddButtonGoesAtThirtyTwoOwnLinks) {
    // The links are written straight into the node, without the engine's add command, to start one
    // short of the limit.
    for (int i = 0; i < 31; ++i)
        edit(card).dev_resources_mut().push_back({"https://docs.example.com/" + std::to_string(i), "Doc " + std::to_string(i)});
    started();
    frame();
    EXPECT_TRUE(find("Add dev resource")) << "31 of 32";
    edit(card).dev_resources_mut().push_back({"https://docs.example.com/last", "Last"});
    // The direct write above runs no command, so the revision is raised by hand to mark the
    // document as changed.
    ++tab().revision;
    frame();
    frame();
    // Shows that the section is still there, so the missing button in the next check is not just
    // an empty panel.
    EXPECT_TRUE(find("Doc 0")) << "the rows are still drawn";
    EXPECT_FALSE(find("Add dev resource")) << "32: no more";
}

TEST_F(DevResourceFrames, OnlyWebAndMailLinksReachTheOpener) {
    // From a file: the engine's checks never saw these.
    edit(card).dev_resources_mut() = {{"file:///etc/passwd", "Local"}, {"javascript:alert(1)", "Script"},
                                      {"MAILTO:dev@example.com", "Mail"}};
    started();
    frame();
    press("Local");
    press("Script");
    EXPECT_TRUE(host->urls.empty());
    // Both links were refused, and the status names the scheme of the later one.
    EXPECT_EQ(status(), "This link can't be opened: javascript");
    press("Mail");
    // The scheme is matched in any case, but the link is handed on as it was written.
    EXPECT_EQ(host->urls, std::vector<std::string>{"MAILTO:dev@example.com"});

    struct Case {
        std::string_view url;
        // Empty when the link may be opened, otherwise the text that the refusal names.
        std::optional<std::string> refused;
    };
    // A text without a colon is refused whole, as "a.io" is. The last link has an accepted scheme
    // and is refused for its line break, so the returned text can be "https" too.
    const Case cases[] = {{"https://a.io", std::nullopt}, {"HTTP://a.io", std::nullopt}, {"file:x", "file"},
                          {"a.io", "a.io"}, {"https://a.io/\nx", "https"}};
    for (const Case& c : cases) EXPECT_EQ(shell_link_refused_scheme(c.url), c.refused) << c.url;
}

TEST_F(DevResourceFrames, AnInstanceShowsItsComponentsLinksWithoutButtons) {
    const Json made = *ui.engine.execute("node.create", Json{{"type", "component"}, {"name", "Button"}, {"x", 300},
                                                             {"width", 80}, {"height", 30}});
    const NodeId button = made["id"];
    // The link is stored on the component, and the instance created next has none of its own.
    ASSERT_TRUE(ui.engine.execute("devResource.add", Json{{"id", button}, {"url", "https://button.io"}}));
    const Json inst = *ui.engine.execute("instance.create", Json{{"component", button}, {"x", 500}, {"y", 0}});
    tab().selection = {inst["id"].get<NodeId>()};
    started();
    frame();
    // The row reads "button.io" although only the full url was given.
    EXPECT_TRUE(find("button.io"));
    EXPECT_FALSE(find("Edit dev resource"));
    EXPECT_FALSE(find("Remove dev resource"));
    EXPECT_TRUE(find("Add dev resource")) << "an instance may have links of its own";
}

TEST(DevPluginItems, ReadOnlyCommandsWithTheirLabels) {
    const auto plugin = [](std::string id, std::string name, PluginAccess access, std::vector<std::string> commands) {
        InstalledPlugin p;
        p.manifest.id = std::move(id);
        p.manifest.name = std::move(name);
        p.manifest.permissions.access = access;
        // The label is built from the id, so "first" shows as "Do first". The id is copied, not
        // moved, because it is used twice.
        for (std::string& c : commands) p.manifest.commands.push_back(PluginCommand{c, "Do " + c, {}});
        return p;
    };
    const InstalledPlugin list[] = {plugin("a", "Alpha", PluginAccess::read, {"one"}),
                                    plugin("w", "Writer", PluginAccess::write, {"x"}),
                                    plugin("b", "Beta", PluginAccess::read, {"first", "second"}),
                                    plugin("e", "Empty", PluginAccess::read, {})};
    const std::vector<DevPluginItem> items = dev_plugin_items(list);
    // Alpha gives one item and Beta two; the writer and the plugin without commands give none. The
    // assertion also guards the indexing below.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].label, "Alpha");
    // A plugin with a single command goes by its own name, and one with several adds each
    // command's label after a dot.
    EXPECT_EQ(items[1].label, "Beta \u00B7 Do first");
    EXPECT_EQ(items[2].label, "Beta \u00B7 Do second");
    EXPECT_EQ(items[2].plugin, "b");
    EXPECT_EQ(items[2].command, "second");
    // The subspan holds just the plugin with write access.
    EXPECT_TRUE(dev_plugin_items(std::span(list).subspan(1, 1)).empty()) << "write access offers nothing";
}

}  // namespace
}  // namespace zelto::shell

