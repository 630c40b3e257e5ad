// The home view in a real window on a virtual X screen: recent PNG files with their thumbnails read
// off the interface thread, the list view and the sort menu, and the templates gallery's search.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "gui_window_fixture.hpp"
#include "x_display.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/ui/home/recents.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

// The home view's fixed places: the content starts 240 + 40 in and 40 + 24 down; with the tips
// hidden and no open file, the recent files' header row is at 288 and the cards or the list at 328.
constexpr double kContentX = 280, kHeaderY = 288, kBodyY = 328;

class HomeWindow : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program(true);
        if (!started()) return;
        // Three PNG pictures, red the oldest and blue the newest, opened once and closed again.
        const fs::path dir = app().dir() / "pictures";
        fs::create_directories(dir);
        const std::pair<const char*, std::uint32_t> pictures[] = {{"red.png", 0xFF0000}, {"green.png", 0x00C000},
                                                                  {"blue.png", 0x0000FF}};
        const auto now = fs::file_time_type::clock::now();
        int age = 3000;
        for (const auto& [name, colour] : pictures) {
            auto pix = Pixmap::create(160, 90);
            ASSERT_TRUE(pix);
            for (std::size_t i = 0; i < pix->data.size(); i += 4) {
                pix->data[i] = static_cast<std::uint8_t>(colour >> 16);
                pix->data[i + 1] = static_cast<std::uint8_t>(colour >> 8);
                pix->data[i + 2] = static_cast<std::uint8_t>(colour);
                pix->data[i + 3] = 255;
            }
            auto png = render_encode_png(*pix);
            ASSERT_TRUE(png) << png.error();
            const fs::path p = dir / name;
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                     static_cast<std::streamsize>(png->size()));
            paths_.push_back(p.string());
            app().execute("file.open", Json{{"path", p.string()}});
            app().execute("file.close", Json{{"force", true}});
            fs::last_write_time(p, now - std::chrono::seconds(age));
            age -= 1000;
        }
        // The document the program starts with goes too: no open files above the recent ones.
        while (app().call("ui.inspect")["status"]["documents"] != 0) app().execute("file.close", Json{{"force", true}});
        app().execute("help.gettingStarted", Json{{"show", false}});
        app().execute("doc.home");
        std::optional<std::pair<int, int>> origin;
        inspect_until([&](const Json&) { return (origin = input_->window_origin("Zelto")).has_value(); });
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
        auto shot = app().screenshot("home_size");
        ASSERT_TRUE(shot);
        width_ = static_cast<double>(shot->width);
    }
    void pointer_to(double x, double y) {
        input_->move(origin_.first + static_cast<int>(x), origin_.second + static_cast<int>(y));
        settle();
    }
    void click_at(double x, double y) {
        pointer_to(x, y);
        input_->click(1);
        settle();
    }
    void key(const char* name) { tap(name); }
    Json recents() { return app().call("ui.inspect")["homeRecents"]; }

    std::vector<std::string> paths_;
    std::pair<int, int> origin_;
    double width_ = 0;
};

TEST_F(HomeWindow, RecentPicturesShowThumbnailsThenAListSortedByName) {
    // The grid, newest first, each card with its picture once the reader has answered.
    const Json grid = inspect_until([](const Json& j) {
        const Json& f = j["homeRecents"]["files"];
        if (!f.is_array() || f.size() != 3) return false;
        for (const Json& x : f)
            if (x["picture"] != "picture") return false;
        return true;
    });
    EXPECT_EQ(grid["homeRecents"]["view"], "grid");
    EXPECT_EQ(grid["homeRecents"]["files"][0]["name"], "blue");
    EXPECT_EQ(grid["homeRecents"]["files"][2]["name"], "red");
    const shell::RecentsGridLayout lay = shell::recents_grid_layout(static_cast<float>(width_ - 320));
    ASSERT_GE(lay.columns, 3);
    const std::uint32_t want[] = {0x0000FF, 0x00C000, 0xFF0000};
    const auto card = [&](const Pixmap& p, int k) {
        const double cx = kContentX + static_cast<double>(k) * (lay.card_w + 32) + lay.card_w / 2.0;
        const double cy = kBodyY + lay.thumb_h / 2;
        return color_near(p, cx, cy, want[k], 24);
    };
    // The pictures fade in: the shot is taken once the last card shows its own.
    settle();
    auto shot = shot_until("home_recents_grid", [&](const Pixmap& p) { return card(p, 2); });
    ASSERT_TRUE(shot);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(card(*shot, k)) << "card " << k;
    // The list segment (the right one of the toggle at the row's right end).
    click_at(width_ - 40 - 14, kHeaderY + 12);
    inspect_until([](const Json& j) { return j["homeRecents"]["view"] == "list"; });
    // The sort menu's first row: Alphabetical, A to Z.
    click_at(width_ - 40 - 64 - 40, kHeaderY + 12);
    settle();
    app().screenshot("home_sort_menu");
    click_at(width_ - 40 - 64 - 40, kHeaderY + 24 + 6 + 22 + 13);
    const Json sorted = inspect_until([](const Json& j) { return j["homeRecents"]["sort"] == "name"; });
    EXPECT_EQ(sorted["homeRecents"]["order"], "asc");
    EXPECT_EQ(sorted["homeRecents"]["files"][0]["name"], "blue");
    EXPECT_EQ(sorted["homeRecents"]["files"][1]["name"], "green");
    EXPECT_EQ(sorted["homeRecents"]["files"][2]["name"], "red");
    // A row click selects its file.
    const Box green = widget(Role::PushButton, "green");
    click_at(green.x0 + 100, green.cy());
    const Json sel = inspect_until([](const Json& j) { return j["homeRecents"]["files"][1]["selected"] == true; });
    settle();
    auto list = app().screenshot("home_recents_list");
    ASSERT_TRUE(list);
    // The selected row's light blue, the other rows white.
    EXPECT_TRUE(color_near(*list, kContentX + 400, kBodyY + 32 + 44 + 4, 0xE5F4FF, 6));
    EXPECT_TRUE(color_near(*list, kContentX + 400, kBodyY + 32 + 4, 0xFFFFFF, 6));
}

TEST_F(HomeWindow, TemplatesSearchShowsTwoCardsAndAClickOpensOne) {
    ASSERT_TRUE(input_->focus("Zelto"));
    const Box templates = widget(Role::PageTab, "Templates");  // the sidebar's row
    click_at(templates.cx(), templates.cy());
    const Box search = widget(Role::Entry, "Search templates");
    click_at(search.x0 + 100, search.cy());
    for (const char* k : {"s", "l", "i", "d", "e", "s"}) key(k);
    settle();  // the previews, one a frame
    auto shot = app().screenshot("home_templates_slides");
    ASSERT_TRUE(shot);
    // Cards start at 64 + 48 + 24 + 24 = 160, 248 wide with 20-px gaps: two shown, no third.
    EXPECT_FALSE(color_near(*shot, kContentX + 124, 160 + 74, 0xFFFFFF, 2)) << "no first card";
    EXPECT_FALSE(color_near(*shot, kContentX + 268 + 124, 160 + 74, 0xFFFFFF, 2)) << "no second card";
    EXPECT_TRUE(color_near(*shot, kContentX + 2 * 268 + 124, 160 + 74, 0xFFFFFF, 2)) << "a third card";
    const Box slides = widget(Role::PushButton, "Presentation slides");
    click_at(slides.cx(), slides.cy());
    const Json s = inspect_until([](const Json& j) { return j["status"]["documents"] == 1; });
    EXPECT_EQ(s["status"]["document"], "Presentation slides");
    settle();
    app().screenshot("home_template_opened");
}

}  // namespace
}  // namespace zelto::gui_test
