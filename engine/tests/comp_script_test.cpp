// The components road as a control-channel script: a frame becomes a component, instances follow
// its edits, an instance's own fill is an override until set back, locked edits are refused with
// nothing changed, nested mains are followed, and an instance is detached. Every step is undone and
// redone exactly, and the runner answers the same lines through a pipe identically.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control_script.hpp"
#include "engine_test_support.hpp"
#include "zelto/doc/text_data.hpp"
#include "zelto/doc/tree_query.hpp"

namespace zelto {
namespace {

using Names = std::map<std::string, NodeId>;
using Check = std::function<void(const Document&, const Json& result, Names&)>;

// Arguments are built by a function because ids are known only once earlier steps have run. A
// check runs twice, after the step and again after undo and redo, so it must give the same result
// both times. A step with an error text gets neither a check nor an undo.
struct Step {
    const char* command;
    std::function<std::string(const Names&)> args;
    Check check;
    const char* error = nullptr;  // the step must fail with this text
};

// Arguments with `{name}` placeholders replaced by the ids met earlier.
std::function<std::string(const Names&)> with(std::string text) {
    // The text is moved into the closure, since the returned function is called long after this
    // call has ended.
    return [text = std::move(text)](const Names& n) {
        std::string out = text;
        for (const auto& [name, id] : n) {
            const std::string key = "{" + name + "}";
            // Repeats until the placeholder is gone, so one name may occur several times: with
            // card as 12, "parent":{card} becomes "parent":12. It ends because the replacement is
            // digits and cannot contain the key. A name not met yet stays in the text as it is.
            for (std::size_t at; (at = out.find(key)) != std::string::npos;) out.replace(at, key.size(), std::to_string(id));
        }
        return out;
    };
}

// Stores the new layer's id under the name for later placeholders. On the second run the reply is
// still the old one, so the lookup also proves that redo brought the layer back under the same id.
Check made(const char* name) {
    return [name](const Document& d, const Json& r, Names& n) {
        n[name] = r["id"].get<NodeId>();
        EXPECT_NE(doc_node(d, n[name]), nullptr) << name;
    };
}

// Throws instead of recording a failed expectation, because callers use the returned reference at
// once and there would be nothing to refer to.
const Node& at(const Document& d, NodeId id) {
    const Node* n = doc_node(d, id);
    if (!n) throw std::runtime_error(fmt::format("missing {}", id));
    return *n;
}

// The instance layer whose chain of sources leads to `main`, found below `inst`.
NodeId copy(const Document& d, NodeId inst, NodeId main) {
    // The instance's own source is skipped, so only layers below it can match. From each of those
    // the sources are followed one by one, since a nested copy may reach the main through copies
    // in between. The walk ends at a layer without a source or one the document lacks, and 16 hops
    // bound it should the links form a circle. 0 means no copy was found.
    for (NodeId id : doc_subtree_ids(d, inst)) {
        std::optional<NodeId> s = id == inst ? std::nullopt : at(d, id).source;
        for (int hop = 0; s && hop < 16; ++hop) {
            if (*s == main) return id;
            const Node* sn = doc_node(d, *s);
            s = sn ? sn->source : std::nullopt;
        }
    }
    return 0;
}

// Names the copies of `main` in both instances.
Check copies(const char* main) {
    // Needs a, b and the main itself to be named already, as a missing name would read as id 0.
    // For bg it stores bgA and bgB, which later steps use as placeholders.
    return [main](const Document& d, const Json&, Names& n) {
        n[std::string(main) + "A"] = copy(d, n["a"], n[main]);
        n[std::string(main) + "B"] = copy(d, n["b"], n[main]);
        EXPECT_NE(n[std::string(main) + "A"], 0u);
        EXPECT_NE(n[std::string(main) + "B"], 0u);
    };
}

TEST(CompScript, ComponentsInstancesOverridesLocksAndDetach) {
    const std::vector<Step> steps = {
        {"node.create", with(R"({"type":"frame","x":0,"y":0,"width":100,"height":60,"name":"Card"})"), made("card")},
        {"node.create", with(R"({"type":"rectangle","x":0,"y":0,"width":100,"height":60,"parent":{card},"name":"Bg"})"),
         made("bg")},
        {"node.create", with(R"({"type":"text","x":10,"y":10,"parent":{card},"text":"Hello","name":"Label"})"),
         made("label")},
        {"component.create", with(R"({"ids":[{card}]})"),
         [](const Document& d, const Json& r, Names& n) {
             // The frame turns into a component in place and keeps its id, so {card} stays valid
             // in later steps.
             EXPECT_EQ(r["id"], n["card"]);
             EXPECT_TRUE(at(d, n["card"]).is<ComponentKind>());
         }},
        {"node.create", with(R"({"type":"frame","x":0,"y":300,"width":400,"height":100,"name":"Row"})"), made("row")},
        {"layout.add", with(R"({"ids":[{row}]})"), nullptr},
        {"instance.create", with(R"({"component":{card},"x":200,"y":0})"), made("a")},
        {"instance.create", with(R"({"component":{card},"parent":{row}})"),
         [](const Document& d, const Json& r, Names& n) {
             // Must come before the copies are looked up, because they are searched for below b.
             made("b")(d, r, n);
             EXPECT_EQ(at(d, n["b"]).parent, n["row"]);
             copies("bg")(d, r, n);
             copies("label")(d, r, n);
         }},
        {"node.set", with(R"({"ids":[{bg}],"props":{"fills":"#3366FF"}})"),
         [](const Document& d, const Json&, Names& n) {
             EXPECT_EQ(at(d, n["bgA"]).fills(), at(d, n["bg"]).fills());
             EXPECT_EQ(at(d, n["bgB"]).fills(), at(d, n["bg"]).fills());
         }},
        {"node.set", with(R"({"ids":[{label}],"props":{"text":"Hello there"}})"),
         [](const Document& d, const Json&, Names& n) {
             EXPECT_EQ(at(d, n["labelA"]).as<TextData>()->characters, "Hello there");
             EXPECT_EQ(at(d, n["labelB"]).as<TextData>()->characters, "Hello there");
         }},
        {"node.set", with(R"({"ids":[{bgA}],"props":{"fills":"#00FF00"}})"),
         [](const Document& d, const Json&, Names& n) {
             // The instance's own fill is recorded by property name. The next step sets the main's
             // colour again, which must empty the set.
             EXPECT_EQ(at(d, n["bgA"]).overrides(), std::set<std::string>{"fills"});
         }},
        {"node.set", with(R"({"ids":[{bgA}],"props":{"fills":"#3366FF"}})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_TRUE(at(d, n["bgA"]).overrides().empty()); }},
        {"node.set", with(R"({"ids":[{labelA}],"props":{"x":40}})"), nullptr,
         "command `node.set` is not available right now: A layer's position comes from the main component in an "
         "instance: edit the main component, or detach the instance"},
        {"node.create", with(R"({"type":"rectangle","x":80,"y":40,"width":10,"height":10,"parent":{card},"name":"Dot"})"),
         [](const Document& d, const Json& r, Names& n) {
             made("dot")(d, r, n);
             copies("dot")(d, r, n);
         }},
        {"edit.delete", with(R"({"ids":[{dot}]})"),
         [](const Document& d, const Json&, Names& n) {
             // Uses the plain lookup, as the throwing one would fail on the very absence expected
             // here.
             EXPECT_EQ(doc_node(d, n["dotA"]), nullptr);
             EXPECT_EQ(doc_node(d, n["dotB"]), nullptr);
         }},
        // Mains nested two levels deep: Card inside Mid inside Top.
        {"node.create", with(R"({"type":"component","x":0,"y":600,"width":200,"height":100,"name":"Mid"})"), made("mid")},
        {"instance.create", with(R"({"component":{card},"parent":{mid},"x":0,"y":0})"), made("inMid")},
        {"node.create", with(R"({"type":"component","x":0,"y":800,"width":300,"height":150,"name":"Top"})"), made("top")},
        {"instance.create", with(R"({"component":{mid},"parent":{top},"x":0,"y":0})"), made("inTop")},
        {"instance.create", with(R"({"component":{top},"x":500,"y":800})"), made("t")},
        {"node.set", with(R"({"ids":[{bg}],"props":{"opacity":0.5}})"),
         [](const Document& d, const Json&, Names& n) {
             // The copy of bg inside t sits below Top, Mid and Card, so this passes only if the
             // edit travelled through both nested levels. 0.5 is exact in a float, so plain
             // equality works.
             const NodeId deep = copy(d, n["t"], n["bg"]);
             ASSERT_NE(deep, 0u);
             EXPECT_EQ(at(d, deep).opacity, 0.5f);
         }},
        {"component.detach", with(R"({"ids":[{t}]})"),
         [](const Document& d, const Json& r, Names& n) {
             // Detaching keeps the id too: t is the same layer, now a frame.
             EXPECT_EQ(r["ids"][0], n["t"]);
             EXPECT_TRUE(at(d, n["t"]).is<FrameKind>());
             // The nested instance is linked afresh to its own main.
             const std::vector<NodeId>& kids = at(d, n["t"]).children;
             // Guards the calls to front below. Inside a lambda a failed assertion leaves only the
             // lambda, not the whole test.
             ASSERT_FALSE(kids.empty());
             EXPECT_TRUE(at(d, kids.front()).is<InstanceKind>());
             EXPECT_EQ(at(d, kids.front()).source, n["mid"]);
         }},
    };

    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    Names names;
    for (const Step& s : steps) {
        // Holds on to the document from before the step, both for the undo comparison and to tell
        // whether a refused step replaced it.
        const DocPtr before = e.active_tab()->document;
        const Json reply = script.execute(s.command, s.args(names));
        if (s.error) {
            EXPECT_EQ(reply["ok"], false) << s.command;
            EXPECT_EQ(reply["error"], s.error) << s.command;
            // Compares pointers, not contents: a refused command must leave the very same document
            // object in place.
            EXPECT_EQ(e.active_tab()->document, before) << s.command;
            // A refused command left no step of its own, so an undo here would take back the one
            // before it.
            continue;
        }
        // Stops the whole test, since later steps depend on the ids this one should have named.
        ASSERT_EQ(reply["ok"], true) << s.command << ": " << script.replies().back();
        if (s.check) s.check(*e.active_tab()->document, reply["result"], names);
        script.expect_undo_redo(before, e.active_tab()->document, s.command);
        // The same check after redo, now with the names the first run stored.
        if (s.check) s.check(*e.active_tab()->document, reply["result"], names);
    }
    // Comes last so that the recorded lines include the whole script, with its refusals, undos and
    // redos.
    script.expect_runner_agrees("components");
}

}  // namespace
}  // namespace zelto
