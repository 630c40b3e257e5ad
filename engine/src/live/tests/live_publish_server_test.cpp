// Publishing a library to a team library server through the deferred runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/live_view.hpp"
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

namespace zelto {
namespace {

using test::LiveFixture;

// An edit link with its token, which the command takes as the library's own link. It is also the
// key under which the tests look the library up in the cache.
constexpr const char* kEdit = "wss://s.example/f1?token=edit-secret";
constexpr const char* kPublish = "library.publishToServer";

// Wraps an answer as a request that got through. A request that failed on the network carries a
// `NetError` in the same response type, and the case table below builds those by hand.
ServerResponse library_answer(manage::LibraryAnswer a) { return response::Library{std::move(a)}; }

// What a server answers once it has taken in the file. Its id "f1" and its edit and view links
// come back in the command's result, and the edit link becomes the library's link.
PublishedFile kept_file() {
    return PublishedFile{"ws://h.example/", "f1", "Kit", "ws://h.example/f1?token=e1", "ws://h.example/f1?token=v1",
                         std::nullopt, std::nullopt};
}

// A fixture with a document "Kit" that offers one component, "Card", and holds back another,
// "_Draft". The command is run in two ways: `run_deferred` answers the requests in
// `link->background`, while a plain `execute` takes its answers from `link->answers` and leaves
// its requests in `link->asked`.
struct PublishToServer : LiveFixture {
    NodeId card = 0;
    void SetUp() override {
        LiveFixture::SetUp();
        // The document is changed directly and not through commands, so the undo list starts empty
        // and tests can check that a publish adds nothing to it.
        Document& doc = doc_mut(e.tabs()[engine_current_index(e)]);
        doc.name = "Kit";
        card = test::lib_add(doc, ComponentKind{}, "Card");
        test::lib_add(doc, ComponentKind{}, "_Draft");
    }
    const Document& doc() const { return *e.tabs()[engine_current_index(e)].document; }
    // The server's copy: the file's library as it stood at `version`, packed.
    std::vector<std::uint8_t> server_copy(std::uint64_t version) {
        auto first = e.execute("library.publish", Json::object());
        EXPECT_TRUE(first) << cmd_error_fmt(first.error());
        // A copy, taken before the undo, because the undo puts the document back to having no
        // published library. Only the copy gets the wanted version number.
        PublishedLibrary lib = *doc().published_library;
        lib.manifest.version = version;
        EXPECT_TRUE(e.execute("edit.undo", Json::object()));
        // The package holds the same components as the document, so a test that publishes without
        // changing anything meets a server copy with equal content.
        return *lib_pack_for_server(lib);
    }
    // Runs the command deferred, answering each request it sends with the next of `answers` (for the
    // kind it asked), and gives the final result with the requests in the order they went out.
    CmdResult run_deferred(const Json& args, std::vector<ServerResponse> answers, std::vector<ServerRequest>* asked) {
        std::size_t seen = link->background.size();
        // The result is empty while the run waits for an answer. A command that fails at once does
        // give a result, one that holds the error, so the loop below is then skipped.
        DeferredResult r = cmd_run_deferred(e, engine_current_tab_id(e), kPublish, args);
        std::size_t next = 0;
        // A turn needs three things: no result yet, a request newer than the last one seen, and an
        // answer left to give. If the command stops asking or the answers run out, the loop ends
        // and doesn't hang.
        while (!r && link->background.size() > seen && next < answers.size()) {
            const auto& [number, request] = link->background.back();
            seen = link->background.size();
            if (asked) asked->push_back(request);
            // The answer carries the request's number, which ties it to the waiting run. The step
            // after it handles the event and runs the command again, and that run either finishes
            // or sends its next request.
            link->queue(0, net_event::Answer{number, answers[next++]});
            live_background_step(e);
            auto out = live_take_deferred_results(e);
            if (!out.empty()) return out.front().result;
        }
        // Reached with no result when the command waits without a new request or asks for more
        // than the test supplied. It becomes an ordinary error, so the calling test fails with a
        // message.
        if (!r) return std::unexpected(CmdError::message("the run never finished"));
        return *r;
    }
    // A first publish to the edit link: the server had nothing and takes version 1. The package that went out.
    std::shared_ptr<const PublishedLibrary> publish_first(CmdResult& out);
    // The library in the cache under `link`.
    std::shared_ptr<const PublishedLibrary> cached(const std::string& at) const {
        const LibraryCacheEntry* entry = lib_cache_lookup(e, at);
        if (!entry) return nullptr;
        // An entry can hold an outcome other than a library. That gives null here just as a
        // missing entry does, so a null result means that no library can be read under the link.
        const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&entry->outcome);
        return lib ? *lib : nullptr;
    }
};

// Both `std::get` calls throw if the request is of another kind, so a wrong order of requests
// stops the test at this point.
const std::vector<std::uint8_t>& archive_of(const ServerRequest& r) {
    return std::get<manage::library::Publish>(std::get<server_request::Library>(r).request).archive;
}

// Expects exactly two requests, the fetch and then the upload. The checks don't end the function,
// because `ASSERT_` macros need a void return; it gives null instead, and callers assert on that
// before they read the package.
std::shared_ptr<const PublishedLibrary> PublishToServer::publish_first(CmdResult& out) {
    std::vector<ServerRequest> asked;
    out = run_deferred(Json{{"server", kEdit}},
                       {library_answer(manage::library::Empty{}), library_answer(manage::library::Published{1})}, &asked);
    EXPECT_TRUE(out) << cmd_error_fmt(out.error());
    EXPECT_EQ(asked.size(), 2u);
    if (!out || asked.size() != 2) return nullptr;
    return lib_read_server_package(archive_of(asked[1])).value();
}

TEST_F(PublishToServer, TheServersCopyIsThePreviousVersionAndEachRunTakesTheAnswersOfTheFirst) {
    // The server holds version 3, so the publish has to build version 4 on top of it although the
    // file itself has no published library.
    const std::vector<std::uint8_t> on_server = server_copy(3);
    const std::string id = lib_read_server_package(on_server).value()->manifest.id;
    for (int round = 0; round < 2; ++round) {  // the second publish asks anew and lands the same way
        SCOPED_TRACE(round);
        // Without this the second round would find the library that the first one left in the
        // cache. Cleared, both rounds start alike and must ask the server again.
        lib_engine_cache(e).entries.clear();
        std::vector<ServerRequest> asked;
        // The server's last answer uses 9, not 4, so that the numbers can be told apart: the
        // result and the uploaded package say 4, and the cached library says 9.
        auto out = run_deferred(Json{{"server", std::string(" ") + kEdit + " "}, {"description", "  Team kit "}},
                                {library_answer(manage::library::Library{3, on_server}),
                                 library_answer(manage::library::Published{9})},
                                &asked);
        ASSERT_TRUE(out) << cmd_error_fmt(out.error());
        // The id is the one from the server's copy, so publishing again continues that library and
        // doesn't start a new one.
        EXPECT_EQ(*out, (Json{{"id", id}, {"version", 4}, {"components", 1}, {"styles", 0}, {"collections", 0},
                              {"variables", 0}}))
            << "the server's version 3 is the previous one; \"_Draft\" stays out by its name";
        ASSERT_EQ(asked.size(), 2u);
        const auto& fetch = std::get<server_request::Library>(asked[0]);
        EXPECT_EQ(fetch.link, kEdit) << "a link with its token is the library's link, trimmed";
        // `have` would tell the server which version is already held. It stays empty because the
        // previous version's content is needed to compare with, and an "unchanged" answer brings
        // none.
        EXPECT_EQ(std::get<manage::library::Fetch>(fetch.request).have, std::nullopt) << "a whole copy is wanted";
        EXPECT_EQ(std::get<server_request::Library>(asked[1]).link, kEdit);
        auto sent = lib_read_server_package(archive_of(asked[1]));
        ASSERT_TRUE(sent) << sent.error();
        EXPECT_EQ((*sent)->manifest.version, 4u);
        EXPECT_EQ((*sent)->manifest.description, "Team kit");
        ASSERT_EQ((*sent)->manifest.components.size(), 1u);
        EXPECT_EQ((*sent)->manifest.components[0].id, card);
        const auto in_cache = cached(kEdit);
        ASSERT_NE(in_cache, nullptr) << "readers of the link see the upload at once";
        EXPECT_EQ(in_cache->manifest.version, 9u) << "under the server's number, as a fetch would give it";
        EXPECT_EQ(in_cache->manifest.description, "Team kit");
        EXPECT_EQ(doc().published_library, nullptr) << "the file's own library is not touched";
        // The publish leaves no undo step, since nothing in the document changed.
        EXPECT_TRUE(e.tabs()[engine_current_index(e)].undo.empty());
    }
}

TEST_F(PublishToServer, AFirstVersionAnswersWithTheIdAndTimeOfTheBytesThatWentOut) {
    // A rerun builds its version again at another time, and a first version's id comes from the time.
    CmdResult out;
    const auto sent = publish_first(out);
    ASSERT_NE(sent, nullptr);
    // The answer has to come from the uploaded bytes. Taken from the last rerun's own build, it
    // could name an id that the server never received.
    EXPECT_EQ((*out)["id"], sent->manifest.id);
    EXPECT_EQ((*out)["version"], 1u);
    const auto in_cache = cached(kEdit);
    ASSERT_NE(in_cache, nullptr);
    // The cache is held to the same bytes, so readers on this machine and readers of the server
    // see one id and one time.
    EXPECT_EQ(in_cache->manifest.id, sent->manifest.id);
    EXPECT_EQ(in_cache->manifest.time, sent->manifest.time);
}

// Saved as Kit.zelto from a document nobody named: the server's library goes by the file's name, as a
// publish in the file names it, and the document itself is left as it is.
TEST_F(PublishToServer, ALibraryGoesToTheServerUnderItsFilesName) {
    doc_mut(e.tabs()[engine_current_index(e)]).name = "Untitled";
    // Only the last part of the path matters, without its extension: "Kit.zelto" gives "Kit". The
    // folder need not exist, as the publish doesn't write there.
    e.tabs()[engine_current_index(e)].file = "/nonexistent-zelto-folder/Kit.zelto";
    CmdResult out;
    const auto sent = publish_first(out);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->manifest.name, "Kit");
    ASSERT_NE(sent->document, nullptr);
    // The new name is in the manifest and also in the document packed with it, while the open
    // document keeps "Untitled". The renaming is thus done on a copy.
    EXPECT_EQ(sent->document->name, "Kit");
    EXPECT_EQ(doc().name, "Untitled");
    EXPECT_TRUE(e.tabs()[engine_current_index(e)].undo.empty());
}

TEST_F(PublishToServer, AServerAddressWithItsKeyKeepsTheFileThereFirst) {
    // Gives the file a published version 1 of its own, so the runs below can send that version up
    // instead of building a first one.
    ASSERT_TRUE(e.execute("library.publish", Json::object()));  // the file's own version 1, unchanged since
    struct Case {
        const char* what;
        Json args;
        std::string server;
        std::optional<std::string> key;
    };
    // A key inside the address stays there and the separate key is empty; a key given beside it is
    // trimmed and passed on its own. In the third case the separate key decides: the address is
    // taken as a server although it carries a token.
    const Case cases[] = {
        {"the key in the address", Json{{"server", "ws://h.example/?key=k1"}}, "ws://h.example/?key=k1", std::nullopt},
        {"the key beside it, trimmed", Json{{"server", "ws://h.example/"}, {"key", " k2 "}}, "ws://h.example/", "k2"},
        {"a key with a link's token too",
         Json{{"server", "ws://h.example/?key=k1&token=t"}, {"key", "k3"}}, "ws://h.example/?key=k1&token=t", "k3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ServerRequest> asked;
        // Three answers for three requests in a fixed order: keep the file on the server, fetch
        // the library from its new edit link, then upload the library there.
        auto out = run_deferred(c.args,
                                {response::LibraryUpload{kept_file()}, library_answer(manage::library::Empty{}),
                                 library_answer(manage::library::Published{1})},
                                &asked);
        ASSERT_TRUE(out) << cmd_error_fmt(out.error());
        ASSERT_EQ(asked.size(), 3u);
        const auto& upload = std::get<server_request::LibraryUpload>(asked[0]).upload;
        EXPECT_EQ(upload.server, c.server);
        EXPECT_EQ(upload.key, c.key);
        EXPECT_EQ(upload.name, "Kit");
        // Compares pointers: the upload shares the tab's document and doesn't hold a copy of it.
        EXPECT_EQ(upload.document, e.tabs()[engine_current_index(e)].document);
        EXPECT_EQ(std::get<server_request::Library>(asked[1]).link, "ws://h.example/f1?token=e1")
            << "the new file's edit link is the library's link";
        // The server has no copy and nothing changed: the file's own version goes up as it is.
        const auto sent = lib_read_server_package(archive_of(asked[2])).value();
        // The id is the one the file's own publish gave. A newly built first version would have
        // taken another id from its time.
        EXPECT_EQ(sent->manifest.id, doc().published_library->manifest.id);
        EXPECT_EQ(sent->manifest.version, 1u);
        // `file`, `edit` and `view` are in the answer only because the file was kept on the server
        // in this run. A publish to an existing link gives just the first six fields.
        EXPECT_EQ(*out, (Json{{"id", sent->manifest.id}, {"version", 1}, {"components", 1}, {"styles", 0},
                              {"collections", 0}, {"variables", 0}, {"file", "f1"},
                              {"edit", "ws://h.example/f1?token=e1"}, {"view", "ws://h.example/f1?token=v1"}}));
    }
    // A link carrying a token and "key=" is a library link, not a server to keep the file on.
    std::vector<ServerRequest> asked;
    // The same token and key in the address as in the third case above, but with no separate
    // `key`. Two answers are enough, since no request to keep the file comes first.
    ASSERT_TRUE(run_deferred(Json{{"server", "ws://h.example/f1?token=t&key=k"}},
                             {library_answer(manage::library::Empty{}), library_answer(manage::library::Published{1})},
                             &asked));
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(std::holds_alternative<server_request::Library>(asked[0]));
}

TEST_F(PublishToServer, WithoutAServerTheFileThisAppEditsFromItsServerIsTheLibrary) {
    const std::string missing =
        "invalid parameters for `library.publishToServer`: give `server` (an edit link of this file on a server, or "
        "the server's address with its key), or publish this file to a server first (Share \u25B8 Publish to "
        "server\u2026)";
    // A blank `server` counts as none, and a key alone doesn't name a server. Both end with the
    // same message, which tells the user the ways to go on.
    for (const Json& args : {Json::object(), Json{{"server", "  "}, {"key", "k"}}})
        EXPECT_EQ(cmd_error_fmt(e.execute(kPublish, args).error()), missing) << args.dump();
    // From here on the tab edits its file from the server through `kEdit`, and the command falls
    // back to that link when no `server` is given.
    test::edit_from_server(e, tab(), kEdit);
    std::vector<ServerRequest> asked;
    // With no server named the key has nothing to open. It is passed over and neither refused nor
    // taken as a wish to keep the file somewhere.
    auto out = run_deferred(Json{{"key", "ignored"}},
                            {library_answer(manage::library::Empty{}), library_answer(manage::library::Published{1})},
                            &asked);
    ASSERT_TRUE(out) << cmd_error_fmt(out.error());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(std::get<server_request::Library>(asked[0]).link, kEdit);
    EXPECT_FALSE(out->contains("file"));
    // Blocking requests would show in `asked`. A deferred run must use the background list alone,
    // or the interface would stand still while the server answers.
    EXPECT_TRUE(link->answers.empty() && link->asked.empty()) << "nothing blocked the interface";
}

TEST_F(PublishToServer, AnswersThatDontFitEndTheRunWithTheirOwnMessages) {
    // A well-formed file that holds no published library. It tells "readable but no library" apart
    // from the three stray bytes used in another case, which can't be read at all.
    const std::vector<std::uint8_t> plain = [] {
        auto bytes = file_save_native(new_empty_document("Plain"), std::nullopt, {}, {});
        return *bytes;
    }();
    struct Case {
        const char* what;
        Json args;
        // Their number is also the number of requests expected. An empty list therefore means that
        // the command must fail without asking the server anything.
        std::vector<ServerResponse> answers;  // the blocking requests' answers, in order
        std::string error;
        // For a message whose end comes from the reader's own error text, so only the part before
        // it is compared.
        bool starts = false;  // the error begins with `error`
    };
    const Json with_key{{"server", "ws://h.example/?key=k"}};
    const Json to_link{{"server", kEdit}};
    // The cases follow the run's order: keeping the file, the fetch, reading the copy, the upload.
    // An answer of the wrong kind is named with its version, and a refusal passes on the server's
    // own words. "Nothing to offer" still costs one fetch, while a bad `include` costs none.
    const std::vector<Case> cases = {
        {"keeping the file refused", with_key, {response::LibraryUpload{std::unexpected(NetError{NetErrorKind::refused, "wrong key"})}},
         "invalid parameters for `library.publishToServer`: wrong key"},
        {"keeping the file answered by another kind", with_key,
         {library_answer(manage::library::Empty{})}, "the server answered something else"},
        {"a fetch answered with another kind", to_link, {library_answer(manage::library::Published{2})},
         "the server answered Published (version 2)"},
        {"a fetch refused", to_link, {library_answer(manage::library::Failed{"not your file"})}, "not your file"},
        {"a fetch that never connected", to_link, {response::Library{std::unexpected(NetError{NetErrorKind::connection, "timed out"})}},
         "timed out"},
        {"a copy without a library", to_link, {library_answer(manage::library::Library{2, plain})},
         "the server sent a file without a library"},
        {"a copy that can't be read", to_link, {library_answer(manage::library::Library{2, {1, 2, 3}})},
         "the server sent a library that can't be read (", true},
        {"an upload answered with another kind", to_link,
         {library_answer(manage::library::Empty{}), library_answer(manage::library::Unchanged{3})},
         "the server answered Unchanged (version 3)"},
        {"an upload refused", to_link,
         {library_answer(manage::library::Empty{}), library_answer(manage::library::Failed{"too big"})}, "too big"},
        {"nothing to offer", Json{{"server", kEdit}, {"include", Json::array()}},
         {library_answer(manage::library::Empty{})},
         "command `library.publish` is not available right now: nothing to publish: the file has no components, "
         "styles or variables to offer"},
        {"a bad include is caught before the server is asked", Json{{"server", kEdit}, {"include", "Card"}}, {},
         "invalid parameters for `library.publishToServer`: `include` must be an array of component ids and style or "
         "variable collection ids or names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty cache, so the check at its end can only find what this
        // run put there.
        lib_engine_cache(e).entries.clear();
        link->asked.clear();
        // Replaces whatever an earlier case left unused. A leftover answer would otherwise go to
        // the wrong request in the next case.
        link->answers.assign(c.answers.begin(), c.answers.end());
        // The plain `execute` waits for each answer in place, so these cases cover the blocking
        // path and need no steps in between.
        auto out = e.execute(kPublish, c.args);
        ASSERT_FALSE(out);
        const std::string got = cmd_error_fmt(out.error());
        if (c.starts) EXPECT_TRUE(got.starts_with(c.error)) << got;
        else EXPECT_EQ(got, c.error);
        EXPECT_EQ(link->asked.size(), c.answers.size()) << "each answer was asked for, and no more";
        EXPECT_EQ(cached(kEdit), nullptr) << "a failed publish leaves the cache alone";
        EXPECT_EQ(doc().published_library, nullptr);
    }
}

TEST_F(PublishToServer, AServerCopyUnchangedSinceGivesTheNoChangesMessageInsteadOfAnUpload) {
    // The copy is packed from this same document and the undo restored it, so the content the
    // server holds equals what would be published now.
    const std::vector<std::uint8_t> on_server = server_copy(1);
    link->answers.push_back(library_answer(manage::library::Library{1, on_server}));
    EXPECT_EQ(cmd_error_fmt(e.execute(kPublish, Json{{"server", kEdit}}).error()),
              "command `library.publish` is not available right now: no changes to publish since version 1");
    // The one request is the fetch. Had the command gone on to build version 2, an upload would
    // have followed as a second request.
    EXPECT_EQ(link->asked.size(), 1u) << "nothing was uploaded";
}

}  // namespace
}  // namespace zelto
