#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>

#include "fixtures/frame_fixture.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/home/home.hpp"
#include "zelto/ui/home/recents.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

namespace fs = std::filesystem;

// The home view over three recent files on disk, read in place (no thread) so frames are exact.
struct RecentsFrames : test::FrameFixture {
    zelto::test::TempDir scratch{"zelto-recents-view"};
    const fs::path& dir = scratch.path;
    std::vector<std::string> files;
    std::vector<std::string> textures;

    void SetUp() override {
        FrameFixture::SetUp();
        const auto now = fs::file_time_type::clock::now();
        int age = 300;
        for (const char* name : {"alpha.png", "beta.zelto", "gamma.svg"}) {
            const fs::path p = dir / name;
            std::ofstream(p) << "x";
            fs::last_write_time(p, now - std::chrono::seconds(age));
            age -= 100;
            files.push_back(p.string());
        }
        engine_prefs(ui_engine(ui)).recent_files = files;
        engine_prefs(ui_engine(ui)).getting_started_dismissed = true;
        engine_prefs(ui_engine(ui)).home_views["recents"] = "list";
        main_window_frame(ui).win.home_view.home = true;
        auto reader = std::make_shared<RecentsReader>();
        reader->start_thread = [](std::function<void()>) -> std::expected<std::thread, std::string> {
            return std::unexpected(std::string("no threads here"));
        };
        reader->make_texture = [this](const std::string& name, const UiColorImage& img) -> std::expected<RecentsPicture, std::string> {
            textures.push_back(name);
            return RecentsPicture{img.width, img.height, nullptr};
        };
        main_window_frame(ui).win.home_view.recents = reader;
        started();
        frame();
    }
    RecentsReader& reader() { return *main_window_frame(ui).win.home_view.recents; }
    Json snapshot() { return recents_snapshot(ui_engine(ui).prefs(), main_window_frame(ui).win.home_view.recents.get()); }
    std::string last() const {
        const std::vector<LogEntry>& log = engine_command_log(ui_engine(ui));
        return log.empty() ? "" : log.back().id;
    }
    void right_click(UiVec2 at) {
        frame(at);
        ImGui::GetIO().MouseDown[1] = true;
        frame(at);
        ImGui::GetIO().MouseDown[1] = false;
        frame(at);
    }
    // The menu row `i` of the popup opened at the pointer (above any separator).
    static UiVec2 menu_row(UiVec2 opened_at, int i) {
        return {opened_at.x + 40, opened_at.y + 6 + 26.0f * static_cast<float>(i) + 13};
    }
    // With the tips hidden and one open file: the header row, the list's column header and its rows.
    static constexpr float kX = 280, kRight = 1560, kHeader = 376, kColumns = 416, kRows = 448;
    static float row_y(int i) { return kRows + 44.0f * static_cast<float>(i) + 22; }
};

TEST_F(RecentsFrames, ListSortsSelectsAndActs) {
    const Json s = snapshot();
    ASSERT_EQ(s["files"].size(), 3u);
    EXPECT_EQ(s["files"][0]["name"], "gamma");  // newest modified first
    EXPECT_EQ(s["files"][2]["exists"], true);
    // The Name header sorts A to Z and saves the preferences.
    click({kX + 20, kColumns + 16});
    EXPECT_EQ(ui_engine(ui).prefs().home_sort, "name");
    EXPECT_EQ(ui_engine(ui).prefs().home_order, "asc");
    ASSERT_FALSE(host->saved.empty());
    EXPECT_EQ(host->saved.back().home_sort, "name");
    // Again: Z to A.
    click({kX + 20, kColumns + 16});
    EXPECT_EQ(ui_engine(ui).prefs().home_order, "desc");
    click({kX + 20, kColumns + 16});
    // A click selects the row; the snapshot says so.
    click({kX + 100, row_y(1)});
    EXPECT_EQ(reader().selected, files[1]);
    EXPECT_EQ(snapshot()["files"][1]["selected"], true);
    // The context menu reveals the file with its path as it stands.
    const UiVec2 at{kX + 100, row_y(0)};
    right_click(at);
    click(menu_row(at, 1));
    ASSERT_EQ(host->revealed.size(), 1u);
    EXPECT_EQ(host->revealed[0], files[0]);
    // Removing runs the command and saves.
    const auto saves = host->saved.size();
    right_click(at);
    click({at.x + 40, at.y + 6 + 26 * 2 + 9 + 13});  // below the 9-px separator
    EXPECT_EQ(last(), "file.openRecent");
    EXPECT_GT(host->saved.size(), saves);
}

TEST_F(RecentsFrames, ToggleGridRequestsPreviewsAndDoubleClickOpens) {
    // The grid segment (left of the two) switches the view and saves.
    click({kRight - 56 + 14, kHeader + 12});
    EXPECT_EQ(engine_prefs(ui_engine(ui)).home_views["recents"], "grid");
    ASSERT_FALSE(host->saved.empty());
    // Clicking the selected segment again does nothing.
    const auto saves = host->saved.size();
    click({kRight - 56 + 14, kHeader + 12});
    EXPECT_EQ(host->saved.size(), saves);
    // Visible cards ask for their previews; the answers (no picture in these files) show placeholders.
    frame();
    frame();
    const Json s = snapshot();
    for (const auto& f : s["files"]) EXPECT_EQ(f["picture"], "placeholder") << f["path"];
    EXPECT_TRUE(textures.empty());
    // A double click on the first card opens it (not a picture the program reads: the failure is
    // reported and home stays).
    const UiVec2 card{kX + 100, kHeader + 40 + 60};
    frame(card);
    frame(card, true);
    frame(card, false);
    frame(card, true);
    frame(card, false);
    const bool open_tried = std::any_of(host->warnings.begin(), host->warnings.end(),
                                        [](const auto& w) { return w.second.starts_with("file.open: "); });
    EXPECT_TRUE(open_tried);
    EXPECT_TRUE(main_window_frame(ui).win.home_view.home);
}

TEST_F(RecentsFrames, ComingBackReadsAgainAndSortMenuPicks) {
    // Sort menu: "Alphabetical" sets A to Z.
    const float w = 110;
    const UiVec2 dd{kRight - 64 - w / 2, kHeader + 12};
    click(dd);
    click({dd.x, kHeader + 24 + 6 + 22 + 13});
    EXPECT_EQ(ui_engine(ui).prefs().home_sort, "name");
    EXPECT_EQ(ui_engine(ui).prefs().home_order, "asc");
    // A frame away from home and back: every file is read again.
    const auto before = reader().entries.at(files[0]).stat_asked;
    EXPECT_TRUE(before);
    main_window_frame(ui).win.home_view.home = false;
    frame();
    main_window_frame(ui).win.home_view.home = true;
    reader().entries.at(files[0]).stat = std::nullopt;
    frame();
    EXPECT_TRUE(reader().entries.at(files[0]).stat_pending);
    frame();
    EXPECT_TRUE(reader().entries.at(files[0]).stat);
}

}  // namespace
}  // namespace zelto::shell
