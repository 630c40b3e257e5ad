#pragma once
// The management operations: one connection each, an opening, its first answer, the requests one
// at a time, an orderly close. Each blocks its thread; each failure has its kind and one sentence for the user.
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/collab_net/manage/manage_connection.hpp"
#include "zelto/collab_net/net_event.hpp"

namespace zelto {

// A line for the log with its target; the network code never logs a token or key.
using NetLogInfo = std::function<void(std::string_view target, std::string_view line)>;

struct HostAnswers {
    manage::HostInfo info;
    std::vector<manage::ServerAnswer> answers;
};

// A connection let in to manage files, its requests to come: with the key, or, with none, for a new
// owner (the host's terms come with it).
struct ManageOpened {
    ManageConnection connection;
    std::optional<manage::HostInfo> host;
};
[[nodiscard]] std::expected<ManageOpened, NetError> manage_open_keyed(const ManageTarget& t, const std::string& key);
[[nodiscard]] std::expected<ManageOpened, NetError> manage_open_hosting(const ManageTarget& t, const std::string& file,
                                                                        const std::string& owner);
// The requests on it one at a time, each answered, then the orderly close.
[[nodiscard]] std::expected<std::vector<manage::ServerAnswer>, NetError> manage_run_on(
    ManageOpened opened, std::vector<manage::AdminRequest> requests);

[[nodiscard]] std::expected<HostAnswers, NetError> manage_host(const ManageTarget& t, const std::string& file,
                                                                  const std::string& owner,
                                                                  std::vector<manage::AdminRequest> requests);
// The requests are taken, so a publish's changes go out without a copy.
[[nodiscard]] std::expected<std::vector<manage::ServerAnswer>, NetError> manage_with_key(
    const ManageTarget& t, const std::string& key, std::vector<manage::AdminRequest> requests);
// With the key when there is one, else as the file's owner (the host information dropped).
[[nodiscard]] std::expected<std::vector<manage::ServerAnswer>, NetError> manage_run_admin(
    const ManageTarget& t, const std::optional<std::string>& key, const std::string& file, const std::string& owner,
    std::vector<manage::AdminRequest> requests);
// `t.server` is ignored: the link names its server.
[[nodiscard]] std::expected<manage::LibraryAnswer, NetError> manage_library(const ManageTarget& t,
                                                                              std::string_view link,
                                                                              const manage::LibraryRequest& request);
[[nodiscard]] std::expected<manage::PluginAnswer, NetError> manage_plugins(const ManageTarget& t,
                                                                             const std::string& key,
                                                                             const manage::PluginRequest& request);
// The (file, token) pair as the server sent it.
[[nodiscard]] std::expected<std::pair<std::string, std::string>, NetError> manage_resolve_code(
    const ManageTarget& t, const std::string& code);

struct ShareLinksRequest {
    std::optional<std::string> key;
    std::string file;
    std::string owner;
    std::vector<std::string> revoke;
    bool make_links = false;
};
// Revokes, then makes an edit and a view link with their join codes: nothing when no links were
// asked for, else (edit, view).
[[nodiscard]] std::expected<std::optional<std::pair<SharedLink, SharedLink>>, NetError> manage_share_links(
    const ManageTarget& t, const ShareLinksRequest& r, const NetLogInfo& log);

}  // namespace zelto
