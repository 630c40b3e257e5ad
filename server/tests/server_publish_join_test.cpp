// A publisher's first join of the file it just sent: the real server welcomes it without the document,
// and its copy is what anyone joining gets; every other hello gets what it got before.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "raw_ws_client.hpp"
#include "server_engine_test.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/saved_publish.hpp"

namespace zelto::server {
namespace {

using test::AppLink;
using test::Seen;

// Pages, frames holding layers in an order, and a comment: every list's keys and the comments' authors
// are what the server could make otherwise.
std::shared_ptr<const Document> publish_join_doc() {
    Document d = doc_new_document("Held");
    const NodeId first = d.pages.at(0);
    const NodeId frame = *doc_create_node(d, first, FrameKind{}, "Card", 0, 0, 200, 100);
    for (int i = 0; i < 12; ++i)
        (void)doc_create_node(d, i % 3 == 0 ? first : frame, RectangleKind{}, "R" + std::to_string(i), i * 5, i, 10, 10);
    const NodeId second = *doc_add_page(d, "Second");
    (void)doc_create_node(d, second, EllipseKind{}, "Dot", 3, 4, 5, 6);
    Comment c;
    c.id = 7;
    c.page = first;
    c.x = 10;
    c.message = Message{"Owner", "look here", 1'700'000'000, 0, {}, {}};
    d.comments = std::vector<Comment>{c};
    return std::make_shared<const Document>(std::move(d));
}

// The file as the programs save it, for a publish in that form.
std::expected<std::vector<std::uint8_t>, std::string> publish_join_saved(const Document& d) {
    auto bytes = file_save_native(d, std::nullopt, {}, {});
    if (!bytes) return std::unexpected(format_error_display(bytes.error()));
    return std::move(*bytes);
}

class ServerPublishJoin : public test::ServerEngineTest {
protected:
    // Publishes without sharing; the owner's link joins as session 1. The file's edit link.
    std::string publish(AppLink& owner) {
        PublishOptions o;
        o.server = server_.url("?key=" + key_);
        o.name = "Held";
        o.user_name = "Owner";
        o.document = publish_join_doc();
        EXPECT_TRUE(owner.link.publish(1, o));
        welcomed(owner, 1);
        const auto* published = owner.first<net_event::Published>(1);
        return published ? published->file.edit : std::string();
    }

    // Whichever form the file went in, the publisher's copy is the file and edits go both ways.
    static void holds_the_file(AppLink& owner, const std::string& edit);

    // The welcome comes to the test behind the joined event.
    static void welcomed(AppLink& app, std::uint64_t session) {
        EXPECT_TRUE(app.until([&](const Seen&) { return app.welcome(session) != nullptr || app.failure(session); }));
        EXPECT_FALSE(app.failure(session)) << app.failure(session).value_or("");
    }

    // A hello on a connection of its own, and the server's first answer.
    std::optional<ServerMessage> raw_join(const Invite& invite, std::string version,
                                          std::optional<HelloRejoin> rejoin = std::nullopt) {
        zelto::test::RawGuest g(server_.port);
        if (!g.upgrade({}, "/?file=" + invite.file)) return std::nullopt;
        Hello hello = zelto::test::raw_hello(invite.token);
        hello.file = invite.file;
        hello.version = std::move(version);
        hello.rejoin = std::move(rejoin);
        g.send_msg(hello);
        return g.next_message();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, ServerPublishJoin, ::testing::Values("sqlite"));

// The store's form of a replica's copy of the file: every change that builds it, as the server keeps it.
StoreBytes snapshot_of(const ClientReplica& r) { return session_encode_snapshot(r.server).value_or(StoreBytes{}); }

void ServerPublishJoin::holds_the_file(AppLink& owner, const std::string& edit) {
    ASSERT_FALSE(edit.empty());
    const Welcome* mine = owner.welcome(1);
    ASSERT_NE(mine, nullptr);
    const auto* held = std::get_if<HeldCatchUp>(&mine->catch_up);
    ASSERT_NE(held, nullptr) << "the publisher was sent its own file";
    ASSERT_NE(held->doc, nullptr) << "the connection didn't put its copy in";

    AppLink ann;
    ASSERT_TRUE(ann.link.join(2, edit, "Ann"));
    welcomed(ann, 2);
    const Welcome* theirs = ann.welcome(2);
    ASSERT_NE(theirs, nullptr);
    ASSERT_TRUE(std::holds_alternative<SnapshotCatchUp>(theirs->catch_up));

    auto publisher = replica_from_welcome(ServerMessage{*mine});
    auto joiner = replica_from_welcome(ServerMessage{*theirs});
    ASSERT_TRUE(publisher) << collab_error_text(publisher.error());
    ASSERT_TRUE(joiner) << collab_error_text(joiner.error());
    EXPECT_EQ(publisher->seq, joiner->seq);
    EXPECT_FALSE(snapshot_of(*joiner).empty());
    EXPECT_TRUE(snapshot_of(*publisher) == snapshot_of(*joiner)) << "the publisher's copy isn't the file";
    ASSERT_EQ(publisher->server.positions.size(), joiner->server.positions.size());
    for (auto [id, key] : joiner->server.positions) {
        const std::string* k = publisher->server.positions.find(id);
        ASSERT_NE(k, nullptr) << id;
        EXPECT_EQ(*k, key) << id;
    }
    EXPECT_EQ(*publisher->local.doc.comments, *joiner->local.doc.comments);
    // Each makes new layers in its own space, above everything the file holds.
    EXPECT_NE(publisher->local.doc.next_id >> 32, joiner->local.doc.next_id >> 32);
    EXPECT_GE(publisher->id_floor, publisher->server.doc.next_id);

    // The publisher's edit straight after reaches the other member, and the other's reaches it.
    owner.rename_doc(1, "by the publisher", 1);
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.names(2) == std::vector<std::string>{"by the publisher"}; }));
    ann.rename_doc(2, "by Ann", 1);
    ASSERT_TRUE(owner.until([&](const Seen&) { return owner.names(1).size() == 2; }));
    EXPECT_EQ(owner.names(1).back(), "by Ann");
}

TEST_P(ServerPublishJoin, APublisherIsWelcomedWithoutItsFileAndHoldsWhatAJoinerIsSent) {
    AppLink owner;
    const std::string edit = publish(owner);
    holds_the_file(owner, edit);
}

// Sent as a save writes it, the server reads the file into the copy the publisher holds, and keeps the
// saved bytes as its row.
TEST_P(ServerPublishJoin, AFileSentAsItIsSavedIsTheCopyThePublisherHolds) {
    AppLink owner(publish_join_saved);
    const std::string edit = publish(owner);
    holds_the_file(owner, edit);
    auto invite = parse_invite_link(edit);
    ASSERT_TRUE(invite);
    // The row's first part as the server wrote it: the saved form, not changes it fell back to.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data_ + "/zelto-server.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT body FROM snapshot_parts WHERE file = ? ORDER BY part LIMIT 1", -1, &q, nullptr), SQLITE_OK);
    sqlite3_bind_text(q, 1, invite->file.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
    const StoreBytes row(blob, blob + sqlite3_column_bytes(q, 0));
    sqlite3_finalize(q);
    sqlite3_close(db);
    EXPECT_TRUE(stored_is_saved(row));
}

// Only a new member's claim of the version the file is at skips the document: an older app's hello, a
// claim of another version or one that isn't a number gets the file, a returning member its delta.
TEST_P(ServerPublishJoin, OnlyAClaimOfTheCurrentVersionSkipsTheFile) {
    AppLink owner;
    const std::string edit = publish(owner);
    auto invite = parse_invite_link(edit);
    ASSERT_TRUE(invite) << edit;

    enum class Want { snapshot, held, delta };
    struct Case {
        const char* version;
        Want at_start;
        Want after_an_edit;
    };
    const auto kind = [](const std::optional<ServerMessage>& m) -> std::optional<Want> {
        const auto* w = m ? std::get_if<Welcome>(&*m) : nullptr;
        if (!w) return std::nullopt;
        if (std::holds_alternative<HeldCatchUp>(w->catch_up)) return Want::held;
        if (std::holds_alternative<DeltaCatchUp>(w->catch_up)) return Want::delta;
        return Want::snapshot;
    };
    const auto cases = std::to_array<Case>({
        {"0.5.1 signals hosting secrets", Want::snapshot, Want::snapshot},
        {"0.5.1 signals hosting secrets held:0", Want::held, Want::snapshot},
        {"0.5.1 held:1 signals", Want::snapshot, Want::held},
        {"0.5.1 held:0 held:1", Want::snapshot, Want::snapshot},
        {"0.5.1 held: held:x held:-1 held:0x0", Want::snapshot, Want::snapshot},
        {"0.5.1 held:00", Want::held, Want::snapshot},
        {"0.5.1 xheld:0", Want::snapshot, Want::snapshot},
    });
    for (const Case& c : cases) EXPECT_EQ(kind(raw_join(*invite, c.version)), c.at_start) << c.version;

    // Seq 1 now: the publisher's copy is no longer the file.
    owner.rename_doc(1, "edited", 1);
    ASSERT_TRUE(owner.until([&](const Seen&) { return owner.names(1).size() == 1; }));
    for (const Case& c : cases) EXPECT_EQ(kind(raw_join(*invite, c.version)), c.after_an_edit) << c.version;

    // A member coming back with its place is caught up from where it stood, whatever it claims.
    const Welcome* w = owner.welcome(1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->secret);
    owner.link.close_session(1);
    const HelloRejoin back{w->session, 0, w->client_id, w->secret};
    EXPECT_EQ(kind(raw_join(*invite, "0.5.1 secrets held:1", back)), Want::delta);
}

}  // namespace
}  // namespace zelto::server
