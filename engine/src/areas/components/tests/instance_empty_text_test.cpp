// A text inside an instance emptied by an edit stays in the instance as an empty override: deleting it
// there is refused, so ending the edit of an empty text doesn't remove it either; and the history walks
// back and forth through exactly the states the document had.
#include <gtest/gtest.h>

#include <vector>

#include "comp_fixture.hpp"
#include "zelto/engine/doc_compare.hpp"

namespace zelto {
namespace {

using test::args_of;

struct InstanceEmptyText : test::CompFixture {};

TEST_F(InstanceEmptyText, EmptyingAnInstancesTextKeepsItsLayerAndTheHistoryHolds) {
    struct Route {
        const char* what;
        std::vector<std::pair<const char*, Json>> steps;  // run after the text edit begins, before it ends
        bool set_empty_first;
    };
    const std::vector<Route> routes{
        {"set empty, then edited", {}, true},
        {"all selected and deleted while editing", {{"text.edit.key", args_of({{"key", "SelectAll"}})},
                                                    {"text.edit.key", args_of({{"key", "Backspace"}})}}, false},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        SetUp();
        const NodeId inst = instance(card, 200, 0);
        const NodeId copy = copy_of(inst, label);
        const std::vector<NodeId> children = node(inst).children;
        std::vector<DocPtr> states{tab().document};
        if (r.set_empty_first) {
            run("text.set", args_of({{"id", copy}, {"characters", ""}}));
            states.push_back(tab().document);
        }
        run("text.edit.begin", args_of({{"id", copy}}));
        for (const auto& [command, args] : r.steps) run(command, args);
        run("text.edit.end");
        if (!r.set_empty_first) states.push_back(tab().document);
        EXPECT_EQ(node(inst).children, children) << "the instance lost a layer";
        ASSERT_NE(doc_node(doc(), copy), nullptr);
        EXPECT_EQ(text(copy), "");
        EXPECT_EQ(text(label), "Hello world") << "the main keeps its text";
        EXPECT_TRUE(engine_document_eq(*states.back(), doc()));
        // Undone step by step and redone, each redo brings back exactly the state before its undo.
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            run("edit.undo");
            EXPECT_TRUE(engine_document_eq(*states[i - 1], doc())) << "undo " << i;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            run("edit.redo");
            EXPECT_TRUE(engine_document_eq(*states[i], doc())) << "redo " << i;
        }
        EXPECT_EQ(node(inst).children, children);
    }
}

}  // namespace
}  // namespace zelto
