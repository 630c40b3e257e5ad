// The Browse tab's rows in whole frames: a long listing scrolls inside the window, only the rows in
// view are laid out, and the rows skipped keep the list as tall as laying them all out makes it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../../engine/src/core/tests/fake_net_link.hpp"
#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

struct PluginBrowseRows : test::FrameFixture {
    static constexpr int kListed = 300;
    std::shared_ptr<zelto::test::FakeNetworkLink> link = std::make_shared<zelto::test::FakeNetworkLink>();

    void SetUp() override {
        std::vector<DirectoryEntry> entries;
        for (int i = 0; i < kListed; ++i) {
            DirectoryEntry d;
            d.id = fmt::format("p{}", i);
            d.name = fmt::format("Plugin {}", i);
            d.version = "1.0";
            d.access = "read";
            d.sha256 = std::string(64, 'a');
            // Every third row's description wraps over several lines, so rows differ in height.
            if (i % 3 == 0) d.description = "Tidies layer names, sorts frames by where they sit and exports the selection as tokens.";
            entries.push_back(std::move(d));
        }
        ui.engine.live_state.link = link;
        link->answers.push_back(response::PluginDirectory{manage::plugins::Listed{entries}});
        ASSERT_TRUE(ui.engine.execute("plugin.directory.list", Json{{"server", "ws://127.0.0.1:47900/"}}));
        ASSERT_NE(plugin_dir_listing(ui.engine), nullptr);
        a11y = true;
        ui.win().plugins_open = true;
        ui.win().plugins_browse = true;
        started();
        frame();
    }
    static ImGuiWindow* rows_area() {
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string_view(w->Name).find("plugin_directory_rows") != std::string_view::npos) return w;
        return nullptr;
    }
    std::size_t installs() { return test::a11y_bounds_known_as(ctx, "Install").size(); }
};

TEST_F(PluginBrowseRows, ALongListingScrollsAndLaysOutOnlyTheRowsInView) {
    ImGuiWindow* area = rows_area();
    ASSERT_NE(area, nullptr) << "the rows are not in a scroll area";
    const float content = area->ContentSize.y;
    EXPECT_GT(area->ScrollMax.y, 0) << "the listing fits: nothing to scroll";
    EXPECT_LE(area->Rect().Max.y, ImGui::GetIO().DisplaySize.y) << "the list runs off the screen";
    const std::size_t at_top = installs();
    EXPECT_GT(at_top, 0u);
    EXPECT_LT(at_top, static_cast<std::size_t>(kListed) / 4) << "rows out of view were laid out";
    for (const UiRect& r : test::a11y_bounds_known_as(ctx, "Install")) EXPECT_LE(r.y0, area->Rect().Max.y);

    // The wheel over the list takes it to its end: the last rows are laid out there, and the list
    // stays as tall as when every row was.
    const ImVec2 middle = area->Rect().GetCenter();
    for (int i = 0; i < 4; ++i) {
        ImGui::GetIO().MouseWheel = -1000;
        frame(UiVec2{middle.x, middle.y});
    }
    frame(UiVec2{middle.x, middle.y});
    area = rows_area();
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->Scroll.y, area->ScrollMax.y);
    EXPECT_FLOAT_EQ(area->ContentSize.y, content) << "skipped rows changed the list's height";
    EXPECT_GT(installs(), 0u) << "no row drawn at the end of the list";
    EXPECT_LT(installs(), static_cast<std::size_t>(kListed) / 4);
}

}  // namespace
}  // namespace zelto::shell
