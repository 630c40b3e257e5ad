// Annotations by hand: a note typed into the Inspect tab's field is stored on the selected frame, and
// its card is drawn on the canvas beside the frame's top-right corner.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui_dev_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Annotations : public DevWindow {
protected:
    // Pixels of the box that are near white (the card's fill) on the canvas's grey.
    static int white(const Pixmap& shot, double x0, double y0, double x1, double y1) {
        return count_near(shot, {x0, y0, x1, y1}, 0xFFFFFF, 4);
    }
};

TEST_F(Annotations, ATypedNoteIsStoredAndItsCardAppearsBesideTheFrame) {
    if (!started()) return;
    const Json card = named_frame("Card", 40, 160, Json{{"fills", Json::array()}});
    app().execute("select.set", Json{{"ids", {card}}});
    app().execute("view.set", Json{{"zoom", 1}});
    settle();
    open_inspect_tab();
    const View v = view();
    const auto [right, top] = page_to_screen(v, 200, 160);
    const std::optional<Pixmap> before = app().screenshot("annotations_before");
    ASSERT_TRUE(before);
    EXPECT_LT(white(*before, right + 30, top + 4, right + 230, top + 20), 50) << "no card yet";

    const Box field = widget(Role::Entry, "Add an annotation for developers");
    EXPECT_GT(field.x0, canvas_.x1 - 1) << "the field lies in the right panel";
    click_at(field.cx(), field.cy());
    for (const char* key : {"h", "i"}) tap(key);
    // Leaving the field commits it: a press on the panel's blank margin beside it.
    click_at(field.x0 - 6, field.cy());
    Json got;
    inspect_until([&](const Json&) {
        got = app().execute("annotation.list", Json{{"id", card}});
        return got.dump().find("\"hi\"") != std::string::npos;
    });
    EXPECT_NE(got.dump().find("\"hi\""), std::string::npos) << got.dump();
    settle();
    const std::optional<Pixmap> after = app().screenshot("annotations_card");
    ASSERT_TRUE(after);
    EXPECT_GT(white(*after, right + 30, top + 4, right + 230, top + 20), 1000) << "the card beside the frame";
    EXPECT_TRUE(color_near(*after, right, top, 0x0D99FF, 40) || color_near(*after, right + 1, top, 0x0D99FF, 40))
        << "the leader's dot at the corner";
}

TEST_F(Annotations, ReturnAddsTheTypedNote) {
    if (!started()) return;
    const Json card = named_frame("Card", 40, 160, Json{{"fills", Json::array()}});
    app().execute("select.set", Json{{"ids", {card}}});
    settle();
    open_inspect_tab();
    const Box field = widget(Role::Entry, "Add an annotation for developers");
    click_at(field.cx(), field.cy());
    for (const char* key : {"o", "k"}) tap(key);
    tap("Return");
    Json got;
    inspect_until([&](const Json&) {
        got = app().execute("annotation.list", Json{{"id", card}});
        return got.dump().find("\"ok\"") != std::string::npos;
    });
    EXPECT_NE(got.dump().find("\"ok\""), std::string::npos) << "Return did not add the note: " << got.dump();
    (void)app().screenshot("annotations_return");
}

// A note longer than its field's line wraps inside the field in the Inspect tab, every word shown.
TEST_F(Annotations, ALongNoteWrapsInsideItsField) {
    if (!started()) return;
    const Json card = named_frame("Card", 40, 160, Json{{"fills", Json::array()}});
    const std::string note = "Use the brand colour for the main action and keep the corner radius at eight points";
    app().execute("annotation.add", Json{{"id", card}, {"label", note}});
    app().execute("select.set", Json{{"ids", {card}}});
    settle();
    open_inspect_tab();
    const Box field = widget(Role::Entry, "Add a note for developers");
    app().await_frames(2);
    const auto shot = app().screenshot("annotations_long_note");
    ASSERT_TRUE(shot);
    const std::uint32_t ground = pixel_at(*shot, field.x0 + 3, field.y0 + 3).r;
    const auto ink = [&](double x0, double y0, double x1, double y1) {
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x)
                if (std::abs(pixel_at(*shot, x, y).r - static_cast<int>(ground)) > 60) return true;
        return false;
    };
    // The words after the first line's end show on the lines below it, none running into the right edge.
    EXPECT_TRUE(ink(field.x0 + 6, field.y0 + 24, field.cx(), field.y1 - 4)) << "nothing under the first line";
    EXPECT_FALSE(ink(field.x1 - 5, field.y0 + 4, field.x1 - 1, field.y1 - 4)) << "the note runs out of its field";
    // A click opens it for editing with the whole note; Escape leaves it as it was.
    click_at(field.cx(), field.cy());
    settle();
    tap("Escape");
    const Json got = app().execute("annotation.list", Json{{"id", card}});
    EXPECT_NE(got.dump().find(note), std::string::npos) << got.dump();
}

}  // namespace
}  // namespace zelto::gui_test
