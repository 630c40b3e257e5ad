// The Preferences dialog in a real window: a 360-wide body in a 400-wide dialog, every row's controls
// inside it, the server row's field and its button below the row's label; a language chosen by a hand
// leaves the dialog where it was while it grows.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class PrefsLayout : public PanelWindow {};

TEST_F(PrefsLayout, TheBodyIs360WideAndHoldsEveryRow) {
    if (!started()) return;
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "app.preferences"}}).value("ok", false), true);
    settle();
    const Box dialog = widget(Role::Dialog, "Preferences");
    (void)app().screenshot("preferences_layout");
    EXPECT_NEAR(dialog.x1 - dialog.x0, 400, 2) << "the dialog is " << dialog.x1 - dialog.x0 << " wide";
    // The body: 20 in from either side.
    const double left = dialog.x0 + 20 - 1, right = dialog.x1 - 20 + 1;
    const Box reset = widget(Role::PushButton, "Reset");
    const Box server = widget(Role::Entry, "Server for online sharing");
    for (const auto& [what, b] : {std::pair{"Reset", reset}, {"server field", server}}) {
        EXPECT_GE(b.x0, left) << what;
        EXPECT_LE(b.x1, right) << what;
    }
    // Field and button share a row, which starts at the body's left edge under the label.
    EXPECT_NEAR(server.cy(), reset.cy(), 4);
    EXPECT_NEAR(server.x0, dialog.x0 + 20, 2);
    const Box small = widget(Role::SpinButton, "Small nudge"), big = widget(Role::SpinButton, "Big nudge");
    EXPECT_LE(big.x1, right);
    EXPECT_GE(small.x0, left);
}

// Choosing German adds the draft note under the language row: the dialog grows downwards, its top and the
// language buttons staying under the hand, and the other languages keep their names' width meanwhile.
TEST_F(PrefsLayout, ChoosingALanguageLeavesTheDialogWhereItWas) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "app.preferences"}}).value("ok", false), true);
    settle();
    const Box before = widget(Role::Dialog, "Preferences");
    const Box japanese = widget(Role::Option, "日本語");
    const Box german = widget(Role::Option, "Deutsch");
    click_at(german.cx(), german.cy());
    // Each look of the tree while the new language's fonts and note come in, until the settled one.
    std::vector<Box> dialogs, names;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialogs.size() < 40 && std::chrono::steady_clock::now() < end) {
        for (const Box& b : published_widgets_now(Role::Dialog, "Einstellungen")) dialogs.push_back(b);
        for (const Box& b : published_widgets_now(Role::Option, "日本語")) names.push_back(b);
    }
    settle();
    dialogs.push_back(widget(Role::Dialog, "Einstellungen"));
    names.push_back(widget(Role::Option, "日本語"));
    (void)app().screenshot("preferences_language_chosen");
    EXPECT_GT(dialogs.back().y1, before.y1 + 10) << "the draft note did not come under the language row";
    for (const Box& d : dialogs) EXPECT_NEAR(d.y0, before.y0, 1) << "the dialog moved from " << before.y0 << " to " << d.y0;
    for (const Box& n : names) {
        EXPECT_NEAR(n.y0, japanese.y0, 1) << "the language buttons moved";
        EXPECT_NEAR(n.x1 - n.x0, japanese.x1 - japanese.x0, 1) << "\"日本語\" drawn at another width";
    }
}

}  // namespace
}  // namespace zelto::gui_test
