/*
 * Checks the comment panel's data functions and then the panel as drawn. The CommentPanel tests
 * write threads into the document, change the shared comment state (filter, sort, search, open
 * thread) and call the row, menu and step functions directly, without drawing a frame.
 * CommentPanelFrames runs whole frames and finds the status line's link by its colour among the
 * drawn vertices, then clicks it. The starting filter is open threads, so a test that needs
 * resolved ones has to change it first.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/comments/panel.hpp"

#include <gtest/gtest.h>

#include "comments/comment_fixture.hpp"
#include "fixtures/frame_fixture.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/theme/color.hpp"
#include "comments/filter_menu.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using CommentPanel = test::CommentFixture;

TEST_F(CommentPanel, RowsMetaHeadingsAndOrder) {
    // Large enough that the oldest message, at 10000 - 7200 = 2800, keeps a positive time when it
    // becomes an unsigned timestamp.
    const std::int64_t now = 10'000;
    // The starting filter shows open threads, which would hide the resolved thread b.
    comments().filter = 0;  // all
    const NodeId other = *doc_add_page(doc_mut(tab()), "Second");
    (*doc_node_mut(doc_mut(tab()), page))->name = "First";
    const auto a = thread(10, 10, "You", now - 30);
    const auto b = thread(20, 20, "Ann", now - 7200, std::vector<std::string>{"Ann"}, true);
    const auto c = thread(30, 30, "Bob", now - 120);
    auto& list = doc_mut(tab()).comments.mut();
    // Indexes follow the order of the thread() calls, so 1 is b and 2 is c.
    list[2].page = other;
    // The newest reply sets a thread's activity: b was written at 2800 but counts as 6400, 3600
    // seconds before now, hence "1h" below and not "2h". The order by date is then a (9970), c
    // (9880), b (6400).
    list[1].replies = {Message{"You", "ok", static_cast<std::uint64_t>(now - 3600), 0, {}},
                       Message{"Ann", "fine", static_cast<std::uint64_t>(now - 4000), 0, {}}};

    // By date: newest activity first; the thread on the other page names it.
    auto rows = comment_panel_rows(main_window_frame(ui), now);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, a);
    EXPECT_EQ(rows[0].time, "now");
    EXPECT_EQ(rows[1].id, c);
    EXPECT_EQ(rows[1].meta, "Second");
    EXPECT_EQ(rows[1].time, "2m");
    EXPECT_EQ(rows[2].id, b);
    EXPECT_EQ(rows[2].meta, "2 replies · Resolved");
    EXPECT_EQ(rows[2].time, "1h");
    // Ann alone is in the thread's read_by, so it is unread for this user, although one of its
    // replies is by "You".
    EXPECT_TRUE(rows[2].unread);
    EXPECT_FALSE(rows[0].heading);

    // By page: a heading above each page's group and no page name in the meta line.
    comments().sort_by_page = true;
    rows = comment_panel_rows(main_window_frame(ui), now);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].heading, "First");
    EXPECT_FALSE(rows[1].heading);
    EXPECT_EQ(rows[2].heading, "Second");
    // The page outranks the date here: c is newer than b but comes after it, because its page is
    // the second.
    EXPECT_EQ(rows[2].id, c);
    EXPECT_EQ(rows[2].meta, "");

    // Searching and filtering.
    comments().search = "  HELLO ";
    // The query matches the fixture's "Hello" despite its outer spaces and capitals. The open
    // filter then drops the resolved b, which leaves a and c.
    comments().filter = 1;  // open
    rows = comment_panel_rows(main_window_frame(ui), now);
    EXPECT_EQ(rows.size(), 2u);
    comments().search = "nothing like it";
    EXPECT_TRUE(comment_panel_rows(main_window_frame(ui), now).empty());
    EXPECT_EQ(comment_panel_empty_texts(main_window_frame(ui)).first, "No matching comments");
}

TEST_F(CommentPanel, EmptyDocumentAndRowHeights) {
    EXPECT_EQ(comment_panel_empty_texts(main_window_frame(ui)),
              (std::pair<std::string, std::string>{"No comments yet", "Click anywhere on the canvas to leave one."}));
    // One line or none gives 68, and a further line adds 16 up to three lines: 2 gives 68 + 16 =
    // 84, 3 gives 100, and 5 stays at 100.
    const struct {
        int lines;
        float height;
    } cases[] = {{0, 68}, {1, 68}, {2, 84}, {3, 100}, {5, 100}};
    for (const auto& c : cases) EXPECT_EQ(comment_row_height(c.lines), c.height) << c.lines;
}

TEST_F(CommentPanel, FilterMenuRowsChoicesAndMarkAllRead) {
    using K = CommentFilterRow::Kind;
    struct Row {
        K kind;
        const char* label;
        bool checked;
    };
    const auto expect_rows = [&](std::vector<Row> want) {
        const auto rows = comments_filter_menu_rows(comments());
        // A failed ASSERT leaves just this lambda, not the test, but that is enough to keep the
        // loop from indexing past the end of want.
        ASSERT_EQ(rows.size(), want.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(want[i].label);
            EXPECT_EQ(rows[i].kind, want[i].kind);
            EXPECT_EQ(rows[i].label, want[i].label);
            EXPECT_EQ(rows[i].checked, want[i].checked);
        }
    };
    // At start: open threads by date.
    expect_rows({{K::filter, "Open", true},
                 {K::filter, "Resolved", false},
                 {K::filter, "Only your threads", false},
                 {K::filter, "Unread", false},
                 {K::filter, "All comments", false},
                 {K::sort, "Sort by date", true},
                 {K::sort, "Sort by page", false},
                 {K::mark_all_read, "Mark all as read", false}});
    // Builds the menu anew at each call, so the row's check mark reflects the current state. It
    // returns a value, which rules out ASSERT macros, so an unknown label throws and fails the
    // test.
    const auto row = [&](const char* label) {
        for (const CommentFilterRow& r : comments_filter_menu_rows(comments()))
            if (r.label == label) return r;
        throw std::runtime_error(label);
    };
    comments_filter_menu_apply(main_window_frame(ui), row("All comments"));
    EXPECT_EQ(comments().filter, 0);
    comments_filter_menu_apply(main_window_frame(ui), row("Sort by page"));
    EXPECT_TRUE(comments().sort_by_page);
    EXPECT_EQ(comments().filter, 0) << "the sort leaves the filter";
    comments_filter_menu_apply(main_window_frame(ui), row("Sort by page"));
    EXPECT_TRUE(comments().sort_by_page) << "the checked row changes nothing";
    EXPECT_EQ(comment_filter_label(0), "All comments");

    // "Mark all as read" reads every thread and keeps the filter and sort.
    const auto a = thread(10, 10, "Ann", 100, std::vector<std::string>{"Ann"});
    const auto b = thread(20, 20, "Bob", 100, std::vector<std::string>{"Bob"});
    const std::string me = comment_user_name(ui, main_window_frame(ui).tab());
    comments_filter_menu_apply(main_window_frame(ui), row("Mark all as read"));
    for (const Comment& c : *tab().document->comments) {
        SCOPED_TRACE(c.id);
        // An unset read_by means read by everyone, so it must hold a list before the search below
        // dereferences it.
        ASSERT_TRUE(c.read_by);
        EXPECT_NE(std::ranges::find(*c.read_by, me), c.read_by->end());
    }
    EXPECT_NE(a, b);
    EXPECT_EQ(comments().filter, 0);
    EXPECT_TRUE(comments().sort_by_page);
}

// Whole frames: the comment tool shows the panel in the right panel.
struct CommentPanelFrames : test::FrameFixture {
    // The lowest run of accent-blue shapes the right panel's body drew (the status line's link).
    std::optional<UiRect> lowest_blue() {
        const ImGuiWindow* w = nullptr;
        // Matches on the start of the name, since ImGui appends more to a child window's name, and
        // skips windows not active in the frame.
        for (const ImGuiWindow* c : GImGui->Windows)
            if (c->Active && std::string_view(c->Name).starts_with("right_panel/right_body")) w = c;
        if (!w) return std::nullopt;
        const ImU32 blue = ui_color_to_toolkit(ui_rgb(0x0D99FF));
        float bottom = -1;
        // The first pass finds the lowest vertex of exactly this colour; the transparent fringe
        // vertices of anti-aliased shapes have another alpha and don't match. A bottom still at -1
        // means nothing blue was drawn.
        for (const ImDrawVert& v : w->DrawList->VtxBuffer)
            if (v.col == blue) bottom = std::max(bottom, v.pos.y);
        if (bottom < 0) return std::nullopt;
        // Starts inside out so that the first matching vertex sets all four sides. The second pass
        // takes blue vertices less than 20 px above the lowest, so with a bottom of 500 one at 470
        // is left out.
        UiRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const ImDrawVert& v : w->DrawList->VtxBuffer)
            if (v.col == blue && v.pos.y > bottom - 20) r = {std::min(r.x0, v.pos.x), std::min(r.y0, v.pos.y),
                                                            std::max(r.x1, v.pos.x), std::max(r.y1, v.pos.y)};
        return r;
    }
};

TEST_F(CommentPanelFrames, ShowOpenLinkSwitchesBackToOpenThreads) {
    engine_tools(ui.engine).active = tool_kind::Comment;
    started();
    EXPECT_FALSE(lowest_blue()) << "no status line while open threads show";
    // Written straight into the state, so the status line appears only once the next frame has
    // drawn the panel.
    ui.main_window.comments->filter = 2;  // resolved
    frame();
    const auto link = lowest_blue();
    ASSERT_TRUE(link);
    EXPECT_GT(link->x0, 1360 + 16) << "after the filter's label";
    click({(link->x0 + link->x1) / 2, (link->y0 + link->y1) / 2});
    EXPECT_EQ(ui.main_window.comments->filter, 1);
    // Draws the panel again under the open filter, so that the vertices read next are from after
    // the switch.
    frame();
    EXPECT_FALSE(lowest_blue()) << "the status line is gone";
}

// The one thread is unresolved, so the resolved filter leaves an empty list. The step then returns
// false and changes nothing: the thread stays open, no scroll is requested and no status message
// is set.
TEST_F(CommentPanel, FailedStepIsSilentAndKeepsTheOpenThread) {
    const auto a = thread(10, 10);
    comments().open_thread = a;
    // Nothing in the list to step to: the resolved filter shows no open thread.
    comments().filter = 2;
    EXPECT_FALSE(comment_step(main_window_frame(ui), nullptr, 1));
    EXPECT_EQ(comments().open_thread, a);
    EXPECT_FALSE(comments().scroll_to_open);
    EXPECT_FALSE(ui.status);
}

}  // namespace
}  // namespace zelto::shell
