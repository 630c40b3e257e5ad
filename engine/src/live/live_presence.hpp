#pragma once
// Following, cursor chat and spotlight, for the commands and the interface's chat box.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

// Each acts on the session the tab is in.
std::expected<void, CmdError> live_follow_start(Engine& e, std::optional<std::uint64_t> tab, std::uint32_t client);
// The line cleaned as a chat signal, stored and sent when it changed; the cleaned line.
std::expected<std::string, CmdError> live_send_cursor_chat(Engine& e, std::optional<std::uint64_t> tab,
                                                           std::string_view text);
std::expected<void, CmdError> live_set_spotlighting(Engine& e, std::optional<std::uint64_t> tab, bool on);
// "#RRGGBB" as its three values.
std::optional<std::array<std::uint8_t, 3>> live_parse_hex_rgb(std::string_view text);

}  // namespace zelto
