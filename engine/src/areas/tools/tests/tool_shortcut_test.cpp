// The toolbar's shortcut texts come from the action table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/app/tool_shortcut.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace zelto {
namespace {

TEST(ToolShortcut, EveryToolFromTheTable) {
    const std::vector<std::string> want = {"V", "K", "H", "F",       "Shift+S", "S", "R", "L",       "Shift+L",
                                           "O", "",  "",  "P",       "Shift+P", "T", "C", "I",       "Shift+M"};
    // Asserted before the loop, since `want` is indexed by tool number. The 18 entries cover tools
    // 0 to 17, so 18 is the first number past the end; it and 255 give an empty text.
    ASSERT_EQ(want.size(), kTools.size());
    for (ToolKind t = 0; t < kTools.size(); ++t) EXPECT_EQ(tool_shortcut_of_tool(t), want[t]) << tool_name(t);
    EXPECT_EQ(tool_shortcut_of_tool(ToolKind{18}), "");
    EXPECT_EQ(tool_shortcut_of_tool(ToolKind{255}), "");
}

TEST(ToolShortcut, FollowsTheTableItIsGiven) {
    // A copy, so the changes below do not reach the table other tests read.
    std::vector<AppAction> table(engine_app_actions().begin(), engine_app_actions().end());
    auto row = [&](std::string_view id) -> AppAction& {
        for (AppAction& a : table)
            if (a.id == id) return a;
        throw std::runtime_error("no row");
    };
    // An alternative binding replaces the one shown.
    AppAction& rect = row("tool.rectangle");
    // The slot counts through `alt_count`, so both are set together.
    rect.alt_slots[0] = "Ctrl+Shift+R";
    rect.alt_count = 1;
    EXPECT_EQ(tool_shortcut_of_tool(table, tool_kind::Rectangle), "Ctrl+Shift+R");
    // An action without shortcuts, or none at all, shows nothing.
    row("tool.line").shortcut_count = 0;
    EXPECT_EQ(tool_shortcut_of_tool(table, tool_kind::Line), "");
    // Erasing moves later rows, so `rect` and other references from `row` must not be used after
    // this.
    std::erase_if(table, [](const AppAction& a) { return a.id == "edit.pickColor"; });
    EXPECT_EQ(tool_shortcut_of_tool(table, tool_kind::Eyedropper), "");
    EXPECT_EQ(tool_shortcut_of_tool(table, tool_kind::Move), "V");
}

}  // namespace
}  // namespace zelto
