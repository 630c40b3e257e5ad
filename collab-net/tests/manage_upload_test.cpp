/*
 * Publishes a document to a scripted server and checks which requests go out, in what form and
 * order, and what the caller gets back. With a key the opening is answered by Ready and the upload
 * by Published; without one they are Hosting and Hosted, which also brings an owner token and an
 * expiry. manage_upload can be given a writer for the saved form: the first test leaves it out and
 * expects the changes, the other two pass one. The requests are read from the server's record
 * after join().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_server.hpp"
#include "tls_test_certs.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/document/document.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto {
namespace {

using test::expect_msg;
using test::FakeServer;
using test::hold_open;
using test::send_msg;
namespace answer = manage::answer;

using test::admin_answer;

// The id follows from the token, "et" giving "l-et", so the test can tell from an id alone which
// of the two links it belongs to.
manage::NewLink link_with(std::string token) {
    // The id first: the order a call's arguments are made in is the compiler's.
    std::string id = "l-" + token;
    return test::test_new_link(std::move(id), std::move(token));
}

// An empty key stands for a new owner, and the script must then open with Hosting instead of
// Ready. The failure is either the whole error text or the part that follows the server's display
// text.
struct UploadCase {
    const char* what;
    std::optional<std::string> key;
    std::vector<test::FakeStep> script;
    std::string failure;  // empty: succeeds
};

TEST(ManageUpload, AnswersToTheUpload) {
    test::TestPki pki;
    const Document doc = doc_new_document("Poster");
    manage::HostInfo terms;
    terms.operator_name = "Op";
    // Done is a good answer to a revocation but says nothing about a published file, so it is an
    // error here. The last row's text starts with a blank because the server's name goes in front
    // of it.
    const std::vector<UploadCase> cases = {
        {"with key", "k",
         {expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(),
          send_msg(admin_answer(answer::Published{test::test_file_info(), link_with("et"), link_with("vt")}))},
         ""},
        {"for a new owner", std::nullopt,
         {expect_msg(), send_msg(Hosting{terms}), expect_msg(),
          send_msg(admin_answer(answer::Hosted{test::test_file_info(), link_with("et"), link_with("vt"), "own", 99}))},
         ""},
        {"done is no answer", "k",
         {expect_msg(), send_msg(admin_answer(answer::Ready{})), expect_msg(), send_msg(admin_answer(answer::Done{}))},
         "the server answered Done instead of what the request asks for"},
        {"failed", std::nullopt,
         {expect_msg(), send_msg(Hosting{terms}), expect_msg(), send_msg(admin_answer(answer::Failed{"too big"}))},
         "too big"},
        {"older server", std::nullopt, {expect_msg(), send_msg(Refused{"that message couldn't be read"}), hold_open()},
         " takes files only with its key (it is older than this app): add ?key=… to the address"},
    };
    // The table runs once per transport, so the five rows give ten uploads. The trace names both
    // the row and the transport.
    for (const bool secure : {false, true}) {
        for (const UploadCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (secure ? " wss" : " ws"));
            FakeServer server({c.script}, secure ? &pki.loopback : nullptr);
            const ManageTarget t{server.address(), net::NetLimits{}, std::chrono::seconds(5), &pki.config};
            // No writer for the saved form is passed, so the document goes out as changes and one
            // connection is enough.
            auto up = manage_upload(t, c.key, "Poster", doc);
            if (!c.failure.empty()) {
                ASSERT_FALSE(up);
                const std::string& text = up.error().text;
                // Accepts both forms of a failure: "too big" is the full text, while the advice
                // about the key is preceded by the server's display text, which depends on the
                // port and can't stand in the table.
                EXPECT_TRUE(text == c.failure || text == server_display_text(t.server) + c.failure) << text;
                continue;
            }
            ASSERT_TRUE(up) << up.error().text;
            EXPECT_EQ(up->file.file, "f7");
            EXPECT_EQ(up->file.name, "Poster");
            EXPECT_EQ(up->file.server, server_display_text(t.server));
            // Both links are built on the client's side from the target's address, the file id in
            // the answer and the link's token.
            EXPECT_EQ(up->file.edit, invite_app_link(Invite{t.server, "f7", "et", std::nullopt}));
            EXPECT_EQ(up->file.view, invite_app_link(Invite{t.server, "f7", "vt", std::nullopt}));
            // Kept, so a revoke of either link by its id takes it out of what is offered.
            EXPECT_EQ(up->file.edit_id, "l-et");
            EXPECT_EQ(up->file.view_id, "l-vt");
            // The uploader joins with the edit link's token. With the view link's "vt" they could
            // not be told apart from a mere reader of their own file.
            EXPECT_EQ(up->join_token, "et");
            if (c.key) {
                // Published carries no owner token or expiry, so these stay empty for a key
                // holder. Empty means not applicable here, and must not be filled with a default.
                EXPECT_EQ(up->file.owner, std::nullopt);
                EXPECT_EQ(up->file.expires, std::nullopt);
                EXPECT_EQ(up->host, std::nullopt);
            } else {
                EXPECT_EQ(up->file.owner, "own");
                EXPECT_EQ(up->file.expires, 99U);
                // The terms come from the opening's Hosting message, while "own" and 99 come from
                // Hosted. The result joins both answers.
                EXPECT_EQ(up->host, terms);
            }
            server.join();
            const auto received = server.received();
            ASSERT_EQ(received.size(), 2U);
            const auto* call = std::get_if<AdminCall>(&received[1]);
            ASSERT_NE(call, nullptr);
            const auto* publish = std::get_if<manage::admin::Publish>(&call->request);
            ASSERT_NE(publish, nullptr);
            EXPECT_EQ(publish->name, "Poster");
            EXPECT_FALSE(publish->changes.empty());  // the document's page at least
        }
    }
}

// The saved form first; only a refusal of a request the server couldn't read (an older server's
// codec, an older hub) sends the changes on a new connection. Every other answer stands as it came.
TEST(ManageUpload, TheSavedFormFirstAndTheChangesOnlyToAServerThatCantReadIt) {
    const Document doc = doc_new_document("Poster");
    // The content doesn't matter to the scripted server, which answers without reading it. It only
    // has to arrive byte for byte as the writer returned it.
    const std::vector<std::uint8_t> saved_bytes{'P', 'K', 3, 4};
    const SavedFormWriter writes = [&](const Document&) -> std::expected<std::vector<std::uint8_t>, std::string> {
        return saved_bytes;
    };
    // Fails on every call. The upload must then send the changes at once, and since this row has a
    // single script, the failed encoding may not cost a connection.
    const SavedFormWriter cant = [](const Document&) -> std::expected<std::vector<std::uint8_t>, std::string> {
        return std::unexpected(std::string("no room"));
    };
    const auto ready = [] { return send_msg(admin_answer(answer::Ready{})); };
    const auto published = [] {
        return send_msg(admin_answer(answer::Published{test::test_file_info(), link_with("et"), link_with("vt")}));
    };
    manage::HostInfo terms;
    struct Case {
        const char* what;
        std::optional<std::string> key;
        SavedFormWriter saved;
        std::vector<test::FakeScript> scripts;
        std::vector<std::string> sent;  // the requests in order: "saved" or "changes"
        std::string failure;            // a part of the error's text; empty: published
    };
    // A row with two scripts expects a second connection, with an opening of its own. The retry
    // keeps the caller's role: without a key both openings are answered by Hosting. "too many
    // messages" is also a Refused but has one script, because sending the file in another form
    // wouldn't help.
    const std::vector<Case> cases = {
        {"a server that reads it", "k", writes, {{expect_msg(), ready(), expect_msg(), published()}}, {"saved"}, ""},
        {"an older server's codec", "k", writes,
         {{expect_msg(), ready(), expect_msg(), send_msg(Refused{"can't decode: the message was refused"})},
          {expect_msg(), ready(), expect_msg(), published()}},
         {"saved", "changes"}, ""},
        {"an older one, for a new owner", std::nullopt, writes,
         {{expect_msg(), send_msg(Hosting{terms}), expect_msg(), send_msg(Refused{"can't decode: the message was refused"})},
          {expect_msg(), send_msg(Hosting{terms}), expect_msg(),
           send_msg(admin_answer(answer::Hosted{test::test_file_info(), link_with("et"), link_with("vt"), "own", 99}))}},
         {"saved", "changes"}, ""},
        {"an older hub", "k", writes,
         {{expect_msg(), ready(), expect_msg(), send_msg(Refused{std::string(kUnreadableRefusal)})},
          {expect_msg(), ready(), expect_msg(), published()}},
         {"saved", "changes"}, ""},
        {"the file refused", "k", writes,
         {{expect_msg(), ready(), expect_msg(), send_msg(admin_answer(answer::Failed{"the file can't be read: no page"}))}},
         {"saved"}, "no page"},
        {"another refusal", "k", writes,
         {{expect_msg(), ready(), expect_msg(), send_msg(Refused{"too many messages"})}}, {"saved"}, "too many messages"},
        {"bytes that can't be made", "k", cant, {{expect_msg(), ready(), expect_msg(), published()}}, {"changes"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer server(c.scripts);
        const ManageTarget t{server.address(), net::NetLimits{}, std::chrono::seconds(5), nullptr};
        auto up = manage_upload(t, c.key, "Poster", doc, c.saved);
        if (c.failure.empty()) {
            ASSERT_TRUE(up) << up.error().text;
            EXPECT_EQ(up->join_token, "et");
            ASSERT_NE(up->sent, nullptr);
            // The store of what was sent, whichever form went.
            EXPECT_EQ(up->sent->doc.name, "Poster");
            // The page of the original document must have a position in the returned store. This
            // has to hold for the saved form too, where no changes went over the wire.
            EXPECT_TRUE(up->sent->positions.contains(doc.pages.at(0)));
        } else {
            ASSERT_FALSE(up);
            // Looks for a part of the text, because the sentence around it differs between a
            // Failed answer and a Refused message.
            EXPECT_NE(up.error().text.find(c.failure), std::string::npos) << up.error().text;
        }
        server.join();
        std::vector<std::string> sent;
        // The record runs over both connections. The openings are not AdminCalls and are skipped,
        // which leaves the publishing requests in the order they were sent.
        for (const ClientMessage& m : server.received()) {
            const auto* call = std::get_if<AdminCall>(&m);
            if (call == nullptr) continue;
            if (const auto* s = std::get_if<manage::admin::PublishSaved>(&call->request)) {
                EXPECT_EQ(s->name, "Poster");
                EXPECT_EQ(s->bytes, saved_bytes);
                sent.emplace_back("saved");
            } else if (const auto* p = std::get_if<manage::admin::Publish>(&call->request)) {
                EXPECT_EQ(p->name, "Poster");
                EXPECT_FALSE(p->changes.empty());
                sent.emplace_back("changes");
            }
        }
        // Order and number both count: {"saved", "changes"} means one attempt of each, the saved
        // form first, and {"saved"} that no second attempt followed.
        EXPECT_EQ(sent, c.sent);
    }
}

// The connection is opened and let in while the file is encoded, for a key and for a new owner alike:
// the opening's round trips don't wait for the encode.
TEST(ManageUpload, TheOpeningGoesOutWhileTheFileIsEncoded) {
    const Document doc = doc_new_document("Poster");
    manage::HostInfo terms;
    for (const std::optional<std::string>& key : {std::optional<std::string>("k"), std::optional<std::string>()}) {
        SCOPED_TRACE(key ? "with key" : "for a new owner");
        std::optional<FakeServer> server;
        server.emplace(std::vector<test::FakeScript>{
            {expect_msg(), key ? send_msg(admin_answer(answer::Ready{})) : send_msg(Hosting{terms}), expect_msg(),
             key ? send_msg(admin_answer(answer::Published{test::test_file_info(), link_with("et"), link_with("vt")}))
                 : send_msg(admin_answer(answer::Hosted{test::test_file_info(), link_with("et"), link_with("vt"), "own", 99}))}});
        bool opened_meanwhile = false;
        const SavedFormWriter held = [&](const Document&) -> std::expected<std::vector<std::uint8_t>, std::string> {
            // Holds the encoding back until the server has the opening. If manage_upload encoded
            // before connecting, nothing could arrive meanwhile: the wait would run its thirty
            // seconds and give false.
            opened_meanwhile = testkit::wait_until([&] { return !server->received().empty(); }, std::chrono::seconds(30),
                                                   std::chrono::milliseconds(1));
            // Bytes are returned even when the wait failed, so the upload still finishes and the
            // fault shows up as a failed check below, not as a hang.
            return std::vector<std::uint8_t>{'P', 'K', 3, 4};
        };
        const ManageTarget t{server->address(), net::NetLimits{}, std::chrono::seconds(30), nullptr};
        auto up = manage_upload(t, key, "Poster", doc, held);
        ASSERT_TRUE(up) << up.error().text;
        EXPECT_TRUE(opened_meanwhile);
        // The terms are there exactly when no key was given: they come with the Hosting opening,
        // which a key holder doesn't use.
        EXPECT_EQ(up->host.has_value(), !key);
        server->join();
        const auto received = server->received();
        // The script allows one connection, and it records the opening and the upload. So the
        // connection opened during the encoding is the one that carries the file, not a trial that
        // is thrown away.
        ASSERT_EQ(received.size(), 2U);
        const auto* call = std::get_if<AdminCall>(&received[1]);
        ASSERT_NE(call, nullptr);
        EXPECT_TRUE(std::holds_alternative<manage::admin::PublishSaved>(call->request));
    }
}

}  // namespace
}  // namespace zelto
