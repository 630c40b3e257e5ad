/*
 * Checks the resize border of a window without drawing: one test pins the eight rectangles built
 * from a window's rect, with their direction codes and cursors, the other looks points up in them.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "zelto/ui/windows/windows.hpp"

namespace zelto::shell {
namespace {

TEST(WindowEdges, EightBandsAlongTheInsideCornersTakingTheDiagonal) {
    const auto regions = window_edge_regions(UiRect{10, 20, 110, 100});
    struct Want {
        UiRect rect;
        std::uint8_t direction;
        int cursor;
    };
    // Order matters, since entries are compared by index, and an entry's direction is not its
    // index: the third, the left band, carries 3. Bands are 5 thick, so the top one runs from x 10
    // + 5 = 15 to 110 - 5 = 105, leaving the corners free.
    const Want want[] = {
        {{15, 20, 105, 25}, 0, ImGuiMouseCursor_ResizeNS},   {{15, 95, 105, 100}, 1, ImGuiMouseCursor_ResizeNS},
        {{10, 25, 15, 95}, 3, ImGuiMouseCursor_ResizeEW},    {{105, 25, 110, 95}, 2, ImGuiMouseCursor_ResizeEW},
        {{10, 20, 15, 25}, 6, ImGuiMouseCursor_ResizeNWSE},  {{105, 20, 110, 25}, 4, ImGuiMouseCursor_ResizeNESW},
        {{10, 95, 15, 100}, 7, ImGuiMouseCursor_ResizeNESW}, {{105, 95, 110, 100}, 5, ImGuiMouseCursor_ResizeNWSE},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(regions[i].rect, want[i].rect) << i;
        EXPECT_EQ(regions[i].direction, want[i].direction) << i;
        EXPECT_EQ(regions[i].cursor, want[i].cursor) << i;
    }
}

TEST(WindowEdges, ThePointerFindsItsBand) {
    const auto regions = window_edge_regions(UiRect{0, 0, 800, 500});
    struct Case {
        UiVec2 at;
        std::optional<std::uint8_t> direction;
    };
    // The far side of a band is exclusive: y = 5 is already past the top band (0 to 5), and x =
    // 800 is outside the right one (795 to 800).
    const Case cases[] = {
        {{400, 2}, 0},   {{400, 498}, 1}, {{798, 250}, 2}, {{1, 250}, 3},  {{797, 3}, 4},
        {{799, 499}, 5}, {{2, 2}, 6},     {{4, 497}, 7},   {{400, 5}, {}}, {{400, 250}, {}},
        {{5, 250}, {}},  {{800, 250}, {}},
    };
    for (const Case& c : cases) {
        auto hit = window_edge_at(regions, c.at);
        EXPECT_EQ(hit ? std::optional<std::uint8_t>(hit->direction) : std::nullopt, c.direction)
            << c.at.x << "," << c.at.y;
    }
    // A list ended early by 255 stops there.
    auto cut = regions;
    // The point (400, 2) lies in entry 0 and gave direction 0 above, so only the 255 can make this
    // lookup miss.
    cut[0].direction = 255;
    EXPECT_FALSE(window_edge_at(cut, {400, 2}));
}

}  // namespace
}  // namespace zelto::shell
