// An open comment thread in a real window, used by real pointer and keyboard input: a click on the pin
// opens the panel with its messages; a reply of two lines (Shift+Enter) with an "@" mention chosen by
// keyboard is posted; one's own message is edited in place; a reaction is added from the picker; the
// thread is resolved, and deleted from its menu after a question naming whose replies go with it. A thread deleted through the control channel closes its
// open panel.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kPanelWhite = 0xFFFFFF;

class CommentThread : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        if (!started()) return;
        // A thread by the user ("You") at page (100, 220) with a reply by Ann.
        const Json made = app().execute("comment.add", Json{{"x", 100}, {"y", 220}, {"text", "Where does the logo go?"}});
        id_ = made["id"];
        app().execute("pref.userName", Json{{"name", "Ann"}});
        app().execute("comment.reply", Json{{"id", id_}, {"text", "On the left"}});
        app().execute("pref.userName", Json{{"name", ""}});
        app().execute("tool.comment");
        ASSERT_TRUE(input_->focus("Zelto"));
    }
    // The thread as the engine has it now; null once it is gone.
    Json thread() {
        const Json list = app().execute("comment.list", Json{{"page", "all"}, {"filter", "all"}});
        for (const Json& c : list["comments"])
            if (c["id"] == id_) return c;
        return nullptr;
    }
    Json comments_state() { return app().call("ui.inspect")["comments"]; }
    void open_by_click() {
        const auto [sx, sy] = page_to_screen(view(), 100, 220);
        // The pin's square stands on the comment's point: its bottom-left corner.
        pointer_to(sx + 14, sy - 14);
        settle();
        input_->click(1);
        inspect_until([&](const Json& j) { return j["comments"]["open"] == id_; });
    }
    void type(std::initializer_list<const char*> keys) {
        for (const char* k : keys) tap(k);
    }
    void at_sign() {
        input_->key("Shift_L", true);
        tap("2");
        input_->key("Shift_L", false);
    }
    // Hovers a row so its buttons show (a frame later), then clicks the box.
    void click_box(const Box& b) {
        pointer_to(b.cx(), b.cy());
        settle();
        input_->click(1);
        settle();
    }
    Json id_;
};

TEST_F(CommentThread, ReadReplyWithAMentionEditReactResolveAndDelete) {
    if (!started()) return;
    open_by_click();
    const Box close = widget(Role::PushButton, "Close");
    const Pixmap opened = *app().screenshot("thread_open");
    // The panel's white fill right of the pin, under its Close button; its text dark.
    EXPECT_TRUE(color_near(opened, close.x0 - 100, close.y1 + 4, kPanelWhite, 6));
    EXPECT_TRUE(any_near(opened, close.x0 - 250, close.y0, close.x0 - 150, close.y1, 0x000000) ||
                any_near(opened, close.x0 - 250, close.y0, close.x0 - 150, close.y1, 0x1E1E1E))
        << "no title in the header";

    // The reply box has the keyboard: "@a" offers Ann, Enter takes her, then "hi" and Enter post.
    at_sign();
    tap("a");
    Json s = inspect_until([](const Json& j) { return j["comments"]["mentions"] == Json::array({"Ann"}); });
    ASSERT_EQ(s["comments"]["mentions"], Json::array({"Ann"}));
    settle();
    ASSERT_TRUE(app().screenshot("thread_mentions"));
    tap("Return");
    inspect_until([](const Json& j) { return j["comments"]["mentions"].empty(); });
    type({"h", "i"});
    // Shift+Enter breaks the line and posts nothing; Enter alone posts.
    input_->key("Shift_L", true);
    tap("Return");
    input_->key("Shift_L", false);
    type({"y", "o"});
    settle();
    EXPECT_EQ(thread()["replies"].size(), 1u) << "Shift+Enter posted the reply";
    ASSERT_TRUE(app().screenshot("thread_two_lines"));
    tap("Return");
    inspect_until([&](const Json&) { return thread()["replies"].size() == 2; });
    ASSERT_EQ(thread()["replies"].size(), 2u);
    EXPECT_EQ(thread()["replies"][1]["text"], "@Ann hi\nyo");
    EXPECT_EQ(thread()["replies"][1]["author"], "You");

    // The first message's More (the header's comes first), then Edit: the text is edited in place.
    std::vector<Box> more = widgets(Role::PushButton, "More");
    ASSERT_GE(more.size(), 3u) << "header, first message and own reply";
    click_box(more[1]);
    const Box edit = widget(Role::MenuItem, "Edit");
    click_box(edit);
    s = inspect_until([&](const Json& j) { return j["comments"]["editing"] == Json::array({id_, 0}); });
    ASSERT_EQ(s["comments"]["editing"], Json::array({id_, 0}));
    settle();
    ASSERT_TRUE(app().screenshot("thread_editing"));
    tap("End");
    type({"space", "n", "o", "w"});
    tap("Return");
    inspect_until([&](const Json&) { return thread()["text"] == "Where does the logo go? now"; });
    EXPECT_EQ(thread()["text"], "Where does the logo go? now");
    EXPECT_NE(thread()["edited"], 0);
    EXPECT_EQ(comments_state()["editing"], nullptr);

    // Add reaction on Ann's reply (the second message's button), then the first of the eight.
    std::vector<Box> react = widgets(Role::PushButton, "Add reaction");
    ASSERT_GE(react.size(), 3u);
    click_box(react[1]);
    const Box thumbs = widget(Role::PushButton, "\xF0\x9F\x91\x8D");
    click_box(thumbs);
    inspect_until([&](const Json&) { return !thread()["replies"][0]["reactions"].empty(); });
    ASSERT_EQ(thread()["replies"][0]["reactions"].size(), 1u);
    EXPECT_EQ(thread()["replies"][0]["reactions"][0]["emoji"], "\xF0\x9F\x91\x8D");
    EXPECT_EQ(thread()["replies"][0]["reactions"][0]["users"], Json::array({"You"}));
    settle();
    ASSERT_TRUE(app().screenshot("thread_reacted"));

    // Resolve from the header.
    click_box(widget(Role::PushButton, "Resolve"));
    inspect_until([&](const Json&) { return thread()["resolved"] == true; });
    EXPECT_EQ(thread()["resolved"], true);

    // Delete from the thread menu: Ann's reply would go with it, so the box asks first; Cancel keeps
    // the thread, Delete removes it and the panel closes.
    click_box(widgets(Role::PushButton, "More").front());
    click_box(widget(Role::MenuItem, "Delete thread"));
    s = inspect_until([](const Json& j) { return j["comments"]["deleteAsked"].is_string(); });
    EXPECT_EQ(s["comments"]["deleteAsked"], "Delete this thread and 1 reply by Ann?");
    ASSERT_FALSE(thread().is_null()) << "deleted without asking";
    settle();
    ASSERT_TRUE(app().screenshot("thread_delete_asked"));
    click_box(widget(Role::PushButton, "Cancel"));
    inspect_until([](const Json& j) { return j["comments"]["deleteAsked"].is_null(); });
    EXPECT_FALSE(thread().is_null());
    click_box(widgets(Role::PushButton, "More").front());
    click_box(widget(Role::MenuItem, "Delete thread"));
    inspect_until([](const Json& j) { return j["comments"]["deleteAsked"].is_string(); });
    click_box(widget(Role::PushButton, "Delete"));
    inspect_until([&](const Json&) { return thread().is_null(); });
    EXPECT_TRUE(thread().is_null());
    s = inspect_until([](const Json& j) { return j["comments"]["open"].is_null(); });
    EXPECT_TRUE(s["comments"]["open"].is_null());
}

TEST_F(CommentThread, AThreadDeletedBehindThePanelClosesIt) {
    if (!started()) return;
    open_by_click();
    ASSERT_FALSE(widgets(Role::PushButton, "Close").empty());
    app().execute("comment.delete", Json{{"id", id_}});
    const Json s = inspect_until([](const Json& j) { return j["comments"]["open"].is_null(); });
    EXPECT_TRUE(s["comments"]["open"].is_null());
    EXPECT_TRUE(unpublished(Role::PushButton, "Close"));
    // Still drawing and answering.
    const std::uint64_t drawn = app().frames_drawn();
    app().await_frames(2);
    EXPECT_GT(app().frames_drawn(), drawn);
}

}  // namespace
}  // namespace zelto::gui_test
