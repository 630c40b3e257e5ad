#pragma once
// Every limit of the server in one place, each with the sentence that refuses what goes past it.
#include <chrono>
#include <cstdint>
#include <string_view>

namespace zelto::server {

// The largest file taken by default, in megabytes; the configuration may lower or raise it.
inline constexpr std::uint64_t kDefaultMaxFileMb = 64;
inline constexpr std::string_view kFileTooLarge = "the file is {} MB, more than the {} MB this server takes";
// A change that would take a stored file past the limit, as it grows in a session.
inline constexpr std::string_view kFileWouldGrowTooLarge =
    "this change would make the file larger than the {} MB this server takes: remove something first";
// A management or session message, whatever the file limit says.
inline constexpr std::uint64_t kMaxMessageBytes = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kMaxFilesPerOwner = 20;
inline constexpr std::string_view kTooManyOwned = "this server keeps at most 20 files published from one address without its key";
inline constexpr std::uint64_t kMaxLinksPerFile = 64;
inline constexpr std::string_view kTooManyLinks = "a file has at most 64 share links: revoke some first";
// The people one file's live session takes by default; `max_guests` in the configuration sets it.
inline constexpr std::uint64_t kMaxGuestsPerFile = 256;
inline constexpr std::string_view kSessionFull = "this file's live session is full: it takes at most {} people";
// The database can't be reached for now: the guest is closed to come back (1012), never refused.
inline constexpr std::string_view kDatabaseRetrying = "the server's database is unavailable: retrying";
// A join code that couldn't be looked up (the database's own words go to the log).
inline constexpr std::string_view kJoinCodeUnreadable = "the server couldn't look up the join code just now: try again";
// The store failed on a reachable database: the guest is closed to try again (1011).
inline constexpr std::string_view kFileUnreadable = "the server couldn't read this file just now: trying again";
inline constexpr std::uint64_t kMaxOpenFiles = 1000;
inline constexpr std::string_view kTooManyOpen = "the server has too many files open: try again later";
inline constexpr std::uint64_t kMaxConnections = 20'000;
inline constexpr std::uint64_t kMaxNameBytes = 512;
inline constexpr std::string_view kNameTooLong = "the name is longer than 512 bytes";
inline constexpr std::uint64_t kMaxReportBytes = 4096;
inline constexpr std::string_view kReportTooLong = "the report is longer than 4096 bytes";
inline constexpr std::uint64_t kMaxCheckPairs = 1000;
inline constexpr std::string_view kTooManyChecks = "at most 1000 files can be checked at once";
// Join-code lookups one address may make in a window.
inline constexpr std::uint32_t kResolvesPerWindow = 10;
inline constexpr std::chrono::seconds kResolveWindow{60};
inline constexpr std::string_view kTooManyResolves = "too many join codes tried from your address: wait a minute";
// Bytes waiting to go to one connection before it counts as stalled and is closed.
inline constexpr std::uint64_t kMaxQueuedBytes = std::uint64_t{512} << 20;
// The first message must come within this after the handshake.
inline constexpr std::chrono::seconds kHelloTimeout{20};
// The log is folded into the snapshot after this many batches.
inline constexpr std::uint64_t kCompactEveryBatches = 500;
inline constexpr std::chrono::seconds kSweepEvery{60};
// Files just published kept in memory as their publish checked them, for the session their publisher
// opens right after (the newest this many, each until the sweep after this long).
inline constexpr std::size_t kKeptPublished = 4;
inline constexpr std::chrono::seconds kKeptPublishedFor{30};

}  // namespace zelto::server
