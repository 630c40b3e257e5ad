// About ▸ Contributors and Models in a copy built without their data: each page says so in a sentence, not an
// empty table under its header or counts of nothing, and every control is drawn with glyphs the fonts have.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class AboutPages : public Window {
protected:
    // Opens the page by a click on its tab; the dialog's box below the tab strip.
    Box open_page(const char* page) {
        const Box tab = widget(Role::PageTab, page);
        EXPECT_GT(tab.x1, tab.x0) << "no " << page << " tab";
        click_at(tab.cx(), tab.cy());
        settle();
        const Box dialog = widget(Role::Dialog, "About Zelto");
        return {dialog.x0 + 4, tab.y1 + 4, dialog.x1 - 4, dialog.y1 - 4};
    }
};

TEST_F(AboutPages, PagesWithoutDataSaySo) {
    if (!started()) return;
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "help.about"}})["ok"], true);
    ASSERT_FALSE(widgets(Role::Dialog, "About Zelto").empty()) << "the About dialog did not open";
    // The order's button is named for what it does, not by a triangle the fonts lack.
    open_page("Contributors");
    (void)app().screenshot("about_contributors");
    EXPECT_FALSE(widgets(Role::PushButton, "Reverse the order").empty()) << "the order's button has no name";
    // No models built in: a line of text, not a table's header band across the page.
    const Box body = open_page("Models");
    const auto shot = app().screenshot("about_models");
    ASSERT_TRUE(shot);
    int inked = 0;
    for (int y = static_cast<int>(body.y0); y < static_cast<int>(body.y1); ++y)
        for (int x = static_cast<int>(body.x0); x < static_cast<int>(body.x1); ++x)
            if (!color_near(*shot, x, y, 0xFFFFFF, 24)) ++inked;
    EXPECT_LT(inked, 3000) << "the Models page draws more than a sentence: an empty table";
    EXPECT_GT(inked, 50) << "the Models page says nothing";
}

}  // namespace
}  // namespace zelto::gui_test
