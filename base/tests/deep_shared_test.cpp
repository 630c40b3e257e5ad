/*
 * Checks at compile time which access a DeepShared gives by the constness of its holder, then at
 * run time follows one string through it: shared with a plain shared_ptr, changed, moved and
 * released. The use count, read through the holder and later through the outside pointer, shows
 * when an owner comes or goes.
 */
#include "zelto/base/deep_shared.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace zelto {
namespace {

using Text = DeepShared<std::string>;

// A const holder reads; only a writable one writes or hands out a writable owner, and no copy launders
// the one into the other.
static_assert(std::is_same_v<decltype(*std::declval<const Text&>()), const std::string&>);
static_assert(std::is_same_v<decltype(std::declval<const Text&>().get()), const std::string*>);
static_assert(std::is_same_v<decltype(std::declval<const Text&>().shared()), std::shared_ptr<const std::string>>);
static_assert(std::is_same_v<decltype(*std::declval<Text&>()), std::string&>);
// A writable holder returns a reference, so the call itself adds no owner; the const form above
// returns a shared_ptr by value, which is an owner of its own while it lives.
static_assert(std::is_same_v<decltype(std::declval<Text&>().shared()), const std::shared_ptr<std::string>&>);
static_assert(!std::is_copy_constructible_v<Text> && !std::is_copy_assignable_v<Text>);
static_assert(std::is_nothrow_move_constructible_v<Text> && std::is_nothrow_move_assignable_v<Text>);

TEST(DeepShared, SharesItsObjectWithOtherOwnersAndMovesLikeASharedPointer) {
    Text none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(none.use_count(), 0);

    const auto made = std::make_shared<std::string>("one");
    Text held = made;
    ASSERT_TRUE(held);
    EXPECT_TRUE(held == made);
    EXPECT_EQ(held.use_count(), 2);
    held->append(" two");
    EXPECT_EQ(*made, "one two") << "the object is shared, not copied";
    const Text& view = held;
    EXPECT_EQ(view.shared().get(), made.get());

    Text taken = std::move(held);
    EXPECT_TRUE(held == nullptr);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(taken == made);
    taken = nullptr;
    // Down from 2: the move passed held's share to taken without adding one, and assigning nullptr
    // dropped it.
    EXPECT_EQ(made.use_count(), 1);
    taken = made;
    taken.reset();
    EXPECT_FALSE(taken);
    EXPECT_EQ(made.use_count(), 1);
}

}  // namespace
}  // namespace zelto
