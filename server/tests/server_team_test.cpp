// Team libraries, the plugin directory and the operator's commands against the real server
// program, the app's own management client as the peer, on each storage engine.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "server_engine_test.hpp"
#include "server_script_runner.hpp"
#include "zelto_test_paths.hpp"
#include "server_process.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/format/zip_member.hpp"
#include "zelto/format/zip_writer.hpp"
#include "zelto/plugin/bundle.hpp"

namespace zelto::server {
namespace {

using test::ServerProcess;
using test::ServerRun;
namespace lib = manage::library;
namespace pl = manage::plugins;

// A memory and `zelto_run` (i32) -> (i32) returning 0: the smallest module the plugin check takes.
const std::vector<std::uint8_t>& team_test_module() {
    // Built once, on the first call, and returned by reference for the rest of the run.
    // team_test_bundle copies it into its by-value `module` parameter, so no test can alter the
    // shared bytes.
    static const std::vector<std::uint8_t> bytes = {
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x06, 0x01, 0x60, 0x01, 0x7f, 0x01, 0x7f,
        0x03, 0x02, 0x01, 0x00, 0x05, 0x03, 0x01, 0x00, 0x01, 0x07, 0x16, 0x02, 0x06, 'm',  'e',  'm',
        'o',  'r',  'y',  0x02, 0x00, 0x09, 'z',  'e',  'l',  't',  'o',  '_',  'r',  'u',  'n',  0x00,
        0x00, 0x0a, 0x06, 0x01, 0x04, 0x00, 0x41, 0x00, 0x0b,
    };
    return bytes;
}

// Name, description and access are the same for every bundle made here, and only id, version and
// module vary. The directory test leans on that: a search for a word of the description finds each
// plugin made this way, while one for part of an id finds a single plugin.
std::vector<std::uint8_t> team_test_bundle(std::string_view id, std::string_view version,
                                           std::vector<std::uint8_t> module = team_test_module()) {
    // Doubled braces are fmt's escape for a literal brace, so just the two `{}` are filled in.
    // Neither value is JSON-escaped: an id or version holding a quote or backslash would break the
    // manifest.
    const std::string manifest = fmt::format(
        R"({{"id": "{}", "name": "Tidy", "version": "{}", "main": "x.wasm", "description": "Tidies layers", "permissions": {{"access": "write"}}}})",
        id, version);
    return plugin_write_bundle(PluginPackage{manifest, std::move(module), {}});
}

// A library package as the app uploads it: a saved file whose published library holds one
// component, whose id comes back in `component`.
std::vector<std::uint8_t> team_test_package(std::string name, NodeId& component) {
    // `name` is copied here and moved into the manifest further down, so nothing after that move
    // may read it.
    Document doc = doc_new_document(name);
    auto id = doc_create_node(doc, doc.pages.front(), ComponentKind{}, "Button", 0, 0, 10, 10);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // The code therefore goes on after a failure, and `component` falls back to 0.
    EXPECT_TRUE(id);
    component = id ? *id : 0;
    // The copy is taken once the component exists but before `published_library` is set, so the
    // published document holds the button without the library that is attached to `doc` below.
    Document kit = doc;
    LibraryManifest m;
    m.id = "L1";
    m.name = std::move(name);
    // Every package made here says version 1, yet the tests expect a second, different package to
    // be answered with version 2. The number a publish returns is thus the server's own count, not
    // this field.
    m.version = 1;
    m.components.push_back(LibraryAsset{component, "Button", false, 1, true});
    doc.published_library = std::make_shared<const PublishedLibrary>(PublishedLibrary{m, std::make_shared<const Document>(kit)});
    auto bytes = file_save_native(doc, std::nullopt, {}, {});
    EXPECT_TRUE(bytes);
    // A failed save gives an empty vector on top of the recorded failure, which a caller can test
    // for before uploading.
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// What `zelto-server admin …` printed and its exit status.
struct AdminRun {
    // Stays -1 when the program couldn't be started or was ended by a signal. That equals neither
    // 0 nor 1, so a test expecting success and one expecting a refusal both fail.
    int status = -1;
    std::string out;
};

class ServerTeam : public test::ServerEngineTest {
protected:
    // Worked out from `server_` at each call instead of being kept, so a test that replaces the
    // server with one on another port reaches the new one without further change.
    ManageTarget target() const {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(server_.port), "/", false};
        return t;
    }
    // All three strings are empty when the upload failed; publish_file has then already recorded
    // the failure.
    struct TeamFile {
        std::string id;
        std::string edit;  // the links' ws:// forms
        std::string view;
    };
    // Uploaded as the app uploads a file, with the key.
    TeamFile publish_file(std::string name) {
        // The document gets the same name as the upload, so listings can be searched for the one
        // string the test passed in.
        auto up = manage_upload(target(), key_, name, doc_new_document(name));
        if (!up) {
            ADD_FAILURE() << up.error().text;
            return {};
        }
        auto view = parse_invite_link(up->file.view);
        EXPECT_TRUE(view) << up->file.view;
        return TeamFile{up->join_file, invite_ws_link(Invite{target().server, up->join_file, up->join_token, std::nullopt}),
                        view ? invite_ws_link(*view) : std::string()};
    }

    // Runs one operator command to its end. The arguments given follow the options that name the
    // server, its data directory and, on PostgreSQL, the database.
    AdminRun admin(std::vector<std::string> args) {
        std::vector<std::string> full{"admin", "--server", server_.url(), "--data", data_};
        if (pg_) {
            full.emplace_back("--db");
            full.push_back(pg_->url());
        }
        full.insert(full.end(), args.begin(), args.end());
        AdminRun r;
        auto run = ServerRun::spawn(full);
        // The default AdminRun, with status -1 and no output, stands for a program that didn't
        // start.
        if (!run) return r;
        while (auto l = run->line()) r.out += *l + "\n";
        // The status is collected only after the output has been read to its end. Waiting first
        // could hang: a child that fills its output pipe blocks until somebody reads it.
        int status = 0;
        ::waitpid(run->pid, &status, 0);
        // waitpid has reaped the child, so the system may give its number to another process.
        // Clearing it keeps `run` from holding a pid that is no longer its own.
        run->pid = -1;
        // WEXITSTATUS means something only after a normal exit, hence the test before it.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

};

// Runs every TEST_P of this fixture twice, once per engine name, so an expectation that holds on
// one engine alone shows up as a failure of the other's instance.
INSTANTIATE_TEST_SUITE_P(Engines, ServerTeam, ::testing::Values("sqlite", "postgresql"));

// A request can fail in two places: the call itself, with a NetError, or the server's answer, with
// a Failed alternative. Both are flattened to one text so a test can compare it directly. Any
// other answer gives "(no failure)", which also makes this usable as the message of an assertion
// that expected success.
std::string lib_failure(const std::expected<manage::LibraryAnswer, NetError>& a) {
    if (!a) return a.error().text;
    if (const auto* f = std::get_if<lib::Failed>(&*a)) return f->reason;
    return "(no failure)";
}
// The same flattening for plugin answers, which are a different variant with a Failed type of its
// own.
std::string plugins_failure(const std::expected<manage::PluginAnswer, NetError>& a) {
    if (!a) return a.error().text;
    if (const auto* f = std::get_if<pl::Failed>(&*a)) return f->reason;
    return "(no failure)";
}

// The steps build on one another: the versions expected later count the publishes that succeeded
// before, and the usage expected is the one report sent along the way.
TEST_P(ServerTeam, LibraryIsPublishedFetchedUpdatedAndItsUsageReported) {
    const auto file = publish_file("Kit");
    const std::string& edit = file.edit;
    const std::string& view = file.view;

    // A file without a library is a successful answer of its own kind, Empty, not a failure. Later
    // tests use this as a sign that a link still works.
    auto empty = manage_library(target(), view, lib::Fetch{});
    ASSERT_TRUE(empty) << empty.error().text;
    EXPECT_TRUE(std::holds_alternative<lib::Empty>(*empty));

    NodeId button = 0;
    const auto package = team_test_package("Kit", button);
    ASSERT_FALSE(package.empty());

    // Refused uploads leave nothing stored.
    EXPECT_EQ(lib_failure(manage_library(target(), view, lib::Publish{package})),
              "a view link can't publish the file's library: use an edit link");
    // Three bytes that are no package, sent with the edit link, so the refusal is about the
    // content and not about the right to publish.
    EXPECT_NE(lib_failure(manage_library(target(), edit, lib::Publish{{1, 2, 3}})).find("can't be read"), std::string::npos);
    auto still = manage_library(target(), view, lib::Fetch{});
    ASSERT_TRUE(still);
    EXPECT_TRUE(std::holds_alternative<lib::Empty>(*still));
    // The server and file id are right and the token alone is wrong, so the refusal has to come
    // from the token check rather than from an unknown file.
    Invite wrong{target().server, file.id, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", std::nullopt};
    const std::string refused = lib_failure(manage_library(target(), invite_ws_link(wrong), lib::Fetch{}));
    EXPECT_NE(refused.find("wrong link token"), std::string::npos) << refused;

    auto v1 = manage_library(target(), edit, lib::Publish{package});
    ASSERT_TRUE(v1 && std::holds_alternative<lib::Published>(*v1)) << lib_failure(v1);
    EXPECT_EQ(std::get<lib::Published>(*v1).version, 1U);

    auto got = manage_library(target(), view, lib::Fetch{});
    ASSERT_TRUE(got && std::holds_alternative<lib::Library>(*got)) << lib_failure(got);
    EXPECT_EQ(std::get<lib::Library>(*got).version, 1U);
    // The archive comes back byte for byte as uploaded, not merely as an equivalent package.
    EXPECT_EQ(std::get<lib::Library>(*got).archive, package);

    // A current client hears it is current; its report keeps only the library's own component.
    lib::Fetch current{1, manage::LibraryUsage{"Poster", {{button, 3}, {button + 1000, 9}}}};
    // The fetch says it holds version 1, which is the newest, so the answer is Unchanged without
    // an archive. Of the reported pairs, `button` used 3 times is kept, while `button + 1000` used
    // 9 times names no component of the package and is dropped.
    auto same = manage_library(target(), view, current);
    ASSERT_TRUE(same && std::holds_alternative<lib::Unchanged>(*same)) << lib_failure(same);
    EXPECT_EQ(std::get<lib::Unchanged>(*same).version, 1U);
    auto usage = manage_library(target(), view, lib::GetUsage{});
    ASSERT_TRUE(usage && std::holds_alternative<lib::Usage>(*usage)) << lib_failure(usage);
    const auto& files = std::get<lib::Usage>(*usage).files;
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].usage.file, "Poster");
    EXPECT_EQ(files[0].usage.components, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{button, 3}}));
    EXPECT_GT(files[0].updated, 0U);

    // The same package again is the version it is; a changed one is the next.
    auto again = manage_library(target(), edit, lib::Publish{package});
    ASSERT_TRUE(again && std::holds_alternative<lib::Published>(*again)) << lib_failure(again);
    EXPECT_EQ(std::get<lib::Published>(*again).version, 1U);
    // The helper needs somewhere to put the new component's id; this test doesn't look at it
    // again.
    NodeId other = 0;
    // A different name is enough to make a different package, and so a new version.
    auto v2 = manage_library(target(), edit, lib::Publish{team_test_package("Kit 2", other)});
    ASSERT_TRUE(v2 && std::holds_alternative<lib::Published>(*v2)) << lib_failure(v2);
    EXPECT_EQ(std::get<lib::Published>(*v2).version, 2U);
    // Holding version 1 when 2 is the newest brings the whole library back. The nullopt sends no
    // usage report with the request.
    auto newer = manage_library(target(), view, lib::Fetch{1, std::nullopt});
    ASSERT_TRUE(newer && std::holds_alternative<lib::Library>(*newer)) << lib_failure(newer);
    EXPECT_EQ(std::get<lib::Library>(*newer).version, 2U);

    // The library goes with its file.
    ASSERT_EQ(admin({"remove", file.id}).status, 0);
    // Asked with the view link that worked until now, so the refusal shows that the file itself is
    // gone.
    EXPECT_NE(lib_failure(manage_library(target(), view, lib::Fetch{})).find("no such file"), std::string::npos);
}

TEST_P(ServerTeam, EveryKindOfStoredThingHasABoundThatItsRefusalNames) {
    // The fixture's server is stopped first because its replacement opens the same data directory.
    server_.run->stop(SIGTERM);
    // The bounds are small enough to reach in a few steps. The two for reports differ on purpose:
    // with 2 per file and 3 in all, one file can run into its own bound and the other into the
    // total.
    auto bounded = start_server(data_, "open = true\nmax_reports_per_file = 2\nmax_reports = 3\nmax_library_versions = 2\n"
                                       "max_plugin_versions = 1\nmax_files = 2\n");
    ASSERT_TRUE(bounded);
    // From here target() names the bounded server, and `key_` goes on working because the data
    // directory is unchanged.
    server_ = std::move(*bounded);
    const auto a = publish_file("A");
    const auto b = publish_file("B");
    // Calls manage_upload itself, since publish_file would record the expected refusal as a test
    // failure.
    auto third = manage_upload(target(), key_, "C", doc_new_document("C"));
    ASSERT_FALSE(third);
    EXPECT_NE(third.error().text.find("this server keeps at most 2 files"), std::string::npos) << third.error().text;

    // Library versions: 200 identical publishes are one version; a third version is refused.
    NodeId button = 0;
    const auto package = team_test_package("Kit", button);
    // If each publish counted, the third would already be refused, as the bound is 2. The
    // assertions are fatal so that a wrong answer ends the test at once instead of repeating up to
    // 200 times.
    for (int i = 0; i < 200; ++i) {
        auto v = manage_library(target(), a.edit, lib::Publish{package});
        ASSERT_TRUE(v && std::holds_alternative<lib::Published>(*v)) << lib_failure(v);
        ASSERT_EQ(std::get<lib::Published>(*v).version, 1U);
    }
    // The second and last version the bound allows, which leaves "Kit 3" below as the first to go
    // over it.
    auto v2 = manage_library(target(), a.edit, lib::Publish{team_test_package("Kit 2", button)});
    ASSERT_TRUE(v2 && std::holds_alternative<lib::Published>(*v2)) << lib_failure(v2);
    EXPECT_EQ(lib_failure(manage_library(target(), a.edit, lib::Publish{team_test_package("Kit 3", button)})),
              "this library has 2 versions, the most this server keeps for one file");

    // Plugin versions.
    auto p1 = manage_plugins(target(), key_, pl::Publish{team_test_bundle("tidy", "1.0.0")});
    ASSERT_TRUE(p1 && std::holds_alternative<pl::Published>(*p1)) << plugins_failure(p1);
    // The whole sentence is compared, "1 versions" included, so rewording it in the server means
    // changing it here too.
    EXPECT_EQ(plugins_failure(manage_plugins(target(), key_, pl::Publish{team_test_bundle("tidy", "1.1.0")})),
              "this plugin has 1 versions, the most this directory keeps for one plugin: unpublish some first");

    // Reports, by a viewer of each file: two of one file, three in all.
    test::AppLink viewer;
    // One entry per answer to a report so far, over both sessions: nullopt for a report that was
    // kept, the refusal's text otherwise.
    std::vector<std::optional<std::string>> told;
    // Sends one report and returns the server's answer to it. Events pile up in
    // `viewer.polled.seen` over the whole test, so a new answer is recognised by number: on the
    // second call `before` is 1, the wait ends when 2 are seen, and the last is the one wanted.
    // Answers aren't told apart by session, so reports must be sent one at a time.
    auto report = [&](std::uint64_t session) {
        const std::size_t before = told.size();
        viewer.link.send(session, Report{"spam"});
        EXPECT_TRUE(viewer.until([&](const test::Seen& seen) {
            std::size_t n = 0;
            for (const auto& [id, e] : seen)
                if (std::holds_alternative<net_event::Reported>(e)) ++n;
            return n > before;
        }));
        // Rebuilt from all events rather than appended to, which would count the earlier answers
        // again and spoil `before` on the next call.
        told.clear();
        for (const auto& [id, e] : viewer.polled.seen)
            if (const auto* r = std::get_if<net_event::Reported>(&e)) told.push_back(r->error);
        // "no answer" covers a wait that ended without a new Reported event, so an old answer
        // isn't taken for this report's.
        return told.size() > before ? told.back().value_or("kept") : std::string("no answer");
    };
    // One link carries both sessions, 1 on file A and 2 on file B; these numbers are what `report`
    // takes.
    ASSERT_TRUE(viewer.link.join(1, a.view, "Vera"));
    ASSERT_TRUE(viewer.link.join(2, b.view, "Vera"));
    // Both joins must have settled, and without failure, before a report is sent; otherwise a
    // failed join would look like a refused report.
    ASSERT_TRUE(viewer.settled(1) && viewer.settled(2));
    ASSERT_FALSE(viewer.failure(1) || viewer.failure(2));
    // The order matters. A's third report is refused by the per-file bound while the total is 2,
    // still under 3. B's first brings the total to 3, so its second is refused by the total though
    // B has just one of its own.
    EXPECT_EQ(report(1), "kept");
    EXPECT_EQ(report(1), "kept");
    EXPECT_EQ(report(1), "this file has 2 reports, the most this server keeps for one file");
    EXPECT_EQ(report(2), "kept");
    EXPECT_EQ(report(2), "this server keeps at most 3 reports: its operator has to look at them first");
}

// `package` again with a member of `extra` bytes under `name` besides its own.
std::vector<std::uint8_t> team_package_with(const std::vector<std::uint8_t>& package, const std::string& name, std::size_t extra) {
    auto zip = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(package));
    EXPECT_TRUE(zip);
    // The failure is already recorded, and dereferencing an empty result below would be undefined
    // behaviour.
    if (!zip) return {};
    ZipWriter out;
    const auto names = zip->member_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Members are read by position in the same order as `names`, with 1 GiB as the largest
        // size accepted for one of them.
        auto bytes = read_zip_member_at(*zip, i, std::uint64_t{1} << 30);
        EXPECT_TRUE(bytes);
        // An unreadable member is copied as empty so the loop can go on; the EXPECT above has
        // already failed the test by then.
        EXPECT_TRUE(write_zip_member(out, names[i], kStoredMemberSettings, bytes.value_or(std::vector<std::uint8_t>{})));
    }
    EXPECT_TRUE(write_zip_member(out, name, kJsonMemberSettings, std::string(extra, 'x')));
    auto done = out.finish();
    EXPECT_TRUE(done);
    // Empty when the archive couldn't be finished, with the failure recorded.
    return done.value_or(std::vector<std::uint8_t>{});
}

TEST_P(ServerTeam, ALibraryPackageWithAMemberNoSavedFileHasIsRefused) {
    const auto file = publish_file("Kit");
    NodeId button = 0;
    const auto package = team_test_package("Kit", button);
    // A name at the top level, one inside a folder, and one that merely continues a JSON file's
    // name, so matching the start of a name wouldn't be enough to pass. Each extra member holds 1
    // MiB.
    for (const std::string name : {"payload.bin", "extra/blob", "document.json.bak"}) {
        SCOPED_TRACE(name);
        // The expected sentence is built from `name`, so the refusal must cite the very member
        // that was added.
        EXPECT_EQ(lib_failure(manage_library(target(), file.edit, lib::Publish{team_package_with(package, name, 1 << 20)})),
                  "the library package holds " + name + ", which no saved file has: publish the library from a file the app saved");
    }
    // Asked once after all three refusals: had any of them stored its package, this would be a
    // library instead of Empty.
    auto still = manage_library(target(), file.view, lib::Fetch{});
    ASSERT_TRUE(still);
    EXPECT_TRUE(std::holds_alternative<lib::Empty>(*still));
    // A saved file's own members pass, images and versions among them.
    auto v1 = manage_library(target(), file.edit, lib::Publish{team_package_with(package, "images/extra.png", 16)});
    // This package was rewritten by the same helper, which shows that the refusals above came from
    // the member's name and not from the repacking. Its 16 bytes are all 'x' and no PNG, so the
    // content isn't what lets it through.
    ASSERT_TRUE(v1 && std::holds_alternative<lib::Published>(*v1)) << lib_failure(v1);
}

TEST_P(ServerTeam, PluginsArePublishedListedFetchedOwnedAndUnpublished) {
    auto ready = manage_plugins(target(), "", pl::List{""});
    ASSERT_TRUE(ready && std::holds_alternative<pl::Listed>(*ready)) << plugins_failure(ready);
    EXPECT_TRUE(std::get<pl::Listed>(*ready).entries.empty());

    const auto b1 = team_test_bundle("tidy", "1.0.0");
    const auto b2 = team_test_bundle("tidy", "1.2.0");
    EXPECT_EQ(plugins_failure(manage_plugins(target(), "", pl::Publish{b1})), "publishing plugins needs a publisher key");
    EXPECT_EQ(plugins_failure(manage_plugins(target(), "guess", pl::Publish{b1})), "publishing plugins needs a publisher key");
    // A module the check refuses is never stored.
    const auto bad = team_test_bundle("broken", "1.0.0", {0x00, 0x61, 0x73, 0x6d, 0x09});
    // Two different refusals: this bundle opens but holds a module the check won't take, whereas
    // the single byte 'x' below isn't a bundle at all.
    EXPECT_NE(plugins_failure(manage_plugins(target(), key_, pl::Publish{bad})).find("refused"), std::string::npos);
    EXPECT_NE(plugins_failure(manage_plugins(target(), key_, pl::Publish{{'x'}})).find("can't be read"), std::string::npos);

    auto p1 = manage_plugins(target(), key_, pl::Publish{b1});
    ASSERT_TRUE(p1 && std::holds_alternative<pl::Published>(*p1)) << plugins_failure(p1);
    auto p2 = manage_plugins(target(), key_, pl::Publish{b2});
    ASSERT_TRUE(p2 && std::holds_alternative<pl::Published>(*p2)) << plugins_failure(p2);
    // A reference into `p2`, so it is valid as long as that answer is.
    const manage::PluginEntry& entry = std::get<pl::Published>(*p2).entry;
    EXPECT_EQ(entry.version, "1.2.0");
    EXPECT_EQ(entry.access, "write");
    // The digest covers the whole bundle as uploaded, not just the module inside it.
    EXPECT_EQ(entry.sha256, plugin_sha256_hex(b2));
    EXPECT_EQ(entry.versions, (std::vector<std::string>{"1.0.0", "1.2.0"}));
    // Unlike a library, where publishing the same package again succeeds with its existing
    // version, a plugin version can be published once and its repeat is refused.
    EXPECT_NE(plugins_failure(manage_plugins(target(), key_, pl::Publish{b1})).find("published already"), std::string::npos);

    // Another publisher's key can publish its own plugins but not take this id.
    const AdminRun made = admin({"publisher", "Someone else"});
    ASSERT_EQ(made.status, 0) << made.out;
    // The new publisher's key is the first line printed; everything from the newline on is cut
    // off, as it would spoil the key.
    const std::string other = made.out.substr(0, made.out.find('\n'));
    EXPECT_EQ(plugins_failure(manage_plugins(target(), other, pl::Publish{team_test_bundle("tidy", "2.0.0")})),
              "another publisher owns the plugin id tidy");
    // The nullopt asks for all versions. Ownership is checked for removal as well as for
    // publishing.
    EXPECT_EQ(plugins_failure(manage_plugins(target(), other, pl::Unpublish{"tidy", std::nullopt})),
              "another publisher owns the plugin id tidy");
    auto theirs = manage_plugins(target(), other, pl::Publish{team_test_bundle("sorter", "0.1")});
    ASSERT_TRUE(theirs && std::holds_alternative<pl::Published>(*theirs)) << plugins_failure(theirs);

    // The upper-case query matches "Tidies layers", the description both plugins share, so case
    // doesn't count. The result is 2 entries although 3 versions are stored: a plugin is listed
    // once, however many versions it has.
    auto listed = manage_plugins(target(), "", pl::List{"TIDIES"});
    ASSERT_TRUE(listed && std::holds_alternative<pl::Listed>(*listed)) << plugins_failure(listed);
    ASSERT_EQ(std::get<pl::Listed>(*listed).entries.size(), 2U);
    // Name and description are the same for both plugins, so the id "sorter" is the one place
    // where this can match.
    auto only = manage_plugins(target(), "", pl::List{"sort"});
    ASSERT_TRUE(only && std::holds_alternative<pl::Listed>(*only));
    ASSERT_EQ(std::get<pl::Listed>(*only).entries.size(), 1U);
    EXPECT_EQ(std::get<pl::Listed>(*only).entries[0].id, "sorter");

    // Fetched without a version, the newest comes back, here 1.2.0; with a version, exactly that
    // one. The bytes and digest are compared too, so an entry paired with another version's bundle
    // is caught.
    for (const auto& [version, bytes, want] :
         {std::tuple{std::optional<std::string>(), b2, std::string("1.2.0")}, std::tuple{std::optional<std::string>("1.0.0"), b1, std::string("1.0.0")}}) {
        auto got = manage_plugins(target(), "", pl::Fetch{"tidy", version});
        ASSERT_TRUE(got && std::holds_alternative<pl::Bundle>(*got)) << plugins_failure(got);
        EXPECT_EQ(std::get<pl::Bundle>(*got).bundle, bytes);
        EXPECT_EQ(std::get<pl::Bundle>(*got).entry.version, want);
        EXPECT_EQ(std::get<pl::Bundle>(*got).entry.sha256, plugin_sha256_hex(bytes));
    }
    EXPECT_EQ(plugins_failure(manage_plugins(target(), "", pl::Fetch{"tidy", "9.9"})), "the directory has no version 9.9 of tidy");

    auto one = manage_plugins(target(), key_, pl::Unpublish{"tidy", "1.2.0"});
    ASSERT_TRUE(one && std::holds_alternative<pl::Removed>(*one)) << plugins_failure(one);
    EXPECT_EQ(std::get<pl::Removed>(*one).versions, std::vector<std::string>{"1.2.0"});
    // With 1.2.0 removed, a fetch without a version falls back to 1.0.0, the newest that is left.
    auto latest = manage_plugins(target(), "", pl::Fetch{"tidy", std::nullopt});
    ASSERT_TRUE(latest && std::holds_alternative<pl::Bundle>(*latest));
    EXPECT_EQ(std::get<pl::Bundle>(*latest).entry.version, "1.0.0");
    auto all = manage_plugins(target(), key_, pl::Unpublish{"tidy", std::nullopt});
    ASSERT_TRUE(all && std::holds_alternative<pl::Removed>(*all)) << plugins_failure(all);
    // Names just the version this call removed; 1.2.0 went with the call before and isn't reported
    // again.
    EXPECT_EQ(std::get<pl::Removed>(*all).versions, std::vector<std::string>{"1.0.0"});
    // A different sentence from the one for a missing version: with its last version gone, the
    // plugin itself is unknown to a fetch.
    EXPECT_EQ(plugins_failure(manage_plugins(target(), "", pl::Fetch{"tidy", std::nullopt})), "the directory has no plugin tidy");
    // The id stays its first publisher's.
    EXPECT_EQ(plugins_failure(manage_plugins(target(), other, pl::Publish{team_test_bundle("tidy", "3.0")})),
              "another publisher owns the plugin id tidy");
}

TEST_P(ServerTeam, OperatorListsReportsBlocksAndRemoves) {
    const auto file = publish_file("Poster");
    const std::string& view = file.view;

    // A header, then a line per file with its times as local dates; a line saying so when there is nothing.
    const AdminRun list = admin({"list"});
    ASSERT_EQ(list.status, 0) << list.out;
    // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" test. The same form is used for the other headers.
    EXPECT_EQ(list.out.rfind("id\tname\tseq\tbytes\tpeople\topened\texpires\taddress\treports\n", 0), 0U) << list.out;
    // The 0 after the name is the `seq` column of a file nobody has edited yet.
    const std::size_t row = list.out.find(file.id + "\tPoster\t0\t");
    ASSERT_NE(row, std::string::npos) << list.out;
    const std::string line = list.out.substr(row, list.out.find('\n', row) - row);
    std::vector<std::string> fields;
    // Splits at tabs and keeps empty fields. For "a\t", of size 2, the first turn takes "a" and
    // moves to 2; the second finds no tab, takes "" up to the end and moves to 3, which stops the
    // loop. With `<` in place of `<=` that last empty field would be lost.
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t tab = std::min(line.find('\t', at), line.size());
        fields.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
    // One field per column of the header; the fixed indexes below depend on it.
    ASSERT_EQ(fields.size(), 9U) << line;
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Year and month only, 8 characters and the terminating null, which fits the 16. Leaving out
    // the day means that midnight passing between the upload and this line matters only at the end
    // of a month.
    std::strftime(today, sizeof today, "%Y-%m-", &local);
    EXPECT_EQ(fields[5].rfind(today, 0), 0U) << fields[5];
    EXPECT_EQ(fields[6], "never");
    EXPECT_EQ(fields[7], "127.0.0.1");
    EXPECT_EQ(fields[8], "0");
    const AdminRun files = admin({"files"});
    EXPECT_EQ(files.out.rfind("id\tname\tseq\tbytes\tpeople\n" + file.id + "\tPoster\t", 0), 0U) << files.out;
    EXPECT_EQ(admin({"reports"}).out, "no reports\n");
    EXPECT_EQ(admin({"blocked"}).out, "nothing is blocked\n");

    // Blocking takes the bare file id and prints the entry with its "file:" prefix. That printed
    // form is the one `unblock` is given further down.
    const AdminRun blocked = admin({"block", file.id});
    ASSERT_EQ(blocked.status, 0) << blocked.out;
    EXPECT_EQ(blocked.out, "file:" + file.id + "\n");
    EXPECT_NE(lib_failure(manage_library(target(), view, lib::Fetch{})).find("this file is blocked on this server"),
              std::string::npos);

    // This is the address the test itself connects from, as the file's address column showed, so
    // the block hits every client used here.
    ASSERT_EQ(admin({"block", "ip:127.0.0.1"}).status, 0);
    EXPECT_NE(plugins_failure(manage_plugins(target(), "", pl::List{""})).find("your address is blocked on this server"),
              std::string::npos);
    // The operator's key still gets in, to take the block back.
    const AdminRun both = admin({"blocked"});
    EXPECT_EQ(both.out, "file:" + file.id + "\nip:127.0.0.1\n");
    ASSERT_EQ(admin({"unblock", "ip:127.0.0.1"}).status, 0);
    ASSERT_EQ(admin({"unblock", "file:" + file.id}).status, 0);
    // The file's old view link works again once both blocks are gone, so blocking neither removed
    // the file nor changed its links.
    auto open = manage_library(target(), view, lib::Fetch{});
    ASSERT_TRUE(open) << open.error().text;
    EXPECT_TRUE(std::holds_alternative<lib::Empty>(*open)) << lib_failure(open);

    // Taking back a block that was never made is an error to the caller, and so is blocking a file
    // the server doesn't have.
    const AdminRun not_blocked = admin({"unblock", "ip:10.0.0.1"});
    EXPECT_EQ(not_blocked.status, 1);
    EXPECT_EQ(admin({"block", "no-such-file"}).status, 1);

    // Without the key nothing is answered.
    const std::string empty_data = dir_.path + "/other";
    // A second data directory has a key of its own, which the running server doesn't accept as its
    // operator's.
    auto other_key = test::server_key_of(empty_data);
    ASSERT_TRUE(other_key);
    // Put together by hand because admin() always passes the real data directory.
    std::vector<std::string> wrong{"admin", "--server", server_.url(), "--data", empty_data, "list"};
    auto run = ServerRun::spawn(wrong);
    ASSERT_TRUE(run);
    // Not a single line comes out, so nothing about the server's files is shown, and the exit
    // status below is 1.
    EXPECT_FALSE(run->line());
    int status = 0;
    ::waitpid(run->pid, &status, 0);
    run->pid = -1;
    EXPECT_EQ(WEXITSTATUS(status), 1);

    // Removing the one file also brings out the sentence both listings print in place of a header
    // and rows.
    ASSERT_EQ(admin({"remove", file.id}).status, 0);
    EXPECT_EQ(admin({"files"}).out, "no files are kept on this server\n");
    EXPECT_EQ(admin({"list"}).out, "no files are kept on this server\n");

    // Without --data or --server it says where it looked for the key and what it assumed.
    if (!std::filesystem::exists("zelto-server-data")) {
        // Run only when the working directory has no `zelto-server-data`: the command looks there
        // by default, and finding one would keep it from printing this message.
        auto bare = ServerRun::spawn({"admin", "files"}, {}, true);
        ASSERT_TRUE(bare);
        const std::string said = bare->line().value_or("");
        EXPECT_EQ(said.rfind("zelto-server admin: no server key in ./zelto-server-data (looked there", 0), 0U) << said;
        EXPECT_NE(said.find("--data DIR"), std::string::npos) << said;
        EXPECT_NE(said.find("--server ws://HOST:PORT/ (ws://127.0.0.1:47910/ is assumed)"), std::string::npos) << said;
    }
}

// The operator's link commands: a file's links listed, one made with a role and label (its token
// printed once) and given a join code, then revoked with its code.
TEST_P(ServerTeam, OperatorListsMakesAndRevokesAFilesLinksAndCodes) {
    const auto file = publish_file("Poster");
    // Three newlines are the header and two rows, the edit and view links made with the upload.
    // The output is kept to be compared with the list after the revocation.
    const AdminRun first = admin({"links", file.id});
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out.rfind("link\taccess\tlabel\tcreated\n", 0), 0U) << first.out;
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 3) << first.out;

    const AdminRun made = admin({"link", file.id, "view", "Print shop"});
    ASSERT_EQ(made.status, 0) << made.out;
    ASSERT_EQ(made.out.rfind("link\taccess\tlabel\ttoken (shown once)\tlink to open\n", 0), 0U) << made.out;
    // The second line, with its newline still on the end. Its fields are link id, role, label,
    // token and the link to open, separated by tabs.
    const std::string row = made.out.substr(made.out.find('\n') + 1);
    const std::size_t tab = row.find('\t');
    const std::string link = row.substr(0, tab);
    // Role and label are known beforehand, so they are matched as one piece, and the token starts
    // right after it. This also shows that a label with a space stays a single field.
    const std::string_view middle = "\tview\tPrint shop\t";
    ASSERT_EQ(row.substr(tab, middle.size()), middle) << row;
    const std::size_t token_at = tab + middle.size();
    const std::size_t open_at = row.find('\t', token_at);
    ASSERT_NE(open_at, std::string::npos) << row;
    const std::string token = row.substr(token_at, open_at - token_at);
    ASSERT_FALSE(token.empty());
    // The whole link a person opens, naming this server, the file and the token.
    const auto opened = parse_invite_link(row.substr(open_at + 1, row.size() - open_at - 2));
    // The link was cut out from after the last tab up to the final newline. In a row of 20
    // characters with that tab at 9, it starts at 10 and is 20 - 9 - 2 = 9 long, which leaves out
    // the newline at 19.
    ASSERT_TRUE(opened) << row;
    EXPECT_EQ(*opened, (Invite{target().server, file.id, token, std::nullopt})) << row;
    const std::string by_link = invite_ws_link(Invite{target().server, file.id, token, std::nullopt});
    // Opening the file with the new token is the real proof that the link works; Empty is the
    // success expected of a file without a library.
    auto fetched = manage_library(target(), by_link, lib::Fetch{});
    ASSERT_TRUE(fetched && std::holds_alternative<lib::Empty>(*fetched)) << lib_failure(fetched);
    const AdminRun listed = admin({"links", file.id});
    EXPECT_NE(listed.out.find(link + "\tview\tPrint shop\t"), std::string::npos) << listed.out;
    // The token is shown only when the link is made.
    EXPECT_EQ(listed.out.find(token), std::string::npos);

    const AdminRun code = admin({"code", file.id, link});
    ASSERT_EQ(code.status, 0) << code.out;
    ASSERT_FALSE(code.out.empty());
    // Printed as the app shows it, three groups of three, and asked as the app asks it once typed.
    ASSERT_EQ(code.out.size(), 12u) << code.out;
    // Twelve characters are 3 + 1 + 3 + 1 + 3 and the newline, which puts the dashes at 3 and 7.
    EXPECT_EQ(code.out.substr(3, 1) + code.out.substr(7, 1), "--") << code.out;
    // The newline is dropped before normalising. A code that can't be normalised becomes an empty
    // string, which the resolve below is then expected to reject.
    const std::string typed = collab_join_code_normalize(code.out.substr(0, code.out.size() - 1)).value_or("");
    auto resolved = manage_resolve_code(target(), typed);
    ASSERT_TRUE(resolved) << resolved.error().text;
    EXPECT_EQ(resolved->first, file.id);

    const AdminRun revoked = admin({"revoke", file.id, link});
    ASSERT_EQ(revoked.status, 0) << revoked.out;
    EXPECT_EQ(revoked.out, "done\n");
    // The whole output has to equal the first listing, so the made link is gone and the two
    // original ones are untouched.
    EXPECT_EQ(admin({"links", file.id}).out, first.out);
    // Any refusal will do here; its wording isn't part of what this test fixes.
    EXPECT_NE(lib_failure(manage_library(target(), by_link, lib::Fetch{})), "(no failure)");
    // The same typed code resolved a moment ago, so revoking a link ends its join code as well.
    EXPECT_FALSE(manage_resolve_code(target(), typed));

    // Refused with a sentence: a role that isn't one, a link that isn't the file's.
    const AdminRun role = admin({"link", file.id, "owner"});
    EXPECT_EQ(role.status, 1);
    EXPECT_EQ(admin({"revoke", file.id, "no-such-link"}).status, 1);
}

#ifdef ZELTO_RUN_PATH
// The same through the app's commands as scripts run them, each zelto-run an app of its own: one
// keeps its file's library on the server and updates it, the other uses it by the view link, sees
// the update, takes it and reports its usage.
TEST_P(ServerTeam, ScriptsShareATeamLibraryThroughTheServer) {
    // The runner lives for the whole test: its open file and the button's id carry over from one
    // command to the next.
    test::ScriptRunner kit;
    ASSERT_FALSE(kit.run("file.new", Json{{"name", "Kit"}}).contains("error"));
    const Json button =
        kit.run("node.create", Json{{"type", "component"}, {"x", 0}, {"y", 0}, {"width", 120}, {"height", 40}, {"name", "Button"}});
    ASSERT_FALSE(button.contains("error")) << button.dump();
    // The key in the address gives the right to publish a file the server doesn't have yet. The
    // answer holds the view and edit links that the remaining steps use.
    const Json v1 = kit.run("library.publishToServer", Json{{"server", server_.url("?key=" + key_)}});
    ASSERT_FALSE(v1.contains("error")) << v1.dump();
    EXPECT_EQ(v1["version"], 1);
    EXPECT_EQ(v1["components"], 1);

    test::ScriptRunner app;
    ASSERT_FALSE(app.run("file.new", Json{{"name", "App"}}).contains("error"));
    // The view link goes in where a library's path is expected, so a server library is added by
    // the same command as one given by a path.
    const Json added = app.run("library.add", Json{{"path", v1["view"]}});
    ASSERT_FALSE(added.contains("error")) << added.dump();
    EXPECT_EQ(added["name"], "Kit");
    EXPECT_EQ(added["version"], 1);
    // The link as given must not appear in the path shown, because whoever reads it there could
    // open the file with its token.
    EXPECT_EQ(added["path"].get<std::string>().find(v1["view"].get<std::string>()), std::string::npos) << "the token shows";
    // Places the single instance that the usage report at the end counts.
    const Json placed = app.run("library.place", Json{{"library", "Kit"}, {"component", "Button"}});
    ASSERT_FALSE(placed.contains("error")) << placed.dump();
    // A view link can't publish; the edit link makes the next version.
    EXPECT_TRUE(kit.run("library.publishToServer", Json{{"server", v1["view"]}}).contains("error"));
    // The component has to change before the next publish: an identical package would be answered
    // with version 1 again.
    ASSERT_FALSE(kit.run("node.set", Json{{"ids", Json::array({button["id"]})}, {"props", Json{{"fills", "#3366FF"}}}})
                     .contains("error"));
    const Json v2 = kit.run("library.publishToServer", Json{{"server", v1["edit"]}});
    ASSERT_FALSE(v2.contains("error")) << v2.dump();
    EXPECT_EQ(v2["version"], 2);

    // Reports the waiting update without taking it, which is why acceptUpdates follows and the
    // list then shows version 2 with 0 updates.
    const Json updates = app.run("library.updates", Json::object());
    ASSERT_FALSE(updates.contains("error")) << updates.dump();
    EXPECT_EQ(updates["count"], 1) << updates.dump();
    EXPECT_EQ(updates["libraries"][0]["version"], 2);
    ASSERT_FALSE(app.run("library.acceptUpdates", Json::object()).contains("error"));
    const Json current = app.run("library.list", Json::object());
    ASSERT_EQ(current["libraries"].size(), 1U) << current.dump();
    EXPECT_EQ(current["libraries"][0]["version"], 2);
    EXPECT_EQ(current["libraries"][0]["updates"], 0) << current.dump();

    // The fetches carried the app's report: its one instance of Button.
    const Json usage = app.run("library.usage", Json{{"library", "Kit"}});
    // The app never sends its usage by a command of its own; the figures below rest on what went
    // along with its earlier library requests.
    ASSERT_FALSE(usage.contains("error")) << usage.dump();
    ASSERT_EQ(usage["files"].size(), 1U) << usage.dump();
    EXPECT_EQ(usage["files"][0]["name"], "App");
    EXPECT_EQ(usage["files"][0]["instances"], 1);
    ASSERT_EQ(usage["components"].size(), 1U);
    EXPECT_EQ(usage["components"][0]["name"], "Button");
    EXPECT_EQ(usage["components"][0]["instances"], 1);
}

// A plugin folder published by one script, browsed and installed by another, unpublished again.
TEST_P(ServerTeam, ScriptsPublishListInstallAndUnpublishAPlugin) {
    const std::string folder = dir_.path + "/tidy";
    std::filesystem::create_directories(folder);
    // Written through a temporary stream, which closes at the end of this statement, so the
    // manifest is complete on disk before the folder is published. This is a plain raw string and
    // not a fmt format, hence the single braces.
    std::ofstream(folder + "/zelto-plugin.json")
        << R"({"id": "tidy", "name": "Tidy", "version": "1.0.0", "main": "x.wasm", "description": "Tidies layers", "permissions": {"access": "write"}})";
    {
        // The enclosing block closes the stream, and so flushes the module, before the publish
        // reads the folder. Binary mode keeps the bytes as they are on every platform.
        std::ofstream wasm(folder + "/x.wasm", std::ios::binary);
        wasm.write(reinterpret_cast<const char*>(team_test_module().data()), static_cast<std::streamsize>(team_test_module().size()));
    }
    const std::string with_key = server_.url("?key=" + key_);
    test::ScriptRunner author;
    // The same request without a key in the address fails, so the success that follows is due to
    // the key.
    EXPECT_TRUE(author.run("plugin.directory.publish", Json{{"path", folder}, {"server", server_.url()}}).contains("error"));
    const Json published = author.run("plugin.directory.publish", Json{{"path", folder}, {"server", with_key}});
    ASSERT_FALSE(published.contains("error")) << published.dump();
    EXPECT_EQ(published["published"]["id"], "tidy");
    // Kept to check that publishing, listing and installing all speak of the same bundle.
    const std::string sha = published["published"]["sha256"].get<std::string>();

    test::ScriptRunner user;
    const Json listed = user.run("plugin.directory.list", Json{{"server", server_.url()}, {"query", "tidies"}});
    ASSERT_FALSE(listed.contains("error")) << listed.dump();
    ASSERT_EQ(listed["plugins"].size(), 1U) << listed.dump();
    EXPECT_EQ(listed["plugins"][0]["version"], "1.0.0");
    EXPECT_EQ(listed["plugins"][0]["sha256"], sha);
    // Null until this user has installed the plugin; the listing after the install must hold
    // something else here.
    EXPECT_EQ(listed["plugins"][0]["installed"], nullptr) << listed.dump();
    // Passes along the digest that the listing showed, which ties the confirmation to that bundle
    // and not just to the id.
    const Json installed =
        user.run("plugin.directory.install", Json{{"id", "tidy"}, {"confirm", true}, {"sha256", sha}, {"server", server_.url()}});
    ASSERT_FALSE(installed.contains("error")) << installed.dump();
    EXPECT_EQ(installed["installed"], "tidy");
    EXPECT_EQ(installed["sha256"], sha);
    EXPECT_NE(user.run("plugin.directory.list", Json{{"server", server_.url()}})["plugins"][0]["installed"], nullptr);

    // No version is given, so all of them go, here the one that was published.
    const Json removed = author.run("plugin.directory.unpublish", Json{{"id", "tidy"}, {"server", with_key}});
    ASSERT_FALSE(removed.contains("error")) << removed.dump();
    EXPECT_EQ(removed["removed"], Json::array({"1.0.0"}));
    EXPECT_TRUE(user.run("plugin.directory.list", Json{{"server", server_.url()}})["plugins"].empty());
    // No digest is passed this time, so the failure can't be a mismatch: the plugin is no longer
    // there to install.
    EXPECT_TRUE(user.run("plugin.directory.install", Json{{"id", "tidy"}, {"confirm", true}, {"server", server_.url()}}).contains("error"));
}
#endif

}  // namespace
}  // namespace zelto::server
