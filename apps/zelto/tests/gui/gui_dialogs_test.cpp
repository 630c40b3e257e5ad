// The application dialogs in the real window: the terms at first start, dialogs opened from the
// menus, and Escape shutting the topmost one.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kCanvasGrey = 0xF5F5F5, kWhite = 0xFFFFFF, kAccent = 0x0D99FF;
// The accept button while disabled: the accent with every channel at 30 % (alpha too) over the white
// dialog, which the window composes as a colour already multiplied by its alpha.
constexpr std::uint32_t kAccentDimmed = 0xB6E0FF;

// The bounding box of the pixels near a colour inside `within`, and how many there are.
struct Blob {
    Box box;
    int count = 0;
};
Blob find_colour(const Pixmap& shot, std::uint32_t colour, Box within, int tolerance = 14) {
    Blob b{{1e9, 1e9, -1e9, -1e9}, 0};
    for (int y = static_cast<int>(within.y0); y < static_cast<int>(within.y1); ++y)
        for (int x = static_cast<int>(within.x0); x < static_cast<int>(within.x1); ++x)
            if (color_near(shot, x, y, colour, tolerance)) {
                ++b.count;
                b.box = {std::min(b.box.x0, double(x)), std::min(b.box.y0, double(y)), std::max(b.box.x1, double(x + 1)),
                         std::max(b.box.y1, double(y + 1))};
            }
    return b;
}

// The share of a box's pixels that are white.
double white_share(const Pixmap& shot, Box b) {
    int white = 0, all = 0;
    for (int y = static_cast<int>(b.y0); y < static_cast<int>(b.y1); ++y)
        for (int x = static_cast<int>(b.x0); x < static_cast<int>(b.x1); ++x, ++all)
            if (color_near(shot, x, y, 0xFFFFFF, 3)) ++white;
    return all ? static_cast<double>(white) / all : 0;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A first start: no stored acceptance of the terms.
class FirstStart : public ProgramOnScreen {
protected:
    void SetUp() override {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        program_ = std::make_unique<GuiProgram>(screen_->display(), R"({"prefs":{}})");
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
        // A document behind the dialog, so the dialog stands out from the grey canvas.
        app().execute("file.new");
        inspect_until([](const Json& j) { return j.contains("canvas") && j["canvas"].contains("rect"); });
        std::optional<std::pair<int, int>> origin;
        inspect_until([&](const Json&) { return (origin = input_->window_origin("Zelto")).has_value(); });
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
    }
    void click_at(double x, double y) {
        // Two motions a frame apart: the toolkit sees the pointer over the widget before the press.
        input_->move(origin_.first + static_cast<int>(x) - 1, origin_.second + static_cast<int>(y));
        input_->flush();
        settle();
        input_->move(origin_.first + static_cast<int>(x), origin_.second + static_cast<int>(y));
        input_->flush();
        settle();
        input_->button(1, true);
        input_->flush();
        app().await_frames(1);
        input_->button(1, false);
        input_->flush();
        settle();
    }
    std::filesystem::path state_file() const { return program_->dir() / "appdata" / "Zelto" / "state.json"; }
    std::pair<int, int> origin_;
};

TEST_F(FirstStart, TheTermsShowWithAcceptDisabled) {
    if (!started()) return;
    auto shot = app().screenshot("terms_unticked");
    ASSERT_TRUE(shot);
    const Box screen{0, 0, static_cast<double>(shot->width), static_cast<double>(shot->height)};
    // The dialog sits in the middle of the window, white over the grey canvas.
    const double cx = screen.cx(), cy = screen.cy();
    EXPECT_TRUE(color_near(*shot, cx, cy, kWhite));
    const Json canvas = app().call("ui.inspect")["canvas"]["rect"];
    const Box c = box_of(canvas);
    EXPECT_TRUE(color_near(*shot, c.x0 + 20, c.y0 + 20, kCanvasGrey));
    // Accept is disabled: dimmed, no full accent anywhere in the dialog's middle band.
    const Box middle{cx - 300, cy - 260, cx + 300, cy + 260};
    const Blob dimmed = find_colour(*shot, kAccentDimmed, middle, 8);
    ASSERT_GT(dimmed.count, 800) << "no disabled Accept button";
    EXPECT_LT(find_colour(*shot, kAccent, middle, 8).count, 50);

    // A click on the disabled button accepts nothing: the dialog stays and nothing is saved as accepted.
    click_at(dimmed.box.cx(), dimmed.box.cy());
    EXPECT_EQ(read_file(state_file()).find("\"eula_accepted\":true"), std::string::npos);
    EXPECT_EQ(read_file(state_file()).find("\"eula_accepted\": true"), std::string::npos);
    shot = app().screenshot("terms_after_disabled_click");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, cx, cy, kWhite));
    EXPECT_GT(find_colour(*shot, kAccentDimmed, middle, 8).count, 800);
}

// A real click ticks the agree box, which turns Accept blue; a click on Accept saves the acceptance and
// the dialog goes.
TEST_F(FirstStart, TickingTheAgreeBoxEnablesAcceptWhichIsSaved) {
    if (!started()) return;
    auto shot = app().screenshot("terms_before_tick");
    ASSERT_TRUE(shot);
    const double cx = shot->width / 2.0, cy = shot->height / 2.0;
    const Box middle{cx - 300, cy - 260, cx + 300, cy + 260};
    const Blob accept = find_colour(*shot, kAccentDimmed, middle, 8);
    ASSERT_GT(accept.count, 800) << "no disabled Accept button";
    // The box sits above Accept, left-aligned with it: a 24-point row, then 6 + 10 + 6 points of space.
    const double box_x = accept.box.x0 + 7, box_y = accept.box.y0 - 34;
    click_at(box_x, box_y);
    shot = app().screenshot("terms_ticked");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, box_x - 3, box_y - 4, kAccent, 8)) << "the ticked box fills with the accent";
    EXPECT_GT(find_colour(*shot, kAccent, accept.box, 8).count, accept.count / 2) << "Accept is enabled";
    click_at(accept.box.cx(), accept.box.cy());
    std::string state;
    inspect_until([&](const Json&) {
        state = read_file(state_file());
        return state.find("\"eula_accepted\":true") != std::string::npos ||
               state.find("\"eula_accepted\": true") != std::string::npos;
    });
    EXPECT_TRUE(state.find("\"eula_accepted\":true") != std::string::npos ||
                state.find("\"eula_accepted\": true") != std::string::npos)
        << state;
    shot = app().screenshot("terms_accepted");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, cx, cy, kCanvasGrey, 3)) << "the dialog is gone: the canvas shows";
}

class Dialogs : public Window {
protected:
    void invoke(const char* id) {
        const Json r = app().call("ui.menu.invoke", Json{{"id", id}});
        EXPECT_EQ(r.value("ok", false), true) << id;
        settle();
    }
};

TEST_F(Dialogs, MenusOpenThemAndEscapeShutsTheTopmost) {
    if (!started()) return;
    auto before = app().screenshot("dialogs_none");
    ASSERT_TRUE(before);
    EXPECT_TRUE(unpublished(Role::Dialog, ""));

    // Each dialog is where it publishes itself, white over the canvas: the centred ones in the middle,
    // the shortcuts window at the bottom.
    invoke("app.preferences");
    const Box prefs_box = widget(Role::Dialog, "Preferences");
    auto prefs = app().screenshot("dialogs_preferences");
    ASSERT_TRUE(prefs);
    EXPECT_NEAR(prefs_box.cx(), prefs->width / 2.0, 2);
    EXPECT_LT(white_share(*before, prefs_box), 0.5);
    EXPECT_GT(white_share(*prefs, prefs_box), 0.6);

    invoke("help.about");
    invoke("help.shortcuts");
    const Box about_box = widget(Role::Dialog, "About Zelto");
    const Box shortcuts_box = widget(Role::Dialog, "Keyboard shortcuts");
    EXPECT_GT(shortcuts_box.cy(), about_box.cy());
    auto all = app().screenshot("dialogs_three");
    ASSERT_TRUE(all);
    EXPECT_NEAR(shortcuts_box.y1, all->height - 16, 2) << "anchored 16 points above the bottom";
    EXPECT_GT(white_share(*all, shortcuts_box), 0.5);

    ASSERT_TRUE(input_->focus("Zelto"));
    // The shortcuts window goes first, then the preferences, then the about window.
    struct Step {
        const char* gone;
        std::vector<const char*> left;
    };
    for (const Step& s : {Step{"Keyboard shortcuts", {"Preferences", "About Zelto"}}, Step{"Preferences", {"About Zelto"}},
                          Step{"About Zelto", {}}}) {
        tap("Escape");
        EXPECT_TRUE(unpublished(Role::Dialog, s.gone)) << s.gone << " is still open";
        for (const char* left : s.left) EXPECT_FALSE(widgets(Role::Dialog, left).empty()) << left << " closed too";
    }
    auto none = app().screenshot("dialogs_escape_3");
    ASSERT_TRUE(none);
    EXPECT_NEAR(white_share(*none, prefs_box), white_share(*before, prefs_box), 0.05);
}

}  // namespace
}  // namespace zelto::gui_test
