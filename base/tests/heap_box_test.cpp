/*
 * Checks that copying a HeapBox copies its value, that a moved-from box holds a null pointer and
 * copies as such, and that a box can be built from its value's arguments.
 */
#include "zelto/base/heap_box.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zelto {
namespace {

TEST(HeapBox, CopiesAreDeepAndAMovedFromBoxCopiesAsEmpty) {
    HeapBox<std::vector<std::string>> a{std::vector<std::string>{"x"}};
    HeapBox<std::vector<std::string>> b = a;
    b->push_back("y");
    EXPECT_EQ(a->size(), 1u);
    EXPECT_EQ(b->size(), 2u);

    HeapBox<std::vector<std::string>> taken = std::move(a);
    EXPECT_EQ(taken->front(), "x");
    // Copying what was moved from must not read through its empty pointer.
    HeapBox<std::vector<std::string>> copy_of_empty = a;  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(copy_of_empty.operator->(), nullptr);
    // b still holds two strings here, so this assignment must drop a value as well as take over
    // the emptiness.
    b = a;  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(b.operator->(), nullptr);

    HeapBox<std::string> made("made from its value's arguments");
    EXPECT_EQ(*made, "made from its value's arguments");
    // A default box already holds a default-made value, unlike a moved-from one.
    EXPECT_TRUE(HeapBox<std::string>{}->empty());
}

}  // namespace
}  // namespace zelto
