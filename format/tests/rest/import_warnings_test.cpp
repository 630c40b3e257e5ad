#include "zelto/format/rest/import_warnings.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace zelto {
namespace {

TEST(ImportWarnings, RepeatsAreCountedInFirstRaisedOrder) {
    ImportWarnings w;
    EXPECT_TRUE(ImportWarnings{}.into_messages().empty());
    w.add("B");
    w.add("A");
    w.add("B");
    w.add("a");
    w.add("A ");
    EXPECT_EQ(std::move(w).into_messages(), (std::vector<std::string>{"B (\u00d72)", "A", "a", "A "}));
}

TEST(ImportWarnings, AtMost200TextsAreKeptWhileRepeatsStillCount) {
    ImportWarnings w;
    for (int i = 0; i < 200; ++i) w.add(fmt::format("w{}", i));
    w.add("late");
    w.add("late");
    w.add("w0");
    w.add("w0");
    auto lines = std::move(w).into_messages();
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.front(), "w0 (\u00d73)");
    EXPECT_EQ(lines.back(), "w199");
}

}  // namespace
}  // namespace zelto
