/*
 * Runs the publish flow against a scripted server and checks the events it pushes, the links it
 * reports and the session it starts afterwards. Each case gives the server a list of scripts, and
 * the publish under test walks through them over successive connections: upload, optionally share
 * links and codes, then the live session. Events arrive in an inbox that the test reads, while
 * commands such as Leave go the other way through a queue taken from the config. The parameterized
 * test repeats its cases with and without TLS; the two single tests cover a queued Leave and an
 * absent document.
 */
#include <gtest/gtest.h>

#include <thread>

#include "fake_server.hpp"
#include "guest_test_support.hpp"
#include "tls_test_certs.hpp"
#include "zelto/collab_net/guest/publish.hpp"
#include "zelto/collab_net/guest/guest_connect.hpp"

namespace zelto {
namespace {

using guest_test::Events;
using test::admin_answer;
using test::expect_msg;
using test::FakeScript;
using test::FakeServer;
using test::hold_open;
using test::send_msg;
namespace answer = manage::answer;

answer::Published published() {
    return answer::Published{test::test_file_info(), test::test_new_link("e", "edit-token-0123456"),
                             test::test_new_link("v", "view-token-0123456")};
}
// The answer to a publisher without the key: unlike the keyed one it carries an owner token and an
// expiry of 99, which the checks on the Published event look for.
answer::Hosted hosted() {
    return answer::Hosted{test::test_file_info(), test::test_new_link("e", "edit-token-0123456"),
                          test::test_new_link("v", "view-token-0123456"), "owner-token", 99};
}
manage::HostInfo host_info() {
    manage::HostInfo h;
    h.open = true;
    h.operator_name = "Op";
    return h;
}

// The live session after a publish: the hello is read, welcomed, and the connection held until the
// app leaves.
FakeScript session_script() { return {expect_msg(), send_msg(guest_test::welcome_of(5, 2, 0)), hold_open()}; }

// What a publish pushed, by kind, in order.
std::vector<std::string> kinds(const std::vector<NetEvent>& events) {
    std::vector<std::string> out;
    for (const NetEvent& e : events) {
        // Only the listed kinds are turned into words. Other events add nothing to the result, so
        // a case's expected list need not mention them, while an unexpected kind of status still
        // shows up as "status".
        if (const auto* s = std::get_if<net_event::Status>(&e))
            out.push_back(std::holds_alternative<status::Connecting>(s->status) ? "connecting"
                          : std::holds_alternative<status::Failed>(s->status) ? "failed"
                                                                              : "status");
        else if (std::holds_alternative<net_event::Hosting>(e))
            out.emplace_back("hosting");
        else if (std::holds_alternative<net_event::Published>(e))
            out.emplace_back("published");
        else if (std::holds_alternative<net_event::Shared>(e))
            out.emplace_back("shared");
        else if (std::holds_alternative<net_event::Joined>(e))
            out.emplace_back("joined");
    }
    return out;
}

// Points into the given vector, so the vector must outlive the result; null when no event of that
// type was pushed.
template <class E>
const E* first_of(const std::vector<NetEvent>& events) {
    for (const NetEvent& e : events)
        if (const auto* x = std::get_if<E>(&e)) return x;
    return nullptr;
}

// One row of the table: what the publisher asks for, what the server plays, and what must come
// out.
struct PublishCase {
    const char* what;
    // Decides the opening exchange: with a key the scripts answer Ready, without one they answer
    // Hosting.
    std::optional<std::string> key;
    bool share = false;
    // One script per connection, in the order the connections are made. A plain publish and its
    // session take two; with a key and share links it takes four: upload, links, codes, session.
    std::vector<FakeScript> scripts;
    std::vector<std::string> events;  // up to the session's own, when one starts
    std::string failure;              // the Failed text after the prefix; empty: none
    // True when a live session follows. The test must then wait for the join and send a Leave, or
    // the session would stay open.
    bool session = false;
};

// The parameter chooses between wss (true) and ws (false).
class Publishing : public ::testing::TestWithParam<bool> {
protected:
    // The server and the connect function get pointers into this, so it lives in the fixture and
    // outlasts both.
    test::TestPki pki_;
};

TEST_P(Publishing, EventsThenTheLiveSessionOfTheNewFile) {
    const bool secure = GetParam();
    // In the upload scripts the first pair of steps opens the exchange and the second pair answers
    // the file itself. A failing case has no session script, since the flow must stop there; a
    // failure while making links does not stop it, so that case still ends with a session.
    const std::vector<PublishCase> cases = {
        {"with the key: no owner token, no Hosting",
         "k",
         false,
         {{expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(), send_msg(admin_answer(published()))},
          session_script()},
         {"connecting", "published", "connecting", "joined"},
         "",
         true},
        {"for a new owner: Hosting, then the owner token and expiry",
         std::nullopt,
         false,
         {{expect_msg(), send_msg(Hosting{host_info()}), expect_msg(), send_msg(admin_answer(hosted()))}, session_script()},
         {"connecting", "hosting", "published", "connecting", "joined"},
         "",
         true},
        {"an older server",
         std::nullopt,
         false,
         {{expect_msg(), send_msg(Refused{"that message couldn't be read"}), hold_open()}},
         {"connecting", "failed"},
         " takes files only with its key (it is older than this app): add ?key=… to the address",
         false},
        {"Done is no answer",
         "k",
         false,
         {{expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(), send_msg(admin_answer(answer::Done{}))}},
         {"connecting", "failed"},
         "the server answered Done instead of what the request asks for",
         false},
        {"share links made with their codes",
         "k",
         true,
         {{expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(), send_msg(admin_answer(published()))},
          {expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(),
           send_msg(admin_answer(answer::Link{test::test_new_link("e1", "edit-tok")})), expect_msg(),
           send_msg(admin_answer(answer::Link{test::test_new_link("v1", "view-tok")}))},
          {expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(),
           send_msg(admin_answer(answer::Code{"EDIT-CODE"})), expect_msg(), send_msg(admin_answer(answer::Code{"VIEW-CODE"}))},
          session_script()},
         {"connecting", "published", "shared", "connecting", "joined"},
         "",
         true},
        {"a server that makes no links: published all the same",
         std::nullopt,
         true,
         {{expect_msg(), send_msg(Hosting{host_info()}), expect_msg(), send_msg(admin_answer(hosted()))},
          {expect_msg(), send_msg(Hosting{host_info()}), expect_msg(), send_msg(admin_answer(answer::Done{})), expect_msg(),
           send_msg(admin_answer(answer::Done{}))},
          session_script()},
         {"connecting", "hosting", "published", "shared", "connecting", "joined"},
         "",
         true},
    };
    for (const PublishCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (secure ? " wss" : " ws"));
        // A null certificate makes the fake server speak plain ws.
        FakeServer server(c.scripts, secure ? &pki_.loopback : nullptr);
        Events events;
        GuestConfig config;
        config.name = "Ann";
        config.inbox = events.inbox();
        const TlsConfig* tls = &pki_.config;
        // The lambda copies the pointer, not the configuration, because it runs later and on
        // another thread.
        config.connect = guest_test::on_a_thread([tls](const ServerAddress& s, net::NetLimits::Duration t, const net::NetLimits& l) {
            return guest_connect(s, t, l, tls);
        });
        // Taken before the config is moved into the thread below; afterwards the test would have
        // no way to send the Leave.
        auto commands = config.commands;
        // The thread uses the request by reference, so it has to be joined before this iteration
        // ends.
        const PublishRequest request{server.address(), "Poster", c.key,
                                     std::make_shared<const Document>(doc_new_document("Poster"))};
        // The lambda is mutable because run takes the config by move, which a const capture would
        // not allow.
        std::thread thread([&, config = std::move(config)]() mutable {
            Publish::run(std::move(config), request, c.share, tls);
        });
        if (c.session) {
            // EXPECT rather than ASSERT: a failed wait must still reach the Leave and the join,
            // since returning with a joinable thread would terminate the whole test program.
            EXPECT_TRUE(events.wait_for([](const auto& ev) { return guest_test::count_of<net_event::Joined>(ev) == 1; }));
            commands->send(guest_command::Leave{});
        }
        // Both joins come before the results are read, so the event list and the received messages
        // are complete, and the ASSERTs further down can return early without leaving a thread
        // behind.
        thread.join();
        server.join();
        const auto ev = events.all();
        EXPECT_EQ(kinds(ev), c.events);
        const auto failure = guest_test::failure_of(ev);
        if (c.failure.empty()) {
            EXPECT_EQ(failure, std::nullopt);
        } else {
            ASSERT_TRUE(failure);
            // Some failures name the server between prefix and text, others do not. " takes files
            // only…" starts with a space because it follows the server's name, while "the server
            // answered Done…" follows the prefix directly.
            EXPECT_TRUE(*failure == "Couldn't publish to the server: " + c.failure ||
                        *failure == "Couldn't publish to the server: " + server_display_text(request.server) + c.failure)
                << *failure;
        }
        if (const auto* p = first_of<net_event::Published>(ev)) {
            EXPECT_EQ(p->file.file, "f7");
            // The app link is built from the address the publisher used together with the file id
            // and edit token the server returned.
            EXPECT_EQ(p->file.edit, invite_app_link(Invite{request.server, "f7", "edit-token-0123456", std::nullopt}));
            // With the key there is neither owner token nor expiry; without it both are present.
            EXPECT_EQ(p->file.owner.has_value(), !c.key);
            EXPECT_EQ(p->file.expires, c.key ? std::nullopt : std::optional<std::uint64_t>(99));
        }
        // Present just in the cases that asked for links. In this table the keyed one succeeds
        // with a code for each link, and the keyless one gets Done and reports an error after the
        // file was already published.
        if (const auto* s = first_of<net_event::Shared>(ev)) {
            if (c.key) {
                ASSERT_TRUE(s->outcome) << s->outcome.error().text;
                EXPECT_EQ(s->outcome->first.code, "EDIT-CODE");
                EXPECT_EQ(s->outcome->second.code, "VIEW-CODE");
            } else {
                ASSERT_FALSE(s->outcome);
                EXPECT_EQ(s->outcome.error().text, "the server answered Done instead of what the request asks for");
            }
        }
        if (c.session) {
            // The session joins the file it just made, with the edit link's token.
            const auto received = server.received();
            ASSERT_FALSE(received.empty());
            // The hello is the last message received, because the session script reads one message
            // and then merely holds the connection; what came before it belongs to the upload and
            // the links.
            const auto* hello = std::get_if<Hello>(&received.back());
            ASSERT_NE(hello, nullptr);
            EXPECT_EQ(hello->file, "f7");
            EXPECT_EQ(hello->token, "edit-token-0123456");
            EXPECT_EQ(hello->name, "Ann");
        }
    }
}

// Bool() yields false and true, so the six cases run twice, twelve runs in all.
INSTANTIATE_TEST_SUITE_P(WsAndWss, Publishing, ::testing::Bool());

// A Leave sent while the upload runs: every event still goes out, then no session starts.
TEST(Publish, ALeaveDuringTheUploadEndsTheThreadWithoutJoining) {
    FakeServer server(
        {{expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(), send_msg(admin_answer(published()))}});
    Events events;
    GuestConfig config;
    config.inbox = events.inbox();
    // Another command is queued ahead of the Leave, so the Leave has to be found even when it is
    // not first in the queue.
    config.commands->send(guest_command::Presence{PeerPresence{}});
    config.commands->send(guest_command::Leave{});
    // Runs on the test's own thread: with the Leave already queued, the call returns by itself and
    // nobody has to end a session.
    Publish::run(std::move(config),
                 PublishRequest{server.address(), "Poster", "k", std::make_shared<const Document>(doc_new_document("P"))},
                 false);
    server.join();
    EXPECT_EQ(kinds(events.all()), (std::vector<std::string>{"connecting", "published"}));
    // One connection for the upload and no second one for a session.
    EXPECT_EQ(server.connections_done(), 1);
}

// Nothing to upload fails before any connection is made.
TEST(Publish, NoDocumentFailsBeforeConnecting) {
    FakeServer server({});
    Events events;
    GuestConfig config;
    config.inbox = events.inbox();
    // The null document is the one thing missing here; address, title and key are given, so the
    // failure can't come from them.
    Publish::run(std::move(config), PublishRequest{server.address(), "Poster", "k", nullptr}, false);
    server.join();
    EXPECT_EQ(guest_test::failure_of(events.all()), "Couldn't publish to the server: there is no document to upload");
    // No upgrade request reached the server, which shows that the check comes before the connect.
    EXPECT_EQ(server.request_heads().size(), 0U);
}

}  // namespace
}  // namespace zelto
