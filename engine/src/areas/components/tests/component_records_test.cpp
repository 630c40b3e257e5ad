// The records of `component.list`: the page found by walking up the parents, null when the chain
// breaks before a page.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"

namespace zelto {
namespace {

using test::args_of;

struct ComponentRecords : test::EngineFixture {};

TEST_F(ComponentRecords, APageIsFoundUpTheChainOrIsNull) {
    EXPECT_EQ(run("component.list"), Json::array()) << "no components, no records";
    const NodeId frame = run("node.create", args_of({{"type", "frame"}, {"x", 0}, {"y", 0}, {"width", 50}, {"height", 50}}))["id"];
    const NodeId inner = run("node.create", args_of({{"type", "frame"}, {"x", 0}, {"y", 0}, {"width", 10}, {"height", 10},
                                                     {"parent", frame}, {"name", "Icon"}}))["id"];
    const NodeId icon = run("component.create", args_of({{"ids", ids({inner})}}))["id"];
    Json rows = run("component.list");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], icon);
    EXPECT_EQ(rows[0]["page"], doc().pages.front());
    // A parent that is not in the document ends the walk without a page.
    edit(frame).parent = NodeId{987654};
    rows = run("component.list");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]["page"].is_null()) << rows.dump();
}

}  // namespace
}  // namespace zelto
