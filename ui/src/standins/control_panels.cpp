#include "zelto/ui/standins/control_panels.hpp"

#include <fmt/format.h>

#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

StandInResult not_built(std::string_view what) { return std::unexpected(fmt::format("{} is not built yet", what)); }

}  // namespace

StandInResult plugins_window_show_stand_in(UiState& ui, bool shown) {
    if (shown) return not_built("the plugins window");
    ui.win().plugins_open = false;
    return {};
}

StandInResult plugins_window_tab_stand_in(UiState&, bool) { return not_built("the plugins window"); }

StandInResult plugin_confirm_stand_in(UiState&, std::optional<std::string> plugin) {
    if (!plugin) return {};
    return not_built("the plugins window");
}

StandInResult plugin_form_close_stand_in(UiState&) { return {}; }

StandInResult plugin_ui_start_command_stand_in(UiState&, std::string_view, std::string_view) {
    return not_built("the plugin parameter form");
}

}  // namespace zelto::shell
