// The real server program over loopback, the app's own network link as every client.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "server_engine_test.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {
namespace {

using test::AppLink;
using test::Seen;
using test::ServerProcess;

std::shared_ptr<const Document> sessions_test_doc(std::string name) {
    return std::make_shared<const Document>(doc_new_document(std::move(name)));
}

// The same sessions on each storage engine.
class ServerSessions : public test::ServerEngineTest {
protected:
    // Publishes with the key and shares; the owner's link stays joined as session 1.
    std::pair<SharedLink, SharedLink> publish_shared(AppLink& owner) {
        PublishOptions o;
        o.server = server_.url("?key=" + key_);
        o.name = "Poster";
        o.user_name = "Owner";
        o.document = sessions_test_doc("Poster");
        o.share = true;
        EXPECT_TRUE(owner.link.publish(1, o));
        EXPECT_TRUE(owner.until([&](const Seen&) { return owner.joined(1) || owner.failure(1); }))
            << owner.failure(1).value_or("");
        EXPECT_FALSE(owner.failure(1)) << *owner.failure(1);
        const auto* shared = owner.first<net_event::Shared>(1);
        if (shared == nullptr || !shared->outcome) {
            ADD_FAILURE() << "not shared";
            return {};
        }
        return *shared->outcome;
    }

};

INSTANTIATE_TEST_SUITE_P(Engines, ServerSessions, ::testing::Values("sqlite", "postgresql"));

TEST_P(ServerSessions, PublishShareJoinByLinkAndCodeEditLeaveAndRejoin) {
    AppLink owner;
    const auto [edit, view] = publish_shared(owner);
    ASSERT_TRUE(edit.code) << "the edit link came without a join code";
    ASSERT_TRUE(view.code);
    EXPECT_NE(*edit.code, *view.code);
    EXPECT_NE(edit.link.find("zelto://join?"), std::string::npos);

    AppLink ann;
    AppLink bob;
    ASSERT_TRUE(ann.link.join(2, edit.link, "Ann"));
    ASSERT_TRUE(bob.link.join(3, server_.url("?code=" + *edit.code), "Bob"));
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.joined(2) || ann.failure(2); }));
    ASSERT_TRUE(bob.until([&](const Seen&) { return bob.joined(3) || bob.failure(3); }));
    ASSERT_FALSE(ann.failure(2)) << *ann.failure(2);
    ASSERT_FALSE(bob.failure(3)) << *bob.failure(3);
    EXPECT_FALSE(bob.first<net_event::Joined>(3)->info.view_only);

    ann.rename_doc(2, "by Ann", 1);
    ASSERT_TRUE(bob.until([&](const Seen&) { return bob.names(3) == std::vector<std::string>{"by Ann"}; }));
    ASSERT_TRUE(owner.until([&](const Seen&) { return owner.names(1) == std::vector<std::string>{"by Ann"}; }));
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.names(2) == std::vector<std::string>{"by Ann"}; }));

    // Ann leaves where she stood; Bob edits twice; Ann comes back from there.
    const Welcome* first = ann.welcome(2);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->secret) << "the welcome gave no rejoin secret";
    const ResumePoint resume{first->session, ann.accepted(2).back().seq, first->client_id, first->secret};
    ann.link.close_session(2);
    bob.rename_doc(3, "by Bob 1", 1);
    bob.rename_doc(3, "by Bob 2", 2);
    ASSERT_TRUE(owner.until([&](const Seen&) { return owner.names(1).size() == 3; }));

    // Someone who knows Ann's place but not her secret joins as someone new, with the whole file.
    AppLink mal;
    for (const std::optional<std::string>& forged : {std::optional<std::string>{}, std::optional<std::string>{"00"}}) {
        const std::uint64_t s = forged ? 2 : 1;
        ASSERT_TRUE(mal.link.join_with(s, edit.link, "Mal", ResumePoint{resume.session, resume.seq, resume.client_id, forged}));
        ASSERT_TRUE(mal.until([&](const Seen&) { return mal.welcome(s) != nullptr || mal.failure(s); }));
        ASSERT_NE(mal.welcome(s), nullptr) << mal.failure(s).value_or("");
        EXPECT_NE(mal.welcome(s)->client_id, resume.client_id);
        EXPECT_TRUE(std::holds_alternative<SnapshotCatchUp>(mal.welcome(s)->catch_up));
        mal.link.close_session(s);
    }

    ASSERT_TRUE(ann.link.join_with(4, edit.link, "Ann", resume));
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.welcome(4) != nullptr || ann.failure(4); }));
    const Welcome* back = ann.welcome(4);
    ASSERT_NE(back, nullptr) << ann.failure(4).value_or("");
    EXPECT_EQ(back->client_id, resume.client_id);
    const auto* delta = std::get_if<DeltaCatchUp>(&back->catch_up);
    ASSERT_NE(delta, nullptr) << "a rejoin got the whole file again";
    ASSERT_EQ(delta->batches.size(), 2U);
    EXPECT_EQ(delta->batches[0].seq, resume.seq + 1);
    EXPECT_EQ(delta->batches[1].author, bob.welcome(3)->client_id);
}

TEST_P(ServerSessions, ViewLinkGuestIsRefusedEdits) {
    AppLink owner;
    const auto [edit, view] = publish_shared(owner);
    AppLink viewer;
    ASSERT_TRUE(viewer.link.join(2, view.link, "Vera"));
    // The welcome comes just after the joined event.
    ASSERT_TRUE(viewer.until([&](const Seen&) { return viewer.welcome(2) != nullptr || viewer.failure(2); }));
    ASSERT_FALSE(viewer.failure(2)) << *viewer.failure(2);
    EXPECT_TRUE(viewer.first<net_event::Joined>(2)->info.view_only);
    EXPECT_EQ(viewer.welcome(2)->access, Access::view);
    viewer.rename_doc(2, "vandal", 1);
    ASSERT_TRUE(viewer.until([&](const Seen&) { return viewer.reject(2) != nullptr; }));
    EXPECT_NE(viewer.reject(2)->reason.find("view"), std::string::npos) << viewer.reject(2)->reason;
    // The owner's next edit is the file's first batch: the viewer's never got in.
    owner.rename_doc(1, "by Owner", 1);
    ASSERT_TRUE(viewer.until([&](const Seen&) { return !viewer.accepted(2).empty(); }));
    EXPECT_EQ(viewer.names(2), std::vector<std::string>{"by Owner"});
    EXPECT_EQ(viewer.accepted(2).front().seq, 1U);

    // The view link's join code admits a viewer too, never an editor.
    ASSERT_TRUE(view.code);
    AppLink by_code;
    ASSERT_TRUE(by_code.link.join(3, server_.url("?code=" + *view.code), "Vic"));
    ASSERT_TRUE(by_code.until([&](const Seen&) { return by_code.joined(3) || by_code.failure(3); }));
    ASSERT_FALSE(by_code.failure(3)) << *by_code.failure(3);
    EXPECT_TRUE(by_code.first<net_event::Joined>(3)->info.view_only);

    // A viewer may report the file; the report is kept for the operator with the link and the
    // address it came by.
    viewer.link.send(2, Report{"not what it says"});
    ASSERT_TRUE(viewer.until([&](const Seen&) { return viewer.first<net_event::Reported>(2) != nullptr; }));
    EXPECT_FALSE(viewer.first<net_event::Reported>(2)->error) << *viewer.first<net_event::Reported>(2)->error;
    auto store = pg_ ? open_postgres_store(pg_->url()) : open_sqlite_store(data_ + "/zelto-server.db");
    ASSERT_TRUE(store) << store.error();
    auto reports = (*store)->reports();
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->size(), 1U);
    EXPECT_EQ(reports->front().reason, "not what it says");
    EXPECT_FALSE(reports->front().link.empty());
    EXPECT_EQ(reports->front().ip, "127.0.0.1");
}

TEST_P(ServerSessions, EveryAcceptedBatchSurvivesAKillAndARestart) {
    AppLink owner;
    const auto [edit, view] = publish_shared(owner);
    AppLink ann;
    ASSERT_TRUE(ann.link.join(2, edit.link, "Ann"));
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.joined(2) || ann.failure(2); }));
    ASSERT_FALSE(ann.failure(2));
    constexpr std::uint64_t kSent = 40;
    for (std::uint64_t i = 1; i <= kSent; ++i) ann.rename_doc(2, fmt::format("edit {}", i), i);
    ASSERT_TRUE(ann.until([&](const Seen&) { return ann.accepted(2).size() >= 5; }));
    server_.run->stop(SIGKILL);
    // What Ann saw accepted, taken once the server is gone: nothing more can come.
    const std::vector<Accepted> seen = ann.accepted(2);
    ASSERT_NE(ann.welcome(2), nullptr);
    const Welcome first_welcome = *ann.welcome(2);
    const Welcome* w = &first_welcome;
    const std::uint16_t port = server_.port;
    ann.link.close_session(2);
    owner.link.close_session(1);

    auto again = start_server(data_, "", port);
    ASSERT_TRUE(again);
    server_ = std::move(*again);
    AppLink back;
    ASSERT_TRUE(back.link.join_with(3, edit.link, "Ann", ResumePoint{w->session, 0, w->client_id, w->secret}));
    ASSERT_TRUE(back.until([&](const Seen&) { return back.welcome(3) != nullptr || back.failure(3); }));
    ASSERT_NE(back.welcome(3), nullptr) << back.failure(3).value_or("");
    // A copy: polling again may move what the link reported.
    const Welcome reopened_copy = *back.welcome(3);
    const Welcome* reopened = &reopened_copy;
    EXPECT_EQ(reopened->session, w->session);
    EXPECT_GE(reopened->seq, seen.back().seq);
    const auto* delta = std::get_if<DeltaCatchUp>(&reopened->catch_up);
    ASSERT_NE(delta, nullptr);
    ASSERT_GE(delta->batches.size(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(delta->batches[i].seq, seen[i].seq);
        EXPECT_EQ(delta->batches[i].batch_id, seen[i].batch_id);
        EXPECT_EQ(delta->batches[i].author, seen[i].author);
    }
    // The guest carries on where the file stands; what it resends after its last stored batch goes in.
    EXPECT_EQ(reopened->processed.last_batch, delta->batches.back().batch_id);
    back.rename_doc(3, "after the restart", kSent + 1);
    ASSERT_TRUE(back.until([&](const Seen&) { return !back.accepted(3).empty(); }));
    EXPECT_EQ(back.accepted(3).back().seq, reopened->seq + 1);
}

// A disk that fills up mid-session (the server's files may grow no further): the guests are told with a
// sentence, the server keeps answering, and every change acknowledged before is there once it has room.
TEST_P(ServerSessions, AFullDiskRefusesWithASentenceAndLosesNothingAcknowledged) {
    if (GetParam() == "postgresql") GTEST_SKIP() << "PostgreSQL's files are its own server's (its loss is tested apart)";
    server_.run->stop(SIGTERM);
    auto limited = start_server(data_, "", 0, std::uint64_t{3} << 20);
    ASSERT_TRUE(limited);
    server_ = std::move(*limited);
    AppLink owner;
    const auto [edit, view] = publish_shared(owner);
    AppLink ann;
    ASSERT_TRUE(ann.link.join(2, edit.link, "Ann"));
    ASSERT_TRUE(ann.settled(2));
    ASSERT_FALSE(ann.failure(2));
    // Each name is 64 KB: within 3 MB the log runs out of room. The guest is closed (and tries again)
    // instead of hearing of a change that wasn't stored.
    auto dropped = [&] {
        for (const auto& [id, e] : ann.polled.seen)
            if (const auto* st = std::get_if<net_event::Status>(&e); st != nullptr && id == 2)
                if (std::holds_alternative<status::Reconnecting>(st->status) || std::holds_alternative<status::Failed>(st->status))
                    return true;
        return false;
    };
    std::uint64_t sent = 0;
    while (!dropped() && sent < 200) {
        ++sent;
        ann.rename_doc(2, fmt::format("{:06}", sent) + std::string(64 << 10, 'x'), sent);
        ASSERT_TRUE(ann.until([&](const Seen&) { return ann.accepted(2).size() >= sent || dropped(); }));
    }
    ASSERT_TRUE(dropped()) << "the disk never filled";
    // What comes back while the disk is full is a sentence, never an acceptance.
    const std::size_t kept = ann.accepted(2).size();
    EXPECT_EQ(kept, sent - 1);
    ann.link.close_session(2);
    const std::vector<Accepted> seen = ann.accepted(2);
    ASSERT_FALSE(seen.empty());
    // The server still answers: not ok while its store's writes fail, ok once a write of nothing goes
    // through (the log may have room for it again).
    const std::string health = test::http_get(server_.port, "/healthz");
    EXPECT_TRUE(health.find(" 503 ") != std::string::npos || health.find(" 200 ") != std::string::npos) << health;

    // With room again, the file holds every change Ann saw accepted, the last one on top.
    const std::uint16_t port = server_.port;
    server_.run->stop(SIGTERM);
    auto roomy = start_server(data_, "", port);
    ASSERT_TRUE(roomy);
    server_ = std::move(*roomy);
    AppLink back;
    ASSERT_TRUE(back.link.join(3, edit.link, "Ann"));
    ASSERT_TRUE(back.until([&](const Seen&) { return back.welcome(3) != nullptr || back.failure(3); }));
    ASSERT_NE(back.welcome(3), nullptr) << back.failure(3).value_or("");
    EXPECT_GE(back.welcome(3)->seq, seen.back().seq);
    back.rename_doc(3, "with room", 1);
    ASSERT_TRUE(back.until([&](const Seen&) { return !back.accepted(3).empty() || back.failure(3); }));
    EXPECT_FALSE(back.failure(3));
}

TEST_P(ServerSessions, PublishWithoutTheKeyThenRenameLinksRemoveAndCheck) {
    auto server = start_server(dir_.path + "/open", "open = true\noperator = Test rig\nidle_secs = 3600\n");
    ASSERT_TRUE(server);
    AppLink app;
    PublishOptions o;
    o.server = server->url();
    o.name = "Flyer";
    o.user_name = "Ann";
    o.document = sessions_test_doc("Flyer");
    ASSERT_TRUE(app.link.publish(1, o));
    ASSERT_TRUE(app.until([&](const Seen&) { return app.joined(1) || app.failure(1); }));
    ASSERT_FALSE(app.failure(1)) << *app.failure(1);
    const auto* hosting = app.first<net_event::Hosting>(1);
    ASSERT_NE(hosting, nullptr);
    EXPECT_TRUE(hosting->info.open);
    EXPECT_EQ(hosting->info.operator_name, "Test rig");
    EXPECT_EQ(hosting->info.idle_secs, 3600U);
    const PublishedFile file = app.first<net_event::Published>(1)->file;
    ASSERT_TRUE(file.owner);
    ASSERT_TRUE(file.expires);
    app.link.close_session(1);

    const std::string url = server->url();
    auto owned = [&](std::string token) {
        auto r = app.link.manage_own_file(url, "", "", manage::admin::CheckFiles{{{file.file, std::move(token)}}});
        EXPECT_TRUE(r) << r.error().text;
        return r && r->second ? std::get<manage::answer::Owned>(*r->second).files.at(0) : std::nullopt;
    };
    auto failed = [](const OwnerOutcome& r) -> std::string {
        if (!r) return r.error().text;
        if (!r->second) return "no answer";
        const auto* f = std::get_if<manage::answer::Failed>(&*r->second);
        return f ? f->reason : std::string();
    };

    auto renamed = app.link.manage_own_file(url, file.file, *file.owner, manage::admin::Rename{file.file, "Flyer 2"});
    EXPECT_EQ(failed(renamed), "");
    auto state = owned(*file.owner);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->name, "Flyer 2");
    EXPECT_EQ(state->links.size(), 2U);
    EXPECT_FALSE(owned("forged-owner-token-0123456789"));

    // A forged owner token manages nothing, not even with the right file id.
    for (const manage::AdminRequest& r : std::vector<manage::AdminRequest>{
             manage::admin::Rename{file.file, "mine now"}, manage::admin::Remove{file.file},
             manage::admin::CreateLink{file.file, Access::edit, ""}, manage::admin::Links{file.file}}) {
        auto got = app.link.manage_own_file(url, file.file, "forged-owner-token-0123456789", r);
        EXPECT_NE(failed(got).find("owner token"), std::string::npos) << failed(got);
    }
    EXPECT_EQ(owned(*file.owner)->name, "Flyer 2");

    auto links = app.link.link_request(url, file.file, *file.owner, state->links, true);
    ASSERT_TRUE(links) << links.error().text;
    ASSERT_TRUE(*links);
    EXPECT_TRUE((*links)->first.code);
    EXPECT_EQ(owned(*file.owner)->links.size(), 2U);
    // Revoking links that are gone already is no failure.
    auto again = app.link.link_request(url, file.file, *file.owner, state->links, false);
    EXPECT_TRUE(again) << again.error().text;

    AppLink guest;
    ASSERT_TRUE(guest.link.join(2, (*links)->first.link, "Bob"));
    ASSERT_TRUE(guest.until([&](const Seen&) { return guest.joined(2) || guest.failure(2); }));
    ASSERT_FALSE(guest.failure(2));

    // Revoking a link turns out whoever came by it, and it opens nothing afterwards.
    AppLink viewer;
    ASSERT_TRUE(viewer.link.join(3, (*links)->second.link, "Vic"));
    ASSERT_TRUE(viewer.until([&](const Seen&) { return viewer.joined(3) || viewer.failure(3); }));
    ASSERT_FALSE(viewer.failure(3));
    auto revoked = app.link.link_request(url, file.file, *file.owner, {(*links)->second.id}, false);
    ASSERT_TRUE(revoked) << revoked.error().text;
    ASSERT_TRUE(viewer.until([&](const Seen&) { return viewer.failure(3).has_value(); }));
    EXPECT_NE(viewer.failure(3)->find("revoked"), std::string::npos) << *viewer.failure(3);
    ASSERT_TRUE(viewer.link.join(4, (*links)->second.link, "Vic"));
    ASSERT_TRUE(viewer.until([&](const Seen&) { return viewer.joined(4) || viewer.failure(4); }));
    ASSERT_TRUE(viewer.failure(4));
    EXPECT_NE(viewer.failure(4)->find("wrong session token"), std::string::npos) << *viewer.failure(4);
    EXPECT_FALSE(guest.failure(2));

    auto removed = app.link.manage_own_file(url, file.file, *file.owner, manage::admin::Remove{file.file});
    EXPECT_EQ(failed(removed), "");
    EXPECT_FALSE(owned(*file.owner));
    // The guest in it hears that the file went.
    ASSERT_TRUE(guest.until([&](const Seen&) { return guest.failure(2).has_value(); }));
    EXPECT_NE(guest.failure(2)->find("removed"), std::string::npos) << *guest.failure(2);
}

}  // namespace
}  // namespace zelto::server
