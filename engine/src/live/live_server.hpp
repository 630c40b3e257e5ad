#pragma once
// The server requests the collab commands share: an owner request, and the share links of a file.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

class Engine;

struct OwnerReply {
    manage::HostInfo info;  // cleaned
    std::optional<manage::ServerAnswer> answer;
};

// Asks the server (through the deferred runs' answers when there are any); a refusal or a failed
// action is a message error with the server's text.
[[nodiscard]] std::expected<OwnerReply, CmdError> live_owner_request(Engine& e, std::string_view command,
                                                                     std::string server, std::string file,
                                                                     std::string owner,
                                                                     std::optional<manage::AdminRequest> action);

// The request for the tab's file's share links, when it is shared online and live.
std::optional<server_request::Links> live_share_request(const Engine& e, std::optional<std::uint64_t> tab,
                                                       std::vector<std::string> ids, bool share);
// The server's links for it (none: it made none, or they were revoked), its refusal as a message error.
[[nodiscard]] std::expected<std::optional<SharedLinks>, CmdError> live_share_links_request(Engine& e,
                                                                                          server_request::Links request);

// {shared, code, viewCode, editLink, viewLink}.
Json live_online_share_json(const std::optional<SharedLinks>& links);

}  // namespace zelto
