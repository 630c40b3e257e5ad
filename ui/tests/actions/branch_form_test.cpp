// The menu action that opens the version history ready for a branch.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/actions/branch_form.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell::test {
namespace {

using LeftPanelShell = ShellFixture;

TEST_F(LeftPanelShell, BranchFormOpensTheHistory) {
    ui.win().layers->tab = LeftTab::Assets;
    ui.win().layers->collapsed = true;
    ui_open_branch_form(ui);
    EXPECT_EQ(ui.win().layers->tab, LeftTab::File);
    EXPECT_FALSE(ui.win().layers->collapsed);
    EXPECT_TRUE(ui.win().version_history_open);
}

}  // namespace
}  // namespace zelto::shell::test
