// The variable commands through the executor: collections and modes, variables and values,
// bindings and layer modes, details, with their checks in order and one undo step each.
#include <gtest/gtest.h>

#include "var_fixture.hpp"

namespace zelto {
namespace {

using test::args_of;

// Runs variable commands by name through the fixture with JSON arguments, then reads the document
// to see what each one left behind. `run` carries out a command and hands back its result, while
// `err` gives "ok" or the exact refusal text, so the wording of messages and the order of checks
// are part of what is pinned. Names in the arguments stand for collections, modes and variables,
// and stored state is checked by id. Where a command can't set up the state needed, such as
// inheritance, a test writes to the document through `doc_mut`. Steps inside a test build on each
// other, so ids, free names and mode numbers depend on the calls before them.
struct VarCommands : test::VarFixture {
    // Takes the arguments as JSON text, so a table row can hold wrong types or nulls exactly as a
    // caller would send them. The result is "ok" when the command is accepted.
    std::string e(const char* cmd, const char* args) { return err(cmd, json_parse(args)); }
};

TEST_F(VarCommands, CollectionsAndTheirModes) {
    // Leaving out `modes` gives one mode called "Mode 1", whose id is the collection's id followed
    // by /mode1.
    EXPECT_EQ(run("variable.createCollection", args_of({{"name", "A"}})), json_parse(R"({"id":"VariableCollectionId:1"})"));
    EXPECT_EQ(col("VariableCollectionId:1").modes, (std::vector<Mode>{{"VariableCollectionId:1/mode1", "Mode 1"}}));
    const std::string b = run("variable.createCollection", json_parse(R"({"name":"B","modes":["X","Y"]})"))["id"];
    EXPECT_EQ(col(b).modes, (std::vector<Mode>{{b + "/mode1", "X"}, {b + "/mode2", "Y"}}));
    // An empty list is not the same as a missing one: the collection really ends up with no modes.
    // An empty name is accepted here too.
    const std::string empty = run("variable.createCollection", json_parse(R"({"name":"","modes":[]})"))["id"];
    EXPECT_TRUE(col(empty).modes.empty());
    // Both parameters have the wrong type, and only `name` is reported, so it is checked before
    // `modes`.
    EXPECT_EQ(e("variable.createCollection", R"({"name":5,"modes":"X"})"),
              "invalid parameters for `variable.createCollection`: `name` must be a string");
    // Same names are accepted on create but refused on rename.
    run("variable.createCollection", args_of({{"name", "A"}}));
    EXPECT_EQ(e("variable.renameCollection", R"({"collection":"B","name":"A"})"),
              "invalid parameters for `variable.renameCollection`: a collection named `A` already exists");
    EXPECT_EQ(e("variable.renameCollection", R"({"collection":"B","name":"  B2  "})"), "ok");
    EXPECT_EQ(col(b).name, "B2");
    // A collection's own name doesn't count as taken, so renaming it to what it is already called
    // succeeds.
    EXPECT_EQ(e("variable.renameCollection", R"({"collection":"B2","name":"B2"})"), "ok");

    // Modes: add copies the default mode's values; ids reuse free numbers.
    const std::string v = variable(b, "V", "number", args_of({{"X", 1}, {"Y", 2}}));
    // V holds X=1 and Y=2. Without `from` the new mode Z starts from X, the first mode, and gets
    // 1; with `from` set to Y, mode W gets 2.
    const std::string m3 = run("variable.addMode", args_of({{"collection", b}, {"name", "Z"}}))["id"];
    EXPECT_EQ(m3, b + "/mode3");
    EXPECT_EQ(std::get<double>(var(v).values.at(m3)), 1);
    EXPECT_EQ(run("variable.addMode", args_of({{"collection", b}, {"name", "W"}, {"from", "Y"}}))["id"], b + "/mode4");
    EXPECT_EQ(std::get<double>(var(v).values.at(b + "/mode4")), 2);
    EXPECT_EQ(e("variable.addMode", R"({"collection":"B2","name":"Q","from":"nope"})"),
              "invalid parameters for `variable.addMode`: no mode `nope`");
    // Removing a mode must also drop the values stored under its id. Number 4 is handed out again
    // just below, so a leftover value would show up in an unrelated mode.
    EXPECT_EQ(e("variable.removeMode", R"({"collection":"B2","mode":"W"})"), "ok");
    EXPECT_FALSE(var(v).values.contains(b + "/mode4"));
    EXPECT_EQ(run("variable.addMode", args_of({{"collection", b}, {"name", "W"}}))["id"], b + "/mode4");

    // Renames trim and cut; single-mode collections keep their mode.
    EXPECT_EQ(e("variable.renameMode", R"({"collection":"B2","mode":"X","name":"   "})"),
              "invalid parameters for `variable.renameMode`: name can't be empty");
    // A name that is too long is shortened rather than refused: 300 characters become 200.
    run("variable.renameMode", args_of({{"collection", b}, {"mode", "X"}, {"name", std::string(300, 'n')}}));
    EXPECT_EQ(col(b).modes[0].name, std::string(200, 'n'));
    EXPECT_EQ(e("variable.removeMode", R"({"collection":"VariableCollectionId:1","mode":"Mode 1"})"),
              "invalid parameters for `variable.removeMode`: a collection keeps at least one mode");
}

// Pins how `to` is turned into a position. Numbers are cut to whole ones and clamped to the list,
// numeric strings and booleans are converted, and other text is refused.
TEST_F(VarCommands, MoveModeReadsItsIndexLeniently) {
    const std::string c = collection("C", Json::array({"a", "b", "c", "d"}));
    // Joins the mode names in their stored order, so a whole arrangement compares as one short
    // string.
    auto order = [&] {
        std::string s;
        for (const Mode& m : col(c).modes) s += m.name;
        return s;
    };
    struct Case {
        Json to;
        const char* want;
    };
    // The index counts places after the moved mode has been taken out. With "c" out, "abd"
    // remains: 1.9 becomes 1 and gives "acbd", -3 becomes 0 and gives "cabd", and 1e300 is held to
    // the end and gives "abdc". The value true counts as 1.
    for (const auto& k : std::to_array<Case>({{-3, "cabd"},
                                              {1e300, "abdc"},
                                              {1.9, "acbd"},
                                              {"3", "abdc"},
                                              {true, "acbd"}})) {
        // Each case moves "c" from wherever it is.
        ASSERT_EQ(order(), "abcd") << k.to.dump();
        run("variable.moveMode", args_of({{"collection", c}, {"mode", "c"}, {"to", k.to}}));
        EXPECT_EQ(order(), k.want) << k.to.dump();
        // One undo has to restore "abcd" for the next case, which also shows that a move is a
        // single undo step.
        run("edit.undo");
    }
    // These are JSON strings, quotes included. "3" was accepted above, but a trailing unit or a
    // leading space makes the text unusable as a number.
    for (const char* to : {R"("x")", R"("3px")", R"(" 3")"})
        EXPECT_EQ(err("variable.moveMode", json_parse(fmt::format(R"({{"collection":"C","mode":"c","to":{}}})", to))),
                  "invalid parameters for `variable.moveMode`: `to` must be a number")
            << to;
    EXPECT_EQ(e("variable.moveMode", R"({"collection":"C","mode":"zz","to":0})"),
              "invalid parameters for `variable.moveMode`: no such mode");
}

TEST_F(VarCommands, ExtendedCollectionsRefuseModeEdits) {
    const std::string base = collection("Base");
    const std::string ext = collection("Ext");
    // The link is written straight into the document. Index 1 is Ext, the second collection
    // created in this test, so the order of the two calls above matters.
    doc_mut(tab()).variables.mut().collections[1].extends = base;
    const std::string msg = "an extended collection's modes comes from the collection it extends (edit it there)";
    EXPECT_EQ(e("variable.addMode", R"({"collection":"Ext","name":"N"})"), "invalid parameters for `variable.addMode`: " + msg);
    EXPECT_EQ(e("variable.renameMode", R"({"collection":"Ext","mode":"Light","name":"N"})"),
              "invalid parameters for `variable.renameMode`: " + msg);
    EXPECT_EQ(e("variable.moveMode", R"({"collection":"Ext","mode":"Light","to":1})"),
              "invalid parameters for `variable.moveMode`: " + msg);
    // Only the modes are locked by the extension. The name still belongs to the extended
    // collection, and the delete that follows finds it under its new name.
    EXPECT_EQ(e("variable.renameCollection", R"({"collection":"Ext","name":"E2"})"), "ok");
    EXPECT_EQ(run("variable.deleteCollection", args_of({{"collection", "E2"}})), json_parse(R"({"deletedVariables":0})"));
    (void)ext;
}

TEST_F(VarCommands, DeletingACollectionHandsAliasesTheirValues) {
    const std::string a = collection("A");
    const std::string b = collection("B", Json::array({"P", "Q"}));
    const std::string src = variable(a, "Src", "number", args_of({{"Light", 4}, {"Dark", 8}}));
    const std::string al = variable(b, "Al", "number", args_of({{"P", json_parse(R"({"alias":"Src"})")}, {"Q", 1}}));
    // The alias was given by name but is stored by id, so renaming its target doesn't break it.
    EXPECT_EQ(std::get<VariableAlias>(var(al).values.at(b + "/mode1")).id, src);
    const NodeId f = frame(0, 0, 50, 50);
    const NodeId r = rect(0, 0, 10, 10, f);
    bind(r, "cornerRadius", src);
    // The frame is put in Dark, where Src is 8. That choice belongs to a layer and must not affect
    // what the alias receives when the collection goes: it gets 4, the Light value.
    set_mode(f, a, "Dark");
    EXPECT_EQ(run("variable.deleteCollection", args_of({{"collection", "A"}})), json_parse(R"({"deletedVariables":1})"));
    // No mode in common: the deleted variable's default-mode value.
    EXPECT_EQ(std::get<double>(var(al).values.at(b + "/mode1")), 4);
    // Deleting the collection also clears what layers held of it: the binding to its variable and
    // the mode chosen on the frame. Otherwise both would point at ids that no longer exist.
    EXPECT_TRUE(node(r).bound().empty());
    EXPECT_TRUE(node(f).var_modes().empty());
    // The collection, its variable and the layer changes go as one step, so a single undo is
    // enough to have both collections again.
    run("edit.undo");
    EXPECT_EQ(vars().collections.size(), 2u);
}

TEST_F(VarCommands, CreateReadsValuesByType) {
    const std::string c = collection("C", Json::array({"a", "b", "c"}));
    // Type names are matched without regard to case, and "float" and "bool" below are accepted for
    // number and boolean. Spaces are not trimmed and "int" is unknown, as the refusals further
    // down show.
    const std::string n = variable(c, "N", "Number", args_of({{"b", 8}}));
    EXPECT_EQ(std::get<double>(var(n).values.at(c + "/mode2")), 8);
    // `value` fills the modes first and `values` then replaces single ones: mode a keeps 4 while
    // mode b ends at 8.
    Json a = args_of({{"collection", c}, {"name", "M"}, {"type", "float"}, {"value", 4}, {"values", args_of({{"b", 8}})}});
    const std::string m = run("variable.create", a)["id"];
    EXPECT_EQ(std::get<double>(var(m).values.at(c + "/mode1")), 4);
    EXPECT_EQ(std::get<double>(var(m).values.at(c + "/mode2")), 8);
    // The key that sorts later wins: the id sorts before the name here.
    const std::string k = run("variable.create", json_parse(fmt::format(
        R"({{"collection":"C","name":"K","type":"number","values":{{"{}/mode1":1,"a":2}}}})", c)))["id"];
    EXPECT_EQ(std::get<double>(var(k).values.at(c + "/mode1")), 2);
    // The helper is given no starting value here, so the type's default is stored: true for a
    // boolean, and opaque black for the color below.
    const std::string b = variable(c, "B", "bool", Json());
    EXPECT_EQ(std::get<bool>(var(b).values.at(c + "/mode3")), true);
    const std::string col_var = variable(c, "Col", "color", Json());
    EXPECT_EQ(std::get<Color>(var(col_var).values.at(c + "/mode1")), (Color{0, 0, 0, 1}));
    // String variables take other JSON values as their text, so the number 12 becomes "12". Even
    // an explicit null in `values` becomes "null", though a number variable refuses it.
    const std::string s = variable(c, "S", "string", 12);
    EXPECT_EQ(std::get<std::string>(var(s).values.at(c + "/mode1")), "12");
    const std::string sn = run("variable.create", json_parse(R"({"collection":"C","name":"SN","type":"string","values":{"a":null}})"))["id"];
    EXPECT_EQ(std::get<std::string>(var(sn).values.at(c + "/mode1")), "null");
    struct Case {
        const char* args;
        const char* want;
    };
    // Each row should trip exactly one check, and the message says which. The alias row asks for a
    // color variable: N exists but is a number, so it is reported as not found rather than as a
    // type clash.
    for (const auto& k2 : std::to_array<Case>({
             {R"({"collection":"C","name":"X","type":" number"})", "type: color|number|string|boolean"},
             {R"({"collection":"C","name":"X","type":"int"})", "type: color|number|string|boolean"},
             {R"({"collection":"Z","name":"X","type":"number"})", "no such collection"},
             {R"({"collection":"C","name":"X","type":"number","values":{"q":1}})", "no mode `q`"},
             {R"({"collection":"C","name":"X","type":"number","values":{"a":null}})", "invalid value"},
             {R"({"collection":"C","name":"X","type":"number","value":"abc"})", "invalid value"},
             {R"({"collection":"C","name":"X","type":"color","value":{"alias":"N"}})", "no color variable `N` to alias"},
             {R"({"name":"X","type":"number"})", "`collection` must be a string"},
         }))
        EXPECT_EQ(e("variable.create", k2.args), std::string("invalid parameters for `variable.create`: ") + k2.want)
            << k2.args;
    // An alias given as the single value reaches every mode, not only the default one, which is
    // why mode2 is looked at.
    const std::string al = variable(c, "Al", "number", json_parse(R"({"alias":"N"})"));
    EXPECT_EQ(std::get<VariableAlias>(var(al).values.at(c + "/mode2")).id, n);
}

TEST_F(VarCommands, SetChecksAliasesAndOverrides) {
    const std::string c = collection("C", Json::array({"a", "b"}));
    const std::string a = variable(c, "A", "number", 1);
    const std::string b = variable(c, "B", "number", json_parse(R"({"alias":"A"})"));
    const std::string k = variable(c, "K", "color", "#FFFFFF");
    struct Case {
        const char* args;
        const char* want;
    };
    // B already points to A, so pointing A at B would close a loop of two, and A at itself a loop
    // of one. Unlike on create, an alias to a variable of another type gets its own message naming
    // both types.
    for (const auto& x : std::to_array<Case>({
             {R"({"variable":"A","value":{"alias":"B"}})", "the alias would refer back to itself"},
             {R"({"variable":"A","value":{"alias":"A"}})", "the alias would refer back to itself"},
             {R"({"variable":"A","value":{"alias":"K"}})", "can't alias a number variable to a color one"},
             {R"({"variable":"A","value":{"alias":"Q"}})", "no variable `Q` to alias"},
             {R"({"variable":"A","value":null})", "invalid value"},
             {R"({"variable":"A","mode":"z","value":1})", "no such mode"},
             {R"({"variable":"Q","value":1})", "no such variable"},
         }))
        EXPECT_EQ(e("variable.set", x.args), std::string("invalid parameters for `variable.set`: ") + x.want) << x.args;
    // With no `mode` the value goes to the default mode, and the text "12" is converted to a
    // number. The next call shows that true becomes 1.
    run("variable.set", json_parse(R"({"variable":"A","value":"12"})"));
    EXPECT_EQ(std::get<double>(var(a).values.at(c + "/mode1")), 12);
    run("variable.set", json_parse(R"({"variable":"A","mode":"b","value":true})"));
    EXPECT_EQ(std::get<double>(var(a).values.at(c + "/mode2")), 1);
    // Index 1 is B, which now inherits from A. From here on, setting a mode on B also records that
    // mode's id as an override; doing it twice still leaves one entry.
    doc_mut(tab()).variables.mut().variables.mut(1).extends = a;
    run("variable.set", json_parse(R"({"variable":"B","mode":"b","value":3})"));
    run("variable.set", json_parse(R"({"variable":"B","mode":"b","value":4})"));
    EXPECT_EQ(var(b).overrides, (std::set<std::string>{c + "/mode2"}));
    // Deleting only the inherited copy is refused, since the variable it comes from is still
    // there.
    EXPECT_EQ(e("variable.delete", R"({"variable":"B"})"),
              "invalid parameters for `variable.delete`: an inherited variable stays while the collection it extends has it");
    // A collection without modes.
    const std::string none = run("variable.createCollection", json_parse(R"({"name":"N","modes":[]})"))["id"];
    // The record is put into the store by hand, with an id well above those handed out so far, so
    // that it can't collide with them.
    Variable z;
    z.id = "VariableID:99";
    z.name = "Z";
    z.collection = none;
    z.resolvedType = VariableType::number;
    doc_mut(tab()).variables.mut().variables.push_back(std::move(z));
    EXPECT_EQ(e("variable.set", R"({"variable":"Z","value":1})"),
              "invalid parameters for `variable.set`: collection has no modes");
    (void)k;
}

// A chain of 31 aliases resolves; an alias that would make one longer, at either end or between two
// chains, is refused where it is set, as a loop is, and the store stays as it was.
TEST_F(VarCommands, AliasChainsLongerThanResolveAreRefusedWhereTheyAreSet) {
    const std::string c = collection("C", Json::array({"a"}));
    // The constant counts variables, not aliases: 32 variables, V0 to V31, are joined by 31
    // aliases, the longest chain that still resolves. Resolving V31 therefore has to walk all the
    // way to V0 and its 5.
    std::vector<std::string> chain{variable(c, "V0", "number", 5)};
    for (int i = 1; i < kAliasChainVariables; ++i)
        chain.push_back(variable(c, fmt::format("V{}", i).c_str(), "number", args_of({{"alias", chain.back()}})));
    EXPECT_EQ(doc_variable_resolve(vars(), chain.back(), {}), VariableValue(5.0));
    variable(c, "Plain", "number", 1);
    // Two chains of 16 variables each (15 aliases), joined by the alias under test: 31 aliases.
    std::vector<std::string> low{variable(c, "L0", "number", 2)}, high{variable(c, "H0", "number", 3)};
    for (int i = 1; i < 16; ++i) {
        low.push_back(variable(c, fmt::format("L{}", i).c_str(), "number", args_of({{"alias", low.back()}})));
        high.push_back(variable(c, fmt::format("H{}", i).c_str(), "number", args_of({{"alias", high.back()}})));
    }
    const std::string too_long = "the alias would make a chain of 32 aliases: at most 31 resolve";
    struct Case {
        const char* cmd;
        Json args;
        const char* want;  // the refusal, or none when the alias is taken
    };
    // The rows run in order on one store. Head or Plain in front of V31 makes 1 + 31 = 32 aliases,
    // and so does putting Plain behind V0. Joining L0 to H15 makes 15 + 1 + 15 = 31 and is
    // accepted. Only after that is L15 the head of a full chain, so the last row is refused as
    // well.
    const std::vector<Case> cases = {
        {"variable.create", args_of({{"collection", c}, {"name", "Head"}, {"type", "number"}, {"value", {{"alias", chain.back()}}}}),
         "variable.create"},
        {"variable.set", args_of({{"variable", "Plain"}, {"value", {{"alias", chain.back()}}}}), "variable.set"},
        {"variable.set", args_of({{"variable", "V0"}, {"value", {{"alias", "Plain"}}}}), "variable.set"},
        {"variable.set", args_of({{"variable", "L0"}, {"value", {{"alias", "H15"}}}}), nullptr},
        {"variable.set", args_of({{"variable", "Plain"}, {"value", {{"alias", "L15"}}}}), "variable.set"},
    };
    for (const Case& k : cases) {
        // A full copy of the store, taken before the command, so a refusal that had already
        // written something would be noticed.
        const Variables before = vars();
        if (k.want) {
            EXPECT_EQ(err(k.cmd, k.args), fmt::format("invalid parameters for `{}`: {}", k.want, too_long)) << k.args;
            EXPECT_EQ(vars(), before) << k.args;
        } else {
            run(k.cmd, k.args);
            // L15 used to end at L0 with 2. Now it goes on through H15 to H0, so 3 proves that the
            // joined chain resolves from end to end.
            EXPECT_EQ(doc_variable_resolve(vars(), low.back(), {}), VariableValue(3.0));
        }
    }
}

TEST_F(VarCommands, DeleteHandsAliasesTheValuesOfEveryMode) {
    const std::string c = collection("C");
    const std::string src = variable(c, "Src", "number", args_of({{"Light", 3}, {"Dark", 7}}));
    const std::string al = variable(c, "Al", "number", json_parse(R"({"alias":"Src"})"));
    // Both variables share the collection, so each mode has its own value to hand over: Light
    // gives 3 and Dark gives 7, not the default value twice.
    run("variable.delete", args_of({{"variable", "Src"}}));
    EXPECT_EQ(std::get<double>(var(al).values.at(c + "/mode1")), 3);
    EXPECT_EQ(std::get<double>(var(al).values.at(c + "/mode2")), 7);
    (void)src;
    // {0} is the collection's id and {1} the alias variable's id, and doubled braces are literal
    // ones. The whole answer is compared, so Src must be gone and any extra field would fail the
    // test.
    EXPECT_EQ(run("variable.list"), json_parse(fmt::format(
        R"({{"collections":[{{"id":"{0}","modes":[{{"id":"{0}/mode1","name":"Light"}},{{"id":"{0}/mode2","name":"Dark"}}],"name":"C"}}],
            "variables":[{{"collection":"{0}","description":"","id":"{1}","name":"Al","resolvedType":"number",
            "values":{{"{0}/mode1":{{"type":"number","value":3.0}},"{0}/mode2":{{"type":"number","value":7.0}}}}}}]}})",
        c, al)));
}

TEST_F(VarCommands, BindChecksEveryTargetFirst) {
    const std::string c = collection("C", Json::array({"M"}));
    const std::string col_v = variable(c, "Col", "color", "#FF0000");
    const std::string num = variable(c, "Num", "number", 4);
    const std::string str = variable(c, "Str", "string", "Inter");
    const std::string yes = variable(c, "Yes", "boolean", true);
    const NodeId r = rect(0, 0, 10, 10);
    const NodeId r2 = rect(0, 0, 10, 10);
    const NodeId f = frame(0, 0, 10, 10);
    struct Case {
        const char* field;
        std::string variable;
        const char* want;
    };
    // Which types a field takes is checked per field, not by exact match: `characters` accepts a
    // number, and `rotation` accepts a string. Every row uses the same rectangle, and a refused
    // row leaves it usable for the next.
    for (const auto& k : std::vector<Case>{{"fill", col_v, "ok"},
                                           {"fill", num, "`fill` doesn't take a number variable"},
                                           {"visible", yes, "ok"},
                                           {"visible", num, "`visible` doesn't take a number variable"},
                                           {"opacity", yes, "`opacity` doesn't take a boolean variable"},
                                           {"characters", num, "ok"},
                                           {"fontFamily", str, "ok"},
                                           {"fontSize", str, "`fontSize` doesn't take a string variable"},
                                           {"layoutGrids/0/size", str, "`layoutGrids/0/size` doesn't take a string variable"},
                                           {"rotation", str, "ok"}}) {
        const std::string got = err("variable.bind", args_of({{"ids", ids({r})}, {"field", k.field}, {"variable", k.variable}}));
        EXPECT_EQ(got, std::string(k.want) == "ok" ? "ok" : std::string("invalid parameters for `variable.bind`: ") + k.want)
            << k.field;
    }
    // None of the three layers is an instance, and the message names r2, the first id in the list.
    // The count of two bindings further down confirms that nothing from this refused call stayed
    // on r2.
    EXPECT_EQ(err("variable.bind", args_of({{"ids", ids({r2, r, f})}, {"field", "componentProperties/X"}, {"variable", str}})),
              fmt::format("invalid parameters for `variable.bind`: {} is not an instance (component properties are bound on instances)", r2));
    // Two spellings are two bindings; unbinding one leaves the other.
    bind(r2, "fill", col_v);
    bind(r2, "fills/0/color", col_v);
    EXPECT_EQ(node(r2).bound().size(), 2u);
    // Leaving out `variable` unbinds. The field is matched as it was written, so "fill" goes and
    // "fills/0/color" stays.
    run("variable.bind", args_of({{"ids", ids({r2})}, {"field", "fill"}}));
    EXPECT_EQ(node(r2).bound(), (std::map<std::string, std::string>{{"fills/0/color", col_v}}));
    EXPECT_EQ(err("variable.bind", args_of({{"field", "fill"}, {"variable", col_v}})),
              "command `variable.bind` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("variable.bind", args_of({{"ids", ids({r})}, {"field", "fill"}, {"variable", "nope"}})),
              "invalid parameters for `variable.bind`: no such variable");
}

TEST_F(VarCommands, SetModeTargetsLayersOrThePage) {
    const std::string c = collection("Theme");
    const NodeId f = frame(0, 0, 10, 10);
    run("variable.setMode", args_of({{"ids", ids({f})}, {"collection", "Theme"}, {"mode", "Dark"}}));
    EXPECT_EQ(node(f).var_modes(), (std::map<std::string, std::string>{{c, c + "/mode2"}}));
    // A missing `mode` is an error, while an explicit null means clearing the layer's choice. The
    // two must not be treated alike.
    EXPECT_EQ(err("variable.setMode", args_of({{"ids", ids({f})}, {"collection", "Theme"}})),
              "invalid parameters for `variable.setMode`: `mode` must be a string");
    run("variable.setMode", args_of({{"ids", ids({f})}, {"collection", "Theme"}, {"mode", nullptr}}));
    EXPECT_TRUE(node(f).var_modes().empty());
    // Without `ids` the mode is set on the page itself, whereas `variable.bind` refuses when
    // nothing is selected.
    run("variable.setMode", args_of({{"collection", "Theme"}, {"mode", "Light"}}));
    EXPECT_EQ(node(page).var_modes(), (std::map<std::string, std::string>{{c, c + "/mode1"}}));
    // An unknown id must be refused without creating an entry for it, which the lookup below
    // confirms.
    EXPECT_EQ(err("variable.setMode", args_of({{"ids", ids({999})}, {"collection", "Theme"}, {"mode", "Light"}})),
              "no such node 999");
    EXPECT_EQ(doc().nodes.find(999), nullptr);
}

TEST_F(VarCommands, UpdateDuplicateAndResetOverride) {
    const std::string c = collection("C");
    const std::string p = variable(c, "Primary", "number", args_of({{"Light", 1}, {"Dark", 2}}));
    const std::string other = variable(c, "Other", "color", "#000000");
    struct Case {
        const char* args;
        const char* want;
    };
    // Names are split at slashes, trimmed, and rid of empty parts, so "/ /" has nothing left.
    // Scopes depend on the variable's type: the fill scopes exist, but not for a number.
    for (const auto& k : std::to_array<Case>({
             {R"({"variable":"Primary","name":"/ /"})", "name can't be empty"},
             {R"({"variable":"Primary","name":"Other"})", "a variable named `Other` already exists in this collection"},
             {R"({"variable":"Primary","scopes":[1]})", "scopes: [scope ids]"},
             {R"({"variable":"Primary","scopes":"GAP"})", "scopes: [scope ids] or null"},
             {R"({"variable":"Primary","scopes":["FRAME_FILL"]})", "`FRAME_FILL` isn't a scope for number variables"},
             {R"({"variable":"Primary","scopes":["ALL_FILLS"]})", "`ALL_FILLS` isn't a scope for number variables"},
             {R"({"variable":"Primary","codeSyntax":{"web":"x"}})", "codeSyntax: `web` isn't a platform (WEB, iOS, ANDROID)"},
             {R"({"variable":"Primary","codeSyntax":{"WEB":3}})", "codeSyntax: names are strings"},
             {R"({"variable":"Primary","codeSyntax":[]})", "codeSyntax: {WEB?, iOS?, ANDROID?}"},
         }))
        EXPECT_EQ(e("variable.update", k.args), std::string("invalid parameters for `variable.update`: ") + k.want) << k.args;
    EXPECT_EQ(e("variable.update", R"({"variable":"Primary","description":12})"),
              "invalid parameters for `variable.update`: `description` must be a string");
    // One call cleans up several fields: the empty middle part of the name goes, the repeated GAP
    // is kept once, and the blank WEB name is dropped instead of stored. `hiddenFromPublishing` is
    // read loosely, so "yes" counts as true, although `description` refused a number just above.
    run("variable.update", json_parse(R"({"variable":"Primary","name":"  Brand / / Primary ","scopes":["GAP","GAP","OPACITY"],
        "codeSyntax":{"iOS":"  brand ","WEB":"   "},"description":"12","hiddenFromPublishing":"yes"})"));
    EXPECT_EQ(var(p).name, "Brand/Primary");
    EXPECT_EQ(var(p).scopes, (std::vector<std::string>{"GAP", "OPACITY"}));
    EXPECT_EQ(var(p).codeSyntax, (std::map<std::string, std::string>{{"iOS", "brand"}}));
    EXPECT_EQ(var(p).description, "12");
    EXPECT_TRUE(var(p).hiddenFromPublishing);
    run("variable.update", json_parse(R"({"variable":"Other","scopes":["ALL_FILLS"]})"));
    EXPECT_EQ(var(other).scopes, (std::vector<std::string>{"ALL_FILLS"}));
    EXPECT_TRUE(doc_variable_allows_scope(var(other), "TEXT_FILL"));
    EXPECT_FALSE(doc_variable_allows_scope(var(other), "STROKE_COLOR"));
    // Listing these five scopes together is stored as no list at all, the same as null. An empty
    // list is different and is kept as it is, so the three states have to stay apart.
    run("variable.update", json_parse(R"({"variable":"Other","scopes":["FRAME_FILL","SHAPE_FILL","TEXT_FILL","STROKE_COLOR","EFFECT_COLOR"]})"));
    EXPECT_FALSE(var(other).scopes);
    run("variable.update", json_parse(R"({"variable":"Other","scopes":[]})"));
    EXPECT_EQ(var(other).scopes, std::vector<std::string>{});
    run("variable.update", json_parse(R"({"variable":"Other","scopes":null})"));
    EXPECT_FALSE(var(other).scopes);
    run("variable.update", args_of({{"variable", "Other"}, {"description", std::string(12000, 'd')}}));
    EXPECT_EQ(var(other).description.size(), 10000u);

    // Copies take the next free name and sit after their source.
    run("variable.create", args_of({{"collection", c}, {"name", "Brand/Primary copy"}, {"type", "number"}}));
    // "Brand/Primary copy" was taken by the call above, so the copy gets the number 2. Its id is 4
    // because three variables exist already, even though it is placed at index 1, right after its
    // source.
    const std::string dup = run("variable.duplicate", args_of({{"variable", p}}))["id"];
    EXPECT_EQ(var(dup).name, "Brand/Primary copy 2");
    EXPECT_EQ(vars().variables[1].id, dup);
    EXPECT_EQ(dup, "VariableID:4");

    // Reset: back to the inherited values.
    Variables& w = doc_mut(tab()).variables.mut();
    // Index 1 is the copy just made. It is turned into an inherited variable with both modes
    // overridden, so the reset has something to clear.
    w.variables.mut(1).extends = p;
    w.variables.mut(1).overrides = {c + "/mode1", c + "/mode2"};
    run("variable.resetOverride", args_of({{"variable", dup}}));
    EXPECT_TRUE(var(dup).overrides.empty());
    EXPECT_EQ(std::get<double>(var(dup).values.at(c + "/mode2")), 2);
    EXPECT_EQ(e("variable.resetOverride", R"({"variable":"Other"})"),
              "invalid parameters for `variable.resetOverride`: only variables an extended collection inherits have overrides");
    EXPECT_EQ(e("variable.update", fmt::format(R"({{"variable":"{}","name":"X"}})", dup).c_str()),
              "invalid parameters for `variable.update`: an inherited variable's name comes from the collection it extends (edit it there)");
}

TEST_F(VarCommands, CollectionsWithoutModesAndHugeNumbers) {
    const std::string c = run("variable.createCollection", json_parse(R"({"name":"Bare","modes":[]})"))["id"];
    // Creating a variable works without modes, but there is no mode to keep the 3 under, so it is
    // not stored. Setting a value later is refused instead.
    const std::string v = variable(c, "V", "number", 3);
    EXPECT_TRUE(var(v).values.empty());
    EXPECT_EQ(e("variable.set", R"({"variable":"V","value":1})"),
              "invalid parameters for `variable.set`: collection has no modes");
    EXPECT_EQ(err("variable.removeMode", args_of({{"collection", c}, {"mode", "x"}})),
              "invalid parameters for `variable.removeMode`: no such mode");
    const NodeId r = rect(0, 0, 10, 10);
    bind(r, "opacity", v);
    // The export is parsed and fed back to the import below. A collection without modes has no
    // default mode to name and yields no CSS, and the import skips it and its variable with one
    // warning for each reason.
    const Json json = json_parse(run("variable.export")["text"].get<std::string>());
    EXPECT_TRUE(json["meta"]["variableCollections"][c]["defaultModeId"].is_null());
    EXPECT_EQ(run("variable.export", args_of({{"format", "css"}}))["text"], "");
    EXPECT_EQ(run("variable.import", args_of({{"variables", json}})),
              json_parse(R"({"collections":0,"variables":0,"updated":0,"warnings":["variable collections without modes were skipped",
                          "variables whose collection isn't in the variables JSON were skipped"]})"));
    const std::string m = run("variable.addMode", args_of({{"collection", c}, {"name", "First"}}))["id"];
    EXPECT_EQ(m, c + "/mode1");
    // 1e308 fits a double but is far beyond the largest float, about 3.4e38, so narrowing it would
    // give infinity. The bindings below would carry that into the layer's transform.
    run("variable.set", args_of({{"variable", v}, {"value", 1e308}}));
    // Converted values that are not finite never reach a layer.
    const NodeId ellipse = test::add_node(doc_mut(tab()), EllipseKind{}, "E", 0, 0, 10, 10);
    bind(ellipse, "arcSweep", v);
    bind(ellipse, "rotation", v);
    EXPECT_TRUE(std::isfinite(node(ellipse).transform.m[0]));
    EXPECT_FLOAT_EQ(node(r).opacity, 1.f);
}

// Each step stores new records only for the variables it changed; the others are the very records
// of the version before, and undo and redo bring back each version's own records.
TEST_F(VarCommands, EachStepKeepsOnlyTheVariablesItChanged) {
    const std::string a = collection("A");
    const std::string b = collection("B", Json::array({"P", "Q"}));
    for (const char* n : {"a0", "a1", "a2", "a3"}) variable(a, n, "number", 1);
    for (const char* n : {"b0", "b1"}) variable(b, n, "number", 2);
    const std::string alias = variable(b, "b2", "number", json_parse(R"({"alias":"a3"})"));
    struct VarStep {
        const char* cmd;
        Json args;
        std::vector<std::string> changed;  // names of the records it may replace (appended ones are new)
    };
    // Adding or removing a mode touches every variable of B, since each one gains or loses a
    // value, and none of A. Renaming a mode changes no variable, because values are kept under
    // mode ids. Deleting a3 changes b2 alone, the variable that points to it.
    const std::vector<VarStep> steps = {
        {"variable.set", args_of({{"variable", "a1"}, {"mode", "Dark"}, {"value", 5}}), {"a1"}},
        {"variable.update", args_of({{"variable", "b0"}, {"description", "d"}}), {"b0"}},
        {"variable.addMode", args_of({{"collection", b}, {"name", "R"}}), {"b0", "b1", "b2"}},
        {"variable.removeMode", args_of({{"collection", b}, {"mode", "R"}}), {"b0", "b1", "b2"}},
        {"variable.create", args_of({{"collection", a}, {"name", "a4"}, {"type", "number"}, {"value", 3}}), {}},
        {"variable.duplicate", args_of({{"variable", "a0"}}), {}},
        {"variable.delete", args_of({{"variable", "a3"}}), {"b2"}},  // the alias takes the deleted one's values
        {"variable.renameMode", args_of({{"collection", a}, {"mode", "Dark"}, {"name", "Night"}}), {}},
    };
    std::vector<VariableList> versions{vars().variables};
    for (const VarStep& s : steps) {
        // A copy of the list shares its records with the original. That is what lets the identity
        // check below tell an untouched variable from one that was rewritten with equal content.
        const VariableList before = vars().variables;
        run(s.cmd, s.args);
        const VariableList& now = vars().variables;
        for (std::size_t i = 0; i < now.size(); ++i) {
            const Variable& v = now[i];
            // Records are paired by id, not by position: a duplicate goes in after its source and
            // a delete closes a gap, so the same variable may sit at another index.
            auto was = std::find_if(before.begin(), before.end(), [&](const Variable& x) { return x.id == v.id; });
            if (was == before.end()) continue;  // new in this step
            const bool may_change = std::find(s.changed.begin(), s.changed.end(), v.name) != s.changed.end();
            // The check goes both ways. A variable not listed must still be the same record, and a
            // listed one must have a new one, because changing it in place would alter the earlier
            // version too.
            if (!may_change)
                EXPECT_TRUE(now.record(i).same(before.record(was.index()))) << s.cmd << ": " << v.name << " was copied";
            else
                EXPECT_FALSE(now.record(i).same(before.record(was.index()))) << s.cmd << ": " << v.name;
        }
        versions.push_back(now);
    }
    EXPECT_TRUE(std::holds_alternative<double>(var(alias).values.begin()->second));
    // Compares position by position, so the order has to come back as well as the records. The
    // sizes are asserted first to keep the index valid in both lists.
    auto expect_version = [&](std::size_t k, const char* how) {
        const VariableList& now = vars().variables;
        ASSERT_EQ(now.size(), versions[k].size()) << how << " to version " << k;
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(now.record(i).same(versions[k].record(i))) << how << " to version " << k << " at " << i;
    };
    // versions[0] is the state before the first step and versions[k] the state after step k. With
    // 8 steps the first undo must land on versions[7] and the last on versions[0]; the redo loop
    // then climbs from 1 to 8.
    for (std::size_t k = steps.size(); k-- > 0;) {
        run("edit.undo");
        expect_version(k, "undo");
    }
    for (std::size_t k = 1; k <= steps.size(); ++k) {
        run("edit.redo");
        expect_version(k, "redo");
    }
}

}  // namespace
}  // namespace zelto
