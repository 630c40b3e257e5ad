#pragma once
// Tests that need a program, font or service scripts/setup.sh installs. Where one is missing the test is
// skipped, as a developer's machine may lack it; under CI (the `CI` variable set), where setup.sh ran, a
// missing one fails the test, so an install step that went missing shows instead of hiding behind skips.
#include <gtest/gtest.h>

#include <cstdlib>

namespace zelto::testkit {

// Under CI: everything setup.sh installs must be there.
inline bool installs_required() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

}  // namespace zelto::testkit

// In a test body or set-up: when `present` is false, skips the test saying `what` (anything a test message
// takes, "wat2wasm is not installed"), or fails it under CI.
#define ZELTO_REQUIRE_INSTALLED(present, what)                                                   \
    do {                                                                                         \
        if (!(present)) {                                                                        \
            if (::zelto::testkit::installs_required()) FAIL() << what << " (scripts/setup.sh installs it)"; \
            GTEST_SKIP() << what;                                                                \
        }                                                                                        \
    } while (false)
