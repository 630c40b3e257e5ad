#pragma once
// Developer resources: links for developers on layers. The checks of the commands' arguments and the
// listing of what a layer shows, its own links and those it inherits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/dev_resources.hpp"

namespace zelto {

struct DocTab;

inline constexpr std::size_t kDevResourceUrlBytes = 2048;
inline constexpr std::size_t kDevResourceNameChars = 200;

[[nodiscard]] std::expected<NodeId, CmdError> dev_resources_target(std::string_view cmd, const DocTab* tab, const Json& args);
// The trimmed URL, or the message of the first rule it breaks.
[[nodiscard]] std::expected<std::string, std::string> dev_resource_check_url(std::string_view text);
[[nodiscard]] std::expected<std::optional<std::string>, CmdError> dev_resource_arg_url(std::string_view cmd, const Json& args);
[[nodiscard]] std::expected<std::optional<std::string>, CmdError> dev_resource_arg_name(std::string_view cmd,
                                                                                       const Json& args);
std::string dev_resource_default_name(std::string_view url);
[[nodiscard]] std::expected<std::uint64_t, CmdError> dev_resources_arg_index(std::string_view cmd, const DocTab* tab,
                                                                             const Json& args, NodeId layer);
// {name, url, index?, from?}, written as the developer routines write own and inherited entries.
Json dev_resource_entry_json(const DevResourceEntry& entry);

}  // namespace zelto
