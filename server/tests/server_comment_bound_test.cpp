// A comment the server won't keep reaches its writer as a refusal naming why, and never the others or
// the stored file.
#include <gtest/gtest.h>

#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/document.hpp"

namespace zelto::server {
namespace {

// The change that adds thread `id` by `author` to `doc`.
ChangeOp comment_put(Document& doc, std::uint64_t id, std::string author) {
    Comment c;
    c.id = id;
    c.page = doc.pages.at(0);
    c.message.author = std::move(author);
    c.message.text = "Thread " + std::to_string(id);
    c.message.created = 10;
    doc.comments.mut().push_back(std::move(c));
    return ChangePut{EntryComment{id}, *collab_entry_value(doc, EntryComment{id})};
}

TEST(ServerCommentBound, ACommentPastTheBoundIsRefusedToItsWriter) {
    test::TempDir dir;
    const std::string data = dir.path + "/data";
    auto key = test::server_key_of(data);
    ASSERT_TRUE(key);
    auto server = test::start_configured(data, "max_comments_per_file = 1\n");
    ASSERT_TRUE(server);
    ManageTarget t;
    t.server = ServerAddress{"127.0.0.1:" + std::to_string(server->port), "/", false};
    Document doc = doc_new_document("Bound");
    auto up = manage_upload(t, *key, "Bound", doc);
    ASSERT_TRUE(up) << up.error().text;
    const std::string link = invite_ws_link(Invite{t.server, up->join_file, up->join_token, std::nullopt});

    test::ServerTestApp ann;
    ASSERT_TRUE(ann.link.join(1, link, "Ann"));
    ASSERT_TRUE(ann.settled(1));
    ASSERT_FALSE(ann.failure(1)) << *ann.failure(1);
    ASSERT_TRUE(ann.until([&](const test::AppSeen&) { return ann.welcome(1) != nullptr; }));
    const std::uint64_t base = ann.welcome(1)->seq;
    const std::uint64_t ids = std::uint64_t{ann.welcome(1)->client_id} << 32;
    ann.link.send(1, ClientChanges{{comment_put(doc, ids + 1, "Ann")}, base, 1});
    ASSERT_TRUE(ann.until([&](const test::AppSeen&) { return !ann.accepted(1).empty() || ann.reject(1); }));
    ASSERT_EQ(ann.reject(1), nullptr) << ann.reject(1)->reason;
    ann.link.send(1, ClientChanges{{comment_put(doc, ids + 2, "Ann")}, ann.accepted(1).back().seq, 2});
    ASSERT_TRUE(ann.until([&](const test::AppSeen&) { return ann.reject(1) != nullptr; }));
    EXPECT_EQ(ann.reject(1)->batch_id, 2U);
    EXPECT_EQ(ann.reject(1)->reason, "this file has 1 comments, the most this server keeps for one file");

    // Someone joining later is sent the one thread the server kept.
    test::ServerTestApp bo;
    ASSERT_TRUE(bo.link.join(1, link, "Bo"));
    ASSERT_TRUE(bo.settled(1));
    ASSERT_TRUE(bo.until([&](const test::AppSeen&) { return bo.welcome(1) != nullptr; }));
    const auto* snapshot = std::get_if<SnapshotCatchUp>(&bo.welcome(1)->catch_up);
    ASSERT_NE(snapshot, nullptr);
    std::size_t threads = 0;
    for (const ChangeOp& op : snapshot->list())
        if (const auto* put = std::get_if<ChangePut>(&op); put && std::holds_alternative<EntryComment>(put->entry)) ++threads;
    EXPECT_EQ(threads, 1U);
}

}  // namespace
}  // namespace zelto::server
