#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/window_platform_fake.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "shell/tab_bar.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine_context.hpp"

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

// A tab's marker names the file's state to a screen reader and in its hover text: a session waiting for
// its server's storage says the server is up, any other loss that the host can't be reached.
TEST(TabBar, AMarkersLabelSaysWhatTheSessionWaitsFor) {
    struct Case {
        TabMarker marker;
        bool store_away;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {TabMarker::None, false, std::nullopt},
        {TabMarker::Private, false, "Plan, online, open only to you"},
        {TabMarker::Shared, false, "Plan, in a live session"},
        {TabMarker::Lost, false, "Plan, the host can't be reached"},
        {TabMarker::Lost, true, "Plan, the server is up but its storage is unavailable"},
        {TabMarker::Quiet, false, "Plan, the host isn't responding"},
    };
    for (const Case& c : cases) EXPECT_EQ(tab_marker_label(c.marker, c.store_away, "Plan"), c.label) << static_cast<int>(c.marker);
}

TEST(TabBar, AFileNamedOtherwiseThanItsDocumentShowsItsName) {
    struct Case {
        const char* document;
        std::optional<std::string> file;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {"Mobile app", std::nullopt, std::nullopt},
        {"Mobile app", "/work/Mobile app.zelto", std::nullopt},
        {"Mobile app", "/work/Mobile app (export).zelto", "Mobile app (export).zelto"},
        {"Mobile app", "/work/mobile-v2.zelto", "mobile-v2.zelto"},
        {"Untitled", "/work/Card.zelto", std::nullopt},  // the tab goes by the file's name already
    };
    for (const Case& c : cases) {
        const DocTab tab = engine_tab_new(new_empty_document(c.document), c.file, engine_build_services());
        EXPECT_EQ(tab_file_shown(tab), c.shown) << c.document << " " << c.file.value_or("");
    }
}

struct Tabs : test::FrameFixture {
    std::uint64_t first = 0, second = 0, third = 0;
    void SetUp() override {
        FrameFixture::SetUp();
        first = tab().id;
        second = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Second"), std::nullopt, *ui.engine.context().services())).id;
        third = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Third"), std::nullopt, *ui.engine.context().services())).id;
        started();
    }
    DocTab* by_id(std::uint64_t id) { return ui.engine.tab_by_id(id); }
    void close(std::uint64_t id, bool alt = false) {
        TabBarRequests r;
        r.close = id;
        r.alt_held = alt;
        tab_bar_apply(main_window_frame(ui), ctx, r);
    }
};

TEST_F(Tabs, ClosingNamesTheTabByIdAndGuardsUnsavedChanges) {
    by_id(second)->unsaved_extra = true;
    ui.main_window.dialogs.find_replace = std::pair<std::string, std::string>{"a", "b"};
    // A plain close of an unsaved tab: the question about that tab, the find bar closed, the tab kept.
    close(second);
    ASSERT_TRUE(by_id(second));
    EXPECT_TRUE(ui.main_window.dialogs.unsaved_prompt_open);
    EXPECT_EQ(ui.main_window.dialogs.unsaved_prompt_tab, second);
    EXPECT_FALSE(ui.main_window.dialogs.find_replace);
    ui.main_window.dialogs.unsaved_prompt_open = false;
    ui.main_window.dialogs.unsaved_prompt_tab.reset();
    // The first tab closes; the request still names the unsaved tab by its id, now at another index.
    close(first);
    ASSERT_FALSE(by_id(first));
    ASSERT_EQ(ui.engine.tabs()[0].id, second);
    close(second, true);
    EXPECT_FALSE(by_id(second));
    ASSERT_EQ(ui.engine.tabs().size(), 1u);
    EXPECT_EQ(ui.engine.tabs()[0].id, third);
    // A tab that is gone: nothing happens.
    close(second);
    EXPECT_EQ(ui.engine.tabs().size(), 1u);
}

TEST_F(Tabs, ABranchTabClosesWithoutForceAndWithoutAToast) {
    by_id(third)->unsaved_extra = true;
    by_id(third)->branch = BranchLink{first, "idea"};
    ui.status.reset();
    close(third);
    EXPECT_FALSE(by_id(third));
    EXPECT_FALSE(ui.status);
    EXPECT_FALSE(engine_command_log(ui.engine).back().args->contains("force"));
}

TEST_F(Tabs, SwitchingAndTearingOff) {
    ui.main_window.home_view.home = true;
    TabBarRequests go;
    go.switch_to = first;
    tab_bar_apply(main_window_frame(ui), ctx, go);
    EXPECT_EQ(engine_current_index(ui.engine), 0u);
    EXPECT_FALSE(ui.main_window.home_view.home);
    TabBarRequests tear;
    tear.tear_off = std::pair{second, std::optional<UiVec2>(UiVec2{300, 300})};
    tab_bar_apply(main_window_frame(ui), ctx, tear);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "This build has one window: files open as tabs");
    EXPECT_EQ(ui.engine.tabs().size(), 3u);
}

TEST_F(Tabs, ClicksOnTheBar) {
    // Tabs start after the home tab (8 + 44): "Menu" (120), "Second" (120), "Third" (120).
    const float y = 20;
    click({52 + 120 + 60, y});
    EXPECT_EQ(engine_current_index(ui.engine), 1u);
    click({30, y});
    EXPECT_TRUE(ui.main_window.home_view.home);
    // The close button of a hovered, unselected tab closes that tab without switching to it.
    ui.main_window.home_view.home = false;
    frame();
    click({52 + 3 * 120 - 16, y});
    EXPECT_EQ(ui.engine.tabs().size(), 2u);
    EXPECT_FALSE(ui.engine.tab_by_id(third));
    EXPECT_EQ(ui.engine.tabs()[engine_current_index(ui.engine)].id, second);
    // The theme switch.
    click({1600 - 24, y});
    EXPECT_EQ(engine_command_log(ui.engine).back().id, "view.themeDark");
}

TEST(TabBar, TearOffNeedsMoreThan80FromTheCentreLine) {
    const struct {
        float y;
        bool torn;
    } cases[] = {{20, false}, {100, false}, {100.5f, true}, {-60, false}, {-60.5f, true}, {400, true}};
    for (const auto& c : cases) EXPECT_EQ(tab_drag_tears_off(c.y, 20), c.torn) << c.y;
}

TEST_F(Tabs, DraggingATabFarBelowTheBarOpensItInAWindowOfItsOwn) {
    auto platform = std::make_shared<test::FakeWindows>();
    platform->inner[0] = UiRect{100, 50, 1700, 1050};
    ui.windows_platform = platform;
    // "Second" starts at 52 + 120; the bar's centre line is at 20.
    const UiVec2 grab{232, 20};
    auto drag_to = [&](UiVec2 end, std::optional<UiVec2> start = std::nullopt) {
        const UiVec2 from = start.value_or(grab);
        frame(from, false);
        frame(from, true);
        frame(UiVec2{(from.x + end.x) / 2, (from.y + end.y) / 2}, true);
        frame(end, true);
        frame(end, false);
        frame(end, false);
    };
    // Sideways along the bar, and down to exactly 80 from the centre line: it stays.
    drag_to({500, 24});
    drag_to({232, 100});
    EXPECT_TRUE(ui.secondary_windows.empty());
    // Past 80: window 1 holds it, placed at the pointer's screen point less (60, 20).
    drag_to({240, 101});
    ASSERT_EQ(ui.secondary_windows.size(), 1u);
    EXPECT_EQ(ui.secondary_windows[0].tabs, (std::vector<std::uint64_t>{second}));
    EXPECT_EQ(ui.secondary_windows[0].outer_position, (UiVec2{100 + 240 - 60, 50 + 101 - 20}));
    EXPECT_EQ(window_of_tab(ui, second), 1u);
    // The context menu of "Third" (now at 172..292): "Open in new window" cascades from the main window.
    platform->outer[0] = UiRect{90, 20, 1700, 1050};
    ImGui::GetIO().MousePos = ImVec2(232, 20);
    ImGui::GetIO().MouseDown[1] = true;
    frame(UiVec2{232, 20});
    ImGui::GetIO().MouseDown[1] = false;
    frame(UiVec2{232, 20});
    std::optional<UiRect> row;
    for (const UiWidget& w : ctx.current().widgets)
        if (w.click && w.rect.height() == kMenuRowHeight && w.rect.y0 > 20) row = w.rect;
    ASSERT_TRUE(row) << "no menu row shown";
    click({(row->x0 + row->x1) / 2, (row->y0 + row->y1) / 2});
    ASSERT_EQ(ui.secondary_windows.size(), 2u);
    EXPECT_EQ(ui.secondary_windows[1].tabs, (std::vector<std::uint64_t>{third}));
    EXPECT_EQ(ui.secondary_windows[1].outer_position, (UiVec2{90 + 32, 20 + 32}));
    // Where the platform has one window only, tabs are not dragged at all: nothing moves, no message.
    platform->single = true;
    ui.status.reset();
    drag_to({112, 200}, UiVec2{112, 20});  // the main window's last tab, "Menu"
    EXPECT_EQ(ui.secondary_windows.size(), 2u);
    EXPECT_FALSE(ui.status);
}

}  // namespace
}  // namespace zelto::shell
