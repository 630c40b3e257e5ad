#pragma once
// The server's connections: a context for each of its network threads, each connection and each
// open file on one of them, on a strand of its own. WebSocket connections carry live sessions and management; plain HTTP answers
// /healthz and /metrics. No network type shows here.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/server/server_config.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

// A line for the operator's log; the server never puts a key or token in one.
using ServerLog = std::function<void(std::string_view line)>;

// A stopping process closes its guests with 1012, so they join again (through a proxy, on another process).
inline constexpr std::string_view kShuttingDown = "the server is restarting: join again";

class ZeltoServer {
public:
    ZeltoServer(ServerConfig config, std::unique_ptr<ServerStore> store, std::string key, ServerLog log);
    ~ZeltoServer();
    ZeltoServer(const ZeltoServer&) = delete;
    ZeltoServer& operator=(const ZeltoServer&) = delete;

    // Team libraries, the plugin directory and the operator's blocks, kept there; before `listen`.
    void attach_team(std::unique_ptr<TeamStore> team);
    // Files served only while their lease is held, for several processes on one database; before `listen`.
    void attach_leases(std::unique_ptr<FileLeases> leases);

    // Binds the configured address; the port it got (the configured one, or the system's for 0).
    [[nodiscard]] std::expected<std::uint16_t, std::string> listen();
    // Serves until `stop`, on the pool's threads and this one; SIGINT and SIGTERM stop it.
    void run();
    // Every session closed with 1012 and its reason; callable from any thread.
    void stop();
    // The idle sweep once, as at `now` (seconds since the epoch): the files it removed. It runs by
    // itself every kSweepEvery; callable from any thread but the server's own, as it waits for the sweep.
    std::vector<std::string> sweep_idle(std::uint64_t now);
    // Runs on the thread that builds an opening file's state (its snapshot decoded, its log replayed), before
    // it does, with the file's id; before `listen`. A test holds a file's open there.
    void before_build(std::function<void(std::string_view file)> hook);
    // Runs on the thread that makes a large file's welcome apart (its snapshot taken and written), before it
    // does, with the file's id; before `listen`. A test holds that welcome there.
    void before_welcome(std::function<void(std::string_view file)> hook);
    // Runs in the idle sweep once it has marked a file as being swept (joins of it wait for the sweep), its
    // lease taken by then, before it takes the file's row, with the file's id; before `listen`. A test holds
    // the sweep there.
    void before_sweep(std::function<void(std::string_view file)> hook);
    // The pages (/healthz, /metrics, …) whose request a network thread has read, answered or not yet.
    std::uint64_t pages_asked() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace zelto::server
