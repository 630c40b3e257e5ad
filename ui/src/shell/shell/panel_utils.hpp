#pragma once
// Small helpers other panels and the control channel share: home-screen names and a layer's applied
// style for a style picker.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/ui/state/home.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// "recents", "online", "templates", exactly as written.
std::optional<HomeSection> home_section_from_name(std::string_view name);
enum class HomeView : std::uint8_t { grid, list };
std::optional<HomeView> home_view_from_name(std::string_view name);

// The style id the layer applies for a picker's target: 0 fill, 1 stroke, 2 effect, 3 grid, 4 text
// (anything else counts as fill).
std::optional<std::string> node_style_ref_for_target(std::uint8_t target, const Node& node);

}  // namespace zelto::shell
