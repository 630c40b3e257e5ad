/*
 * Stands in for the plugin install confirmation: no plugin is a success, and a named one gets a
 * "not built yet" error.
 */
#include "zelto/ui/standins/control_panels.hpp"

#include <fmt/format.h>

#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

StandInResult not_built(std::string_view what) { return std::unexpected(fmt::format("{} is not built yet", what)); }

}  // namespace

StandInResult plugin_confirm_stand_in(UiState&, std::optional<std::string> plugin) {
    if (!plugin) return {};
    return not_built("the plugin install confirmation");
}

}  // namespace zelto::shell
