// The focus view bar's counter between its step buttons.
#include <gtest/gtest.h>

#include "canvas/overlays/focus_bar.hpp"

namespace zelto::shell {
namespace {

// A layer found in the list gives its position counted from 1; one that is missing gives the
// number of ready layers. An empty list, or one holding just that layer, gives no counter.
TEST(FocusBarCounter, CountsAndPositions) {
    const std::vector<NodeId> five{1, 2, 3, 4, 5};
    EXPECT_EQ(focus_bar_counter(five, 2), "2 of 5");
    EXPECT_EQ(focus_bar_counter(five, 5), "5 of 5");
    EXPECT_EQ(focus_bar_counter({1, 2, 3}, 9), "3 ready") << "a completed layer among three ready ones";
    EXPECT_EQ(focus_bar_counter({1}, 9), "1 ready");
    EXPECT_EQ(focus_bar_counter({7}, 7), std::nullopt) << "the only ready layer: no steps";
    EXPECT_EQ(focus_bar_counter({}, 7), std::nullopt);
}

}  // namespace
}  // namespace zelto::shell
