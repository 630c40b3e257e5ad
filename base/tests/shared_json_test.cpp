#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/base/shared_json.hpp"

namespace zelto {
namespace {

// Copies hold the one value made from the Json; the Json it was made from stays the caller's.
TEST(SharedJson, CopiesHoldOneValueTakenFromTheSource) {
    Json source = Json{{"n", 1}, {"list", {1, 2}}};
    const SharedJson a = source;
    source["n"] = 2;
    EXPECT_EQ(a, (Json{{"n", 1}, {"list", {1, 2}}}));
    const SharedJson b = a;
    EXPECT_EQ(&*a, &*b);
    EXPECT_EQ(a, b);
    const SharedJson moved = Json("text");
    EXPECT_EQ(moved, Json("text"));
}

// Default and moved-from values read as null; equality is the value's own; printing writes it.
TEST(SharedJson, EmptyReadsAsNullAndComparesAsItsValue) {
    SharedJson from = Json(3);
    const SharedJson to = std::move(from);
    EXPECT_EQ(to, Json(3));
    EXPECT_TRUE(from->is_null());
    EXPECT_TRUE(SharedJson()->is_null());
    EXPECT_EQ(SharedJson(), SharedJson(Json()));
    EXPECT_EQ(SharedJson(Json(1)), SharedJson(Json(1.0)));
    EXPECT_FALSE(SharedJson(Json(1)) == SharedJson(Json("1")));
    std::ostringstream out;
    out << SharedJson(Json{{"a", {1, nullptr}}});
    EXPECT_EQ(out.str(), R"({"a":[1,null]})");
}

}  // namespace
}  // namespace zelto
