#pragma once
// The cluster tests' fixture: one PostgreSQL, server processes on it (behind the distribution's
// proxy when asked) sharing one key, and what the tests read back from them.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cluster_proxy.hpp"
#include "pg_cluster.hpp"
#include "server_app_link.hpp"
#include "server_process.hpp"
#include "server_test_app.hpp"
#include "server_test_dir.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/document.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::server {

using test::AppLink;
using test::Seen;
using test::ServerProcess;

class ServerCluster : public ::testing::Test {
protected:
    void SetUp() override {
        pg_ = test::PgCluster::start();
        ZELTO_REQUIRE_INSTALLED(pg_, "no PostgreSQL on this machine");
        // One data folder, so every process has the same key.
        data_ = dir_.path + "/data";
        auto k = test::server_key_of(data_);
        ASSERT_TRUE(k);
        key_ = *k;
    }

    std::optional<ServerProcess> start() { return ServerProcess::start(data_, {"--db", pg_->url()}); }
    // A process behind the proxy trusts its X-Forwarded-For, as scripts/server-cluster.sh sets them up;
    // `port` 0 is any.
    std::optional<ServerProcess> start_proxied(std::uint16_t port = 0) {
        const std::string conf = dir_.path + "/proxied.conf";
        std::ofstream(conf) << "trusted_proxies = 127.0.0.1\n";
        return ServerProcess::start(data_, {"--config", conf, "--db", pg_->url()}, port);
    }

    // Three processes and the proxy in front of them.
    struct ProxiedCluster {
        std::vector<std::optional<ServerProcess>> procs;
        std::unique_ptr<ClusterProxy> proxy;
        ServerAddress front;
    };
    // Fails the test when a process doesn't start and skips it without the proxy: the caller checks
    // both (ASSERT_NO_FATAL_FAILURE, then IsSkipped()).
    void start_behind_proxy(ProxiedCluster& c) {
        for (int i = 0; i < 3; ++i) {
            c.procs.push_back(start_proxied());
            ASSERT_TRUE(c.procs.back());
        }
        c.proxy = ClusterProxy::start(dir_.path, {c.procs[0]->port, c.procs[1]->port, c.procs[2]->port});
        ZELTO_REQUIRE_INSTALLED(c.proxy, "no haproxy on this machine");
        c.front = ServerAddress{"127.0.0.1:" + std::to_string(c.proxy->port), "/", false};
    }

    // The killed process `i` started again on its port, and back behind the proxy: a file the proxy
    // hasn't placed yet can go to it again.
    void restart(ProxiedCluster& c, std::size_t i) {
        const std::uint16_t port = c.procs[i]->port;
        c.procs[i].reset();
        c.procs[i] = start_proxied(port);
        ASSERT_TRUE(c.procs[i]) << "port " << port;
    }

    static ServerAddress address(const ServerProcess& p) {
        return ServerAddress{"127.0.0.1:" + std::to_string(p.port), "/", false};
    }
    std::string edit_link(const ServerProcess& p) const {
        return invite_ws_link(Invite{address(p), file_, token_, std::nullopt});
    }

    void publish(const ServerProcess& p) {
        ManageTarget t;
        t.server = address(p);
        auto up = manage_upload(t, key_, "Poster", doc_new_document("Poster"));
        ASSERT_TRUE(up) << up.error().text;
        file_ = up->join_file;
        token_ = up->join_token;
    }

    // `app` welcomed into the published file at process `p`, under `name`, as its session 1.
    void join_at(AppLink& app, const ServerProcess& p, const std::string& name) {
        ASSERT_TRUE(app.link.join(1, edit_link(p), name));
        ASSERT_TRUE(app.until([&](const Seen&) { return app.joined(1) || app.failure(1).has_value(); }));
        ASSERT_FALSE(app.failure(1)) << *app.failure(1);
    }

    // Two processes, the file published at the first and `ann` welcomed there; the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE.
    void start_two_with_ann(std::optional<ServerProcess>& a, std::optional<ServerProcess>& b, AppLink& ann) {
        a = start();
        b = start();
        ASSERT_TRUE(a && b);
        publish(*a);
        ASSERT_NO_FATAL_FAILURE(join_at(ann, *a, "Ann"));
    }

    // Each accepted batch of the file as stored, by seq; every one at most once by the key.
    std::vector<std::uint64_t> stored_seqs() const {
        auto store = open_postgres_store(pg_->url());
        EXPECT_TRUE(store) << store.error();
        if (!store) return {};
        auto batches = (*store)->batches_after(file_, 0);
        EXPECT_TRUE(batches) << batches.error();
        std::vector<std::uint64_t> out;
        if (batches)
            for (const StoredBatch& b : *batches) out.push_back(b.seq);
        return out;
    }

    test::TempDir dir_;
    std::unique_ptr<test::PgCluster> pg_;
    std::string data_;
    std::string key_;
    std::string file_;
    std::string token_;
};

inline bool cluster_settled(const AppLink& a, std::uint64_t session) { return a.joined(session) || a.failure(session).has_value(); }

// A gauge of a process's metrics page; 0 when the page doesn't answer.
inline std::uint64_t cluster_gauge(std::uint16_t port, std::string_view name) {
    const std::string page = cluster_http_get(port, "/metrics");
    const std::string line = "\n" + std::string(name) + " ";
    const std::size_t at = page.find(line);
    return at == std::string::npos ? 0 : std::stoull(page.substr(at + line.size()));
}
// Whether the guest said it reconnects (a close it takes as temporary, such as 1012).
inline bool cluster_reconnecting(const AppLink& a, std::uint64_t session) {
    for (const auto& [id, e] : a.polled.seen)
        if (const auto* s = std::get_if<net_event::Status>(&e); id == session && s && std::holds_alternative<status::Reconnecting>(s->status))
            return true;
    return false;
}

// A join turned away to come back: its guest says it reconnects; false when it was welcomed or
// failed first.
inline bool cluster_turned_away(AppLink& a, std::uint64_t session) {
    if (!a.until([&](const Seen&) { return cluster_reconnecting(a, session) || a.welcome(session) != nullptr || a.failure(session); }))
        return false;
    return cluster_reconnecting(a, session) && a.welcome(session) == nullptr;
}

}  // namespace zelto::server
