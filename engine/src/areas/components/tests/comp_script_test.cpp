// The components road as control-channel scripts. The first: a frame becomes a component, instances
// follow its edits, an instance's own fill is an override until set back, locked edits are refused
// with nothing changed, nested mains are followed, and an instance is detached. The second: variant
// sets, properties and their bindings, variants, instance values, the report, swaps, overrides reset
// and pushed, a main deleted and restored, slots, going to a main, exposure, the list and hiding
// from publishing. Every change is undone and redone exactly, and the runner answers the same lines
// through a pipe identically.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "script_steps.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

using test::made;
using test::Names;
using test::with;
using Check = test::StepCheck;

// Throwing instead of returning null lets the checks chain straight into members such as
// `.fills()`. Use `doc_node` where a node is expected to be gone. The reference points into the
// document, so the checks below hold one only within a single step.
const Node& at(const Document& d, NodeId id) {
    const Node* n = doc_node(d, id);
    if (!n) throw std::runtime_error(fmt::format("missing {}", id));
    return *n;
}

// The instance layer whose chain of sources leads to `main`, found below `inst`.
NodeId copy(const Document& d, NodeId inst, NodeId main) {
    // Goes through the subtree in the order `doc_subtree_ids` gives and returns the first match,
    // so if `main` has two copies below `inst` only the earlier one is found.
    for (NodeId id : doc_subtree_ids(d, inst)) {
        // The root is given no source on purpose. An instance's own source is its main component,
        // so asking for a component's id would otherwise return `inst` itself rather than a layer
        // inside it.
        std::optional<NodeId> s = id == inst ? std::nullopt : at(d, id).source;
        // Follows the sources from copy to copy, since with nested instances a layer may reach
        // `main` only through other copies. Sixteen hops is far more than the nesting in these
        // scripts and ends the walk even if sources formed a loop.
        for (int hop = 0; s && hop < 16; ++hop) {
            if (*s == main) return id;
            const Node* sn = doc_node(d, *s);
            // A source that no longer exists ends this chain, and the search moves on to the next
            // layer.
            s = sn ? sn->source : std::nullopt;
        }
    }
    // Zero means not found; callers compare with it before passing the id to `at`.
    return 0;
}

// Names the copies of `main` in both instances.
Check copies(const char* main) {
    // The returned check runs later, so it keeps the bare pointer `main`; pass a string literal or
    // something else that outlives the script. Names "a" and "b" must already hold the two
    // instances by then.
    return [main](const Document& d, const Json&, Names& n) {
        // The copies are stored under derived names: "bg" gives "bgA" and "bgB", which later steps
        // can write as {bgA} and {bgB}.
        n[std::string(main) + "A"] = copy(d, n["a"], n[main]);
        n[std::string(main) + "B"] = copy(d, n["b"], n[main]);
        EXPECT_NE(n[std::string(main) + "A"], 0u);
        EXPECT_NE(n[std::string(main) + "B"], 0u);
    };
}

TEST(CompScript, ComponentsInstancesOverridesLocksAndDetach) {
    // Steps depend on their order, because a placeholder such as {card} needs the id stored by an
    // earlier step. Each holds a command, its parameters, a check or nullptr, and, for a command
    // that must be refused, the exact error text.
    const std::vector<test::ScriptStep> steps = {
        {"node.create", with(R"({"type":"frame","x":0,"y":0,"width":100,"height":60,"name":"Card"})"), made("card")},
        {"node.create", with(R"({"type":"rectangle","x":0,"y":0,"width":100,"height":60,"parent":{card},"name":"Bg"})"),
         made("bg")},
        {"node.create", with(R"({"type":"text","x":10,"y":10,"parent":{card},"text":"Hello","name":"Label"})"),
         made("label")},
        {"component.create", with(R"({"ids":[{card}]})"),
         [](const Document& d, const Json& r, Names& n) {
             // The frame turns into a component in place and keeps its id, so {card} and the ids
             // of its children stay good for the rest of the script.
             EXPECT_EQ(r["id"], n["card"]);
             EXPECT_TRUE(at(d, n["card"]).is<ComponentKind>());
         }},
        {"node.create", with(R"({"type":"frame","x":0,"y":300,"width":400,"height":100,"name":"Row"})"), made("row")},
        {"layout.add", with(R"({"ids":[{row}]})"), nullptr},
        {"instance.create", with(R"({"component":{card},"x":200,"y":0})"), made("a")},
        {"instance.create", with(R"({"component":{card},"parent":{row}})"),
         [](const Document& d, const Json& r, Names& n) {
             // `made` has to run first, because the parent check and both `copies` calls read the
             // id it stores under "b". The other instance, "a", was stored one step earlier.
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
             // Compares the whole set, so an edit that marked any further group would fail too.
             // The next step sets #3366FF, the colour the main already has, and expects the set to
             // be empty again.
             EXPECT_EQ(at(d, n["bgA"]).overrides(), std::set<std::string>{"fills"});
         }},
        {"node.set", with(R"({"ids":[{bgA}],"props":{"fills":"#3366FF"}})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_TRUE(at(d, n["bgA"]).overrides().empty()); }},
        {"node.set", with(R"({"ids":[{labelA}],"props":{"x":40}})"), nullptr,
         "command `node.set` is not available right now: A layer's position comes from the main component in an "
         "instance: edit the main component, or detach the instance"},
        {"node.create", with(R"({"type":"rectangle","x":80,"y":40,"width":10,"height":10,"parent":{card},"name":"Dot"})"),
         [](const Document& d, const Json& r, Names& n) {
             // A layer added to the main after the instances exist must turn up in both. The new
             // id is stored before `copies` looks for layers that lead back to it.
             made("dot")(d, r, n);
             copies("dot")(d, r, n);
         }},
        {"edit.delete", with(R"({"ids":[{dot}]})"),
         [](const Document& d, const Json&, Names& n) {
             // Looks the ids up with `doc_node`, since `at` would throw for exactly the result
             // wanted here.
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
             // The edited layer sits in Card, reached from "t" through Top, Mid and Card, so this
             // shows one edit passing through every level of nesting.
             const NodeId deep = copy(d, n["t"], n["bg"]);
             // The fatal form leaves this lambda on failure, before `at` is called with id 0.
             ASSERT_NE(deep, 0u);
             // 0.5 has an exact float value, so plain equality is reliable here.
             EXPECT_EQ(at(d, deep).opacity, 0.5f);
         }},
        {"component.detach", with(R"({"ids":[{t}]})"),
         [](const Document& d, const Json& r, Names& n) {
             // Detaching keeps the instance's id and changes only its kind, from instance to
             // frame.
             EXPECT_EQ(r["ids"][0], n["t"]);
             EXPECT_TRUE(at(d, n["t"]).is<FrameKind>());
             // The nested instance is linked afresh to its own main.
             const std::vector<NodeId>& kids = at(d, n["t"]).children;
             // Guards the `front()` calls below, which are undefined on an empty vector.
             ASSERT_FALSE(kids.empty());
             EXPECT_TRUE(at(d, kids.front()).is<InstanceKind>());
             // The source expected is the component Mid itself, not "inTop", the layer inside Top
             // that this one was copied from.
             EXPECT_EQ(at(d, kids.front()).source, n["mid"]);
         }},
    };

    // Up to here the checks are only stored; they run during this call.
    test::run_script_on_new_document(steps, "components");
}


// For ids known to be instances: the result of `as` is dereferenced directly. A missing id throws
// in `at` first.
const InstanceKind& inst_of(const Document& d, NodeId id) { return *at(d, id).as<InstanceKind>(); }

TEST(CompScript, VariantsPropertiesSwapsOverridesSlotsAndPublishing) {
    const std::vector<test::ScriptStep> steps = {
        {"node.create", with(R"({"type":"component","x":0,"y":0,"width":120,"height":40,"name":"Button"})"), made("c1")},
        {"node.create", with(R"({"type":"text","x":10,"y":10,"parent":{c1},"text":"Go","name":"Label"})"), made("t1")},
        {"node.create", with(R"({"type":"rectangle","x":90,"y":10,"width":20,"height":20,"parent":{c1},"name":"Icon"})"),
         made("r1")},
        {"node.create", with(R"({"type":"component","x":0,"y":60,"width":120,"height":40,"name":"Button"})"), made("c2")},
        {"node.create", with(R"({"type":"component","x":0,"y":120,"width":120,"height":40,"name":"Button"})"), made("c3")},
        {"component.combineVariants", with(R"({"ids":[{c1},{c2},{c3}]})"),
         [](const Document& d, const Json& r, Names& n) {
             made("set")(d, r, n);
             // The set takes over the name the three components shared, while each of them is
             // renamed to a property and value pair. The first becomes Default and the third
             // Variant3, numbered by position, and later steps select variants by these values.
             EXPECT_EQ(at(d, n["set"]).name, "Button");
             EXPECT_EQ(at(d, n["c1"]).name, "Property 1=Default");
             EXPECT_EQ(at(d, n["c3"]).name, "Property 1=Variant3");
         }},
        {"node.create", with(R"({"type":"component","x":400,"y":0,"width":60,"height":20,"name":"Badge"})"), made("badge")},
        {"component.addProperty", with(R"({"id":{badge},"name":"Tone","type":"variant","default":"Info"})"),
         [](const Document& d, const Json& r, Names& n) {
             // A variant property added to a lone component wraps it in a set, and the answer
             // carries the new set's id. "badge" still names the component, now the child of that
             // set.
             made("badgeSet")(d, r, n);
             EXPECT_EQ(at(d, n["badge"]).name, "Tone=Info");
             EXPECT_EQ(at(d, n["badge"]).parent, n["badgeSet"]);
         }},
        {"component.addProperty", with(R"({"id":{t1},"name":"Text","type":"text"})"),
         [](const Document& d, const Json&, Names& n) {
             // Here the id is the text layer itself, and the property is bound to its characters.
             EXPECT_EQ(at(d, n["t1"]).prop_refs().at("characters"), "Text");
             // The property was added through a layer of c1, yet c2 has it as well: variants of a
             // set share their properties.
             EXPECT_TRUE(at(d, n["c2"]).as<ComponentKind>()->props.contains("Text"));
         }},
        {"component.addProperty", with(R"({"id":{set},"name":"Show icon","type":"boolean","layer":{r1}})"),
         [](const Document& d, const Json&, Names& n) {
             // This form names the set as owner and the bound layer separately; a boolean property
             // drives the layer's visibility.
             EXPECT_EQ(at(d, n["r1"]).prop_refs().at("visible"), "Show icon");
         }},
        {"component.addVariant", with(R"({"id":{set},"property":"Property 1","value":"Hover"})"),
         [](const Document& d, const Json& r, Names& n) {
             made("c4")(d, r, n);
             EXPECT_EQ(at(d, n["c4"]).name, "Property 1=Hover");
         }},
        {"instance.create", with(R"({"component":{set},"x":600,"y":0})"),
         [](const Document& d, const Json& r, Names& n) {
             made("inst")(d, r, n);
             // Creating from a set gives an instance of one of its variants, here c1, the one
             // holding Default.
             EXPECT_EQ(inst_of(d, n["inst"]).component, n["c1"]);
         }},
        {"instance.setProperties", with(R"({"ids":[{inst}],"properties":{"Property 1":"Variant2","Show icon":false}})"),
         [](const Document& d, const Json&, Names& n) {
             // Choosing a variant value points the instance at another component, whereas the
             // boolean is stored as a value on the instance.
             EXPECT_EQ(inst_of(d, n["inst"]).component, n["c2"]);
             EXPECT_EQ(inst_of(d, n["inst"]).props.at("Show icon"), Json(false));
         }},
        {"instance.setProperties", with(R"({"ids":[{inst}],"properties":{"Property 1":"Pressed"}})"), nullptr,
         R"(invalid parameters for `instance.setProperties`: `Property 1` must be one of ["Default", "Variant2", "Variant3", "Hover"])"},
        {"component.properties", with(R"({"id":{inst}})"),
         [](const Document&, const Json& r, Names&) {
             // Still Variant2, so the refused value Pressed in the step before left the instance
             // as it was.
             EXPECT_EQ(r["properties"][0]["value"], "Variant2");
             // Compares the whole row, so an extra or missing key fails it. The default stays true
             // while the instance's own value is false.
             EXPECT_EQ(r["properties"][1], json_parse(R"({"name":"Show icon","type":"boolean","default":true,"value":false})"));
         }},
        {"instance.swap", with(R"({"ids":[{inst}],"component":{c3}})"),
         [](const Document& d, const Json&, Names& n) {
             EXPECT_EQ(inst_of(d, n["inst"]).component, n["c3"]);
             // The value set while the instance used c2 survives the swap to c3.
             EXPECT_EQ(inst_of(d, n["inst"]).props.at("Show icon"), Json(false));
         }},
        {"node.set", with(R"({"ids":[{inst}],"props":{"opacity":0.5}})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_TRUE(at(d, n["inst"]).overrides().contains("opacity")); }},
        {"component.resetOverride", with(R"({"id":{inst},"group":"opacity"})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["changed"], true);
             // Back to 1, the opacity of c3, which no step has changed so far. The next step sets
             // 0.5 again so that there is an override to push.
             EXPECT_EQ(at(d, n["inst"]).opacity, 1.0f);
         }},
        {"node.set", with(R"({"ids":[{inst}],"props":{"opacity":0.5}})"), nullptr},
        {"component.pushChanges", with(R"({"id":{inst}})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["layers"], 1u);
             // The push lands on c3, the component the instance was swapped to. Once main and
             // instance agree, the override is dropped.
             EXPECT_EQ(at(d, n["c3"]).opacity, 0.5f);
             EXPECT_FALSE(at(d, n["inst"]).overrides().contains("opacity"));
         }},
        {"instance.create", with(R"({"component":{badge},"x":600,"y":300})"), made("binst")},
        {"edit.delete", with(R"({"ids":[{badgeSet}]})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_EQ(doc_node(d, n["badge"]), nullptr); }},
        {"component.restoreMain", with(R"({"id":{binst}})"),
         [](const Document& d, const Json& r, Names& n) {
             // The main comes back under its old id, so later steps can go on using {badge}. The
             // instance it was restored from is gone afterwards, so {binst} must not be used
             // again.
             EXPECT_EQ(r["id"], n["badge"]);
             EXPECT_TRUE(at(d, n["badge"]).is<ComponentKind>());
             EXPECT_EQ(doc_node(d, n["binst"]), nullptr);
         }},
        {"node.create", with(R"({"type":"frame","x":0,"y":0,"width":60,"height":20,"parent":{c1},"name":"Body"})"),
         made("body")},
        {"component.makeSlot", with(R"({"id":{body}})"),
         [](const Document&, const Json& r, Names& n) {
             // The slot was made from a layer inside c1, but the answer names the set, and the
             // slot takes the layer's name.
             EXPECT_EQ(r["id"], n["set"]);
             EXPECT_EQ(r["name"], "Body");
         }},
        {"instance.create", with(R"({"component":{c1},"x":900,"y":0})"), made("inst2")},
        {"instance.slotInsert", with(R"({"id":{inst2},"slot":"Body","component":{badge}})"),
         [](const Document& d, const Json& r, Names& n) {
             // The answer gives this id under "slot", so it is stored by hand. It is the slot
             // layer inside inst2, and the next two commands use it.
             n["slot"] = r["slot"].get<NodeId>();
             EXPECT_TRUE(at(d, n["slot"]).overrides().contains("slot"));
         }},
        {"instance.resetSlot", with(R"({"id":{slot}})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["changed"], true);
             // Body was created without children, so resetting to the main's content leaves the
             // slot empty.
             EXPECT_TRUE(at(d, n["slot"]).children.empty());
         }},
        {"component.goToMain", with(R"({"id":{slot}})"),
         [](const Document&, const Json& r, Names& n) { EXPECT_EQ(r["id"], n["c1"]); }},
        {"instance.create", with(R"({"component":{badge},"parent":{c1},"x":0,"y":20})"), made("nested")},
        {"component.exposeInstance", with(R"({"id":{nested}})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_TRUE(at(d, n["nested"]).exposed); }},
        {"instance.exposed", with(R"({"id":{inst2}})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["instances"].size(), 1u); }},
        {"component.list", with("{}"),
         [](const Document&, const Json& r, Names& n) {
             // The set that once wrapped the badge adds no row: it was deleted, and only the badge
             // was restored.
             ASSERT_EQ(r.size(), 6u);  // four variants, their set and the badge
             for (const Json& row : r) {
                 if (row["id"] == n["c1"]) {
                     // The one instance is inst2; the first instance started on c1 but now uses
                     // c3.
                     EXPECT_EQ(row["instances"], 1u);
                 }
             }
         }},
        {"component.hideWhenPublishing", with(R"({"ids":[{r1}]})"),
         [](const Document& d, const Json& r, Names& n) {
             EXPECT_EQ(r["hidden"], true);
             // The command was given a layer inside c1, yet the mark, a leading dot, goes on the
             // name of the whole set.
             EXPECT_EQ(at(d, n["set"]).name, ".Button");
         }},
    };

    test::run_script_on_new_document(steps, "component_sets");
}

}  // namespace
}  // namespace zelto
