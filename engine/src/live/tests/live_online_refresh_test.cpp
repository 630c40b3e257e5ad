// Asking the servers what became of the online files.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <string_view>

#include "live/live_sessions.hpp"
#include "live/live_start.hpp"
#include "live/live_status.hpp"
#include "live/tests/live_test_support.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include <vector>
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::LiveFixture;
using test::online_file;
using test::record;

// Wraps per-file findings as a successful owner answer. The entries go by position with the files
// asked about, and an empty entry says that the server no longer has that file.
ServerResponse owned(std::vector<std::optional<manage::OwnedFile>> files) {
    return response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{manage::answer::Owned{std::move(files)}}}};
}

// Plays the servers by hand: a refresh runs until it needs an answer, the fixture queues one and
// steps the engine, and the command is run again. Nothing here clears `asked`, so a test that
// refreshes twice and counts requests has to clear it between.
struct OnlineRefresh : LiveFixture {
    // Runs a refresh deferred, answering each server's request from the table, and gives the last
    // run's result; `asked` collects the requests in the order they went out.
    std::vector<server_request::OwnerAction> asked;
    // `answers` is keyed by the exact spelling the engine asks with. A server that isn't in the
    // table makes `at` throw, so a request the test didn't expect fails it.
    CmdResult refresh(const std::map<std::string, ServerResponse>& answers) {
        std::size_t seen = link->background.size();
        DeferredResult r = cmd_run_deferred(e, engine_current_tab_id(e), "collab.files", Json{{"refresh", true}});
        // Goes on only while a new request has gone out, so a rerun that neither asks nor finishes
        // ends the loop instead of getting an old answer twice. Servers are asked one at a time:
        // with two of them, the first round's answer brings out the second request and the second
        // round's brings the result.
        while (!r && link->background.size() > seen) {
            // These names refer into `link->background`, which the step below can add to. They are
            // used before that step, and `asked` keeps its own copy.
            const auto& [number, request] = link->background.back();
            seen = link->background.size();
            const auto& owner = std::get<server_request::OwnerAction>(request);
            asked.push_back(owner);
            // Answers are queued under 0 rather than under a session; the request's number is what
            // ties them to the waiting command.
            link->queue(0, net_event::Answer{number, answers.at(owner.server)});
            live_background_step(e);
            auto out = live_take_deferred_results(e);
            if (!out.empty()) return out.front().result;
        }
        // `r` is still the first run's result, so it has a value here only when the refresh
        // finished without asking anyone.
        if (!r) return std::unexpected(CmdError::message("the refresh never finished"));
        return *r;
    }
};

// Three records but two servers: the first and third spellings differ in host case, default port
// and closing slash and count as one server. Files a and b therefore share a request, although c
// stands between them in the list.
TEST_F(OnlineRefresh, EachServerIsAskedOnceWithItsFilesInListOrderAndItsAnswerLandsOnItsRecords) {
    engine_prefs(e).online_files = {online_file("wss://H:443/", "a", "A"), online_file("ws://old.example", "c", "C"),
                             online_file("wss://h", "b", "B")};
    OnlineFile& a = engine_prefs(e).online_files[0];
    // The server's answer names these two ids in the reverse order, and the file still counts as
    // shared: the ids are compared, not their order.
    a.shared = OnlineShared{SharedLink{"e1", "wss://h/j/e1", std::nullopt}, SharedLink{"v1", "wss://h/j/v1", std::nullopt}};
    engine_prefs(e).online_files[2].shared = OnlineShared{SharedLink{"e2", "wss://h/j/e2", std::nullopt}, std::nullopt};
    // The old problem sits under the evened-out spelling, which neither record uses as it stands.
    // A good answer has to find and clear it all the same.
    engine_live(e).online_problems["wss://h/"] = std::string("was down");
    const std::map<std::string, ServerResponse> answers{
        {"wss://H:443/", owned({manage::OwnedFile{" Renamed\tfile ", {"v1", "e1"}, 1'800'000'000}, std::nullopt})},
        {"ws://old.example", response::OwnerAction{std::unexpected(NetError{NetErrorKind::too_old, "the answer couldn't be read"})}}};
    for (int round = 0; round < 2; ++round) {  // the second refresh asks anew and lands the same way
        // `refresh` appends to `asked`, so without this the second round would count four requests
        // instead of two.
        asked.clear();
        const CmdResult listed = refresh(answers);
        ASSERT_TRUE(listed) << cmd_error_fmt(listed.error());
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].server, "wss://H:443/") << "the first spelling of a server is the one asked";
        // One request covers several files, so the fields for a single file and its token stay
        // empty; the tokens travel in the pairs checked below.
        EXPECT_TRUE(asked[0].file.empty() && asked[0].owner_token.empty());
        ASSERT_TRUE(asked[0].action);
        // The order matters because the answer has no file ids: its first entry is taken for a,
        // its second for b.
        EXPECT_EQ(std::get<manage::admin::CheckFiles>(*asked[0].action).files,
                  (std::vector<std::pair<std::string, std::string>>{{"a", "owner-a"}, {"b", "owner-b"}}));
        EXPECT_EQ(asked[1].server, "ws://old.example");

        const Json& files = (*listed)["files"];
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[0]["state"], "online");
        EXPECT_EQ(files[0]["expires"], 1'800'000'000u);
        // The server's name is cleaned before it is kept: the tab is dropped without leaving a
        // blank, and the blanks at both ends are trimmed.
        EXPECT_EQ(files[0]["name"], "Renamedfile");
        EXPECT_EQ(files[0]["shared"], true) << "both its links are still live";
        // A server that couldn't answer says nothing about its file, so c is neither online nor
        // gone.
        EXPECT_EQ(files[1]["state"], "unknown");
        EXPECT_EQ(files[2]["state"], "gone");
        EXPECT_EQ(files[2]["expires"], nullptr);
        EXPECT_EQ(files[2]["shared"], false) << "a file that is gone lets nobody in";
        EXPECT_EQ((*listed)["problems"],
                  (Json::array({Json{{"server", "ws://old.example"}, {"host", "old.example"}, {"state", "unsupported"},
                                     {"reason", nullptr}}})))
            << "the server that answered keeps no problem from before";
    }
    // Without refresh nothing is asked and the last refresh's findings stay.
    const std::size_t asks = link->background.size();
    // Run directly, not through the helper: without a refresh the command has its result at once.
    const CmdResult plain = e.execute("collab.files", Json{{"refresh", false}});
    EXPECT_EQ(link->background.size(), asks);
    EXPECT_EQ((*plain)["files"][2]["state"], "gone");
    EXPECT_EQ((*plain)["problems"].size(), 1u);
}

// Each case gives one answer for the same three files. Whatever is wrong with it, the records must
// come out equal to the copy taken before, and the server must be listed as one problem with the
// state and reason of the case.
TEST_F(OnlineRefresh, AnAnswerThatDoesNotFitIsAProblemAndChangesNoRecord) {
    struct Case {
        const char* what;
        ServerResponse answer;
        Json state;
        Json reason;
    };
    // With two entries for three files the positions no longer tell which file an entry belongs
    // to, so none of them is used. The refusal with a tab in it shows that the server's words are
    // cleaned like a name before they are shown as the reason.
    const Case cases[] = {
        {"two entries for three files", owned({std::nullopt, std::nullopt}), "offline", "the server answered something else"},
        {"a refusal", response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{manage::answer::Failed{" not\tyours "}}}},
         "offline", "notyours"},
        {"no answer", response::OwnerAction{std::unexpected(NetError{NetErrorKind::connection, "connection refused"})}, "offline", "connection refused"},
        {"an answer of another kind", response::Links{std::optional<std::pair<SharedLink, SharedLink>>{}}, "offline",
         "the server answered something else"},
        {"host info alone", response::OwnerAction{std::pair{manage::HostInfo{}, std::optional<manage::ServerAnswer>{}}}, "offline",
         "the server answered something else"},
        {"a server too old for the question", response::OwnerAction{std::unexpected(NetError{NetErrorKind::too_old, "the reply couldn't be read"})},
         "unsupported", nullptr},
        // The kind decides, not the words: a refusal that mentions reading is still the server's reason.
        {"a refusal that mentions reading",
         response::OwnerAction{std::unexpected(NetError{NetErrorKind::refused, "the store couldn't be read"})}, "offline",
         "the store couldn't be read"},
    };
    for (const Case& c : cases) {
        engine_prefs(e).online_files = {online_file("wss://s.example/", "a", "A"), online_file("wss://s.example/", "b", "B"),
                                 online_file("wss://s.example/", "c", "C")};
        // One file is shared, so an unusable answer that was taken as "no links" would show up as
        // a changed record.
        engine_prefs(e).online_files[0].shared = OnlineShared{SharedLink{"e1", "wss://s.example/j/e1", std::nullopt}, std::nullopt};
        const std::vector<OnlineFile> before = e.prefs().online_files;
        const CmdResult listed = refresh({{"wss://s.example/", c.answer}});
        ASSERT_TRUE(listed) << c.what << ": " << cmd_error_fmt(listed.error());
        EXPECT_EQ(e.prefs().online_files, before) << c.what;
        // A failed answer must not turn a file into a gone one, since `collab.openFile` refuses
        // those.
        for (const OnlineFile& f : e.prefs().online_files) EXPECT_EQ(f.state, OnlineStatus::unknown) << c.what;
        EXPECT_EQ((*listed)["problems"], (Json::array({Json{{"server", "wss://s.example/"}, {"host", "s.example"},
                                                            {"state", c.state}, {"reason", c.reason}}})))
            << c.what;
    }
}

// The record has an edit and a view link but the server lists just the edit one. The sharing is
// dropped as a whole then, in the record and in the open session on the same file, while the
// session itself goes on.
TEST_F(OnlineRefresh, LinksTheServerNoLongerListsLeaveTheRecordAndItsSession) {
    engine_prefs(e).online_files = {online_file("wss://s.example/", "f1", "Doc")};
    engine_prefs(e).online_files[0].shared =
        OnlineShared{SharedLink{"e1", "wss://s.example/j/e1", std::nullopt}, SharedLink{"v1", "wss://s.example/j/v1", std::nullopt}};
    LiveSession s = record(4, tab(), tab(), live_status::Live{});
    // Written without the closing slash that the record has; the session must still be matched to
    // the record.
    s.server = "wss://s.example";
    s.file = "f1";
    s.share = LiveShare{"wss://s.example", false, false,
                        SharedLinks{e.prefs().online_files[0].shared->edit, e.prefs().online_files[0].shared->view}};
    engine_live(e).sessions[4] = std::move(s);
    const CmdResult listed = refresh({{"wss://s.example/", owned({manage::OwnedFile{"", {"e1"}, std::nullopt}})}});
    ASSERT_TRUE(listed) << cmd_error_fmt(listed.error());
    EXPECT_EQ((*listed)["files"][0]["shared"], false) << "the view link is gone, so the sharing is";
    EXPECT_EQ((*listed)["files"][0]["name"], "Doc") << "an empty name from the server changes nothing";
    EXPECT_EQ((*listed)["files"][0]["session"], 4);
    EXPECT_FALSE(e.live_state().sessions.at(4).share->links);
}

// A record with an empty owner token has nothing to prove ownership with, so the refresh leaves
// its server out. The answer table has no entry for that server either, and asking it would throw.
TEST_F(OnlineRefresh, AFilePublishedWithTheKeyIsNotAskedAboutAndStaysAsItWas) {
    OnlineFile keyed = online_file("wss://k.example/", "k1", "Keyed");
    keyed.owner.clear();
    engine_prefs(e).online_files = {online_file("wss://s.example/", "f1", "Doc"), keyed};
    const CmdResult listed = refresh({{"wss://s.example/", owned({manage::OwnedFile{"Doc", {}, std::nullopt}})}});
    ASSERT_TRUE(listed) << cmd_error_fmt(listed.error());
    ASSERT_EQ(asked.size(), 1u) << "a server was asked about a file nobody here owns";
    ASSERT_TRUE(asked[0].action);
    const auto& check = std::get<manage::admin::CheckFiles>(*asked[0].action);
    EXPECT_EQ(check.files, (std::vector<std::pair<std::string, std::string>>{{"f1", e.prefs().online_files[0].owner}}));
    ASSERT_EQ((*listed)["files"].size(), 2u);
    EXPECT_EQ((*listed)["files"][1]["state"], "unknown");
    EXPECT_EQ((*listed)["problems"], Json::array());
}

TEST_F(OnlineRefresh, RefreshArgumentsAndWhatAGoneFileStillAllows) {
    // Null, a string and a number are all refused rather than read as true or false.
    for (const Json& bad : {Json(nullptr), Json("true"), Json(1)})
        EXPECT_EQ(e.execute("collab.files", Json{{"refresh", bad}}).error(),
                  CmdError::invalid_params("collab.files", "`refresh` must be true or false"));
    engine_prefs(e).online_files = {online_file("wss://s.example/", "f1", "Doc"), online_file("wss://s.example/", "f2", "Two")};
    // Without a link to the network the refresh is refused with an error. The same link is put
    // back below because the helper answers through it.
    engine_live(e).link.reset();
    EXPECT_EQ(e.execute("collab.files", Json{{"refresh", true}}).error(),
              CmdError::message("publishing to a server needs the desktop app or the MCP server"));
    e.set_live_link(link);
    // The first entry is empty, so f1 becomes gone, while f2 is still there. The checks below rest
    // on these two recorded states.
    ASSERT_TRUE(refresh({{"wss://s.example/", owned({std::nullopt, manage::OwnedFile{"Two", {}, 5}})}}));
    EXPECT_EQ(e.execute("collab.openFile", Json{{"file", "f1"}}).error().text,
              "this file is no longer on its server (it was removed or expired): `collab.forgetFile` clears it from the list");
    EXPECT_TRUE(link->joined.empty());
    // Forgetting works for a gone file too, and `onServer` tells from the recorded state whether a
    // copy is left behind on the server.
    EXPECT_EQ((*e.execute("collab.forgetFile", Json{{"file", "f1"}}))["onServer"], false);
    EXPECT_EQ((*e.execute("collab.forgetFile", Json{{"file", "f2"}}))["onServer"], true);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// The order of the steps decides the result: controls go first, then the blanks at the ends, then
// the cut to 256, then a blank that the cut left at the end.
TEST(OnlineFileSanitize, NamesLoseEveryControlAndKeepTheirFullLengthAfterTheTrim) {
    const std::string long_name(300, 'n');
    // The literals are split after `\x01` and `\x7F` because a hex escape takes in every hex digit
    // that follows, and b and c are hex digits. In the row of 255 x, a blank and a y, the cut to
    // 256 drops the y and leaves the blank last, so 255 are kept.
    struct Case {
        std::string stored;
        std::string kept;
    } cases[] = {
        {"  Plan  ", "Plan"},
        {"A\x01" "b\x7F" "c", "Abc"},
        {"Mid\xC2\x85" "dle\xC2\x9F!", "Middle!"},   // C1 controls (NEL, APC)
        {"\xC2\x80  Plan", "Plan"},                  // a dropped control leaves no leading space
        {std::string(40, ' ') + long_name, std::string(256, 'n')},  // leading blanks don't eat the 256
        {std::string(255, 'x') + " y", std::string(255, 'x')},      // a cut at a blank leaves none at the end
        {"Zoë\xC2\xA0", "Zoë"},
    };
    for (const Case& c : cases) {
        OnlineFile f;
        // The other fields are filled in so that the record is accepted and the name is what each
        // case turns on.
        f.server = "wss://s.example";
        f.file = "f1";
        f.name = c.stored;
        f.owner = "tok";
        f.edit = "wss://s.example/f1?t=e";
        // Cleans the record in place and tells by its result whether the record can be kept.
        ASSERT_TRUE(online_file_sanitize(f)) << c.stored;
        EXPECT_EQ(f.name, c.kept) << c.stored;
    }
}

}  // namespace
}  // namespace zelto
