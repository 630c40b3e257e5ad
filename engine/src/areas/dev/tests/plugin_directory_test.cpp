// The plugin directory client against a fake server link: listings and the server browsed last, every
// check between a download and an installed plugin, the folder an install writes (and keeps when an
// update fails), publishing a folder and unpublishing, and a listing that waits for its answer.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cctype>
#include "areas/dev/plugin_dir_write.hpp"
#include "core/tests/fake_net_link.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"

#include "engine_test_support.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace plugin_directory_test {

namespace fs = std::filesystem;
using test::args_of;

// A memory and `zelto_run` (i32) -> (i32) returning 0: the smallest module the sandbox takes.
const std::vector<std::uint8_t>& dir_module() {
    // Built once and kept for the whole run, so callers can hold the reference or copy from it.
    static const std::vector<std::uint8_t> bytes = {
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x06, 0x01, 0x60, 0x01, 0x7f, 0x01, 0x7f,
        0x03, 0x02, 0x01, 0x00, 0x05, 0x03, 0x01, 0x00, 0x01, 0x07, 0x16, 0x02, 0x06, 'm',  'e',  'm',
        'o',  'r',  'y',  0x02, 0x00, 0x09, 'z',  'e',  'l',  't',  'o',  '_',  'r',  'u',  'n',  0x00,
        0x00, 0x0a, 0x06, 0x01, 0x04, 0x00, 0x41, 0x00, 0x0b,
    };
    return bytes;
}

// The doubled braces are fmt's escape for literal ones; only the version and the access are filled
// in. With "1.1.0" and "read" the text holds `"version": "1.1.0"` and `"access": "read"`. The id
// stays `tidy`, so each manifest made here stands for the same plugin.
std::string manifest_text(std::string_view version = "1.0.0", std::string_view access = "read") {
    return fmt::format(R"({{"id": "tidy", "name": "Tidy", "version": "{}", "main": "x.wasm", "permissions": {{"access": "{}"}}}})",
                       version, access);
}

// Pairs what the directory says about a plugin with the bytes it sends. They are separate fields
// so that a test can change one and leave the other, which is what the install checks look for.
struct Download {
    DirectoryEntry entry;
    std::vector<std::uint8_t> bundle;
};

// Builds an entry and a bundle that agree, except when `access` isn't "read": the manifest then
// takes the argument while the entry keeps "read". The bundle has to be written first, as the
// entry's size and digest are computed from it. A test that later swaps the bundle must also renew
// `sha256` to get past the digest check.
Download download(std::string version = "1.0.0", std::string access = "read", std::vector<PluginAsset> assets = {}) {
    Download d;
    d.bundle = plugin_write_bundle(PluginPackage{manifest_text(version, access), dir_module(), std::move(assets)});
    d.entry.id = "tidy";
    d.entry.name = "Tidy";
    d.entry.version = version;
    d.entry.access = "read";
    d.entry.bytes = d.bundle.size();
    d.entry.sha256 = plugin_sha256_hex(d.bundle);
    return d;
}

// Adds up the lengths of the entry's text fields. The failure test uses the sum to pad a
// description until one entry's texts reach an exact size.
std::size_t entry_texts(const DirectoryEntry& d) {
    return d.id.size() + d.name.size() + d.version.size() + d.description.size() + d.author.size() + d.access.size() +
           d.sha256.size();
}

// Wraps a plugin answer as a successful response. Network failures are built by hand in the tests,
// with `std::unexpected` in its place.
ServerResponse answer(manage::PluginAnswer a) { return response::PluginDirectory{std::move(a)}; }
ServerResponse bundle_answer(const Download& d) { return answer(manage::plugins::Bundle{d.entry, d.bundle}); }

struct PluginDirectory : test::EngineFixture {
    // Shared with the engine, so the test can still queue answers in `answers` and read the
    // requests back from `asked` after handing the link over.
    std::shared_ptr<test::FakeNetworkLink> link = std::make_shared<test::FakeNetworkLink>();
    test::TempDir scratch{"zelto-plugin-dir"};
    // The base fixture is set up before the link and the plugins folder are given to its engine.
    // The plugins folder itself isn't created here.
    void SetUp() override {
        EngineFixture::SetUp();
        e.set_live_link(link);
        e.set_plugins_dir(scratch.path / "Plugins");
    }
    // Both `at` and `std::get` throw when the request is absent or of another kind, so a wrong
    // index fails the test instead of reading something unrelated.
    const server_request::PluginDirectory& asked(std::size_t i) const {
        return std::get<server_request::PluginDirectory>(link->asked.at(i));
    }
    // These arguments already carry the confirmation. Tests of refusals change or erase single
    // keys, so each one differs from a working install in one point.
    Json install_args(std::string_view server = "ws://h:47900/") {
        return args_of({{"id", "tidy"}, {"confirm", true}, {"server", std::string(server)}});
    }
    // The answer is queued before the command runs, because the command takes it while running.
    // Use this only for installs that get as far as asking the server; one refused earlier would
    // leave its answer for the next request.
    std::string install_error(const ServerResponse& a, Json args) {
        link->answers.push_back(a);
        return fail("plugin.directory.install", args);
    }
    // Takes a full path, not one relative to the scratch folder, and creates the parents first.
    // Binary mode keeps a module's bytes unchanged.
    fs::path write_file(const fs::path& p, std::string_view text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // The module is saved as `x.wasm` because `manifest_text` names that file as `main`.
    fs::path plugin_folder(const fs::path& rel) {
        const fs::path dir = scratch.path / rel;
        write_file(dir / "zelto-plugin.json", manifest_text());
        const auto& m = dir_module();
        write_file(dir / "x.wasm", std::string_view(reinterpret_cast<const char*>(m.data()), m.size()));
        return dir;
    }
};

TEST_F(PluginDirectory, AListingKeepsTheServerWithoutItsKeyAndMarksInstalledAndNewer) {
    link->answers.push_back(bundle_answer(download("1.2.0")));
    // The installed 1.2.0 is what the listed versions are compared with. This install is also
    // request 0, so the listing below is `asked(1)`.
    ASSERT_EQ(run("plugin.directory.install", install_args())["version"], "1.2.0");
    struct Row {
        std::string version;
        Json update;
    };
    std::vector<DirectoryEntry> entries;
    // Versions compare by number: 1.10 is newer than 1.2.0, though it would sort before it as
    // text. 1.2 equals 1.2.0, so there is nothing to update, and "beta" isn't a version and offers
    // no update.
    for (const Row& r : {Row{"1.10", true}, Row{"1.2", false}, Row{"beta", false}}) {
        DirectoryEntry d = download(r.version).entry;
        entries.push_back(d);
    }
    DirectoryEntry other = entries[0];
    // This copy has version 1.10 as well, but no plugin `other` is installed, so it must show
    // neither an installed version nor an update.
    other.id = "other";
    entries.push_back(other);
    link->answers.push_back(answer(manage::plugins::Listed{entries}));
    const Json listed = run("plugin.directory.list", args_of({{"server", " ws://h:47900/?key=s3cret "}, {"query", "ti"}}));
    EXPECT_EQ(asked(1).server, " ws://h:47900/?key=s3cret ") << "the server is asked with its key";
    EXPECT_EQ(std::get<manage::plugins::List>(asked(1).request).query, "ti");
    // The answer, the prefs and the kept listing hold the trimmed address without its query; the
    // key went out only with the request.
    EXPECT_EQ(listed["server"], "ws://h:47900/");
    ASSERT_EQ(listed["plugins"].size(), 4u);
    const Json expect_update[] = {true, false, false, false};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(listed["plugins"][i]["update"], expect_update[i]) << i;
        EXPECT_EQ(listed["plugins"][i]["installed"], i < 3 ? Json("1.2.0") : Json(nullptr)) << i;
    }
    EXPECT_EQ(e.prefs().plugin_directory, "ws://h:47900/");
    // The kept listing is null until a listing succeeds, hence the check before it is read.
    const PluginDirListing* kept = plugin_dir_listing(e);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->server, "ws://h:47900/");
    EXPECT_EQ(kept->entries.size(), 4u);
    EXPECT_EQ(plugin_installed_version(e, "tidy"), "1.2.0");
    EXPECT_EQ(plugin_installed_version(e, "other"), std::nullopt);
    // The log shows the address without the key's value.
    EXPECT_EQ(engine_command_log(e).back().args->at("server"), " ws://h:47900/?key=… ");

    // Without a server, or with spaces only, the one browsed last is asked, without its key.
    for (const Json& args : {args_of({}), args_of({{"server", "   "}})}) {
        // One answer is queued for each run, since each listing sends one request.
        link->answers.push_back(answer(manage::plugins::Listed{}));
        EXPECT_EQ(run("plugin.directory.list", args)["server"], "ws://h:47900/");
        EXPECT_EQ(asked(link->asked.size() - 1).server, "ws://h:47900/");
    }
    link->answers.push_back(bundle_answer(download("1.3.0")));
    Json again = install_args();
    // An install without `server` falls back to the address browsed last, just as a listing does.
    again.erase("server");
    EXPECT_EQ(run("plugin.directory.install", again)["replaced"], true);
    EXPECT_EQ(asked(link->asked.size() - 1).server, "ws://h:47900/");
}

TEST_F(PluginDirectory, FailuresLeaveTheListingAndTheServerBrowsedLastAsTheyWere) {
    // No server is given and none has been browsed yet, so the command refuses before it sends
    // anything.
    EXPECT_EQ(fail("plugin.directory.list"),
              "invalid parameters for `plugin.directory.list`: `server` required: the server's address, like ws://host:47900/");
    EXPECT_TRUE(link->asked.empty());
    // A quarter of the listing's size limit, counted in its texts.
    DirectoryEntry huge = download().entry;
    // The padding brings the texts of one entry to exactly 1,048,576 bytes, as `entry_texts`
    // counts the other fields while the description is still empty. Four such entries come to
    // exactly 4 MB and pass; a fifth goes over.
    huge.description = std::string((std::size_t(1) << 20) - entry_texts(huge), 'd');
    struct Case {
        ServerResponse answer;
        std::string text;
    };
    // The cases cover a refusal by the directory, a failed connection, a plugin answer of the
    // wrong kind, a response of another type altogether, and both limits. The two wrong answers
    // give different texts, because only the first is a plugin answer at all.
    const Case cases[] = {
        {answer(manage::plugins::Failed{"no directory here"}), "no directory here"},
        {response::PluginDirectory{std::unexpected(NetError{NetErrorKind::connection, "connection refused"})}, "connection refused"},
        {answer(manage::plugins::Ready{true}), "plugin.directory.list: the server answered something else"},
        {response::Library{std::unexpected(NetError{NetErrorKind::answer, "x"})}, "the server answered something else"},
        {answer(manage::plugins::Listed{std::vector<DirectoryEntry>(1001, download().entry)}),
         "the directory lists more than 1000 plugins: search it with a query"},
        {answer(manage::plugins::Listed{std::vector<DirectoryEntry>(5, huge)}),
         "the directory's listing is larger than 4 MB: search it with a query"},
    };
    for (const Case& c : cases) {
        link->answers.push_back(c.answer);
        EXPECT_EQ(fail("plugin.directory.list", args_of({{"server", "ws://a/"}})), c.text);
    }
    // Checked before the successful listings below, which do set both the server and the kept
    // listing.
    EXPECT_EQ(e.prefs().plugin_directory, std::nullopt);
    EXPECT_EQ(plugin_dir_listing(e), nullptr);
    // Just within both limits.
    link->answers.push_back(answer(manage::plugins::Listed{std::vector<DirectoryEntry>(1000, download().entry)}));
    // With 1000 entries the count limit is met but not passed. The next listing does the same for
    // the size limit with four padded entries.
    EXPECT_EQ(run("plugin.directory.list", args_of({{"server", "ws://a/"}}))["plugins"].size(), 1000u);
    link->answers.push_back(answer(manage::plugins::Listed{std::vector<DirectoryEntry>(4, huge)}));
    EXPECT_EQ(run("plugin.directory.list", args_of({{"server", "ws://a/"}}))["plugins"].size(), 4u);
}

TEST_F(PluginDirectory, AnInstallIsRefusedByEachCheckInTurnAndNothingIsInstalled) {
    const Download good = download();
    // Applies one change to a copy of the good download, so a case doesn't carry over into the
    // next one.
    auto with = [&](auto change) {
        Download d = good;
        change(d);
        return bundle_answer(d);
    };
    // Takes `key` and `v` into a fresh set of install arguments, overwriting the value if the key
    // is there already, as `confirm` is.
    auto args_with = [&](const char* key, Json v) {
        Json a = install_args();
        a[key] = std::move(v);
        return a;
    };
    const std::string confirm =
        "invalid parameters for `plugin.directory.install`: installing a plugin runs its code on this machine: check the "
        "permissions it asks for (plugin.directory.list) and pass `confirm: true`";
    EXPECT_EQ(fail("plugin.directory.install", args_of({{"confirm", true}})),
              "invalid parameters for `plugin.directory.install`: `id` required (see plugin.directory.list)");
    // Only the JSON value `true` confirms: the string "true", the number 1 and null are all
    // refused with the same text.
    for (const Json& c : {Json("true"), Json(1), Json(nullptr)}) EXPECT_EQ(fail("plugin.directory.install", args_with("confirm", c)), confirm);
    EXPECT_TRUE(link->asked.empty()) << "nothing is asked before the confirmation";

    // 32 MB is 33,554,432 bytes, and this buffer is one byte longer.
    std::vector<std::uint8_t> large(33'554'433, 0);
    const std::string prefix = "tidy wasn't installed: ";
    struct Case {
        const char* what;
        ServerResponse answer;
        Json args;
        std::string reason;
    };
    // Made by `download`, so the digest and the size fit the bundle. The install therefore reaches
    // the manifest check, where "write" meets the entry's "read".
    const Download wants_write = [&] {
        Download d = download("1.0.0", "write");
        return d;  // the entry still says "read"
    }();
    // Each case is correct in whatever is checked before its own fault. The oversized bundle gets
    // a fresh digest, so the size is the one thing wrong with it. The flipped bit keeps the length
    // and breaks only the digest. The last cases change just the entry, so the manifest inside the
    // bundle no longer agrees with it. A shortened digest is refused too: its first 16 characters
    // match, but the whole value is required.
    const Case cases[] = {
        {"another id", with([](Download& d) { d.entry.id = "tidy2"; }), install_args(), "the server sent another plugin than the one asked for"},
        {"another version", bundle_answer(good), args_with("version", "1.1"), "the server sent another plugin than the one asked for"},
        {"not a version", bundle_answer(good), args_with("version", "beta"), "the server sent another plugin than the one asked for"},
        {"one byte too large", with([&](Download& d) { d.bundle = large; d.entry.sha256 = plugin_sha256_hex(large); }), install_args(),
         "the download is too large"},
        {"digest differs", with([](Download& d) { d.bundle.back() ^= 1; }), install_args(),
         "the download doesn't match the SHA-256 the directory lists"},
        {"shown digest shortened", bundle_answer(good), args_with("sha256", good.entry.sha256.substr(0, 16)),
         "the download isn't the version that was shown (its SHA-256 differs)"},
        {"manifest asks for write", bundle_answer(wants_write), install_args(), "its manifest doesn't match the directory's entry"},
        {"manifest of another version", with([](Download& d) { d.entry.version = "1.0.1"; }), install_args(),
         "its manifest doesn't match the directory's entry"},
        {"manifest asks for commands", with([](Download& d) { d.entry.commands = {"node.*"}; }), install_args(),
         "its manifest doesn't match the directory's entry"},
        {"widget flag differs", with([](Download& d) { d.entry.widget = true; }), install_args(),
         "its manifest doesn't match the directory's entry"},
    };
    for (const Case& c : cases) EXPECT_EQ(install_error(c.answer, c.args), prefix + c.reason) << c.what;
    // A bundle of exactly the largest size passes the size check and fails on what it holds.
    large.pop_back();
    // The lambda captures `large` by reference, so it sees the buffer after the last byte was
    // dropped. The digest is computed anew for the same reason. What the error then says isn't
    // fixed here, only that it isn't about the size.
    const std::string at_limit = install_error(with([&](Download& d) { d.bundle = large; d.entry.sha256 = plugin_sha256_hex(large); }), install_args());
    EXPECT_TRUE(at_limit.starts_with(prefix)) << at_limit;
    EXPECT_EQ(at_limit.find("too large"), std::string::npos) << at_limit;
    // Checked once after all the refusals: neither a record in the prefs nor a folder on disk may
    // be left from any of them.
    EXPECT_TRUE(e.prefs().plugins.empty());
    EXPECT_FALSE(fs::exists(*e.plugins_dir() / plugin_dir_folder_name("tidy")));
}

TEST_F(PluginDirectory, AnInstallWritesItsFolderAndASecondReplacesItWhole) {
    const Download first = download("1.0.0", "read", {PluginAsset{"old.txt", {1}}});
    Json args = install_args();
    args["version"] = "1.0";  // 1.0 asks for 1.0.0
    std::string upper = first.entry.sha256;
    // `toupper` is undefined for negative values other than EOF, so the character goes through
    // `unsigned char` first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A digest in capitals with spaces around it must be accepted. The answer below still reports
    // it in the entry's own form.
    args["sha256"] = " " + upper + " ";
    link->answers.push_back(bundle_answer(first));
    const Json done = run("plugin.directory.install", args);
    const fs::path folder = *e.plugins_dir() / plugin_dir_folder_name("tidy");
    // The folder's name comes from the id through `plugin_dir_folder_name` and has a fixed
    // expected length of 32 characters, far from the four of `tidy`.
    EXPECT_EQ(plugin_dir_folder_name("tidy").size(), 32u);
    EXPECT_EQ(done["installed"], "tidy");
    EXPECT_EQ(done["name"], "Tidy");
    EXPECT_EQ(done["version"], "1.0.0");
    EXPECT_EQ(done["permissions"], json_parse(R"({"access": "read"})"));
    EXPECT_EQ(done["sha256"], first.entry.sha256);
    EXPECT_EQ(done["path"], (folder / "zelto-plugin.json").string());
    EXPECT_EQ(done["source"], "ws://h:47900/");
    EXPECT_EQ(done["replaced"], false);
    // The install writes the module under its own name and not as the manifest's `x.wasm`. The
    // stored manifest's `main` has to change with it, or the plugin couldn't be loaded from this
    // folder.
    EXPECT_TRUE(fs::exists(folder / "module.wasm"));
    EXPECT_TRUE(fs::exists(folder / "assets" / "old.txt"));
    ASSERT_EQ(e.prefs().plugins.size(), 1u);
    EXPECT_EQ(e.prefs().plugins[0].manifest.main, "module.wasm");
    EXPECT_EQ(e.prefs().plugins[0].source, "ws://h:47900/");
    // Loaded here means that the written copy was accepted, not just that the record exists.
    EXPECT_EQ(run("plugin.list")["plugins"][0]["loaded"], true);
    ASSERT_TRUE(e.execute("plugin.run", args_of({{"id", "tidy"}}))) << "the installed copy runs from its folder";

    // The second version has a different asset, so a merge of the two folders would show up as a
    // leftover `old.txt`.
    link->answers.push_back(bundle_answer(download("1.1.0", "read", {PluginAsset{"new.txt", {2}}})));
    EXPECT_EQ(run("plugin.directory.install", install_args())["replaced"], true);
    EXPECT_FALSE(fs::exists(folder / "assets" / "old.txt")) << "the folder holds only the new version";
    EXPECT_TRUE(fs::exists(folder / "assets" / "new.txt"));
    std::vector<std::string> names;
    // Goes through everything in the plugins folder, so a staging folder or a moved-aside old one
    // would appear as an extra name.
    for (const auto& f : fs::directory_iterator(*e.plugins_dir())) names.push_back(f.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{plugin_dir_folder_name("tidy")}) << "no staging or old folder is left";

    // Without a plugins folder the plugin lives for this run only.
    e.set_plugins_dir(std::nullopt);
    link->answers.push_back(bundle_answer(download("1.2.0")));
    const Json memory = run("plugin.directory.install", install_args());
    // With no folder to write to there is no path, yet the plugin still runs, from the module held
    // in memory.
    EXPECT_EQ(memory["path"], nullptr);
    EXPECT_TRUE(e.execute("plugin.run", args_of({{"id", "tidy"}})));
}

TEST_F(PluginDirectory, AnUpdateWhoseFolderSwapFailsKeepsTheOldVersion) {
    link->answers.push_back(bundle_answer(download("1.0.0", "read", {PluginAsset{"old.txt", {1}}})));
    // Puts a working 1.0.0 in place through the command. The failed update below must leave this
    // one usable.
    ASSERT_TRUE(e.execute("plugin.directory.install", install_args()));
    const fs::path folder = *e.plugins_dir() / plugin_dir_folder_name("tidy");
    // Both results are dereferenced without a check, because the package comes from `download` and
    // is known to be good.
    Manifest m = *plugin_check_package(*plugin_read_bundle(download("2.0.0").bundle, kPluginBundleInstallBytes));
    const PluginPackage next{manifest_text("2.0.0"), dir_module(), {}};
    // The swap's second rename (staging into place) fails; the old folder must come back.
    int calls = 0;
    // Stands in for the rename that the folder writer uses. Call 2 reports an error and moves
    // nothing, while the others really rename, so the old folder can be moved aside and then
    // brought back.
    const auto failing = [&](const fs::path& from, const fs::path& to, std::error_code& ec) {
        if (++calls == 2) {
            ec = std::make_error_code(std::errc::permission_denied);
            return;
        }
        fs::rename(from, to, ec);
    };
    // Called directly and not through the command, as this is where the rename can be passed in.
    // The prefs still list 1.0.0, so the final run depends on the old folder being back where it
    // was.
    const auto written = plugin_dir_write_folder(*e.plugins_dir(), m, next, failing);
    ASSERT_FALSE(written);
    // The message names the plugins folder; the system's own text follows the colon and isn't
    // compared.
    EXPECT_TRUE(written.error().starts_with("couldn't write it to " + e.plugins_dir()->string() + ": ")) << written.error();
    EXPECT_TRUE(fs::exists(folder / "assets" / "old.txt"));
    // The new version was staged under the `.partial` name, and a failed swap has to clear it
    // away.
    EXPECT_FALSE(fs::exists(*e.plugins_dir() / (plugin_dir_folder_name("tidy") + ".partial")));
    EXPECT_TRUE(e.execute("plugin.run", args_of({{"id", "tidy"}}))) << "the old version still runs";
}

TEST_F(PluginDirectory, PublishingPacksAFolderAndUnpublishingSendsTheVersionOnlyWhenGiven) {
    const fs::path dir = plugin_folder("p");
    // Writes a00.txt to a31.txt, exactly the 32 files allowed. The zero padding makes the order by
    // name match the order by number, so a00.txt is expected first in the package.
    for (int i = 0; i < 32; ++i) write_file(dir / "assets" / fmt::format("a{:02}.txt", i), "x");
    // A sub-folder among the assets doesn't count towards the limit and isn't packed.
    fs::create_directories(dir / "assets" / "sub");
    DirectoryEntry entry = download().entry;
    link->answers.push_back(answer(manage::plugins::Published{entry}));
    // `path` wins over `plugin`: the id `nobody` isn't installed, so the command would fail if it
    // looked that up.
    const Json done = run("plugin.directory.publish", args_of({{"path", dir.string()}, {"plugin", "nobody"}, {"server", "ws://h:1/?key=k"}}));
    EXPECT_EQ(done["server"], "ws://h:1/");
    EXPECT_EQ(done["published"]["id"], "tidy");
    // A published entry is shown without the `installed` mark that a listing adds.
    EXPECT_FALSE(done["published"].contains("installed"));
    const auto& sent = std::get<manage::plugins::Publish>(asked(0).request);
    const auto package = plugin_read_bundle(sent.bundle, kPluginBundleInstallBytes);
    ASSERT_TRUE(package);
    // The manifest must travel word for word, not parsed and written out again, which could change
    // its spacing or key order.
    EXPECT_EQ(package->manifest, manifest_text());
    EXPECT_EQ(package->assets.size(), 32u);
    EXPECT_EQ(package->assets.front().name, "a00.txt");
    EXPECT_EQ(asked(0).server, "ws://h:1/?key=k");
    EXPECT_EQ(engine_command_log(e).back().args->at("server"), "ws://h:1/?key=…");

    // The 33rd file pushes the folder past the limit, so the first case below fails on its assets
    // even though the other arguments are fine.
    write_file(dir / "assets" / "a32.txt", "x");
    const std::string p = "invalid parameters for `plugin.directory.publish`: ";
    struct Case {
        Json args;
        std::string text;
    };
    const Case cases[] = {
        {args_of({{"path", dir.string()}, {"server", "ws://h:1/"}}), p + "a plugin's assets folder holds at most 32 files"},
        {args_of({{"path", dir.string()}}), p + "`server` required: ws://host:port/?key=… (`zelto-server key` prints it)"},
        {args_of({{"server", "ws://h:1/"}}), p + "pass `path` (a plugin folder or its zelto-plugin.json) or `plugin` (an installed plugin's id)"},
        {args_of({{"plugin", "nobody"}, {"server", "ws://h:1/"}}), p + "no plugin `nobody` is installed"},
    };
    for (const Case& c : cases) EXPECT_EQ(fail("plugin.directory.publish", c.args), c.text);
    // None of the four refusals reached the server; the count is still that of the one successful
    // publish.
    EXPECT_EQ(link->asked.size(), 1u);

    // An installed plugin without a file publishes its manifest and module from memory.
    ASSERT_TRUE(e.execute("plugin.import", args_of({{"manifest", json_parse(manifest_text())}, {"wasm", base64_encode(dir_module())}})));
    link->answers.push_back(answer(manage::plugins::Published{entry}));
    ASSERT_TRUE(e.execute("plugin.directory.publish", args_of({{"plugin", "tidy"}, {"server", "ws://h:1/"}})));
    // The plugin was imported inline, so there is no assets folder to read from, and the bundle
    // carries only the manifest and the module.
    EXPECT_TRUE(plugin_read_bundle(std::get<manage::plugins::Publish>(asked(1).request).bundle, kPluginBundleInstallBytes)->assets.empty());

    // Both refusals come before any request, which is why the successful unpublish below is
    // `asked(2)`.
    EXPECT_EQ(fail("plugin.directory.unpublish", args_of({{"server", "ws://h:1/"}})),
              "invalid parameters for `plugin.directory.unpublish`: `id` required");
    EXPECT_EQ(fail("plugin.directory.unpublish", args_of({{"id", "tidy"}})),
              "invalid parameters for `plugin.directory.unpublish`: `server` required: ws://host:port/?key=…");
    link->answers.push_back(answer(manage::plugins::Removed{{"1.0.0", "1.1.0"}}));
    // The answer lists what the server says it removed, which can be several versions when none
    // was named.
    EXPECT_EQ(run("plugin.directory.unpublish", args_of({{"id", "tidy"}, {"server", "ws://h:1/?key=k"}})),
              json_parse(R"({"id": "tidy", "removed": ["1.0.0", "1.1.0"]})"));
    // A missing version is sent as absent and not as an empty string, so the server can tell the
    // two requests apart.
    EXPECT_EQ(std::get<manage::plugins::Unpublish>(asked(2).request).version, std::nullopt);
    link->answers.push_back(answer(manage::plugins::Removed{{"1.0.0"}}));
    ASSERT_TRUE(e.execute("plugin.directory.unpublish", args_of({{"id", "tidy"}, {"version", "1.0.0"}, {"server", "ws://h:1/"}})));
    EXPECT_EQ(std::get<manage::plugins::Unpublish>(asked(3).request).version, "1.0.0");
}

// A key in a plain ws:// address is logged as going out unencrypted, unless the whole host is this machine.
TEST_F(PluginDirectory, AKeySentInTheClearToAnotherMachineIsWarnedAbout) {
    std::ostringstream log;
    // The sink keeps a reference to `log`, so it must be taken off the logger before this function
    // returns.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    auto logger = named_logger("zelto_engine::plugin_directory");
    // The sink is added beside the logger's existing ones, so the usual output goes on during the
    // test.
    logger->sinks().push_back(sink);
    struct Case {
        std::string server;
        bool warned;
    };
    const Case cases[] = {
        {"ws://h:1/?key=k", true},
        {"ws://localhost.example.com:1/?key=k", true},
        {"ws://127.0.0.1.example.com:1/?key=k", true},
        {"ws://127.0.0.1:1/?key=k", false},
        {"ws://127.8.0.2:1/?key=k", false},
        {"ws://LocalHost:1/?key=k", false},
        {"ws://localhost/?key=k", false},
        {"ws://[::1]:1/?key=k", false},
        {"wss://h:1/?key=k", false},
        {"ws://h:1/", false},
    };
    for (const Case& c : cases) {
        // Empties the captured text, so a warning from an earlier case can't count for this one.
        log.str("");
        link->answers.push_back(answer(manage::plugins::Removed{{"1.0.0"}}));
        EXPECT_TRUE(e.execute("plugin.directory.unpublish", args_of({{"id", "tidy"}, {"server", c.server}}))) << c.server;
        sink->flush();
        // Compares both ways: a missing warning fails the case, and so does one for an address
        // that needs none.
        EXPECT_EQ(log.str().find("unencrypted") != std::string::npos, c.warned) << c.server << ": " << log.str();
        EXPECT_EQ(log.str().find("key=k"), std::string::npos) << "the key itself was logged";
    }
    // The logger can outlive this test, and the sink would then write to a stream that no longer
    // exists.
    std::erase(logger->sinks(), sink);
}

TEST_F(PluginDirectory, AListingThatWaitsForItsAnswerRunsAgainWhenItArrives) {
    // A deferred run sends its request and returns at once. The empty result here means that it is
    // waiting, not that it was refused.
    const DeferredResult first =
        cmd_run_deferred(e, engine_current_tab_id(e), "plugin.directory.list", args_of({{"server", "ws://h:2/"}}));
    EXPECT_FALSE(first) << "the first run waits";
    EXPECT_TRUE(cmd_is_waiting(e, "plugin.directory.list"));
    EXPECT_EQ(plugin_dir_listing(e), nullptr) << "nothing changes before the answer";
    // Requests that wait go to `background` and not to `asked`, each with the number that its
    // answer must carry.
    ASSERT_EQ(link->background.size(), 1u);
    // Copies the pair, so the number and the request stay valid whatever happens to the link's
    // list afterwards.
    const auto [number, request] = link->background[0];
    EXPECT_EQ(std::get<server_request::PluginDirectory>(request).server, "ws://h:2/");
    // Delivers the answer under the same number, which is how the engine finds the run that waits
    // for it. The outcome is collected in a separate step.
    live_deferred_answer(e, number, answer(manage::plugins::Listed{{download().entry}}));
    const std::vector<DeferredOutcome> done = live_take_deferred_results(e);
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(done[0].result);
    EXPECT_EQ((*done[0].result)["plugins"].size(), 1u);
    ASSERT_NE(plugin_dir_listing(e), nullptr);
    // The server is remembered only now, after the answer, just as for a listing that ran straight
    // through.
    EXPECT_EQ(e.prefs().plugin_directory, "ws://h:2/");
}

// Only the folder's plain files are listed: sub-folders and links (to a file or a folder) are not,
// and a name whose bytes aren't UTF-8 is shown with a replacement character but read by its path.
TEST(PluginAssetListing, PlainFilesOnlyWithNamesAsText) {
    test::TempDir scratch{"zelto-plugin-assets"};
    const fs::path assets = scratch.path / "assets";
    fs::create_directories(assets / "sub");
    std::ofstream(assets / "a.txt") << "a";
    // A plain file, but one level down: it would be listed only if the function went into
    // sub-folders.
    std::ofstream(assets / "sub" / "inner.txt") << "i";
    std::ofstream(scratch.path / "outside.txt") << "o";
    // The byte 0xFF can't occur in UTF-8, so this name can't be shown as it is. It needs a file
    // system that accepts any bytes in a name.
    std::ofstream(assets / "bad\xff.txt") << "b";
    fs::create_symlink(scratch.path / "outside.txt", assets / "link.txt");
    // This link points to a folder that is itself inside `assets`, so it is left out for being a
    // link and not for leading elsewhere.
    fs::create_symlink(assets / "sub", assets / "linked-folder");
    std::vector<PluginAssetFile> listed = plugin_publish_assets(assets);
    // A folder's files come in no fixed order, so they are sorted by name before being compared by
    // index.
    std::ranges::sort(listed, {}, &PluginAssetFile::name);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "a.txt");
    EXPECT_EQ(listed[0].path, assets / "a.txt");
    EXPECT_EQ(listed[1].name, "bad\uFFFD.txt");
    // The path keeps the raw byte: opening the file by its displayed name would look for a file
    // that isn't there.
    EXPECT_EQ(listed[1].path, assets / "bad\xff.txt");
    // A folder that doesn't exist gives an empty list and no error, so a plugin without assets can
    // be published the same way.
    EXPECT_TRUE(plugin_publish_assets(scratch.path / "missing").empty());
}

}  // namespace plugin_directory_test
}  // namespace zelto
