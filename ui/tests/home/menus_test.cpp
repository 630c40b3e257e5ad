/*
 * Clicks at fixed pixel positions inside the home page's menu bodies and checks what each click
 * writes to the menu's out-parameter. Every case builds a fresh harness, points its callable at
 * one menu function and clicks once, so no pick or ImGui state carries over. The y values depend
 * on the exact heights of headings, rows and separators, so a change to menu layout moves the
 * click targets.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/widget_fixture.hpp"
#include "home/menus.hpp"

namespace zelto::shell {
namespace {

using zelto::test::WidgetHarness;

// Draws a menu body in a 200 x 300 child and clicks at (x, y) inside it.
struct MenuHarness {
    WidgetHarness h;
    ImVec2 origin;
    std::function<void()> menu;
    void draw() {
        // Taken before the child opens, so it is the child's top-left corner in screen
        // coordinates.
        origin = ImGui::GetCursorScreenPos();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));  // as in the popups
        ImGui::BeginChild("menu", ImVec2(200, 300), false);
        menu();
        ImGui::EndChild();
        ImGui::PopStyleVar();
    }
    void click(float x, float y) {
        // This frame fills in origin. The click's coordinates are computed before its own draws
        // run, so without it they would be offsets from the screen corner.
        h.frame([&] { draw(); });
        h.click(origin.x + x, origin.y + y, [&] { draw(); });
    }
};

TEST(HomeMenus, SortMenuRowsAndPicks) {
    struct Case {
        bool allow_created;
        RecentsSort current;
        float y;
        std::optional<RecentsSort> want;
    };
    using C = RecentsSortColumn;
    // A column row brings its own direction: Name ascending, the two dates descending. A direction
    // row keeps the current column. Allowing Created puts that row at y 61, where Last modified
    // otherwise stands.
    const Case cases[] = {
        {false, {true, C::Modified}, 35, RecentsSort{false, C::Name}},        // Alphabetical: A to Z
        {false, {false, C::Name}, 61, RecentsSort{true, C::Modified}},        // Last modified: newest first
        {true, {false, C::Name}, 61, RecentsSort{true, C::Created}},          // Date created is there
        {false, {true, C::Modified}, 118, RecentsSort{false, C::Modified}},   // Oldest first
        {false, {false, C::Name}, 144, RecentsSort{true, C::Name}},           // Z to A
        {false, {true, C::Modified}, 10, std::nullopt},                       // the heading
    };
    for (const Case& c : cases) {
        MenuHarness m;
        std::optional<RecentsSort> picked;
        m.menu = [&] { recents_sort_menu(m.h.ctx, ui_tokens_light(), c.allow_created, c.current, picked); };
        m.click(60, c.y);
        EXPECT_EQ(picked, c.want) << c.y << " created " << c.allow_created;
    }
}

TEST(HomeMenus, ContextSwapAndHiddenMenus) {
    struct Case {
        bool revealable;
        float y;
        std::optional<RecentsMenuPick> want;
    };
    // The numbers fit rows of 26 px and a separator of 9 px: Remove is hit at 26 + 26 + 9 + 13 =
    // 74, or at 26 + 9 + 13 = 48 without the folder row.
    const Case cases[] = {{true, 13, RecentsMenuPick::Open},
                          {true, 39, RecentsMenuPick::ShowInFolder},
                          {true, 74, RecentsMenuPick::Remove},
                          {false, 48, RecentsMenuPick::Remove},
                          {false, 30, std::nullopt}};  // the separator still stands
    for (const Case& c : cases) {
        MenuHarness m;
        std::optional<RecentsMenuPick> picked;
        m.menu = [&] { recents_context_menu(m.h.ctx, ui_tokens_light(), c.revealable, picked); };
        m.click(60, c.y);
        EXPECT_EQ(picked, c.want) << c.y << " revealable " << c.revealable;
    }
    const std::vector<LibraryRef> libs{{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}};
    {
        MenuHarness m;
        std::optional<std::pair<std::string, std::string>> pending;
        m.menu = [&] { library_swap_menu(m.h.ctx, libs, "b", pending); };
        // The current library "b" is left out, so the second row is Gamma. The pair holds the
        // current id, then the chosen one.
        m.click(60, 39);
        EXPECT_EQ(pending, (std::pair<std::string, std::string>{"b", "c"}));
    }
    {
        MenuHarness m;
        std::optional<std::pair<std::string, std::string>> pending;
        // With the current library alone there is no row to pick, and pending stays empty.
        const std::vector<LibraryRef> one{{"a", "Alpha"}};
        m.menu = [&] { library_swap_menu(m.h.ctx, one, "a", pending); };
        m.click(60, 13);
        EXPECT_FALSE(pending);
    }
    {
        MenuHarness m;
        std::optional<std::pair<std::uint64_t, bool>> pending;
        m.menu = [&] { asset_hidden_menu(m.h.ctx, 7, true, pending); };
        m.click(60, 13);
        // The row yields the opposite of the hidden flag passed in.
        EXPECT_EQ(pending, (std::pair<std::uint64_t, bool>{7, false}));
    }
}

TEST(HomeMenus, KindChips) {
    const std::string_view labels[] = {"All", "Apps", "Websites", "Kits", "Social and slides"};
    struct Case {
        std::uint8_t before;
        float x;
        std::uint8_t after;
    };
    // 200 px for five labels: 40 px a segment.
    const Case cases[] = {{255, 100, 1}, {1, 20, 255}, {255, 180, 3}, {2, 60, 0}};
    for (const Case& c : cases) {
        MenuHarness m;
        std::uint8_t filter = c.before;
        m.menu = [&] { template_kind_chips(m.h.ctx, labels, filter); };
        m.click(c.x, 12);
        EXPECT_EQ(filter, c.after) << c.x;
    }
}

}  // namespace
}  // namespace zelto::shell
