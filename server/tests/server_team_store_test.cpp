// The team store on each engine, and the library answers' limits, without a server process.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "store/store_schema.hpp"
#include "store_engines.hpp"
#include "zelto/server/library_service.hpp"
#include "zelto/server/plugin_service.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {
namespace {

// Only the id varies between callers; the name and session are fixed fillers no test here checks,
// and every other field keeps its default.
StoredFile team_store_test_file(std::string id) {
    StoredFile f;
    f.id = std::move(id);
    f.name = "Kit";
    f.session = 5;
    return f;
}

// The engine of the test's parameter, empty: a cluster of its own for "postgresql", skipped without one.
class TeamStoreEngine : public test::StoreEngineTest {
protected:
    // The file store (which migrates the database) and the team store on it.
    void open_stores() {
        // The ASSERT macros return from this helper alone, not from the test that called it, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE. Without that a test would go on and
        // dereference null stores.
        auto files = open_store();
        ASSERT_TRUE(files) << files.error();
        files_ = std::move(*files);
        auto team = open_team_store();
        ASSERT_TRUE(team) << team.error();
        team_ = std::move(*team);
    }
    // Members are destroyed in reverse order, so the team store, declared second, goes before the
    // file store it was opened after.
    std::unique_ptr<ServerStore> files_;
    std::unique_ptr<TeamStore> team_;
};

class TeamStoreEngines : public TeamStoreEngine {
protected:
    void SetUp() override {
        TeamStoreEngine::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that call only, so both are
        // checked here before a store is opened on an engine that isn't there.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(open_stores());
        // The libraries and usage reports below are kept under this file's id.
        ASSERT_TRUE(files_->create_file(team_store_test_file("f1"), {}));
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, TeamStoreEngines, ::testing::Values("sqlite", "postgresql"));

TEST_P(TeamStoreEngines, LibraryVersionsAndUsageAreKeptCappedAndGoWithTheFile) {
    // The last three arguments are the archive, its component ids and the time. Versions are
    // counted by the store for each file, from 1.
    auto v1 = team_->library_publish("f1", {1, 1}, {10, 20}, 100);
    auto v2 = team_->library_publish("f1", {2, 2, 2}, {10}, 101);
    ASSERT_TRUE(v1 && v2);
    EXPECT_EQ(*v1, 1U);
    EXPECT_EQ(*v2, 2U);
    auto latest = team_->library_latest("f1");
    ASSERT_TRUE(latest && *latest);
    EXPECT_EQ((*latest)->version, 2U);
    // The latest version's components are its own list: 20 was named by version 1 alone and isn't
    // carried over.
    EXPECT_EQ((*latest)->components, std::vector<std::uint64_t>{10});
    auto old = team_->library_archive("f1", 1);
    ASSERT_TRUE(old && *old);
    EXPECT_EQ(**old, (StoreBytes{1, 1}));

    // A reporter's new report replaces its old one; past the cap the oldest go.
    ASSERT_TRUE(team_->usage_put(StoredUsage{"f1", "A", 1, {{10, 1}}}, 2));
    ASSERT_TRUE(team_->usage_put(StoredUsage{"f1", "B", 2, {{10, 2}}}, 2));
    ASSERT_TRUE(team_->usage_put(StoredUsage{"f1", "A", 3, {{10, 3}}}, 2));
    // With a cap of 2 the reports held here are B at time 2 and A at 3. C at 4 makes three, so B
    // goes. Had A's second report kept the time of its first, A would have gone instead.
    ASSERT_TRUE(team_->usage_put(StoredUsage{"f1", "C", 4, {{10, 4}}}, 2));
    auto usage = team_->usages("f1");
    ASSERT_TRUE(usage);
    ASSERT_EQ(usage->size(), 2U);
    EXPECT_EQ((*usage)[0].reporter, "A");
    EXPECT_EQ((*usage)[0].components, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{10, 3}}));
    EXPECT_EQ((*usage)[1].reporter, "C");

    ASSERT_TRUE(files_->remove_file("f1"));
    // A lookup's result has two layers: the outer one says whether the query worked, the inner one
    // whether a row was found. A deleted library is a success with nothing in it.
    auto gone = team_->library_latest("f1");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
    auto no_usage = team_->usages("f1");
    ASSERT_TRUE(no_usage);
    EXPECT_TRUE(no_usage->empty());
}

TEST_P(TeamStoreEngines, PluginIdsStayTheirOwnersAndBundlesGoWithTheirLastVersion) {
    // The bundle's key is the "aaa" given here, not a digest worked out from the bytes, so
    // versions share a bundle by naming the same key.
    StoredPlugin p{"tidy", "1.0", "Tidy", "", "", 1, "read", {"node.*", "doc.rename"}, false, 3, "aaa", 10};
    auto first = team_->plugin_publish(p, {1, 2, 3}, "owner-1");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, PluginPublishOutcome::stored);
    // A published version can't be replaced, even by its own owner with the same bytes.
    EXPECT_EQ(*team_->plugin_publish(p, {1, 2, 3}, "owner-1"), PluginPublishOutcome::version_taken);
    StoredPlugin theirs = p;
    // A version number not used yet, so the refusal can only come from the owner.
    theirs.version = "2.0";
    EXPECT_EQ(*team_->plugin_publish(theirs, {1, 2, 3}, "owner-2"), PluginPublishOutcome::other_owner);
    StoredPlugin same_bundle = p;
    same_bundle.version = "1.1";
    ASSERT_EQ(*team_->plugin_publish(same_bundle, {1, 2, 3}, "owner-1"), PluginPublishOutcome::stored);
    auto versions = team_->plugin_versions("tidy");
    ASSERT_TRUE(versions);
    ASSERT_EQ(versions->size(), 2U);
    EXPECT_EQ((*versions)[0].commands, (std::vector<std::string>{"node.*", "doc.rename"}));

    auto one = team_->plugin_unpublish("tidy", std::string("1.0"));
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, std::vector<std::string>{"1.0"});
    auto kept = team_->bundle("aaa");
    ASSERT_TRUE(kept && *kept) << "a bundle another version names went";
    // No version given means all that are left. The answer names just those this call removed, so
    // 1.0, gone before, isn't in it.
    auto rest = team_->plugin_unpublish("tidy", std::nullopt);
    ASSERT_TRUE(rest);
    EXPECT_EQ(*rest, std::vector<std::string>{"1.1"});
    auto dropped = team_->bundle("aaa");
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(*dropped);
    // The id's owner outlives its last version, so nobody else can take the name of a plugin that
    // was withdrawn.
    auto owner = team_->plugin_owner("tidy");
    ASSERT_TRUE(owner && *owner);
    EXPECT_EQ(**owner, "owner-1");
}

TEST_P(TeamStoreEngines, AnOversizedOrUnreadableLibraryIsRefusedAndNothingStored) {
    ServerConfig config;
    config.max_file_mb = 1;
    LibraryContext ctx{*files_, *team_, config, 100, {}};
    const LibraryIdentity editor{"f1", Access::edit};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> archive;
        std::string reason;
    };
    // One byte over 1 MB is told as 2 MB: the size is rounded up, so the message never says that 1
    // MB is more than 1 MB. The three-byte case is under the limit and gets as far as being read.
    const Case cases[] = {
        {"over the limit", std::vector<std::uint8_t>((std::size_t{1} << 20) + 1, 7),
         "the library package is 2 MB, more than the 1 MB this server takes"},
        {"not a package", {1, 2, 3}, "the library package can't be read"},
    };
    for (const Case& c : cases) {
        const auto a = library_answer(ctx, editor, manage::library::Publish{c.archive}, c.archive.size());
        const auto* failed = std::get_if<manage::library::Failed>(&a);
        ASSERT_NE(failed, nullptr) << c.what;
        // Searching backwards from position 0 can match only at the start, so the reason may go on
        // with details after the expected words.
        EXPECT_EQ(failed->reason.rfind(c.reason, 0), 0U) << c.what << ": " << failed->reason;
        auto latest = team_->library_latest("f1");
        ASSERT_TRUE(latest);
        EXPECT_FALSE(*latest) << c.what;
    }
}

// A database an older server left, at the schema before the listing columns, with plugins in it: opened
// now it is migrated and its rows get their search text and newest marks, which publishing and
// unpublishing then keep.
class PluginListingMigration : public TeamStoreEngine {
protected:
    // Runs `sql` on the raw database, as the older server would have.
    void make_old_database(const std::vector<std::string>& rows) {
        // This runs before open_stores, as opening the file store would migrate the database at
        // once. That is why the fixture derives from TeamStoreEngine and not from
        // TeamStoreEngines, whose SetUp opens them.
        std::vector<std::string> sql;
        const StoreDialect d = pg_ ? StoreDialect::postgres : StoreDialect::sqlite;
        // The migrations applied are those from 0 up to, not including, the listing one. The
        // schema version written below is thus both the number applied and the index of the next
        // to run.
        for (std::size_t i = 0; i < kStorePluginListingMigration; ++i) sql.push_back(store_migration_sql(d, i));
        sql.insert(sql.end(), rows.begin(), rows.end());
        if (pg_) {
            PGconn* c = PQconnectdb(pg_->url().c_str());
            ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
            sql.insert(sql.begin(), "CREATE TABLE zelto_schema (version INTEGER NOT NULL)");
            sql.push_back(fmt::format("INSERT INTO zelto_schema (version) VALUES ({})", kStorePluginListingMigration));
            for (const std::string& q : sql) {
                PGresult* r = PQexec(c, q.c_str());
                EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << q << ": " << PQerrorMessage(c);
                PQclear(r);
            }
            PQfinish(c);
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
        sql.push_back(fmt::format("PRAGMA user_version={}", kStorePluginListingMigration));
        for (const std::string& q : sql) EXPECT_EQ(sqlite3_exec(db, q.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << q;
        sqlite3_close(db);
    }
    // Each listed plugin as "id newest: versions".
    std::vector<std::string> listed(const std::string& query) {
        auto answer = plugins_answer(*team_, PluginsIdentity{}, manage::plugins::List{query}, 1);
        const auto* list = std::get_if<manage::plugins::Listed>(&answer);
        // A marker no plugin could produce, so that a refused query isn't taken for an empty
        // listing.
        if (list == nullptr) return {"not listed"};
        std::vector<std::string> out;
        for (const auto& e : list->entries) out.push_back(fmt::format("{} {}: {}", e.id, e.version, fmt::join(e.versions, " ")));
        return out;
    }
};

// Parameters belong to one fixture and aren't inherited, so this suite needs its own instantiation
// to run at all.
INSTANTIATE_TEST_SUITE_P(Engines, PluginListingMigration, ::testing::Values("sqlite", "postgresql"));

TEST_P(PluginListingMigration, AnOlderDatabasesPluginsAreListedByTheirNewestVersionAndLoweredText) {
    const std::string bundle = pg_ ? "'\\x00'" : "x'00'";
    const auto row = [](std::string_view id, std::string_view version, std::string_view name, std::string_view description,
                        int published) {
        return fmt::format("INSERT INTO plugins (id, version, name, description, author, api, access, commands, widget, "
                           "bytes, sha256, published) VALUES ('{}', '{}', '{}', '{}', 'Ann', 1, 'read', 'run', 0, 1, 'aaa', {})",
                           id, version, name, description, published);
    };
    ASSERT_NO_FATAL_FAILURE(make_old_database({
        "INSERT INTO plugin_owners (id, owner_digest) VALUES ('grid', 'o'), ('Tidy.Up', 'o')",
        "INSERT INTO plugin_bundles (sha256, body) VALUES ('aaa', " + bundle + ")",
        // Neither the last published nor the greatest text is the newest version.
        row("grid", "1.9.0", "Old Grid", "", 1),
        row("grid", "1.10.0", "Grid", "Even GAPS", 2),
        row("grid", "1.2.0", "Older Grid", "", 3),
        row("Tidy.Up", "0.1.0", "Tidy", "Sorts layers", 4),
    }));
    ASSERT_NO_FATAL_FAILURE(open_stores());

    // Versions compare number by number: 1.10.0 is newer than 1.9.0 because 10 is more than 9,
    // though it sorts lower as text. The list after the colon stays in the order of publishing.
    const std::vector<std::string> both{"Tidy.Up 0.1.0: 0.1.0", "grid 1.10.0: 1.9.0 1.10.0 1.2.0"};
    struct Case {
        const char* query;
        std::vector<std::string> want;
    };
    // A plugin is matched by its newest version's text alone, with both text and query lowered.
    // The line break case guards the seam between fields: the name "Grid" is followed by a
    // description starting with "E", and a query must not match across the two.
    const Case cases[] = {
        {"", both},
        {"gaps", {"grid 1.10.0: 1.9.0 1.10.0 1.2.0"}},  // the newest's description, lowered
        {"tidy.up", {"Tidy.Up 0.1.0: 0.1.0"}},          // the id, lowered
        {"ANN", both},                                  // the author
        {"old", {}},                                    // only older versions' names hold it
        {"grid\nE", {}},                               // no field holds a line break
        {"100%", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(c.query), c.want) << "query \"" << c.query << '"';

    StoredPlugin next{"grid", "2.0.0", "New Grid", "", "Ann", 1, "read", {"run"}, false, 1, "aaa", 5};
    // The owner given equals the digest put in the old owners table, so a migrated plugin is still
    // its owner's to publish.
    ASSERT_EQ(*team_->plugin_publish(next, {0}, "o"), PluginPublishOutcome::stored);
    EXPECT_EQ(listed("new grid"), std::vector<std::string>{"grid 2.0.0: 1.9.0 1.10.0 1.2.0 2.0.0"});
    // The word is only in 1.10.0's description, and 2.0.0 has now taken over as the newest.
    EXPECT_EQ(listed("gaps"), std::vector<std::string>{});
    ASSERT_TRUE(team_->plugin_unpublish("grid", std::string("2.0.0")));
    EXPECT_EQ(listed("gaps"), std::vector<std::string>{"grid 1.10.0: 1.9.0 1.10.0 1.2.0"});
    ASSERT_TRUE(team_->plugin_unpublish("grid", std::string("1.10.0")));
    // The mark falls back to the greatest version left, 1.9.0, and not to 1.2.0, which was
    // published later.
    EXPECT_EQ(listed("grid"), std::vector<std::string>{"grid 1.9.0: 1.9.0 1.2.0"});
}

}  // namespace
}  // namespace zelto::server
