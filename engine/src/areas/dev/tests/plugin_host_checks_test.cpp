// What a plugin may call before the engine is touched, its settings store and its log lines.
#include <gtest/gtest.h>

#include "areas/dev/plugin_host_checks.hpp"

namespace zelto {
namespace {

// Builds the manifest a row is checked against. An empty `commands` list sets no limit by name, as
// the rows with `{}` show; once it has entries, the command must match one of them. The name
// "Tidy" matters, because two kinds of refusal quote it.
Manifest plugin(PluginAccess access, std::vector<std::string> commands = {}) {
    Manifest m;
    m.id = "com.example.tidy";
    m.name = "Tidy";
    m.permissions = {access, std::move(commands)};
    return m;
}

// The check works from the manifest, the command, its parsed params and the edit flag alone, so no
// engine is set up here. Rows that share a command and differ in params show that a param can
// decide: `image.place` passes with `data` and is refused with `path`.
TEST(PluginHostChecks, CallRefusals) {
    struct Case {
        std::string_view command;
        const char* params;
        PluginAccess access;
        std::vector<std::string> permitted;
        // Handed to the check as an argument, so the row itself says whether its command counts as
        // an edit; this flag is what turns `node.create` away under read access.
        bool edits;
        std::optional<std::string> refusal;
    };
    const auto W = PluginAccess::write, R = PluginAccess::read;
    const Case cases[] = {
        {"doc.list", "{}", W, {}, false, std::nullopt},
        {"version.list", "{}", W, {}, false, std::nullopt},
        {"doc.switch", "{}", W, {}, false, "`doc.switch` isn't available to plugins"},
        {"doc.lists", "{}", W, {}, false, "`doc.lists` isn't available to plugins"},
        {"edit.undoAll", "{}", W, {}, true, "`edit.undoAll` isn't available to plugins"},
        {"plugin.run", "{}", W, {}, false, "`plugin.run` isn't available to plugins"},
        {"plugins.runLast", "{}", W, {}, false, "`plugins.runLast` isn't available to plugins"},
        {"widget.insert", "{}", W, {}, true, "`widget.insert` isn't available to plugins"},
        // Downloaded code gets no file system, live sessions or windows.
        {"codeConnect.export", R"({"path":"/tmp/x.json"})", W, {}, false,
         "`codeConnect.export` isn't available to plugins"},
        {"variable.import", R"({"dir":"/tmp"})", W, {}, true, "`variable.import` isn't available to plugins"},
        {"variable.import", R"({"variables":"/tmp/v.json"})", W, {}, true,
         "`variable.import` isn't available to plugins"},
        {"variable.import", R"({"variables":{"a":1},"path":null})", W, {}, true, std::nullopt},
        {"collab.host", "{}", W, {}, false, "`collab.host` isn't available to plugins"},
        {"library.place", "{}", W, {}, true, "`library.place` isn't available to plugins"},
        {"window.open", "{}", W, {}, false, "`window.open` isn't available to plugins"},
        {"node.set", R"({"pluginData":{"zelto.widget.state":"{}"}})", W, {}, true,
         "plugins can't write `zelto.widget…` layer data"},
        {"image.place", R"({"path":"/etc/passwd"})", W, {}, true, "plugins can't read files: pass the image as `data`"},
        {"image.place", R"({"data":"AAAA"})", W, {}, true, std::nullopt},
        {"node.create", "{}", W, {"node.*"}, true, std::nullopt},
        {"node", "{}", W, {"node.*"}, false, "`node` isn't in the commands Tidy asked permission for"},
        {"fill.add", "{}", W, {"node.*", "fill.add"}, true, std::nullopt},
        {"fill.move", "{}", W, {"node.*", "fill.add"}, true, "`fill.move` isn't in the commands Tidy asked permission for"},
        {"fill.move", "{}", W, {"*"}, true, std::nullopt},
        {"node.create", "{}", R, {}, true, "`node.create` edits the document, and Tidy may only read it"},
        {"selection.get", "[1,2]", R, {}, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plugin_call_refusal(plugin(c.access, c.permitted), c.command, json_parse(c.params), c.edits),
                  c.refusal)
            << c.command << " " << c.params;
}

TEST(PluginHostChecks, Settings) {
    Prefs prefs;
    bool changed = false;
    EXPECT_EQ(plugin_setting_get(prefs, "p", "k"), std::nullopt);
    EXPECT_EQ(plugin_setting_set(prefs, "p", "k", R"({"a": [1, 2]})", changed), std::nullopt);
    EXPECT_TRUE(changed);
    EXPECT_EQ(plugin_setting_get(prefs, "p", "k"), R"({"a":[1,2]})");
    // The same value in another spelling: the stored text is the compact form read back above, so
    // `{"a":[1,2]}` equals what `{"a": [1, 2]}` left behind.
    EXPECT_EQ(plugin_setting_set(prefs, "p", "k", R"({"a":[1,2]})", changed), std::nullopt);
    EXPECT_FALSE(changed);  // an equal value changes nothing

    const std::string key_error = "a setting's key must be 1–128 characters without control characters";
    EXPECT_EQ(plugin_setting_set(prefs, "p", std::string(129, 'k'), "1", changed), key_error);
    EXPECT_EQ(plugin_setting_set(prefs, "p", "", "1", changed), key_error);
    // U+0085 is a control character outside ASCII and takes two bytes in UTF-8, so a test for
    // single bytes below 0x20 would let it through.
    EXPECT_EQ(plugin_setting_set(prefs, "p", "a\u0085b", "1", changed), key_error);
    EXPECT_EQ(plugin_setting_set(prefs, "p", std::string(128, 'k'), "1", changed), std::nullopt);
    // Only the start is compared, since the parser's own message follows it. Without an error,
    // `value_or("")` gives an empty text in which `rfind` finds nothing, and the line fails.
    EXPECT_EQ(plugin_setting_set(prefs, "p", "bad", "{", changed).value_or("").rfind("a setting must be JSON: ", 0), 0u);

    // 65,536 bytes of one plugin's settings fit, one more does not.
    Prefs full;
    // 65,533 letters and two quotes make a value of 65,535 bytes; the one-byte key `k` brings the
    // store to exactly 65,536, so keys count too.
    const std::string value = "\"" + std::string(65'536 - 1 - 2, 'v') + "\"";
    EXPECT_EQ(plugin_setting_set(full, "p", "k", value, changed), std::nullopt);
    EXPECT_EQ(plugin_setting_set(full, "p", "m", "1", changed), "a plugin's settings are limited to 64 KB");
    EXPECT_EQ(plugin_setting_set(full, "q", "m", "1", changed), std::nullopt);  // another plugin's own store
    // A replacement is measured with the old value gone: 65,536 bytes of value plus the key are
    // 65,537, one too many.
    EXPECT_EQ(plugin_setting_set(full, "p", "k", "\"" + std::string(65'536 - 2, 'v') + "\"", changed),
              "a plugin's settings are limited to 64 KB");
    // A refused write leaves the older value whole.
    EXPECT_EQ(plugin_setting_get(full, "p", "k"), value);

    // Deleting the last key drops the plugin's store; deleting a missing key is no change.
    EXPECT_EQ(plugin_setting_set(full, "q", "m", std::nullopt, changed), std::nullopt);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(full.plugin_settings.contains("q"));
    EXPECT_EQ(plugin_setting_set(full, "q", "m", std::nullopt, changed), std::nullopt);
    EXPECT_FALSE(changed);
}

TEST(PluginHostChecks, LogLinesEscapeControlCharacters) {
    EXPECT_EQ(plugin_log_line("p", "done"), "plugin p: done");
    EXPECT_EQ(plugin_log_line("p", "a\nINFO forged\x1b[2J\u0085é"), "plugin p: a\\nINFO forged\\u{001B}[2J\\u{0085}é");
}

}  // namespace
}  // namespace zelto
