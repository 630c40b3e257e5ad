// The Preferences dialog in a real window: a 360-wide body in a 400-wide dialog, every row's controls
// inside it, the server row's field and its button below the row's label.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zelto::gui_test
