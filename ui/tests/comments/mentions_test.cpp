// The comment editor's mention suggestions: which people are offered and in what order, and the
// editor in frames: typing "@" shows them, the arrows choose, Enter or Tab inserts with the caret
// after the name, Escape puts them away for that at sign, and Enter posts only without them.
#include <gtest/gtest.h>

#include <imgui.h>

#include "comments/comment_fixture.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/comment_pins.hpp"
#include "comments/editor.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/comments/popups.hpp"
#include "comments/text.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

TEST(MentionCandidates, PeopleInOrderWhoseNameOrAWordStartsWithTheQuery) {
    const std::vector<std::string> people{"Ann", "Anna Lee", "Bob", "Dan Annis", "joan", "Jo Ray", "Mary Jones", "You",
                                          "Ümit Öz"};
    struct Case {
        const char* query;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"", {"Ann", "Anna Lee", "Bob", "Dan Annis", "joan", "Jo Ray"}},  // the first six, never the user
        {"an", {"Ann", "Anna Lee", "Dan Annis"}},                         // in the people's order
        {"AN", {"Ann", "Anna Lee", "Dan Annis"}},
        {"jo", {"joan", "Jo Ray", "Mary Jones"}},  // a later word counts, "joan"'s inner "oa" never
        {"oa", {}},
        {"lee", {"Anna Lee"}},
        {"ümit", {"Ümit Öz"}},  // Unicode lower case on both sides
        {"öz", {"Ümit Öz"}},
        {"ann ", {}},
        {"yo", {}},
        {"x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(comment_mention_candidates(people, c.query, "You"), c.want) << c.query;
}

TEST(MentionCandidates, AHugeListStaysBoundedToTheFirstMatches) {
    std::vector<std::string> many;
    for (int i = 0; i < 20000; ++i) many.push_back(fmt::format("Person {:05}", i));
    const auto got = comment_mention_candidates(many, "p", "You");
    ASSERT_EQ(got.size(), kMentionCandidates);
    EXPECT_EQ(got.front(), "Person 00000");
    EXPECT_EQ(got.back(), "Person 00005");
}

// The draft editor alone in frames of a window-less toolkit, over a document whose comments were
// written by Ann and Anna Lee.
struct MentionEditor : test::CommentFixture {
    zelto::test::HeadlessToolkit tk{800, 600};
    UiContext ctx{tk.context()};
    const UiId id = ui_id("comment_draft_text");
    std::string text;
    bool posted = false;
    double time = 0;

    void SetUp() override {
        CommentFixture::SetUp();
        thread(10, 10, "Ann");
        thread(50, 50, "Anna Lee");
        start_comment_draft(comments(), 100, 100);
        frame({}, nullptr, true);
        frame();
        ASSERT_EQ(text_field_caret(ctx, id), 0u) << "the field never took the keyboard";
    }
    void frame(std::vector<UiEvent> events = {}, const char* typed = nullptr, bool focus = false) {
        if (typed) ImGui::GetIO().AddInputCharactersUTF8(typed);
        for (UiEvent& e : events) ui_push_event(ctx, 0, std::move(e));
        ui_frame_begin(ctx, 0, time, false);
        time += 1.0 / 60;
        tk.begin();
        const std::vector<std::string> people = doc_comment_people(*tab().document);
        posted = canvas_comment_editor(ctx, id, text, "Add a comment", people, "You", comments(),
                                       focus ? CommentEditorFocus::now : CommentEditorFocus::automatic);
        tk.end();
    }
    void key(const char* name) { frame({zelto::test::key(name)}); }
    std::vector<std::string> shown() { return comment_mentions_shown(comments()); }
    std::size_t selected() { return comments().mention.selected; }
};

TEST_F(MentionEditor, TypingAnAtSignOffersPeopleAndEnterInsertsTheChosenOne) {
    frame({}, "Hi @an");
    EXPECT_EQ(text, "Hi @an");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Ann", "Anna Lee"}));
    EXPECT_EQ(ui_state_snapshot(ui, 0)["comments"]["mentions"], Json::array({"Ann", "Anna Lee"}));
    // While they show, Escape is the editor's, not the popup's.
    EXPECT_FALSE(comment_escape(main_window_frame(ui), ctx));
    key("ArrowDown");
    EXPECT_EQ(selected(), 1u);
    key("ArrowDown");  // wraps around
    EXPECT_EQ(selected(), 0u);
    key("ArrowUp");
    EXPECT_EQ(selected(), 1u);
    key("Enter");
    EXPECT_FALSE(posted);
    EXPECT_EQ(text, "Hi @Anna Lee ");
    EXPECT_EQ(text_field_caret(ctx, id), 13u);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(ui_state_snapshot(ui, 0)["comments"]["mentions"], Json::array());
    // The field keeps the inserted text and goes on typing after it.
    frame();
    EXPECT_EQ(text, "Hi @Anna Lee ");
    frame({}, "ok");
    EXPECT_EQ(text, "Hi @Anna Lee ok");
    // Without suggestions Enter posts.
    key("Enter");
    EXPECT_TRUE(posted);
}

TEST_F(MentionEditor, EscapePutsThemAwayForThatAtSignAndTabAlsoChooses) {
    frame({}, "@");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Ann", "Anna Lee"}));
    key("Escape");
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(comments().mentions_showing);
    EXPECT_EQ(text, "@");
    EXPECT_TRUE(comments().new_comment);  // the draft stays
    frame({}, "a");
    EXPECT_TRUE(shown().empty());  // the same at sign stays put away
    // A new at sign offers them again; Tab chooses the first.
    frame({}, " @A");
    EXPECT_EQ(text, "@a @A");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Ann", "Anna Lee"}));
    key("Tab");
    EXPECT_EQ(text, "@a @Ann ");
    EXPECT_EQ(text_field_caret(ctx, id), 8u);
    // Put away, Enter posts what was typed rather than choosing.
    frame({}, "@");
    EXPECT_FALSE(shown().empty());
    key("Escape");
    key("Enter");
    EXPECT_TRUE(posted);
    EXPECT_EQ(text, "@a @Ann @");
}

TEST_F(MentionEditor, ShiftEnterBreaksTheLineAtTheCaretAndEnterStillPosts) {
    frame({}, "hi");
    frame({zelto::test::key("Enter", zelto::test::mods(false, true))});
    EXPECT_FALSE(posted) << "Shift+Enter posted";
    frame({}, "yo");
    EXPECT_EQ(text, "hi\nyo");
    // The break is a byte after "hi": a caret past non-ASCII text is counted the same way.
    frame({}, " \xC3\xA9");
    frame({zelto::test::key("Enter", zelto::test::mods(false, true))});
    frame({}, "z");
    EXPECT_EQ(text, "hi\nyo \xC3\xA9\nz");
    EXPECT_FALSE(posted);
    key("Enter");
    EXPECT_TRUE(posted);
    EXPECT_EQ(text, "hi\nyo \xC3\xA9\nz");
}

TEST_F(MentionEditor, FocusCommentReplyPutsTheCaretInTheReplyBox) {
    const UiId reply = ui_id("comment_reply", std::uint64_t{7});
    std::string draft = "hello world";
    const auto reply_frame = [&] {
        ui_frame_begin(ctx, 0, time, false);
        time += 1.0 / 60;
        tk.begin();
        (void)canvas_comment_editor(ctx, reply, draft, "Reply", {}, "You", comments());
        tk.end();
    };
    reply_frame();
    focus_comment_reply(ctx, 7, 5);
    reply_frame();
    reply_frame();
    EXPECT_TRUE(ui_has_focus_id(ctx, reply));
    EXPECT_EQ(text_field_caret(ctx, reply), 5u) << "the caret is placed, nothing selected";
    // After the last character, as the control channel asks once it replaced the draft.
    focus_comment_reply(ctx, 7, 99);
    reply_frame();
    EXPECT_EQ(text_field_caret(ctx, reply), 11u);
}

TEST_F(MentionEditor, SetTextCaretCollapsesTheSelection) {
    frame({}, "hello");
    set_text_caret(ctx, id, 2);
    EXPECT_EQ(text_field_caret(ctx, id), 2u);
    // Past the end: the end.
    set_text_caret(ctx, id, 99);
    EXPECT_EQ(text_field_caret(ctx, id), 5u);
    frame({}, "!");
    EXPECT_EQ(text, "hello!");
}

}  // namespace
}  // namespace zelto::shell
