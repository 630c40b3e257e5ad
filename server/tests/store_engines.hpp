#pragma once
// The stores' tests run on each engine alike: SQLite in a folder of the test's own, PostgreSQL in a
// cluster of the test's own (skipped where the machine has none), and the file record they store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "pg_cluster.hpp"
#include "server_test_dir.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/team_store.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::server::test {

// A file as a publish stores it; an owner makes it one the idle sweep may end.
inline StoredFile store_test_file(std::string id, std::string owner = {}) {
    StoredFile f;
    f.id = std::move(id);
    f.name = "Poster";
    f.created = 100;
    f.updated = 100;
    f.opened = 100;
    f.session = 77;
    f.owner_digest = std::move(owner);
    f.idle_secs = f.owner_digest.empty() ? 0 : 50;
    f.ip = "127.0.0.1";
    return f;
}

// The engine of the test's parameter, "sqlite" or "postgresql", empty.
class StoreEngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            pg_ = PgCluster::start();
            ZELTO_REQUIRE_INSTALLED(pg_, "no PostgreSQL on this machine");
        }
    }
    std::string db_path() const { return dir_.path + "/server.db"; }
    StoreResult<std::unique_ptr<ServerStore>> open_store() {
        return pg_ ? open_postgres_store(pg_->url()) : open_sqlite_store(db_path());
    }
    // On a database the file store has set up.
    StoreResult<std::unique_ptr<TeamStore>> open_team_store() {
        return pg_ ? open_postgres_team_store(pg_->url()) : open_sqlite_team_store(db_path());
    }
    TempDir dir_;
    std::unique_ptr<PgCluster> pg_;
};

}  // namespace zelto::server::test
