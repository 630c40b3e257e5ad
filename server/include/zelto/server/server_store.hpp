#pragma once
// What the server keeps: files with their snapshot and the log of accepted batches since, the last
// batch of every client, share links and join codes (their secrets as digests), owner tokens
// (digests) and reports. One interface, one engine per database; every failure is of a kind, with one
// sentence.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/server/server_error.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

using StoreBytes = std::vector<std::uint8_t>;
template <class T>
using StoreResult = std::expected<T, ServerError>;

// A store's failure: the database failed (or, `unavailable`, can't be reached for now).
inline std::unexpected<ServerError> store_error(std::string text, ServerErrorKind kind = ServerErrorKind::store) {
    return std::unexpected(ServerError{kind, std::move(text)});
}

// Neither engine is given a text with a NUL byte in it.
inline constexpr std::string_view kStoreNulText = "a text with a NUL byte in it can't be stored";

struct StoredFile {
    std::string id;
    std::string name;
    std::uint64_t created = 0;
    std::uint64_t updated = 0;
    std::uint64_t opened = 0;
    std::uint64_t seq = 0;
    std::uint64_t bytes = 0;
    std::uint64_t session = 0;
    std::uint32_t next_client = 1;
    // Hex SHA-256 of the owner token; empty for a file published with the server's key.
    std::string owner_digest;
    // Seconds unopened after which the file goes; 0: kept.
    std::uint64_t idle_secs = 0;
    std::string ip;
    std::uint64_t snapshot_seq = 0;
};

struct StoredBatch {
    std::uint64_t seq = 0;
    std::uint32_t author = 0;
    std::uint64_t batch_id = 0;
    StoreBytes body;
};

// Authors and their last batches.
using StoreAuthors = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

// One file's part of a group commit: its new batches (each author's last batch and the file's seq and
// size follow them) and, when the log is folded, the snapshot at `fold_seq` replacing the log up to it.
// A fold that fails leaves the log whole and the part kept.
struct StoreAppend {
    std::string file;
    std::vector<StoredBatch> batches;
    std::uint64_t now = 0;
    std::optional<StoreBytes> fold;
    std::uint64_t fold_seq = 0;
    // Each author's last batch up to `fold_seq`, when the session knows them: the fold then needn't
    // read the log back for them. Absent: read from the log.
    std::optional<StoreAuthors> fold_clients;
    // Members the part admits or renames: names kept for their client (a name kept already stays its
    // first holder's), and the file's next client id when it grew.
    std::vector<std::pair<std::string, std::uint32_t>> names;
    std::optional<std::uint32_t> next_client;
    // Keys members proved (their fingerprints), each with its person's client: the latest proof counts.
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    // The file's name, when a batch of the part renamed its document: kept with the batch that did.
    std::optional<std::string> name = std::nullopt;
};

// Whether the part has anything for the store to write.
inline bool store_part_writes(const StoreAppend& p) {
    return !p.batches.empty() || p.fold || !p.names.empty() || p.next_client || !p.keys.empty() || p.name;
}

struct StoredLink {
    std::string id;
    std::string file;
    bool view = false;
    std::string label;
    std::uint64_t created = 0;
    std::string digest;
};

// A join code is given by its text and kept by its digest: `code` read back is the digest.
struct StoredCode {
    std::string code;
    std::string file;
    std::string link;
    std::string digest;  // of the token the code resolves to
    std::uint64_t created = 0;
};

// Whether a code made at `c.created` still joins at `now`, codes living `ttl` seconds (0: for good).
inline bool store_code_live(const StoredCode& c, std::uint64_t now, std::uint64_t ttl) {
    return ttl == 0 || c.created + ttl > now;
}

struct StoredReport {
    std::uint64_t at = 0;
    std::string file;
    std::string link;
    std::string ip;
    std::string reason;
};

// What is kept, for the bounds: one file's reports, every report, every file.
struct StoreCounts {
    std::uint64_t file_reports = 0;
    std::uint64_t reports = 0;
    std::uint64_t files = 0;
};

class ServerStore {
public:
    virtual ~ServerStore() = default;
    // Whether the database answered when last used (a file on disk always does): a failure on an
    // unreachable one is temporary, for the guest to try again.
    virtual bool reachable() const { return true; }
    // A store found unreachable tries its database again (a new connection), for `reachable`.
    virtual void probe() {}
    // Whether its writes go through: false once one failed for the database (its disk, its memory, a
    // transaction it couldn't end) rather than for the row, true again once one went through.
    virtual bool writable() const { return true; }
    // The bytes of the database's write-ahead log on disk (0 for a database elsewhere).
    virtual std::uint64_t log_bytes() const { return 0; }
    // Where the store tells what goes wrong in its own threads (a checkpoint that did nothing, say).
    virtual void tell_through(std::function<void(std::string_view)> log) {
        std::lock_guard lock(log_mutex_);
        log_ = std::move(log);
    }

    // The file with its first links and the names its comments are under (each kept for
    // `f.next_client`), in one transaction: a file is never kept without the links that reach it.
    StoreResult<void> create_file(const StoredFile& f, std::span<const std::uint8_t> snapshot,
                                  std::span<const StoredLink> links = {}, std::span<const std::string> names = {}) {
        return write_new_file(f, snapshot, links, names);
    }
    virtual StoreResult<void> write_new_file(const StoredFile& f, std::span<const std::uint8_t> snapshot,
                                             std::span<const StoredLink> links, std::span<const std::string> names) = 0;
    virtual StoreResult<std::optional<StoredFile>> file(std::string_view id) = 0;
    virtual StoreResult<std::vector<StoredFile>> files() = 0;
    // Files kept for owners that were published from this address.
    virtual StoreResult<std::uint64_t> count_kept_from(std::string_view ip) = 0;
    virtual StoreResult<void> rename_file(std::string_view id, std::string_view name, std::uint64_t now) = 0;
    // The file with its log, links, codes and clients; false when there was none.
    virtual StoreResult<bool> remove_file(std::string_view id) = 0;
    virtual StoreResult<void> set_opened(std::string_view id, std::uint64_t now) = 0;
    virtual StoreResult<void> set_next_client(std::string_view id, std::uint32_t next_client) = 0;

    virtual StoreResult<StoreBytes> snapshot(std::string_view id) = 0;
    // Every part in one transaction, so one sync to disk for all of them (a group commit); each part in a
    // savepoint of its own: a part that fails is left out whole and answered with its sentence, the others
    // kept. A failed commit fails them all. One result per part, in order.
    virtual std::vector<StoreResult<void>> append_group(const std::vector<StoreAppend>& parts) = 0;
    StoreResult<void> append_batches(std::string_view id, const std::vector<StoredBatch>& bs, std::uint64_t now) {
        return std::move(append_group({StoreAppend{std::string(id), bs, now, {}, 0, {}, {}, {}, {}}}).front());
    }
    StoreResult<void> append_batch(std::string_view id, const StoredBatch& b, std::uint64_t now) {
        return append_batches(id, std::vector<StoredBatch>{b}, now);
    }
    virtual StoreResult<std::vector<StoredBatch>> batches_after(std::string_view id, std::uint64_t seq) = 0;
    virtual StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> client_batches(std::string_view id) = 0;
    // The snapshot replaced by one at `seq` and the log up to it dropped, in one transaction.
    virtual StoreResult<void> compact(std::string_view id, std::uint64_t seq, const StoreBytes& snapshot) = 0;

    // The names the file's sessions gave, each with its member's client id.
    virtual StoreResult<void> add_name(std::string_view file, std::string_view name, std::uint32_t client) = 0;
    virtual StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> names(std::string_view file) = 0;
    // The key fingerprints its members proved, each with its person's client id.
    virtual StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> member_keys(std::string_view file) = 0;
    virtual StoreResult<void> add_link(const StoredLink& l) = 0;
    virtual StoreResult<std::vector<StoredLink>> links(std::string_view file) = 0;
    // Its join codes go with it; false when the file has no such link.
    virtual StoreResult<bool> revoke_link(std::string_view file, std::string_view link) = 0;
    virtual StoreResult<void> add_code(const StoredCode& c) = 0;
    // By the code's text, compared by its digest.
    virtual StoreResult<std::optional<StoredCode>> code(std::string_view code) = 0;
    virtual StoreResult<std::vector<StoredCode>> codes(std::string_view file) = 0;

    virtual StoreResult<void> add_report(const StoredReport& r) = 0;
    virtual StoreResult<std::vector<StoredReport>> reports() = 0;
    virtual StoreResult<StoreCounts> counts(std::string_view file) = 0;

    // Files kept for an owner and unopened for their idle time at `now` (open ones are the caller's to skip).
    virtual StoreResult<std::vector<std::string>> idle_files(std::uint64_t now) = 0;
    // The engine's caches let go, when nobody has a file open.
    virtual void release_memory() {}

protected:
    void tell(std::string_view line) const {
        std::lock_guard lock(log_mutex_);
        if (log_) log_(line);
    }

private:
    mutable std::mutex log_mutex_;
    std::function<void(std::string_view)> log_;
};

// The embedded engine: one database file (its folder must exist), write-ahead logged. Reads go on
// up to `readers` connections of their own beside the writer's.
[[nodiscard]] StoreResult<std::unique_ptr<ServerStore>> open_sqlite_store(const std::string& path,
                                                                          std::size_t readers = kDefaultStoreThreads);

// The shared engine: a PostgreSQL database by its connection URL (postgresql://…), migrated on
// first use. A password belongs in PGPASSWORD or ~/.pgpass, not in the URL on a command line.
[[nodiscard]] StoreResult<std::unique_ptr<ServerStore>> open_postgres_store(const std::string& url,
                                                                            std::size_t readers = kDefaultStoreThreads);

inline constexpr std::size_t kStoreSchemaVersion = 8;

}  // namespace zelto::server
