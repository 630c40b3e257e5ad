#include <gtest/gtest.h>

#include "frame_fixture.hpp"
#include "zelto/ui/shell_runner.hpp"
#include "zelto/ui/tab_bar.hpp"

namespace zelto::shell {
namespace {

TEST(TabBar, WidthsFollowTheNameAndMarkers) {
    struct Case {
        std::size_t chars;
        TabMarker marker;
        bool unsaved;
        float want;
    };
    const Case cases[] = {
        {3, TabMarker::None, false, 120},      {30, TabMarker::None, false, 220},
        {10, TabMarker::None, false, 136},     {10, TabMarker::None, true, 136},  // no marker: no growth
        {10, TabMarker::Private, false, 154},  {10, TabMarker::Private, true, 166},
        {10, TabMarker::Shared, true, 166},    {0, TabMarker::Shared, true, 120},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(tab_width(c.chars, c.marker, c.unsaved), c.want) << c.chars;
}

struct Tabs : test::FrameFixture {
    std::uint64_t first = 0, second = 0, third = 0;
    void SetUp() override {
        FrameFixture::SetUp();
        first = tab().id;
        second = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Second"), std::nullopt)).id;
        third = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Third"), std::nullopt)).id;
        started();
    }
    DocTab* by_id(std::uint64_t id) { return ui.engine.tab_by_id(id); }
    void close(std::uint64_t id, bool alt = false) {
        TabBarRequests r;
        r.close = id;
        r.alt_held = alt;
        tab_bar_apply(ui, ctx, r);
    }
};

TEST_F(Tabs, ClosingNamesTheTabByIdAndGuardsUnsavedChanges) {
    by_id(second)->unsaved_extra = true;
    ui.window.find_replace = std::pair<std::string, std::string>{"a", "b"};
    // A plain close of an unsaved tab: the toast, the find bar closed, the tab kept.
    close(second);
    ASSERT_TRUE(by_id(second));
    ASSERT_TRUE(ui.window.status);
    EXPECT_EQ(ui.window.status->text, "Unsaved changes: save first, or close again with Alt to discard");
    EXPECT_FALSE(ui.window.find_replace);
    // The first tab closes; the request still names the unsaved tab by its id, now at another index.
    close(first);
    ASSERT_FALSE(by_id(first));
    ASSERT_EQ(ui.engine.tabs[0].id, second);
    close(second, true);
    EXPECT_FALSE(by_id(second));
    ASSERT_EQ(ui.engine.tabs.size(), 1u);
    EXPECT_EQ(ui.engine.tabs[0].id, third);
    // A tab that is gone: nothing happens.
    close(second);
    EXPECT_EQ(ui.engine.tabs.size(), 1u);
}

TEST_F(Tabs, ABranchTabClosesWithoutForceAndWithoutAToast) {
    by_id(third)->unsaved_extra = true;
    by_id(third)->branch = BranchLink{first, "idea"};
    ui.window.status.reset();
    close(third);
    EXPECT_FALSE(by_id(third));
    EXPECT_FALSE(ui.window.status);
    EXPECT_FALSE(ui.engine.command_log.back().args.contains("force"));
}

TEST_F(Tabs, SwitchingAndTearingOff) {
    ui.window.home = true;
    TabBarRequests go;
    go.switch_to = first;
    tab_bar_apply(ui, ctx, go);
    EXPECT_EQ(ui.engine.active, 0u);
    EXPECT_FALSE(ui.window.home);
    TabBarRequests tear;
    tear.tear_off = std::pair{second, std::optional<UiVec2>(UiVec2{300, 300})};
    tab_bar_apply(ui, ctx, tear);
    ASSERT_TRUE(ui.window.status);
    EXPECT_EQ(ui.window.status->text, "This build has one window: files open as tabs");
    EXPECT_EQ(ui.engine.tabs.size(), 3u);
}

TEST_F(Tabs, ClicksOnTheBar) {
    // Tabs start after the home tab (8 + 44): "Menu" (120), "Second" (120), "Third" (120).
    const float y = 20;
    click({52 + 120 + 60, y});
    EXPECT_EQ(ui.engine.active, 1u);
    click({30, y});
    EXPECT_TRUE(ui.window.home);
    // The close button of a hovered, unselected tab closes that tab without switching to it.
    ui.window.home = false;
    frame();
    click({52 + 3 * 120 - 16, y});
    EXPECT_EQ(ui.engine.tabs.size(), 2u);
    EXPECT_FALSE(ui.engine.tab_by_id(third));
    EXPECT_EQ(ui.engine.tabs[ui.engine.active].id, second);
    // The theme switch.
    click({1600 - 24, y});
    EXPECT_EQ(ui.engine.command_log.back().id, "view.themeDark");
}

}  // namespace
}  // namespace zelto::shell
