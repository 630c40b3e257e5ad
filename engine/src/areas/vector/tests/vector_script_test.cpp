// A control-channel script over outline stroke, flatten, join, offset, rasterize and annotations,
// read back with node.get and the control request node.get at depths 0, 1 and 2^64 - 1: each edit is
// checked in process, undone and redone exactly, and the runner answers the same lines through a
// pipe identically.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wiring/tests/control_script.hpp"
#include "engine_test_support.hpp"
#include "script_steps.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

using test::fixed;
using test::Names;
using test::on;

// One row of the script. Rows run in table order on one engine and share a Names map, so a row can
// use only ids that the checks of earlier rows have stored.
struct VectorStep {
    const char* method;  // an engine command, or "node.get" as a control request of its own
    // Called just before the row is sent, because the ids it formats do not exist yet when the
    // table is built.
    std::function<std::string(const Names&)> params;
    // May be null when a successful reply is all that is asked.
    std::function<void(const Document&, const Json& result, Names&)> check;
    // False for rows that only read, as there is no edit to undo.
    bool edits = true;
};

// The depth is spliced in as text, so 2^64 - 1 goes out digit for digit. With "g" stored as 7,
// get("g", "1") yields {"id":7,"depth":1}; an empty depth leaves the member out.
std::function<std::string(const Names&)> get(const char* name, std::string depth = "") {
    return [name, depth = std::move(depth)](const Names& n) {
        return fmt::format(R"({{"id":{}{}}})", n.at(name), depth.empty() ? "" : ",\"depth\":" + depth);
    };
}

// Takes the id from either reply shape, a single "id" or the first of "ids", and stores it under
// the name for later rows.
std::function<void(const Document&, const Json&, Names&)> named_made(const char* name) {
    return [name](const Document& d, const Json& r, Names& n) {
        n[name] = r.contains("id") ? r["id"].get<NodeId>() : r["ids"][0].get<NodeId>();
        EXPECT_NE(doc_node(d, n[name]), nullptr) << name;
    };
}

TEST(VectorScript, OutlineFlattenJoinOffsetRasterizeAnnotateAndReadBack) {
    const std::vector<VectorStep> steps = {
        {"node.create",
         fixed(R"({"type":"rectangle","x":0,"y":0,"width":100,"height":50,"props":{"stroke":"#000000","strokeWeight":4,"strokeAlign":"inside"}})"),
         named_made("r")},
        {"vector.outlineStroke", on({"r"}),
         [](const Document& d, const Json& r, Names& n) {
             const Node* g = doc_node(d, r["ids"][0].get<NodeId>());
             // A failed ASSERT leaves only this lambda, so "g" would stay unstored and the later
             // reads of it could not work.
             ASSERT_TRUE(g && g->is<GroupKind>());
             // The source rectangle keeps its id but loses its stroke.
             EXPECT_TRUE(doc_node(d, n["r"])->strokes().empty());
             n["g"] = g->id;
         }},
        {"node.create", fixed(R"({"type":"ellipse","x":200,"y":0,"width":40,"height":40})"), named_made("e1")},
        {"node.create", fixed(R"({"type":"ellipse","x":220,"y":0,"width":40,"height":40})"), named_made("e2")},
        {"vector.flatten", on({"e1", "e2"}),
         [](const Document& d, const Json& r, Names& n) {
             n["f"] = r["id"].get<NodeId>();
             EXPECT_EQ(doc_node(d, n["e1"]), nullptr);
             // The ellipses span x 200 to 240 and 220 to 260, so the flattened shape is 60 wide.
             // The annotation's "width" value is read back from this node.
             EXPECT_NEAR(doc_node(d, n["f"])->width, 60, 1e-6);
         }},
        {"vector.create", fixed(R"({"points":[[0,0],[10,0],[10,10]],"x":400,"y":0})"), named_made("v")},
        {"vector.join", on({"v"}),
         [](const Document& d, const Json&, Names& n) {
             // The three points start as an open path; joining its ends closes it, which gives the
             // network its one region.
             EXPECT_EQ(doc_node(d, n["v"])->as<VectorKind>()->network.regions.size(), 1u);
         }},
        {"vector.offset", on({"v"}, R"(,"offset":2)"),
         [](const Document& d, const Json&, Names& n) { EXPECT_GT(doc_node(d, n["v"])->width, 10); }},
        {"node.create", fixed(R"({"type":"rectangle","x":300,"y":0,"width":20,"height":10})"), named_made("k")},
        {"object.rasterize", on({"k"}, R"(,"scale":1)"),
         [](const Document& d, const Json& r, Names& n) {
             n["img"] = r["ids"][0].get<NodeId>();
             EXPECT_TRUE(std::holds_alternative<ImagePaint>(doc_node(d, n["img"])->fills().at(0).kind));
         }},
        {"annotation.addCategory", fixed(R"({"name":"Review"})"), nullptr},
        {"annotation.add", [](const Names& n) {
             // The category was added as "Review" but is referred to here as "review"; the list
             // below still gives the name back as "Review".
             return fmt::format(R"({{"id":{},"label":"Check the width","properties":["width"],"category":"review"}})", n.at("f"));
         }, nullptr},
        {"annotation.list", on({"f"}),
         [](const Document&, const Json& r, Names&) {
             EXPECT_EQ(r["annotations"][0]["properties"][0]["value"], "60");
             EXPECT_EQ(r["annotations"][0]["category"]["name"], "Review");
         },
         false},
        {"engine.node.get", get("f"),
         [](const Document&, const Json& r, Names&) {
             EXPECT_EQ(r["type"], "VECTOR");
             EXPECT_EQ(r["annotations"][0]["label"], "Check the width");
         },
         false},
        {"node.get", get("g", "0"), [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["childCount"], 2u); }, false},
        {"node.get", get("g", "1"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["children"][1]["type"], "VECTOR"); }, false},
        {"node.get", get("g", "18446744073709551615"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["children"].size(), 2u); }, false},
    };

    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    Names names;
    auto send = [&](std::string_view method, std::string_view params) {
        // A bare "node.get" goes out as a request of its own, while "engine.node.get" reaches the
        // engine command of the same name.
        if (method == "node.get") return script.request(method, params);
        // Seven is the length of "engine.", a prefix used only in this table to tell the two reads
        // apart.
        return script.execute(method.starts_with("engine.") ? method.substr(7) : method, params);
    };
    for (const VectorStep& s : steps) {
        // Must be taken before the command is sent, as it is the state that undo has to bring
        // back.
        const DocPtr before = e.active_tab()->document;
        const Json reply = send(s.method, s.params(names));
        // Stops the whole test, since later rows depend on the ids and nodes of this one.
        ASSERT_EQ(reply["ok"], true) << s.method << ": " << script.replies().back();
        if (s.check) s.check(*e.active_tab()->document, reply["result"], names);
        if (!s.edits) continue;
        // Later rows name nodes made here, so the script goes on from the redone document.
        script.expect_undo_redo(before, e.active_tab()->document, s.method);
    }
    script.expect_runner_agrees("vector");
}

}  // namespace
}  // namespace zelto
