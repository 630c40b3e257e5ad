/*
 * Checks wait_until by counting how often it calls its condition, with time to spare and with
 * none.
 */
#include "zelto/testkit/wait_until.hpp"

#include <gtest/gtest.h>

namespace zelto::testkit {
namespace {

TEST(WaitUntil, AsksAgainUntilYesAndGivesUpAtItsLimit) {
    int calls = 0;
    EXPECT_TRUE(wait_until([&] { return ++calls == 3; }, std::chrono::seconds(30), std::chrono::milliseconds(1)));
    EXPECT_EQ(calls, 3) << "no call after the yes";

    calls = 0;
    // The count only reaches 1, so this condition stays false.
    EXPECT_FALSE(wait_until([&] { return ++calls < 0; }, std::chrono::milliseconds(0)));
    EXPECT_EQ(calls, 1) << "a limit of zero still asks once";
}

}  // namespace
}  // namespace zelto::testkit
