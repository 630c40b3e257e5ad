#pragma once
// A server on SQLite in a folder of its own, with the leases a test gives it, run on a thread of the
// test's until the end of the scope (after `before_stop`, which lets go of what the test holds it by).
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "server_test_dir.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/manage/manage_upload.hpp"
#include "zelto/document/document.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/zelto_server.hpp"

namespace zelto::server::test {

// A claim's answer, waited for here: on a test's thread, never on one the leases are served on.
inline std::expected<LeaseClaim, ServerError> claim_waited(FileLeases& leases, std::string_view file) {
    auto told = std::make_shared<std::promise<std::expected<LeaseClaim, ServerError>>>();
    auto answer = told->get_future();
    leases.claim(file, [told](std::expected<LeaseClaim, ServerError> c) { told->set_value(std::move(c)); });
    return answer.get();
}

struct LeasedServer {
    // `open`: anyone may publish, and what they publish is swept once idle.
    // `store_threads`: the store's, as the configuration sets them.
    LeasedServer(std::unique_ptr<FileLeases> leases, unsigned threads, bool open = false,
                 std::size_t store_threads = kDefaultStoreThreads) {
        auto store = open_sqlite_store(dir.path + "/server.db");
        if (!store) {
            failure = store.error().text;
            return;
        }
        ServerConfig c;
        c.port = 0;
        c.threads = threads;
        c.open = open;
        c.store_threads = store_threads;
        srv.emplace(c, std::move(*store), key, ServerLog{});
        srv->attach_leases(std::move(leases));
        auto p = srv->listen();
        if (!p) {
            failure = p.error();
            return;
        }
        port = *p;
        serving = std::thread([this] { srv->run(); });
    }
    LeasedServer(const LeasedServer&) = delete;
    LeasedServer& operator=(const LeasedServer&) = delete;
    ~LeasedServer() {
        if (before_stop) before_stop();
        if (!serving.joinable()) return;
        srv->stop();
        serving.join();
    }
    ServerAddress address() const { return ServerAddress{"127.0.0.1:" + std::to_string(port), "/", false}; }
    // A new file, published with the server's key (or by anyone, on an open server).
    auto publish(bool keyed = true) const {
        ManageTarget t;
        t.server = address();
        return manage_upload(t, keyed ? std::optional<std::string>(key) : std::nullopt, "Poster", doc_new_document("Poster"));
    }

    const std::string key = "k3y-for-the-test";
    TempDir dir;
    std::optional<ZeltoServer> srv;
    std::uint16_t port = 0;
    std::string failure;  // empty once it serves
    std::function<void()> before_stop;
    std::thread serving;
};

}  // namespace zelto::server::test
