/*
 * Writes a whole document that has styles and variables but no layers of its own, then looks at
 * the records placed under the internal-only canvas. They must come as styles, then variable sets,
 * then variables, with sort positions that follow that order. The variables carry values and
 * scopes the format can't hold as they are, to show what is replaced, dropped or reported.
 */
#include <cmath>

#include "fig_writer_fixture.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// Returns pointers into root's nodeChanges, so root must outlive the result. The canvas is found
// in a first pass so that the second works wherever the canvas stands in the list; with no such
// canvas the result is empty.
std::vector<const KiwiValue*> children_of_canvas(const KiwiValue& root) {
    std::vector<const KiwiValue*> out;
    const auto& nodes = root.find("nodeChanges")->items();
    std::optional<std::uint64_t> canvas;
    for (const auto& n : nodes)
        if (n.find("internalOnly")) canvas = n.find("guid")->find("localID")->as_uint();
    for (const auto& n : nodes)
        if (const auto* p = n.find("parentIndex"); p && canvas && p->find("guid")->find("sessionID")->as_uint() == 1 &&
                                                  p->find("guid")->find("localID")->as_uint() == *canvas)
            out.push_back(&n);
    return out;
}

TEST(FigInternalCanvas, StylesSetsAndVariablesInOrder) {
    Document doc = doc_new_document("D");
    Style text{"S:t", "Heading", "Big", StyleText{}, {}};
    Style effect{"S:e", "Shadow", "", StyleEffect{{Effect{DropShadow{}, true}}}, {}};
    doc.styles = std::vector<Style>{text, effect};
    Variables vars;
    vars.collections.push_back(Collection{"C", "Theme", {Mode{"m1", "Light"}, Mode{"m2", "Dark"}, Mode{"m3", "Dim"}}, std::nullopt});
    Variable s;
    s.id = "V1";
    s.name = "label";
    s.collection = "C";
    s.resolvedType = VariableType::string;
    // The length is given because a plain literal would end at the NUL. The writer drops that
    // character, so "ab" is expected.
    s.values = {{"m2", std::string("a\0b", 3)}};
    s.scopes = std::vector<std::string>{};
    // Copies the first variable, so it keeps collection "C" unless changed.
    Variable n = s;
    n.id = "V2";
    n.name = "size";
    n.resolvedType = VariableType::number;
    // Neither value fits a written float: infinity becomes 0, and 1e40, beyond the float range, is
    // held to 1e30.
    n.values = {{"m1", INFINITY}, {"m2", 1e40}};
    n.scopes = std::vector<std::string>{"GAP", "nope"};
    n.hiddenFromPublishing = true;
    Variable lost = s;
    lost.id = "V3";
    // No collection has this id, so the variable is left out, which makes five records: two
    // styles, one set, two variables.
    lost.collection = "Gone";
    vars.variables.push_back(s);
    vars.variables.push_back(n);
    vars.variables.push_back(lost);
    doc.variables = vars;

    FigWriter w(doc);
    const KiwiValue root = fig_write_document(w);
    const auto kids = children_of_canvas(root);
    ASSERT_EQ(kids.size(), 5u);
    const char* types[] = {"TEXT", "ROUNDED_RECTANGLE", "VARIABLE_SET", "VARIABLE", "VARIABLE"};
    for (std::size_t i = 0; i < kids.size(); ++i) {
        EXPECT_EQ(kids[i]->find("type")->enum_name(), types[i]) << i;
        // Positions count from 1, so the first record gets fig_position_string(1).
        EXPECT_EQ(kids[i]->find("sortPosition")->as_str(), fig_position_string(i + 1)) << i;
    }
    EXPECT_EQ(kids[0]->find("textData")->find("characters")->as_str(), "Ag");
    EXPECT_EQ(kids[0]->find("fillPaints")->items().size(), 1u) << "solid black for a style without fills";
    EXPECT_EQ(dbg(kids[0]->find("description")), "Str(\"Big\")");
    EXPECT_EQ(names(*kids[1])[names(*kids[1]).size() - 2], "fillPaints") << "an empty fill list before the effects";
    EXPECT_EQ(kids[2]->find("variableSetModes")->items().size(), 3u);
    const auto& label_values = kids[3]->find("variableDataValues")->find("entries")->items();
    // Only m2 has a value; modes without one get no entry and no default.
    ASSERT_EQ(label_values.size(), 1u);
    EXPECT_EQ(dbg(label_values[0].find("variableData")->find("value")), "Object([(\"textValue\", Str(\"ab\"))])");
    // An empty scope list is written as an empty array, and a list with an unknown name keeps the
    // names that are known.
    EXPECT_EQ(dbg(kids[3]->find("variableScopes")), "Array([])");
    const auto& size_values = kids[4]->find("variableDataValues")->find("entries")->items();
    ASSERT_EQ(size_values.size(), 2u);
    EXPECT_EQ(dbg(size_values[0].find("variableData")->find("value")), "Object([(\"floatValue\", Float(0.0))])");
    EXPECT_EQ(dbg(size_values[1].find("variableData")->find("value")), "Object([(\"floatValue\", Float(1e+30))])");
    EXPECT_EQ(dbg(kids[4]->find("variableScopes")), "Array([Enum(\"GAP\")])");
    EXPECT_EQ(w.warnings, (std::vector<std::string>{"variable scopes the format has no name for were left out",
                                                    "variables' publishing, code syntax and inheritance settings were left out",
                                                    "variables whose collection isn't in the document were left out"}));
}

}  // namespace
}  // namespace zelto
