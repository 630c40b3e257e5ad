#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/base/json_box.hpp"

namespace zelto {
namespace {

// A copy owns its own value; assigning into a copy leaves the original alone.
TEST(JsonBox, CopiesAreDeepAndAssignmentsStayLocal) {
    JsonBox a = Json{{"n", 1}, {"list", {1, 2}}};
    JsonBox b = a;
    (*b)["n"] = 2;
    b->at("list").push_back(3);
    EXPECT_EQ(a, (Json{{"n", 1}, {"list", {1, 2}}}));
    EXPECT_EQ(b, (Json{{"n", 2}, {"list", {1, 2, 3}}}));
    EXPECT_FALSE(a == b);

    JsonBox c;
    c = a;
    (*a)["n"] = 7;
    EXPECT_EQ(c->at("n"), 1);
    c = b;
    EXPECT_EQ(c, b);
    const JsonBox& same = c;  // through a reference: clang warns on a written-out self-assignment
    c = same;  // self-assignment keeps the value
    EXPECT_EQ(c, b);
}

// Default, empty and moved-from boxes read as null and can be written again.
TEST(JsonBox, EmptyAndMovedFromBoxesReadAsNull) {
    const JsonBox empty;
    EXPECT_TRUE(empty->is_null());
    EXPECT_EQ(empty, JsonBox(Json()));

    JsonBox from = Json("text");
    JsonBox to = std::move(from);
    EXPECT_EQ(to, Json("text"));
    EXPECT_TRUE(std::as_const(from)->is_null());
    JsonBox copy_of_moved = from;
    EXPECT_TRUE(copy_of_moved->is_null());
    from = Json(3u);
    EXPECT_EQ(from, Json(3u));

    JsonBox assigned;
    assigned = std::move(to);
    EXPECT_EQ(assigned, Json("text"));
    EXPECT_TRUE(std::as_const(to)->is_null());
    (*to)["k"] = true;  // writing into a moved-from box starts a fresh value
    EXPECT_EQ(to, (Json{{"k", true}}));
}

// Equality is the value's own (1 equals 1.0, as it does for Json); printing writes the value.
TEST(JsonBox, ComparesAndPrintsAsItsValue) {
    EXPECT_EQ(JsonBox(Json(1)), JsonBox(Json(1.0)));
    EXPECT_FALSE(JsonBox(Json(1)) == JsonBox(Json("1")));
    std::ostringstream out;
    out << JsonBox(Json{{"a", {1, nullptr}}});
    EXPECT_EQ(out.str(), R"({"a":[1,null]})");
}

}  // namespace
}  // namespace zelto
