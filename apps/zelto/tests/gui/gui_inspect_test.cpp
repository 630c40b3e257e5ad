// The Inspect tab driven by a hand: the mode chosen with a click on the toolbar, a ready frame listed as "Go to Card"
// and selected by its row, the selected layer's code copied to the clipboard by its button, another status
// chosen in its selector.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui_dev_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Inspect : public DevWindow {
protected:
    // Pixels clearly darker than the canvas's #F5F5F5 in the box (text is drawn there).
    static int ink(const Pixmap& shot, double x0, double y0, double x1, double y1) {
        const int pixels = static_cast<int>((std::floor(x1 - x0) + 1) * (std::floor(y1 - y0) + 1));
        return pixels - count_near(shot, {x0, y0, x1, y1}, 0xF5F5F5, 40);
    }
    // A frame "Card Title" at page (40, 200), nothing selected, shown at zoom 1.
    Json titled_card() {
        const Json card = named_frame("Card Title", 40, 200);
        app().execute("select.set", Json{{"ids", Json::array()}});
        app().execute("view.set", Json{{"zoom", 1}});
        settle();
        return card;
    }
    // Pixels in the box whose blue stands clearly above their red: the accent's ink, not grey text.
    static int blue(const Pixmap& shot, double x0, double y0, double x1, double y1) {
        int n = 0;
        for (auto y = static_cast<std::uint32_t>(y0); y <= static_cast<std::uint32_t>(y1); ++y)
            for (auto x = static_cast<std::uint32_t>(x0); x <= static_cast<std::uint32_t>(x1); ++x) {
                const std::uint8_t* px = shot.pixel(x, y);
                n += px[2] > px[0] + 60 ? 1 : 0;
            }
        return n;
    }
    // The accent's ink in the text of a title whose frame's corner is at (x0, y0) on screen, right of the
    // selection handle at the corner.
    static int title_blue(const Pixmap& shot, double x0, double y0) { return blue(shot, x0 + 8, y0 - 15, x0 + 60, y0 - 6); }
};

TEST_F(Inspect, AReadyFrameIsListedSelectedByItsRowAndItsCodeCopied) {
    if (!started()) return;
    const Json card = named_frame("Card", 40, 160, Json{{"devStatus", "readyForDev"}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    settle();

    open_inspect_tab();
    const Box row = widget(Role::PushButton, "Go to Card");
    EXPECT_GT(row.x0, canvas_.x1 - 1) << "the row lies in the right panel";
    (void)app().screenshot("inspect_ready_list");

    click_at(row.x0 + 40, row.cy());
    const Json after = inspect_until([&](const Json& j) { return j["status"]["selection"] == Json::array({card}); });
    EXPECT_EQ(after["status"]["selection"], Json::array({card}));
    settle();

    const std::string want = app().execute("inspect.code", Json{{"id", card}, {"language", "css"}})["code"].get<std::string>();
    // The code section sits below the layer's sections: the wheel brings its button into view.
    const Box copy = scrolled_to(Role::PushButton, "Copy CSS");
    ASSERT_LE(copy.y1, canvas_.y1 - 20) << "the code's button did not scroll into view";
    (void)app().screenshot("inspect_layer");
    click_at(copy.cx(), copy.cy());
    inspect_until([](const Json& j) { return newest_toast(j) == "Copied CSS"; });
    EXPECT_EQ(newest_toast(app().call("ui.inspect")), "Copied CSS");
    std::optional<std::string> text;
    inspect_until([&](const Json&) {
        text = clipboard_text();
        return text && *text == want;
    });
    if (text) {
        EXPECT_EQ(*text, want);
    }

    // A status the frame does not have yet, chosen in the selector, reaches the layer.
    ASSERT_EQ(app().execute("node.get", Json{{"id", card}}).value("devStatus", ""), "readyForDev");
    // Back up to the top of the panel, where the selector sits.
    Box status = widget(Role::ComboBox, "Status");
    for (int turn = 0; turn < 40 && status.y0 < canvas_.y0 + 100; ++turn) {
        input_->click(4);
        settle();
        status = widget(Role::ComboBox, "Status");
    }
    click_at(status.cx(), status.cy());
    settle();
    (void)app().screenshot("inspect_status_menu");
    const Box completed = widget(Role::MenuItem, "Completed");
    pointer_to(completed.cx(), status.cy());
    click_at(completed.cx(), completed.cy());
    Json got;
    inspect_until([&](const Json&) {
        got = app().execute("node.get", Json{{"id", card}});
        return got.value("devStatus", "") == "completed";
    });
    EXPECT_EQ(got.value("devStatus", ""), "completed");
    settle();
    (void)app().screenshot("inspect_status_completed");
}

// A code block longer than the panel leaves its copy button in sight: the button sits above the block,
// under the language choice, not below the block's end.
TEST_F(Inspect, TheCopyButtonStaysInSightAboveALongCodeBlock) {
    if (!started()) return;
    const Json card = named_frame("Card", 40, 160);
    Json shadows = Json::array();
    for (int i = 0; i < 60; ++i) shadows.push_back(Json{{"type", "dropShadow"}});
    app().execute("node.set", Json{{"ids", {card}}, {"props", Json{{"effects", shadows}}}});
    app().execute("select.set", Json{{"ids", {card}}});
    settle();
    open_inspect_tab();
    const std::string code = app().execute("inspect.code", Json{{"id", card}, {"language", "css"}})["code"].get<std::string>();
    ASSERT_GT(code.size(), 1500u) << "the block is not long enough to hide anything";
    // The wheel brings the language choice into view: the button is in view with it.
    // The effects' rows come first and are many: more turns than the fixture's.
    Box language = widget(Role::ComboBox, "Language");
    pointer_to(canvas_.x1 + 120, canvas_.y1 - 200);
    for (int turn = 0; turn < 400 && language.y1 > canvas_.y1 - 20; ++turn) {
        input_->click(5);
        settle();
        language = widget(Role::ComboBox, "Language");
    }
    ASSERT_LE(language.y1, canvas_.y1 - 20) << "the language choice did not scroll into view";
    const Box copy = widget(Role::PushButton, "Copy CSS");
    (void)app().screenshot("inspect_long_code");
    EXPECT_GT(copy.y0, language.y0) << "the button is above the language choice";
    EXPECT_LE(copy.y1, canvas_.y1) << "the button lies out of sight below the block";
    EXPECT_LT(copy.y0 - language.y1, 80) << "the button is not next to the choices";
    click_at(copy.cx(), copy.cy());
    inspect_until([](const Json& j) { return newest_toast(j) == "Copied CSS"; });
    EXPECT_EQ(newest_toast(app().call("ui.inspect")), "Copied CSS");
}

TEST_F(Inspect, FocusViewShowsTheBarAndItsExitEndsIt) {
    if (!started()) return;
    const Json card = named_frame("Card", 40, 160, Json{{"devStatus", "readyForDev"}});
    app().execute("dev.focus", Json{{"id", card}});
    inspect_until([&](const Json& j) { return j["devFocus"] == card; });
    settle();
    const Box exit = widget(Role::PushButton, "Exit focus view (Esc)");
    EXPECT_LT(exit.y0, canvas_.y0 + 80) << "the bar floats at the canvas's top";
    (void)app().screenshot("inspect_focus_bar");
    click_at(exit.cx(), exit.cy());
    const Json after = inspect_until([](const Json& j) { return j["devFocus"].is_null(); });
    EXPECT_TRUE(after["devFocus"].is_null());
}

TEST_F(Inspect, AFramesTitleIsDrawnAboveItAndTurnsWithIt) {
    if (!started()) return;
    const Json card = titled_card();
    const View v = view();
    const auto [x0, y0] = page_to_screen(v, 40, 200);
    const std::optional<Pixmap> upright = app().screenshot("inspect_title_upright");
    ASSERT_TRUE(upright);
    EXPECT_GT(ink(*upright, x0, y0 - 15, x0 + 50, y0 - 4), 20) << "no title above the frame";

    app().execute("node.set", Json{{"ids", {card}}, {"props", {{"rotation", 90}}}});
    settle();
    const std::optional<Pixmap> turned = app().screenshot("inspect_title_turned");
    ASSERT_TRUE(turned);
    EXPECT_LT(ink(*turned, x0 + 10, y0 - 15, x0 + 50, y0 - 4), 5) << "the title stayed upright above the old corner";
}

// The titles are kept between frames: selecting the frame still turns its title to the accent, and
// clearing the selection turns it back.
TEST_F(Inspect, AKeptTitleFollowsTheSelection) {
    if (!started()) return;
    const Json card = titled_card();
    const View v = view();
    const auto [x0, y0] = page_to_screen(v, 40, 200);
    const auto title_blue = [&](const Pixmap& shot) { return Inspect::title_blue(shot, x0, y0); };
    const std::optional<Pixmap> plain = app().screenshot("inspect_title_plain");
    ASSERT_TRUE(plain);
    EXPECT_GT(ink(*plain, x0 + 8, y0 - 15, x0 + 60, y0 - 6), 20) << "no title above the frame";
    EXPECT_EQ(title_blue(*plain), 0);

    app().execute("select.set", Json{{"ids", {card}}});
    settle();
    const std::optional<Pixmap> selected = shot_until("inspect_title_selected", [&](const Pixmap& s) { return title_blue(s) > 10; });
    ASSERT_TRUE(selected);
    EXPECT_GT(title_blue(*selected), 10) << "the selected frame's title is not in the accent";

    app().execute("select.set", Json{{"ids", Json::array()}});
    settle();
    const std::optional<Pixmap> cleared = shot_until("inspect_title_cleared", [&](const Pixmap& s) { return title_blue(s) == 0; });
    ASSERT_TRUE(cleared);
    EXPECT_EQ(title_blue(*cleared), 0) << "the title kept the selection's colour";
}

// The pointer resting on the frame turns its kept title to the accent; moved off it onto the empty canvas,
// the title is grey again.
TEST_F(Inspect, AKeptTitleFollowsTheHover) {
    if (!started()) return;
    (void)titled_card();
    const View v = view();
    const auto [x0, y0] = page_to_screen(v, 40, 200);
    const auto title_blue = [&](const Pixmap& shot) { return Inspect::title_blue(shot, x0, y0); };
    pointer_to(x0 + 80, y0 + 45);
    const std::optional<Pixmap> over = shot_until("inspect_title_hovered", [&](const Pixmap& s) { return title_blue(s) > 10; });
    ASSERT_TRUE(over);
    EXPECT_GT(title_blue(*over), 10) << "the hovered frame's title is not in the accent";

    pointer_to(x0 + 80, y0 + 200);
    const std::optional<Pixmap> off = shot_until("inspect_title_unhovered", [&](const Pixmap& s) { return title_blue(s) == 0; });
    ASSERT_TRUE(off);
    EXPECT_EQ(title_blue(*off), 0) << "the title kept the hover's colour";
}

// A style's name longer than its chip is shortened inside the chip: none of it runs on to the panel's edge.
TEST_F(Inspect, ALongStyleNameStaysInItsChip) {
    if (!started()) return;
    const Json style = app().execute("style.create", Json{{"type", "paint"}, {"name", "Brand primary action background"},
                                                         {"value", "#FF0000"}})["id"];
    app().execute("style.apply", Json{{"ids", {fixture_["rect"]}}, {"style", style}, {"target", "fill"}});
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    open_inspect_tab();
    app().await_frames(2);
    const auto shot = app().screenshot("inspect_long_style_chip");
    ASSERT_TRUE(shot);
    // The panel's last 14 points, left of its scroll bar: the rows end 16 in, so nothing is drawn there.
    const double right = shot->width;
    int ink_at_edge = 0;
    for (double y = canvas_.y0 + 60; y < canvas_.y1 - 10; ++y)
        for (double x = right - 15; x < right - 9; ++x) {
            const Rgb p = pixel_at(*shot, x, y);
            ink_at_edge += p.r < 0xC0 && p.g < 0xC0 && p.b < 0xC0 ? 1 : 0;
        }
    EXPECT_EQ(ink_at_edge, 0) << "the style's name runs past its chip to the panel's edge";
}

}  // namespace
}  // namespace zelto::gui_test
