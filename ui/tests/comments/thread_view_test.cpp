// The open thread's panel: how messages are addressed, the reaction set, texts from outside drawn
// safely, short times that never wrap, and each request of a frame carried out after drawing only
// when its thread still exists, with only a success changing the panel's state.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <string_view>

#include "comments/comment_fixture.hpp"
#include "fixtures/a11y_find.hpp"
#include "fixtures/live_session.hpp"
#include "zelto/engine/engine_context.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "fixtures/keys_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/comments/popups.hpp"
#include "zelto/ui/comments/thread_view.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

TEST(CommentRef, FirstMessageIsTheThreadAndRepliesCountFromZero) {
    EXPECT_EQ(canvas_comment_ref(7, 0), (Json{{"id", 7}}));
    EXPECT_EQ(canvas_comment_ref(7, 1), (Json{{"id", 7}, {"reply", 0}}));
    EXPECT_EQ(canvas_comment_ref(7, 12), (Json{{"id", 7}, {"reply", 11}}));
    EXPECT_TRUE(canvas_comment_ref(7, 3)["reply"].is_number_unsigned());
}

TEST(CommentReactions, EightInOrderByCodePoint) {
    const std::vector<char32_t> want{0x1F44D, 0x2764, 0x1F602, 0x1F389, 0x1F440, 0x1F64F, 0x1F525, 0x2705};
    ASSERT_EQ(kCommentReactions.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(utf8_decode(kCommentReactions[i]), std::u32string(1, want[i])) << i;
}

TEST(CommentReactions, MineOnlyForTheExactName) {
    const Reaction r{"\xF0\x9F\x91\x8D", {"ann", "Bob"}};
    EXPECT_TRUE(comment_reaction_mine(r, "Bob"));
    EXPECT_FALSE(comment_reaction_mine(r, "Ann"));
    EXPECT_FALSE(comment_reaction_mine(r, "bob"));
}

TEST(CommentDisplayText, ControlsAndDirectionOverridesShowAsEscapes) {
    struct Case {
        std::string in, want;
    };
    const std::vector<Case> cases{
        {"plain text", "plain text"},
        {"two\nlines", "two\nlines"},
        {"abc\xE2\x80\xAE" "def", "abc<U+202E>def"},  // right-to-left override
        {"\xE2\x81\xA6x\xE2\x81\xA9", "<U+2066>x<U+2069>"},
        {"tab\there", "tab<U+0009>here"},
        {std::string("nul\0z", 5), "nul<U+0000>z"},
        {"bell\x07", "bell<U+0007>"},
        {"\xC2\x85next", "<U+0085>next"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"caf\xC3\xA9 \xF0\x9F\x91\x8D", "caf\xC3\xA9 \xF0\x9F\x91\x8D"},
    };
    for (const Case& c : cases) EXPECT_EQ(comment_display_text(c.in), c.want) << c.in;
}

TEST(CommentDisplayText, AHugeMessageIsCutToItsFirstLines) {
    std::string big;
    while (big.size() < 1'000'000) big += "a line of a very long message\n";
    const std::string shown = comment_display_text(big);
    EXPECT_LE(shown.size(), kCommentShownBytes + 16);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), static_cast<long>(kCommentShownLines - 1));
    EXPECT_TRUE(shown.ends_with("\xE2\x80\xA6"));
    // One line of a megabyte is cut by bytes.
    const std::string wide(1'000'000, 'x');
    EXPECT_LE(comment_display_text(wide).size(), kCommentShownBytes + 16);
    EXPECT_TRUE(utf8_valid(comment_display_text(std::string(100'000, '\x80'))));
}

TEST(CommentMessageTime, EditedMarkAndTimesThatNeverWrap) {
    const std::int64_t now = 1'000'000;
    struct Case {
        std::uint64_t created, edited;
        std::string want;
    };
    const std::vector<Case> cases{
        {now - 30, 0, "now"},
        {now - 7200, 0, "2h"},
        {now - 7200, now - 10, "2h · edited"},  // the created time, not the edited one
        {0, 0, ""},
        {now + 5, 0, ""},  // in the future
        {std::numeric_limits<std::uint64_t>::max(), 0, ""},
        {static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1, 0, ""},
        {std::numeric_limits<std::uint64_t>::max(), 1, " · edited"},
    };
    for (const Case& c : cases) {
        const Message m{"Ann", "hi", c.created, c.edited, {}};
        EXPECT_EQ(comment_message_time(m, now), c.want) << c.created;
    }
}

// Requests carried out against a document holding thread 1 by "You" with one reply by Ann.
struct CommentActions : test::CommentFixture {
    std::uint64_t id = 0;
    test::ClipboardHost* clip = nullptr;
    void SetUp() override {
        CommentFixture::SetUp();
        auto h = std::make_unique<test::ClipboardHost>();
        clip = h.get();
        ui.host = std::move(h);
        id = thread(100, 100, "You");
        ASSERT_TRUE(ui.engine.execute("comment.reply", Json{{"id", id}, {"text", "first reply"}, {"author", "Ann"}}));
        ui_comment_thread_open(comments(), id);
    }
    const Comment* find() {
        for (const Comment& c : *tab().document->comments)
            if (c.id == id) return &c;
        return nullptr;
    }
};

TEST_F(CommentActions, ReplyAndEditClearTheirStateOnlyOnSuccess) {
    comments().reply_draft = "  thanks  ";
    comment_action_apply(main_window_frame(ui), id, CommentRun{Json{{"id", id}, {"text", "thanks"}}, "comment.reply"});
    ASSERT_EQ(find()->replies.size(), 2u);
    EXPECT_EQ(find()->replies[1].text, "thanks");
    EXPECT_TRUE(comments().reply_draft.empty());
    // Refused (no text): the draft stays.
    comments().reply_draft = "kept";
    comment_action_apply(main_window_frame(ui), id, CommentRun{Json{{"id", id}}, "comment.reply"});
    EXPECT_EQ(comments().reply_draft, "kept");

    comment_action_apply(main_window_frame(ui), id, CommentStartEdit{0, "Hello"});
    ASSERT_TRUE(comments().edit);
    EXPECT_EQ(*comments().edit, (CommentMessageEdit{id, 0, "Hello"}));
    comments().mention.owner = 5;
    comment_action_apply(main_window_frame(ui), id, CommentRun{Json{{"id", id}, {"text", "Hello again"}}, "comment.edit"});
    EXPECT_EQ(find()->message.text, "Hello again");
    EXPECT_FALSE(comments().edit);
    EXPECT_EQ(comments().mention, MentionState{});
    // Someone else's reply cannot be edited: the edit stays open with its text.
    comment_action_apply(main_window_frame(ui), id, CommentStartEdit{1, "first reply"});
    comment_action_apply(main_window_frame(ui), id, CommentRun{Json{{"id", id}, {"reply", 0}, {"text", "changed"}}, "comment.edit"});
    EXPECT_EQ(find()->replies[0].text, "first reply");
    ASSERT_TRUE(comments().edit);
    EXPECT_EQ(comments().edit->text, "first reply");
}

TEST_F(CommentActions, DeletingAReplyKeepsThePanelAndDeletingTheThreadClosesIt) {
    ASSERT_TRUE(ui.engine.execute("comment.reply", Json{{"id", id}, {"text", "mine"}}));
    comment_action_apply(main_window_frame(ui), id, CommentRun{canvas_comment_ref(id, 2), "comment.delete"});
    ASSERT_TRUE(find());
    EXPECT_EQ(find()->replies.size(), 1u);
    EXPECT_EQ(comments().open_thread, id);
    comment_action_apply(main_window_frame(ui), id, CommentRun{canvas_comment_ref(id, 0), "comment.delete"});
    EXPECT_FALSE(find());
    EXPECT_FALSE(comments().open_thread);
}

TEST_F(CommentActions, CloseMarkUnreadAndCopyLink) {
    comment_action_apply(main_window_frame(ui), id, CommentCopyLink{});
    ASSERT_FALSE(clip->texts_set.empty());
    EXPECT_NE(clip->texts_set.back().find(std::to_string(id)), std::string::npos) << clip->texts_set.back();
    EXPECT_EQ(ui.status->text, "Link copied");
    EXPECT_TRUE(comments().open_thread);
    comment_action_apply(main_window_frame(ui), id, CommentMarkUnread{});
    EXPECT_FALSE(comments().open_thread);
    ui_comment_thread_open(comments(), id);
    comment_action_apply(main_window_frame(ui), id, CommentClose{});
    EXPECT_FALSE(comments().open_thread);
}

TEST_F(CommentActions, AThreadGoneWhileOpenDropsTheRequestAndCloses) {
    // Deleted behind the panel's back, as another person or the control channel would.
    ASSERT_TRUE(ui.engine.execute("comment.delete", Json{{"id", id}}));
    const std::size_t toasts_before = clip->texts_set.size();
    const std::uint64_t revision = tab().revision;
    comment_action_apply(main_window_frame(ui), id, CommentRun{Json{{"id", id}, {"text", "late"}}, "comment.reply"});
    EXPECT_FALSE(comments().open_thread);
    EXPECT_EQ(tab().revision, revision) << "nothing was run for the stale id";
    EXPECT_FALSE(ui.status) << "no error toast either";
    EXPECT_EQ(clip->texts_set.size(), toasts_before);
    // An undo that removes it does the same.
    const std::uint64_t again = thread(10, 10, "You");
    ui_comment_thread_open(comments(), again);
    doc_mut(tab()).comments.mut().clear();
    comment_action_apply(main_window_frame(ui), again, CommentCopyLink{});
    EXPECT_FALSE(comments().open_thread);
    EXPECT_EQ(clip->texts_set.size(), toasts_before);
}

// What the panel draws a reader hears: the title, each message's author, time and text, top to bottom.
struct CommentThreadReader : test::CommentFixture {
    // Two frames of the thread's panel: the second draws what the first laid out.
    void draw_twice(zelto::test::HeadlessToolkit& tk, UiContext& ctx, std::uint64_t id) {
        double time = 0;
        for (int i = 0; i < 2; ++i) {
            ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            ui_frame_begin(ctx, 0, time, true);
            time += 1.0 / 60;
            tk.begin();
            comment_thread_view(main_window_frame(ui), ctx, id, 100, 100, UiRect{0, 0, 800, 600});
            tk.end();
        }
    }
};

TEST_F(CommentThreadReader, ThreadTextsAreInTheAccessibilityTree) {
    zelto::test::HeadlessToolkit tk{800, 600};
    UiContext ctx{tk.context()};
    const std::uint64_t id = thread(100, 100, "You", 100);
    doc_mut(tab()).comments.mut().back().replies.push_back(Message{"Ann", "Looks good to me", 200, 0, {}});
    ui_comment_thread_open(comments(), id);
    draw_twice(tk, ctx, id);
    const auto top = [&](std::string_view text) -> std::optional<UiRect> {
        const auto hits = test::a11y_known_as(ctx, text);
        if (hits.empty() || !hits.front().bounds) return std::nullopt;
        return hits.front().bounds;
    };
    const auto title = top("Comment");
    const auto you = top("You"), hello = top("Hello"), ann = top("Ann"), reply = top("Looks good to me");
    ASSERT_TRUE(title && you && hello && ann && reply) << "a text the panel draws is missing from the tree";
    EXPECT_LT(title->y0, you->y0);
    EXPECT_LT(you->y0, hello->y0);
    EXPECT_LT(hello->y0, ann->y0);
    EXPECT_LT(ann->y0, reply->y0);
    const Message& first = tab().document->comments->back().message;
    EXPECT_FALSE(test::a11y_known_as(ctx, comment_message_time(first, engine_system_unix_secs())).empty());
}

// The message's More (Edit, Delete) is offered on the user's own messages under each of its names
// in the session: a renamed member's earlier ones, and the host's local one from before the session.
TEST_F(CommentThreadReader, MoreIsOfferedOnMessagesUnderEachOfTheUsersSessionNames) {
    struct Case {
        const char* what;
        std::optional<bool> guest;  // none: no session
        std::vector<std::string> earlier;
        std::size_t mores;  // the header's, then one per own message
        std::string question;
    };
    const std::vector<Case> cases{
        {"outside a session", std::nullopt, {}, 2, "Delete this thread and 3 replies by Bo, Cy and Bea?"},
        {"a guest never renamed", true, {}, 2, "Delete this thread and 2 replies by Bo and Cy?"},
        {"a guest once named Bo", true, {"Bo"}, 3, "Delete this thread and 1 reply by Cy?"},
        {"the host once named Bo", false, {"Bo"}, 4, "Delete this thread and 1 reply by Cy?"},
    };
    const std::uint64_t id = thread(100, 100, "You", 100);
    for (const char* author : {"Bo", "Cy", "Bea"})
        doc_mut(tab()).comments.mut().back().replies.push_back(Message{author, "Reply", 200, 0, {}});
    ui_comment_thread_open(comments(), id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_live(ui.engine).sessions.clear();
        if (c.guest) {
            LiveSession s = test::live_session_on(1, tab().id);
            LiveParticipant me;
            me.name = "Bea";
            me.guest = *c.guest;
            s.participant = me;
            s.earlier_names = c.earlier;
            engine_live(ui.engine).sessions[1] = std::move(s);
        }
        zelto::test::HeadlessToolkit tk{800, 600};
        UiContext ctx{tk.context()};
        draw_twice(tk, ctx, id);
        EXPECT_EQ(test::a11y_known_as(ctx, "More").size(), c.mores);
        EXPECT_EQ(comment_delete_question(*comment_thread_of(&tab(), id), comment_user(ui, &tab())), c.question);
    }
}

// Under a key the host checked, the user's messages are those under its key, whatever name the host
// shows it by: its own "Ann" reply offers More, another Ann's doesn't.
TEST_F(CommentThreadReader, MoreIsOfferedOnMessagesUnderTheUsersKeyAlone) {
    const std::uint64_t id = thread(100, 100, "You", 100);
    for (const char* key : {"ed25519:me", "ed25519:other"}) {
        Message m{"Ann", "Reply", 200, 0, {}};
        m.author_key = key;
        doc_mut(tab()).comments.mut().back().replies.push_back(std::move(m));
    }
    ui_comment_thread_open(comments(), id);
    LiveSession s = test::live_session_on(1, tab().id);
    LiveParticipant me;
    me.name = "Ann (2)";
    me.guest = true;
    me.identity_key = "ed25519:me";
    me.asked_name = "Ann";
    s.participant = me;
    engine_live(ui.engine).sessions[1] = std::move(s);
    zelto::test::HeadlessToolkit tk{800, 600};
    UiContext ctx{tk.context()};
    draw_twice(tk, ctx, id);
    EXPECT_EQ(test::a11y_known_as(ctx, "More").size(), 2U);  // the header's and its own reply's
    EXPECT_EQ(comment_delete_question(*comment_thread_of(&tab(), id), comment_user(ui, &tab())), "Delete this thread and 1 reply by Ann?");
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// The panel of a thread with many replies drawn frame after frame on a headless toolkit.
struct LongThread : test::CommentFixture {
    zelto::test::HeadlessToolkit tk{800, 600};
    UiContext ctx{tk.context()};
    std::uint64_t id = 0;
    double time = 0;
    void SetUp() override {
        CommentFixture::SetUp();
        id = thread(100, 100, "You");
        auto& list = doc_mut(tab()).comments.mut();
        for (int i = 0; i < 200; ++i)
            list.back().replies.push_back(Message{"Ann", "Reply " + std::to_string(i) + (i % 3 ? "" : " with more words to wrap onto a second line of the panel"), 200, 0, {}});
        ui_comment_thread_open(comments(), id);
    }
    void frame() {
        ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        ui_frame_begin(ctx, 0, time, false);
        time += 1.0 / 60;
        tk.begin();
        comment_thread_view(main_window_frame(ui), ctx, id, 100, 100, UiRect{0, 0, 800, 600});
        tk.end();
    }
    static const ImGuiWindow* list_window() {
        for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string_view(w->Name).find("comment_messages") != std::string_view::npos) return w;
        return nullptr;
    }
};

// Rows out of view are passed over at their known height: the list keeps its length and scroll
// range, and a frame draws only about what shows.
TEST_F(LongThread, RowsOutOfViewAreSkippedAtTheirHeight) {
    frame();
    const ImGuiWindow* w = list_window();
    ASSERT_TRUE(w);
    const int first = w->DrawList->VtxBuffer.Size;
    const auto* heights = ctx.store().find<CommentRowHeights>(ui_id("comment_row_heights", id));
    ASSERT_TRUE(heights);
    ASSERT_EQ(heights->rows.size(), 201u);
    EXPECT_TRUE(std::ranges::all_of(heights->rows, [](const CommentRowHeights::Row& r) { return r.height > 24; }));
    // The toolkit reports a frame's content length on the next one.
    frame();
    const float length = w->ContentSize.y;
    EXPECT_GT(length, 201 * 24);
    frame();
    frame();
    EXPECT_EQ(w->ContentSize.y, length);
    EXPECT_LT(w->DrawList->VtxBuffer.Size * 4, first) << "the later frames draw a small part of the first";
    // A changed message is laid out anew, though out of view: a longer text makes a taller list.
    auto& replies = doc_mut(tab()).comments.mut().back().replies;
    replies.back().text = std::string(600, 'w') + " end";
    frame();
    frame();
    EXPECT_GT(w->ContentSize.y, length);
}

}  // namespace
}  // namespace zelto::shell
