// Comments in a real window: the comment tool's click opens the draft box, typing and Enter post it
// and its pin is drawn where the click was; a comment the engine refuses keeps what was typed; a
// comment placed on a frame follows the frame when the frame is dragged; a kept draft is replaced by
// what is typed next.
#include <gtest/gtest.h>

#include <vector>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Comments : public Window {
protected:
    void type(std::initializer_list<const char*> keys) {
        for (const char* k : keys) tap(k);
    }
    // A click with the comment tool at a page point; the snapshot once the draft box is up.
    Json draft_at(const View& v, double px, double py) {
        settle();
        const auto [sx, sy] = page_to_screen(v, px, py);
        pointer_to(sx, sy);
        settle();
        input_->click(1);
        settle();
        return inspect_until([](const Json& j) { return j["comments"]["draft"].is_array(); });
    }
    static Json comments(const Json& s) { return s["comments"]; }
};

TEST_F(Comments, ToolClickOpensDraftPostingDrawsPinRefusalKeepsText) {
    app().execute("tool.comment");
    ASSERT_TRUE(input_->focus("Zelto"));
    const View v = view();

    // Below the red rectangle, on the empty page.
    Json s = draft_at(v, 100, 220);
    EXPECT_EQ(comments(s)["draft"], (Json::array({100.0, 220.0}))) << s.dump();
    EXPECT_EQ(comments(s)["open"], nullptr);
    settle();
    auto drafting = app().screenshot("comments-draft");
    ASSERT_TRUE(drafting);
    // The draft's pin: accent blue, its square's bottom-left corner at the click.
    const auto [dx, dy] = page_to_screen(v, 100, 220);
    EXPECT_TRUE(color_near(*drafting, dx + 4, dy - 4, 0x0D99FF));
    // The box beside it: white, 36 to the right of the pin.
    EXPECT_TRUE(color_near(*drafting, dx + 36 + 150, dy - 20, 0xFFFFFF));

    type({"h", "e", "l", "l", "o"});
    s = inspect_until([](const Json& j) { return j["comments"]["draftText"] == "hello"; });
    tap("Return");
    s = inspect_until([](const Json& j) { return j["comments"]["open"].is_number_unsigned(); });
    EXPECT_EQ(comments(s)["draft"], nullptr);
    EXPECT_EQ(s["lastError"], nullptr);
    settle();
    auto posted = app().screenshot("comments-posted");
    ASSERT_TRUE(posted);
    // The posted thread is open: its pin is drawn highlighted at the click, the avatar in its middle.
    EXPECT_TRUE(color_near(*posted, dx + 3, dy - 3, 0x0D99FF));
    EXPECT_FALSE(color_near(*posted, dx + 14, dy - 14, 0x0D99FF));
    // Away from the pin the page shows as before.
    const auto [ex, ey] = page_to_screen(v, 100, 300);
    EXPECT_TRUE(color_near(*posted, ex, ey, 0xF5F5F5));

    // Text that is only a wide space: the box lets it through, the engine finds the comment empty and
    // refuses it, and the box stays with what was typed.
    const std::string wide_space = "\u3000";
    s = draft_at(v, 100, 300);
    EXPECT_EQ(app().call("ui.input", Json{{"events", Json::array({Json{{"text", wide_space}}})}}), (Json{{"queued", 1}}));
    inspect_until([&](const Json& j) { return j["comments"]["draftText"] == wide_space; });
    tap("Return");
    s = inspect_until([](const Json& j) { return j["lastError"].is_string(); });
    EXPECT_NE(s["lastError"].get<std::string>().find("comment text is empty"), std::string::npos) << s["lastError"];
    EXPECT_TRUE(comments(s)["draft"].is_array());
    EXPECT_EQ(comments(s)["draftText"], wide_space);
    settle();
    auto refused = app().screenshot("comments-refused");
    ASSERT_TRUE(refused);
    const auto [fx, fy] = page_to_screen(v, 100, 300);
    EXPECT_TRUE(color_near(*refused, fx + 4, fy - 4, 0x0D99FF));  // the draft pin is still there
}

// A draft closed by Escape is kept and comes back in the next box selected whole: what is typed there
// replaces it, and an arrow keeps it and writes on at its end.
TEST_F(Comments, AKeptDraftComesBackSelectedSoANewCommentReplacesIt) {
    app().execute("tool.comment");
    ASSERT_TRUE(input_->focus("Zelto"));
    const View v = view();
    draft_at(v, 100, 220);
    type({"o", "l", "d"});
    inspect_until([](const Json& j) { return j["comments"]["draftText"] == "old"; });
    tap("Escape");
    Json s = inspect_until([](const Json& j) { return j["comments"]["draft"].is_null(); });
    EXPECT_EQ(comments(s)["draftText"], "old") << "the closed box lost what was written";
    app().execute("tool.comment");
    draft_at(v, 300, 260);
    settle();
    (void)app().screenshot("comments-kept-draft");
    type({"n", "e", "w"});
    s = inspect_until([](const Json& j) { return j["comments"]["draftText"] == "new"; });
    EXPECT_EQ(comments(s)["draftText"], "new") << "the new comment ran on from the kept draft";
    // Kept again, then taken up with an arrow: the text stays and the letters go after it.
    tap("Escape");
    inspect_until([](const Json& j) { return j["comments"]["draft"].is_null(); });
    app().execute("tool.comment");
    draft_at(v, 100, 300);
    settle();
    tap("End");
    type({"s"});
    s = inspect_until([](const Json& j) { return j["comments"]["draftText"] == "news"; });
    EXPECT_EQ(comments(s)["draftText"], "news");
}

TEST_F(Comments, ACommentOnAFrameFollowsTheFrameWhenItIsDragged) {
    const Json frame =
        app().execute("node.create", Json{{"type", "frame"}, {"x", -300}, {"y", 120}, {"width", 240}, {"height", 160}})["id"];
    app().execute("fill.set", Json{{"ids", {frame}}, {"color", "#FFE0B2"}});
    app().execute("tool.comment");
    ASSERT_TRUE(input_->focus("Zelto"));
    const View v = view();
    draft_at(v, -160, 250);
    type({"c", "a", "r", "d"});
    inspect_until([](const Json& j) { return j["comments"]["draftText"] == "card"; });
    tap("Return");
    const Json s = inspect_until([](const Json& j) { return j["comments"]["open"].is_number_unsigned(); });
    const std::uint64_t thread = comments(s)["open"].get<std::uint64_t>();
    const Json listed = app().execute("comment.list", Json::object())["comments"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["anchor"], frame) << listed.dump();

    // The move tool drags the frame by a point away from the pin, 150 to the right and 50 down.
    app().execute("tool.move");
    app().call("ui.set", Json{{"commentOpen", nullptr}});
    settle();
    const auto [gx, gy] = page_to_screen(v, -270, 140);
    pointer_to(gx, gy);
    settle();
    input_->button(1, true);
    input_->flush();
    settle();
    for (int step = 1; step <= 5; ++step) {
        pointer_to(gx + 150.0 * v.zoom * step / 5, gy + 50.0 * v.zoom * step / 5);
        settle();
    }
    input_->button(1, false);
    input_->flush();
    settle();
    const Json moved = app().execute("comment.list", Json::object())["comments"][0];
    EXPECT_NEAR(moved["x"].get<double>(), -10, 1.5) << moved.dump();
    EXPECT_NEAR(moved["y"].get<double>(), 300, 1.5) << moved.dump();
    EXPECT_EQ(moved["anchor"], frame);

    // Open again, its pin is drawn at the new place and nothing of it is left at the old one.
    app().call("ui.set", Json{{"commentOpen", thread}});
    settle();
    auto after = app().screenshot("comments-followed");
    ASSERT_TRUE(after);
    const auto [nx, ny] = page_to_screen(v, moved["x"].get<double>(), moved["y"].get<double>());
    EXPECT_TRUE(color_near(*after, nx + 3, ny - 3, 0x0D99FF));
    const auto [ox, oy] = page_to_screen(v, -160, 250);
    // Where the pin and the frame were, the page shows; the frame's colour is where it went.
    EXPECT_TRUE(color_near(*after, ox + 3, oy - 3, 0xF5F5F5));
    const auto [px, py] = page_to_screen(v, -290, 130);
    EXPECT_TRUE(color_near(*after, px, py, 0xF5F5F5));
    const auto [qx, qy] = page_to_screen(v, 60, 180);
    EXPECT_TRUE(color_near(*after, qx, qy, 0xFFE0B2));
}

TEST_F(Comments, TypingAnAtSignOffersPeopleAndEnterInsertsOne) {
    // Two people wrote comments: Ann and Anna Lee; the user is "You" again afterwards.
    for (const char* who : {"Ann", "Anna Lee"}) {
        app().execute("pref.userName", Json{{"name", who}});
        app().execute("comment.add", Json{{"x", 600}, {"y", 300}, {"text", std::string("from ") + who}});
    }
    app().execute("pref.userName", Json{{"name", ""}});
    app().execute("tool.comment");
    ASSERT_TRUE(input_->focus("Zelto"));
    const View v = view();
    Json s = draft_at(v, 100, 220);
    ASSERT_TRUE(comments(s)["draft"].is_array()) << s.dump();
    input_->key("Shift_L", true);
    tap("2");
    input_->key("Shift_L", false);
    tap("a");
    s = inspect_until([](const Json& j) { return j["comments"]["draftText"] == "@a"; });
    settle();
    auto offered = app().screenshot("comments-mentions");
    ASSERT_TRUE(offered);
    // The box grew below the editor's frame (the field 6 inside it): the first row is lit in the
    // selected background, under the frame.
    const auto [dx, dy] = page_to_screen(v, 100, 220);
    const double box_x = dx + 36, field_bottom = dy - 28 + 12 + 6 + 24 + 6;
    // The lit row starts within the spacing below the frame and is a row high.
    double lit_top = -1;
    for (double y = field_bottom; y < field_bottom + 30 && lit_top < 0; ++y)
        if (color_near(*offered, box_x + 150, y, 0xE5F4FF, 12)) lit_top = y;
    ASSERT_GE(lit_top, 0) << "no lit row under the editor";
    EXPECT_TRUE(color_near(*offered, box_x + 150, lit_top + 20, 0xE5F4FF, 12));
    EXPECT_FALSE(color_near(*offered, box_x + 150, lit_top + 30, 0xE5F4FF, 12)) << "the lit row is 26 high";
    // Down to Anna Lee; Enter puts her in, the list goes, and typing goes on after the name.
    tap("Down");
    tap("Return");
    s = inspect_until([](const Json& j) { return j["comments"]["draftText"] == "@Anna Lee "; });
    EXPECT_TRUE(comments(s)["draft"].is_array());
    type({"h", "i"});
    s = inspect_until([](const Json& j) { return j["comments"]["draftText"] == "@Anna Lee hi"; });
    settle();
    ASSERT_TRUE(app().screenshot("comments-mention-inserted"));
    // Without suggestions Enter posts the comment.
    tap("Return");
    s = inspect_until([](const Json& j) { return j["comments"]["open"].is_number_unsigned(); });
    EXPECT_EQ(comments(s)["draft"], nullptr);
}

TEST_F(Comments, AReaderFindsEachCommentOnTheCanvasAndInThePanel) {
    if (!started()) return;
    app().execute("comment.add", Json{{"x", 100}, {"y", 220}, {"text", "Where does the logo go?"}});
    app().execute("tool.comment");
    settle();
    // Before any thread is opened: the pin on the canvas and the row in the Comments panel, by the text.
    std::vector<Box> found = widgets(Role::PushButton, "You: Where does the logo go?");
    (void)app().screenshot("comments_reader");
    bool pin = false, row = false;
    for (const Box& b : found) {
        pin = pin || b.x1 <= canvas_.x1;
        row = row || b.x0 >= canvas_.x1;
    }
    EXPECT_TRUE(pin) << "the comment's pin is not in the accessibility tree";
    EXPECT_TRUE(row) << "the Comments panel's row is not in the accessibility tree";
    EXPECT_EQ(app().call("ui.inspect")["comments"]["open"], nullptr) << "reading the comments opened a thread";
}

TEST_F(Comments, EscapeClosesTheDraftBoxAndKeepsWhatWasWritten) {
    if (!started()) return;
    app().execute("tool.comment");
    ASSERT_TRUE(input_->focus("Zelto"));
    const View v = view();
    draft_at(v, 100, 220);
    type({"k", "e", "e", "p"});
    inspect_until([](const Json& j) { return j["comments"]["draftText"] == "keep"; });
    tap("Escape");
    Json s = inspect_until([](const Json& j) { return j["comments"]["draft"].is_null(); });
    EXPECT_TRUE(comments(s)["draft"].is_null()) << "Escape left the draft box open";
    EXPECT_EQ(s["tool"]["tool"], "comment") << "the Escape that closed the box also left the tool";
    // The next draft starts with the text, wherever it is started.
    s = draft_at(v, 100, 300);
    (void)app().screenshot("comments_draft_kept");
    EXPECT_EQ(comments(s)["draftText"], "keep") << "Escape threw the draft away";
    tap("Return");
    s = inspect_until([](const Json& j) { return j["comments"]["open"].is_number_unsigned(); });
    const Json listed = app().execute("comment.list", Json::object())["comments"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["text"], "keep") << listed.dump();
}

}  // namespace
}  // namespace zelto::gui_test
