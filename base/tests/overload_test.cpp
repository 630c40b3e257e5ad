#include "zelto/base/overload.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

namespace zelto {
namespace {

struct Quiet {
    int level = 0;
};

using Said = std::variant<int, std::string, double, Quiet>;

// What a visit says of each alternative: two share one answer (each with its own type), one is taken, one is read.
std::string told(Said said) {
    return visit_every(said, Overload{
        [](std::string& s) { return "text " + std::exchange(s, {}); },
        [](const Quiet& q) { return "quiet " + std::to_string(q.level); },
        alike<int, double>([](const auto& n) { return "number " + std::to_string(n * 2); }),
    });
}

TEST(Overload, AlikeAnswersEachAlternativeItNamesBesideTheirOwnOverloads) {
    const struct {
        Said said;
        std::string want;
    } cases[] = {
        {Said{3}, "number 6"},
        {Said{2.5}, "number 5.000000"},
        {Said{std::string("hi")}, "text hi"},
        {Said{Quiet{7}}, "quiet 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(told(c.said), c.want) << c.want;
}

// A shared answer names its alternatives: it takes nothing else, so it is no default.
using Numbers = decltype(alike<int, double>([](const auto&) { return 0; }));
static_assert(std::is_invocable_v<Numbers, const int&> && std::is_invocable_v<Numbers, double&>);
static_assert(!std::is_invocable_v<Numbers, const std::string&> && !std::is_invocable_v<Numbers, Quiet&>);

}  // namespace
}  // namespace zelto
