#pragma once
// The three ways a live session starts: hosting the open file, joining someone else's, publishing
// the open file to a server. None waits for the network.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

class Engine;
struct DocTab;

// Hosts the tab's document (NoDocument without one).
std::expected<std::uint64_t, CmdError> live_host_start(Engine& e, DocTab* tab, std::string_view cmd, const Json& args,
                                                       BindChoice default_bind, bool share);
// What the user typed as something the link joins: a link as it stands, a local code as its invite
// link, a server's code with the server it is asked at (the one given, else the preferences'); else the
// message to show.
std::expected<std::string, std::string> live_join_target(std::string_view server, std::string_view text);
// `origin` is the tab joining: its earlier session ends, its unconfirmed changes go into the new one.
std::expected<std::uint64_t, CmdError> live_join_start(Engine& e, std::optional<std::uint64_t> origin,
                                                       std::string_view cmd, const std::string& link,
                                                       std::optional<PublishedFile> published,
                                                       std::optional<LiveShare> share,
                                                       std::optional<ResumePoint> resume);
// Publishes the tab's document (NoDocument without one).
std::expected<std::uint64_t, CmdError> live_publish_start(Engine& e, DocTab* tab, std::string_view cmd,
                                                          std::string_view server, const Json& args, bool share);

}  // namespace zelto
