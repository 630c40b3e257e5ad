/*
 * Checks how variables bound to a layer's properties are turned into file records. Bindings on the
 * layer itself become a list of entries, while those on a paint, gradient stop, effect or grid are
 * returned in separate maps keyed by position, to be attached to the item they belong to. The
 * writer must already know the file ids of variables, collections and modes, so each test fills
 * those tables by hand before writing. Bindings that can't be expressed produce a warning instead
 * of a record.
 */
#include "fig_writer_fixture.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// A document with one rectangle, one collection with two modes, and two variables in it: VA holds
// a number and VB a colour. The differing types let a test tell from a written record which
// variable it came from.
struct BoundDoc : PageDoc {
    NodeId rect = 0;
    BoundDoc() {
        Variables v;
        Collection c;
        c.id = "C";
        c.modes = {Mode{"m1", "Light"}, Mode{"m2", "Dark"}};
        v.collections.push_back(c);
        Variable a;
        a.id = "VA";
        a.name = "radius";
        a.collection = "C";
        a.resolvedType = VariableType::number;
        // Copied before the id, name and type are replaced, so both variables belong to the same
        // collection.
        Variable b = a;
        b.id = "VB";
        b.name = "brand";
        b.resolvedType = VariableType::color;
        v.variables.push_back(a);
        v.variables.push_back(b);
        doc.variables = v;
        rect = add(RectangleKind{}, "r");
    }
};

// Keeps the entries in written order and shows each as its field number and name, so a wrong order
// or a repeated field is visible in the comparison.
std::vector<std::string> entry_summary(const FigBindings& b) {
    std::vector<std::string> out;
    for (const auto& e : b.entries)
        out.push_back(std::to_string(e.find("nodeField")->as_uint()) + " " + std::string(e.find("variableField")->enum_name()));
    return out;
}

TEST(FigVariableBindings, NodeFieldsBecomeEntriesInPathOrder) {
    BoundDoc d;
    // The paths are handled in sorted order, so paddingVertical comes before topLeftRadius
    // although it is listed last. One path can give several entries: cornerRadius gives five, the
    // padding two and the single corner one, eight in all. The single corner repeats field 145
    // after the general radius wrote it. It is bound to "radius", which is VA's name and not its
    // id, so both ways of referring to a variable work.
    d.mut(d.rect).set_bound({{"cornerRadius", "VA"}, {"topLeftRadius", "radius"}, {"paddingVertical", "VA"}});
    FigWriter w(d.doc);
    w.variable_ids = {{"VA", 10}, {"VB", 11}};
    const FigBindings b = fig_write_variable_bindings(w, d.get(d.rect));
    EXPECT_EQ(entry_summary(b), (std::vector<std::string>{
                                    "20 CORNER_RADIUS", "145 RECTANGLE_TOP_LEFT_CORNER_RADIUS",
                                    "146 RECTANGLE_TOP_RIGHT_CORNER_RADIUS", "147 RECTANGLE_BOTTOM_LEFT_CORNER_RADIUS",
                                    "148 RECTANGLE_BOTTOM_RIGHT_CORNER_RADIUS", "210 STACK_PADDING_TOP",
                                    "234 STACK_PADDING_BOTTOM", "145 RECTANGLE_TOP_LEFT_CORNER_RADIUS"}));
    // The number 10 comes from the id table set above, and FLOAT from the variable's own type.
    EXPECT_EQ(kiwi_value_debug(*b.entries[0].find("variableData")),
              "Object([(\"value\", Object([(\"alias\", Object([(\"guid\", Object([(\"sessionID\", Uint(1)), "
              "(\"localID\", Uint(10))]))]))])), (\"dataType\", Enum(\"ALIAS\")), (\"resolvedDataType\", Enum(\"FLOAT\"))])");
    EXPECT_TRUE(w.warnings.empty());
}

TEST(FigVariableBindings, ItemBindingsAndTheirWarnings) {
    BoundDoc d;
    // Both "fills" and "fills/0/color" aim at the first fill. The longer path sorts later, so the
    // colour variable replaces the number. The two stroke paths, one with a letter for an index
    // and one that names no property, must not add a colour.
    d.mut(d.rect).set_bound({{"fills", "VA"},
                             {"fills/0/color", "VB"},
                             {"strokes/x/color", "VB"},
                             {"strokes/0", "VB"},
                             {"fills/1/stops/2/color", "VB"},
                             {"effects/0/radius", "VA"},
                             {"effects/0/blur", "VA"},
                             {"layoutGrids/1/gutter", "VA"},
                             {"opacity", "missing"}});
    FigWriter w(d.doc);
    w.variable_ids = {{"VA", 10}, {"VB", 11}};
    const FigBindings b = fig_write_variable_bindings(w, d.get(d.rect));
    ASSERT_EQ(b.paint_colors.size(), 1u);
    EXPECT_EQ(b.paint_colors.begin()->second.find("resolvedDataType")->enum_name(), "COLOR") << "the later path wins";
    EXPECT_TRUE(b.stop_colors.contains(std::tuple{FigPaintList::fills, std::size_t{1}, std::size_t{2}}));
    EXPECT_TRUE(b.effect_fields.contains(std::pair{std::size_t{0}, std::string("radius")}));
    EXPECT_TRUE(b.grid_fields.contains(std::pair{std::size_t{1}, std::string("gutter")}));
    // The opacity binding names a variable that doesn't exist, so it leaves no entry, only the
    // second warning.
    EXPECT_TRUE(b.entries.empty());
    EXPECT_EQ(w.warnings, (std::vector<std::string>{
                              "variables bound to properties the format has no field for were written as their values",
                              "bindings to variables that aren't in the document were written as their values"}));
}

// Writes the whole layer to check that each binding ends up in its proper place: the colour on the
// paint itself, and only the opacity in the layer's own map, which therefore has one entry.
TEST(FigVariableBindings, BoundPaintsAndModesReachTheFile) {
    BoundDoc d;
    d.mut(d.rect).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    d.mut(d.rect).set_bound({{"fills/0/color", "VB"}, {"opacity", "VA"}});
    // The second pair names a collection the document lacks. It is dropped with a warning, and the
    // valid pair is still written.
    d.mut(d.rect).set_var_modes({{"C", "m2"}, {"Gone", "m1"}});
    FigWriter w(d.doc);
    w.variable_ids = {{"VA", 10}, {"VB", 11}};
    w.collection_ids = {{"C", 5}};
    // A mode is looked up by collection and mode together. The collection's number 5 and the
    // mode's number 3 reappear below as local ids, under session 1 and session 2.
    w.mode_ids = {{{"C", "m2"}, 3}};
    const FigFields f = write_layer(w, d.rect);
    EXPECT_TRUE(field(f, "fillPaints")->items()[0].find("colorVar"));
    EXPECT_EQ(field(f, "variableConsumptionMap")->find("entries")->items().size(), 1u);
    EXPECT_EQ(dbg(field(f, "variableModeBySetMap")),
              "Object([(\"entries\", Array([Object([(\"variableSetID\", Object([(\"guid\", Object([(\"sessionID\", "
              "Uint(1)), (\"localID\", Uint(5))]))])), (\"variableModeID\", Object([(\"sessionID\", Uint(2)), "
              "(\"localID\", Uint(3))]))])]))])");
    EXPECT_EQ(w.warnings, std::vector<std::string>{"variable modes of collections that aren't in the document were left out"});
}

}  // namespace
}  // namespace zelto
