// The component code model: which component code is for, property order, enum and parameter
// names, an instance's values, the property listing and the value literals of each language.
#include <gtest/gtest.h>

#include "code_gen_fixture.hpp"

namespace zelto {
namespace {

using test::CodeFixture;

// Builds components, sets and instances by hand and checks the model that code generation reads
// from them. model_of first resolves the given layer to its component and then builds the model,
// so a test can pass a set, a variant or an instance. The tests follow that model along its use:
// first the order and names of its properties, then the values an instance gives them, then the
// literal each language writes for a value. An instance's values and the property listing are both
// read against the model, so they share its order.
struct CodeModel : CodeFixture {
    ComponentCodeModel model_of(NodeId id) {
        auto c = dev_codegen_component_of(doc(), id);
        EXPECT_TRUE(c);
        return *dev_codegen_component_model(doc(), *c);
    }
};

TEST_F(CodeModel, AxesFirstThenDefinitionsByName) {
    const NodeId s = set("Color");
    // The two axes size and Size differ in case alone, so both their parameter names and their
    // enum names clash, and the later axis gets a 2.
    const NodeId a = component("Color=Red, size=S, Size=M", s, 0, 0);
    component("Color=Blue, size=L, Size=X", s, 50, 0);
    prop(a, "Size", PropText{"ignored: an axis has that name"});
    prop(a, "Zed", PropBoolean{true});
    // The swap's default is the component itself, which the model holds as a numeric layer id.
    prop(a, "Icon", PropInstanceSwap{a, {}});
    prop(a, "Kind", PropVariant{{"a", "b"}, "b"});
    prop(a, "Body", PropSlot{});
    const ComponentCodeModel m = model_of(s);
    EXPECT_TRUE(m.in_set);
    EXPECT_EQ(m.set, s);
    // The set is represented by a, which is both the first variant made and the one at x 0.
    EXPECT_EQ(m.component, a);
    // Color is changed in both places it lands: ColorComponent as the type and ColorVariant as the
    // enum.
    EXPECT_EQ(m.type_name, "ColorComponent");
    struct Want {
        const char* name;
        const char* param;
        const char* enum_name;
        PropCodeKindTag kind;
        Json dflt;
    };
    const auto want = std::to_array<Want>({
        {"Color", "color", "ColorVariant", PropCodeKindTag::variant, Json("Red")},
        {"size", "size", "Size", PropCodeKindTag::variant, Json("S")},
        {"Size", "size2", "Size2", PropCodeKindTag::variant, Json("M")},
        {"Body", "bodyValue", "", PropCodeKindTag::slot, Json(nullptr)},  // a reserved word
        {"Icon", "icon", "", PropCodeKindTag::instanceSwap, Json(static_cast<std::uint64_t>(a))},
        {"Kind", "kind", "Kind", PropCodeKindTag::variant, Json("b")},
        {"Zed", "zed", "", PropCodeKindTag::boolean, Json(true)},
    });
    // Three axes and five definitions give seven properties, since the definition named Size adds
    // none. The assertion ends the test on a mismatch because the loop indexes both lists.
    ASSERT_EQ(m.props.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(m.props[k].name, want[k].name) << k;
        EXPECT_EQ(m.props[k].param, want[k].param) << k;
        EXPECT_EQ(m.props[k].enum_name, want[k].enum_name) << k;
        EXPECT_EQ(m.props[k].kind.tag, want[k].kind) << k;
        EXPECT_TRUE(json_strict_eq(m.props[k].default_value, want[k].dflt)) << k;
    }
    // A set named like its axis gives that axis the enum name with 2.
    const NodeId s2 = set("Size");
    component("Size=A", s2, 0, 0);
    EXPECT_EQ(model_of(s2).props[0].enum_name, "Size2");
    // A variant without a value for an axis takes the axis's first value.
    const NodeId s3 = set("Tag");
    component("Tone=Dark", s3, 10, 10);
    // The name Other holds no axis and value pair, so the set's one axis and its one value come
    // from Tone=Dark.
    const NodeId bare_variant = component("Other", s3, 0, 0);
    const ComponentCodeModel m3 = model_of(bare_variant);
    EXPECT_EQ(m3.component, bare_variant);
    EXPECT_EQ(m3.props[0].default_value, "Dark");
    // A plain frame, an id that belongs to no layer and a set without variants have no component
    // to write code for, so the lookup comes back empty.
    EXPECT_FALSE(dev_codegen_component_of(doc(), frame("F", 0, 0, 1, 1)));
    EXPECT_FALSE(dev_codegen_component_of(doc(), 987654));
    EXPECT_FALSE(dev_codegen_component_of(doc(), set("Empty")));
}

TEST_F(CodeModel, InstanceValuesAndTheirListing) {
    NodeId slot_frame = 0;
    const NodeId s = set("Button");
    const NodeId small = component("Size=Small", s, 0, 0);
    const NodeId large = component("Size=Large", s, 90, 0);
    // The definitions sit on the small variant while the instance's main is the large one, so its
    // values have to be looked up through the set's component and not through its own main.
    prop(small, "Label", PropText{"OK"});
    prop(small, "Content", PropSlot{});
    slot_frame = frame("Slot", 0, 0, 10, 10, small);
    edit(slot_frame).prop_refs_mut()["slot"] = "Content";
    const NodeId i = instance(large);
    const NodeId copy = frame("Slot", 0, 0, 10, 10, i);
    // The copy points back at the slot frame it stands for. Its "slot" override, added further
    // down, is what turns Content from false to true.
    edit(copy).source = slot_frame;
    const ComponentCodeModel m = model_of(i);
    auto values = dev_code_instance_prop_values(doc(), i, m);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (CodePropValues{{"Size", Json("Large")}, {"Content", Json(false)}, {"Label", Json("OK")}}));
    edit(copy).overrides_mut().insert("slot");
    // A number given to a text property comes back unchanged, without conversion to text.
    value(i, "Label", Json(3));
    values = dev_code_instance_prop_values(doc(), i, m);
    EXPECT_EQ(*values, (CodePropValues{{"Size", Json("Large")}, {"Content", Json(true)}, {"Label", Json(3)}}));
    // Index 2 is Label, after Size and Content. With no values passed, the listing leaves the
    // "value" key out altogether.
    EXPECT_EQ(dev_code_props_json(m, &*values)[2], json_parse(R"({"default":"OK","name":"Label","param":"label","type":"text","value":3})"));
    EXPECT_FALSE(dev_code_props_json(m, nullptr)[0].contains("value"));
    EXPECT_FALSE(dev_code_instance_prop_values(doc(), slot_frame, m));
}

TEST_F(CodeModel, LiteralsPerLanguage) {
    const NodeId c = component("Card");
    const NodeId other_set = set("Icon Set");
    const NodeId icon = component("Kind=Star", other_set, 0, 0);
    prop(c, "Kind", PropVariant{{"Primary", "default"}, "Primary"});
    prop(c, "Label", PropText{"a\n\"b\" $x"});
    prop(c, "Swap", PropInstanceSwap{icon, {}});
    // A variant property without options has no case to fall back on: React still writes the
    // string, and the other languages name a case Unknown in their own spelling.
    prop(c, "Empty", PropVariant{{}, ""});
    const ComponentCodeModel m = model_of(c);
    // Looks the property up by its name in the design. A name the model lacks gives "?", which
    // equals none of the expected literals.
    auto lit = [&](const char* name, const Json& v, CodeLanguage l) {
        for (const PropCodeModel& p : m.props)
            if (p.name == name) return dev_code_prop_literal(doc(), m, p, v, l);
        return std::string("?");
    };
    struct Case {
        const char* prop;
        Json value;
        const char* react;
        const char* leptos;
        const char* swift;
        const char* compose;
    };
    const NodeId f = frame("F", 0, 0, 1, 1);
    // React writes an option as a string even if the property lacks it, and "" for a value that
    // isn't text; the other three fall back to the default, Primary. A swap to the variant
    // Kind=Star uses the name of its set, IconSet. Swaps to a plain frame or to a missing layer
    // write the language's empty content, and the id may be a number or text.
    for (const auto& [p, v, react, leptos, swift, compose] : std::to_array<Case>({
             {"Kind", Json("default"), "\"default\"", "CardKind::Default", ".`default`", "CardKind.Default"},
             {"Kind", Json("nope"), "\"nope\"", "CardKind::Primary", ".primary", "CardKind.Primary"},
             {"Kind", Json(3), "\"\"", "CardKind::Primary", ".primary", "CardKind.Primary"},
             {"Empty", Json("x"), "\"x\"", "CardEmpty::Unknown", ".unknown", "CardEmpty.unknown"},
             {"Label", Json("a\n\"b\" $x"), "\"a\\n\\\"b\\\" $x\"", "\"a\\n\\\"b\\\" $x\"", "\"a\\n\\\"b\\\" $x\"",
              "\"a\\n\\\"b\\\" \\$x\""},
             {"Swap", Json(static_cast<std::uint64_t>(icon)), "<IconSet />", "|| view! { <IconSet /> }",
              "AnyView(IconSet())", "{ IconSet() }"},
             {"Swap", Json(std::to_string(f)), "null", "|| ()", "AnyView(EmptyView())", "{}"},
             {"Swap", Json(987654), "null", "|| ()", "AnyView(EmptyView())", "{}"},
         })) {
        EXPECT_EQ(lit(p, v, CodeLanguage::react), react) << p << v.dump();
        EXPECT_EQ(lit(p, v, CodeLanguage::leptos), leptos) << p << v.dump();
        EXPECT_EQ(lit(p, v, CodeLanguage::swiftui), swift) << p << v.dump();
        EXPECT_EQ(lit(p, v, CodeLanguage::compose), compose) << p << v.dump();
    }
    EXPECT_EQ(dev_react_prop_params(doc(), m),
              (std::vector<std::string>{"empty = \"\"", "kind = \"Primary\"", "label = \"a\\n\\\"b\\\" $x\"",
                                        "swap = <IconSet />"}));
}

}  // namespace
}  // namespace zelto
