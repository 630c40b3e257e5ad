// The code commands as a script or plugin runs them: inspect.code, inspect.componentCode and the
// codeConnect commands, their refusals, and generated samples read by independent parsers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "code_gen_fixture.hpp"
#include "code_keywords.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::CodeFixture;

// Adds one component and one instance to the base fixture, and the expected texts in this suite
// follow from their values. The instance overrides Label with Go and leaves Disabled at its
// default of false, so a usage that omits Disabled differs visibly from one that writes it.
// CodeFixture::SetUp has to run first, because the helpers called after it add to the document it
// prepares.
struct CodeCommands : CodeFixture {
    NodeId button = 0;
    NodeId inst = 0;
    void SetUp() override {
        CodeFixture::SetUp();
        button = component("Button");
        prop(button, "Label", PropText{"OK"});
        prop(button, "Disabled", PropBoolean{false});
        text("Title", "x", button);
        inst = instance(button);
        value(inst, "Label", Json("Go"));
    }
    // Takes `more` by value, so adding the id and language leaves the caller's object alone. A
    // null `lang` sends no language at all, which lets the command choose its own default.
    Json code_of(NodeId id, const char* lang, Json more = Json::object()) {
        more["id"] = Json(static_cast<std::uint64_t>(id));
        if (lang) more["language"] = lang;
        return run("inspect.code", more);
    }
};

TEST_F(CodeCommands, InspectCodeLanguagesUnitsAndRefusals) {
    // The size is picked for its divisions. With the default root of 16, 24 / 16 is 1.5rem and 13
    // / 16 = 0.8125 is rounded to 0.81rem. With a root of 12 the same sides give 2rem and 13 / 12
    // = 1.0833, written 1.08rem.
    const NodeId f = frame("Panel", 0, 0, 24, 13);
    select({f});
    Json r = run("inspect.code");
    EXPECT_EQ(r["code"], "/* Panel */\nwidth: 24px;\nheight: 13px;\n");
    EXPECT_EQ(r["language"], "css");
    EXPECT_EQ(r["connected"], false);
    // Units are matched without regard to case.
    EXPECT_EQ(run("inspect.code", args_of({{"unit", "REM"}}))["code"], "/* Panel */\nwidth: 1.5rem;\nheight: 0.81rem;\n");
    // A root font size may come as text, as long as the text reads as a number.
    EXPECT_EQ(run("inspect.code", args_of({{"unit", "rem"}, {"rootFontSize", "12"}}))["code"],
              "/* Panel */\nwidth: 2rem;\nheight: 1.08rem;\n");
    // A size that reads as no number is refused, not taken for the default.
    EXPECT_EQ(fail("inspect.code", args_of({{"unit", "rem"}, {"rootFontSize", "big"}})),
              "invalid parameters for `inspect.code`: `rootFontSize` must be a number");
    // The root font size has no say under px, so a zero passes here, while the table below has the
    // same zero refused under rem.
    EXPECT_EQ(run("inspect.code", args_of({{"unit", "px"}, {"rootFontSize", 0}}))["code"],
              "/* Panel */\nwidth: 24px;\nheight: 13px;\n");
    // 1000 is the largest root size accepted; the table tries 1000.5, just past it.
    EXPECT_EQ(run("inspect.code", args_of({{"unit", "rem"}, {"rootFontSize", 1000}}))["language"], "css");
    // SwiftUI and Compose keep their numbers under rem.
    EXPECT_EQ(run("inspect.code", args_of({{"unit", "rem"}, {"language", "compose"}}))["code"],
              "Box(modifier = Modifier.size(24.dp, 13.dp)) {\n}\n");
    // Languages are matched without regard to case and by other names too: TSX answers as react,
    // and the label HTML + CSS as html. The reply carries the canonical name, not the one that was
    // sent.
    EXPECT_EQ(run("inspect.code", args_of({{"language", "TSX"}}))["language"], "react");
    EXPECT_EQ(run("inspect.code", args_of({{"language", "HTML + CSS"}}))["language"], "html");
    EXPECT_EQ(run("inspect.code", args_of({{"ids", ids({f, button})}, {"language", "swiftui"}}))["language"], "swiftui");
    // An `id` that is no id names no layer: not the selection.
    EXPECT_EQ(fail("inspect.code", args_of({{"id", "nonsense"}})), "invalid parameters for `inspect.code`: select a layer");

    // The shared prefix names the command, so each row below holds just the part of the message
    // that differs.
    const std::string p = "invalid parameters for `inspect.code`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // The Panel is still selected while these run, so the empty `ids` row shows that an explicit
    // empty list doesn't fall back to the selection. The swiftui row shows that a bad root size is
    // refused even for a language that keeps its own numbers under rem.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"language", "cobol"}}), p + "language: css|html|react|leptos|swiftui|compose"},
             {args_of({{"unit", "em"}}), p + "unit: px|rem"},
             {args_of({{"unit", "rem"}, {"rootFontSize", 1000.5}}), p + "rootFontSize: a positive number of pixels (up to 1000)"},
             {args_of({{"unit", "rem"}, {"rootFontSize", -2}, {"language", "swiftui"}}),
              p + "rootFontSize: a positive number of pixels (up to 1000)"},
             {args_of({{"unit", "rem"}, {"rootFontSize", 0}}), p + "rootFontSize: a positive number of pixels (up to 1000)"},
             {args_of({{"id", 987654}}), p + "no such layer"},
             {args_of({{"ids", Json::array()}}), p + "select a layer"},
         }))
        EXPECT_EQ(fail("inspect.code", args), want) << args.dump();
    // With the selection cleared and no id given, the command has nothing left to fall back on.
    select({});
    EXPECT_EQ(fail("inspect.code"), p + "select a layer");
}

TEST_F(CodeCommands, ComponentCodeOfComponentsVariantsAndInstances) {
    Json r = run("inspect.componentCode", args_of({{"id", Json(static_cast<std::uint64_t>(button))}}));
    EXPECT_EQ(r["component"], Json(static_cast<std::uint64_t>(button)));
    EXPECT_EQ(r["name"], "Button");
    // Button stands outside a set and has no code link yet, so both fields are present but null.
    // `usage` is different: for a component the key is left out altogether.
    EXPECT_EQ(r["set"], Json(nullptr));
    EXPECT_EQ(r["language"], "react");
    EXPECT_EQ(r["connected"], Json(nullptr));
    EXPECT_FALSE(r.contains("usage"));
    // Disabled comes before Label although the fixture added Label first, so the list doesn't
    // follow the order of creation. `param` is the name that generated code uses for the property.
    EXPECT_EQ(r["properties"], json_parse(R"([{"default":false,"name":"Disabled","param":"disabled","type":"boolean"},
                                                {"default":"OK","name":"Label","param":"label","type":"text"}])"));
    EXPECT_EQ(r["definition"], code(button, CodeLanguage::react));

    // The usage writes just the argument that differs from its default, so Disabled is missing
    // from the call. The property list still reports its value, false, because there each property
    // carries what the instance resolves to.
    r = run("inspect.componentCode", args_of({{"id", Json(static_cast<std::uint64_t>(inst))}, {"language", "SwiftUI"}}));
    EXPECT_EQ(r["usage"], "Button(label: \"Go\")\n");
    EXPECT_EQ(r["properties"][0]["value"], false);
    EXPECT_EQ(r["properties"][1]["value"], "Go");
    // The first 20 characters reach exactly to the space after View, which pins the declaration
    // without pinning the body.
    EXPECT_EQ(r["definition"].get<std::string>().substr(0, 20), "struct Button: View ");

    // Size=Large is added first, at 50, 50, and Size=Small second, at 0, 0. The set answers with
    // Size=Small, so neither the order of creation nor the order of names decides which variant
    // stands for it, and the default of Size is that variant's option.
    const NodeId s = set("Chip");
    component("Size=Large", s, 50, 50);
    const NodeId small = component("Size=Small", s, 0, 0);
    r = run("inspect.componentCode", args_of({{"id", Json(static_cast<std::uint64_t>(s))}, {"language", "compose"}}));
    EXPECT_EQ(r["component"], Json(static_cast<std::uint64_t>(small)));
    EXPECT_EQ(r["set"], Json(static_cast<std::uint64_t>(s)));
    EXPECT_EQ(r["properties"][0]["default"], "Small");

    const std::string p = "invalid parameters for `inspect.componentCode`: ";
    const NodeId f = frame("F", 0, 0, 1, 1);
    EXPECT_EQ(fail("inspect.componentCode", args_of({{"id", Json(static_cast<std::uint64_t>(f))}})),
              p + "not a component, set or instance");
    EXPECT_EQ(fail("inspect.componentCode", args_of({{"id", 987654}})), p + "not a component, set or instance");
    // The frame is wrong for this command and so is css. The reply names the language, so the
    // language is checked before the layer.
    EXPECT_EQ(fail("inspect.componentCode", args_of({{"id", Json(static_cast<std::uint64_t>(f))}, {"language", "css"}})),
              p + "language: react|leptos|swiftui|compose");
    select({});
    EXPECT_EQ(fail("inspect.componentCode"), p + "select a component or instance");
}

TEST_F(CodeCommands, ConnectSetRemoveExportImport) {
    const std::uint64_t b = button, i = inst;
    // The id is the instance's, yet the link lands on its component, as the reply and the stored
    // link below show. The spaces around the import path are trimmed, and the language falls back
    // to react.
    Json r = run("codeConnect.set", args_of({{"id", i}, {"importPath", " @ui/kit "}}));
    EXPECT_EQ(r["component"], Json(b));
    EXPECT_EQ(r["language"], "react");
    EXPECT_EQ(r["unknown"], Json::array());
    // With no template given, one is made from the component's properties. It is stored with
    // placeholders, {disabled} and {label}, and the reply shows it filled in with the values of
    // the instance that was passed: false and Go.
    EXPECT_EQ(r["code"], "import { Button } from \"@ui/kit\";\n\n<Button disabled={false} label=\"Go\" />\n");
    EXPECT_EQ(node(button).code_links().at(0).template_, "<Button disabled={disabled} label={label} />");
    // Only the template changes; the name and import path stay.
    r = run("codeConnect.set", args_of({{"id", b}, {"template", "<Button {missing} />"}}));
    // A placeholder that matches no property is reported but doesn't stop the link from being
    // saved. The code below then shows {missing} just as it was written.
    EXPECT_EQ(r["unknown"], Json::array({"missing"}));
    EXPECT_EQ(node(button).code_links().at(0).import_path, "@ui/kit");
    Json c = code_of(inst, "react");
    EXPECT_EQ(c["connected"], true);
    EXPECT_EQ(c["code"], "import { Button } from \"@ui/kit\";\n\n<Button {missing} />\n");
    // This adds a second link, for another language, beside the react one. An empty import path is
    // allowed and puts no import line before the code.
    run("codeConnect.set", args_of({{"id", b}, {"importPath", ""}, {"language", "swiftui"}}));
    Json cc = run("inspect.componentCode", args_of({{"id", i}, {"language", "swiftui"}}));
    EXPECT_EQ(cc["connected"]["code"], "Button(disabled: false, label: \"Go\")\n");
    EXPECT_EQ(cc["connected"]["import"], "");
    // Once a link exists, its filled template takes the place of the generated usage. That is why
    // disabled: false appears here, while the unconnected usage leaves defaults out.
    EXPECT_EQ(cc["usage"], "Button(disabled: false, label: \"Go\")\n");

    const std::string ps = "invalid parameters for `codeConnect.set`: ";
    struct Case {
        Json args;
        std::string want;
    };
    // The import path is judged by the rules of the language it is for: a-b fails as a Rust path
    // and a/b as a Kotlin package. The name with an accented letter shows that letters means ASCII
    // letters. The refused calls must leave the stored links as they were, which the count in the
    // export below confirms.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"id", b}, {"language", "css"}}), ps + "language: react|leptos|swiftui|compose"},
             {args_of({{"id", b}, {"name", 3}}), ps + "name: a string"},
             {args_of({{"id", b}, {"name", "9lives"}}), ps + "name: the code component's name (letters, digits, _ $ and ., up to 100)"},
             {args_of({{"id", b}, {"name", "B\xC3\xA9"}}), ps + "name: the code component's name (letters, digits, _ $ and ., up to 100)"},
             {args_of({{"id", b}, {"importPath", "a\"b"}}), ps + "importPath: a module path without quotes, up to 300 characters"},
             {args_of({{"id", b}, {"language", "leptos"}, {"importPath", "a-b"}}),
              ps + "importPath: a Rust module path (letters, digits, _ and ::), up to 300 characters"},
             {args_of({{"id", b}, {"language", "compose"}, {"importPath", "a/b"}}),
              ps + "importPath: a module or package name (letters, digits, _ and .), up to 300 characters"},
             {args_of({{"id", b}, {"template", "  "}}), ps + "template: the snippet, up to 4000 characters"},
             {args_of({{"id", b}, {"template", "{on ? \"yes\" no}"}}), ps + "template: write {on ? \"a\" : \"b\"}"},
             {args_of({{"id", 987654}}), ps + "not a component, set or instance"},
         }))
        EXPECT_EQ(fail("codeConnect.set", args), want) << args.dump();

    // Export: sorted by component, then language, in a file written whole.
    Json ex = run("codeConnect.export");
    // One link for react and one for swiftui, both on Button.
    EXPECT_EQ(ex["links"], 2u);
    const std::string text = ex["text"];
    // These 40 characters run through the first key of the first link, so they pin the two-space
    // indent and the order of the keys.
    EXPECT_EQ(text.substr(0, 40), "{\n  \"links\": [\n    {\n      \"component\": ");
    EXPECT_LT(text.find("\"react\""), text.find("\"swiftui\""));
    EXPECT_EQ(text.back(), '\n');
    // The export written here is read back by the import further down, after the links have been
    // removed, so the two steps together make a round trip.
    const std::string path = zelto::test::scratch_dir() + "code73.connect.json";
    EXPECT_EQ(run("codeConnect.export", args_of({{"path", path}}))["path"], path);

    // Remove every language, then nothing is left to remove.
    EXPECT_EQ(run("codeConnect.remove", args_of({{"id", b}}))["removed"], 2u);
    EXPECT_EQ(fail("codeConnect.remove", args_of({{"id", b}})),
              "invalid parameters for `codeConnect.remove`: the component isn't connected to code");
    // An export with no links is still a complete document with its version.
    EXPECT_EQ(run("codeConnect.export")["text"], "{\n  \"links\": [],\n  \"version\": 1\n}\n");

    // Import the file back, with warnings for what can't be used.
    Json im = run("codeConnect.import", args_of({{"path", path}}));
    EXPECT_EQ(im["linked"], 2u);
    EXPECT_EQ(node(button).code_links().size(), 2u);
    // Three links fail for three reasons: an unknown component, a language that can't be
    // connected, and a name that starts with a digit. The third gets as far as the name check,
    // which shows that component and language are trimmed and that REACT is read as react.
    Json bad = json_parse(R"({"version":1,"links":[{"component":"Nope","language":"react","name":"N","template":"<N />"},
        {"component":"Button","language":"css","name":"N","template":"x"},
        {"component":" Button ","language":" REACT ","name":"9","template":"x"}]})");
    // Bad links don't fail the import. It succeeds with nothing linked and one warning for each,
    // numbered from 1 in the order of the list.
    im = run("codeConnect.import", args_of({{"json", bad.dump()}}));
    EXPECT_EQ(im["linked"], 0u);
    EXPECT_EQ(im["warnings"], json_parse(R"~(["link 1: no component named Nope",
        "link 2: needs component, language (react|leptos|swiftui|compose), name and template strings",
        "link 3 (Button): name: the code component's name (letters, digits, _ $ and ., up to 100)"])~"));
    const std::string pi = "invalid parameters for `codeConnect.import`: ";
    EXPECT_EQ(fail("codeConnect.import"), pi + "pass `json` or `path`");
    // Compares the prefix and the nine characters of `not JSON:`, and leaves the parser's own
    // wording after them open.
    EXPECT_EQ(fail("codeConnect.import", args_of({{"json", "{"}})).substr(0, pi.size() + 9), pi + "not JSON:");
    EXPECT_EQ(fail("codeConnect.import", args_of({{"json", 3}})), pi + "json: the connect JSON (an object or JSON text)");
    // The version has to be an integer: 1.0 parses as a floating-point number and is refused,
    // although it equals 1.
    EXPECT_EQ(fail("codeConnect.import", args_of({{"json", json_parse(R"({"version":1.0,"links":[]})")}})),
              pi + "version: only 1 is supported");
    EXPECT_EQ(fail("codeConnect.import", args_of({{"json", json_parse(R"({"links":{}})")}})),
              pi + "expected {version: 1, links: [...]}");
    // The object carries no version, yet the reply is about the number of links, so a missing
    // version isn't refused. The entries are plain numbers and no links at all, so the count must
    // be checked before they are read.
    Json many = Json::object();
    many["links"] = Json::array();
    for (int k = 0; k < 5001; ++k) many["links"].push_back(1);
    EXPECT_EQ(fail("codeConnect.import", args_of({{"json", many}})), pi + "at most 5000 links");
    // A file beyond the limit is refused before it is read.
    {
        // Overwrites the export with one byte more than 4 MiB (4 * 1048576 = 4194304). The block
        // closes the stream, so the bytes are on disk before the import looks at the size.
        std::ofstream big(path, std::ios::binary | std::ios::trunc);
        big << std::string(4'194'305, ' ');
    }
    EXPECT_EQ(fail("codeConnect.import", args_of({{"path", path}})), path + ": not a file of at most 4194304 bytes");
    std::filesystem::remove(path);
    // A directory gets the same refusal as a file that is too large. Both messages start with the
    // path, not with the invalid parameters prefix.
    EXPECT_EQ(fail("codeConnect.import", args_of({{"path", zelto::test::scratch_dir()}})),
              zelto::test::scratch_dir() + ": not a file of at most 4194304 bytes");
    EXPECT_EQ(fail("codeConnect.import", args_of({{"path", 7}})), pi + "path: a string");
}

// Every sample is read by an independent parser: CSS, strict HTML, TSX, Rust and Kotlin; Swift, which
// has no parser here, by the checker's strict reading and for balanced brackets.
bool balanced(std::string_view s) {
    // Holds the brackets still open, innermost last. Text inside string literals and line comments
    // is skipped, as a bracket there belongs to no structure.
    std::string stack;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const char c = s[k];
        if (c == '"') {
            // Steps to the closing quote. A backslash skips the character after it, so in "a\")"
            // the escaped quote doesn't end the string and the bracket isn't counted.
            for (++k; k < s.size() && s[k] != '"'; ++k)
                if (s[k] == '\\') ++k;
            continue;
        }
        if (c == '/' && k + 1 < s.size() && s[k + 1] == '/') {
            // Leaves k on the line break, and the loop's own step moves past it.
            k = s.find('\n', k);
            // A comment on the last line has no break after it. Going on would let the loop's step
            // wrap npos round to 0 and read the text from the start again.
            if (k == std::string_view::npos) break;
            continue;
        }
        if (c == '(' || c == '{' || c == '[') stack += c;
        if (c == ')' || c == '}' || c == ']') {
            const char open = c == ')' ? '(' : c == '}' ? '{' : '[';
            // A closing bracket has to match the innermost open one, so "(]" and a lone ")" are
            // both refused.
            if (stack.empty() || stack.back() != open) return false;
            stack.pop_back();
        }
    }
    // Anything still on the stack was never closed.
    return stack.empty();
}

// The code and the stylesheet of a React or Leptos component, which ends with "/* Name.css */" and its rules.
std::pair<std::string, std::string> split_stylesheet(const std::string& code) {
    const std::size_t title = code.find(".css */\n");
    const std::size_t split = title == std::string::npos ? title : code.rfind("\n\n/* ", title);
    EXPECT_NE(split, std::string::npos) << code;
    // The failed expectation above doesn't stop the function, and npos + 8 would wrap round to 7
    // and cut at a meaningless place. The whole text is returned as code instead.
    if (split == std::string::npos) return {code, ""};
    return {code.substr(0, split + 1), code.substr(title + 8)};
}

// A folder of samples, one file per layer and language, read by the checker script in one run.
struct SampleFolder {
    CodeFixture& f;
    std::string dir;
    // One counter serves all extensions, so no two files share a number. Each added layer takes
    // eight: the first gets 0.css to 7.kt, the second starts at 8.
    int n = 0;

    SampleFolder(CodeFixture& fixture, const std::string& name) : f(fixture), dir(zelto::test::scratch_dir() + name) {
        // Clears what an earlier run may have left, since the checker is given the whole folder
        // and would read old samples as well.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // checker starts.
    void write(const std::string& ext, const std::string& body) { std::ofstream(fmt::format("{}/{}.{}", dir, n++, ext)) << body; }

    // An instance's code starts with its usage, which is wrapped so that each file is a whole program.
    void add(NodeId id) {
        const bool instance = f.node(id).is<InstanceKind>();
        const std::string css = f.code(id, CodeLanguage::css);
        // The css code is a title line followed by bare declarations. The title is dropped and the
        // rest put inside a rule, because declarations alone are no stylesheet.
        write("css", ".x {\n" + css.substr(css.find('\n') + 1) + "}\n");
        write("html", f.code(id, CodeLanguage::html));
        auto [tsx, react_css] = split_stylesheet(f.code(id, CodeLanguage::react));
        // The usage ends at the first blank line, with the component's definition after it. The
        // closing bracket goes in right there, so the definition stays outside the constant.
        if (instance) tsx = "const usage = (\n" + tsx.insert(tsx.find("\n\n"), ");");
        write("tsx", tsx);
        write("css", react_css);
        auto [rust, leptos_css] = split_stylesheet(f.code(id, CodeLanguage::leptos));
        // The + 1 puts the closing braces after the usage's own line break, on lines of their own;
        // the Kotlin wrapper does the same.
        if (instance) rust = "fn usage() -> impl IntoView {\n    view! {\n" + rust.insert(rust.find("\n\n") + 1, "    }\n}\n");
        write("rs", rust);
        write("css", leptos_css);
        std::string swift = f.code(id, CodeLanguage::swiftui);
        // A Swift usage is a single expression, so a prefix is enough and nothing has to be closed
        // after it.
        if (instance) swift = "let usage =\n" + swift;
        write("swift", swift);
        std::string kotlin = f.code(id, CodeLanguage::compose);
        if (instance) kotlin = "fun usage() {\n" + kotlin.insert(kotlin.find("\n\n") + 1, "}\n");
        write("kt", kotlin);
        // Reads the code as generated, without the wrappers added above, so a bracket of a wrapper
        // can't make up for one missing in the code.
        for (CodeLanguage l : {CodeLanguage::leptos, CodeLanguage::swiftui, CodeLanguage::compose})
            EXPECT_TRUE(balanced(f.code(id, l))) << f.code(id, l);
    }

    // Skips where a parser is missing outside CI, as a developer's machine may lack one; CI installs them all.
    void check() {
        // The error file lies beside the sample folder, not in it, so the checker doesn't meet it
        // among the samples.
        const std::string err = dir + ".err";
        testkit::ChildProcess py("/usr/bin/python3", {std::string(ZELTO_TEST_DATA_DIR) + "/code_check.py", dir}, {}, err);
        ASSERT_TRUE(py.started());
        const int status = py.wait(std::chrono::seconds(300));
        // Read after the process has ended, so that the text is complete when it is used as the
        // failure message.
        std::ifstream in(err);
        const std::string problems((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ZELTO_REQUIRE_INSTALLED(status != 2, problems);
        EXPECT_EQ(status, 0) << problems;
        std::filesystem::remove_all(dir);
        std::filesystem::remove(err);
    }
};

TEST_F(CodeCommands, SamplesReadByIndependentParsers) {
    NodeId small = 0;
    NodeId keywords = 0;
    {
        // Names and texts carry characters that have a meaning in some target language: quotes,
        // braces, angle brackets, a backslash, a line break and a closing style tag. If one
        // reached the output unescaped, it could end a string, an expression or an element early.
        const NodeId s = set("Nav \"Bar\" </style>");
        small = component("Size=Small, State=On", s, 0, 0);
        const NodeId big = component("Size=Large \"x\", State=Off", s, 100, 0);
        fill(small, Color{1, 0, 0, 1});
        fill(big, Color{0, 0, 1, 0.5f});
        AutoLayout al;
        edit(small).set_layout(al);
        const NodeId t = text("Te}xt {a}", "<b>&{}\n\"q\" \\ '", small);
        edit(t).as_mut<TextData>()->style.font_family = "A \"B\" </style>";
        instance(button, "Inner", small);
        prop(small, "Show", PropBoolean{true});
        // The layer itself is hidden while the property that drives its visibility defaults to
        // true, so the generated code has to take visibility from the property.
        const NodeId hidden = rect(0, 0, 3, 3, small);
        edit(hidden).visible = false;
        edit(hidden).prop_refs_mut()["visible"] = "Show";
        // Property names that are words strict mode keeps for itself.
        keywords = component("Self", 0, 300, 0);
        for (const char* name : {"Protected", "Implements", "Eval", "Arguments", "Await", "Package", "Interface"})
            prop(keywords, name, PropBoolean{true});
    }
    SampleFolder samples(*this, "code73_samples");
    // The set is known just inside the block above, so it is reached here as the parent of its
    // variant. The list covers a variant, a component, an instance, a set and the keyword
    // component, and the instance is the one that takes the wrapping path in add.
    for (NodeId id : {small, button, inst, node(small).parent.value(), keywords}) samples.add(id);
    samples.check();
}

// Every word a language of generated code keeps for itself, reserved or contextual, as the name of a set, its
// variant property and an option, of a component and its text and boolean properties, of layers and of an
// instance and its argument: the code of each language still reads.
TEST_F(CodeCommands, EveryKeywordAsANameStillReads) {
    SampleFolder samples(*this, "code_keyword_samples");
    for (const std::string& word : test::code_keywords_all()) {
        const char* w = word.c_str();
        const NodeId s = set(w);
        // For the word self the variants are self=Other and self=self, so the word is both the
        // property's name and one of its options.
        const NodeId other = component(fmt::format("{}=Other", w).c_str(), s);
        component(fmt::format("{0}={0}", w).c_str(), s, 100, 0);
        text(w, "x", other);
        const NodeId texts = component(w, 0, 500, 0);
        prop(texts, w, PropText{"t"});
        // Ties the layer's text to the property, so the word also turns up where the generated
        // code reads a parameter. The boolean below does the same for visibility.
        edit(text(w, "t", texts)).prop_refs_mut()["characters"] = word;
        const NodeId flags = component(w, 0, 700, 0);
        prop(flags, w, PropBoolean{false});
        edit(frame(w, 0, 0, 4, 4, flags)).prop_refs_mut()["visible"] = word;
        // An instance's sample holds its component's declaration too, so its call finds the component and not a
        // library type of the same name.
        const NodeId use = instance(texts, w);
        // The override is the word too, this time as a string value, where it has to stay plain
        // text.
        value(use, w, Json(word));
        for (NodeId id : {s, texts, flags, use}) samples.add(id);
    }
    // The checker runs once, after all words have been written, instead of once for each word.
    samples.check();
}

// A rustfmt on the PATH that can't start (a toolchain manager's proxy with no toolchain chosen) says nothing
// about the code: the checker reads the sample with the parser setup installed, or counts the parser as missing,
// and never reports the sample as broken.
TEST(CodeChecker, AParserThatCannotStartIsNoFaultOfTheCode) {
    const std::string dir = zelto::test::scratch_dir() + "/proxy_parser";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/bin");
    std::filesystem::create_directories(dir + "/samples");
    // Fails the way a parser does on broken code, with text on stderr and a status other than
    // zero, so the checker has to tell the two cases apart.
    std::ofstream(dir + "/bin/rustfmt") << "#!/bin/sh\necho 'error: no default toolchain is configured' >&2\nexit 1\n";
    // A file written by a stream isn't executable, and a search of the PATH would pass over it.
    std::filesystem::permissions(dir + "/bin/rustfmt", std::filesystem::perms::owner_all);
    // The sample is valid Rust, so a report of a broken sample could come from nothing but the
    // failing rustfmt.
    std::ofstream(dir + "/samples/0.rs") << "fn main() {}\n";
    const char* path = std::getenv("PATH");
    const std::string err = dir + "/err.txt";
    // The script's folder goes first on the PATH, so it is found before an installed rustfmt.
    // Python is started by its full path and isn't affected. PATH may be unset, in which case
    // /usr/bin takes its place.
    testkit::ChildProcess py("/usr/bin/python3", {std::string(ZELTO_TEST_DATA_DIR) + "/code_check.py", dir + "/samples"},
                             testkit::environment_with({"PATH=" + dir + "/bin:" + (path ? path : "/usr/bin")}), err);
    ASSERT_TRUE(py.started());
    const int status = py.wait(std::chrono::seconds(300));
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 0 means that the sample was read, 2 that a parser is missing. Neither may pass on the
    // message of the rustfmt that couldn't start.
    EXPECT_TRUE(status == 0 || status == 2) << "status " << status << ": " << said;
    EXPECT_EQ(said.find("no default toolchain"), std::string::npos) << said;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelto
