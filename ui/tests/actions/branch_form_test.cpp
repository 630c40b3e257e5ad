// The menu action that opens the version history ready for a branch.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "actions/branch_form.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/current_window.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell::test {
namespace {

using LeftPanelShell = ShellFixture;

TEST_F(LeftPanelShell, BranchFormOpensTheHistory) {
    window_ui(ui).layers->tab = LeftTab::Assets;
    window_ui(ui).layers->collapsed = true;
    ui_open_branch_form(main_window_frame(ui));
    EXPECT_EQ(window_ui(ui).layers->tab, LeftTab::File);
    EXPECT_FALSE(window_ui(ui).layers->collapsed);
    EXPECT_TRUE(window_ui(ui).version_history_open);
}

}  // namespace
}  // namespace zelto::shell::test
