// The menu action that opens the version history ready for a branch.
#include <gtest/gtest.h>

#include "fixtures/shell_fixture.hpp"
#include "actions/branch_form.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell::test {
namespace {

using LeftPanelShell = ShellFixture;

// Starts where the history would be out of sight, on the Assets tab with the panel collapsed, and
// checks that ui_open_branch_form switches to the File tab, expands the panel and opens the
// history. Each main_window_frame call reaches the same window state.
TEST_F(LeftPanelShell, BranchFormOpensTheHistory) {
    main_window_frame(ui).win.layers->tab = LeftTab::Assets;
    main_window_frame(ui).win.layers->collapsed = true;
    ui_open_branch_form(main_window_frame(ui));
    EXPECT_EQ(main_window_frame(ui).win.layers->tab, LeftTab::File);
    EXPECT_FALSE(main_window_frame(ui).win.layers->collapsed);
    EXPECT_TRUE(main_window_frame(ui).win.versions->version_history_open);
}

}  // namespace
}  // namespace zelto::shell::test
