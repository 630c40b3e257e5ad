// The engine's record of whether a document holds component layers is kept from edit to edit: a
// batch of creations pays for the records it writes, not for every layer at every step.
#include <gtest/gtest.h>

#include "areas/components/comp_sync.hpp"
#include "core/engine_caches.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/engine_parts.hpp"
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
    EngineCaches& caches = *engine_context(e).caches;
    const std::uint64_t before = comp_presence_records_visited(caches);
    run("command.batch", create_batch(kSteps));
    // Each step asks about the batch's first version and its own; bringing the first version's
    // entry up to date instead diffs ever further and rebuilds from every layer, about kSteps² / 8.
    EXPECT_LT(comp_presence_records_visited(caches) - before, std::uint64_t{20} * kSteps);
}

// Going back and forth between two versions, as undo and redo do, costs the records that differ,
// never a walk over every layer.
TEST_F(CompPresence, BackAndForthCostsTheRecordsThatDiffer) {
    for (int i = 0; i < 500; ++i) (void)test::add_rect(doc_mut(tab()), i * 20.0, 0, 10, 10);
    const NodeId id = run("node.create", json_parse(R"({"type": "frame", "x": 0, "y": 40})"))["id"];
    EngineCaches& caches = *engine_context(e).caches;
    EXPECT_FALSE(comp_doc_has_component_layers(caches, doc().nodes));
    const NodeMap plain = doc().nodes;
    Json args = Json::object();
    args["ids"] = ids({id});
    run("component.create", args);
    const NodeMap with_component = doc().nodes;
    EXPECT_TRUE(comp_doc_has_component_layers(caches, with_component));
    const std::uint64_t before = comp_presence_records_visited(caches);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(comp_doc_has_component_layers(caches, plain));
        EXPECT_TRUE(comp_doc_has_component_layers(caches, with_component));
    }
    EXPECT_LT(comp_presence_records_visited(caches) - before, 200u);
}

}  // namespace
}  // namespace zelto
