#pragma once
// A helper's fatal failure or skip (ASSERT_…, FAIL(), GTEST_SKIP(), ZELTO_REQUIRE_…) returns from the helper
// alone: a call wrapped in this ends the test, or the helper, that made it too.
#include <gtest/gtest.h>

#define ZELTO_STEP(...)                                                                  \
    do {                                                                                 \
        __VA_ARGS__;                                                                     \
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return; \
    } while (false)
