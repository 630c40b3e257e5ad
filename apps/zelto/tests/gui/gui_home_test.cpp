// The home view in a real window on a virtual X screen: recent PNG files with their thumbnails read
// off the interface thread, the list view and the sort menu, and the templates gallery's search.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <fmt/format.h>

#include "gui_window_fixture.hpp"
#include "x_display.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/ui/home/recents.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

// Cards, rows, buttons and menus are found where the program tells a screen reader they are.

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
    const std::pair<const char*, std::uint32_t> want[] = {{"blue", 0x0000FF}, {"green", 0x00C000}, {"red", 0xFF0000}};
    Box cards[3];
    for (int k = 0; k < 3; ++k) cards[k] = widget(Role::PushButton, want[k].first);
    // Each card's picture fills the top of the card.
    const auto card = [&](const Pixmap& p, int k) {
        return color_near(p, cards[k].cx(), cards[k].y0 + lay.thumb_h / 2, want[k].second, 24);
    };
    // The pictures fade in: the shot is taken once the last card shows its own.
    settle();
    auto shot = shot_until("home_recents_grid", [&](const Pixmap& p) { return card(p, 2); });
    ASSERT_TRUE(shot);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(card(*shot, k)) << "card " << k;
    // The list segment of the view toggle.
    const Box as_list = widget(Role::ToggleButton, "Show as list");
    click_at(as_list.cx(), as_list.cy());
    inspect_until([](const Json& j) { return j["homeRecents"]["view"] == "list"; });
    // The sort menu's first row: Alphabetical, A to Z.
    const Box sort = widget(Role::ComboBox, "");
    click_at(sort.cx(), sort.cy());
    settle();
    app().screenshot("home_sort_menu");
    const Box by_name = widget(Role::CheckMenuItem, "Alphabetical");
    click_at(by_name.cx(), by_name.cy());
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
    const Box blue = widget(Role::PushButton, "blue");
    EXPECT_TRUE(color_near(*list, green.x0 + 400, green.y0 + 4, 0xE5F4FF, 6));
    EXPECT_TRUE(color_near(*list, blue.x0 + 400, blue.y0 + 4, 0xFFFFFF, 6));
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
    // Two cards shown, each with its preview over the white page, and no third beside them.
    const std::vector<Box> cards = widgets(Role::PushButton, "");
    std::vector<Box> shown;
    for (const Box& b : cards)
        if (b.y0 > search.y1 && b.x1 - b.x0 > 200) shown.push_back(b);
    ASSERT_EQ(shown.size(), 2u);
    for (const Box& b : shown) EXPECT_FALSE(color_near(*shot, b.cx(), b.y0 + 74, 0xFFFFFF, 2)) << "no preview";
    EXPECT_TRUE(color_near(*shot, shown[1].x1 + (shown[1].x0 - shown[0].x1) + 124, shown[1].y0 + 74, 0xFFFFFF, 2))
        << "a third card";
    const Box slides = widget(Role::PushButton, "Presentation slides");
    click_at(slides.cx(), slides.cy());
    const Json s = inspect_until([](const Json& j) { return j["status"]["documents"] == 1; });
    EXPECT_EQ(s["status"]["document"], "Presentation slides");
    settle();
    app().screenshot("home_template_opened");
}

// How many distinct colours (five bits a channel) a 19 x 19 grid of points over the box meets.
std::size_t colours_in(const Pixmap& shot, double x0, double y0, double x1, double y1) {
    std::set<std::uint32_t> colours;
    for (int gy = 1; gy < 20; ++gy)
        for (int gx = 1; gx < 20; ++gx) {
            const Rgb c = pixel_at(shot, x0 + (x1 - x0) * gx / 20, y0 + (y1 - y0) * gy / 20);
            colours.insert(static_cast<std::uint32_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)));
        }
    return colours.size();
}

// Every starter template's card shows its preview, and every template opens as a drawn document
// whose pages show something on the canvas.
TEST_F(HomeWindow, EveryTemplateShowsItsPreviewAndOpensDrawn) {
    ASSERT_TRUE(input_->focus("Zelto"));
    const Box templates = widget(Role::PageTab, "Templates");
    click_at(templates.cx(), templates.cy());
    const Json list = app().execute("template.list");
    ASSERT_EQ(list.size(), 8u);
    // The previews come one a frame: wait until every card on the screen shows one, not a flat page.
    const auto previews_drawn = [&](const Pixmap& shot) {
        for (const Json& t : list) {
            const Box card = widget(Role::PushButton, t["name"].get<std::string>());
            if (card.x1 <= card.x0 || card.y0 + 140 >= shot.height) continue;
            if (colours_in(shot, card.x0 + 10, card.y0 + 10, card.x1 - 10, card.y0 + 140) < 3) return false;
        }
        return true;
    };
    const auto gallery = shot_until("home_templates_all", previews_drawn);
    ASSERT_TRUE(gallery);
    EXPECT_TRUE(previews_drawn(*gallery));
    for (const Json& t : list) EXPECT_GT(widget(Role::PushButton, t["name"].get<std::string>()).x1, 0) << t["name"];

    for (const Json& t : list) {
        const std::string id = t["id"];
        // Opened as a hand opens it: a click on its card, which leaves the home view for the document.
        app().execute("doc.home");
        inspect_until([](const Json& j) { return j["home"] == true; });
        const Box card = widget(Role::PushButton, t["name"].get<std::string>());
        click_at(card.cx(), card.cy());
        const Json s = inspect_until([&](const Json& j) { return j["home"] == false && j["status"]["document"] == t["name"]; });
        ASSERT_EQ(s["status"]["document"], t["name"]);
        ASSERT_EQ(s["home"], false);
        const Box canvas = box_of(app().call("ui.inspect")["canvas"]["rect"]);
        const Json pages = app().execute("page.list");
        std::size_t shown = 0;
        for (std::size_t i = 0; i < pages.size() && shown < 3; ++i) {
            if (pages[i].value("divider", false)) continue;
            app().execute("page.select", Json{{"id", pages[i]["id"]}});
            app().execute("view.zoomFit");
            settle();
            inspect_until([](const Json& j) { return !j["canvas"]["renderWork"].is_null(); });
            // Drawn: the canvas holds several colours, not one flat background.
            const auto drawn = [&](const Pixmap& shot) {
                return colours_in(shot, canvas.x0, canvas.y0, canvas.x1, canvas.y1) >= 3;
            };
            const auto shot = shot_until(fmt::format("template_{}_{}", id, shown), drawn);
            ASSERT_TRUE(shot);
            EXPECT_TRUE(drawn(*shot)) << id << " page " << i;
            ++shown;
        }
        EXPECT_GT(shown, 0u) << id;
        app().execute("file.close", Json{{"force", true}});
    }
}

}  // namespace
}  // namespace zelto::gui_test
