#pragma once
// The answers to management requests: on a connection opened with the server's key every file is
// the caller's; on a publishing connection only the file its owner token proves, and new files are
// kept for a new owner when the server is open to the public. Socket-free; every refusal is a
// sentence in `Failed`.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "zelto/collab/hub.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/server/published_doc.hpp"
#include "zelto/server/server_config.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/store_failure.hpp"

namespace zelto::server {

class TeamStore;

inline constexpr std::string_view kNoSuchFile = "there is no such file on this server";
inline constexpr std::string_view kNotYourFile = "this connection may manage only the file its owner token is for";
inline constexpr std::string_view kNoSuchLink = "there is no such link for this file";
inline constexpr std::string_view kNeedsKey = "this server takes files only with its key";
inline constexpr std::string_view kOperatorOnly = "that request needs the server's key";
inline constexpr std::string_view kLinkRevoked = "the link you joined with was revoked";

struct ManageIdentity {
    bool admin = false;
    // A publishing connection: the file its hello named and whether the owner token matched.
    std::string file;
    bool owner_ok = false;
    std::string ip;
};

struct ManageContext {
    ServerStore& store;
    const ServerConfig& config;
    const std::string& key;
    std::function<std::uint64_t()> clock;
    // A file removed: its live session is closed.
    std::function<void(const std::string& file, std::string_view why)> on_removed;
    // A link revoked: whoever came by it is closed.
    std::function<void(const std::string& file, const std::string& link)> on_revoked;
    // The operator's blocked entries; none on a server without them.
    TeamStore* team = nullptr;
    // The guests a file's live session holds now.
    std::function<std::uint32_t(const std::string& file)> people;
    // A file published: the document its publish was checked into, for the session its publisher
    // opens next (FileSession::offer_published). Without it the document is let go at once.
    std::function<void(const std::string& file, PublishedDoc doc)> on_published;
    // A store failure's sentence, its words logged.
    StoreTeller told;
    // The locks of the bounds a request checks before it writes; none for a caller alone.
    BoundLocks* bounds = nullptr;
};

// The owner token's check for a publishing hello, in constant time over the digests.
bool manage_owner_matches(ServerStore& store, const std::string& file, const std::string& owner);

// `payload`: the message that carried the request, as received. Its size counts against the file
// limit, and a publish, once its changes are found to build a file, keeps it as the file's snapshot.
manage::ServerAnswer manage_answer(ManageContext& ctx, ManageIdentity& who, manage::AdminRequest request,
                                   std::span<const std::uint8_t> payload);

}  // namespace zelto::server
