#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "store/store_schema.hpp"
#include "store_engines.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {
namespace {

using test::store_test_file;

// Every engine passes the same tests: SQLite in a folder of the test's own, PostgreSQL in a cluster
// of the test's own.
class StoreEngines : public test::StoreEngineTest {
protected:
    StoreResult<std::unique_ptr<ServerStore>> open() { return open_store(); }
    // A database of schema `version`, made by `sql` (the migrations up to it and its rows), as an older
    // server left it.
    void older(std::vector<std::string> sql, std::size_t version) {
        if (pg_) {
            PGconn* c = PQconnectdb(pg_->url().c_str());
            ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
            sql.insert(sql.begin(), "CREATE TABLE zelto_schema (version INTEGER NOT NULL)");
            sql.push_back(fmt::format("INSERT INTO zelto_schema (version) VALUES ({})", version));
            for (const std::string& q : sql) {
                PGresult* r = PQexec(c, q.c_str());
                EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << q << ": " << PQerrorMessage(c);
                PQclear(r);
            }
            PQfinish(c);
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
            sql.push_back(fmt::format("PRAGMA user_version={}", version));
            for (const std::string& q : sql) EXPECT_EQ(sqlite3_exec(db, q.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << q;
            sqlite3_close(db);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, StoreEngines, ::testing::Values("sqlite", "postgresql"));

TEST_P(StoreEngines, KeepsFilesLogAndClientsAcrossReopening) {
    {
        auto store = open();
        ASSERT_TRUE(store) << store.error();
        ASSERT_TRUE((*store)->create_file(store_test_file("f1"), StoreBytes{1, 2, 3}));
        ASSERT_TRUE((*store)->append_batch("f1", StoredBatch{1, 5, 1, {9}}, 120));
        ASSERT_TRUE((*store)->append_batch("f1", StoredBatch{2, 6, 1, {8, 8}}, 121));
        ASSERT_TRUE((*store)->append_batch("f1", StoredBatch{3, 5, 2, {7}}, 122));
        // A seq taken twice is refused and leaves the file as it was.
        EXPECT_FALSE((*store)->append_batch("f1", StoredBatch{3, 5, 3, {7}}, 123));
    }
    auto store = open();
    ASSERT_TRUE(store) << store.error();
    auto f = (*store)->file("f1");
    ASSERT_TRUE(f && *f);
    EXPECT_EQ((*f)->seq, 3U);
    EXPECT_EQ((*f)->updated, 122U);
    EXPECT_EQ((*f)->session, 77U);
    auto log = (*store)->batches_after("f1", 1);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 2U);
    EXPECT_EQ((*log)[0].seq, 2U);
    EXPECT_EQ((*log)[0].body, (StoreBytes{8, 8}));
    auto clients = (*store)->client_batches("f1");
    ASSERT_TRUE(clients);
    EXPECT_EQ(*clients, (std::vector<std::pair<std::uint32_t, std::uint64_t>>{{5, 2}, {6, 1}}));

    ASSERT_TRUE((*store)->compact("f1", 2, {4, 4}));
    EXPECT_EQ(*(*store)->snapshot("f1"), (StoreBytes{4, 4}));
    EXPECT_EQ((*store)->batches_after("f1", 0)->size(), 1U);
    EXPECT_EQ((*(*store)->file("f1"))->snapshot_seq, 2U);
}

TEST_P(StoreEngines, AGroupCommitKeepsEachFilesPartWholeOrNotAtAll) {
    {
        auto store = open();
        ASSERT_TRUE(store) << store.error();
        ASSERT_TRUE((*store)->create_file(store_test_file("f1"), StoreBytes{1}));
        ASSERT_TRUE((*store)->create_file(store_test_file("f2"), StoreBytes{2}));
        ASSERT_TRUE((*store)->append_batch("f2", StoredBatch{1, 5, 1, {1}}, 100));
        const std::vector<StoreAppend> group{
            {"f1", {{1, 5, 1, {1}}, {2, 6, 1, {2, 2}}, {3, 5, 2, {3}}}, 110, {}, 0, {}, {}, {}, {}},
            // Seq 1 is taken: this part goes, the others stay.
            {"f2", {{1, 5, 2, {9}}, {2, 5, 3, {9}}}, 111, {}, 0, {}, {}, {}, {}},
            {"nowhere", {{1, 5, 1, {9}}}, 112, {}, 0, {}, {}, {}, {}},
            {"f2", {}, 113, {}, 0, {}, {}, {}, {}},
        };
        auto results = (*store)->append_group(group);
        ASSERT_EQ(results.size(), 4U);
        EXPECT_TRUE(results[0]);
        EXPECT_FALSE(results[1]);
        EXPECT_FALSE(results[2]);
        EXPECT_TRUE(results[3]);
    }
    auto store = open();
    ASSERT_TRUE(store) << store.error();
    // The three batches of one commit come back one by one, from any point.
    auto log = (*store)->batches_after("f1", 1);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 2U);
    EXPECT_EQ((*log)[0].seq, 2U);
    EXPECT_EQ((*log)[0].author, 6U);
    EXPECT_EQ((*log)[0].body, (StoreBytes{2, 2}));
    EXPECT_EQ((*log)[1].batch_id, 2U);
    EXPECT_EQ((*(*store)->file("f1"))->seq, 3U);
    EXPECT_EQ((*(*store)->file("f1"))->bytes, 4U);
    EXPECT_EQ(*(*store)->client_batches("f1"), (std::vector<std::pair<std::uint32_t, std::uint64_t>>{{5, 2}, {6, 1}}));
    EXPECT_EQ((*store)->batches_after("f2", 0)->size(), 1U);
    EXPECT_EQ((*(*store)->file("f2"))->seq, 1U);

    // A fold in the part: the snapshot at its last batch replaces the log.
    auto folded = (*store)->append_group({{"f1", {{4, 5, 3, {4}}, {5, 5, 4, {5}}}, 120, StoreBytes{7, 7}, 5, {}, {}, {}, {}}});
    ASSERT_TRUE(folded.front());
    EXPECT_TRUE((*store)->batches_after("f1", 0)->empty());
    EXPECT_EQ(*(*store)->snapshot("f1"), (StoreBytes{7, 7}));
    EXPECT_EQ((*(*store)->file("f1"))->snapshot_seq, 5U);
}

// The writer's usual round: many files' parts at once, every one of them written, each to its own
// file with its own seq, time and size, and a fold among them.
TEST_P(StoreEngines, AGroupOfManyFilesWritesEachPartToItsOwnFile) {
    auto store = open();
    ASSERT_TRUE(store) << store.error();
    std::vector<StoreAppend> group;
    for (std::uint64_t i = 0; i < 5; ++i) {
        const std::string id = "g" + std::to_string(i);
        ASSERT_TRUE((*store)->create_file(store_test_file(id), StoreBytes{1}));
        StoreAppend part{id, {}, 200 + i, {}, 0, {}, {}, {}, {}};
        // One batch, or a run of them, from seq 1.
        for (std::uint64_t seq = 1; seq <= 1 + i % 2 * 2; ++seq)
            part.batches.push_back(StoredBatch{seq, static_cast<std::uint32_t>(10 + i), seq, StoreBytes(i + seq, static_cast<std::uint8_t>(i))});
        group.push_back(std::move(part));
    }
    group[3].fold = StoreBytes{3, 3, 3};
    group[3].fold_seq = 3;
    // The session names each author's last batch, one of them from before this log.
    group[3].fold_clients = StoreAuthors{{9, 40}, {13, 3}};
    for (const auto& r : (*store)->append_group(group)) EXPECT_TRUE(r) << r.error();
    for (std::uint64_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const StoreAppend& part = group[i];
        auto f = (*store)->file(part.file);
        ASSERT_TRUE(f && *f);
        EXPECT_EQ((*f)->seq, part.batches.back().seq);
        EXPECT_EQ((*f)->updated, 200 + i);
        auto log = (*store)->batches_after(part.file, 0);
        ASSERT_TRUE(log);
        if (i == 3) {
            EXPECT_TRUE(log->empty());
            EXPECT_EQ(*(*store)->snapshot(part.file), (StoreBytes{3, 3, 3}));
            EXPECT_EQ((*f)->bytes, 3U);
            EXPECT_EQ(*(*store)->client_batches(part.file), (std::vector<std::pair<std::uint32_t, std::uint64_t>>{{9, 40}, {13, 3}}));
            continue;
        }
        ASSERT_EQ(log->size(), part.batches.size());
        std::uint64_t bytes = 0;
        for (std::size_t b = 0; b < log->size(); ++b) {
            EXPECT_EQ((*log)[b].seq, part.batches[b].seq);
            EXPECT_EQ((*log)[b].author, part.batches[b].author);
            EXPECT_EQ((*log)[b].body, part.batches[b].body);
            bytes += part.batches[b].body.size();
        }
        EXPECT_EQ((*f)->bytes, bytes);
    }
    // The next round follows on from each file's own seq.
    const auto next = (*store)->append_group({{"g0", {{2, 10, 2, {5}}}, 300, {}, 0, {}, {}, {}, {}}, {"g1", {{4, 11, 4, {6}}}, 301, {}, 0, {}, {}, {}, {}}});
    EXPECT_TRUE(next[0]);
    EXPECT_TRUE(next[1]);
    EXPECT_EQ((*(*store)->file("g1"))->seq, 4U);
}

TEST_P(StoreEngines, NamesAreDataNotSql) {
    auto store = open();
    ASSERT_TRUE(store);
    const std::string hostile = "x'); DROP TABLE files; --";
    ASSERT_TRUE((*store)->create_file(store_test_file("f1"), {}));
    ASSERT_TRUE((*store)->rename_file("f1", hostile, 5));
    EXPECT_EQ((*(*store)->file("f1"))->name, hostile);
    EXPECT_FALSE(*(*store)->file(hostile));
    EXPECT_EQ((*store)->files()->size(), 1U);
}

TEST_P(StoreEngines, LinksAndCodesGoWithTheirFileOrLink) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE((*store)->create_file(store_test_file("f1"), {}));
    ASSERT_TRUE((*store)->add_link(StoredLink{"l1", "f1", false, "Shared (edit)", 3, secret_digest("edit-token")}));
    ASSERT_TRUE((*store)->add_link(StoredLink{"l2", "f1", true, "", 4, secret_digest("view-token")}));
    ASSERT_TRUE((*store)->add_code(StoredCode{"ABC123XYZ", "f1", "l1", "d"}));
    ASSERT_TRUE((*store)->add_code(StoredCode{"QQQ123XYZ", "f1", "l2", "d2"}));
    auto links = (*store)->links("f1");
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 2U);
    EXPECT_TRUE((*links)[1].view);
    EXPECT_NE((*links)[0].digest, "edit-token");

    EXPECT_TRUE(*(*store)->revoke_link("f1", "l1"));
    EXPECT_FALSE(*(*store)->revoke_link("f1", "l1"));
    EXPECT_FALSE(*(*store)->code("ABC123XYZ"));
    EXPECT_TRUE(*(*store)->code("QQQ123XYZ"));

    EXPECT_TRUE(*(*store)->remove_file("f1"));
    EXPECT_FALSE(*(*store)->remove_file("f1"));
    EXPECT_FALSE(*(*store)->code("QQQ123XYZ"));
    EXPECT_TRUE((*store)->links("f1")->empty());
}

// A new file is kept with its links and names, or nothing of it is: a link that can't be written
// leaves no file that nobody could reach.
TEST_P(StoreEngines, ANewFileIsKeptWithItsLinksAndNamesOrNotAtAll) {
    auto store = open();
    ASSERT_TRUE(store);
    StoredFile f = store_test_file("f1");
    f.next_client = 4;
    const std::vector<StoredLink> links{{"l1", "f1", false, "", 3, secret_digest("edit-token")},
                                        {"l2", "f1", true, "", 3, secret_digest("view-token")}};
    const std::vector<std::string> names{"Ann", "Bo"};
    ASSERT_TRUE((*store)->create_file(f, StoreBytes{1, 2}, links, names));
    EXPECT_EQ(*(*store)->snapshot("f1"), (StoreBytes{1, 2}));
    EXPECT_EQ((*store)->links("f1")->size(), 2U);
    EXPECT_EQ(*(*store)->names("f1"), (std::vector<std::pair<std::string, std::uint32_t>>{{"Ann", 4}, {"Bo", 4}}));

    // The second link's id is taken: the file and its names go too.
    StoredFile g = store_test_file("f2");
    const std::vector<StoredLink> clash{{"l3", "f2", false, "", 3, secret_digest("a")}, {"l1", "f2", true, "", 3, secret_digest("b")}};
    EXPECT_FALSE((*store)->create_file(g, StoreBytes{3}, clash, names));
    EXPECT_FALSE(*(*store)->file("f2"));
    EXPECT_TRUE((*store)->links("f2")->empty());
    EXPECT_TRUE((*store)->names("f2")->empty());
    EXPECT_EQ((*store)->files()->size(), 1U);
}

// Snapshots of several parts (the embedded engine's are a megabyte) read back whole and in order; a
// fold to a shorter one leaves none of the longer one's parts; a refused file keeps none.
TEST_P(StoreEngines, ALargeSnapshotIsKeptWholeThroughFoldsAndRefusals) {
    auto store = open();
    ASSERT_TRUE(store) << store.error();
    const auto bytes = [](std::size_t n, std::uint8_t seed) {
        StoreBytes out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>((i * 131 + seed) >> 3);
        return out;
    };
    const StoreBytes big = bytes((std::size_t{5} << 19) + 7, 1);
    ASSERT_TRUE((*store)->create_file(store_test_file("f1"), big));
    EXPECT_EQ(*(*store)->snapshot("f1"), big);
    ASSERT_TRUE((*store)->append_batch("f1", StoredBatch{1, 5, 1, {9}}, 120));
    const StoreBytes smaller = bytes((std::size_t{1} << 20) + 1, 2);
    ASSERT_TRUE((*store)->compact("f1", 1, smaller));
    EXPECT_EQ(*(*store)->snapshot("f1"), smaller);
    ASSERT_TRUE((*store)->compact("f1", 1, {5}));
    EXPECT_EQ(*(*store)->snapshot("f1"), (StoreBytes{5}));
    ASSERT_TRUE((*store)->compact("f1", 1, {}));
    EXPECT_EQ(*(*store)->snapshot("f1"), StoreBytes{});

    // The second link's id is the first file's: nothing of the large file stays.
    const std::vector<StoredLink> links{{"l1", "f1", false, "", 3, secret_digest("a")}};
    ASSERT_TRUE((*store)->create_file(store_test_file("f2"), StoreBytes{1}, links));
    const std::vector<StoredLink> clash{{"l2", "f3", false, "", 3, secret_digest("b")}, {"l1", "f3", true, "", 3, secret_digest("c")}};
    EXPECT_FALSE((*store)->create_file(store_test_file("f3"), big, clash));
    EXPECT_FALSE((*store)->snapshot("f3"));
    ASSERT_TRUE((*store)->create_file(store_test_file("f3"), StoreBytes{3}));
    EXPECT_EQ(*(*store)->snapshot("f3"), (StoreBytes{3}));
}

// A large file read whole leaves its pages in the read connection's cache: handing memory back
// lets that connection go too, not the writer's cache alone, and a read after it opens another.
TEST_P(StoreEngines, HandingMemoryBackEmptiesTheReadConnections) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "the library's own memory is SQLite's";
    auto store = open();
    ASSERT_TRUE(store) << store.error();
    const StoreBytes big(std::size_t{8} << 20, 7);
    ASSERT_TRUE((*store)->create_file(store_test_file("f1"), big));
    (*store)->release_memory();
    ASSERT_EQ((*store)->snapshot("f1")->size(), big.size());
    const sqlite3_int64 read = sqlite3_memory_used();
    (*store)->release_memory();
    EXPECT_LT(sqlite3_memory_used(), read - 1'000'000);
    EXPECT_EQ(*(*store)->snapshot("f1"), big);
}

TEST_P(StoreEngines, IdleSweepFindsOnlyOwnedFilesPastTheirTime) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE((*store)->create_file(store_test_file("kept"), {}));
    ASSERT_TRUE((*store)->create_file(store_test_file("owned", secret_digest("owner")), {}));
    EXPECT_TRUE((*store)->idle_files(149)->empty());
    EXPECT_EQ(*(*store)->idle_files(150), std::vector<std::string>{"owned"});
    ASSERT_TRUE((*store)->set_opened("owned", 140));
    EXPECT_TRUE((*store)->idle_files(150)->empty());
    EXPECT_EQ(*(*store)->count_kept_from("127.0.0.1"), 1U);
}

TEST_P(StoreEngines, ADatabaseThatGoesAwayFailsWithASentenceAndIsUsedAgainWhenBack) {
    if (!pg_) GTEST_SKIP() << "the embedded engine has no server to lose";
    auto store = open();
    ASSERT_TRUE(store) << store.error();
    ASSERT_TRUE((*store)->create_file(store_test_file("f1"), {}));
    ASSERT_TRUE(pg_->stop());
    auto lost = (*store)->append_batch("f1", StoredBatch{1, 5, 1, {9}}, 120);
    ASSERT_FALSE(lost);
    EXPECT_NE(lost.error().text.find("the server's database failed"), std::string::npos) << lost.error();
    EXPECT_EQ(lost.error().kind, ServerErrorKind::unavailable);
    EXPECT_FALSE((*store)->reachable());
    // A store opened meanwhile can't reach it at all: what waits on it is to come back.
    auto away = open_postgres_store(pg_->url());
    ASSERT_FALSE(away);
    EXPECT_EQ(away.error().kind, ServerErrorKind::unavailable) << away.error();
    ASSERT_TRUE(pg_->restart());
    EXPECT_TRUE((*store)->append_batch("f1", StoredBatch{1, 5, 1, {9}}, 121));
    EXPECT_EQ((*(*store)->file("f1"))->seq, 1U);
    EXPECT_TRUE((*store)->reachable());

    // Restarted while the store was idle: its connection learns of it only at its next statement,
    // which is run again on a new one rather than failing.
    ASSERT_TRUE(pg_->stop());
    ASSERT_TRUE(pg_->restart());
    auto again = (*store)->file("f1");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ((*again)->seq, 1U);
}

// A database an older server left, with each file's snapshot in the file's row: opened now, the
// snapshots move to their own table, then into parts, and the files read, fold and go as before.
TEST_P(StoreEngines, AnOlderDatabasesSnapshotsAreKeptWhenTheyMoveToTheirOwnRows) {
    constexpr std::size_t kBefore = kStoreSnapshotPartsMigration - 1;
    const StoreDialect d = pg_ ? StoreDialect::postgres : StoreDialect::sqlite;
    std::vector<std::string> sql;
    for (std::size_t i = 0; i < kBefore; ++i) sql.push_back(store_migration_sql(d, i));
    const auto file = [&](std::string_view id, std::string_view bytes) {
        return fmt::format("INSERT INTO files (id, name, created, updated, opened, seq, bytes, session, next_client, owner_digest, "
                           "idle_secs, ip, snapshot_seq, snapshot) VALUES ('{}', 'Poster', 100, 100, 100, 1, 3, 7, 1, '', 0, "
                           "'127.0.0.1', 0, {})",
                           id, bytes);
    };
    sql.push_back(file("f1", pg_ ? "'\\x010203'" : "x'010203'"));
    sql.push_back(file("f2", pg_ ? "'\\x09'" : "x'09'"));
    sql.push_back(fmt::format("INSERT INTO batches (file, seq, author, batch_id, body) VALUES ('f1', 1, 5, 1, {})",
                              pg_ ? "'\\x08'" : "x'08'"));
    older(sql, kBefore);

    auto store = open();
    ASSERT_TRUE(store) << store.error();
    EXPECT_EQ(*(*store)->snapshot("f1"), (StoreBytes{1, 2, 3}));
    EXPECT_EQ(*(*store)->snapshot("f2"), (StoreBytes{9}));
    ASSERT_TRUE((*store)->append_batch("f1", StoredBatch{2, 5, 2, {7}}, 120));
    EXPECT_EQ((*(*store)->file("f1"))->seq, 2U);
    ASSERT_TRUE((*store)->compact("f1", 2, {4, 4}));
    EXPECT_EQ(*(*store)->snapshot("f1"), (StoreBytes{4, 4}));
    EXPECT_EQ(*(*store)->snapshot("f2"), (StoreBytes{9}));
    EXPECT_TRUE((*store)->batches_after("f1", 0)->empty());
    // A removed file's snapshot goes with it: its id can be published again.
    ASSERT_TRUE(*(*store)->remove_file("f1"));
    EXPECT_FALSE((*store)->snapshot("f1"));
    ASSERT_TRUE((*store)->create_file(store_test_file("f1"), StoreBytes{6}));
    EXPECT_EQ(*(*store)->snapshot("f1"), (StoreBytes{6}));
}

TEST_P(StoreEngines, AnOlderDatabasesJoinCodesAreKeptAsDigestsAndStillJoin) {
    const StoreDialect d = pg_ ? StoreDialect::postgres : StoreDialect::sqlite;
    std::vector<std::string> sql;
    for (std::size_t i = 0; i < kStoreCodeDigestsMigration; ++i) sql.push_back(store_migration_sql(d, i));
    sql.push_back("INSERT INTO files (id, name, created, updated, opened, seq, bytes, session, next_client, owner_digest, "
                  "idle_secs, ip, snapshot_seq) VALUES ('f1', 'Poster', 100, 100, 100, 0, 3, 7, 1, '', 0, '127.0.0.1', 0)");
    sql.push_back("INSERT INTO links (id, file, view, label, created, digest) VALUES ('l1', 'f1', 0, '', 100, 'd')");
    sql.push_back("INSERT INTO codes (code, file, link, digest) VALUES ('ABC123XYZ', 'f1', 'l1', 'token digest')");
    older(sql, kStoreCodeDigestsMigration);
    const auto before = static_cast<std::uint64_t>(std::time(nullptr));
    auto store = open();
    ASSERT_TRUE(store) << store.error();
    // The code still finds its file and link; what is kept is its digest, aged from the migration.
    auto found = (*store)->code("ABC123XYZ");
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->file, "f1");
    EXPECT_EQ((*found)->digest, "token digest");
    auto codes = (*store)->codes("f1");
    ASSERT_TRUE(codes);
    ASSERT_EQ(codes->size(), 1U);
    EXPECT_EQ(codes->front().code, secret_digest("ABC123XYZ"));
    EXPECT_GE(codes->front().created, before);
}

TEST(ServerSecrets, KeyFileIsMadeOnceReadableByItsUserAlone) {
    test::TempDir dir;
    ::unsetenv(std::string(kServerKeyVariable).c_str());
    EXPECT_FALSE(server_key_load(dir.path, false));
    auto made = server_key_load(dir.path, true);
    ASSERT_TRUE(made) << made.error();
    EXPECT_GE(made->size(), 40U);
    struct stat st {};
    ASSERT_EQ(::stat((dir.path + "/server.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    EXPECT_EQ(*server_key_load(dir.path, true), *made);
    ::chmod((dir.path + "/server.key").c_str(), 0644);
    auto loose = server_key_load(dir.path, true);
    ASSERT_FALSE(loose);
    EXPECT_NE(loose.error().find("chmod 600"), std::string::npos);
}

TEST(ServerSecrets, TokensCodesAndDigests) {
    auto a = random_token(24);
    auto b = random_token(24);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32U);
    EXPECT_NE(*a, *b);
    auto code = random_join_code();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 9U);
    EXPECT_EQ(code->find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos);
    EXPECT_EQ(secret_digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(secrets_equal("same", "same"));
    EXPECT_FALSE(secrets_equal("same", "sane"));
    EXPECT_FALSE(secrets_equal("same", "same!"));
    EXPECT_EQ(join_code_token("k", "ABC"), join_code_token("k", "ABC"));
    EXPECT_NE(join_code_token("k", "ABC"), join_code_token("j", "ABC"));
    // A file's rejoin key is the same in every process with the key, and nobody else's.
    EXPECT_EQ(session_rejoin_key("k", "f1"), session_rejoin_key("k", "f1"));
    EXPECT_NE(session_rejoin_key("k", "f1"), session_rejoin_key("k", "f2"));
    EXPECT_NE(session_rejoin_key("k", "f1"), session_rejoin_key("j", "f1"));
    EXPECT_NE(session_rejoin_key("k", "f1"), join_code_token("k", "f1"));
}

}  // namespace
}  // namespace zelto::server
