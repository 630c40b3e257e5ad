// Variables out as the variables JSON or CSS and back in by name: the CSS of a theme, names of
// custom properties, comment-safe text, the JSON round trip, merging rules and the reader's limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "var_fixture.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/testkit/process.hpp"
#include "areas/dev/dev_routines.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "areas/variables/variables_json.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using test::args_of;

struct VarExchange : test::VarFixture {
    // The theme of the worked example: Color/Background, Radius and Accent (an alias).
    std::string theme() {
        const std::string c = collection("Theme");
        variable(c, "Color/Background", "color", args_of({{"Light", "#FFFFFF"}, {"Dark", Json::array({0, 0, 0, 0.5})}}));
        variable(c, "Radius", "number", args_of({{"Light", 4}, {"Dark", 1.125}}));
        variable(c, "Accent", "color", json_parse(R"({"alias":"Color/Background"})"));
        return c;
    }
    std::string css(Json extra = Json::object()) {
        extra["format"] = "css";
        return run("variable.export", extra)["text"].get<std::string>();
    }
};

TEST_F(VarExchange, CssOfAThemeIsTheWorkedExample) {
    theme();
    EXPECT_EQ(css(), "/* Theme \u00b7 Light */\n"
                     ":root {\n"
                     "  --color-background: #FFFFFF;\n"
                     "  --radius: 4;\n"
                     "  --accent: var(--color-background);\n"
                     "}\n"
                     "/* Theme \u00b7 Dark */\n"
                     "[data-theme=\"Dark\"] {\n"
                     "  --color-background: rgba(0, 0, 0, 0.50);\n"
                     "  --radius: 1.13;\n"
                     "  --accent: var(--color-background);\n"
                     "}\n");
}

TEST_F(VarExchange, CustomPropertyNames) {
    struct Case {
        const char* name;
        const char* web;
        const char* want;
    };
    for (const auto& k : std::to_array<Case>({
             {"Primary/500", nullptr, "--primary-500"},
             {"  Spacing.XL 2  ", nullptr, "--spacing-xl-2"},
             {"50%", nullptr, "--50"},
             {"\u2605", nullptr, "--variable"},
             {"ÄÖ Grün", nullptr, "--äö-grün"},
             {"x", "var(--color-bg, #fff)", "--color-bg"},
             {"x", "--Brand_Primary", "--Brand_Primary"},
             {"x", "$color bg", "--color-bg"},
             {"x", "--", "--variable"},
         })) {
        Variable v;
        v.name = k.name;
        if (k.web) v.codeSyntax["WEB"] = k.web;
        EXPECT_EQ(dev_css_var_name(v), k.want) << k.name << " " << (k.web ? k.web : "");
    }
    EXPECT_EQ(dev_css_ident(std::string(100, 'a')).size(), 82u);
}

TEST_F(VarExchange, CssTextIsCommentSafe) {
    const std::string c = collection("Brand colors */ x", Json::array({"Base", "Night \"x\"\\\r\n\f"}));
    variable(c, "S", "string", "say \"hi\"");
    variable(c, "Big", "number", 1e308);
    const std::string text = css();
    EXPECT_NE(text.find("/* Brand colors * / x \u00b7 Base */\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[data-brand-colors-x=\"Night  x     \"] {\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  --s: \"say  hi \";\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // 1e308 is written as a whole number, never "inf".
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_NE(text.find("  --big: 1000000000000000010979"), std::string::npos) << text;
    EXPECT_EQ(var_css_comment_safe(std::string("a\0b", 3)), "a b");
}

// Hostile names and values still give CSS that an independent parser reads as rules on selector
// lists holding custom properties only.
TEST_F(VarExchange, CssParsesWithAnIndependentParser) {
    const std::string nasty = std::string("a */ b \" c \\ d \r e \n f \f g ") + '\0' + " h   {}; ]";
    const std::string c = collection(nasty.c_str(), Json::array({"Light", nasty, "*/", "\r"}));
    variable(c, nasty.c_str(), "string", nasty);
    variable(c, "Big", "number", 1e308);
    variable(c, "Neg", "number", -1e300);
    variable(c, "Col", "color", Json::array({0.2, 0.4, 0.6, 0.25}));
    variable(c, "Flag", "boolean", false);
    variable(c, "Al", "color", json_parse(R"({"alias":"Col"})"));
    const std::string path = zelto::test::scratch_dir() + "vars55_check.css";
    run("variable.export", args_of({{"format", "css"}, {"path", path}}));
    const std::string err = zelto::test::scratch_dir() + "vars55_check.err";
    testkit::ChildProcess py("/usr/bin/python3",
                             {std::string(ZELTO_TEST_DATA_DIR) + "/var_css_check.py", path, "4", "24"}, {}, err);
    ASSERT_TRUE(py.started());
    const int status = py.wait(std::chrono::seconds(60));
    std::ifstream f(err);
    const std::string problems((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << problems;
    std::filesystem::remove(path);
    std::filesystem::remove(err);
}

TEST_F(VarExchange, SelectionFormatAndErrors) {
    theme();
    collection("Empty", Json::array());
    const std::string lib = collection("Lib");
    doc_mut(tab()).libraries.mut().collections.push_back(ImportedRecord{"L", "k", lib, 1});
    EXPECT_EQ(css(args_of({{"collections", Json::array()}})), "");
    // Library copies are left out by default; a collection without modes writes no rule.
    EXPECT_EQ(css().find("Lib"), std::string::npos);
    const std::string twice = css(args_of({{"collections", Json::array({"Theme", "Theme"})}}));
    EXPECT_EQ(twice.size(), 2 * css(args_of({{"collections", Json::array({"Theme"})}})).size());
    struct Case {
        Json args;
        const char* want;
    };
    for (const auto& k : std::to_array<Case>({
             {args_of({{"collections", "Theme"}}), "collections: [collection ids or names]"},
             {args_of({{"collections", Json::array({"Nope"})}}), "no collection \"Nope\""},
             {args_of({{"collections", Json::array({3})}}), "no collection 3"},
             {args_of({{"format", "CSS"}}), "format: json|css"},
             {args_of({{"format", 1}}), "`format` must be a string"},
             {args_of({{"collections", 1}, {"format", "x"}}), "collections: [collection ids or names]"},
         }))
        EXPECT_EQ(err("variable.export", k.args), std::string("invalid parameters for `variable.export`: ") + k.want);
}

TEST_F(VarExchange, JsonIsPrettyAndReadsBackAddingNothing) {
    const std::string c = theme();
    run("variable.update", json_parse(R"({"variable":"Radius","scopes":["CORNER_RADIUS"],"codeSyntax":{"WEB":"--r"}})"));
    const std::string text = run("variable.export")["text"];
    EXPECT_EQ(text.substr(0, 4), "{\n  ");
    EXPECT_NE(text.back(), '\n');
    const Json parsed = json_parse(text);
    EXPECT_EQ(parsed["status"], 200);
    EXPECT_EQ(parsed["meta"]["variableCollections"][c]["defaultModeId"], c + "/mode1");
    const Json& radius = parsed["meta"]["variables"]["VariableID:2"];
    EXPECT_EQ(radius["resolvedType"], "FLOAT");
    EXPECT_EQ(radius["scopes"], Json::array({"CORNER_RADIUS"}));
    EXPECT_EQ(parsed["meta"]["variables"]["VariableID:1"]["scopes"], Json::array({"ALL_SCOPES"}));
    EXPECT_EQ(parsed["meta"]["variables"]["VariableID:3"]["valuesByMode"][c + "/mode1"],
              json_parse(R"({"type":"VARIABLE_ALIAS","id":"VariableID:1"})"));
    const Variables before = vars();
    const std::size_t undo = tab().undo.size();
    EXPECT_EQ(run("variable.import", args_of({{"variables", text}})),
              json_parse(R"({"collections":0,"variables":0,"updated":3,"warnings":[]})"));
    EXPECT_EQ(vars(), before);
    EXPECT_LE(tab().undo.size(), undo + 1);
}

TEST_F(VarExchange, ExportToAFileAndImportFromOne) {
    theme();
    const std::string path = zelto::test::scratch_dir() + "vars55_export.json";
    EXPECT_EQ(run("variable.export", args_of({{"path", path}})), json_parse(fmt::format(R"({{"path":"{}"}})", path)));
    // Into a fresh document the whole theme is added.
    open(new_empty_document("Other"));
    EXPECT_EQ(run("variable.import", args_of({{"path", path}})),
              json_parse(R"({"collections":1,"variables":3,"updated":0,"warnings":[]})"));
    EXPECT_EQ(vars().variables[2].values.begin()->second, VariableValue(VariableAlias{vars().variables[0].id}));
    const std::string missing = zelto::test::scratch_dir() + "vars55_no_dir/x.json";
    EXPECT_EQ(err("variable.export", args_of({{"path", missing}})).rfind(missing, 0), 0u);
    // A path goes in `variables` as for `file.open`, or in `path`; both read a variables file up to the
    // one limit of 256 MiB, so a 5 MiB file reads either way.
    const test::TempDir dir("vars-import");
    const std::string padded = (dir.path / "padded.json").string();
    {
        std::ofstream out(padded, std::ios::binary);
        out << run("variable.export", Json::object())["text"].get<std::string>() << std::string(5u << 20, ' ');
    }
    const std::string folder = dir.path.string();
    const std::string big = (dir.path / "big.json").string();
    std::filesystem::resize_file((std::ofstream(big), big), (std::uintmax_t{256} << 20) + 1);
    for (const char* key : {"variables", "path"}) {
        SCOPED_TRACE(key);
        open(new_empty_document("Other"));
        EXPECT_EQ(run("variable.import", args_of({{key, padded}})),
                  json_parse(R"({"collections":1,"variables":3,"updated":0,"warnings":[]})"));
        EXPECT_EQ(err("variable.import", args_of({{key, folder}})).rfind(folder + ": ", 0), 0u);
        EXPECT_EQ(err("variable.import", args_of({{key, big}})), big + ": the file is larger than 256 MiB");
    }
    const std::string gone = (dir.path / "gone.json").string();
    EXPECT_EQ(err("variable.import", args_of({{"path", gone}})).rfind(gone + ": ", 0), 0u);
    EXPECT_EQ(err("variable.import", args_of({{"path", path}, {"variables", Json::object()}})),
              "invalid parameters for `variable.import`: pass `variables` or `path`, not both");
    std::filesystem::remove(path);
}

TEST_F(VarExchange, MergesByNameWithWarnings) {
    const std::string c = collection("Theme", Json::array({"Light", "Extra"}));
    variable(c, "Size", "string", "s");
    variable(c, "Keep", "number", args_of({{"Light", 1}, {"Extra", 9}}));
    const std::string lib = collection("Lib", Json::array({"M"}));
    doc_mut(tab()).libraries.mut().collections.push_back(ImportedRecord{"L", "k", lib, 1});
    const Json in = json_parse(R"({"meta":{
      "variableCollections":{
        "c1":{"name":"Theme","modes":[{"modeId":"m1","name":"Light"},{"modeId":"m2","name":"Dark"}]},
        "c2":{"name":"Lib","modes":[{"modeId":"n1","name":"M"}]}},
      "variables":{
        "v1":{"name":"Size","resolvedType":"FLOAT","variableCollectionId":"c1","valuesByMode":{"m1":4}},
        "v2":{"name":"Ref","resolvedType":"FLOAT","variableCollectionId":"c1","valuesByMode":{"m1":{"type":"VARIABLE_ALIAS","id":"v1"}}},
        "v3":{"name":"Keep","resolvedType":"FLOAT","variableCollectionId":"c1","valuesByMode":{"m2":2}},
        "v4":{"name":"A","resolvedType":"BOOLEAN","variableCollectionId":"c2","valuesByMode":{"n1":{"type":"VARIABLE_ALIAS","id":"v5"}}},
        "v5":{"name":"B","resolvedType":"BOOLEAN","variableCollectionId":"c2","valuesByMode":{"n1":false}}}}})");
    const Json r = run("variable.import", args_of({{"variables", in}}));
    EXPECT_EQ(r["collections"], 1);
    EXPECT_EQ(r["variables"], 3);
    EXPECT_EQ(r["updated"], 1);
    EXPECT_EQ(r["warnings"], json_parse(R"([
        "`Size` is a string variable in this file: the number one was skipped",
        "`Ref`: its alias target wasn't imported",
        "`Ref`: its alias target wasn't imported"])"));
    const Collection& theme = col(c);
    ASSERT_EQ(theme.modes.size(), 3u);
    EXPECT_EQ(theme.modes[2].name, "Dark");
    // The joined variable takes the JSON's values (the reader fills its Light from Dark) and keeps
    // the value of the mode the JSON does not have.
    const Variable& keep = *doc_variable_find(vars(), "Keep");
    EXPECT_EQ(std::get<double>(keep.values.at(theme.modes[0].id)), 2);
    EXPECT_EQ(std::get<double>(keep.values.at(theme.modes[1].id)), 9);
    EXPECT_EQ(std::get<double>(keep.values.at(theme.modes[2].id)), 2);
    // A new variable without usable values gets the type's default everywhere.
    const Variable& ref = *doc_variable_find(vars(), "Ref");
    for (const Mode& m : theme.modes) EXPECT_EQ(std::get<double>(ref.values.at(m.id)), 0);
    // The library copy's name is taken: a numbered collection is added.
    EXPECT_EQ(vars().collections.back().name, "Lib 2");
    const Variable& a = *doc_variable_find(vars(), "A");
    EXPECT_EQ(a.values.begin()->second, VariableValue(VariableAlias{doc_variable_find(vars(), "B")->id}));

    struct Case {
        Json args;
        const char* want;
    };
    for (const auto& k : std::to_array<Case>({
             {Json::object(), "invalid parameters for `variable.import`: `variables` (the variables JSON: an object, JSON text or a path) required"},
             {args_of({{"variables", 3}}), "invalid parameters for `variable.import`: variables: the local variables JSON (an object, JSON text or a path)"},
             // A path of another type is a wrong argument, not the name of a file that isn't there.
             {args_of({{"path", 5}}), "invalid parameters for `variable.import`: `path` must be a string"},
             {args_of({{"path", true}}), "invalid parameters for `variable.import`: `path` must be a string"},
             {args_of({{"path", Json::array({"a.json"})}}), "invalid parameters for `variable.import`: `path` must be a string"},
             {args_of({{"variables", Json::array({"a.json"})}}), "invalid parameters for `variable.import`: variables: the local variables JSON (an object, JSON text or a path)"},
             {args_of({{"variables", "{\"meta\":{}}"}}),
              "invalid parameters for `variable.import`: variables: expected the local variables JSON (`meta.variableCollections` and `meta.variables`)"},
             {args_of({{"variables", " {nope"}}), nullptr},
             {args_of({{"variables", json_parse(R"({"meta":{"variableCollections":[],"variables":{}}})")}}),
              "invalid parameters for `variable.import`: not a variables JSON"},
         })) {
        const std::string got = err("variable.import", k.args);
        if (k.want) EXPECT_EQ(got, k.want);
        else EXPECT_EQ(got.rfind("invalid parameters for `variable.import`: variables: ", 0), 0u) << got;
    }
}

// An alias to a variable the import joins with the document's names the document's variable, and
// one to a variable added by the same import names the new one, whichever comes first in the file.
TEST_F(VarExchange, AliasesNameTheJoinedOrAddedVariable) {
    const std::string c = collection("Theme", Json::array({"Light"}));
    const std::string base = variable(c, "Base", "number", 1);
    const Json in = json_parse(R"({"meta":{
      "variableCollections":{"c1":{"name":"Theme","modes":[{"modeId":"m1","name":"Light"}]}},
      "variables":{
        "a1":{"name":"ToBase","resolvedType":"FLOAT","variableCollectionId":"c1","valuesByMode":{"m1":{"type":"VARIABLE_ALIAS","id":"z9"}}},
        "a2":{"name":"ToNew","resolvedType":"FLOAT","variableCollectionId":"c1","valuesByMode":{"m1":{"type":"VARIABLE_ALIAS","id":"z8"}}},
        "z8":{"name":"New","resolvedType":"FLOAT","variableCollectionId":"c1","valuesByMode":{"m1":3}},
        "z9":{"name":"Base","resolvedType":"FLOAT","variableCollectionId":"c1","valuesByMode":{"m1":2}}}}})");
    const Json r = run("variable.import", args_of({{"variables", in}}));
    EXPECT_EQ(r["variables"], 3);
    EXPECT_EQ(r["updated"], 1);
    EXPECT_EQ(r["warnings"], Json::array());
    const std::string mode = col(c).modes.front().id;
    EXPECT_EQ(doc_variable_find(vars(), "ToBase")->values.at(mode), VariableValue(VariableAlias{base}));
    EXPECT_EQ(doc_variable_find(vars(), "ToNew")->values.at(mode),
              VariableValue(VariableAlias{doc_variable_find(vars(), "New")->id}));
    EXPECT_EQ(std::get<double>(var(base).values.at(mode)), 2);
}

// A variables JSON of number variables "N1".."Nn" in one collection of one mode; `alias[i]` is the
// 1-based variable the i-th aliases, 0 for a plain value (at most 99,999 variables).
Json alias_json(const std::vector<std::size_t>& alias) {
    Json vars = Json::object();
    for (std::size_t i = 0; i < alias.size(); ++i) {
        Json value = alias[i] ? Json{{"type", "VARIABLE_ALIAS"}, {"id", fmt::format("v{:05}", alias[i])}} : Json(1.5);
        // Padded: the JSON's members come in key order, and that is the order of the import.
        vars[fmt::format("v{:05}", i + 1)] = Json{{"name", fmt::format("N{}", i + 1)}, {"resolvedType", "FLOAT"},
                                               {"variableCollectionId", "c"}, {"valuesByMode", Json{{"m", value}}}};
    }
    Json cols = json_parse(R"({"c":{"name":"Loops","modes":[{"modeId":"m","name":"M"}]}})");
    return Json{{"meta", Json{{"variableCollections", cols}, {"variables", vars}}}};
}

TEST_F(VarExchange, AliasLoopsOfAnyLengthAreRefused) {
    constexpr std::size_t kLong = 20'000;
    std::vector<std::size_t> ring(kLong);
    for (std::size_t i = 0; i < kLong; ++i) ring[i] = (i + 1) % kLong + 1;
    struct Case {
        const char* what;
        std::vector<std::size_t> alias;
        const char* want;
    };
    for (const Case& k : std::vector<Case>{
             {"itself", {1}, "alias cycle: `N1`"},
             {"two", {2, 1}, "alias cycle: `N2`, `N1`"},
             {"three behind a chain", {2, 3, 4, 2}, "alias cycle: `N4`, `N2`, `N3`"},
             {"longer than any walk limit", ring, "alias cycle: `N20000`, `N1`, `N2`, `N3`, `N4` and 19995 more"},
         }) {
        SCOPED_TRACE(k.what);
        const Variables before = vars();
        EXPECT_EQ(err("variable.import", args_of({{"variables", alias_json(k.alias)}})),
                  std::string("invalid parameters for `variable.import`: ") + k.want);
        EXPECT_EQ(vars(), before);
    }
    // A long chain without a loop goes in whole.
    std::vector<std::size_t> chain(kLong);
    for (std::size_t i = 0; i + 1 < kLong; ++i) chain[i] = i + 2;
    EXPECT_EQ(run("variable.import", args_of({{"variables", alias_json(chain)}}))["variables"], kLong);
    // A loop closed through an alias the file already holds: N1 -> N2 in the file's mode, the JSON
    // adds N2 -> N1 in its own.
    open(new_empty_document("Other"));
    const std::string c = collection("Loops", Json::array({"Own"}));
    const std::string n2 = variable(c, "N2", "number", Json(1));
    variable(c, "N1", "number", args_of({{"alias", n2}}));
    EXPECT_EQ(err("variable.import", args_of({{"variables", alias_json({0, 1})}})),
              "invalid parameters for `variable.import`: alias cycle: `N2`, `N1`");
}

TEST_F(VarExchange, ImportTextThatOpensNoObjectNamesAFileAndErrorsQuoteLittle) {
    // Text in `variables` that is no JSON text and names no file is refused as what it is: CSS is
    // told apart and pointed to the JSON, anything else is quoted by its first 80 characters. JSON
    // text is parsed, never opened.
    const std::string prefix = "invalid parameters for `variable.import`: variables: ";
    const std::string css = prefix +
                            "this reads as CSS, which is not imported: CSS is an export form (`variable.export` with "
                            "format css); give the local variables JSON that `variable.export` writes by default, as an "
                            "object, JSON text or a path to a file of it";
    const std::string long_text = "x" + std::string(100'000, 'y');
    struct Case {
        std::string text;
        std::string want;
    };
    for (const Case& c : std::vector<Case>{
             {":root {\n  --a: 1;\n}\n" + std::string(100'000, 'x'), css},
             {"--brand: #fff;", css},
             {"[data-theme=\"dark\"] { --gap: 8px }", css},
             {"no/such/variables.json",
              prefix + "\"no/such/variables.json\" is neither JSON text (it would start with {) nor a file that exists"},
             {long_text, prefix + "\"" + long_text.substr(0, 80) +
                             "\u2026\" is neither JSON text (it would start with {) nor a file that exists"},
         }) {
        const std::string got = err("variable.import", args_of({{"variables", c.text}}));
        EXPECT_EQ(got, c.want) << c.text.substr(0, 60);
    }
    const std::string text = err("variable.import", args_of({{"variables", " {nope"}}));
    EXPECT_EQ(text.rfind("invalid parameters for `variable.import`: variables: ", 0), 0u) << text;
    // `path` is always a file, also when it reads like JSON text.
    EXPECT_EQ(err("variable.import", args_of({{"path", "{}"}})).rfind("{}: ", 0), 0u);
    // A long missing path is quoted by its first 80 characters.
    const std::string path = "/nonexistent-" + std::string(5'000, 'p') + ".json";
    const std::string missing = err("variable.import", args_of({{"path", path}}));
    EXPECT_EQ(missing.rfind(path.substr(0, 80) + "\u2026: ", 0), 0u) << missing.substr(0, 200);
    EXPECT_LT(missing.size(), 250u);
}

TEST_F(VarExchange, RepeatedNamesInOneImportKeepTheFirst) {
    const Json in = json_parse(R"({"meta":{
      "variableCollections":{
        "c":{"name":"Twice","modes":[{"modeId":"m1","name":"Same"},{"modeId":"m2","name":"Same"},{"modeId":"m3","name":"Other"}]}},
      "variables":{
        "v1":{"name":"Size","resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m1":1,"m2":2,"m3":3}},
        "v2":{"name":"Size","resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m1":7,"m3":8}}}}})");
    const Json r = run("variable.import", args_of({{"variables", in}}));
    EXPECT_EQ(r["variables"], 1);
    EXPECT_EQ(r["updated"], 0);
    EXPECT_EQ(r["warnings"], json_parse(R"([
        "mode `Same` appears more than once in `Twice`: the later one was skipped",
        "`Size` appears more than once in a collection: the later one was skipped"])"));
    const Collection& c = vars().collections.back();
    ASSERT_EQ(c.modes.size(), 2u);
    const Variable& size = *doc_variable_find(vars(), "Size");
    EXPECT_EQ(size.values.at(c.modes[0].id), VariableValue(1.0));
    EXPECT_EQ(size.values.at(c.modes[1].id), VariableValue(3.0));
}

TEST(VarJsonRead, WriterAliasFallback) {
    Variables store;
    store.collections = {Collection{"c1", "A", {{"c1/mode1", "M"}}, {}}, Collection{"c2", "B", {{"c2/mode1", "M"}}, {}}};
    Variable a;
    a.id = "VariableID:1";
    a.collection = "c1";
    a.resolvedType = VariableType::number;
    a.values["c1/mode1"] = 5.0;
    Variable b = a;
    b.id = "VariableID:2";
    b.collection = "c2";
    b.values = {{"c2/mode1", VariableAlias{"VariableID:1"}}, {"gone", VariableAlias{"VariableID:9"}}};
    store.variables = {a, b};
    const Json out = rest_variables_json_write(store, {&store.collections[1]});
    const Json& values = out["meta"]["variables"]["VariableID:2"]["valuesByMode"];
    EXPECT_EQ(values, json_parse(R"({"c2/mode1":5.0})"));
    EXPECT_EQ(out["meta"]["variableCollections"].size(), 1u);
    Collection none{"c3", "N", {}, {}};
    EXPECT_TRUE(rest_variables_json_write(store, {&none})["meta"]["variableCollections"]["c3"]["defaultModeId"].is_null());
}

TEST(VarJsonRead, LongAliasChainsEndInTheLimits) {
    Variables store;
    store.collections = {Collection{"c", "C", {{"c/mode1", "M"}}, {}}};
    const std::size_t n = 100'000;
    store.variables.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Variable& v = store.variables.mut(i);
        v.id = fmt::format("VariableID:{}", i + 1);
        v.name = v.id;
        v.collection = "c";
        v.resolvedType = VariableType::number;
        if (i + 1 < n) v.values["c/mode1"] = VariableAlias{fmt::format("VariableID:{}", i + 2)};
        else v.values["c/mode1"] = VariableAlias{"VariableID:1"};  // a loop back to the start
    }
    EXPECT_FALSE(doc_variable_resolve(store, "VariableID:1", {}));
    Variable holder;
    holder.id = "VariableID:0";
    holder.resolvedType = VariableType::number;
    // An alias onto the loop from outside it closes nothing; one from its own start closes it,
    // however far round the loop is.
    EXPECT_EQ(var_alias_check(store, holder, "VariableID:1"), std::string("VariableID:1"));
    EXPECT_EQ(var_alias_check(store, store.variables[0], "VariableID:2").error(), "the alias would refer back to itself");
    EXPECT_EQ(var_alias_check(store, store.variables[n - 1], "VariableID:99990").error(),
              "the alias would refer back to itself");
}

}  // namespace
}  // namespace zelto
