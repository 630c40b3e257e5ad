#pragma once
// The one way the interface hands a link to the desktop's opener: web and mail links only, without
// control characters that could split what the opener reads.
#include <optional>
#include <string>
#include <string_view>

namespace zelto::shell {

struct UiState;

// None for "http", "https" and "mailto" (ASCII case ignored); else the scheme (the whole text when it
// has none) to name in the refusal.
std::optional<std::string> shell_link_refused_scheme(std::string_view url);
// Hands an allowed link to the host's opener; else says "This link can't be opened: {scheme}" on the
// status line. True when it was handed on.
bool shell_open_link(UiState& ui, std::string_view url);

}  // namespace zelto::shell
