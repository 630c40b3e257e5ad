// The variables road as a control-channel script: a Theme with Light and Dark, variables of the
// four types and an alias, fill and opacity bindings in and out of a frame set to Dark, a value
// change followed, a mode added and removed, a bound variable deleted, the CSS export of the theme
// and a JSON export imported back adding nothing. Each edit is one undo step, and the runner
// answers the same lines identically.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "script_steps.hpp"

namespace zelto {
namespace {

using namespace test::script_words;

// The steps build on each other: later ones name collections, variables and layers that earlier
// ones made, and the expected values depend on all edits so far. Moving or inserting a step can
// therefore change the CSS text and the import counts near the end.
TEST(VarScript, ThemeBindingsModesExportAndImport) {
    // Carries the JSON text from the export step to the import step. Both lambdas capture it by
    // reference, so it has to outlive the run.
    std::string exported;
    // The import step builds its arguments in a lambda because the exported text is still empty
    // while this list is being constructed.
    const std::vector<ScriptStep> steps = {
        {"variable.createCollection", with(R"({"name":"Theme","modes":["Light","Dark"]})"), nullptr},
        {"variable.createCollection", with(R"({"name":"Flags","modes":["Default"]})"), nullptr},
        {"variable.create", with(R"({"collection":"Theme","name":"Color/Background","type":"color","values":{"Light":"#FFFFFF","Dark":[0,0,0,0.5]}})"), nullptr},
        {"variable.create", with(R"({"collection":"Theme","name":"Radius","type":"number","values":{"Light":4,"Dark":2}})"), nullptr},
        {"variable.create", with(R"({"collection":"Theme","name":"Accent","type":"color","value":{"alias":"Color/Background"}})"), nullptr},
        {"variable.create", with(R"({"collection":"Flags","name":"Alpha","type":"number","value":50})"), nullptr},
        {"variable.create", with(R"({"collection":"Flags","name":"Label","type":"string","value":"Hi"})"), nullptr},
        {"variable.create", with(R"({"collection":"Flags","name":"Shown","type":"boolean","value":true})"), nullptr},
        {"node.create", with(R"({"type":"frame","x":0,"y":0,"width":200,"height":200,"name":"Card"})"), made("frame")},
        {"node.create", with(R"({"type":"rectangle","x":10,"y":10,"width":50,"height":50,"parent":{frame}})"), made("in")},
        {"node.create", with(R"({"type":"rectangle","x":300,"y":0,"width":50,"height":50})"), made("out")},
        {"variable.bind", with(R"({"ids":[{in}],"field":"fill","variable":"Color/Background"})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_EQ(fill(d, n["in"]), (Color{1, 1, 1, 1})); }},
        {"variable.bind", with(R"({"ids":[{in},{out}],"field":"opacity","variable":"Alpha"})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_FLOAT_EQ(at(d, n["out"]).opacity, 0.5f); }},
        {"variable.bind", with(R"({"ids":[{out}],"field":"fill","variable":"Accent"})"), nullptr},
        {"variable.bind", with(R"({"ids":[{in}],"field":"cornerRadius","variable":"Radius"})"), nullptr},
        {"variable.setMode", with(R"({"ids":[{frame}],"collection":"Theme","mode":"Dark"})"),
         [](const Document& d, const Json&, Names& n) {
             // The inner rectangle has no mode of its own and takes Dark from its parent frame, so
             // the colour is the Dark value with alpha 0.5.
             EXPECT_EQ(fill(d, n["in"]), (Color{0, 0, 0, 0.5f}));
             // The outer rectangle is not under the frame and stays in Light. Its fill goes
             // through the alias Accent to Color/Background, which gives white.
             EXPECT_EQ(fill(d, n["out"]), (Color{1, 1, 1, 1}));
             // Radius is 4 in Light and 2 in Dark, so a 2 here shows that the inherited mode
             // reaches number fields as well as colours.
             EXPECT_EQ(at(d, n["in"]).corners().radii[0], 2);
         }},
        {"variable.set", with(R"({"variable":"Radius","mode":"Dark","value":1.125})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_EQ(at(d, n["in"]).corners().radii[0], 1.125); }},
        {"variable.addMode", with(R"({"collection":"Theme","name":"Dim"})"), nullptr},
        {"variable.setMode", with(R"({"ids":[{out}],"collection":"Theme","mode":"Dim"})"), nullptr},
        {"variable.removeMode", with(R"({"collection":"Theme","mode":"Dim"})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_TRUE(at(d, n["out"]).var_modes().empty()); }},
        {"variable.create", with(R"({"collection":"Flags","name":"Temp","type":"number","value":30})"), nullptr},
        {"variable.bind", with(R"({"ids":[{out}],"field":"opacity","variable":"Temp"})"), nullptr},
        {"variable.delete", with(R"({"variable":"Temp"})"),
         [](const Document& d, const Json&, Names& n) {
             // Binding Temp took the place of Alpha on this field. Deleting Temp leaves its last
             // value in the layer, 30 / 100 = 0.3, and does not bring back the 0.5 that Alpha
             // gave.
             EXPECT_FLOAT_EQ(at(d, n["out"]).opacity, 0.3f);
             // The binding has to go along with the variable, or the layer would keep a reference
             // to a deleted one.
             EXPECT_FALSE(at(d, n["out"]).bound().contains("opacity"));
         }},
        {"variable.export", with(R"({"collections":["Theme"],"format":"css"})"),
         [](const Document&, const Json& r, Names&) {
             // Light, the first mode, fills the :root block and Dark gets a data-theme selector;
             // Dim was removed earlier and has no block. Names are lowercased with the slash
             // turned into a hyphen, the alias stays a var() reference in both blocks, and the
             // Dark radius 1.125 is written with two decimals as 1.13.
             EXPECT_EQ(r["text"], "/* Theme \u00b7 Light */\n:root {\n  --color-background: #FFFFFF;\n  --radius: 4;\n"
                                  "  --accent: var(--color-background);\n}\n/* Theme \u00b7 Dark */\n"
                                  "[data-theme=\"Dark\"] {\n  --color-background: rgba(0, 0, 0, 0.50);\n"
                                  "  --radius: 1.13;\n  --accent: var(--color-background);\n}\n");
         }},
        {"variable.export", with("{}"), [&](const Document&, const Json& r, Names&) { exported = r["text"]; }},
        {"variable.import", [&](const Names&) { return Json{{"variables", exported}}.dump(); },
         [](const Document&, const Json& r, Names&) {
             // The export without arguments covers both collections: three variables in Theme and
             // Alpha, Label and Shown in Flags make the 6 updated. Temp is already deleted and
             // does not count. Zero new collections and variables shows that the import matched
             // the existing ones instead of duplicating them.
             EXPECT_EQ(r, json_parse(R"({"collections":0,"variables":0,"updated":6,"warnings":[]})"));
         }},
    };

    test::run_script_on_new_document(steps, "variables");
}

}  // namespace
}  // namespace zelto
