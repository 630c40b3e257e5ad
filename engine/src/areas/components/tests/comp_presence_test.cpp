// The document's count of layers taking part in components stays exact along every path that adds or
// removes one, and the instance checks and the synchronisation run exactly when either side of an
// edit holds such a layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "areas/components/comp_sync.hpp"
#include "core/engine_caches.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {
namespace {

std::size_t walked_count(const Document& d) {
    std::size_t n = 0;
    for (const auto& [id, r] : d.nodes) n += r && doc_node_in_components(*r);
    return n;
}

struct CompPresence : test::EngineFixture {
    NodeId frame = 0, inner = 0;
    std::vector<NodeId> loose;
    void SetUp() override {
        Document d = new_empty_document("Doc");
        frame = test::add_node(d, FrameKind{}, "Frame", 0, 0, 100, 50);
        inner = test::add_rect(d, 0, 0, 100, 50, frame);
        for (int i = 0; i < 3; ++i) loose.push_back(test::add_rect(d, 200.0 + 20 * i, 0, 10, 10));
        open(std::move(d));
    }
    CompPassesRun runs() { return comp_passes_run(*engine_context(e).caches()); }
    NodeId copy_in(NodeId inst, NodeId main_layer) {
        for (NodeId id : doc_subtree_ids(doc(), inst))
            if (id != inst && node(id).source == main_layer) return id;
        return 0;
    }
    static Json plain() { return json_parse(R"({"command":"node.create","params":{"type":"rectangle","x":500,"y":0}})"); }
};

TEST_F(CompPresence, TheCountFollowsEveryPathAndThePassesWakeExactlyWithIt) {
    NodeId inst = 0;
    struct Row {
        const char* what;
        std::function<void()> act;
        bool history = false;  // undo or redo: a version brought back, no pass run
    };
    const std::vector<Row> rows = {
        {"a plain creation", [&] { run("node.create", json_parse(R"({"type":"rectangle","x":400,"y":0})")); }},
        {"a plain layer deleted", [&] { run("edit.delete", test::args_of({{"ids", ids({loose[0]})}})); }},
        {"a frame made a component", [&] { run("component.create", test::args_of({{"ids", ids({frame})}})); }},
        {"an instance created",
         [&] { inst = run("instance.create", json_parse(fmt::format(R"({{"component":{},"x":300,"y":0}})", frame)))["id"]; }},
        {"an instance's copy given its own fill",
         [&] {
             run("node.set", test::args_of({{"ids", ids({copy_in(inst, inner)})}, {"props", json_parse(R"({"fills":"#00FF00"})")}}));
         }},
        {"an instance duplicated", [&] { run("edit.duplicate", test::args_of({{"ids", ids({inst})}})); }},
        {"an instance copied and pasted",
         [&] {
             select({inst});
             run("edit.copy");
             select({});
             run("edit.paste");
         }},
        {"undo", [&] { run("edit.undo"); }, true},
        {"undo again", [&] { run("edit.undo"); }, true},
        {"redo", [&] { run("edit.redo"); }, true},
        {"an instance detached", [&] { run("component.detach", test::args_of({{"ids", ids({inst})}})); }},
        {"undo of the detach", [&] { run("edit.undo"); }, true},
        {"the main deleted", [&] { run("edit.delete", test::args_of({{"ids", ids({frame})}})); }},
        {"every layer taking part deleted",
         [&] {
             std::vector<NodeId> all;
             for (const auto& [id, r] : doc().nodes)
                 if (r->is<InstanceKind>() || r->is<ComponentKind>()) all.push_back(id);
             run("edit.delete", test::args_of({{"ids", ids(all)}}));
         }},
        {"a plain edit with none left", [&] { run("node.create", json_parse(R"({"type":"rectangle","x":600,"y":0})")); }},
        {"undo to where some were", [&] { run("edit.undo"); run("edit.undo"); }, true},
        {"a plain edit beside them", [&] { run("node.create", json_parse(R"({"type":"rectangle","x":700,"y":0})")); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const DocPtr before = tab().document;
        const CompPassesRun was = runs();
        r.act();
        const bool any = walked_count(*before) > 0 || walked_count(doc()) > 0;
        EXPECT_EQ(doc_component_layers(doc().nodes), walked_count(doc()));
        if (!r.history) {
            EXPECT_EQ(runs().synced > was.synced, any);
            EXPECT_EQ(runs().checked > was.checked, any);
        } else if (!any) {
            EXPECT_EQ(runs().checked, was.checked);
        }
    }
    // The file saved and opened again holds what it held: its count is the count of its layers, and an
    // edit on it wakes the passes.
    const NodeId wrapped = run("component.create", test::args_of({{"ids", ids({loose[1]})}}))["id"].get<NodeId>();
    auto bytes = file_save_native(doc(), std::nullopt, {}, {});
    ASSERT_TRUE(bytes);
    auto opened = file_open_native(std::move(*bytes));
    ASSERT_TRUE(opened);
    ASSERT_GT(walked_count(opened->document), 0u);
    EXPECT_EQ(doc_component_layers(opened->document.nodes), walked_count(opened->document));
    open(std::move(opened->document));
    const CompPassesRun was = runs();
    run("instance.create", json_parse(fmt::format(R"({{"component":{},"x":900,"y":0}})", wrapped)));
    EXPECT_EQ(doc_component_layers(doc().nodes), walked_count(doc()));
    EXPECT_GT(runs().synced, was.synced);
}

// A batch on a document without components whose third step makes the first main and fourth places
// its instance: the passes sleep through the plain steps and run at every step from the main on; the
// batch undone and a batch failing midway bring the count back with the document.
TEST_F(CompPresence, ABatchWakesThePassesAtTheStepThatMakesTheFirstMain) {
    const Json made = json_parse(fmt::format(R"({{"command":"instance.create","params":{{"component":{},"x":300,"y":0}}}})", frame));
    const Json main = json_parse(fmt::format(R"({{"command":"component.create","params":{{"ids":[{}]}}}})", frame));
    const DocPtr start = tab().document;
    struct Case {
        const char* what;
        std::vector<Json> steps;
        int sync;  // the steps that hold a layer taking part on either side
        bool fails;
    };
    const Json broken = json_parse(R"({"command":"node.set","params":{"ids":[999999],"props":{"x":1}}})");
    const std::vector<Case> cases = {
        {"plain steps only", {plain(), plain(), plain()}, 0, false},
        {"the main third, then its instance", {plain(), plain(), main, made, plain()}, 3, false},
        {"the main and its instance, then a step that fails", {plain(), main, made, broken}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tab().document = start;
        const CompPassesRun was = runs();
        Json steps = Json::array();
        for (const Json& s : c.steps) steps.push_back(s);
        const std::string said = err("command.batch", test::args_of({{"commands", steps}}));
        EXPECT_EQ(said == "ok", !c.fails) << said;
        EXPECT_EQ(runs().synced - was.synced, static_cast<std::uint64_t>(c.sync));
        EXPECT_EQ(doc_component_layers(doc().nodes), walked_count(doc()));
        if (c.fails) {
            EXPECT_EQ(tab().document, start);
            continue;
        }
        run("edit.undo");
        EXPECT_EQ(tab().document, start);
        EXPECT_EQ(doc_component_layers(doc().nodes), 0u);
    }
}

}  // namespace
}  // namespace zelto
