// Arguments a command would neither act on nor refuse are refused, naming the argument, and leave
// the document as it was: a script or plugin can't tell a success that did nothing from an edit.
#include <gtest/gtest.h>

#include <string>

#include "core/tests/layers_fixture.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto {
namespace {

using test::args_of;

// The cases share one engine. That works because a refusal leaves the document alone, so the
// counts quoted in the messages, such as the 2 fills, hold for each case whatever ran before it.
TEST(RefusedNoOps, EachNamesTheArgumentAndChangesNothing) {
    test::Layers l;
    Engine e = test::layers_engine(l);
    const Json rect = test::ids({l.rect}), text = test::ids({l.text}), vector = test::ids({l.vector}),
               frame = test::ids({l.frame});
    // Gives the rectangle one effect and one export setting, and a second fill beside the one it
    // has. The index checks below need lists that are not empty, so that a refusal comes from the
    // index and not from a missing list.
    for (const char* cmd : {"fill.add", "effect.add", "export.add"})
        ASSERT_TRUE(e.execute(cmd, args_of({{"ids", rect}}))) << cmd;
    ASSERT_TRUE(e.execute("grid.add", args_of({{"ids", frame}})));
    // A command, its arguments and the complete error text. The text is compared whole, so a
    // change to a message's wording has to be made here as well.
    struct Case {
        const char* cmd;
        Json args;
        std::string error;
    };
    const std::string inv = "invalid parameters for ";
    // Indexes count from zero, so with one effect, grid or export setting, index 1 is the first
    // one past the end. The name in backticks after the prefix is not in every case the command's
    // own: fill.remove reports as `fill`, and text.bold and text.setVariations both report as
    // `text`.
    const Case cases[] = {
        {"fill.remove", args_of({{"ids", rect}, {"index", 5}}), inv + "`fill`: `index` is past the end: no fill 5 (the layer has 2)"},
        {"effect.remove", args_of({{"ids", rect}, {"index", 1}}),
         inv + "`effect.remove`: `index` is past the end: no effect 1 (the layer has 1)"},
        {"effect.set", args_of({{"ids", rect}, {"index", 3}, {"effect", args_of({{"type", "layerBlur"}})}}),
         inv + "`effect.set`: `index` is past the end: no effect 3 (the layer has 1)"},
        {"grid.remove", args_of({{"ids", frame}, {"index", 1}}),
         inv + "`grid.remove`: `index` is past the end: no layout grid 1 (the layer has 1)"},
        {"export.update", args_of({{"ids", rect}, {"index", 1}, {"format", "png"}}),
         inv + "`export.update`: `index` is past the end: no export setting 1 (the layer has 1)"},
        {"text.style", args_of({{"ids", text}, {"start", 9}, {"fontSize", 20}}),
         inv + "`text.style`: `start` is past the end of the text (5 characters)"},
        {"text.style", args_of({{"ids", text}, {"start", 4}, {"end", 1}, {"fontSize", 20}}),
         inv + "`text.style`: `start` comes after `end`"},
        {"text.bold", args_of({{"ids", rect}}), inv + "`text`: `ids`: no text layer is named or inside one named"},
        {"text.setVariations", args_of({{"ids", rect}, {"variations", args_of({{"wght", 600}})}}),
         inv + "`text`: `ids`: no text layer is named or inside one named"},
        {"vector.offset", args_of({{"ids", test::ids({l.ellipse})}, {"offset", 2147483648.0}}),
         inv + fmt::format("`vector.offset`: layer {} \"Ellipse\" can't be offset: the outline would be too large or too "
                           "complex",
                           l.ellipse)},
        {"vector.offset", args_of({{"ids", test::ids({l.vector, l.group})}, {"offset", 2}}),
         inv + "`vector.offset`: `ids`: none of these layers can be offset (open paths, layers with children and "
               "components are left alone)"},
        {"proto.settings", args_of({{"background", "NaN"}}),
         inv + R"(`proto.settings`: `background` must be a colour ("#RRGGBB", [r, g, b] or {r, g, b}))"},
        {"proto.settings", args_of({{"background", 12}}),
         inv + R"(`proto.settings`: `background` must be a colour ("#RRGGBB", [r, g, b] or {r, g, b}))"},
        {"text.maxLines", args_of({{"ids", text}, {"lines", -1}}), inv + "`text.maxLines`: `lines` must be 0 (no limit) or more"},
        {"transform.scale", args_of({{"ids", rect}, {"factor", true}}), inv + "`transform.scale`: `factor` must be a number"},
        {"variable.bind", args_of({{"ids", rect}, {"field", "opacity"}, {"variable", Json::array()}}),
         inv + "`variable.bind`: `variable` must be a variable's id or name (null unbinds)"},
    };
    for (const Case& c : cases) {
        // Taken again for each case, so a failure points at the command that changed the document
        // and not at a later one.
        const DocPtr before = engine_current_tab(e)->document;
        const auto r = e.execute(c.cmd, c.args);
        // error_text gives "ok" for a success, so this comparison also fails when a command
        // accepts its arguments.
        EXPECT_EQ(test::error_text(r), c.error) << c.cmd << ' ' << c.args.dump();
        // Compares the contents of the two versions, and reads the tab's document afresh after the
        // command, since an edit may have put another document there.
        EXPECT_TRUE(engine_document_eq(*before, *engine_current_tab(e)->document)) << c.cmd;
    }

    // In vector edit mode: segments past the network's end, listed points that are no points.
    ASSERT_TRUE(e.execute("vector.edit.begin", args_of({{"id", l.vector}})));
    // The layer has 2 segments and 3 points, so the valid point indexes are 0 to 2. The vertices
    // lists hold a string or null where an index belongs; skipping such items would leave an empty
    // list and a success that did nothing. Deleting has a message of its own, while moving and
    // smoothing share one.
    const Case editing[] = {
        {"vector.edit.bend", args_of({{"segment", 999999}, {"x", 0}, {"y", 0}}),
         inv + "`vector.edit.bend`: `segment` is past the end: no segment 999999 (the layer has 2)"},
        {"vector.edit.setHandle", args_of({{"segment", 999999}, {"x", 0}, {"y", 0}}),
         inv + "`vector.edit.setHandle`: `segment` is past the end: no segment 999999 (the layer has 2)"},
        {"vector.edit.moveVertices", args_of({{"vertices", Json::array({"a"})}, {"dx", 5}}),
         inv + "`vector`: `vertices` must list point indexes of the layer (0 to 2)"},
        {"vector.edit.smooth", args_of({{"vertices", Json::array({nullptr})}}),
         inv + "`vector`: `vertices` must list point indexes of the layer (0 to 2)"},
        {"vector.edit.delete", args_of({{"vertices", Json::array({"a"})}}),
         inv + "`vector.edit.delete`: `vertices` must list indexes of the layer's points (below 3)"},
    };
    for (const Case& c : editing) {
        // Read after the edit mode was entered, so whatever entering it may do to the document is
        // not counted against the commands.
        const DocPtr before = engine_current_tab(e)->document;
        EXPECT_EQ(test::error_text(e.execute(c.cmd, c.args)), c.error) << c.cmd << ' ' << c.args.dump();
        EXPECT_TRUE(engine_document_eq(*before, *engine_current_tab(e)->document)) << c.cmd;
    }
    ASSERT_TRUE(e.execute("vector.edit.end", Json::object()));

    // While editing text: keys it doesn't know, and text to type that is no text.
    ASSERT_TRUE(e.execute("text.edit.begin", args_of({{"id", l.text}, {"caret", 2}})));
    // One copy serves both loops below, and the comparison after them covers every key and every
    // typed value together.
    const DocPtr before = engine_current_tab(e)->document;
    // The wording is left open here: an unknown key name and a number in place of a name must each
    // be refused, with whatever message.
    for (const Json& key : {Json("Banana"), Json(7)})
        EXPECT_NE(test::error_text(e.execute("text.edit.key", args_of({{"key", key}}))), "ok") << key.dump();
    // Covers each JSON kind other than a string, and both an empty and a filled array. A number is
    // refused as well, not typed as its digits.
    for (const Json& typed : {Json::object(), Json(nullptr), Json::array(), Json::array({1, 2}), Json(true), Json(12.5)})
        EXPECT_EQ(test::error_text(e.execute("text.edit.insert", args_of({{"text", typed}}))),
                  inv + "`text.edit.insert`: `text` must be a string")
            << typed.dump();
    EXPECT_TRUE(engine_document_eq(*before, *engine_current_tab(e)->document));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// A value of another kind for a name, a text, a path or a size is refused, naming the key, where it
// was written as its JSON text or read as the default.
TEST(RefusedNoOps, ValuesOfAnotherKindForNamesTextsPathsAndSizes) {
    // Set up before any command runs, because the save cases pass bare names as paths. A file
    // written by mistake then lands in the scratch folder, where the checks near the end look for
    // it.
    const test::WorkInTempDir scratch("zelto-refused-kinds");
    test::Layers l;
    Engine e = test::layers_engine(l);
    const Json rect = test::ids({l.rect});
    const auto component = e.execute("component.create", args_of({{"ids", test::ids({l.frame})}}));
    ASSERT_TRUE(component) << cmd_error_fmt(component.error());
    // The new component is found through the selection, which component.create leaves on it. The
    // id is needed so that component.addProperty is refused for its name and not for its target.
    const NodeId comp = engine_current_tab(e)->selection.at(0);
    const std::string inv = "invalid parameters for ";
    struct Case {
        const char* cmd;
        Json args;
        std::string error;
    };
    // A vector rather than an array, because the loop below adds ten more cases. Creating text and
    // shapes goes through `node.create`, so that is the name their errors carry instead of the
    // command that was called.
    std::vector<Case> cases = {
        {"text.create", args_of({{"text", 1e308}}), inv + "`node.create`: `text` must be a string"},
        {"text.create", args_of({{"characters", true}}), inv + "`node.create`: `characters` must be a string"},
        {"shape.rectangle", args_of({{"name", -1}}), inv + "`node.create`: `name` must be a string"},
        {"object.rename", args_of({{"ids", rect}, {"name", -1}}), inv + "`object.rename`: `name` must be a string"},
        {"component.addProperty", args_of({{"id", comp}, {"name", 1e308}, {"type", "boolean"}}),
         inv + "`component.addProperty`: `name` must be a string"},
        {"file.save", args_of({{"path", true}}), inv + "`file.save`: `path` must be a string"},
        {"file.saveAs", args_of({{"path", 12}}), inv + "`file.saveAs`: `path` must be a string"},
        {"transform.resize", args_of({{"ids", rect}, {"width", true}}), inv + "`transform.resize`: `width` must be a number"},
    };
    // Five bad values for each of two keys. The strings are refused for what they say and not for
    // being strings: the text "12" is accepted as a number further down.
    for (const Json& bad : {Json(true), Json("NaN"), Json(""), Json::array(), Json::object()})
        for (const char* key : {"x", "width"})
            cases.push_back({"shape.rectangle", args_of({{key, bad}}), inv + fmt::format("`node.create`: `{}` must be a number", key)});
    for (const Case& c : cases) {
        const DocPtr before = engine_current_tab(e)->document;
        EXPECT_EQ(test::error_text(e.execute(c.cmd, c.args)), c.error) << c.cmd << ' ' << c.args.dump();
        // The arguments are printed too, since many cases use the same command and its name alone
        // would not tell them apart.
        EXPECT_TRUE(engine_document_eq(*before, *engine_current_tab(e)->document)) << c.cmd << ' ' << c.args.dump();
    }
    // Comparing documents says nothing about the disk, so the two refused saves are checked here.
    // The names are what the values true and 12 would give if they were turned into text and used
    // as paths.
    EXPECT_FALSE(std::filesystem::exists(scratch.scratch.path / "true"));
    EXPECT_FALSE(std::filesystem::exists(scratch.scratch.path / "12.zelto"));
    // A number's text has one form: digits (a minus, a point), no unit, sign or space.
    EXPECT_EQ(test::error_text(e.execute("shape.rectangle", args_of({{"x", "12"}, {"width", "40.5"}}))), "ok");
    // Each of these starts with or contains a readable number, so a lenient parser would take 12,
    // 5 or 1 from them. The exponent form is refused as text, although JSON allows it in a number.
    for (const char* bad : {"12px", " 12 ", "+5", "1e5"})
        EXPECT_EQ(test::error_text(e.execute("shape.rectangle", args_of({{"x", bad}}))),
                  inv + "`node.create`: `x` must be a number")
            << bad;
    // Node ids given as text follow the same strict form, so "+2" does not stand for node 2. The
    // message counts items from zero, which makes the first one item 0.
    EXPECT_EQ(test::error_text(e.execute("transform.move", args_of({{"ids", Json::array({"+2"})}, {"dx", 1}}))),
              inv + "`transform.move`: `ids` must be an array of node ids (item 0 is not one)");
}

}  // namespace
}  // namespace zelto
