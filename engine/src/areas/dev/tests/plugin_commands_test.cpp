// Installed plugins through their commands: imports from a folder, a manifest file and inline, their
// refusals, the list and the plugins window, and removals that delete only a directory install's own
// refusals, the list and the plugins window, and removals that delete only a directory install's own
// folder inside the plugins folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cctype>
#include "areas/dev/plugin_dir_write.hpp"
#include "core/tests/fake_net_link.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"

#include "engine_test_support.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using test::args_of;

// The smallest module the sandbox takes: a memory and `zelto_run` (i32) -> (i32) returning 0.
const std::vector<std::uint8_t>& run_module() {
    // The bytes are a function-local static, built on the first call and kept until the program
    // ends. Returning a reference is therefore sound, and so is the view that `plugin_folder`
    // takes over its data.
    static const std::vector<std::uint8_t> bytes = {
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,                   // magic, version
        0x01, 0x06, 0x01, 0x60, 0x01, 0x7f, 0x01, 0x7f,                   // type (i32) -> (i32)
        0x03, 0x02, 0x01, 0x00,                                           // one function of it
        0x05, 0x03, 0x01, 0x00, 0x01,                                     // one page of memory
        0x07, 0x16, 0x02, 0x06, 'm', 'e', 'm', 'o', 'r', 'y', 0x02, 0x00, 0x09, 'z', 'e', 'l', 't', 'o', '_', 'r',
        'u', 'n', 0x00, 0x00,                                             // exports
        0x0a, 0x06, 0x01, 0x04, 0x00, 0x41, 0x00, 0x0b,                   // i32.const 0
    };
    return bytes;
}

// `main` names the file that `plugin_folder` writes beside the manifest. A folder import needs the
// two names to agree, so a test that passes its own manifest to `plugin_folder` must keep
// `tidy.wasm`.
constexpr const char* kManifest = R"({"id": "tidy", "name": "Tidy", "version": "1.2", "main": "tidy.wasm"})";

struct PluginCommands : test::EngineFixture {
    test::TempDir scratch{"zelto-plugins"};
    // Takes a path relative to the scratch folder and makes the missing parent folders first,
    // since an ofstream doesn't create them. The stream is a temporary, closed at the end of its
    // statement, so the text is on disk when a command reads it. Binary mode and the view's
    // explicit length keep a module's zero bytes intact.
    fs::path write(const fs::path& rel, std::string_view text) {
        const fs::path p = scratch.path / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Writes a complete plugin and returns its folder, not the manifest file. Calling `write` on
    // the same folder afterwards replaces one part of it, which is how a broken module is set up
    // below.
    fs::path plugin_folder(const fs::path& rel, std::string_view manifest = kManifest) {
        write(rel / "zelto-plugin.json", manifest);
        const auto& m = run_module();
        write(rel / "tidy.wasm", std::string_view(reinterpret_cast<const char*>(m.data()), m.size()));
        return scratch.path / rel;
    }
    // Nothing is written to disk here: the module travels as base64 in `wasm`. The manifest's
    // `main` can thus name a file that doesn't exist, as `x.wasm` does in the first test.
    Json inline_args(std::string_view manifest = kManifest) {
        return args_of({{"manifest", json_parse(manifest)}, {"wasm", base64_encode(run_module())}});
    }
};

TEST_F(PluginCommands, ImportsFromAFolderAFileAndInlineAndListsThem) {
    const fs::path folder = plugin_folder("a");
    // The spaces around the path must be trimmed, or the folder wouldn't be found.
    const Json first = run("plugin.import", args_of({{"path", "  " + folder.string() + " "}}));
    EXPECT_EQ(first["id"], "tidy");
    EXPECT_EQ(first["name"], "Tidy");
    // The answer names the manifest file even though the folder was passed.
    EXPECT_EQ(first["path"], (folder / "zelto-plugin.json").string());
    EXPECT_EQ(first["source"], nullptr);
    EXPECT_EQ(first["loaded"], true);
    EXPECT_EQ(first["replaced"], false);
    // The manifest file itself, with a stray manifest beside it that `path` wins over.
    Json both = args_of({{"path", (folder / "zelto-plugin.json").string()}});
    // This text would fail as a manifest, so the import can succeed only if it is ignored when
    // `path` is given.
    both["manifest"] = "not even JSON";
    const Json again = run("plugin.import", both);
    EXPECT_EQ(again["replaced"], true);

    const Json other = run("plugin.import", inline_args(R"({"id": "other", "name": "Other", "main": "x.wasm"})"));
    // An inline import has no file behind it, so its path is null although the plugin is loaded.
    EXPECT_EQ(other["path"], nullptr);
    EXPECT_EQ(other["loaded"], true);

    const Json list = run("plugin.list");
    ASSERT_EQ(list["plugins"].size(), 2u);
    EXPECT_EQ(list["plugins"][0]["id"], "tidy") << "a replaced plugin keeps its place";
    EXPECT_EQ(list["plugins"][1]["id"], "other");
    EXPECT_EQ(list["plugins"][1]["loaded"], true);
    EXPECT_EQ(list["last"], nullptr);
    EXPECT_EQ(e.prefs().plugins.size(), 2u);

    // Drops the effects left by the commands above, so that the count below holds only what
    // `plugins.manage` adds.
    e.trim_effects(0);
    // Opening the window returns the same data as `plugin.list`; the effect is the only
    // difference.
    EXPECT_EQ(run("plugins.manage"), list);
    ASSERT_EQ(e.effects().size(), 1u);
    EXPECT_EQ(e.effects()[0].name, "dialog.plugins");
}

TEST_F(PluginCommands, RefusalsLeaveTheListAsItWas) {
    const fs::path folder = plugin_folder("b");
    // 256 KB is 262,144 bytes, and this file is one byte longer. It holds only spaces, so a
    // refusal that names the size shows that the limit comes before the parser.
    write("big/zelto-plugin.json", std::string(262'145, ' '));
    // The byte 0xE9 starts a multi-byte UTF-8 sequence, but a quote follows it, so the text isn't
    // valid UTF-8.
    write("latin1/zelto-plugin.json", "{\"id\": \"\xe9\"}");
    const fs::path bad_module = plugin_folder("bad");
    // Overwrites the good module and leaves the manifest valid, so the import gets as far as
    // checking the module. That is why the expected message starts with the plugin's name.
    write("bad/tidy.wasm", "not wasm");
    struct Case {
        Json args;
        std::string want;
    };
    const std::string big = (scratch.path / "big" / "zelto-plugin.json").string();
    // The oversized `wasm` has 22,369,625 characters, which isn't a multiple of four. It is still
    // reported as too large and not as badly padded, so the length is checked before decoding. The
    // short `AAA` does reach the decoder.
    const std::vector<Case> cases = {
        {Json::object(), "invalid parameters for `plugin.import`: pass `path` (a zelto-plugin.json or its folder), or `manifest` and `wasm`"},
        {args_of({{"manifest", json_parse(kManifest)}}), "invalid parameters for `plugin.import`: pass the module as `wasm` (base64) with `manifest`"},
        {args_of({{"manifest", json_parse(kManifest)}, {"wasm", std::string(22'369'625, 'A')}}), "invalid parameters for `plugin.import`: the module is too large"},
        {args_of({{"manifest", json_parse(kManifest)}, {"wasm", "AAA"}}), "invalid parameters for `plugin.import`: `wasm`: Invalid padding"},
        {args_of({{"path", big}}), big + ": not a file of at most 256 KB"},
        {args_of({{"path", (scratch.path / "latin1").string()}}), "invalid parameters for `plugin.import`: the manifest isn't UTF-8 text"},
        {args_of({{"path", bad_module.string()}}), "Tidy: not a valid plugin module: "},
        {args_of({{"id", "nobody"}}), "invalid parameters for `plugin.remove`: no plugin `nobody` is installed"},
        {Json::object(), "invalid parameters for `plugin.remove`: `id` required"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The last two cases belong to `plugin.remove`: with nine cases, i = 7 and i = 8 satisfy i
        // + 2 >= 9. A new import case must go before those two.
        const char* command = i + 2 >= cases.size() ? "plugin.remove" : "plugin.import";
        const std::string got = fail(command, cases[i].args);
        // Only the start is compared, because the module error goes on with details that this test
        // doesn't fix.
        EXPECT_TRUE(got.starts_with(cases[i].want)) << got;
    }
    EXPECT_TRUE(e.prefs().plugins.empty());
    EXPECT_TRUE(run("plugin.list")["plugins"].empty());
    (void)folder;
}

TEST_F(PluginCommands, RemovalDeletesOnlyADirectoryInstallsOwnFolder) {
    const fs::path plugins = scratch.path / "config" / "Plugins";
    e.set_plugins_dir(plugins);
    // Installed from a directory into the plugins folder: its folder goes.
    plugin_folder("config/Plugins/tidy");
    // The record is built by hand instead of through a directory install, so the test can choose
    // its path and source freely. A non-empty `source` is what marks it as coming from a
    // directory.
    InstalledPlugin own;
    own.manifest.id = "tidy";
    own.manifest.name = "Tidy";
    own.manifest.main = "tidy.wasm";
    own.path = (plugins / "tidy" / "zelto-plugin.json").string();
    own.source = "ws://directory.example/";
    // A stored path that climbs out of the plugins folder, and one whose folder is a link out of it.
    InstalledPlugin climbing = own;
    climbing.manifest.id = "climb";
    // The path's text begins with the plugins folder, yet it resolves to
    // `config/zelto-plugin.json`. Deleting that file's folder would take the whole of `config`,
    // including the settings file written next.
    climbing.path = (plugins / ".." / "zelto-plugin.json").string();
    write("config/settings.json", "{}");
    const fs::path outside = plugin_folder("outside");
    // Here the stored path has no `..` at all; only following the link shows that the folder lies
    // outside.
    fs::create_directory_symlink(outside, plugins / "linked");
    InstalledPlugin linked = own;
    linked.manifest.id = "linked";
    linked.path = (plugins / "linked" / "zelto-plugin.json").string();
    // Imported from elsewhere: its files stay.
    const fs::path mine = plugin_folder("mine");
    engine_prefs(e).plugins = {own, climbing, linked};
    // Gives the plugin a stored setting, so the test can check that removal clears settings along
    // with the list entry.
    engine_prefs(e).plugin_settings["tidy"]["k"] = JsonBox(Json(1));
    run("plugin.import", args_of({{"path", mine.string()}}));
    // The import takes over the `tidy` record, which now points to `mine` and has no directory
    // source. Three records in, three records out.
    ASSERT_EQ(e.prefs().plugins.size(), 3u) << "the import replaced the plugin of the same id";

    // The removal itself succeeds for both odd paths: the record goes, and only the deletion of
    // files is held back.
    EXPECT_EQ(run("plugin.remove", args_of({{"id", "climb"}})), json_parse(R"({"removed": "climb"})"));
    EXPECT_EQ(run("plugin.remove", args_of({{"id", "linked"}})), json_parse(R"({"removed": "linked"})"));
    EXPECT_TRUE(fs::exists(scratch.path / "config" / "settings.json"));
    EXPECT_TRUE(fs::exists(outside / "tidy.wasm"));
    run("plugin.remove", args_of({{"id", "tidy"}}));
    EXPECT_TRUE(fs::exists(mine / "zelto-plugin.json")) << "a plugin imported from its own folder keeps its files";
    EXPECT_TRUE(e.prefs().plugins.empty());
    EXPECT_FALSE(e.prefs().plugin_settings.contains("tidy"));

    // A directory install into the plugins folder loses its folder.
    own.path = (plugins / "tidy" / "zelto-plugin.json").string();
    // `own` still carries its directory source, unlike the record that the import had put in its
    // place. With the source set and the folder inside the plugins folder, removal may delete the
    // files.
    engine_prefs(e).plugins = {own};
    run("plugin.remove", args_of({{"id", "tidy"}}));
    EXPECT_FALSE(fs::exists(plugins / "tidy"));
    // Only the plugin's own subfolder goes, not the plugins folder around it.
    EXPECT_TRUE(fs::exists(plugins));
}

TEST_F(PluginCommands, AStoredPluginWithoutAPathListsAsNotLoaded) {
    InstalledPlugin stored;
    stored.manifest.id = "ghost";
    stored.manifest.name = "Ghost";
    // Writing to the prefs directly skips the loading that an import does, so there is neither a
    // module in memory nor a path to read one from.
    engine_prefs(e).plugins = {stored};
    const Json list = run("plugin.list");
    ASSERT_EQ(list["plugins"].size(), 1u);
    EXPECT_EQ(list["plugins"][0]["loaded"], false);
    EXPECT_EQ(list["plugins"][0]["path"], nullptr);
    // An inline import of the same id loads it.
    run("plugin.import", inline_args(R"({"id": "ghost", "name": "Ghost", "main": "g.wasm"})"));
    // Index 0 is still right because an import of a known id replaces the record in place.
    EXPECT_EQ(run("plugin.list")["plugins"][0]["loaded"], true);
}

}  // namespace
}  // namespace zelto
