// The engine's record of whether a document holds component layers is kept from edit to edit: a
// batch of creations pays for the records it writes, not for every layer at every step.
#include <gtest/gtest.h>

#include "areas/components/comp_sync.hpp"
#include "core/engine_caches.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

Json create_batch(int count) {
    Json steps = Json::array();
    for (int i = 0; i < count; ++i) {
        Json params = Json::object();
        params["type"] = "rect";
        params["x"] = Json(static_cast<double>((i % 50) * 20));
        params["y"] = Json(static_cast<double>((i / 50) * 20));
        Json step = Json::object();
        step["command"] = "node.create";
        step["params"] = std::move(params);
        steps.push_back(std::move(step));
    }
    Json batch = Json::object();
    batch["commands"] = std::move(steps);
    return batch;
}

struct CompPresence : test::EngineFixture {};

TEST_F(CompPresence, ABatchOfCreationsVisitsRecordsInProportionToIt) {
    constexpr int kSteps = 2'000;
    EngineCaches& caches = *e.context->caches;
    const std::uint64_t before = comp_presence_records_visited(caches);
    run("command.batch", create_batch(kSteps));
    // Each step asks about the batch's first version and its own; bringing the first version's
    // entry up to date instead diffs ever further and rebuilds from every layer, about kSteps² / 8.
    EXPECT_LT(comp_presence_records_visited(caches) - before, std::uint64_t{20} * kSteps);
}

TEST_F(CompPresence, TwoVersionsAnswerFromTheirKeptEntries) {
    const NodeId id = run("node.create", json_parse(R"({"type": "frame", "x": 0, "y": 0})"))["id"];
    EngineCaches& caches = *e.context->caches;
    EXPECT_FALSE(comp_doc_has_component_layers(caches, doc().nodes));
    const NodeMap plain = doc().nodes;
    Json args = Json::object();
    args["ids"] = ids({id});
    run("component.create", args);
    EXPECT_TRUE(comp_doc_has_component_layers(caches, doc().nodes));
    const std::uint64_t visited = comp_presence_records_visited(caches);
    EXPECT_FALSE(comp_doc_has_component_layers(caches, plain));
    EXPECT_TRUE(comp_doc_has_component_layers(caches, doc().nodes));
    EXPECT_FALSE(comp_doc_has_component_layers(caches, plain));
    EXPECT_EQ(comp_presence_records_visited(caches), visited);
}

}  // namespace
}  // namespace zelto
