#pragma once
// The server program on each storage engine, for a parameterised test: SQLite in its data folder
// ("sqlite"), or a PostgreSQL cluster of the test's own ("postgresql", skipped on a machine without
// one). The key is made in the data folder before the server starts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pg_cluster.hpp"
#include "server_process.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::server::test {

class ServerEngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            pg_ = PgCluster::start();
            ZELTO_REQUIRE_INSTALLED(pg_, "no PostgreSQL on this machine");
        }
        data_ = dir_.path + "/data";
        auto k = server_key_of(data_);
        ASSERT_TRUE(k);
        key_ = *k;
        auto s = start_server(data_, "");
        ASSERT_TRUE(s);
        server_ = std::move(*s);
    }

    // Another server process on this test's engine, with `config_text` as its configuration.
    std::optional<ServerProcess> start_server(const std::string& data, std::string_view config_text, std::uint16_t port = 0,
                                              std::uint64_t file_limit = 0, bool log = false) {
        std::vector<std::string> args;
        if (pg_) args = {"--db", pg_->url()};
        return start_configured(data, config_text, args, port, file_limit, log);
    }

    TempDir dir_;
    std::unique_ptr<PgCluster> pg_;
    std::string data_;
    std::string key_;
    ServerProcess server_;
};

}  // namespace zelto::server::test
