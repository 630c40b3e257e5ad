// Team libraries opened by their server link: fetched through the deferred runs when the cache holds
// none, asked again with the version held by the listings, and the last copy fetched kept when a
// later fetch fails.
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/fake_net_link.hpp"
#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/team_libraries.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::test {
namespace {

// The full link goes to the server and keys the cache; the second form, with the token's value
// replaced by an ellipsis, is what replies and log lines may show.
constexpr const char* kLink = "wss://s.example/kit?token=secret";
constexpr const char* kShown = "wss://s.example/kit?token=\u2026";

// Wraps an answer the server did give. An exchange that failed is built in the cases with
// std::unexpected instead.
ServerResponse answer_of(manage::LibraryAnswer a) { return response::Library{std::move(a)}; }

// The document "Doc" with a scripted network link; a kit publishing the component Card.
struct TeamLibraryOpen : EngineFixture {
    // Shared with the engine, so the tests can read what it was asked. Requests made while a plain
    // run waits are recorded in asked, those of deferred runs in background, and answers holds the
    // scripted replies.
    std::shared_ptr<FakeNetworkLink> link = std::make_shared<FakeNetworkLink>();
    std::ostringstream log;
    // The sink keeps a reference to log, so it is declared after it and destroyed before it.
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    // Shared ownership keeps the published kit alive after the engine that made it is gone at the
    // end of SetUp.
    std::shared_ptr<const PublishedLibrary> kit;
    // The id of Card inside the kit's document, which is also the id that usage reports name.
    NodeId card = 0;

    void SetUp() override {
        EngineFixture::SetUp();
        // The base SetUp has to run first, as it prepares the engine that gets the link here.
        e.set_live_link(link);
        auto logger = named_logger("zelto_engine::library_server");
        logger->sinks().push_back(sink);
        logger->set_level(spdlog::level::info);
        // The kit is published in an engine of its own, so the tested document starts with no
        // library and no cached copy.
        Document d = new_empty_document("Kit");
        card = lib_add(d, ComponentKind{}, "Card");
        Engine k = engine_new_with_document(std::move(d));
        auto published = k.execute("library.publish", Json::object());
        ASSERT_TRUE(published) << cmd_error_fmt(published.error());
        kit = k.tabs().at(0).document->published_library;
    }
    // The named logger outlives the fixture. Left in place, the sink would write to a destroyed
    // stream in the next test.
    void TearDown() override { std::erase(named_logger("zelto_engine::library_server")->sinks(), sink); }

    // The same bytes serve as versions 1, 2, 4 and 5 in these tests, because the version comes
    // from the answer that carries them and not from the package.
    std::vector<std::uint8_t> package() const { return *lib_pack_for_server(*kit); }
    std::string logged() {
        sink->flush();
        // Swaps in an empty stream and returns the old text, so each call gives what was logged
        // since the last one. The log object itself stays where it is, which keeps the sink's
        // reference valid.
        return std::exchange(log, std::ostringstream{}).str();
    }
    std::shared_ptr<const PublishedLibrary> cached() const {
        // Null has two meanings here: the link has no cache entry, or its entry holds an error
        // text. Tests that must tell them apart look the entry up themselves.
        const LibraryCacheEntry* entry = lib_cache_lookup(e, kLink);
        if (!entry) return nullptr;
        const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&entry->outcome);
        return lib ? *lib : nullptr;
    }
    // The fetch the last background request made.
    const manage::library::Fetch& last_fetch(std::string_view at = kLink) const {
        // There must be at least one background request. The result refers into that request, so
        // read it before the list changes.
        const auto& library = std::get<server_request::Library>(link->background.back().second);
        EXPECT_EQ(library.link, at);
        return std::get<manage::library::Fetch>(library.request);
    }
    // Answers the parked run's request and gives the rerun's outcome, or none when it waits again.
    std::optional<CmdResult> answer(ServerResponse reply) {
        // The first half of the recorded pair says which parked run the reply belongs to. Taking
        // the results reruns the command, which may finish or meet another library it has to ask
        // for; in that case nothing is done yet.
        live_deferred_answer(e, link->background.back().first, std::move(reply));
        std::vector<DeferredOutcome> done = live_take_deferred_results(e);
        if (done.empty()) return std::nullopt;
        return std::move(done.front().result);
    }
    // The kit enabled and cached at `version`, its Card placed once.
    void enable_kit(std::uint64_t version) {
        // The copy goes into the cache first so that adding finds it and needs no scripted answer.
        // The records are cleared at the end, so tests count requests from zero.
        ASSERT_TRUE(lib_server_answer_apply(e, kLink, manage::library::Library{version, package()}));
        run("library.add", args_of({{"path", kLink}}));
        run("library.place", args_of({{"library", "Kit"}, {"component", "Card"}}));
        link->asked.clear();
        link->background.clear();
    }
};

TEST_F(TeamLibraryOpen, AddingALinkNeverFetchedWaitsForTheServerThenAddsTheLibrary) {
    // The link is given with a space before it and a newline after it; the request and the stored
    // entry must both carry it trimmed.
    const DeferredResult first =
        cmd_run_deferred(e, engine_current_tab_id(e), "library.add", args_of({{"path", std::string(" ") + kLink + "\n"}}));
    EXPECT_FALSE(first) << "the first run waits";
    EXPECT_TRUE(cmd_is_waiting(e, "library.add"));
    EXPECT_EQ(lib_cache_lookup(e, kLink), nullptr) << "waiting leaves the cache alone";
    EXPECT_TRUE(doc().libraries->enabled.empty());
    EXPECT_TRUE(link->asked.empty()) << "nothing blocked the interface";
    ASSERT_EQ(link->background.size(), 1u);
    const manage::library::Fetch& fetch = last_fetch();
    EXPECT_EQ(fetch.have, std::nullopt);
    // The usage names the document even when its list is empty, unlike the case without an open
    // tab, where no usage is sent at all.
    EXPECT_EQ(fetch.usage, (manage::LibraryUsage{"Doc", {}})) << "no entry has the link yet: nothing is used";

    // The server says 4 although the kit was published just once, which shows whose number wins.
    const std::optional<CmdResult> done = answer(answer_of(manage::library::Library{4, package()}));
    ASSERT_TRUE(done) << "the answer completes the rerun";
    ASSERT_TRUE(*done) << cmd_error_fmt(done->error());
    EXPECT_EQ((**done)["id"], kit->manifest.id);
    EXPECT_EQ((**done)["name"], "Kit");
    EXPECT_EQ((**done)["version"], 4) << "the server's number";
    EXPECT_EQ((**done)["path"], kShown);
    ASSERT_EQ((**done)["components"].size(), 1u);
    EXPECT_EQ((**done)["components"][0]["name"], "Card");
    // The document keeps the full link, since later fetches need the token, while the reply above
    // shows the shortened form.
    EXPECT_EQ(doc().libraries->enabled, (std::vector<LibraryLink>{LibraryLink{kit->manifest.id, "Kit", kLink, 4}}));
    ASSERT_NE(cached(), nullptr);
    EXPECT_EQ(cached()->manifest.version, 4u);
    EXPECT_EQ(link->background.size(), 1u) << "one request for the whole run";

    // Fetched once, the link is served from the cache: adding again and placing ask nothing.
    run("library.add", args_of({{"path", kLink}}));
    run("library.place", args_of({{"library", "Kit"}, {"component", "Card"}}));
    // The plain runs above could have asked on the spot, which asked would show; this deferred run
    // proves that no background request goes out either.
    const DeferredResult placed =
        cmd_run_deferred(e, engine_current_tab_id(e), "library.place", args_of({{"library", "Kit"}, {"component", "Card"}}));
    ASSERT_TRUE(placed && *placed) << "a deferred run doesn't wait either";
    EXPECT_TRUE(link->asked.empty());
    EXPECT_EQ(link->background.size(), 1u);
}

// The listings ask again with the version held and this file's usage; whatever the server answers,
// a fetched copy is never lost, and only a new version replaces it.
TEST_F(TeamLibraryOpen, ListingsAskAgainWithTheVersionHeldAndKeepTheCopyUnlessANewOneComes) {
    enable_kit(4);
    const std::string id = kit->manifest.id;
    struct Case {
        const char* what;
        ServerResponse reply;
        std::uint64_t version;  // listed and cached afterwards
        bool replaced;          // the cache holds another library than before
        std::string logged;     // in the log line, empty for none
    };
    // The first five answers must leave version 4 in place, and the last moves it to 5. That one
    // has to stay last, because the check after the loop expects 5 to be held.
    const Case cases[] = {
        {"nothing changed", answer_of(manage::library::Unchanged{4}), 4, false, ""},
        {"a refusal", answer_of(manage::library::Failed{"not allowed"}), 4, false,
         std::string("team library ") + kShown + ": not allowed; the last version fetched stays in use"},
        {"the exchange failed", response::Library{std::unexpected(NetError{NetErrorKind::connection, "timed out"})}, 4, false, "timed out"},
        {"a reply of another kind", response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}}, 4, false,
         "the server answered something else"},
        {"no library there any more", answer_of(manage::library::Empty{}), 4, false, "that file has no library"},
        {"a new version", answer_of(manage::library::Library{5, package()}), 5, true, ""},
    };
    // Carries the version from one case to the next, as all of them run against the same engine
    // and cache.
    std::uint64_t held = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = cached();
        ASSERT_NE(before, nullptr);
        // Unlike adding or placing, a listing waits for the server even when the cache holds a
        // copy, because its purpose is to learn about newer versions.
        EXPECT_FALSE(cmd_run_deferred(e, engine_current_tab_id(e), "library.list", Json::object()));
        EXPECT_EQ(cached(), before) << "waiting leaves the cache alone";
        ASSERT_FALSE(link->background.empty());
        const manage::library::Fetch& fetch = last_fetch();
        EXPECT_EQ(fetch.have, held) << "the version held, so the server can say nothing changed";
        EXPECT_EQ(fetch.usage, (manage::LibraryUsage{"Doc", {{card, 1}}})) << "the placed Card, under the entry's id";
        const std::optional<CmdResult> done = answer(c.reply);
        ASSERT_TRUE(done && *done);
        const Json& listed = (**done)["libraries"][0];
        EXPECT_FALSE(listed.contains("error")) << listed.dump();
        EXPECT_EQ(listed["version"], c.version);
        EXPECT_EQ(cached()->manifest.version, c.version);
        // Compares pointers, not contents: a kept copy must be the very same object, and the new
        // version is another object even though its package has the same bytes.
        EXPECT_EQ(cached() != before, c.replaced);
        const std::string line = logged();
        // Answers that leave nothing to report must be silent; a failure hidden by the kept copy
        // must be in the log, since the listing itself shows no error.
        if (c.logged.empty()) EXPECT_EQ(line, "");
        else EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << "the link's token never reaches the log";
        held = c.version;
    }
    // The updates listing asks again too.
    EXPECT_FALSE(cmd_run_deferred(e, engine_current_tab_id(e), "library.updates", Json::object()));
    EXPECT_EQ(last_fetch().have, 5u);
    const std::optional<CmdResult> updates = answer(answer_of(manage::library::Unchanged{5}));
    ASSERT_TRUE(updates && *updates);
    // An unchanged answer counts as success, so the library isn't among the errors.
    EXPECT_EQ((**updates)["errors"], Json::array());
    EXPECT_EQ(doc().libraries->enabled.at(0).id, id);
}

TEST_F(TeamLibraryOpen, AListingAsksForOneLibraryAtATimeAndEndsWithAllOfThem) {
    const std::string other = "ws://t.example/icons";
    Libraries& libs = doc_libraries_make_mut(doc_mut(tab()));
    // The entries are written straight into the document to skip the fetch that adding would make.
    // Both have the same library id and differ in their link, so the test also shows that the
    // cache goes by link.
    libs.enabled = {LibraryLink{kit->manifest.id, "Kit", kLink, 1}, LibraryLink{kit->manifest.id, "Kit", other, 1}};
    EXPECT_FALSE(cmd_run_deferred(e, engine_current_tab_id(e), "library.list", Json::object()));
    ASSERT_EQ(link->background.size(), 1u) << "one request goes out per run";
    EXPECT_EQ(last_fetch().have, std::nullopt);
    // The first rerun finds the first link answered, goes on to the second, which has no copy, and
    // waits again. That is why no outcome comes back.
    EXPECT_FALSE(answer(answer_of(manage::library::Library{2, package()}))) << "the rerun asks for the second";
    ASSERT_EQ(link->background.size(), 2u);
    EXPECT_EQ(last_fetch(other).have, std::nullopt);
    const std::optional<CmdResult> done = answer(answer_of(manage::library::Failed{"gone"}));
    ASSERT_TRUE(done && *done);
    const Json& listed = (**done)["libraries"];
    EXPECT_EQ(listed[0]["version"], 2);
    EXPECT_EQ(listed[1]["error"], "gone") << "without a copy the failure is the library's error";
    // A listing normally asks again for each library, but reruns of one command must reuse the
    // answers already received. Otherwise the last run would ask for the first link once more and
    // never end.
    EXPECT_EQ(link->background.size(), 2u) << "the first answer served the last run too";
    EXPECT_TRUE(link->asked.empty());
}

// Without a fetched copy, each failure is the command's message and is remembered in the cache; the
// next command asks again, with no version. A plain run asks and waits on the spot.
TEST_F(TeamLibraryOpen, FailedFetchesWithoutACopyAreMessagesAndTheNextCommandAsksAgain) {
    struct Case {
        const char* what;
        ServerResponse reply;
        std::string error;
        bool starts = false;  // the error begins with `error`
    };
    // The texts are compared whole, except for the package of three bytes, where the message goes
    // on with the reader's own reason.
    const std::vector<Case> cases = {
        {"a reply of another kind", response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}},
         "the server answered something else"},
        {"the exchange failed", response::Library{std::unexpected(NetError{NetErrorKind::connection, "timed out"})}, "timed out"},
        {"a refusal", answer_of(manage::library::Failed{"not allowed"}), "not allowed"},
        {"no library there", answer_of(manage::library::Empty{}),
         "that file has no library on the server yet: publish it there first (Libraries \u25B8 Publish to server)"},
        {"unchanged, though nothing was fetched", answer_of(manage::library::Unchanged{3}),
         "the library hasn't been fetched from its server yet"},
        {"a package that can't be read", answer_of(manage::library::Library{2, {1, 2, 3}}),
         "the server sent a library that can't be read (", true},
        {"an answer to another question", answer_of(manage::library::Published{3}),
         "the server answered Published (version 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One answer is scripted per case because a plain run asks once and waits for it.
        link->answers.assign(1, c.reply);
        link->asked.clear();
        const std::string got = err("library.add", args_of({{"path", kLink}}));
        if (c.starts) EXPECT_TRUE(got.starts_with(c.error)) << got;
        else EXPECT_EQ(got, c.error);
        ASSERT_EQ(link->asked.size(), 1u) << "an error in the cache is no reason not to ask";
        const auto& fetch = std::get<manage::library::Fetch>(std::get<server_request::Library>(link->asked[0]).request);
        // No version is sent, even after the case where the server offered version 2, because that
        // package couldn't be read and so nothing is held.
        EXPECT_EQ(fetch.have, std::nullopt);
        const LibraryCacheEntry* entry = lib_cache_lookup(e, kLink);
        ASSERT_NE(entry, nullptr);
        // The cache entry holds the error text in place of a library. From the second case on, the
        // command starts with such an entry and must still ask.
        EXPECT_TRUE(std::holds_alternative<std::string>(entry->outcome));
        EXPECT_TRUE(doc().libraries->enabled.empty());
        EXPECT_EQ(logged(), "") << "nothing was kept, so nothing is logged";
    }
    // Drops the engine's link while the fixture keeps its own, so it can be put back below. The
    // message is about the missing link, not the error left in the cache.
    engine_live(e).link.reset();
    EXPECT_EQ(err("library.add", args_of({{"path", kLink}})), "team libraries on a server need the desktop app or the MCP server");

    // The library is fetched before the document is looked at; with no tab no usage goes with it.
    e.set_live_link(link);
    ASSERT_TRUE(e.execute("file.close", Json{{"force", true}}));
    ASSERT_TRUE(e.tabs().empty());
    link->answers.assign(1, answer_of(manage::library::Library{1, package()}));
    link->asked.clear();
    // The command fails for want of a document, yet the library was fetched first and stays in the
    // cache, as the last check shows.
    EXPECT_EQ(err("library.add", args_of({{"path", kLink}})), "no open document");
    ASSERT_EQ(link->asked.size(), 1u);
    EXPECT_EQ(std::get<manage::library::Fetch>(std::get<server_request::Library>(link->asked[0]).request).usage,
              std::nullopt);
    ASSERT_NE(cached(), nullptr);
}

}  // namespace
}  // namespace zelto::test
