#pragma once
// One stored file while guests have it open: the hub's state of it, loaded from its snapshot and
// the log since, every accepted batch written to the store before anyone hears of it. Socket-free
// and single-threaded: the caller runs every call on the file's strand and sends what comes back.
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/collab/hub.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct SessionSend {
    std::uint64_t conn = 0;
    SharedBytes frame;
};

struct SessionOutput {
    std::vector<SessionSend> sends;
    // Connections to close after their sends, with the close reason.
    std::vector<std::pair<std::uint64_t, std::string>> close;
    // The store failed: every connection is closed (code 1011) and the state must be dropped, so
    // that nothing held in memory outlives what was stored.
    std::optional<std::string> broken;
};

using SessionClock = std::function<std::uint64_t()>;

inline constexpr std::string_view kStoreFailedClose = "the server couldn't store a change: join again";

// The file's stored form of a snapshot and of one accepted batch.
[[nodiscard]] std::expected<StoreBytes, std::string> session_encode_snapshot(const CollabDoc& doc);
[[nodiscard]] std::expected<std::vector<ChangeOp>, std::string> session_decode_snapshot(const StoreBytes& bytes);
[[nodiscard]] std::expected<StoreBytes, std::string> session_encode_batch(const Accepted& a);
[[nodiscard]] std::expected<Accepted, std::string> session_decode_batch(const StoreBytes& bytes);

class FileSession {
public:
    // The log is folded into a new snapshot every `compact_every` batches.
    FileSession(ServerStore& store, std::string file, SessionClock clock, std::uint64_t compact_every = 500);

    // The stored file as the hub's state; the failure is a sentence for the guest.
    [[nodiscard]] std::expected<void, std::string> load();
    bool loaded() const { return hub_.has_value(); }

    SessionOutput join(std::uint64_t conn, const Hello& hello, Access access, const std::string& link);
    SessionOutput message(std::uint64_t conn, ClientMessage m);
    // Messages handled in order, the batches among them stored in one commit before any is sent.
    SessionOutput messages(std::vector<std::pair<std::uint64_t, ClientMessage>> ms);
    SessionOutput leave(std::uint64_t conn);
    // Everyone told `reason` with the close; the state stays as stored.
    SessionOutput close_all(const std::string& reason);
    // Those who came by `link`, closed with `reason`.
    SessionOutput close_link(const std::string& link, const std::string& reason);

    std::size_t members() const { return clients_.size(); }
    const HubDoc* hub() const { return hub_ ? &*hub_ : nullptr; }
    const std::string& file() const { return file_; }

private:
    void route(std::vector<OutgoingMessage> out, SessionOutput& to);
    SessionOutput fail(std::string text);
    void maybe_compact();

    ServerStore& store_;
    std::string file_;
    SessionClock clock_;
    std::optional<HubDoc> hub_;
    std::uint64_t compact_every_;
    std::uint64_t snapshot_seq_ = 0;
    std::map<std::uint64_t, std::uint32_t> clients_;  // connection, client
    std::map<std::uint32_t, std::uint64_t> conns_;    // client, connection
    std::map<std::uint64_t, std::string> links_;      // connection, the link it came by
};

}  // namespace zelto::server
