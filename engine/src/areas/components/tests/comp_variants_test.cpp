// Variant sets by command: components made several at a time and combined into sets, variants added
// by duplication, and instances switched between variants by their property values.
#include <gtest/gtest.h>

#include <cmath>

#include "comp_fixture.hpp"
#include "zelto/engine/components/comp_defs.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

struct CompVariants : test::CompFixture {
    NodeId set = 0;
    // A set at (0, 300) holding components with these names, 100 × 40 each, one under the other.
    std::vector<NodeId> make_set(const std::vector<std::string>& names, std::string set_name = "Button") {
        Document& d = doc_mut(tab());
        set = add_node(d, ComponentSetKind{}, std::move(set_name), 0, 300, 140, 40 + 60.0 * static_cast<double>(names.size()));
        std::vector<NodeId> out;
        for (std::size_t i = 0; i < names.size(); ++i)
            out.push_back(add_node(d, ComponentKind{}, names[i], 20, 20 + 60.0 * static_cast<double>(i), 100, 40, set));
        return out;
    }
    Json with_ids(std::vector<NodeId> list, const char* more = "{}") {
        Json a = json_parse(more);
        a["ids"] = ids(list);
        return a;
    }
    // The command fails with `error` and leaves the very document it found.
    void refused(std::string_view cmd, const Json& args, const std::string& error) {
        const DocPtr before = tab().document;
        EXPECT_EQ(fail(cmd, args), error) << cmd;
        EXPECT_EQ(tab().document, before) << cmd;
    }
};

TEST_F(CompVariants, CreateMultipleMakesOneComponentPerTargetInTargetOrder) {
    Document& d = doc_mut(tab());
    const NodeId a = add_rect(d, 300, 0, 10, 10), b = add_rect(d, 330, 0, 10, 10), c = add_rect(d, 360, 0, 10, 10);
    edit(a).name = "A";
    edit(b).name = "B";
    edit(c).name = "C";
    const Json r = run("component.createMultiple", with_ids({c, a, b}));
    ASSERT_EQ(r["ids"].size(), 3u);
    std::vector<std::string> names;
    for (const Json& id : r["ids"]) names.push_back(node(id.get<NodeId>()).name);
    EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(tab().selection.size(), 3u);
    EXPECT_TRUE(node(r["ids"][0].get<NodeId>()).is<ComponentKind>());
    // A later target inside an instance refuses the whole command: the first stays a rectangle.
    const NodeId plain = add_rect(doc_mut(tab()), 400, 0, 10, 10);
    const NodeId inst = instance(card, 0, 600);
    refused("component.createMultiple", with_ids({plain, copy_of(inst, bg)}),
            "command `component.create` is not available right now: layers inside an instance can't become components");
    EXPECT_TRUE(node(plain).is<RectangleKind>());
}

TEST_F(CompVariants, CombineNamesTheSetAndNumbersTheVariants) {
    Document& d = doc_mut(tab());
    const NodeId a = add_node(d, ComponentKind{}, "Button", 200, 0, 100, 40);
    const NodeId b = add_node(d, ComponentKind{}, "Button/Hover", 200, 60, 100, 40);
    const NodeId c = add_node(d, ComponentKind{}, "Size=Large", 320, 60, 100, 40);
    const NodeId s = run("component.combineVariants", with_ids({c, b, a}))["id"].get<NodeId>();
    const Node& set_node = node(s);
    EXPECT_TRUE(set_node.is<ComponentSetKind>());
    EXPECT_EQ(set_node.name, "Button");
    EXPECT_TRUE(set_node.fills().empty());
    EXPECT_EQ(set_node.children, (std::vector<NodeId>{a, b, c}));
    EXPECT_EQ(node(a).name, "Property 1=Default");
    EXPECT_EQ(node(b).name, "Property 1=Variant2");
    EXPECT_EQ(node(c).name, "Size=Large");
    test::expect_box(*doc_node_world_bounds(doc(), s), {180, -20, 440, 120}, "set");
    test::expect_box(*doc_node_world_bounds(doc(), c), {320, 60, 420, 100}, "variant keeps its page place");
    EXPECT_EQ(tab().selection, std::vector<NodeId>{s});
    // The set sits just above the last component in the parent.
    EXPECT_EQ(node(page).children, (std::vector<NodeId>{card, s}));

    // Names: up to "=" or "/", trimmed; a comma or nothing left gives "Component".
    struct Case {
        const char* name;
        const char* set;
    };
    for (const Case& k : std::to_array<Case>({{"  Chip / Small", "Chip"}, {"a,b/c", "Component"}, {"=x", "Component"}})) {
        const NodeId one = add_node(doc_mut(tab()), ComponentKind{}, k.name, 600, 0, 10, 10);
        const NodeId made = run("component.combineVariants", with_ids({one}))["id"].get<NodeId>();
        EXPECT_EQ(node(made).name, k.set) << k.name;
        test::expect_box(*doc_node_world_bounds(doc(), made), {580, -20, 630, 30}, k.name);
    }
}

TEST_F(CompVariants, CombineRefusesBeforeAnyChange) {
    Document& d = doc_mut(tab());
    const NodeId frame = add_node(d, FrameKind{}, "Frame", 300, 0, 50, 50);
    refused("component.combineVariants", with_ids({card, frame}),
            "invalid parameters for `component.combineVariants`: select components only");
    // A parent scaled to nothing has no space for the set: a clear refusal, never a set of NaN size.
    const NodeId flat = add_node(doc_mut(tab()), FrameKind{}, "Flat", 0, 500, 100, 100);
    const NodeId inner = add_node(doc_mut(tab()), ComponentKind{}, "Inner", 0, 0, 10, 10, flat);
    edit(flat).transform = Affine{{0, 0, 0, 0, 0, 500}};
    refused("component.combineVariants", with_ids({inner}),
            fmt::format("command `component.combineVariants` is not available right now: {} is scaled to nothing, so "
                        "no set can be placed in it",
                        flat));
    // A component inside an instance.
    const NodeId outer = add_node(doc_mut(tab()), ComponentKind{}, "Outer", 0, 800, 100, 100);
    add_node(doc_mut(tab()), ComponentKind{}, "Deep", 0, 0, 10, 10, outer);
    const NodeId inst = instance(outer, 300, 800);
    const NodeId deep_copy = node(inst).children.front();
    ASSERT_TRUE(node(deep_copy).is<ComponentKind>());
    refused("component.combineVariants", with_ids({deep_copy}),
            "command `component.combineVariants` is not available right now: components inside an instance can't be "
            "combined");
}

TEST_F(CompVariants, CombineLeavesOutBoxesThatAreNotFinite) {
    Document& d = doc_mut(tab());
    const NodeId odd = add_node(d, ComponentKind{}, "Odd", 0, 0, 10, 10);
    edit(odd).width = std::nan("");
    const NodeId s = run("component.combineVariants", with_ids({card, odd}))["id"].get<NodeId>();
    test::expect_box(*doc_node_world_bounds(doc(), s), {-20, -20, 120, 70}, "card's box only");
}

TEST_F(CompVariants, AddVariantNamesTheCopyAndPlacesItUnderTheOthers) {
    const auto v = make_set({"Size=Small, State=Default", "Size=Large, State=Default"});
    // Two distinct combinations: the number starts at 3; 20 below the lowest variant.
    const NodeId made = run("component.addVariant", args_of({{"id", set}}))["id"].get<NodeId>();
    EXPECT_EQ(node(made).name, "Size=Variant3, State=Default");
    EXPECT_EQ(node(made).transform.m[4], 20);
    EXPECT_EQ(node(made).transform.m[5], 140);
    EXPECT_EQ(node(set).children.back(), made);
    EXPECT_GE(node(set).height, 200);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{made});

    Json args = args_of({{"id", v[0]}, {"property", " State "}, {"value", "Hover"}});
    EXPECT_EQ(node(run("component.addVariant", args)["id"].get<NodeId>()).name, "Size=Small, State=Hover");
    struct Case {
        const char* args;
        const char* error;
    };
    for (const Case& c : std::to_array<Case>({
             {R"({"property":"State","value":"Hover"})", "that variant already exists"},
             {R"({"property":"State"})", "`value` is required with `property`"},
             {R"({"property":"Tone","value":"Dark"})", "unknown variant property `Tone`"},
             {R"({"property":"State","value":"a,b"})", "`value` must be non-empty without ',' or '='"},
             {R"({"property":"State","value":"  "})", "`value` must be non-empty without ',' or '='"},
         })) {
        Json a = json_parse(c.args);
        a["id"] = v[0];
        refused("component.addVariant", a, fmt::format("invalid parameters for `component.addVariant`: {}", c.error));
    }
    refused("component.addVariant", args_of({{"id", card}}),
            "invalid parameters for `component.addVariant`: the component isn't a variant (combine as variants first)");
    refused("component.addVariant", args_of({{"id", bg}}),
            "invalid parameters for `component.addVariant`: select a component set or variant");
}

TEST_F(CompVariants, AddVariantFillsTheMissingCombinationAndNewValuesCopyTheDefault) {
    const auto v = make_set({"State=Default, Size=M", "State=Hover, Size=M", "State=Default, Size=S"});
    edit(v[0]).width = 77;  // the default variant (top left), told apart by its width
    edit(v[2]).width = 55;
    // Hover at S is missing: that is the new variant, not a State=Variant4.
    const NodeId made = run("component.addVariant", args_of({{"id", set}}))["id"].get<NodeId>();
    EXPECT_EQ(node(made).name, "State=Hover, Size=S");
    // A new Size value starts from the default variant, whichever variant was made last.
    const NodeId big = run("component.addVariant", args_of({{"id", set}, {"property", "Size"}, {"value", "L"}}))["id"]
                           .get<NodeId>();
    EXPECT_EQ(node(big).name, "State=Default, Size=L");
    EXPECT_EQ(node(big).width, 77);
    // Now Hover at L is missing, and then every combination is there: a numbered value again.
    EXPECT_EQ(node(run("component.addVariant", args_of({{"id", set}}))["id"].get<NodeId>()).name, "State=Hover, Size=L");
    EXPECT_EQ(node(run("component.addVariant", args_of({{"id", set}}))["id"].get<NodeId>()).name,
              "State=Variant7, Size=M");
}

TEST_F(CompVariants, AddVariantOnPlainNamesAndOrderOfAxes) {
    // Plain names give one empty combination: Property 1=Variant2, the plain words dropped.
    make_set({"Primary", "Secondary", "Ghost"});
    EXPECT_EQ(node(run("component.addVariant", args_of({{"id", set}}))["id"].get<NodeId>()).name,
              "Property 1=Variant2");
    // Axis order first, then the other properties by name, whatever the copied name's order.
    const auto v = make_set({"Size=Small, State=On", "Zed=1, State=Off, Alpha=2"});
    const Json r = run("component.addVariant", args_of({{"id", v[1]}, {"property", "Size"}, {"value", "Big"}}));
    EXPECT_EQ(node(r["id"].get<NodeId>()).name, "Size=Big, State=Off, Zed=1, Alpha=2");
}

TEST_F(CompVariants, AddVariantDuplicatesOnlyComponents) {
    // A frame as the last child of a set is never copied as a variant.
    const auto v = make_set({"State=On"});
    const NodeId stray = add_node(doc_mut(tab()), FrameKind{}, "Note", 0, 200, 30, 30, set);
    const NodeId made = run("component.addVariant", args_of({{"id", set}}))["id"].get<NodeId>();
    EXPECT_TRUE(node(made).is<ComponentKind>());
    EXPECT_NE(made, stray);
    EXPECT_EQ(node(made).name, "State=Variant3");
    (void)v;
    // A set holding no component at all.
    Document& d = doc_mut(tab());
    const NodeId empty = add_node(d, ComponentSetKind{}, "Empty", 600, 0, 100, 100);
    add_node(d, FrameKind{}, "Frame", 0, 0, 10, 10, empty);
    refused("component.addVariant", args_of({{"id", empty}}),
            "invalid parameters for `component.addVariant`: the component set is empty");
}

TEST_F(CompVariants, ManyVariantsWithLongNamesStillGetANumber) {
    Document& d = doc_mut(tab());
    set = add_node(d, ComponentSetKind{}, "Big", 0, 300, 100, 100);
    const std::string longer(300, 'x');
    for (int i = 0; i < 9'999; ++i)
        add_node(d, ComponentKind{}, fmt::format("Kind={}{}", longer, i), 0, 0, 10, 10, set);
    add_node(d, ComponentKind{}, "Kind=Variant10001", 0, 0, 10, 10, set);
    const NodeId made = run("component.addVariant", args_of({{"id", set}}))["id"].get<NodeId>();
    // 10,000 combinations: Variant10001 is taken, and the count stops there, so it is used again.
    EXPECT_EQ(node(made).name, "Kind=Variant10001");
}

TEST_F(CompVariants, SetPropertiesSwitchesVariantsAndStoresValues) {
    const auto v = make_set({"Size=Small, State=Default", "Size=Large, State=Hover"});
    edit(v[0]).kind = KindBox<ComponentKind>(ComponentKind{"", {{"Label", PropText{"Go"}}, {"Icon", PropBoolean{true}}}});
    edit(v[1]).kind = KindBox<ComponentKind>(ComponentKind{"", {{"Label", PropText{"Go"}}, {"Badge", PropBoolean{false}}}});
    const NodeId inst = instance(v[0], 400, 300);
    // No variant has Size=Small, State=Hover: each shares one value, the later one wins.
    run("instance.setProperties", with_ids({inst}, R"({"properties": {"State": "Hover", "Badge": "true"}})"));
    const InstanceKind* k = node(inst).as<InstanceKind>();
    EXPECT_EQ(k->component, v[1]);
    EXPECT_EQ(k->props.at("Badge"), Json(true));
    // A value of a property only the old variant has stays; every property of the new one has a value.
    EXPECT_EQ(k->props.at("Label"), Json("Go"));
    EXPECT_TRUE(k->props.contains("Icon"));
    // With the variants the other way round the picked value still wins: the instance does not stay
    // where it is for the value it keeps.
    edit(v[0]).transform = Affine::translate(20, 80);
    edit(v[1]).transform = Affine::translate(20, 20);
    doc_node_mut_opt(doc_mut(tab()), set)->children = {v[1], v[0]};
    const NodeId turned = instance(v[0], 400, 700);
    run("instance.setProperties", with_ids({turned}, R"({"properties": {"State": "Hover"}})"));
    EXPECT_EQ(node(turned).as<InstanceKind>()->component, v[1]);
    const NodeId other = instance(v[0], 400, 500);

    struct Case {
        const char* properties;
        const char* error;
    };
    for (const Case& c : std::to_array<Case>({
             {R"({"State": "hover"})", R"(`State` must be one of ["Hover", "Default"])"},
             {R"({"Icon": "True"})", "`Icon` is a boolean property"},
             {R"({"Nope": 1})", "unknown property `Nope` (known: Icon, Label, Size, State)"},
             {R"({"Label": [1]})", "`Label` is a text property"},
         })) {
        Json a = Json::object();
        a["ids"] = ids({other});
        a["properties"] = json_parse(c.properties);
        refused("instance.setProperties", a, fmt::format("invalid parameters for `instance.setProperties`: {}", c.error));
    }
    // A failing later target leaves the first as it was.
    refused("instance.setProperties", with_ids({other, bg}, R"({"properties": {"State": "Default"}})"),
            fmt::format("invalid parameters for `instance.setProperties`: {} is not an instance", bg));
    refused("instance.setProperties", with_ids({other}, R"({"properties": 3})"),
            "invalid parameters for `instance.setProperties`: `properties` object required");
}

TEST_F(CompVariants, SetPropertiesValuesOfAxesAndQuotesInTheList) {
    const auto v = make_set({"Flag=true, Tone=say \"hi\"", "Flag=false, Tone=a\\b"});
    const NodeId inst = instance(v[0], 400, 300);
    run("instance.setProperties", with_ids({inst}, R"({"properties": {"Flag": false}})"));
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, v[1]);
    Json a = with_ids({inst});
    a["properties"] = json_parse(R"({"Tone": "x"})");
    EXPECT_EQ(fail("instance.setProperties", a),
              R"(invalid parameters for `instance.setProperties`: `Tone` must be one of ["say \"hi\"", "a\\b"])");
}

TEST_F(CompVariants, APickedValueWinsOverTheOtherAxesWhenNoVariantHasTheWholeCombination) {
    // No Hover at S: Size > S goes to the S variant that is there, not back to the current one for its State.
    const auto v = make_set({"State=Default, Size=M", "State=Default, Size=S", "State=Hover, Size=M"});
    const NodeId inst = instance(v[2], 400, 300);
    run("instance.setProperties", with_ids({inst}, R"({"properties": {"Size": "S"}})"));
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, v[1]);
    // Two values at once: the variant with both, whatever the order of the set.
    run("instance.setProperties", with_ids({inst}, R"({"properties": {"State": "Hover", "Size": "M"}})"));
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, v[2]);
}

TEST_F(CompVariants, AnInstanceNeverSwitchesToALayerThatIsNoComponent) {
    // A frame in the set that would match best: the instance stays an instance of a component.
    const auto v = make_set({"State=On"});
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "State=Off", 0, 100, 30, 30, set);
    const NodeId inst = instance(v[0], 400, 300);
    run("instance.setProperties", with_ids({inst}, R"({"properties": {"State": "Off"}})"));
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, v[0]);
    EXPECT_NE(node(inst).as<InstanceKind>()->component, frame);
    // Lookups straight: empty wants give the first variant, components only.
    EXPECT_EQ(comp_set_find_variant(doc(), set, {}), v[0]);
    EXPECT_EQ(comp_variant_match_count(doc(), {{"State", "Off"}}, frame), 1u);
    EXPECT_EQ(comp_variant_match_count(doc(), {}, 987654), std::nullopt);
}

}  // namespace
}  // namespace zelto
