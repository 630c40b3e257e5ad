// What a link holder or a stranger can make the server do on either store: ids that name one file
// two ways, storage that grows without bound, codes and database files an attacker could read.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "forwarded_exchange.hpp"
#include "raw_ws_client.hpp"
#include "server_engine_test.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/manage/manage_requests.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {
namespace {

namespace answer = manage::answer;

class ServerHardening : public test::ServerEngineTest {
protected:
    ManageTarget target() const {
        ManageTarget t;
        t.server = ServerAddress{"127.0.0.1:" + std::to_string(server_.port), "/", false};
        return t;
    }
    // A file published with the key: its id and edit link's token.
    answer::Published publish(const std::string& name = "Poster") {
        auto changes = collab_snapshot_changes(collab_doc_from_document(doc_new_document(name)));
        EXPECT_TRUE(changes);
        auto got = manage_with_key(target(), key_, {manage::admin::Publish{name, changes.value_or(std::vector<ChangeOp>{})}});
        EXPECT_TRUE(got) << got.error().text;
        const auto* p = got ? std::get_if<answer::Published>(&got->at(0)) : nullptr;
        EXPECT_NE(p, nullptr);
        return p != nullptr ? *p : answer::Published{};
    }
    // The first answer to `m` on a connection of its own to `upgrade`, as a short text.
    std::string first_answer(const ClientMessage& m, const std::string& upgrade = "/") const {
        const auto got = test::forwarded_exchange(server_.port, "", {m}, upgrade);
        if (got.empty()) return "nothing";
        if (const auto* r = std::get_if<Refused>(&got[0])) return "refused: " + r->reason;
        if (std::holds_alternative<Welcome>(got[0])) return "welcome";
        if (const auto* r = std::get_if<Resolved>(&got[0])) return "resolved " + r->file;
        if (const auto* l = std::get_if<LibraryReply>(&got[0])) {
            if (const auto* f = std::get_if<manage::library::Failed>(&*l->answer)) return "library failed: " + f->reason;
            return "library ready";
        }
        return "other";
    }
    // A join code for the file's edit link, made with the key, and its expiry as the server gave it.
    answer::Code join_code_answer(const answer::Published& p) const {
        auto got = manage_with_key(target(), key_, {manage::admin::JoinCode{p.file.id, p.edit.link.id}});
        EXPECT_TRUE(got) << got.error().text;
        const auto* c = got ? std::get_if<answer::Code>(&got->at(0)) : nullptr;
        EXPECT_NE(c, nullptr);
        return c != nullptr ? *c : answer::Code{};
    }
    std::string join_code(const answer::Published& p) const { return join_code_answer(p).code; }
    // The store the server keeps, opened beside it.
    std::unique_ptr<ServerStore> store() const {
        auto s = pg_ ? open_postgres_store(pg_->url()) : open_sqlite_store(data_ + "/zelto-server.db");
        EXPECT_TRUE(s) << s.error();
        return s ? std::move(*s) : nullptr;
    }
    // The answer to one request made with the key, as a short text.
    std::string keyed(manage::AdminRequest r) const {
        auto got = manage_with_key(target(), key_, {std::move(r)});
        if (!got) return "error: " + got.error().text;
        if (const auto* f = std::get_if<answer::Failed>(&got->at(0))) return "failed: " + f->reason;
        return "done";
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, ServerHardening, ::testing::Values("sqlite", "postgresql"));

TEST_P(ServerHardening, IdsAndNamesWithControlCharactersNameNoFile) {
    const answer::Published p = publish();
    const std::string id = p.file.id;
    const std::string token = p.edit.token;
    ASSERT_FALSE(id.empty());
    const std::string refused = "refused: " + std::string(kControlCharacters);
    struct Case {
        const char* what;
        std::string file;
        std::string upgrade;
    };
    const std::vector<Case> cases = {
        {"a NUL after the id, named in the upgrade too", id + std::string(1, '\0'), "/?file=" + id + "%00"},
        {"a NUL after the id", id + std::string(1, '\0'), "/"},
        {"a line feed after the id", id + "\n", "/?file=" + id + "%0A"},
        {"a control character before the id", "\x01" + id, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(first_answer(Hello{std::nullopt, c.file, token, "Eve", "#ff0000", "0.5.1", 2}, c.upgrade), refused);
        EXPECT_EQ(first_answer(LibraryHello{2, c.file, token, "0.5.1"}), refused);
    }
    // The file's one session takes a guest under its own id.
    EXPECT_EQ(first_answer(Hello{std::nullopt, id, token, "Ann", "#00ff00", "0.5.1", 2}, "/?file=" + id), "welcome");
    // Names and labels are refused the same way; a NUL never reaches either store.
    const std::string failed = "failed: " + std::string(kControlCharacters);
    EXPECT_EQ(keyed(manage::admin::Rename{id, std::string("a\0b", 3)}), failed);
    EXPECT_EQ(keyed(manage::admin::CreateLink{id, Access::view, "tab\there"}), failed);
    EXPECT_EQ(keyed(manage::admin::Links{id + std::string(1, '\0')}), failed);
    EXPECT_EQ(keyed(manage::admin::Rename{id, "Fine name"}), "done");
}

std::string hardening_file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_P(ServerHardening, JoinCodesAreKeptAsDigestsAndEndWithTheirLinkOrTheirTime) {
    const answer::Published p = publish();
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const answer::Code given = join_code_answer(p);
    const auto after = std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::string code = given.code;
    ASSERT_EQ(code.size(), 9U);
    // Its expiry goes with it: the time it was made and the server's seven days.
    const auto unix_secs = [](auto t) { return static_cast<std::uint64_t>(t.time_since_epoch().count()); };
    ASSERT_TRUE(given.expires);
    EXPECT_GE(*given.expires, unix_secs(before) + 7 * 24 * 3600);
    EXPECT_LE(*given.expires, unix_secs(after) + 7 * 24 * 3600);
    EXPECT_EQ(first_answer(Resolve{2, "0.5.1", code}), "resolved " + p.file.id);
    // Nothing the server keeps holds the code itself: reading its database joins no one.
    auto kept = store();
    ASSERT_TRUE(kept);
    auto codes = kept->codes(p.file.id);
    ASSERT_TRUE(codes);
    ASSERT_EQ(codes->size(), 1U);
    EXPECT_EQ(codes->front().code, secret_digest(code));
    if (!pg_) {
        for (const char* part : {"", "-wal"})
            EXPECT_EQ(hardening_file_text(data_ + "/zelto-server.db" + part).find(code), std::string::npos) << part;
    }

    // A revoked link's code joins no more.
    const std::string gone = join_code(p);
    ASSERT_EQ(keyed(manage::admin::Revoke{p.file.id, p.edit.link.id}), "done");
    EXPECT_EQ(first_answer(Resolve{2, "0.5.1", gone}), "refused: no file has that join code (check it, or ask for a new one)");

    // Codes of a server that keeps them a second end once it has passed: the code's token stops
    // opening the library once the clock is a second past the code's making, at the latest.
    server_.run->stop(SIGTERM);
    auto brief = start_server(data_, "code_secs = 1\n");
    ASSERT_TRUE(brief);
    server_ = std::move(*brief);
    const answer::Published q = publish("Brief");
    const std::string brief_code = join_code(q);
    const std::string token = join_code_token(key_, brief_code);
    const auto made = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::this_thread::sleep_until(made + std::chrono::seconds(1));
    EXPECT_EQ(first_answer(LibraryHello{2, q.file.id, token, "0.5.1"}), "library failed: wrong link token for this file's library");
    // The code admits nobody new, and says why; the token it gave while it joined stays a member's
    // token for the live session (server_identity_test), until its link is revoked. Whoever holds the
    // token and proves no member's key is refused, sent nothing of the file: a guest that can't prove
    // before its welcome at once, one that can after a welcome that holds everything back.
    EXPECT_EQ(first_answer(Resolve{2, "0.5.1", brief_code}), "refused: this join code has expired: ask for a new one");
    const std::string members_only = "refused: " + std::string(kCodeMembersOnly);
    const Hello older{std::nullopt, q.file.id, token, "Ben", "#00ff00", "0.5.1", 2};
    EXPECT_EQ(first_answer(older, "/?file=" + q.file.id), members_only);
    Hello placed = older;
    placed.version = "0.5.1 signals secrets identity-place";
    EXPECT_EQ(first_answer(placed, "/?file=" + q.file.id), members_only);
    Hello proving = older;
    proving.version = "0.5.1 signals secrets identity-place proof-first";
    const Identify forged{std::vector<std::uint8_t>(32, 7), std::vector<std::uint8_t>(64, 9), "127.0.0.1:" + std::to_string(server_.port), ""};
    const struct {
        const char* what;
        ClientMessage then;
    } newcomers[] = {
        {"a proof that doesn't hold", forged},
        {"no proof but presence", ClientPresence{}},
    };
    for (const auto& n : newcomers) {
        SCOPED_TRACE(n.what);
        const auto got = test::forwarded_exchange(server_.port, "", {proving, n.then}, "/?file=" + q.file.id);
        ASSERT_EQ(got.size(), 2U);
        const auto* held = std::get_if<Welcome>(&got[0]);
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(collab_welcome_holds_back(*held));
        EXPECT_EQ(held->session, 0U);
        EXPECT_TRUE(held->peers.empty());
        const auto* snapshot = std::get_if<SnapshotCatchUp>(&held->catch_up);
        EXPECT_TRUE(snapshot && snapshot->list().empty());
        const auto* no = std::get_if<Refused>(&got[1]);
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(no->reason, kCodeMembersOnly);
    }
    ASSERT_EQ(keyed(manage::admin::Revoke{q.file.id, q.edit.link.id}), "done");
    EXPECT_EQ(first_answer(older, "/?file=" + q.file.id), "refused: wrong session token");
}

TEST_P(ServerHardening, TheLogHasALineForEachPublishJoinAndRefusalAndNoSecret) {
    server_.run->stop(SIGTERM);
    auto logged = start_server(data_, "", 0, 0, true);
    ASSERT_TRUE(logged);
    server_ = std::move(*logged);
    const answer::Published p = publish();
    const std::string code = join_code(p);
    EXPECT_EQ(first_answer(Hello{std::nullopt, p.file.id, p.edit.token, "Ann", "#00ff00", "0.5.1", 2}, "/?file=" + p.file.id),
              "welcome");
    EXPECT_EQ(first_answer(Hello{std::nullopt, p.file.id, "not-a-token", "Eve", "#ff0000", "0.5.1", 2}), "refused: wrong session token");
    EXPECT_EQ(keyed(manage::admin::Rename{p.file.id, "tab\there"}), "failed: " + std::string(kControlCharacters));
    const std::vector<std::string> wanted = {
        fmt::format("zelto-server: file {} published with the key from 127.0.0.1", p.file.id),
        fmt::format("zelto-server: file {} opened from storage", p.file.id),
        fmt::format("zelto-server: file {}: Ann joined by edit link {} from 127.0.0.1", p.file.id, p.edit.link.id),
        "refused: wrong session token",
        "a request was refused: " + std::string(kControlCharacters),
    };
    std::string log;
    std::size_t found = 0;
    while (found < wanted.size()) {
        auto line = server_.run->line();
        if (!line) break;
        log += *line + "\n";
        if (line->find(wanted[found]) != std::string::npos) ++found;
    }
    EXPECT_EQ(found, wanted.size()) << log;
    for (const std::string& secret : {key_, p.edit.token, p.view.token, code}) EXPECT_EQ(log.find(secret), std::string::npos) << log;
}

// A file at its cap turns the next guest away with the cap, and the operator sees it: a line and the
// capacity counter, for each one turned away.
TEST_P(ServerHardening, AFullFilesRefusalsAreLoggedAndCounted) {
    server_.run->stop(SIGTERM);
    auto logged = start_server(data_, "max_guests = 1\n", 0, 0, true);
    ASSERT_TRUE(logged);
    server_ = std::move(*logged);
    const answer::Published p = publish();
    zelto::test::RawGuest ann(server_.port);
    ASSERT_TRUE(ann.upgrade({}, "/?file=" + p.file.id));
    ann.send_msg(Hello{std::nullopt, p.file.id, p.edit.token, "Ann", "#00ff00", "0.5.1", 2});
    const auto in = ann.next_message();
    ASSERT_TRUE(in && std::holds_alternative<Welcome>(*in));
    const std::string full = "this file's live session is full: it takes at most 1 person";
    for (const char* name : {"Bob", "Cat"})
        EXPECT_EQ(first_answer(Hello{std::nullopt, p.file.id, p.edit.token, name, "#ff0000", "0.5.1", 2}, "/?file=" + p.file.id),
                  "refused: " + full);
    EXPECT_NE(test::http_get(server_.port, "/metrics").find("zelto_refusals_total{reason=\"capacity\"} 2\n"), std::string::npos)
        << test::http_get(server_.port, "/metrics");
    std::string log;
    int lines = 0;
    while (lines < 2) {
        auto line = server_.run->line();
        if (!line) break;
        log += *line + "\n";
        if (line->find(fmt::format("file {}: connection", p.file.id)) != std::string::npos &&
            line->find("from 127.0.0.1 refused: " + full) != std::string::npos)
            ++lines;
    }
    EXPECT_EQ(lines, 2) << log;
    // Each is logged as refused, never as joined first: Ann's is the one join line.
    EXPECT_EQ(log.find("Bob joined"), std::string::npos) << log;
    EXPECT_EQ(log.find("Cat joined"), std::string::npos) << log;
    EXPECT_NE(log.find("Ann joined"), std::string::npos) << log;
}

TEST_P(ServerHardening, TheDatabaseFilesAreTheServersUsersAlone) {
    if (pg_) GTEST_SKIP() << "PostgreSQL keeps its own files";
    auto mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    // A data folder the operator made, open to everyone, and a database an older server left readable.
    server_.run->stop(SIGTERM);
    ASSERT_EQ(::chmod(data_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((data_ + "/zelto-server.db").c_str(), 0644), 0);
    const std::string fresh = dir_.path + "/fresh";
    ASSERT_EQ(::mkdir(fresh.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(fresh.c_str(), 0755), 0);
    for (const std::string& data : {data_, fresh}) {
        SCOPED_TRACE(data);
        auto k = test::server_key_of(data);
        ASSERT_TRUE(k);
        key_ = *k;
        auto s = start_server(data, "");
        ASSERT_TRUE(s);
        server_ = std::move(*s);
        publish();
        for (const char* part : {"", "-wal", "-shm"}) EXPECT_EQ(mode(data + "/zelto-server.db" + part), 0600) << part;
        EXPECT_EQ(mode(data + "/server.key"), 0600);
        server_.run->stop(SIGTERM);
    }
}

}  // namespace
}  // namespace zelto::server
