/*
 * Checks the JSON produced for layer comparisons, plugin manifests and plugin directory entries,
 * and the ordering of plugin version texts. The tests build plain structs, pass them through the
 * writers and compare the resulting value with a literal one. The manifest's two text forms are
 * compared as whole strings, since a value comparison would not show member order, escaping or
 * indentation. Each test makes its own data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "normalized_json.hpp"
#include "zelto/codec/compare_codec.hpp"
#include "zelto/codec/plugin_codec.hpp"
#include "zelto/codec/plugin_directory_codec.hpp"

namespace zelto {
namespace {

using test::J;

// One added layer and a true flag go in, yet the result has an empty list, zero counts and both
// flags false: an unchanged layer discards whatever else was passed.
TEST(CompareCodec, UnchangedLayerComparesNothing) {
    CompareResult r = compare_result_of(4, "Card", false, true, {LayerChange{5, "x", "TEXT", ChangeKind::added, 1, 1, {}}});
    EXPECT_TRUE(json_strict_eq(json_ser_compare_result_e(r),
                               J(R"({"id": 4, "name": "Card", "changed": false, "snapshot": false, "changes": [],
                                     "added": 0, "removed": 0, "modified": 0, "truncated": false})")));
}

TEST(CompareCodec, LayerChangesAndCounts) {
    // The empty property list at the end must leave `properties` out of the written object, while
    // `fill` below has one entry and so gets the array.
    LayerChange added{5, "Icon", "INSTANCE", ChangeKind::added, 1, 3, {}};
    LayerChange fill{6, "Box", "RECTANGLE", ChangeKind::changed, 2, 1,
                     {{"Fills", "fill", "#FF0000", "#00FF00", "fill changed from #FF0000 to #00FF00"}}};
    EXPECT_TRUE(json_strict_eq(json_ser_layer_change_e(added),
                               J(R"({"id": 5, "name": "Icon", "type": "INSTANCE", "change": "added", "depth": 1, "layers": 3})")));
    EXPECT_TRUE(json_strict_eq(json_ser_layer_change_e(fill)["properties"],
                               J(R"([{"section": "Fills", "property": "fill", "before": "#FF0000", "after": "#00FF00",
                                      "text": "fill changed from #FF0000 to #00FF00"}])")));
    // One entry above the cap. Of 2001 entries, the first is a change and 2000 are removals; the
    // result keeps 2000 and reports 1 modified and 1999 removed, so the counts describe the kept
    // entries and not the full input.
    std::vector<LayerChange> many(2001, LayerChange{1, "n", "FRAME", ChangeKind::removed, 1, 1, {}});
    many[0] = fill;
    CompareResult r = compare_result_of(4, "Card", true, true, many);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.changes.size(), 2000u);
    EXPECT_EQ(r.modified, 1u);
    EXPECT_EQ(r.removed, 1999u);
    EXPECT_EQ(r.added, 0u);
}

// Returned by value, so a test can alter its copy freely. Description, author, widget and commands
// stay unset, which the tests rely on when they check what is left out.
Manifest sample_manifest() {
    Manifest m;
    m.id = "com.example.tidy";
    m.name = "Tidy";
    m.version = "1.2";
    m.main = "module.wasm";
    m.api = 1;
    m.permissions.access = PluginAccess::write;
    return m;
}

TEST(PluginCodec, ManifestValueLeavesOutEmptyMembers) {
    Manifest m = sample_manifest();
    // `commands` is written even when empty, whereas the command list inside `permissions`
    // disappears when it has no entries.
    EXPECT_TRUE(json_strict_eq(json_ser_manifest_e(m),
                               J(R"({"id": "com.example.tidy", "name": "Tidy", "version": "1.2", "main": "module.wasm",
                                     "api": 1, "permissions": {"access": "write"}, "commands": []})")));
    // Once set, widget and description appear, while the untouched author stays absent. The new
    // command has no parameters, so its object has no `params` member.
    m.widget = true;
    m.description = "tidies";
    m.commands.push_back({"run", "Run", {}});
    Json got = json_ser_manifest_e(m);
    EXPECT_EQ(got["widget"], true);
    EXPECT_EQ(got["description"], "tidies");
    EXPECT_FALSE(got.contains("author"));
    EXPECT_TRUE(json_strict_eq(got["commands"], J(R"([{"id": "run", "label": "Run"}])")));
}

TEST(PluginCodec, Params) {
    // The empty label is left out, but a minimum of 0.0 is written: presence depends on the
    // optional being set, not on the number being nonzero.
    Param p{"size", "", ParamKind::number, Json(std::uint64_t{4}), {}, 0.0, std::nullopt};
    EXPECT_TRUE(json_strict_eq(json_ser_param_e(p), J(R"({"name": "size", "type": "number", "default": 4, "min": 0.0})")));
    Param s{"mode", "Mode", ParamKind::select, std::nullopt, {"a", "b"}, std::nullopt, 10.0};
    EXPECT_TRUE(json_strict_eq(json_ser_param_e(s),
                               J(R"({"name": "mode", "label": "Mode", "type": "select", "options": ["a", "b"], "max": 10.0})")));
    EXPECT_TRUE(json_strict_eq(json_ser_permissions_e({PluginAccess::read, {"node.*"}}),
                               J(R"({"access": "read", "commands": ["node.*"]})")));
}

TEST(PluginCodec, TextFormsKeepDeclarationOrder) {
    Manifest m = sample_manifest();
    // The line break must come out as a backslash followed by `n` in both forms; a raw one would
    // make the JSON invalid.
    m.name = "Ti\ndy";
    EXPECT_EQ(plugin_manifest_text_compact(m),
              R"({"id":"com.example.tidy","name":"Ti\ndy","version":"1.2","main":"module.wasm","api":1,)"
              R"("permissions":{"access":"write"},"commands":[]})");
    EXPECT_EQ(plugin_manifest_text_pretty(m),
              "{\n"
              "  \"id\": \"com.example.tidy\",\n"
              "  \"name\": \"Ti\\ndy\",\n"
              "  \"version\": \"1.2\",\n"
              "  \"main\": \"module.wasm\",\n"
              "  \"api\": 1,\n"
              "  \"permissions\": {\n"
              "    \"access\": \"write\"\n"
              "  },\n"
              "  \"commands\": []\n"
              "}");
    // `widget` is set on the manifest but written after `commands`, and whole-number bounds keep
    // their decimal part, as in `2.0`.
    m.commands.push_back({"run", "Run", {Param{"n", "", ParamKind::number, std::nullopt, {}, 0.0, 2.0}}});
    m.widget = true;
    EXPECT_EQ(plugin_manifest_text_compact(m),
              R"({"id":"com.example.tidy","name":"Ti\ndy","version":"1.2","main":"module.wasm","api":1,)"
              R"("permissions":{"access":"write"},"commands":[{"id":"run","label":"Run","params":)"
              R"([{"name":"n","type":"number","min":0.0,"max":2.0}]}],"widget":true})");
}

TEST(PluginDirectoryCodec, EntriesAndUpdates) {
    // The version 1.10 is chosen because comparing it as text or as a decimal would place it below
    // 1.2.
    DirectoryEntry e{"p", "P", "1.10", "d", "a", 1, "read", {"node.get"}, false, 1234, "ab12", 1700000000, {"1.10"}};
    Json base = json_ser_directory_entry_e(e);
    EXPECT_EQ(base.size(), 13u);
    EXPECT_TRUE(json_strict_eq(base["versions"], J(R"(["1.10"])")));
    EXPECT_TRUE(json_strict_eq(base["bytes"], Json(std::uint64_t{1234})));
    struct Case {
        std::vector<InstalledVersion> installed;
        Json want_installed;
        bool want_update;
    };
    for (const auto& c : std::to_array<Case>({
             {{}, Json(nullptr), false},
             {{{"other", "0.1"}}, Json(nullptr), false},
             {{{"p", "1.2"}}, Json("1.2"), true},
             {{{"p", "1.10"}}, Json("1.10"), false},
             {{{"p", "1.10.0.0"}}, Json("1.10.0.0"), false},
             {{{"p", "beta"}}, Json("beta"), false},
             {{{"p", "2"}, {"p", "1.0"}}, Json("2"), false},
         })) {
        Json got = plugin_directory_list_entry(e, c.installed);
        EXPECT_TRUE(json_strict_eq(got["installed"], c.want_installed)) << c.want_installed;
        EXPECT_EQ(got["update"], c.want_update) << c.want_installed;
        EXPECT_EQ(got["name"], "P");
    }
}

TEST(PluginDirectoryCodec, VersionTexts) {
    EXPECT_EQ(plugin_version_cmp("1.10", "1.2"), std::strong_ordering::greater);
    EXPECT_EQ(plugin_version_cmp("1", "1.0.0.0"), std::strong_ordering::equal);
    EXPECT_EQ(plugin_version_cmp("0.9", "1"), std::strong_ordering::less);
    // Refused texts yield no ordering at all instead of a guess. The last one is digits alone but
    // has twenty of them, which is more than an unsigned 64-bit number can hold.
    for (const char* bad : {"", "1.", ".1", "1..2", "1.2.3.4.5", "v1", "1.-2", "+1", "1 .2",
                            "123456789012345678901234567890123", "99999999999999999999"})
        EXPECT_EQ(plugin_version_cmp(bad, "1"), std::nullopt) << bad;
}

}  // namespace
}  // namespace zelto
