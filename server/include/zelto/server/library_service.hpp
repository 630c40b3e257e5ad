#pragma once
// The answers of a team library connection: the library of the file whose share link opened it,
// fetched, published as the next version (by an edit link, after the package reader took it) and
// the usage reports of the files that use it. Socket-free; every refusal is a sentence in `Failed`.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "zelto/collab/messages.hpp"
#include "zelto/server/server_config.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/store_failure.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

inline constexpr std::string_view kLibraryViewOnly = "a view link can't publish the file's library: use an edit link";
inline constexpr std::string_view kLibraryTooLarge = "the library package is {} MB, more than the {} MB this server takes";
// Usage reports kept per library (the oldest go) and components kept per report.
inline constexpr std::uint64_t kMaxUsageReports = 1000;
inline constexpr std::size_t kMaxUsageComponents = 10'000;

inline constexpr std::string_view kLibraryUnknownMember =
    "the library package holds {}, which no saved file has: publish the library from a file the app saved";

struct LibraryIdentity {
    std::string file;
    Access access = Access::view;
};

// The share link (or a join code's token) of the hello, checked against every digest of the file.
// Join codes count while live at `now` (`code_secs` after they were made; 0: for good).
[[nodiscard]] std::expected<LibraryIdentity, std::string> library_open(ServerStore& files, const LibraryHello& hello,
                                                                       std::uint64_t now, std::uint64_t code_secs,
                                                                       const StoreTeller& told = {});

struct LibraryContext {
    ServerStore& files;
    TeamStore& team;
    const ServerConfig& config;
    std::uint64_t now = 0;
    // A store failure's sentence, its words logged.
    StoreTeller told;
    // The locks of the bounds a publish checks before it writes; none for a caller alone.
    BoundLocks* bounds = nullptr;
};

// `payload_bytes`: the size of the message that carried the request, for the file limit.
manage::LibraryAnswer library_answer(LibraryContext& ctx, const LibraryIdentity& who, manage::LibraryRequest request,
                                     std::uint64_t payload_bytes);

}  // namespace zelto::server
