#pragma once
// The answers of a plugin directory connection: listing by a query, fetching a version or the
// latest, and, for a publisher, publishing a bundle the plugin checks accept and unpublishing. The
// first publisher's key digest owns a plugin id. Socket-free; every refusal is a sentence in `Failed`.
#include <cstdint>
#include <string>
#include <string_view>

#include "zelto/collab/messages.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/store_failure.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

inline constexpr std::string_view kPluginsNotPublisher = "publishing plugins needs a publisher key";
inline constexpr std::string_view kPluginsOtherOwner = "another publisher owns the plugin id {}";
inline constexpr std::string_view kPluginsNoSuch = "the directory has no plugin {}";
inline constexpr std::string_view kPluginsNoVersion = "the directory has no version {} of {}";
inline constexpr std::string_view kPluginsVersionTaken = "version {} of {} is published already: raise the version";
inline constexpr std::string_view kPluginsTooLarge = "the plugin is larger than 32 MB";
// Entries one listing answers with at most: a query narrows it.
inline constexpr std::size_t kPluginsListMax = 1000;

struct PluginsIdentity {
    bool publisher = false;
    std::string owner_digest;  // of the publisher's key
};

// The hello's key: the server's own, or one whose digest the store lists as a publisher's; every
// digest is compared in constant time.
PluginsIdentity plugins_open(TeamStore& team, const std::string& server_key, const std::string& hello_key);

// `told`: the sentence for a store failure (store_failure.hpp); `locks`: those of the bounds a publish
// checks before it writes, none for a caller alone.
manage::PluginAnswer plugins_answer(TeamStore& team, const PluginsIdentity& who, manage::PluginRequest request,
                                    std::uint64_t now, const StoreBounds& bounds = {}, const StoreTeller& told = {},
                                    BoundLocks* locks = nullptr);

}  // namespace zelto::server
