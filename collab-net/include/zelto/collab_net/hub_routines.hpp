#pragma once
// Small routines around the hub's connections: the client address a trusted proxy forwards, the
// per-address connection count a connection gives back when it ends, and the failed result of a
// server request whose thread could not start.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/net_event.hpp"

namespace zelto {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The handshake's request callback: only for a connection from the configured proxy, the address
// after the last comma of the last X-Forwarded-For header; nothing for anything malformed. It never
// refuses the handshake.
void hub_forwarded_client_addr(bool from_proxy, const HttpHeaders& request, std::optional<IpAddress>& slot);

// Connections counted under (client address, a byte of the hub's choosing).
struct ConnKey {
    IpAddress ip;
    std::uint8_t kind = 0;
    friend bool operator==(const ConnKey&, const ConnKey&) = default;
};
struct ConnKeyHash {
    std::size_t operator()(const ConnKey& k) const;
};
struct ConnTable {
    std::mutex mutex;
    std::unordered_map<ConnKey, std::uint64_t, ConnKeyHash> counts;
};

// One counted connection; gives its place back once, however the connection ends.
class ConnSlot {
public:
    ConnSlot(std::shared_ptr<ConnTable> table, ConnKey key);
    ConnSlot(ConnSlot&& o) noexcept;
    ConnSlot& operator=(ConnSlot&& o) noexcept;
    ConnSlot(const ConnSlot&) = delete;
    ConnSlot& operator=(const ConnSlot&) = delete;
    ~ConnSlot();

private:
    void release();
    std::shared_ptr<ConnTable> table_;
    ConnKey key_;
};

// Counts a connection and hands back its slot.
ConnSlot conn_slot_take(const std::shared_ptr<ConnTable>& table, const ConnKey& key);
std::uint64_t conn_slot_count(ConnTable& table, const ConnKey& key);

// The five kinds of server request, in their order.
enum class ServerRequestKind : std::uint8_t { plugin_directory, library, library_upload, links, owner_action };
// The answer a request of that kind gives when it fails with `failure`.
ServerResponse link_request_failed(ServerRequestKind kind, NetError failure);
// "can't start a thread for the request: {}".
std::string link_thread_failure_text(std::string_view system_error);

}  // namespace zelto
