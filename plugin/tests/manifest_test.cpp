/*
 * Tests how a plugin manifest is parsed, normalised and refused, together with the version and
 * text helpers it is used with. Most cases are JSON texts built by `with`, which supplies the
 * required fields, and run through `error_of`, which reduces the outcome to one string. Many cases
 * sit exactly at a limit or one step past it. Where an input breaks two rules, the expected
 * message also fixes which rule is tested first.
 */
#include <gtest/gtest.h>

#include <string>

#include "zelto/base/json.hpp"
#include "zelto/plugin/checks.hpp"
#include "zelto/plugin/manifest.hpp"

namespace zelto {
namespace {

// The literal leaves the object open so that extra members can follow; the closing brace is added
// at the end. Members must not repeat `id`, `name` or `main`, since a duplicate field is an error
// of its own.
std::string with(std::string_view members) {
    std::string s = R"({"id": "a", "name": "A", "main": "a.wasm")";
    if (!members.empty()) s += std::string(", ") + std::string(members);
    return s + "}";
}

// Success becomes `(accepted)`, so accepted and refused inputs can share one table.
std::string error_of(std::string_view text) {
    auto m = plugin_manifest_parse(text);
    return m ? std::string("(accepted)") : m.error();
}

TEST(PluginManifest, SmallestManifestTakesTheDefaults) {
    auto m = plugin_manifest_parse(with(""));
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->version, "");
    EXPECT_EQ(m->description, "");
    // Without an `api` field the manifest counts as API 1, not as the newest one.
    EXPECT_EQ(m->api, 1u);
    EXPECT_EQ(m->permissions.access, PluginAccess::read);
    EXPECT_TRUE(m->permissions.commands.empty());
    EXPECT_FALSE(m->widget);
    // A manifest that lists no commands gets a single `run` command.
    ASSERT_EQ(m->commands.size(), 1u);
    EXPECT_EQ(m->commands[0].id, "run");
    EXPECT_EQ(m->commands[0].label, "Run");
    EXPECT_TRUE(m->commands[0].params.empty());
    // A widget gets no such default command. The `homepage` object shows that unknown keys are
    // ignored whatever their value.
    auto w = plugin_manifest_parse(with(R"("api": 3, "widget": true, "homepage": {"x": [1, 2]})"));
    ASSERT_TRUE(w) << w.error();
    EXPECT_TRUE(w->commands.empty());
}

TEST(PluginManifest, NormalisesTexts) {
    auto m = plugin_manifest_parse(R"({"id": "a", "name": "  My plugin  ", "main": "a.wasm", "version": " 1.0 ",
        "commands": [{"id": "go", "label": "   "}, {"id": "stop", "label": " Stop "}]})");
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->name, "My plugin");
    EXPECT_EQ(m->version, "1.0");
    // A label of nothing but spaces falls back to the command's id.
    EXPECT_EQ(m->commands[0].label, "go");
    EXPECT_EQ(m->commands[1].label, "Stop");
}

TEST(PluginManifest, RefusalsInOrder) {
    const std::string name64(64, 'x');
    std::string name64_wide;
    // 64 characters but 128 bytes: accepting this name shows that the limit counts characters.
    for (int i = 0; i < 64; ++i) name64_wide += "é";
    std::string many_entries;
    // One entry over the limit of 256. The comma goes before every entry except the first, so the
    // list stays valid JSON.
    for (int i = 0; i < 257; ++i) many_entries += std::string(i ? "," : "") + "\"a\"";
    std::string many_commands;
    // 65 commands with distinct ids, so the count is the only rule they break.
    for (int i = 0; i < 65; ++i) many_commands += std::string(i ? "," : "") + R"({"id": "c)" + std::to_string(i) + R"(", "label": "x"})";
    std::string many_params;
    for (int i = 0; i < 33; ++i) many_params += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i) + R"("})";
    // Only the start of the message is given, so cases that end in a parser's message need not
    // repeat its wording.
    struct Case {
        std::string text;
        std::string error;  // the start of the message; "(accepted)" for none
    };
    // Some cases fix an order or a boundary: the command with both a bad label and a repeated id
    // must report the repeated id. Ids and parameter names differing only in case are distinct, so
    // `go` and `Go` are accepted together. An id of 41 characters is quoted as its first 40 and an
    // ellipsis. Escapes such as `\t` in the raw strings reach the JSON parser undecoded.
    const std::vector<Case> cases = {
        {R"({"id": "a", "name": "A"})", "manifest: missing field `main`"},
        {R"({"id": "a", "name": "A", "name": "B", "main": "a.wasm"})", "manifest: duplicate field `name`"},
        {with(R"("api": 4)"), "manifest: plugin API 4 isn't supported (this Zelto runs API 3)"},
        {with(R"("api": 0)"), "manifest: plugin API 0 isn't supported (this Zelto runs API 3)"},
        {with(R"("api": -1)"), "manifest: invalid"},
        {with(R"("api": 2.5)"), "manifest: invalid"},
        {with(R"("api": null)"), "manifest: invalid"},
        {with(R"("widget": true, "api": 2)"), "manifest: a widget needs plugin API 3 (`\"api\": 3`)"},
        {with(R"("permissions": {"access": "admin"})"), "manifest: unknown variant `admin`"},
        {R"({"id": "a", "name": "   ", "main": "a.wasm"})", "manifest: `name` is empty"},
        {R"({"id": "a", "name": "a\tb", "main": "a.wasm"})", "manifest: name contains control characters"},
        {R"({"id": "a", "name": ")" + name64 + R"(", "main": "a.wasm"})", "(accepted)"},
        {R"({"id": "a", "name": ")" + name64_wide + R"(", "main": "a.wasm"})", "(accepted)"},
        {R"({"id": "a", "name": ")" + name64 + R"(x", "main": "a.wasm"})", "manifest: name is longer than 64 characters"},
        {R"({"id": "my plugin", "name": "A", "main": "a.wasm"})",
         "manifest: id `my plugin` must be 1–128 letters, digits, `.`, `-` or `_`"},
        {R"({"id": "", "name": "A", "main": "a.wasm"})", "manifest: id `` must be 1–128 letters, digits, `.`, `-` or `_`"},
        {R"({"id": ")" + std::string(40, 'b') + R"( ", "name": "A", "main": "a.wasm"})",
         "manifest: id `" + std::string(40, 'b') + "…` must be"},
        {with(R"("permissions": {"commands": [)" + many_entries + "]}"), "manifest: more than 256 entries in `permissions.commands`"},
        {with(R"("commands": [)" + many_commands + "]"), "manifest: more than 64 commands"},
        {with(R"("commands": [{"id": "go", "label": "a\u0001"}, {"id": "go", "label": "b"}])"),
         "manifest: two commands are called `go`"},
        {with(R"("commands": [{"id": "go", "label": "a"}, {"id": "Go", "label": "b"}])"), "(accepted)"},
        {with(R"("commands": [{"id": "go"}])"), "manifest: missing field `label`"},
        {with(R"("commands": [{"id": "x", "label": "x", "params": [)" + many_params + "]}]"),
         "manifest: command `x` has more than 32 parameters"},
        {with(R"("commands": [{"id": "x", "label": "x", "params": [{"name": "ok", "type": "button"}]}])"),
         "manifest: parameter `ok`: buttons and notes only go in panels"},
        {with(R"("commands": [{"id": "x", "label": "x", "params": [{"name": "size"}, {"name": "size"}]}])"),
         "manifest: command `x` declares `size` twice"},
        {with(R"("commands": [{"id": "x", "label": "x", "params": [{"name": "size"}, {"name": "Size"}]}])"), "(accepted)"},
        {with(R"("commands": [{"id": "x", "label": "x", "params": [{"name": "a b"}]}])"),
         "manifest: parameter name `a b` must be 1–64 letters, digits, `.`, `-` or `_`"},
    };
    for (const Case& c : cases) {
        const std::string e = error_of(c.text);
        // Cuts the actual message to the expected length before comparing. The input is shortened
        // too, since some cases run to thousands of characters.
        EXPECT_EQ(e.substr(0, c.error.size()), c.error) << c.text.substr(0, 200);
    }
}

TEST(PluginManifest, MainPaths) {
    // Backslashes are escaped twice, for C++ and for JSON, so the last path is `dist\a.wasm`. The
    // extension may be in any case.
    for (const char* ok : {"plugin.wasm", "build/Plugin.WASM", "./a.wasm", "dist\\\\a.wasm"})
        EXPECT_EQ(error_of(R"({"id": "a", "name": "A", "main": ")" + std::string(ok) + "\"}"), "(accepted)") << ok;
    // Covers rooted paths with either slash, a drive letter, `..` at the start and in the middle,
    // empty path parts and a wrong extension.
    for (const char* bad : {"/a.wasm", "\\\\a.wasm", "C:a.wasm", "../a.wasm", "a/../b.wasm", "a//b.wasm", "a.wasm/", "a.wat"}) {
        auto m = plugin_manifest_parse(R"({"id": "a", "name": "A", "main": ")" + std::string(bad) + "\"}");
        ASSERT_FALSE(m) << bad;
        // `rfind` with position 0 looks only at the start, so this is a prefix test; the quoted
        // path after it is not compared.
        EXPECT_EQ(m.error().rfind("manifest: `main` must be a relative path to a .wasm file inside the plugin's folder (got `", 0), 0u)
            << m.error();
    }
    // Called directly, without JSON, so one level of escaping is enough. Both separators may
    // appear in one path.
    EXPECT_TRUE(plugin_check_main("a/b\\c.wasm"));
    EXPECT_EQ(plugin_check_main("../x.wasm").error(),
              "`main` must be a relative path to a .wasm file inside the plugin's folder (got `../x.wasm`)");
}

TEST(PluginManifest, PermissionEntries) {
    // Accepts a full command id, a prefix followed by `.*`, or `*` alone.
    for (const char* ok : {"node.create", "node.*", "a_b.c", "*"})
        EXPECT_EQ(error_of(with(R"("permissions": {"access": "write", "commands": [")" + std::string(ok) + "\"]}")), "(accepted)") << ok;
    // A star inside a word or a doubled star is refused, and so is an empty entry.
    for (const char* bad : {"node-x", "no*de", "node.**", ""})
        EXPECT_EQ(error_of(with(R"("permissions": {"commands": [")" + std::string(bad) + "\"]}")),
                  "manifest: `" + std::string(bad) + "` in `permissions.commands` isn't a command id or `prefix.*`")
            << bad;
}

TEST(PluginManifest, SizeCapAndDepth) {
    std::string exact = with("");
    // Pads with spaces before the closing brace, which JSON allows, so the text reaches the cap
    // exactly and stays valid. One more space then goes over it.
    exact.insert(exact.size() - 1, std::string(kManifestMaxBytes - exact.size(), ' '));
    ASSERT_EQ(exact.size(), kManifestMaxBytes);
    EXPECT_EQ(error_of(exact), "(accepted)");
    exact.insert(exact.size() - 1, " ");
    EXPECT_EQ(error_of(exact), "the manifest is larger than 256 KB");
    // A value whose compact text is over the cap.
    Json big = json_parse(with(""));
    // `padding` is not a manifest field, but it still counts towards the size.
    big["padding"] = std::string(kManifestMaxBytes, 'x');
    auto v = plugin_manifest_from_value(big);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error(), "the manifest is larger than 256 KB");
    // Nesting far past the reader's limit ends with a reader message; inside a key that is not read it is
    // skipped without recursing, however deep.
    const std::string deep(100'000, '[');
    // The nesting is tried at the top level, in a text field and in an object field. Only the
    // prefix is compared: what matters is that parsing ends with an error and not with an
    // exhausted stack.
    EXPECT_EQ(error_of(deep).rfind("manifest: ", 0), 0u);
    EXPECT_EQ(error_of(R"({"id": )" + deep).rfind("manifest: ", 0), 0u);
    EXPECT_EQ(error_of(with(R"("permissions": )" + deep)).rfind("manifest: ", 0), 0u);
    // Here the brackets are closed, because a skipped value must still be complete JSON for the
    // manifest to be accepted.
    EXPECT_EQ(error_of(with(R"("extra": )" + std::string(100'000, '[') + std::string(100'000, ']'))), "(accepted)");
    auto from_value = plugin_manifest_from_value(json_parse(with(R"("version": "2.0")")));
    ASSERT_TRUE(from_value) << from_value.error();
    EXPECT_EQ(from_value->version, "2.0");
}

TEST(PluginVersion, ParseAndCompare) {
    using O = std::strong_ordering;
    // Missing parts count as zero, so versions of different lengths can be equal.
    EXPECT_EQ(plugin_version_cmp("1.2", "1.2.0"), O::equal);
    EXPECT_EQ(plugin_version_cmp("1.2", "1.2.0.0"), O::equal);
    // Parts are compared as numbers; as text, `1.10` would sort before `1.9`.
    EXPECT_EQ(plugin_version_cmp("1.10", "1.9"), O::greater);
    EXPECT_EQ(plugin_version_cmp("1.9", "1.10"), O::less);
    EXPECT_EQ(plugin_version_cmp("01.2", "1.2"), O::equal);
    EXPECT_EQ(plugin_version_parse("1.2.3.4"), (std::vector<std::uint64_t>{1, 2, 3, 4}));
    // The largest value of 64 bits still parses; the list below holds the next number, which must
    // be refused and not wrap to 0.
    EXPECT_EQ(plugin_version_parse("18446744073709551615"), (std::vector<std::uint64_t>{18446744073709551615u}));
    for (const char* none : {"1.2.3.4.5", "1..2", "1.", ".1", "1.0-beta", "+1", " 1", "1.a", "", "18446744073709551616",
                             "111111111111111111111111111111111"}) {
        EXPECT_FALSE(plugin_version_parse(none)) << none;
        // A version that cannot be parsed has no order at all, on whichever side it stands.
        EXPECT_FALSE(plugin_version_cmp(none, "1.0")) << none;
        EXPECT_FALSE(plugin_version_cmp("1.0", none)) << none;
    }
}

TEST(PluginChecks, TextIdAndQuote) {
    // Trimming covers Unicode white space such as the no-break space and the ideographic space,
    // not only ASCII.
    EXPECT_EQ(plugin_check_text("label", "\u00a0 x \u3000", 5).value(), "x");
    EXPECT_EQ(plugin_check_text("label", "abcdef", 5).error(), "label is longer than 5 characters");
    // U+0085 lies in the second block of control characters, above ASCII, and is refused like the
    // delete character below.
    EXPECT_EQ(plugin_check_text("label", "a\u0085b", 5).error(), "label contains control characters");
    EXPECT_EQ(plugin_check_text("label", "a\x7f", 5).error(), "label contains control characters");
    EXPECT_TRUE(plugin_check_id("id", std::string(128, 'a'), 128));
    EXPECT_FALSE(plugin_check_id("id", std::string(129, 'a'), 128));
    // Exactly 40 characters are quoted whole, with no ellipsis.
    EXPECT_EQ(plugin_quote_value(std::string(40, 'q')), std::string(40, 'q'));
    std::string wide;
    for (int i = 0; i < 41; ++i) wide += "ü";
    // Each `ü` takes two bytes, so 80 bytes are 40 characters: the cut counts characters and does
    // not split one.
    EXPECT_EQ(plugin_quote_value(wide), wide.substr(0, 80) + "…");
}

}  // namespace
}  // namespace zelto
