#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/home/home.hpp"
#include "zelto/ui/live/online.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {
namespace {

TEST(Home, ViewModeAndTipsLayout) {
    struct Mode {
        std::optional<std::string> entry;
        HomeViewMode want;
    };
    const Mode modes[] = {{std::nullopt, HomeViewMode::Grid}, {"grid", HomeViewMode::Grid},
                          {"list", HomeViewMode::List},      {"List", HomeViewMode::Grid},
                          {"rows", HomeViewMode::Grid}};
    for (const Mode& m : modes) {
        Prefs p;
        if (m.entry) p.home_views["recents"] = *m.entry;
        EXPECT_EQ(home_view_mode(p), m.want) << m.entry.value_or("(none)");
    }
    struct Tips {
        float available;
        HomeTipsLayout want;
    };
    const Tips tips[] = {{600, {600, 1, 432}}, {719, {719, 1, 432}}, {720, {720, 3, 184}}, {1280, {784, 3, 184}}};
    for (const Tips& t : tips) EXPECT_EQ(home_tips_layout(t.available), t.want) << t.available;
}

struct HomeFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        ui.win().home = true;
        started();
    }
    std::string last() const { return ui.engine.command_log.empty() ? "" : ui.engine.command_log.back().id; }
    // The content starts 240 + 40 in and 40 + 24 down; the bands follow at fixed heights.
    static constexpr float kX = 280, kCards = 112, kTipsTop = 288, kOpenRows = 524;
};

TEST_F(HomeFrames, SidebarSectionsAndTemplatesLink) {
    click({100, 40 + 68 + 34 * 2 + 16});
    EXPECT_EQ(ui.win().home_view.section, HomeSection::Templates);
    click({100, 40 + 68 + 16});
    EXPECT_EQ(ui.win().home_view.section, HomeSection::Recents);
    click({100, 40 + 68 + 34 + 16});
    EXPECT_EQ(ui.win().home_view.section, HomeSection::Online);
    EXPECT_TRUE(drawn("home"));
}

TEST_F(HomeFrames, CardsTipsAndOpenFiles) {
    // The open file's row switches to it and leaves home.
    click({kX + 100, kOpenRows + 18});
    EXPECT_EQ(last(), "doc.switch");
    EXPECT_FALSE(ui.win().home);
    // Hiding the tips runs the command and saves the preferences.
    ui.win().home = true;
    frame();
    click({kX + 784 - 24, kTipsTop + 24});
    EXPECT_EQ(last(), "help.gettingStarted");
    EXPECT_TRUE(ui.engine.prefs->getting_started_dismissed);
    ASSERT_FALSE(host->saved.empty());
    EXPECT_TRUE(host->saved.back().getting_started_dismissed);
    // "New design file" leaves home with a new tab.
    click({kX + 130, kCards + 36});
    EXPECT_EQ(last(), "file.new");
    EXPECT_FALSE(ui.win().home);
    EXPECT_EQ(ui.engine.tabs.size(), 2u);
    // "Open file" asks the host (the user cancels here).
    ui.win().home = true;
    frame();
    click({kX + 280 + 130, kCards + 36});
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "Open");
    EXPECT_TRUE(ui.win().home);
}

TEST_F(HomeFrames, ALongFileNameAndPathStayInsideTheirRow) {
    doc_mut(tab()).name = std::string(120, 'N');
    tab().file = "/home/someone/" + std::string(200, 'p') + "/plan.zelto";
    frame();
    frame();
    int inside = 0;
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (!w->Active || !w->RootWindow || std::string_view(w->RootWindow->Name) != "home") continue;
        for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
            if (v.pos.y < kOpenRows + 4 || v.pos.y > kOpenRows + 32 || v.pos.x < kX - 40) continue;
            EXPECT_LE(v.pos.x, kX + 640 + 0.5f);
            ++inside;
        }
    }
    EXPECT_GT(inside, 0) << "the row was drawn";
}

TEST_F(HomeFrames, TheOnlineSectionAsksTheServersEachTimeItComesIntoView) {
    // Without a network link each ask fails at once, and the runner reports that failure.
    const auto asked = [&] {
        return std::ranges::count_if(host->warnings, [](const auto& w) { return w.second.starts_with("collab.files: "); });
    };
    const UiVec2 online{100, 40 + 68 + 34 + 16}, recents{100, 40 + 68 + 16};
    click(online);
    frame();
    EXPECT_EQ(asked(), 0) << "no online files: nobody to ask";
    OnlineFile f;
    f.server = "wss://s.example";
    f.file = "f1";
    f.name = "Plan";
    ui.engine.prefs->online_files.push_back(f);
    click(recents);
    click(online);
    frame();
    frame();
    EXPECT_EQ(asked(), 1) << "once when the section comes back, not every frame it stays";
    click(recents);
    frame();
    click(online);
    EXPECT_EQ(asked(), 2);
}

// The actions menu of an online file: its entries by the file's state, and what choosing one does.
using E = OnlineFileEntry;

OnlineFile file(std::string name, OnlineStatus state, bool shared, bool code) {
    OnlineFile f;
    f.server = "wss://s.example/";
    f.file = "f-" + name;
    f.name = std::move(name);
    f.state = state;
    if (shared) f.shared = OnlineShared{SharedLink{"e1", "wss://s.example/j/e1", code ? std::optional<std::string>("K7M2QX9TD") : std::nullopt}, std::nullopt};
    return f;
}

TEST(OnlineFileMenu, EntriesFollowTheFilesStateAndAWaitingRequestHidesThoseThatWouldStartAnother) {
    struct Case {
        const char* what;
        OnlineFile f;
        bool pending;
        std::vector<E> want;
    };
    const Case cases[] = {
        {"gone", file("A", OnlineStatus::gone, true, true), false, {E::clear}},
        {"gone while a request waits", file("A", OnlineStatus::gone, false, false), true, {E::clear}},
        {"not shared", file("A", OnlineStatus::online, false, false), false,
         {E::open, E::start_sharing, E::divider, E::rename, E::remove, E::forget}},
        {"shared with a code", file("A", OnlineStatus::unknown, true, true), false,
         {E::open, E::stop_sharing, E::copy_code, E::copy_link, E::divider, E::rename, E::remove, E::forget}},
        {"shared without a code", file("A", OnlineStatus::online, true, false), false,
         {E::open, E::stop_sharing, E::copy_link, E::divider, E::rename, E::remove, E::forget}},
        {"shared while a request waits", file("A", OnlineStatus::online, true, true), true,
         {E::open, E::copy_code, E::copy_link, E::divider, E::forget}},
    };
    for (const Case& c : cases) EXPECT_EQ(live_online_file_menu(c.f, c.pending), c.want) << c.what;
}

struct OnlineMenuFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        a11y = true;
        ui.win().home = true;
        ui.win().home_view.section = HomeSection::Online;
        started();
    }
    // Presses the widget a reader knows by `label`; false when there is none.
    bool press(std::string_view label) {
        frame();
        const A11yNode* n = test::a11y_pressable(ctx, label);
        if (!n) return false;
        const auto r = test::a11y_node_bounds(*n);
        if (!r) return false;
        click({(r->x0 + r->x1) / 2, (r->y0 + r->y1) / 2});
        frame();
        return true;
    }
    bool shown(std::string_view label) {
        frame();
        return !test::a11y_known_as(ctx, label).empty();
    }
};

TEST_F(OnlineMenuFrames, CopyCodeCopiesTheGroupedCodeAndAGoneFileCanOnlyBeCleared) {
    ui.engine.prefs->online_files = {file("Plan", OnlineStatus::online, true, true), file("Old", OnlineStatus::gone, false, false)};
    ASSERT_TRUE(press("Actions for Plan"));
    EXPECT_TRUE(shown("Rename on the server\u2026"));
    ASSERT_TRUE(press("Copy code"));
    ASSERT_FALSE(host->clipboard.empty());
    EXPECT_EQ(host->clipboard.back(), "K7M-2QX-9TD") << "the grouped form, not as stored";
    EXPECT_EQ(ui.status.value_or(StatusLine{}).text, "Join code copied");
    EXPECT_FALSE(shown("Copy code")) << "the menu closed";

    ASSERT_TRUE(press("Actions for Old"));
    EXPECT_FALSE(shown("Open"));
    ASSERT_TRUE(press("Clear from this list"));
    ASSERT_FALSE(ui.engine.command_log.empty());
    EXPECT_EQ(ui.engine.command_log.back().id, "collab.forgetFile");
    EXPECT_EQ(ui.engine.command_log.back().args, (Json{{"server", "wss://s.example/"}, {"file", "f-Old"}}));
    EXPECT_EQ(ui.status.value_or(StatusLine{}).text, "Old cleared from the list");
}

}  // namespace
}  // namespace zelto::shell
