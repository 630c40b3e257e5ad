#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/comments/popups.hpp"

#include <gtest/gtest.h>

#include "comments/comment_fixture.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

using test::CommentFixture;

TEST(CommentBox, PlacedBesideThePinInsideTheBounds) {
    const UiRect b{0, 0, 1000, 800};
    const struct {
        const char* what;
        UiRect bounds;
        UiVec2 pin;
        UiVec2 want;
    } cases[] = {
        {"right of the pin, level with its top", b, {100, 300}, {136, 272}},
        {"px + 336 = right - 8 still fits", b, {656, 300}, {692, 272}},
        {"one more and it flips left", b, {657, 300}, {349, 272}},
        {"top clamps to 8 below the bounds", b, {100, 10}, {136, 8}},
        {"near the bottom the top is at most bottom - 200", b, {100, 790}, {136, 600}},
        {"a short bounds keeps the top at top + 8", {0, 100, 1000, 300}, {100, 290}, {136, 108}},
        {"no room on either side: inside the left edge", {0, 0, 400, 800}, {100, 300}, {8, 272}},
    };
    for (const auto& c : cases) EXPECT_EQ(comment_box_origin(c.bounds, c.pin), c.want) << c.what;
}

using CommentDraft = CommentFixture;

TEST_F(CommentDraft, ToolClickStartsADraftAndPostingPinsIt) {
    comments().open_thread = 9;
    comments().reply_draft = "kept";
    effect("comment.new", Json{{"x", 120.5}, {"y", 80.0}});
    shell_apply_effects(main_window_frame(ui));
    EXPECT_EQ(comments().new_comment, (std::pair{120.5, 80.0}));
    EXPECT_FALSE(comments().open_thread);
    EXPECT_TRUE(comments().draft_focus);

    // A blank draft is never sent.
    comments().draft = "  \t ";
    EXPECT_FALSE(comment_draft_post(main_window_frame(ui)));
    EXPECT_TRUE(tab().document->comments->empty());

    comments().draft = "  Looks good  ";
    EXPECT_TRUE(comment_draft_post(main_window_frame(ui)));
    ASSERT_EQ(tab().document->comments->size(), 1u);
    const Comment& c = tab().document->comments->front();
    EXPECT_EQ(c.message.text, "Looks good");
    EXPECT_EQ(c.message.author, "You");
    EXPECT_EQ(std::pair(c.x, c.y), (std::pair{120.5, 80.0}));
    EXPECT_EQ(c.page, tab().page);
    // The draft is gone, the new thread is open and shows a pin at the point.
    EXPECT_FALSE(comments().new_comment);
    EXPECT_TRUE(comments().draft.empty());
    EXPECT_EQ(comments().open_thread, c.id);
    const auto pins = visible_comment_pins(main_window_frame(ui));
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].anchor, (UiVec2{120.5f, 80}));
}

TEST_F(CommentDraft, RefusedPostKeepsTheText) {
    // Only a wide space: the engine finds the comment empty; what was written stays for another try.
    start_comment_draft(comments(), 20, 10);
    comments().draft = "\u3000";
    EXPECT_TRUE(comment_draft_post(main_window_frame(ui)));
    EXPECT_TRUE(tab().document->comments->empty());
    EXPECT_EQ(comments().new_comment, (std::pair{20.0, 10.0}));
    EXPECT_EQ(comments().draft, "\u3000");
    EXPECT_FALSE(comments().open_thread);
    ASSERT_TRUE(ui.last_error);
    EXPECT_NE(ui.last_error->find("comment text is empty"), std::string::npos) << *ui.last_error;
}

TEST_F(CommentDraft, OpenAndCloseKeepOrEmptyTheReply) {
    const auto a = thread(10, 10), b = thread(50, 50);
    ui_comment_thread_open(comments(), a);
    comments().reply_draft = "half";
    comments().edit = CommentMessageEdit{a, 0, "x"};
    ui_comment_thread_close(comments());
    EXPECT_EQ(comments().reply_draft, "half");
    EXPECT_FALSE(comments().edit);
    ui_comment_thread_open(comments(), a);
    EXPECT_EQ(comments().reply_draft, "half");
    ui_comment_thread_open(comments(), b);
    EXPECT_TRUE(comments().reply_draft.empty());
    // Opening a thread closes a draft being written and keeps its text for the next one.
    start_comment_draft(comments(), 1, 2);
    comments().draft = "text";
    ui_comment_thread_open(comments(), a);
    EXPECT_FALSE(comments().new_comment);
    EXPECT_EQ(comments().draft, "text");
    start_comment_draft(comments(), 3, 4);
    EXPECT_EQ(comments().draft, "text");
}

using CommentRead = CommentFixture;

TEST_F(CommentRead, MarkedOncePerOpeningAgainAfterAChangeNeverAfterARefusal) {
    const auto runs = [&] {
        return std::ranges::count_if(engine_command_log(ui.engine), [](const LogEntry& l) { return l.id == "comment.markRead"; });
    };
    const auto id = thread(10, 10, "Ann", 100, std::vector<std::string>{"Ann"});
    const auto thread_now = [&]() -> const Comment& { return tab().document->comments->front(); };
    ui_comment_thread_open(comments(), id);

    // Frame after frame: one request, after which the user is in the list.
    EXPECT_TRUE(comment_mark_read_step(main_window_frame(ui), thread_now()));
    EXPECT_FALSE(comment_mark_read_step(main_window_frame(ui), thread_now()));
    EXPECT_EQ(runs(), 1);
    ASSERT_TRUE(thread_now().read_by);
    EXPECT_NE(std::ranges::find(*thread_now().read_by, "You"), thread_now().read_by->end());

    // Someone else's reply makes it unread again: the document changed, so one more request.
    doc_mut(tab()).comments.mut().front().read_by = std::vector<std::string>{"Ann"};
    ++tab().revision;
    EXPECT_TRUE(comment_mark_read_step(main_window_frame(ui), thread_now()));
    EXPECT_EQ(runs(), 2);

    // A refusal (the thread shown is gone from the document): not asked again in later frames, even
    // after the document changes.
    Comment gone = thread_now();
    gone.id = 999;
    gone.read_by = std::vector<std::string>{"Ann"};
    ui_comment_thread_open(comments(), gone.id);
    EXPECT_TRUE(comment_mark_read_step(main_window_frame(ui), gone));
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(comment_mark_read_step(main_window_frame(ui), gone));
        ++tab().revision;
    }
    // A refused command leaves no entry in the log: the steps' answers say what was asked.
    EXPECT_EQ(runs(), 2);
    // Opening it anew asks once more.
    ui_comment_thread_close(comments());
    ui_comment_thread_open(comments(), gone.id);
    EXPECT_TRUE(comment_mark_read_step(main_window_frame(ui), gone));
    EXPECT_FALSE(comment_mark_read_step(main_window_frame(ui), gone));

    // A thread without a read-by list is never marked.
    const auto plain = thread(50, 50, "Ann");
    ui_comment_thread_open(comments(), plain);
    EXPECT_FALSE(comment_mark_read_step(main_window_frame(ui), tab().document->comments->back()));
    EXPECT_EQ(runs(), 2);
}

}  // namespace
}  // namespace zelto::shell
