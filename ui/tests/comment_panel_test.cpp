/*
 * Checks the rows the comment panel derives from the document's threads, along with its empty
 * texts, row heights and stepping between threads. Rows are a snapshot built from the window state
 * and a given time, so a test changes the sorting, search or filter through comments() and then
 * asks for the rows again. The fixture supplies the document, the page and the thread() helper
 * that fills it.
 */
#include "zelto/ui/comment_panel.hpp"

#include <gtest/gtest.h>

#include "comment_fixture.hpp"

namespace zelto::shell {
namespace {

using CommentPanel = test::CommentFixture;

TEST_F(CommentPanel, RowsMetaHeadingsAndOrder) {
    const std::int64_t now = 10'000;
    const NodeId other = *doc_add_page(doc_mut(tab()), "Second");
    (*doc_node_mut(doc_mut(tab()), page))->name = "First";
    const auto a = thread(10, 10, "You", now - 30);
    // This thread is two hours old, but its newest reply came 3600 seconds ago. Its row therefore
    // says "1h", and it still sorts last, after 30 and 120 seconds.
    const auto b = thread(20, 20, "Ann", now - 7200, std::vector<std::string>{"Ann"}, true);
    const auto c = thread(30, 30, "Bob", now - 120);
    auto& list = doc_mut(tab()).comments.mut();
    list[2].page = other;
    list[1].replies = {Message{"You", "ok", static_cast<std::uint64_t>(now - 3600), 0, {}},
                       Message{"Ann", "fine", static_cast<std::uint64_t>(now - 4000), 0, {}}};

    // By date: newest activity first; the thread on the other page names it.
    auto rows = comment_panel_rows(ui, now);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, a);
    EXPECT_EQ(rows[0].time, "now");
    EXPECT_EQ(rows[1].id, c);
    EXPECT_EQ(rows[1].meta, "Second");
    EXPECT_EQ(rows[1].time, "2m");
    EXPECT_EQ(rows[2].id, b);
    EXPECT_EQ(rows[2].meta, "2 replies · Resolved");
    EXPECT_EQ(rows[2].time, "1h");
    EXPECT_TRUE(rows[2].unread);
    EXPECT_FALSE(rows[0].heading);

    // By page: a heading above each page's group and no page name in the meta line.
    comments().sort_by_page = true;
    // Thread c is newer than b but now comes after it, since pages are grouped first and activity
    // orders only within a group. Just the first row of a group carries the heading.
    rows = comment_panel_rows(ui, now);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].heading, "First");
    EXPECT_FALSE(rows[1].heading);
    EXPECT_EQ(rows[2].heading, "Second");
    EXPECT_EQ(rows[2].id, c);
    EXPECT_EQ(rows[2].meta, "");

    // Searching and filtering.
    comments().search = "  HELLO ";
    // The search ignores case and the spaces around the text. The open filter then drops the
    // resolved thread b, leaving a and c.
    comments().filter = 1;  // open
    rows = comment_panel_rows(ui, now);
    EXPECT_EQ(rows.size(), 2u);
    comments().search = "nothing like it";
    EXPECT_TRUE(comment_panel_rows(ui, now).empty());
    EXPECT_EQ(comment_panel_empty_texts(ui).first, "No matching comments");
}

TEST_F(CommentPanel, EmptyDocumentAndRowHeights) {
    EXPECT_EQ(comment_panel_empty_texts(ui),
              (std::pair<std::string, std::string>{"No comments yet", "Click anywhere on the canvas to leave one."}));
    // A row is 68 high up to one line of text and grows by 16 for each further line, up to three:
    // 68 + 2 * 16 = 100.
    const struct {
        int lines;
        float height;
    } cases[] = {{0, 68}, {1, 68}, {2, 84}, {3, 100}, {5, 100}};
    for (const auto& c : cases) EXPECT_EQ(comment_row_height(c.lines), c.height) << c.lines;
}

TEST_F(CommentPanel, FailedStepIsSilentAndKeepsTheOpenThread) {
    const auto a = thread(10, 10);
    comments().open_thread = a;
    // The stand-in has no `comment.next`: nothing to step to.
    EXPECT_FALSE(comment_step(ui, nullptr, 1));
    EXPECT_EQ(comments().open_thread, a);
    // A step that finds nothing must not ask the panel to scroll, nor leave a status message.
    EXPECT_FALSE(comments().scroll_to_open);
    EXPECT_FALSE(ui.window.status);
}

}  // namespace
}  // namespace zelto::shell
