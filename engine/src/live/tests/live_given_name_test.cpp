// A guest is who the host named it, not the name it asked for: a host whose file holds comments by
// that name gives the guest another, and only the names it gave are the guest's. The host's hub and
// the guest's reader run in this process, their messages handed over in order, as the network would.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hub_fixture.hpp"
#include "live/live_sessions.hpp"
#include "live/live_step.hpp"
#include "live/tests/live_test_support.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/guest/guest_reader.hpp"
#include "zelto/collab_net/guest/guest_session.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {
namespace {

constexpr std::uint64_t kHostsThread = 5;  // the host's, from before the session
constexpr std::string_view kFile = "f1";

// The shared file: one thread by "Bo", written before the session and under no key.
Document file_with_bos_thread() {
    Document doc = new_empty_document("Shared");
    Comment c;
    c.id = kHostsThread;
    c.page = doc.pages.at(0);
    c.message.author = "Bo";
    c.message.text = "From last week";
    c.message.created = 10;
    doc.comments.mut().push_back(std::move(c));
    doc.changed.clear();
    return doc;
}

enum class Host { peer, server };

struct GivenName : test::LiveFixture {
    HubDoc hub = test::hub_of(file_with_bos_thread());
    GuestConfig config;
    GuestReaderContext ctx;
    SessionView view;
    std::uint64_t id = 0;
    std::uint32_t client = 0;
    Host host = Host::peer;
    std::vector<std::string> refused;  // the hub's rejections of the guest's batches
    std::vector<OutgoingMessage> held;  // the hub's word on the guest's name, when a test holds it back

    // The hub as the app's host runs it (knowing members by key), or as a server does (names only).
    void start(Host kind, bool with_key, bool told = true) {
        host = kind;
        hub.rejoin_key = "hub key";
        hub.checks_identity = kind == Host::peer;
        (void)test::join(hub, test::hello("Host"));
        config.file = std::string(kFile);
        config.name = "Bo";
        if (with_key)
            config.identity = std::make_shared<const IdentitySigner>(
                *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, 2)));
        ctx.file = config.file;
        ctx.server = ServerAddress{"127.0.0.1:9", "/", false};
        ctx.name = config.name;
        ctx.identity = config.identity;
        ctx.commands = std::make_shared<GuestChannel>();
        ctx.resume = std::make_shared<SharedResume>();
        engine_prefs(e).user_name = "Bo";
        ASSERT_TRUE(run("collab.join", Json{{"link", "ws://127.0.0.1:9/?file=f1&token=t"}}));
        id = e.live_state().last_session_id;
        connect(told);
    }
    // A hello on a new connection, from where the guest stood; the reader starts afresh with each.
    void connect(bool told = true) {
        view = {};
        if (session().participant) link->queue(id, net_event::Status{status::Reconnecting{1}});
        Admission a = collab_hub_admit(hub, Guest::hello(config, *ctx.resume), Access::edit);
        auto* admitted = std::get_if<Admitted>(&a);
        ASSERT_TRUE(admitted) << test::refusal(a);
        client = admitted->client_id;
        // The app's hub tells a member the name it gave it; an older server doesn't.
        if (host == Host::peer)
            (told ? admitted->messages : held).push_back({Recipients::client, client, PeerJoined{hub.joined.at(client)}});
        exchange(std::move(admitted->messages));
    }
    void to_guest(const std::vector<OutgoingMessage>& out) {
        for (const OutgoingMessage& o : out) {
            const bool to_it = o.recipients == Recipients::client ? o.client_id == client
                                                                  : o.recipients == Recipients::everyone || o.client_id != client;
            if (to_it) (void)GuestReader::on_message(o.message, ctx, view);
        }
    }
    // The hub's messages through the guest's reader into the engine, and what the engine sends back to
    // the hub, until neither side has more to say.
    void exchange(std::vector<OutgoingMessage> out) {
        for (int round = 0; round < 20; ++round) {
            to_guest(out);
            out.clear();
            while (auto command = ctx.commands->try_receive())
                if (const auto* w = std::get_if<guest_command::Welcomed>(&*command); w && w->identify) {
                    auto told = collab_hub_identify(hub, client, *w->identify, kFile, IdentityHere{{"127.0.0.1:9"}, ""});
                    ASSERT_TRUE(told) << told.error().reason;
                    out.insert(out.end(), told->begin(), told->end());
                }
            for (NetEvent& ev : ctx.inbox.drain()) link->queue(id, std::move(ev));
            (void)live_background_step(e);
            live_sync_now(e);
            for (auto& sent : std::exchange(link->sent, {})) {
                for (OutgoingMessage& o : collab_hub_handle_message(hub, client, std::move(sent.message))) {
                    if (const auto* r = std::get_if<Reject>(&o.message)) refused.push_back(r->reason);
                    out.push_back(std::move(o));
                }
            }
            if (out.empty() && link->pending.empty()) return;
        }
        FAIL() << "the hub and the guest never fell quiet";
    }
    const LiveSession& session() const { return e.live_state().sessions.at(id); }
    // "ok", or the command's error as the caller reads it.
    static std::string answer(const CmdResult& r) { return r ? std::string("ok") : cmd_error_fmt(r.error()); }
    // A thread of the guest's own, sent to the hub; its id.
    std::uint64_t write_own() {
        const CmdResult mine = run("comment.add", Json{{"x", 1}, {"y", 2}, {"text", "Mine"}});
        EXPECT_TRUE(mine) << answer(mine);
        exchange({});
        return mine ? (*mine)["id"].get<std::uint64_t>() : 0;
    }
    CmdResult edit(std::uint64_t thread, const char* text) {
        CmdResult r = run("comment.edit", Json{{"id", thread}, {"text", text}});
        exchange({});
        return r;
    }
};

// Asked "Bo", given "Bo (2)" by the app's host: the host's thread by "Bo" is refused here as the hub
// refuses it, with a key and without, on the first connection and after a reconnect. What the guest
// wrote stays its own, also once it renamed itself.
struct GivenNameByPeer : GivenName, ::testing::WithParamInterface<bool> {};

TEST_P(GivenNameByPeer, AGuestOwnsNoMessageByTheNameItAskedForButWasNotGiven) {
    const bool with_key = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(Host::peer, with_key));
    ASSERT_TRUE(session().replica);
    ASSERT_EQ(hub.joined.at(client).name, "Bo (2)");
    EXPECT_EQ(session().participant->name, "Bo (2)");
    EXPECT_EQ(session().participant->identity_key.empty(), !with_key);
    EXPECT_EQ(session().earlier_names, std::vector<std::string>{});

    const auto hosts = [&] { return answer(edit(kHostsThread, "Taken")); };
    EXPECT_NE(hosts().find("only Bo can edit this message"), std::string::npos) << hosts();
    const CmdResult gone = run("comment.delete", Json{{"id", kHostsThread}});
    EXPECT_NE(answer(gone).find("only Bo can delete this thread"), std::string::npos) << answer(gone);

    const std::uint64_t own = write_own();
    EXPECT_EQ(answer(edit(own, "Mine, edited")), "ok");

    ASSERT_NO_FATAL_FAILURE(connect());  // the same member again, on a new connection
    EXPECT_EQ(session().participant->client_id, client);
    EXPECT_EQ(session().participant->name, "Bo (2)");
    EXPECT_EQ(session().earlier_names, std::vector<std::string>{});
    EXPECT_NE(hosts().find("only Bo can edit this message"), std::string::npos) << hosts();

    engine_prefs(e).user_name = "Cy";
    exchange({});
    ASSERT_EQ(session().participant->name, "Cy");
    EXPECT_EQ(session().earlier_names, std::vector<std::string>{"Bo (2)"});
    EXPECT_EQ(answer(edit(own, "Mine, again")), "ok");
    EXPECT_NE(hosts().find("only Bo can edit this message"), std::string::npos) << hosts();
    EXPECT_EQ(refused, std::vector<std::string>{}) << "the guest sent what the hub refused";
}

INSTANTIATE_TEST_SUITE_P(Guest, GivenNameByPeer, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
    return p.param ? std::string("UnderAKey") : std::string("ByNameAlone");
});

// Between its welcome and the host's word on its name, a guest under a key owns no message by the name
// it asked for, which the host may have given it or not; what it writes is its own by its key.
TEST_F(GivenName, AGuestUnderAKeyOwnsNoMessageByItsNameBeforeTheHostGaveIt) {
    ASSERT_NO_FATAL_FAILURE(start(Host::peer, true, false));
    ASSERT_TRUE(session().replica);
    EXPECT_EQ(session().participant->name, "Bo");
    EXPECT_TRUE(session().participant->name_from_hello);
    const CmdResult hosts = edit(kHostsThread, "Taken");
    EXPECT_NE(answer(hosts).find("only Bo can edit this message"), std::string::npos) << answer(hosts);
    const std::uint64_t own = write_own();
    EXPECT_EQ(answer(edit(own, "Mine, edited")), "ok");
    exchange(std::move(held));
    EXPECT_EQ(session().participant->name, "Bo (2)");
    EXPECT_FALSE(session().participant->name_from_hello);
    EXPECT_EQ(answer(edit(own, "Mine, again")), "ok");
    EXPECT_EQ(refused, std::vector<std::string>{});
}

// An older server names a guest without saying so and knows it by name alone: the name it asked for is its
// own, before and after a rename, as the server has it.
TEST_F(GivenName, AServersGuestOwnsTheNameItAskedFor) {
    hub = test::hub_of(new_empty_document("Shared"));
    ASSERT_NO_FATAL_FAILURE(start(Host::server, false));
    ASSERT_TRUE(session().replica);
    ASSERT_EQ(hub.joined.at(client).name, "Bo");
    EXPECT_TRUE(session().participant->name_from_hello);
    const std::uint64_t own = write_own();
    EXPECT_EQ(answer(edit(own, "Mine, edited")), "ok");
    engine_prefs(e).user_name = "Cy";
    exchange({});
    ASSERT_EQ(session().participant->name, "Cy");
    EXPECT_EQ(session().earlier_names, std::vector<std::string>{"Bo"});
    EXPECT_EQ(answer(edit(own, "Mine, again")), "ok");
    EXPECT_EQ(refused, std::vector<std::string>{});
}

// A comment added in a server's session is answered by the server's word: once the server took its
// batch, with what the command answered; when it refused it, with its reason; when the session ended
// first, with that. Any other command, or a failed one, is answered at once.
TEST_F(GivenName, AServersWordAnswersTheCommentItTookOrRefused) {
    hub = test::hub_of(new_empty_document("Shared"));
    ASSERT_NO_FATAL_FAILURE(start(Host::server, false));
    std::vector<std::string> answers;
    const auto add = [&](std::string_view command, const char* text) {
        const CmdResult r = run(command, Json{{"x", 1}, {"y", 2}, {"text", text}});
        return live_hold_for_server(e, tab(), command, r, [&](const CmdResult& out) { answers.push_back(answer(out)); });
    };
    EXPECT_FALSE(add("comment.list", "")) << "a command that changes no comment was held";
    EXPECT_FALSE(add("comment.add", "")) << "a refused command was held";

    ASSERT_TRUE(add("comment.add", "Taken"));
    EXPECT_TRUE(answers.empty()) << "answered before the server took it";
    exchange({});
    EXPECT_EQ(answers, std::vector<std::string>{"ok"});

    ASSERT_TRUE(add("comment.add", "One too many"));
    std::uint64_t batch = 0;
    for (const auto& sent : std::exchange(link->sent, {}))
        if (const auto* c = std::get_if<ClientChanges>(&sent.message)) batch = c->batch_id;
    ASSERT_NE(batch, 0U);
    constexpr std::string_view kBound = "this file has 1 comments, the most this server keeps for one file";
    exchange({OutgoingMessage{Recipients::client, client, Reject{batch, std::string(kBound), {}}}});
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(answers[1], fmt::format("Your change couldn't be applied: {}", kBound));

    ASSERT_TRUE(add("comment.add", "Never sent"));
    (void)std::exchange(link->sent, {});
    live_session_fail(e, id, "the server stopped");
    (void)live_background_step(e);
    ASSERT_EQ(answers.size(), 3U);
    EXPECT_NE(answers[2].find("ended before the server took the comment: the server stopped"), std::string::npos) << answers[2];
}

}  // namespace
}  // namespace zelto
