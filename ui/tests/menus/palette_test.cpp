// Palette results: sources, matching on label, English label or id, ranking and duplicate removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "zelto/document/unicode_text.hpp"
#include "zelto/ui/menus/palette.hpp"

namespace zelto::shell {
namespace {

bool has(const std::vector<PaletteRow>& rows, std::string_view action) {
    return std::ranges::any_of(rows, [&](const PaletteRow& r) { return r.action == action; });
}

TEST(Palette, EmptyQueryListsEverythingShortestLabelFirstWithoutNeighbourDuplicates) {
    const auto rows = palette_results("");
    ASSERT_GT(rows.size(), kPaletteMaxRows);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1].label.size(), rows[i].label.size()) << rows[i].label;
        EXPECT_NE(rows[i - 1].action, rows[i].action);
    }
    // Actions that exist only as menu entries are there too.
    for (auto id : {"edit.copyAsPng", "edit.copyLink", "edit.copyAsText"}) EXPECT_TRUE(has(rows, id)) << id;
}

TEST(Palette, RanksPrefixMatchesFirstAndFindsIdsAndShortcuts) {
    const auto zoom = palette_results("Zoom");
    ASSERT_FALSE(zoom.empty());
    bool in_prefix = true;
    for (const PaletteRow& r : zoom) {
        const bool starts = doc_unicode_lower(r.label).starts_with("zoom");
        if (!starts) in_prefix = false;
        EXPECT_TRUE(starts || !in_prefix) << r.label << " after a row that does not start with zoom";
    }
    EXPECT_TRUE(has(zoom, "view.zoomIn"));
    const auto zoom_in = palette_results("zoom in");
    ASSERT_FALSE(zoom_in.empty());
    EXPECT_EQ(zoom_in.front().action, "view.zoomIn");
    EXPECT_FALSE(zoom_in.front().shortcut.empty());

    // Only the ids say "copyas".
    const auto copy_as = palette_results("copyas");
    for (auto id : {"edit.copyAsPng", "edit.copyAsSvg", "edit.copyAsText", "edit.copyAsCss"})
        EXPECT_TRUE(has(copy_as, id)) << id;
    EXPECT_TRUE(palette_results("no such thing at all").empty());
}

}  // namespace
}  // namespace zelto::shell
