#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "zelto/ui/comments/pins.hpp"

namespace zelto::shell {
namespace {

TEST(CommentClusters, DistanceJoinOrderAndBubbleWidth) {
    const struct {
        const char* what;
        std::vector<UiVec2> points;
        std::vector<std::vector<std::size_t>> want;
    } cases[] = {
        {"23.9 apart joins", {{0, 0}, {23.9f, 0}}, {{0, 1}}},
        {"24 apart stays single", {{0, 0}, {24, 0}}, {{0}, {1}}},
        // The third point lies 20 from the first cluster and 1 from the second: the first one created wins.
        {"first close cluster wins", {{0, 0}, {40, 0}, {20, 0}}, {{0, 2}, {1}}},
        // The centroid moves with each join: (0 + 20) / 2 = 10, so 33 is 23 away and joins.
        {"centroid follows joins", {{0, 0}, {20, 0}, {33, 0}}, {{0, 1, 2}}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(cluster_points(c.points, kPinClusterDistance), c.want) << c.what;

    const struct {
        std::size_t count;
        float width;
    } widths[] = {{2, 28}, {9, 28}, {10, 35}, {99, 35}, {100, 42}, {999, 42}, {1000, 49}};
    for (const auto& w : widths) {
        const UiRect r = cluster_bubble_rect({10, 50}, w.count);
        EXPECT_EQ(r, (UiRect{10, 22, 10 + w.width, 50})) << w.count;
    }
}

// The rule as written: every cluster tried in creation order.
std::vector<std::vector<std::size_t>> cluster_points_plainly(const std::vector<UiVec2>& points, float threshold) {
    std::vector<std::pair<std::pair<double, double>, std::vector<std::size_t>>> clusters;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto it = std::ranges::find_if(clusters, [&](const auto& c) {
            const double n = static_cast<double>(c.second.size());
            const double dx = c.first.first / n - points[i].x, dy = c.first.second / n - points[i].y;
            return dx * dx + dy * dy < static_cast<double>(threshold) * threshold;
        });
        if (it == clusters.end()) it = clusters.insert(clusters.end(), {{0.0, 0.0}, {}});
        it->first.first += points[i].x;
        it->first.second += points[i].y;
        it->second.push_back(i);
    }
    std::vector<std::vector<std::size_t>> out;
    for (auto& c : clusters) out.push_back(c.second);
    return out;
}

TEST(CommentClusters, GridLookupAgreesWithTryingEveryCluster) {
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Points close together are kept in a dense grid, points far apart (or one far out) in a table.
    for (bool far_out : {false, true})
        for (float spread : {60.0f, 300.0f, 3000.0f, 300000.0f}) {
            std::vector<UiVec2> points;
            for (int i = 0; i < 3000; ++i) points.push_back({next() * spread - spread / 2, next() * spread});
            points.push_back({std::numeric_limits<float>::quiet_NaN(), 0});
            if (far_out) points.push_back({1e30f, -1e30f});
            EXPECT_EQ(cluster_points(points, kPinClusterDistance), cluster_points_plainly(points, kPinClusterDistance))
                << spread << (far_out ? " with a point far out" : "");
        }
}

TEST(CommentClusters, OpenAndHeldPinsStayApartAndLast) {
    std::vector<CommentPin> pins;
    for (std::uint64_t id = 1; id <= 4; ++id) pins.push_back(CommentPin{"A", id, {100.0f + static_cast<float>(id), 100}});
    auto layout = comment_pin_layout_of(pins, 2, 4);
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_TRUE(layout[0].cluster());
    EXPECT_EQ(layout[0].members, (std::vector<std::uint64_t>{1, 3}));
    EXPECT_EQ(layout[0].anchor, (UiVec2{102, 100}));  // the mean of the anchors
    ASSERT_TRUE(layout[1].pin && layout[2].pin);
    EXPECT_EQ(layout[1].pin->id, 2u);
    EXPECT_EQ(layout[2].pin->id, 4u);
}

TEST(CommentClusters, SinglePinsAreTheOpenThreadAndThePressedOne) {
    std::vector<CommentPin> pins;
    for (std::uint64_t id = 1; id <= 4; ++id) pins.push_back(CommentPin{"A", id, {10.0f * static_cast<float>(id), 0}});
    const auto ids = [](const std::vector<const CommentPin*>& list) {
        std::vector<std::uint64_t> out;
        for (const CommentPin* p : list) out.push_back(p->id);
        return out;
    };
    struct Case {
        std::optional<std::uint64_t> open;
        PinDragPhase phase;
        std::uint64_t pressed;
        std::vector<std::uint64_t> single, groupable;
    };
    const Case cases[] = {
        {std::nullopt, PinDragPhase::none, 3, {}, {1, 2, 3, 4}},  // a stale press id without a press counts not
        {2, PinDragPhase::none, 0, {2}, {1, 3, 4}},
        {std::nullopt, PinDragPhase::pressed, 3, {3}, {1, 2, 4}},
        {4, PinDragPhase::dragging, 1, {1, 4}, {2, 3}},  // both, in the input order
        {9, PinDragPhase::none, 0, {}, {1, 2, 3, 4}},    // an open thread without a pin here
    };
    for (const Case& c : cases) {
        CommentsUi cs;
        cs.open_thread = c.open;
        cs.drag.phase = c.phase;
        cs.drag.id = c.pressed;
        const CommentPinSplit split = comment_split_single_pins(pins, cs);
        EXPECT_EQ(ids(split.single), c.single);
        EXPECT_EQ(ids(split.groupable), c.groupable);
    }
}

TEST(CommentAvatar, NameHashPicksThePalette) {
    // Empty name: 5381 mod 8 = 5.
    EXPECT_EQ(comment_avatar_color(""), ui_rgb(0xE83E8C));
    // "A": 5381 × 33 XOR 65 = 177636, mod 8 = 4.
    EXPECT_EQ(comment_avatar_color("A"), ui_rgb(0xD9730D));
    EXPECT_EQ(comment_initials("ann lee"), "AL");
    EXPECT_EQ(comment_initials("  bob"), "B");
    // As a live session's avatars: a name without words is a question mark, a letter beyond ASCII upper-cased.
    EXPECT_EQ(comment_initials(""), "?");
    EXPECT_EQ(comment_initials("\u00e9mile zola"), "\u00c9Z");
}

}  // namespace
}  // namespace zelto::shell
