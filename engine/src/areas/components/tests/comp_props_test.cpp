// Component properties by command: definitions added, edited and deleted on components and sets
// (variant properties as variant names), layers bound to them, and the values instances get.
#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "zelto/engine/components/comp_defs.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

// Drives the commands that add, edit, bind and delete component properties and checks the
// definitions, layer bindings, variant names and instance values that result. Stored properties
// are read from a component's `props`, while variant properties are read from the variants' names.
// `make_set` builds a set and records it in `set`, so a second call points `set` at the newer one
// while the earlier list of variants stays usable. `add` returns the reply or the error as text,
// and `refused` also expects the document handle to be unchanged.
struct CompProps : test::CompFixture {
    NodeId set = 0;
    // Variants are stacked 60 apart from y 20 in the order given, so the first name is the
    // top-left and thus the default variant. Three names give a height of 220 and variants at y
    // 20, 80 and 140, numbers that the placement tests rely on.
    std::vector<NodeId> make_set(const std::vector<std::string>& names) {
        Document& d = doc_mut(tab());
        set = add_node(d, ComponentSetKind{}, "Set", 0, 300, 140, 40 + 60.0 * static_cast<double>(names.size()));
        std::vector<NodeId> out;
        for (std::size_t i = 0; i < names.size(); ++i)
            out.push_back(add_node(d, ComponentKind{}, names[i], 20, 20 + 60.0 * static_cast<double>(i), 100, 40, set));
        return out;
    }
    // `more` is taken by value, so adding the id leaves the caller's arguments as they were. The
    // target may be a component, a set or a layer, and the test compares the resulting text.
    std::string add(NodeId id, Json more) {
        more["id"] = id;
        return outcome("component.addProperty", more);
    }
    // The kind pointer is used unchecked, so `id` must be a component; for a set, ask its
    // variants.
    const std::map<std::string, PropDef>& props(NodeId id) { return node(id).as<ComponentKind>()->props; }
    void refused(std::string_view cmd, const Json& args, const std::string& error) {
        const DocPtr before = tab().document;
        EXPECT_EQ(fail(cmd, args), error) << cmd;
        EXPECT_EQ(tab().document, before) << cmd;
    }
    // The names follow the order of the list passed in, not the order of the children in the set,
    // so a reordering of layers doesn't disturb the comparison.
    std::vector<std::string> names(const std::vector<NodeId>& list) {
        std::vector<std::string> out;
        for (NodeId id : list) out.push_back(node(id).name);
        return out;
    }
};

TEST_F(CompProps, NamesAndTypes) {
    const std::string bad = "invalid parameters for `component.addProperty`: property names must be non-empty, without "
                            "',' or '='";
    // The euro sign takes three bytes in UTF-8, so this name is 600 bytes long and still accepted,
    // while 201 of the signs or 201 plain letters are refused. The limit counts characters, not
    // bytes.
    const std::string euro200 = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "€";
        return s;
    }();
    struct Case {
        std::string name;
        std::string type;
        std::string want;  // the stored name, or the error
    };
    // Names are trimmed before they are stored and checked, so three spaces count as empty. Types
    // match without regard to case or underscores, as `Instance_Swap` shows, but a space inside
    // the type is not forgiven. The accepted rows pile up on the same `card`, so each of them
    // needs a name of its own.
    for (const Case& c : std::vector<Case>{
             {"  Label ", "text", "Label"},
             {euro200, "boolean", euro200},
             {euro200 + "€", "boolean", bad},
             {std::string(201, 'x'), "boolean", bad},
             {"a,b", "boolean", bad},
             {"a=b", "boolean", bad},
             {"   ", "boolean", bad},
             {"Swap1", "Instance_Swap", "Swap1"},
             {"Swap2", "INSTANCE", "Swap2"},
             {"Swap3", "instanceSwap", "Swap3"},
             {"Swap4", "instance swap",
              "invalid parameters for `component.addProperty`: type: boolean|text|instanceSwap|variant|slot"},
         }) {
        Json a = args_of({{"name", c.name}, {"type", c.type}});
        // The default of an instance swap is a component; the other kinds take their own.
        if (c.type != "text" && c.type != "boolean") a["default"] = card;
        const std::string got = add(card, a);
        // An expectation that begins with "invalid" marks a refusal; such a row has no stored
        // property to look up, hence the `continue`.
        if (c.want.starts_with("invalid")) {
            EXPECT_EQ(got, c.want) << c.name;
            continue;
        }
        EXPECT_TRUE(props(card).contains(c.want)) << got;
        if (c.type != "text" && c.type != "boolean") {
            // The stored type is checked as well as the name, since a spelling taken for another
            // kind would still leave a property under that name.
            EXPECT_TRUE(std::holds_alternative<PropInstanceSwap>(props(card).at(c.want))) << c.type;
        }
    }
    // `Label` was stored by the first row, which gave it with spaces around it; the clash is with
    // the trimmed name.
    EXPECT_EQ(add(card, args_of({{"name", "Label"}, {"type", "text"}})),
              "invalid parameters for `component.addProperty`: a property named `Label` already exists");
    // A missing name is reported in the same words as one of the wrong type.
    EXPECT_EQ(add(card, args_of({{"type", "text"}})), "invalid parameters for `component.addProperty`: `name` must be a string");
    EXPECT_EQ(add(card, args_of({{"name", "X"}, {"type", "instanceSwap"}})),
              "invalid parameters for `component.addProperty`: default: a component id");
}

TEST_F(CompProps, TextAndBooleanDefaultsAndTheLayersTheyBind) {
    // A text layer as the target: its characters are the default, and it is bound.
    EXPECT_EQ(add(label, args_of({{"name", "Title"}, {"type", "text"}})), fmt::format(R"({{"id":{},"name":"Title"}})", card));
    // No default was passed, so the layer's own characters are taken. The reply's id is the
    // card's, because the definition belongs to the component and the layer only refers to it.
    EXPECT_EQ(std::get<PropText>(props(card).at("Title")).default_value, "Hello world");
    EXPECT_EQ(node(label).prop_refs().at("characters"), "Title");
    // The component itself: the name is the default and nothing is bound.
    add(card, args_of({{"name", "Caption"}, {"type", "text"}}));
    EXPECT_EQ(std::get<PropText>(props(card).at("Caption")).default_value, "Caption");
    EXPECT_EQ(node(card).prop_refs().size(), 0u);
    // Hiding the component by its own property: refused, the property not left behind.
    refused("component.addProperty", args_of({{"id", card}, {"layer", card}, {"name", "Show"}, {"type", "boolean"}}),
            "invalid parameters for `component.addProperty`: the component itself can't be hidden by its own property");
    EXPECT_FALSE(props(card).contains("Show"));
    refused("component.addProperty", args_of({{"id", card}, {"name", "Body"}, {"type", "slot"}}),
            "invalid parameters for `component.addProperty`: a slot is a frame inside the component: select one (or "
            "pass `layer`)");
    const NodeId inst = instance(card, 0, 600);
    refused("component.addProperty", args_of({{"id", copy_of(inst, bg)}, {"name", "P"}, {"type", "boolean"}}),
            "invalid parameters for `component.addProperty`: select a component, not a layer of an instance");
    // A layer outside components gets a different message from a copy inside an instance, which
    // does belong to a component but may not change it.
    const NodeId loose = add_rect(doc_mut(tab()), 500, 500, 5, 5);
    refused("component.addProperty", args_of({{"id", loose}, {"name", "P"}, {"type", "boolean"}}),
            "invalid parameters for `component.addProperty`: select a component, a component set or a layer inside a "
            "component");
}

TEST_F(CompProps, ABooleanOnASetReachesEveryVariantAndItsInstances) {
    const auto v = make_set({"Size=S", "Size=M", "Size=L"});
    const NodeId a = instance(v[0], 400, 0), b = instance(v[2], 400, 100);
    // The value is stored before the property exists, to show that adding it fills only gaps: `a`
    // receives the default true and `b` keeps its false.
    edit(b).as_mut<InstanceKind>()->props["Icon"] = Json(false);
    // The target is the middle variant, yet the reply names the set: the definition is spread over
    // its variants, and the instances of S and L both end up with a value.
    EXPECT_EQ(add(v[1], args_of({{"name", "Icon"}, {"type", "boolean"}})), fmt::format(R"({{"id":{},"name":"Icon"}})", set));
    for (NodeId c : v) EXPECT_EQ(std::get<PropBoolean>(props(c).at("Icon")).default_value, true);
    EXPECT_EQ(node(a).as<InstanceKind>()->props.at("Icon"), Json(true));
    EXPECT_EQ(node(b).as<InstanceKind>()->props.at("Icon"), Json(false));
    // A variant's layer is checked against the variant's own definitions.
    const NodeId only_first = add_rect(doc_mut(tab()), 0, 0, 5, 5, v[0]);
    // Solo is written straight into the first variant, because the command would give it to the
    // others too. A layer in the second variant then can't bind it, so the lookup uses the layer's
    // own variant and not the whole set.
    edit(v[0]).as_mut<ComponentKind>()->props.emplace("Solo", PropBoolean{true});
    const NodeId in_second = add_rect(doc_mut(tab()), 0, 0, 5, 5, v[1]);
    EXPECT_EQ(outcome("component.bindProperty", args_of({{"layer", only_first}, {"property", "Solo"}})), R"({"ok":true})");
    EXPECT_EQ(outcome("component.bindProperty", args_of({{"layer", in_second}, {"property", "Solo"}})),
              "invalid parameters for `component.bindProperty`: the component has no property `Solo`");
    // The name of an axis is taken.
    EXPECT_EQ(add(set, args_of({{"name", "Size"}, {"type", "boolean"}})),
              "invalid parameters for `component.addProperty`: a property named `Size` already exists");
}

TEST_F(CompProps, VariantPropertiesLiveInVariantNames) {
    // A plain component becomes the one variant of a new set.
    edit(card).name = "Button";
    // The reply's id is that of the new set, not of `card`. The set takes over the name Button,
    // and the component is moved inside it and renamed from the trimmed value.
    const NodeId s = run("component.addProperty", args_of({{"id", card}, {"name", "State"}, {"type", "variant"},
                                                           {"default", " On "}}))["id"]
                         .get<NodeId>();
    EXPECT_TRUE(node(s).is<ComponentSetKind>());
    EXPECT_EQ(node(s).name, "Button");
    EXPECT_EQ(node(card).name, "State=On");
    EXPECT_EQ(node(card).parent, s);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{s});
    // A variant property leaves no definition on the component: its name and value are held by the
    // variant's name alone.
    EXPECT_TRUE(props(card).empty());
    // A default with a comma falls back to Default; names with pairs are extended.
    const auto v = make_set({"Size=Small", "Icon"});
    // A comma separates pairs in a variant name, so "On, Off" can't be stored as one value.
    run("component.addProperty", args_of({{"id", set}, {"name", "State"}, {"type", "variant"}, {"default", "On, Off"}}));
    // `Icon` holds no pair, so the new pair replaces the whole name; `Size=Small` is a pair and is
    // kept in front.
    EXPECT_EQ(names(v), (std::vector<std::string>{"Size=Small, State=Default", "State=Default"}));
}

TEST_F(CompProps, PreferredLists) {
    Document& d = doc_mut(tab());
    const NodeId slot = add_node(d, FrameKind{}, "Body", 0, 0, 50, 50, card);
    Json list = Json::array();
    // The same component is listed once as text and once as a number; both forms are read as an
    // id, and the repeats collapse into a single entry.
    list.push_back(std::to_string(card));
    list.push_back(card);
    // Counting from 2 adds 498 entries to the two above, which makes exactly 500 and puts the bad
    // one just past the limit.
    for (int i = 2; i < 500; ++i) list.push_back(card);
    list.push_back("nothing");  // entry 501: never read
    Json a = args_of({{"name", "Body"}, {"type", "slot"}, {"layer", slot}, {"preferred", list}});
    add(card, a);
    EXPECT_EQ(std::get<PropSlot>(props(card).at("Body")).preferred, std::vector<NodeId>{card});
    // Adding a slot property with `layer` also binds the frame, so no separate bind command is
    // needed.
    EXPECT_EQ(node(slot).prop_refs().at("slot"), "Body");
    // A million entries: only the first 500 are looked at.
    Json many = Json::array();
    // The size guards against work that grows with the caller's list; the command still answers
    // ok.
    for (int i = 0; i < 1'000'000; ++i) many.push_back(card);
    EXPECT_EQ(outcome("component.editProperty", args_of({{"id", card}, {"name", "Body"}, {"preferred", many}})),
              R"({"ok":true})");
    struct Case {
        const char* preferred;
        const char* error;
    };
    // A single id outside an array is refused even when it is numeric text. For a bad entry the
    // message quotes the entry as JSON, which is why the text keeps its quotation marks.
    for (const Case& c : std::to_array<Case>({
             {R"("12")", "`preferred`: an array of component ids"},
             {R"(["x"])", R"(`preferred`: "x" is not a component or component set)"},
             {R"([{"a":1}])", R"(`preferred`: {"a":1} is not a component or component set)"},
         })) {
        Json e2 = args_of({{"id", card}, {"name", "Body"}});
        e2["preferred"] = json_parse(c.preferred);
        refused("component.editProperty", e2, fmt::format("invalid parameters for `component.editProperty`: {}", c.error));
    }
    add(card, args_of({{"name", "Flag"}, {"type", "boolean"}}));
    // An empty list is refused too: what counts is that `preferred` was given for a boolean, not
    // what it holds.
    refused("component.editProperty", args_of({{"id", card}, {"name", "Flag"}, {"preferred", Json::array()}}),
            "invalid parameters for `component.editProperty`: `preferred` is for instance swap and slot properties");
}

TEST_F(CompProps, EditingVariantPropertiesRewritesEveryName) {
    // The first name is written without spaces after the commas and the second with them, so the
    // rewrite can be seen to settle on one form.
    const auto v = make_set({"Size=Small,State=On,Tone=Dark", "Size=Large, State=Off, Tone=Dark"});
    // Index 99: to the last place; every name normalised.
    run("component.editProperty", args_of({{"id", set}, {"name", "Size"}, {"index", 99}}));
    // With three properties the last place is 2; an index beyond it is brought back to the end
    // instead of being refused.
    EXPECT_EQ(names(v), (std::vector<std::string>{"State=On, Tone=Dark, Size=Small", "State=Off, Tone=Dark, Size=Large"}));
    // A new name equal to the old one after trimming renames nothing, the value rename still applies.
    run("component.editProperty",
        args_of({{"id", set}, {"name", "Tone"}, {"newName", " Tone "}, {"value", "Dark"}, {"newValue", " Light "}}));
    // " Tone " trims to the name the property already has, which must not be taken for a clash
    // with itself. The new value is trimmed as well.
    EXPECT_EQ(names(v), (std::vector<std::string>{"State=On, Tone=Light, Size=Small", "State=Off, Tone=Light, Size=Large"}));
    // `value` without `newValue` renames no value.
    run("component.editProperty", args_of({{"id", set}, {"name", "Tone"}, {"value", "Light"}, {"newName", "Shade"}}));
    // Light stays although `value` was given, and only the property's name changes.
    EXPECT_EQ(names(v), (std::vector<std::string>{"State=On, Shade=Light, Size=Small", "State=Off, Shade=Light, Size=Large"}));
    struct Case {
        Json args;
        const char* error;
    };
    // By now the properties are State, Shade and Size, so renaming State to Size clashes. Because
    // a refused edit changes nothing, the rows all meet the same names and their order doesn't
    // matter.
    for (const Case& c : std::vector<Case>{
             {args_of({{"name", "State"}, {"value", "Mid"}, {"newValue", "X"}}), "`State` has no value `Mid`"},
             {args_of({{"name", "State"}, {"value", "On"}, {"newValue", "a=b"}}),
              "`newValue` must be non-empty, without ',' or '='"},
             {args_of({{"name", "State"}, {"index", -1}}), "`index`: a property place (0 = first)"},
             {args_of({{"name", "State"}, {"index", 1.5}}), "`index`: a property place (0 = first)"},
             {args_of({{"name", "State"}, {"newName", "Size"}}), "a property named `Size` already exists"},
             {args_of({{"name", "State"}, {"newName", 1e308}}), "`newName` must be a string"},
             {args_of({{"name", "State"}, {"newName", Json::array({"Tone"})}}), "`newName` must be a string"},
             {args_of({{"name", "State"}, {"default", "Mid"}}), "no variant has State=Mid"},
             {args_of({{"name", "Nope"}}), "no property named `Nope`"},
         }) {
        Json a = c.args;
        a["id"] = set;
        refused("component.editProperty", a, fmt::format("invalid parameters for `component.editProperty`: {}", c.error));
    }
}

TEST_F(CompProps, AVariantTakesTheTopLeftPlaceAsTheDefault) {
    // The default (top-left) variant is Size=Small, State=Off.
    const auto v = make_set({"Size=Small, State=Off", "Size=Large, State=On", "Size=Small, State=On"});
    // The default has Size=Small, so the variant wanted is the one with State=On and the same
    // size. That is the third, although the second also has State=On and comes first.
    run("component.editProperty", args_of({{"id", set}, {"name", "State"}, {"default", "On"}}));
    // `m[5]` is the vertical offset. The third variant started at y 140 and the default at 20, and
    // the two trade places, so no variant is laid over another.
    EXPECT_EQ(node(v[2]).transform.m[5], 20);
    EXPECT_EQ(node(v[0]).transform.m[5], 140);
    // No exact match for Size=Large… on the default: the first with State=Off.
    const auto w = make_set({"Size=Small, State=On", "Size=Large, State=Off"});
    run("component.editProperty", args_of({{"id", set}, {"name", "State"}, {"default", "Off"}}));
    // A variant with Size=Small and State=Off doesn't exist, so Size=Large with State=Off moves up
    // from y 80 to 20.
    EXPECT_EQ(node(w[1]).transform.m[5], 20);
}

// Values given at each level of nested instances reach the layers their own main binds, however
// deep the copy: Card's title set where Mid holds it, Mid's heading set where Outer holds it.
TEST_F(CompProps, NestedValuesReachTheLayersOfTheirOwnLevel) {
    add(label, args_of({{"name", "Title"}, {"type", "text"}}));
    Document& d = doc_mut(tab());
    const NodeId mid = add_node(d, ComponentKind{}, "Mid", 0, 300, 200, 100);
    const NodeId caption = test::add_text(d, "Caption", "Caption", 0, 60, 100, 20, mid);
    const NodeId outer = add_node(d, ComponentKind{}, "Outer", 0, 600, 300, 200);
    // The parent argument places the instance inside Mid, which makes it part of that main and so
    // of each later instance of Mid.
    const NodeId card_in_mid = instance(card, 0, 0, mid);
    add(caption, args_of({{"name", "Heading"}, {"type", "text"}}));
    const NodeId mid_in_outer = instance(mid, 0, 0, outer);
    // The value is stored on the given instance through the command, so the layers below it are
    // brought up to date before the next step.
    const auto give = [&](NodeId inst, const char* values) {
        run("instance.setProperties", args_of({{"ids", ids({inst})}, {"properties", json_parse(values)}}));
    };
    give(card_in_mid, R"({"Title":"From mid"})");
    give(mid_in_outer, R"({"Heading":"From outer"})");
    const NodeId top_mid = instance(mid, 600, 300), top_outer = instance(outer, 600, 600);
    // The title was given to the Card instance inside Mid, so it comes along with Mid and reaches
    // a label one instance further down.
    EXPECT_EQ(text(copy_through(top_mid, label)), "From mid");
    // Heading was given only on the Mid instance inside Outer. A Mid placed by itself shows the
    // default, which came from the caption's own characters.
    EXPECT_EQ(text(copy_of(top_mid, caption)), "Caption");
    EXPECT_EQ(text(copy_through(top_outer, label)), "From mid");
    // Here Mid is reached through Outer, so Outer's value applies to the same caption that reads
    // "Caption" above.
    EXPECT_EQ(text(copy_through(top_outer, caption)), "From outer");
    // The outermost level's own value, over what the levels below it give.
    give(top_mid, R"({"Heading":"Top"})");
    EXPECT_EQ(text(copy_of(top_mid, caption)), "Top");
    // A new Heading touches the caption alone; the title held one level down is left as it was.
    EXPECT_EQ(text(copy_through(top_mid, label)), "From mid");
}

TEST_F(CompProps, RenamingAndDeletingStoredProperties) {
    add(label, args_of({{"name", "Title"}, {"type", "text"}}));
    // Adding the boolean with a layer as target also binds that layer; `second` is bound by hand
    // below so that the deletion has two references to clear.
    add(bg, args_of({{"name", "Show"}, {"type", "boolean"}}));
    const NodeId second = add_rect(doc_mut(tab()), 0, 0, 5, 5, card);
    run("component.bindProperty", args_of({{"layer", second}, {"property", "Show"}}));
    const NodeId inst = instance(card, 0, 600);
    run("instance.setProperties", args_of({{"ids", ids({inst})}, {"properties", json_parse(R"({"Title":"Hi"})")}}));
    // The key holds the property's name, so a rename that moved only the value would leave this
    // binding pointing at a property that is gone.
    edit(inst).bound_mut()["componentProperties/Title"] = "var1";
    // Rename and new default go in one command. The instance's own "Hi" has to move to the new
    // name and must not be replaced by "New".
    run("component.editProperty", args_of({{"id", card}, {"name", "Title"}, {"newName", "Heading"}, {"default", "New"}}));
    EXPECT_EQ(std::get<PropText>(props(card).at("Heading")).default_value, "New");
    EXPECT_FALSE(props(card).contains("Title"));
    EXPECT_EQ(node(label).prop_refs().at("characters"), "Heading");
    const InstanceKind* k = node(inst).as<InstanceKind>();
    EXPECT_EQ(k->props.at("Heading"), Json("Hi"));
    EXPECT_FALSE(k->props.contains("Title"));
    EXPECT_EQ(node(inst).bound().at("componentProperties/Heading"), "var1");
    // The label still reads "Hi", so definition, layer reference and stored value were renamed
    // together; if one of them kept the old name, the value would no longer reach the text.
    EXPECT_EQ(text(copy_of(inst, label)), "Hi");
    // Deleting a boolean bound to two layers: both bindings and every value go.
    run("component.deleteProperty", args_of({{"id", card}, {"name", "Show"}}));
    EXPECT_TRUE(node(bg).prop_refs().empty());
    EXPECT_TRUE(node(second).prop_refs().empty());
    EXPECT_FALSE(node(inst).as<InstanceKind>()->props.contains("Show"));
    refused("component.deleteProperty", args_of({{"id", card}, {"name", "Show"}}),
            "invalid parameters for `component.deleteProperty`: no property named `Show`");
    // The only variant property of a set: every variant named Default.
    const auto v = make_set({"Size=S", "Size=M"});
    run("component.deleteProperty", args_of({{"id", set}, {"name", "Size"}}));
    // Without its only pair a variant's name would be empty, so it becomes Default, and two
    // variants may then share that name.
    EXPECT_EQ(names(v), (std::vector<std::string>{"Default", "Default"}));
}

TEST_F(CompProps, BindingRules) {
    Document& d = doc_mut(tab());
    const NodeId frame = add_node(d, FrameKind{}, "Slot A", 0, 0, 40, 40, card);
    const NodeId frame2 = add_node(d, FrameKind{}, "Slot B", 50, 0, 40, 40, card);
    // The definitions are written directly because adding a variant property by command would turn
    // the card into a set, and these rows need one on a plain component.
    edit(card).as_mut<ComponentKind>()->props = {{"Show", PropBoolean{true}}, {"Body", PropSlot{}},
                                                 {"Text", PropText{"x"}}, {"Kind", PropVariant{{"a"}, "a"}}};
    const std::string p = "invalid parameters for `component.bindProperty`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // The rows run in order on one document. The first frame takes Body and may bind it again,
    // which is why the second frame is then refused. Field names are case-sensitive, and unlike in
    // `component.addProperty` the property name isn't trimmed, so " Show" is not found.
    for (const Case& c : std::vector<Case>{
             {args_of({{"layer", label}, {"property", "Show"}}), R"({"ok":true})"},
             {args_of({{"layer", label}, {"property", "Show"}, {"field", "characters"}}),
              p + "`Show` can only control `visible`"},
             {args_of({{"layer", label}, {"property", "Show"}, {"field", "Visible"}}),
              p + "field: visible|characters|mainComponent|slot"},
             {args_of({{"layer", label}, {"property", " Show"}}), p + "the component has no property ` Show`"},
             {args_of({{"layer", label}, {"property", "Kind"}}),
              p + "variant properties pick a variant; they can't be bound to a layer"},
             {args_of({{"layer", bg}, {"property", "Text"}}), p + "text properties bind to text layers"},
             {args_of({{"layer", bg}, {"property", "Body"}}), p + "slot properties bind to frames inside the component"},
             {args_of({{"layer", frame}, {"property", "Body"}}), R"({"ok":true})"},
             {args_of({{"layer", frame}, {"property", "Body"}}), R"({"ok":true})"},
             {args_of({{"layer", frame2}, {"property", "Body"}}),
              p + "another frame of the component is already the slot `Body`"},
             {args_of({{"property", "Show"}}), p + "`layer` required"},
         })
        EXPECT_EQ(outcome("component.bindProperty", c.args), c.want) << c.args.dump();
    // Unbinding one field, then all.
    run("component.bindProperty", args_of({{"layer", label}, {"property", "Text"}}));
    // The label now has two references, and naming a field removes just that one. An empty
    // property means unbind.
    run("component.bindProperty", args_of({{"layer", label}, {"property", ""}, {"field", "characters"}}));
    EXPECT_EQ(node(label).prop_refs(), (TextMap{{"visible", "Show"}}));
    // Null works like the empty string, and clearing a field that is already free is accepted.
    run("component.bindProperty", args_of({{"layer", label}, {"property", nullptr}, {"field", "characters"}}));
    // With no field given, whatever is still bound goes, here `visible`.
    run("component.bindProperty", args_of({{"layer", label}, {"property", nullptr}}));
    EXPECT_TRUE(node(label).prop_refs().empty());
    // Layers inside an instance, and layers in no component, refuse binding and unbinding alike.
    const NodeId inst = instance(card, 0, 600);
    const NodeId loose = add_rect(doc_mut(tab()), 500, 500, 5, 5);
    // Where the layer sits is checked before the property is read: the first row only asks to
    // unbind and the second names no property, yet both are refused for their place.
    for (const Case& c : std::vector<Case>{
             {args_of({{"layer", copy_of(inst, bg)}, {"property", ""}}),
              p + "layers inside an instance can't be bound (bind the nested instance itself, or edit its main)"},
             {args_of({{"layer", loose}}), p + "the layer isn't inside a component"},
         })
        EXPECT_EQ(outcome("component.bindProperty", c.args), c.want) << c.args.dump();
}

TEST_F(CompProps, VariantNamesAndTheRoutinesUnderThem) {
    // Spaces around names and values are dropped, a part without '=' is skipped, and when a name
    // repeats the last value wins, so Size ends up Small.
    EXPECT_EQ(comp_variant_pairs(" Size = Large ,State=Hover, junk, Size=Small"),
              (VariantProps{{"Size", "Small"}, {"State", "Hover"}}));
    // Pairs named in the order list come first, in that order; the remaining `a` follows them.
    EXPECT_EQ(comp_variant_name_from_pairs({{"b", "1"}, {"a", "2"}, {"z", "3"}}, {"z", "b"}), "z=3, b=1, a=2");
    // A quotation mark and a backslash inside an entry are escaped, so the list reads as valid
    // JSON.
    EXPECT_EQ(comp_quoted_list({"a\"b", "c\\d"}), R"(["a\"b", "c\\d"])");
    // The set grows to its children plus 20 and never shrinks.
    const auto v = make_set({"A=1"});
    edit(set).width = 500;
    edit(v[0]).transform = Affine::translate(200, 300);
    // The set starts at 140 by 100, and its width is raised to 500 by hand. The variant, 100 by
    // 40, now sits at (200, 300), so it needs 200 + 100 + 20 = 320 across, less than 500, and 300
    // + 40 + 20 = 360 down. Only the height changes.
    comp_grow_set_to_fit(doc_mut(tab()), set);
    EXPECT_EQ(node(set).width, 500);
    EXPECT_EQ(node(set).height, 360);
}

}  // namespace
}  // namespace zelto
