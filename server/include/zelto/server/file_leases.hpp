#pragma once
// Which server process serves a file, when several share one database: a process serves a file
// only while it holds the file's lease. On PostgreSQL a lease is a session advisory lock on a
// connection of its own, so a process that dies loses every lease the moment its database session
// ends, and the next guest's process takes the file over from storage.
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace zelto::server {

inline constexpr std::string_view kLeasedElsewhere = "another server process has this file open: join again";
// A live session's upgrade answered by the process that holds its file's lease carries this
// header: the proxy keeps a file with the process that said it, never with one that turned it away.
inline constexpr std::string_view kLeaseHeader = "Zelto-Lease";
inline constexpr std::string_view kLeaseHeld = "held";

class FileLeases {
public:
    virtual ~FileLeases() = default;
    // True when this process holds the file's lease now; false when another process does.
    virtual std::expected<bool, std::string> claim(std::string_view file) = 0;
    virtual void release(std::string_view file) = 0;
    // The leases' connection answers; when it doesn't, every lease may be gone.
    virtual std::expected<void, std::string> check() = 0;
};

[[nodiscard]] std::expected<std::unique_ptr<FileLeases>, std::string> open_postgres_leases(const std::string& url);

}  // namespace zelto::server
