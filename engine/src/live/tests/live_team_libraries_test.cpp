// Team libraries fetched from servers into the library cache.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "core/live_view.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_library.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/team_libraries.hpp"
#include "live/live_presence.hpp"
#include "live/live_presence_send.hpp"
#include "zelto/collab/messages.hpp"
#include "live/tests/live_test_support.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "areas/library/tests/library_fixture.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::record;

// Serves as both the link a library is enabled under and the key its cache entry is found by. The
// query carries a token so the log checks have something that must not show up.
constexpr const char* kLib = "wss://s.example/lib?token=secret";

// Adds a captured log to the live fixture, plus helpers that build a small library and feed server
// answers for kLib to the engine. The engine and its cache last for a whole test, so answers
// applied earlier decide what later ones do.
struct TeamLibraries : LiveFixture {
    std::ostringstream log;
    // The sink writes to log by reference, so log has to be declared before it and must exist for
    // as long as a logger can still reach the sink.
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    // The base fixture is set up first, then the sink is attached to the logger by name. The level
    // is set to info so that messages of that level and above reach the sink.
    void SetUp() override {
        LiveFixture::SetUp();
        auto logger = named_logger("zelto_engine::library_server");
        logger->sinks().push_back(sink);
        logger->set_level(spdlog::level::info);
    }
    // The logger is looked up by name and can outlive the fixture. Leaving the sink on it would
    // let a later message write to a stream that is already destroyed.
    void TearDown() override { std::erase(named_logger("zelto_engine::library_server")->sinks(), sink); }
    // A library with an empty document and no components in its manifest. The version here is the
    // one stored inside the library, separate from the number a server answer gives.
    static PublishedLibrary kit(std::uint64_t version = 1) {
        Document d = new_empty_document("Kit");
        PublishedLibrary lib{LibraryManifest{}, std::make_shared<const Document>(d)};
        lib.manifest.id = "L1";
        lib.manifest.name = "Kit";
        lib.manifest.version = version;
        return lib;
    }
    // Packs the kit into the bytes a server answer carries. The result is dereferenced unchecked,
    // so a kit that fails to pack is a broken test setup and not a case under test.
    static std::vector<std::uint8_t> package(std::uint64_t version = 1) { return *lib_pack_for_server(kit(version)); }
    // Flattens both outcomes into one string so a table can list them side by side: a library
    // becomes "version 7", a failure its error text. The tests below tell the two apart by the
    // "version " prefix.
    std::string apply(TeamLibraryAnswer answer) {
        auto out = lib_server_answer_apply(e, kLib, answer);
        return out ? fmt::format("version {}", (*out)->manifest.version) : out.error();
    }
};

TEST_F(TeamLibraries, AnswersBecomeLibrariesAndAFetchedOneOutlivesLaterFailures) {
    struct Case {
        const char* what;
        TeamLibraryAnswer answer;
        std::string result;
        bool logged;  // the failure went to the log instead of the cache
    };
    // The rows run in order against one cache, so they can't be shuffled. The first three arrive
    // with nothing fetched and are errors. The fourth stores a library, and after it the same
    // kinds of failure return version 7 and are logged. The package in that row says version 1,
    // yet the result is 7: the number in the server's answer wins.
    const Case cases[] = {
        {"unchanged before any fetch", manage::library::Unchanged{4}, "the library hasn't been fetched from its server yet", false},
        {"an answer of another kind", manage::library::Published{3}, "the server answered Published (version 3)", false},
        {"a package that can't be read", manage::library::Library{9, {1, 2, 3}}, "", false},
        {"the server's version is the library's", manage::library::Library{7, package(1)}, "version 7", false},
        {"unchanged since", manage::library::Unchanged{7}, "version 7", false},
        {"no library there any more",  manage::library::Empty{}, "version 7", true},
        {"a refusal", manage::library::Failed{"not allowed"}, "version 7", true},
        {"no answer at all", TeamLibraryAnswer(std::unexpected(NetError{NetErrorKind::connection, "connection refused"})), "version 7", true},
        {"a newer version", manage::library::Library{8, package(2)}, "version 8", false},
    };
    for (const Case& c : cases) {
        // Emptied for each row, or a message logged by an earlier one would count for this one.
        log.str("");
        const std::string got = apply(c.answer);
        // An empty result marks the unreadable package. Only the start of its message is checked,
        // since the reason in the brackets comes from the unpacking.
        if (c.result.empty()) EXPECT_TRUE(got.starts_with("the server sent a library that can't be read (")) << c.what << ": " << got;
        else EXPECT_EQ(got, c.result) << c.what;
        // Failures are cached too, so an entry must exist after every row, including the first
        // three that never produced a library.
        const LibraryCacheEntry* entry = lib_cache_lookup(e, kLib);
        ASSERT_NE(entry, nullptr) << c.what;
        // The entry and the returned value must agree: a library is held exactly when the call
        // returned one. For the refusal in row seven that means version 7 is still in the entry
        // and wasn't replaced by the error.
        const bool holds_library = std::holds_alternative<std::shared_ptr<const PublishedLibrary>>(entry->outcome);
        EXPECT_EQ(holds_library, got.starts_with("version ")) << c.what;
        sink->flush();
        EXPECT_EQ(!log.str().empty(), c.logged) << c.what << ": " << log.str();
        EXPECT_EQ(log.str().find("secret"), std::string::npos) << "the link's token never reaches the log";
    }
    log.str("");
    // The cache holds version 8 from the last row, so this answer takes the path that logs and
    // keeps the library.
    apply(manage::library::Empty{});
    sink->flush();
    // Checks the full wording: the link stays recognisable, but the token's value is replaced by
    // an ellipsis.
    EXPECT_NE(log.str().find("team library wss://s.example/lib?token=\u2026: that file has no library on the server yet: publish it "
                             "there first (Libraries \u25B8 Publish to server); the last version fetched stays in use"),
              std::string::npos)
        << log.str();
}

TEST_F(TeamLibraries, ARefreshAsksForEveryServerLinkedLibraryOnceAndTheStepFillsTheCache) {
    Libraries& libs = doc_libraries_make_mut(doc_mut(e.tabs()[engine_current_index(e)]));
    // One library on disk and two on servers. The last link has its scheme in capitals, so it is
    // only asked about if the scheme is matched without regard to case.
    libs.enabled = {LibraryLink{"F", "File kit", "/tmp/kit.zelto", 1}, LibraryLink{"L1", "Kit", kLib, 1},
                    LibraryLink{"L2", "Icons", "ZELTO://join?x=1", 1}};
    // Seeds the cache for the first server link. The answer's 5 is what the refresh should send as
    // the version it has, not the 1 inside the package.
    ASSERT_TRUE(lib_server_answer_apply(e, kLib, manage::library::Library{5, package()}));
    lib_refresh_team_libraries(e, *e.active_tab()->document);
    // Both server libraries go out as one batch, hence one entry holding two jobs.
    ASSERT_EQ(link->library_jobs.size(), 1u);
    const auto& jobs = link->library_jobs[0];
    ASSERT_EQ(jobs.size(), 2u) << "the file-based library is read from disk instead";
    EXPECT_EQ(jobs[0].link, kLib);
    EXPECT_EQ(std::get<manage::library::Fetch>(jobs[0].request).have, 5u) << "the cached version, for a cheap answer";
    EXPECT_EQ(jobs[1].link, "ZELTO://join?x=1");
    // Nothing is cached for this link, so the request names no version.
    EXPECT_EQ(std::get<manage::library::Fetch>(jobs[1].request).have, std::nullopt);
    EXPECT_TRUE(std::get<manage::library::Fetch>(jobs[1].request).usage);

    // The answer comes back as a queued event under the same link the job carried. The cache is
    // filled only when the background step handles it.
    link->queue(0, net_event::TeamLibrary{"ZELTO://join?x=1", manage::library::Library{2, package()}});
    ASSERT_TRUE(live_background_step(e));
    const LibraryCacheEntry* entry = lib_cache_lookup(e, "ZELTO://join?x=1");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const PublishedLibrary>>(entry->outcome));

    // Drops only the engine's hold on the link; the fixture keeps its own, so the batches recorded
    // so far can still be counted. The server libraries are still enabled here, which leaves the
    // missing link as the only reason to send nothing.
    engine_live(e).link.reset();
    lib_refresh_team_libraries(e, *e.active_tab()->document);  // no link: nothing to ask through
    // Keeps just the file-based library. With the link restored below, the lack of server
    // libraries is now the only reason to send nothing.
    doc_libraries_make_mut(doc_mut(e.tabs()[engine_current_index(e)])).enabled.resize(1);
    e.set_live_link(link);
    lib_refresh_team_libraries(e, *e.active_tab()->document);  // no server-linked library: nothing to ask
    // Still the one batch from the first refresh, so neither of the two later calls sent another,
    // not even an empty one.
    EXPECT_EQ(link->library_jobs.size(), 1u);
}

TEST_F(TeamLibraries, TheEditLinkIsTheGuestsOwnWhileItEditsTheSyncedFile) {
    struct Case {
        const char* what;
        bool guest, view_only, synced;
        bool shown = true;
        bool has_link;
    };
    // The first row meets every condition and gets the link. Each of the others changes exactly
    // one of them, so each condition is shown to matter by itself.
    const Case cases[] = {
        {"a guest editing the synced file", true, false, true, true, true},
        {"joined with a view link", true, true, true, true, false},
        {"this app hosts it", false, false, true, true, false},
        {"not synced yet", true, false, false, true, false},
        {"its file isn't shown here", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        LiveSession s = record(3, tab(), c.shown ? std::optional(tab()) : std::nullopt, live_status::Live{});
        LiveParticipant p;
        p.guest = c.guest;
        p.view_only = c.view_only;
        // Set in every row, so an empty result comes from the conditions and not from a link that
        // was never there.
        p.link = "wss://s.example/f?t=edit";
        s.participant = p;
        // A session counts as synced once it has a replica; the "not synced yet" row leaves it
        // null.
        if (c.synced) s.replica = std::make_shared<ClientReplica>();
        // Every row uses the key 3, and emplace doesn't replace an existing key, so the previous
        // session has to go first.
        engine_live(e).sessions.clear();
        engine_live(e).sessions.emplace(3, std::move(s));
        EXPECT_EQ(live_edit_link_of_tab(e, tab()),
                  c.has_link ? std::optional<std::string>("wss://s.example/f?t=edit") : std::nullopt)
            << c.what;
    }
}

TEST_F(TeamLibraries, LibraryRequestsGoThroughTheDeferredRunsAndTheirRefusalsAreMessages) {
    // Without a link the request fails at once, with a message that says where the feature works.
    engine_live(e).link.reset();
    EXPECT_EQ(lib_server_request(e, kLib, manage::library::GetUsage{}).error(),
              CmdError::message("team libraries on a server need the desktop app or the MCP server"));
    e.set_live_link(link);
    struct Case {
        ServerResponse answer;
        std::optional<std::string> error;
    };
    // Covers each layer an answer can fail at: a usable answer, a refusal inside a library answer,
    // a network error in place of one, and a response of another kind altogether. A refusal and a
    // network error both keep their own text as the message.
    const Case cases[] = {
        {response::Library{manage::LibraryAnswer{manage::library::Usage{}}}, std::nullopt},
        {response::Library{manage::LibraryAnswer{manage::library::Failed{"no"}}}, "no"},
        {response::Library{std::unexpected(NetError{NetErrorKind::connection, "timed out"})}, "timed out"},
        {response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}}, "the server answered something else"},
    };
    for (const Case& c : cases) {
        link->answers.push_back(c.answer);  // a plain run asks and waits on the spot
        auto out = lib_server_request(e, kLib, manage::library::GetUsage{});
        if (c.error) EXPECT_EQ(out.error(), CmdError::message(*c.error));
        else EXPECT_TRUE(out && std::holds_alternative<manage::library::Usage>(*out));
    }
}

TEST_F(TeamLibraries, UsageAsksTheServerAndFoldsItsReportsBusiestComponentFirst) {
    doc_libraries_make_mut(doc_mut(e.tabs()[engine_current_index(e)])).enabled = {LibraryLink{"L1", "Kit", kLib, 1}};
    PublishedLibrary cached = kit(5);
    cached.manifest.components = {LibraryAsset{11, "Card", false, 1, true}, LibraryAsset{12, "Chip", false, 1, false}};
    // Put in the cache as fetched: the manifest names components its empty document doesn't hold.
    lib_cache_put(lib_engine_cache(e), kLib, std::make_shared<const PublishedLibrary>(cached));
    // App uses component 11 twice and 12 seven times, 9 in total; Site uses 99 five times and 11
    // three times, 8 in total. Together that makes 17. By component, 12 has 7 in one file, 11 has
    // 2 + 3 = 5 in two files, and 99 has 5 in one.
    const manage::library::Usage reports{{{manage::LibraryUsage{"App", {{11, 2}, {12, 7}}}, 100},
                                          {manage::LibraryUsage{"Site", {{99, 5}, {11, 3}}}, 200}}};
    const Json want{{"id", "L1"},
                    {"name", "Kit"},
                    {"instances", 17},
                    {"files", Json::array({Json{{"name", "App"}, {"updated", 100}, {"instances", 9}},
                                           Json{{"name", "Site"}, {"updated", 200}, {"instances", 8}}})},
                    // Equal counts go by id; a component the manifest doesn't know has no name.
                    {"components", Json::array({Json{{"id", 12}, {"name", "Chip"}, {"instances", 7}, {"files", 1}},
                                                Json{{"id", 11}, {"name", "Card"}, {"instances", 5}, {"files", 2}},
                                                Json{{"id", 99}, {"name", nullptr}, {"instances", 5}, {"files", 1}}})}};
    // One answer is enough: the library is already cached, so the command only has to ask about
    // usage.
    link->answers.push_back(response::Library{manage::LibraryAnswer{reports}});
    // The library can be given by name, id or link; this call and the two after it use one form
    // each.
    auto out = e.execute("library.usage", Json{{"library", "Kit"}});
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    EXPECT_EQ(*out, want);

    link->answers.push_back(response::Library{manage::LibraryAnswer{manage::library::Published{3}}});
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json{{"library", "L1"}}).error()),
              "the server answered Published (version 3)");
    link->answers.push_back(response::Library{manage::LibraryAnswer{manage::library::Failed{"not the owner"}}});
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json{{"library", kLib}}).error()), "not the owner");
    // No answer is queued, as an unknown library is turned down as a bad parameter.
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json{{"library", "Nope"}}).error()),
              "invalid parameters for `library.usage`: no enabled library `Nope`");
}

// The file this app edits from its server: its library there is fetched like any team library (the
// server's copy names the components, not the file's own last publish), then asked about.
TEST_F(TeamLibraries, UsageWithoutALibraryAsksAboutTheFileThisAppEditsFromItsServer) {
    constexpr const char* kEditLink = "wss://s.example/f?t=edit";
    // The file isn't tied to a server yet and no library is named, so there is nothing to ask
    // about.
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json::object()).error()),
              "invalid parameters for `library.usage`: name an enabled team library, or open this file from its server");
    test::edit_from_server(e, tab(), kEditLink);
    // The server keeps "Card"; the file's own last publish still calls it "Old card".
    Document d = new_empty_document("Kit");
    // The id is kept because the usage report further down must refer to the same component the
    // published manifest lists.
    const NodeId card = test::lib_add(d, ComponentKind{}, "Card");
    // A second engine does the publishing, so the served library has a real manifest and the
    // engine under test hasn't seen it.
    Engine publisher = engine_new_with_document(std::move(d));
    ASSERT_TRUE(publisher.execute("library.publish", Json::object()));
    const PublishedLibrary served = *publisher.tabs().at(0).document->published_library;
    // The two copies differ only in this component's name, so the name in the report shows which
    // of them was used.
    PublishedLibrary own = served;
    own.manifest.components.at(0).name = "Old card";
    doc_mut(e.tabs()[engine_current_index(e)]).published_library = std::make_shared<const PublishedLibrary>(own);
    // Gives the recorded request, or null if it was of another kind. An index past the end throws,
    // so the number of requests is asserted before it is used.
    const auto asked = [&](std::size_t i) { return std::get_if<server_request::Library>(&link->asked.at(i)); };

    // A refused fetch is the command's error, and nothing is asked about usage.
    link->answers.push_back(response::Library{manage::LibraryAnswer{manage::library::Failed{"not allowed"}}});
    EXPECT_EQ(cmd_error_fmt(e.execute("library.usage", Json::object()).error()), "not allowed");
    ASSERT_EQ(link->asked.size(), 1u);
    ASSERT_NE(asked(0), nullptr);
    EXPECT_EQ(asked(0)->link, kEditLink);
    EXPECT_TRUE(std::holds_alternative<manage::library::Fetch>(asked(0)->request));

    // Cleared so that the indexes below count from this command's first request.
    link->asked.clear();
    // Answers are handed out in the order they are queued, so the fetch's has to come before the
    // usage report. The refusal above doesn't stick: this command fetches again.
    link->answers.push_back(response::Library{manage::LibraryAnswer{manage::library::Library{3, *lib_pack_for_server(served)}}});
    link->answers.push_back(
        response::Library{manage::LibraryAnswer{manage::library::Usage{{{manage::LibraryUsage{"App", {{card, 4}}}, 9}}}}});
    auto out = e.execute("library.usage", Json::object());
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    // "Card" is the served name; "Old card" here would mean the file's own last publish had been
    // read.
    EXPECT_EQ((*out)["components"], Json::array({Json{{"id", card}, {"name", "Card"}, {"instances", 4}, {"files", 1}}}));
    ASSERT_EQ(link->asked.size(), 2u) << "the fetch, then the usage query";
    for (std::size_t i : {0u, 1u}) {
        ASSERT_NE(asked(i), nullptr);
        EXPECT_EQ(asked(i)->link, kEditLink);
    }
    EXPECT_TRUE(std::holds_alternative<manage::library::Fetch>(asked(0)->request));
    EXPECT_TRUE(std::holds_alternative<manage::library::GetUsage>(asked(1)->request));

    // Fetched once, the copy is the cache's: the next report asks only about usage.
    link->asked.clear();
    // Only a usage answer is queued, and an empty one, so the library's name in the result can't
    // have come from it.
    link->answers.push_back(response::Library{manage::LibraryAnswer{manage::library::Usage{}}});
    out = e.execute("library.usage", Json::object());
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    EXPECT_EQ((*out)["name"], "Kit");
    ASSERT_EQ(link->asked.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<manage::library::GetUsage>(asked(0)->request));
}

}  // namespace
}  // namespace zelto
