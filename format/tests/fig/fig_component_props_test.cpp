/*
 * Checks how component properties are written: their definitions on the component, the references
 * that layers make to them, and the modes and scopes of variables. Definitions and references meet
 * through prop_def_ids, which maps a property's name and type to a number, so the tests fill that
 * table before they write. Ids made this way carry session 2, while shared styles elsewhere carry
 * session 1.
 */
#include "fig_writer_fixture.hpp"

namespace zelto {
namespace {

using namespace fig_test;

TEST(FigComponentProps, DefinitionsInNameOrderAndVariantsLeftOut) {
    PageDoc d;
    ComponentKind kind;
    // Added as Show, Label, Size, so the expected Label before Show is the order of names. Size
    // has no id in the table below and no definition in the result.
    kind.props.emplace("Show", PropBoolean{true});
    kind.props.emplace("Label", PropText{"Yes"});
    kind.props.emplace("Size", PropVariant{});
    const NodeId comp = d.add(kind, "c");
    FigWriter w(d.doc);
    w.prop_def_ids = {{{"Label", "TEXT"}, 1}, {{"Show", "BOOL"}, 2}};
    const FigFields f = write_layer(w, comp);
    EXPECT_EQ(dbg(field(f, "componentPropDefs")),
              "Array([Object([(\"id\", Object([(\"sessionID\", Uint(2)), (\"localID\", Uint(1))])), (\"name\", "
              "Str(\"Label\")), (\"initialValue\", Object([(\"textValue\", Object([(\"characters\", Str(\"Yes\"))]))])), "
              "(\"type\", Enum(\"TEXT\"))]), Object([(\"id\", Object([(\"sessionID\", Uint(2)), (\"localID\", Uint(2))])), "
              "(\"name\", Str(\"Show\")), (\"initialValue\", Object([(\"boolValue\", Bool(true))])), (\"type\", "
              "Enum(\"BOOL\"))])])");
}

TEST(FigComponentProps, InstanceSwapDefaultsAndReferences) {
    PageDoc d;
    const NodeId icon = d.add(ComponentKind{}, "icon");
    FigWriter w(d.doc);
    w.prop_def_ids = {{{"Icon", "INSTANCE_SWAP"}, 4}, {{"Show", "BOOL"}, 2}, {{"Label", "TEXT"}, 1}};
    // An instance swap's default must point at a layer that has been given an id. The icon has
    // none yet, so no definition comes back; once layer_ids knows it, the same property is
    // written.
    EXPECT_FALSE(fig_write_prop_def(w, "Icon", PropInstanceSwap{icon, {}})) << "its default isn't written";
    w.layer_ids.emplace(icon, 9);
    EXPECT_TRUE(fig_write_prop_def(w, "Icon", PropInstanceSwap{icon, {icon}}));
    const NodeId text = d.add(TextData{}, "t");
    // The references are given in another order than they are written in: characters, main
    // component, then visibility. The slot reference gives no entry, just a warning, so four
    // become three.
    d.mut(text).set_prop_refs({{"visible", "Show"}, {"characters", "Label"}, {"slotContent", "Slot"}, {"mainComponent", "Icon"}});
    // A second writer keeps its warnings apart from those of the first; the definition ids must be
    // copied over for the references to resolve.
    FigWriter w2(d.doc);
    w2.prop_def_ids = w.prop_def_ids;
    const FigFields f = write_layer(w2, text);
    const auto& entries = field(f, "parameterConsumptionMap")->find("entries")->items();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(dbg(entries[0].find("variableField")), "Enum(\"TEXT_DATA\")") << "characters first";
    EXPECT_EQ(dbg(entries[1].find("variableField")), "Enum(\"OVERRIDDEN_SYMBOL_ID\")");
    EXPECT_EQ(dbg(&entries[2]),
              "Object([(\"variableData\", Object([(\"value\", Object([(\"propRefValue\", Object([(\"defId\", "
              "Object([(\"sessionID\", Uint(2)), (\"localID\", Uint(2))]))]))])), (\"dataType\", Enum(\"PROP_REF\")), "
              "(\"resolvedDataType\", Enum(\"BOOLEAN\"))])), (\"variableField\", Enum(\"VISIBLE\"))])");
    EXPECT_EQ(w.warnings, std::vector<std::string>{"preferred values of instance swap properties were left out"});
    EXPECT_EQ(w2.warnings, std::vector<std::string>{"slot layers were written as plain layers"});
}

TEST(FigComponentProps, ModePositionsAndScopes) {
    const std::map<std::pair<std::string, std::string>, std::uint32_t> modes{{{"C", "b"}, 7}, {{"C", "c"}, 8}};
    // Mode "a" has no number in the table, so nothing is written for it.
    EXPECT_FALSE(fig_write_variable_set_mode("C", Mode{"a", "A"}, 0, modes));
    EXPECT_EQ(fig_write_variable_set_mode("C", Mode{"b", "B"}, 1, modes)->find("sortPosition")->as_str(), "!!!\"");
    // The written mode is a temporary that dies with this statement, so its text is copied into a
    // string first. Position 188 is 2 * 94, hence "!!#!", spelled below by character codes.
    const std::string at188(fig_write_variable_set_mode("C", Mode{"c", "C"}, 188, modes)->find("sortPosition")->as_str());
    EXPECT_EQ(at188, (std::string{char(33), char(33), char(35), char(33)}));
    std::vector<std::string> got;
    // A name without a counterpart yields nothing and is skipped, which leaves two results from
    // four names.
    for (const char* s : {"ALL_FILLS", "stroke_color", "STROKE_COLOR", "STROKE"})
        if (auto n = fig_variable_scope_name(s)) got.emplace_back(*n);
    EXPECT_EQ(got, (std::vector<std::string>{"ALL_FILLS", "STROKE"}));
}

}  // namespace
}  // namespace zelto
