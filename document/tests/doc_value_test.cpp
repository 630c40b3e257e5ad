#include "zelto/document/doc_value.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/document/node.hpp"

namespace zelto {
namespace {

TEST(DocValue, HoldsAnyJsonValueAndComparesStrictly) {
    EXPECT_TRUE(DocValue().json().is_null());
    EXPECT_EQ(DocValue(), DocValue(Json(nullptr)));
    EXPECT_EQ(DocValue("x").json(), Json("x"));
    const Json obj = json_parse(R"({"a": [1, 2.5, "t"], "b": {"c": null}})");
    DocValue v = obj;
    EXPECT_EQ(v, obj);
    EXPECT_TRUE(json_strict_eq(v, obj));  // reads as its JSON value

    // 1 and 1.0 differ, and so do unsigned and signed forms only by value.
    EXPECT_NE(DocValue(Json(1)), DocValue(Json(1.0)));
    EXPECT_NE(DocValue(Json(1)), Json(1.0));
    EXPECT_EQ(DocValue(json_normalize(Json(3))), DocValue(Json(3u)));

    // Copies share the value and stay equal; a new value leaves the copy alone.
    DocValue copy = v;
    EXPECT_EQ(&copy.json(), &v.json());
    v = Json(false);
    EXPECT_EQ(copy, obj);
    EXPECT_EQ(v, Json(false));
}

TEST(DocValue, InstancePropertiesCompareByStrictValue) {
    InstanceKind a{7, {{"on", Json(true)}, {"n", Json(1)}}};
    InstanceKind b = a;
    EXPECT_EQ(a, b);
    b.props["n"] = Json(1.0);
    EXPECT_NE(a, b);
    b.props["n"] = Json(1);
    EXPECT_EQ(a, b);
    b.props["extra"] = DocValue();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace zelto
