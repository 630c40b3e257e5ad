// A control-channel script over grouping, sections, conversion, fitting, masks, boolean groups and
// auto layout: each step is checked in process, undone and redone exactly, and the runner answers the
// same lines through a pipe identically.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "script_steps.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

using test::fixed;
using test::made;
using test::Names;
using test::on;

// The steps form one chain: each acts on the layers the earlier ones left behind, so moving or
// removing a step changes what the later checks see.
TEST(StructureScript, GroupingMasksBooleansAndAutoLayoutStepByStep) {
    // A step holds a command, a builder for its parameters and a check. Checks store new ids in
    // `Names` under short keys, which later builders look up; nullptr means the step has no check
    // of its own.
    const std::vector<test::ScriptStep> steps = {
        {"node.create", fixed(R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})"), made("a")},
        {"node.create", fixed(R"({"type":"rectangle","x":30,"y":0,"width":10,"height":10})"), made("b")},
        {"node.create", fixed(R"({"type":"ellipse","x":60,"y":0,"width":20,"height":20})"), made("c")},
        {"arrange.front", on({"a"}),
         [](const Document& d, const Json&, Names& n) {
             // Children are listed bottom to top, so bringing `a` to the front puts it last: a, b,
             // c becomes b, c, a.
             EXPECT_EQ(doc_node(d, d.pages.front())->children, (std::vector<NodeId>{n["b"], n["c"], n["a"]}));
         }},
        {"object.group", on({"a", "b"}),
         [](const Document& d, const Json& r, Names& n) {
             const Node* g = doc_node(d, r["id"].get<NodeId>());
             EXPECT_EQ(g->name, "Group 1");
             // The request names a before b, yet the group keeps their stacking order, b below a.
             EXPECT_EQ(g->children, (std::vector<NodeId>{n["b"], n["a"]}));
             // Kept for the ungroup step, which then expects this id to be gone.
             n["g"] = g->id;
         }},
        {"object.ungroup", on({"g"}),
         [](const Document& d, const Json&, Names& n) { EXPECT_EQ(doc_node(d, n["g"]), nullptr); }},
        {"object.wrapInSection", on({"c"}),
         [](const Document& d, const Json& r, Names&) {
             EXPECT_TRUE(doc_node(d, r["id"].get<NodeId>())->is<SectionKind>());
         }},
        {"object.frameSelection", on({"a", "b"}), made("f")},
        {"object.convertToGroup", on({"f"}),
         [](const Document& d, const Json&, Names& n) { EXPECT_TRUE(doc_node(d, n["f"])->is<GroupKind>()); }},
        {"object.convertToFrame", on({"f"}),
         [](const Document& d, const Json&, Names& n) { EXPECT_TRUE(doc_node(d, n["f"])->is<FrameKind>()); }},
        {"node.set", on({"f"}, R"(,"width":300,"height":200)"), nullptr},
        {"object.resizeToFit", on({"f"}),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["ids"].size(), 1u);
             // `a` covers x 0 to 10 and `b` 30 to 40, so the fitted width is 40, down from the 300
             // set one step before.
             EXPECT_EQ(doc_node(d, n["f"])->width, 40);
         }},
        {"object.mask", on({"a", "b"}),
         [](const Document& d, const Json& r, Names& n) {
             const Node* m = doc_node(d, r["id"].get<NodeId>());
             EXPECT_EQ(m->name, "Mask group");
             EXPECT_TRUE(doc_node(d, n["b"])->is_mask);  // the bottom one since `a` went to the front
             n["m"] = m->id;
         }},
        {"bool.subtract", on({"m"}),
         [](const Document& d, const Json& r, Names& n) {
             const Node* g = doc_node(d, r["id"].get<NodeId>());
             EXPECT_EQ(g->name, "Subtract");
             // The union step targets this id.
             n["bg"] = g->id;
         }},
        {"bool.union", on({"bg"}),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["operation"], "union");
             // Looked up by the id saved at the subtract step: the existing boolean group switches
             // operation in place, and its name follows.
             EXPECT_EQ(doc_node(d, n["bg"])->name, "Union");
         }},
        {"layout.add", on({"f"}),
         [](const Document& d, const Json& r, Names& n) {
             // The layout goes on the frame itself: the reply names `f`, not a new wrapper.
             EXPECT_EQ(r["ids"][0], n["f"]);
             EXPECT_TRUE(doc_node(d, n["f"])->layout().has_value());
         }},
        {"layout.remove", on({"f"}),
         [](const Document& d, const Json&, Names& n) { EXPECT_FALSE(doc_node(d, n["f"])->layout().has_value()); }},
    };

    test::run_script_on_new_document(steps, "structure");
}

}  // namespace
}  // namespace zelto
