// A language picked in Preferences whose script the built fonts lack (Japanese after English): its
// labels show once the fonts with their characters are built, never as "?" in the meantime. A reader
// looks at the tree the whole time: a label drawn in "?"s is measured with the narrow "?" and its
// button shrinks to that.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class LanguageFonts : public PanelWindow {};

TEST_F(LanguageFonts, JapaneseShowsOnlyOnceItsGlyphsAreThere) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "app.preferences"}}).value("ok", false), true);
    settle();
    const Box english = widget(Role::PushButton, "Reset");
    const Box japanese = widget(Role::Option, "日本語");
    (void)app().screenshot("language_fonts_before");

    // The hand's click, then the tree read as fast as the reader can until the Japanese label settles.
    click_at(japanese.cx(), japanese.cy());
    std::vector<double> widths;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        const std::vector<Box> reset = published_widgets_now(Role::PushButton, "リセット");
        if (!reset.empty()) {
            widths.push_back(reset.front().x1 - reset.front().x0);
            if (widths.size() >= 20) break;
        }
    }
    ASSERT_FALSE(widths.empty()) << "the Japanese labels never showed";
    settle();
    app().await_frames(3);
    const Box settled = widget(Role::PushButton, "リセット");
    const auto shot = app().screenshot("language_fonts_after");
    ASSERT_TRUE(shot);
    const double full = settled.x1 - settled.x0;
    // "リセット" in its own glyphs is wider than "Reset"; four "?"s are narrower.
    EXPECT_GT(full, english.x1 - english.x0) << "the settled label is not drawn in Japanese glyphs";
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_GE(widths[i], full - 1) << "look " << i << ": \"リセット\" shown in \"?\"s (" << widths[i] << " against "
                                       << full << ")";
}

}  // namespace
}  // namespace zelto::gui_test
