// Comments in a real window: the comment tool's click opens the draft box, typing and Enter post it
// and its pin is drawn where the click was; a comment the engine refuses keeps what was typed.
#include <gtest/gtest.h>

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

    // Far out where the engine refuses comments: the box stays with the text typed.
    app().execute("view.set", Json{{"cx", 2e9}});
    const View far = view();
    s = draft_at(far, far.cx, far.cy);
    type({"k", "e", "e", "p"});
    inspect_until([](const Json& j) { return j["comments"]["draftText"] == "keep"; });
    tap("Return");
    s = inspect_until([](const Json& j) { return j["lastError"].is_string(); });
    EXPECT_NE(s["lastError"].get<std::string>().find("outside the canvas"), std::string::npos) << s["lastError"];
    EXPECT_TRUE(comments(s)["draft"].is_array());
    EXPECT_EQ(comments(s)["draftText"], "keep");
    settle();
    auto refused = app().screenshot("comments-refused");
    ASSERT_TRUE(refused);
    const auto [fx, fy] = page_to_screen(far, far.cx, far.cy);
    EXPECT_TRUE(color_near(*refused, fx + 4, fy - 4, 0x0D99FF));  // the draft pin is still there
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
    // The box grew below its field: the first row is lit in the selected background, under the field.
    const auto [dx, dy] = page_to_screen(v, 100, 220);
    const double box_x = dx + 36, field_bottom = dy - 28 + 12 + 24;
    EXPECT_TRUE(color_near(*offered, box_x + 150, field_bottom + 4 + 13, 0xE5F4FF, 12));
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

}  // namespace
}  // namespace zelto::gui_test
