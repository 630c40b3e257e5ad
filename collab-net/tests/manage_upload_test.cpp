#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_server.hpp"
#include "tls_test_certs.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"

namespace zelto {
namespace {

using test::expect_msg;
using test::FakeServer;
using test::hold_open;
using test::send_msg;
namespace answer = manage::answer;

using test::admin_answer;

manage::NewLink link_with(std::string token) { return test::test_new_link("l", std::move(token)); }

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
         "the server didn't say where the file is"},
        {"failed", std::nullopt,
         {expect_msg(), send_msg(Hosting{terms}), expect_msg(), send_msg(admin_answer(answer::Failed{"too big"}))},
         "too big"},
        {"older server", std::nullopt, {expect_msg(), send_msg(Refused{"that message couldn't be read"}), hold_open()},
         " takes files only with its key (it is older than this app): add ?key=… to the address"},
    };
    for (const bool secure : {false, true}) {
        for (const UploadCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (secure ? " wss" : " ws"));
            FakeServer server({c.script}, secure ? &pki.loopback : nullptr);
            const ManageTarget t{server.address(), net::NetLimits{}, std::chrono::seconds(5), &pki.config};
            auto up = manage_upload(t, c.key, "Poster", doc);
            if (!c.failure.empty()) {
                ASSERT_FALSE(up);
                const std::string& text = up.error().text;
                EXPECT_TRUE(text == c.failure || text == server_display_text(t.server) + c.failure) << text;
                continue;
            }
            ASSERT_TRUE(up) << up.error().text;
            EXPECT_EQ(up->file.file, "f7");
            EXPECT_EQ(up->file.name, "Poster");
            EXPECT_EQ(up->file.server, server_display_text(t.server));
            EXPECT_EQ(up->file.edit, invite_app_link(Invite{t.server, "f7", "et", std::nullopt}));
            EXPECT_EQ(up->file.view, invite_app_link(Invite{t.server, "f7", "vt", std::nullopt}));
            EXPECT_EQ(up->join_token, "et");
            if (c.key) {
                EXPECT_EQ(up->file.owner, std::nullopt);
                EXPECT_EQ(up->file.expires, std::nullopt);
                EXPECT_EQ(up->host, std::nullopt);
            } else {
                EXPECT_EQ(up->file.owner, "own");
                EXPECT_EQ(up->file.expires, 99U);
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

}  // namespace
}  // namespace zelto
