#pragma once
// Every limit of the server in one place, each with the sentence that refuses what goes past it (formatted
// from the number, which is written once).
#include "zelto/collab_net/wire/store_away.hpp"
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "zelto/net/net_limits.hpp"

namespace zelto::server {

// The network limits of a server connection; the names below read it.
inline constexpr net::NetLimits kServerNet = net::NetLimits::server_profile();

// The largest file taken by default, in megabytes; the configuration may lower or raise it.
inline constexpr std::uint64_t kDefaultMaxFileMb = 64;
inline constexpr std::string_view kFileTooLarge = "the file is {} MB, more than the {} MB this server takes";
// A change that would take a stored file past the limit, as it grows in a session.
inline constexpr std::string_view kFileWouldGrowTooLarge =
    "this change would make the file larger than the {} MB this server takes: remove something first";
// A management or session message, whatever the file limit says.
inline constexpr std::uint64_t kMaxMessageBytes = kServerNet.max_message_bytes;
// Until a connection's hello is taken, its upgrade request and its first message are small (a hello is
// a few hundred bytes), and all such connections together may hold at most a budget, each counted at
// its most: the hub's total read budget by default.
inline constexpr std::uint64_t kMaxUpgradeBytes = kServerNet.max_request_head_bytes;
inline constexpr std::uint64_t kMaxHelloBytes = kServerNet.max_hello_bytes;
inline constexpr std::uint64_t kDefaultUnprovenMb = kServerNet.read_budget_total >> 20;
// One address holds at most this many of them, and at most an eighth of the budget's bytes, so no address
// fills it for everyone else; more than the hub's few, as many people may come from behind one address.
inline constexpr std::uint64_t kDefaultUnprovenPerAddress = 16;
// Past its share an address may still send this many probes at once, beside everyone else's.
inline constexpr std::uint64_t kMaxProbesPerAddress = 4;
// With that budget spent, a few requests of a probe's size are still read, so an operator's probe of
// /healthz or /metrics is answered.
inline constexpr std::uint64_t kMaxProbeBytes = kServerNet.max_probe_bytes;
inline constexpr std::uint64_t kMaxProbes = kServerNet.max_probes;
inline constexpr std::uint64_t kMaxFilesPerOwner = 20;
inline constexpr std::string_view kTooManyOwned = "this server keeps at most {} files published from one address without its key";
inline constexpr std::uint64_t kMaxLinksPerFile = 64;
inline constexpr std::string_view kTooManyLinks = "a file has at most {} share links: revoke some first";
// The people one file's live session takes by default; `max_guests` in the configuration sets it.
inline constexpr std::uint64_t kMaxGuestsPerFile = 256;
// The words for one who is turned away: "at most 1 person", "at most 256 people".
std::string session_full_reason(std::uint64_t max_guests);
// The database can't be reached for now: the guest is closed to come back (1012), never refused.
inline constexpr std::string_view kDatabaseRetrying = kWireStoreAway;
// This process's leases lapsed while the database answered (the process was frozen, say).
inline constexpr std::string_view kLeasesLapsed = "this server process lost its hold on the file for a moment: retrying";
// A request the store failed under, told to its sender (the database's own words go to the log): the
// database out of reach, or failing while reachable.
inline constexpr std::string_view kDatabaseUnreachable = "the server's database is not reachable: try again in a moment";
inline constexpr std::string_view kDatabaseFailed =
    "the server's database failed on this request: try again in a moment (the server's log says why)";
// A request whose work failed on the server's side other than in its database (memory run out, a broken
// invariant): its sender is told, the failure goes to the log.
inline constexpr std::string_view kServerFailed = "the server failed on this request: try again in a moment (the server's log says why)";
// A file whose stored state couldn't be opened (the reason goes to the log).
inline constexpr std::string_view kFileUnopened = "the server couldn't open this file: its operator's log says why";
// A join code that couldn't be looked up (the database's own words go to the log).
inline constexpr std::string_view kJoinCodeUnreadable = "the server couldn't look up the join code just now: try again";
// The store failed on a reachable database: the guest is closed to try again (1011).
inline constexpr std::string_view kFileUnreadable = "the server couldn't read this file just now: trying again";
// Threads that read the store for files being opened and guests joining, each file's work in order on
// one of them at a time (and read connections of the store, as many): a large file's open holds up only
// that file's newcomers. Few, as each thread keeps a heap of its own. The configuration's
// `store_threads` sets another count.
inline constexpr std::size_t kDefaultStoreThreads = 4;
// A file of this many stored bytes (its snapshot and log) or more opens as a large one: such opens take
// all the store's threads but one at most, and wait their turn past that, their threads free.
inline constexpr std::uint64_t kLargeOpenBytes = std::uint64_t{4} << 20;
// A file of this many layers or more has its newcomers' snapshot taken and written off the network threads
// (a share of the cores), beside its open or from a copy of it: spread over every core on a network
// thread, a loop of such joins held up every other file's.
inline constexpr std::size_t kWelcomeApartLayers = 4096;
// The share of the cores those welcomes take at once, whatever their number: a quarter, at least two.
inline constexpr unsigned kWelcomeCoreShare = 4;
inline constexpr unsigned kWelcomeCoresAtLeast = 2;
// Threads for publishing, management, library and plugin directory requests, each connection's in order
// and beside the others': a large publish holds one of them, and no number of publishes holds up the
// store's threads, where guests join and files open. The configuration's `request_threads` sets
// another count.
inline constexpr std::size_t kDefaultRequestThreads = 3;
// The most either may be set to.
inline constexpr std::size_t kMostPoolThreads = 64;
inline constexpr std::uint64_t kMaxOpenFiles = 1000;
inline constexpr std::string_view kTooManyOpen = "the server has too many files open: try again later";
inline constexpr std::uint64_t kMaxConnections = kServerNet.max_connections;
// Ids, tokens, codes and names hold no control characters: one file is never named two ways.
inline constexpr std::string_view kControlCharacters = "ids and names can't hold control characters";
inline bool server_text_plain(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}
inline constexpr std::uint64_t kMaxNameBytes = 512;
inline constexpr std::string_view kNameTooLong = "the name is longer than {} bytes";
inline constexpr std::uint64_t kMaxReportBytes = 4096;
inline constexpr std::string_view kReportTooLong = "the report is longer than {} bytes";
inline constexpr std::uint64_t kMaxCheckPairs = 1000;
inline constexpr std::string_view kTooManyChecks = "at most {} files can be checked at once";
// What the server keeps of each kind a link holder or publisher can add, per file (or plugin) and in
// all; the configuration may change each. A refusal names the limit it met.
struct StoreBounds {
    std::uint64_t reports_per_file = 100;
    std::uint64_t reports = 10'000;
    std::uint64_t library_versions = 100;  // per file
    std::uint64_t library_mb = 4096;  // every version of every library
    std::uint64_t plugin_versions = 100;  // per plugin id
    std::uint64_t plugins_mb = 4096;  // every bundle
    std::uint64_t files = 10'000;
    std::uint64_t comments_per_file = 10'000;
};
// A bound is checked and written together, under its lock: two requests at once could both pass it. Only
// those sections take one, never a request's reading or decoding.
struct BoundLocks {
    std::mutex files;    // the files kept, in all and from one address
    std::mutex links;    // a file's share links
    std::mutex library;  // library versions and bytes
    std::mutex plugins;  // plugin versions and bytes
};
// The lock of one kind of bound; none without locks (a caller alone, as a test).
inline std::unique_lock<std::mutex> bound_lock(BoundLocks* locks, std::mutex BoundLocks::*which) {
    return locks ? std::unique_lock<std::mutex>(locks->*which) : std::unique_lock<std::mutex>();
}

inline constexpr std::string_view kTooManyFileReports = "this file has {} reports, the most this server keeps for one file";
inline constexpr std::string_view kTooManyReports = "this server keeps at most {} reports: its operator has to look at them first";
inline constexpr std::string_view kTooManyLibraryVersions =
    "this library has {} versions, the most this server keeps for one file";
inline constexpr std::string_view kLibrariesFull = "the server's libraries take {} MB, the most it keeps";
inline constexpr std::string_view kTooManyPluginVersions =
    "this plugin has {} versions, the most this directory keeps for one plugin: unpublish some first";
inline constexpr std::string_view kPluginsFull = "the directory's plugins take {} MB, the most it keeps";
inline constexpr std::string_view kTooManyFiles = "this server keeps at most {} files";
inline constexpr std::string_view kTooManyComments = "this file has {} comments, the most this server keeps for one file";
inline constexpr std::size_t kReadPieceBytes = kServerNet.read_piece_bytes;
inline constexpr std::size_t kSmallPieceBytes = kServerNet.small_piece_bytes;
inline constexpr std::size_t kMaxUnreadBytes = kServerNet.max_unread_bytes;
// Join-code lookups one address may make in a window.
inline constexpr std::uint32_t kResolvesPerWindow = 10;
inline constexpr std::chrono::seconds kResolveWindow{60};
inline constexpr std::string_view kTooManyResolves = "too many join codes tried from your address: wait a minute";
// The refusal of a join code's token once the code expired, to anyone who doesn't prove by its install's
// key to be a member of the file already.
inline constexpr std::string_view kCodeMembersOnly = "this join code has expired and admits nobody new: ask for a new one";
// Bytes waiting to go to one connection before it counts as stalled and is closed.
inline constexpr std::uint64_t kMaxQueuedBytes = kServerNet.queued_budget_per_connection;
// The first message must come within this after the handshake.
inline constexpr auto kHelloTimeout = kServerNet.unproven_timeout;
// The log is folded into the snapshot once its bytes reach the snapshot's over this share, or the
// floor in a small file; each batch weighs this much beside its bytes, as each is a row read and
// applied when the file is opened.
inline constexpr std::uint64_t kFoldLogShare = 1;
inline constexpr std::uint64_t kFoldLogFloorBytes = 64 << 10;
inline constexpr std::uint64_t kFoldBatchWeight = 64;
inline constexpr std::chrono::seconds kSweepEvery{60};
// Files just published kept in memory as their publish checked them, for the session their publisher
// opens right after (the newest this many, each until the sweep after this long).
inline constexpr std::size_t kKeptPublished = 4;
inline constexpr std::chrono::seconds kKeptPublishedFor{30};

}  // namespace zelto::server
